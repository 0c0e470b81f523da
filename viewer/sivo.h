#pragma once
namespace pc { class Machine; }
namespace sivo { void RunSivo(pc::Machine& machine); }
