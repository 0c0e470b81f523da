#pragma once
// Standard input as a text to read (`grep ... | sivo -`), and how much memory the process may
// still take. The keys come from the terminal then, which the terminal display opens itself.
#include <cstddef>
#include <cstdint>

namespace pc {
class Machine;
}  // namespace pc

namespace pc::host {

// True when standard input is a pipe, a socket or a file: something that holds a text, not the
// terminal and not a device such as /dev/null.
bool StandardInputHoldsText();

// Reads up to count bytes of standard input, fewer only at its end or on an error. A termination
// signal while it waits ends the program through the machine's exit chain.
std::size_t ReadStandardInput(Machine& machine, void* buffer, std::size_t count);

// One read of standard input: what is there now (at least one byte), 0 at its end, -1 on an error
// or a signal (errno says which). Any thread may wait in it.
long ReadStandardInputOnce(void* buffer, std::size_t count);

// The least of the memory the host has available, what the address-space limit leaves and what
// the limits of the process's control groups leave (control_group.h), in bytes.
std::uint64_t AvailableMemory();

}  // namespace pc::host
