#pragma once
// Whether the processor has the 256-bit vector instructions (and the bit instructions that come
// with them), for the scans that have a faster form for them.
namespace sivo {

bool HaveAvx2();

}  // namespace sivo
