#pragma once
// Memory the program has freed, given back to the system.

namespace base {

// Gives back to the system what the allocator keeps of freed memory, so that
// a run over many files does not hold on to the memory of the largest one
// until the program ends. Cheap when little is free.
void releaseFreedMemory();

}  // namespace base
