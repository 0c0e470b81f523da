#pragma once
// How many processors this process may run on: what its threaded work should plan for. Counts the
// process's affinity (taskset, a container's CPU set), not every processor the machine has.
namespace pc {

unsigned UsableProcessors();

}  // namespace pc
