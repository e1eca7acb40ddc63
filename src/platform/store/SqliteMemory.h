// SQLite's memory for the preference store: blocks kept by size class and reused, so that a save
// made in the middle of a run takes nothing from the heap once the store has opened its file.
#pragma once

#include <cstddef>

namespace dd {

// Hands SQLite the recycling allocator. Must come before SQLite is first used in the process
// (PreferenceStore's constructor calls it); later, SQLite keeps the C heap and this returns
// false. Calling it again changes nothing.
bool useSqliteMemoryPool();

// Blocks the pool has taken from the heap since the process started (tests and benchmarks
// watch it stay still).
std::size_t sqliteMemoryPoolBlocks();

}  // namespace dd
