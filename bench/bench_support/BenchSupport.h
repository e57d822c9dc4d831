#pragma once
#include <functional>

// Small helpers shared by the benchmarks.
namespace BenchSupport {
// Runs fn once to warm the caches, then `repetitions` times; the median wall time in ms.
double medianMs(int repetitions, const std::function<void()>& fn);
} // namespace BenchSupport
