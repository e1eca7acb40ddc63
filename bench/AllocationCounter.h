// Counts heap allocations made by the benchmark program, through its own operator new.
// A benchmark reads the count before and after the frames it measures.
#pragma once

#include <cstddef>

namespace dd::bench {

std::size_t allocations();

}  // namespace dd::bench
