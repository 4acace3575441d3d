#pragma once
// Where the allocations of a benchmark's timed frames come from. Off unless the environment sets
// TUMBIX_ALLOCATION_SITES (to anything; a number sets the frames kept per call stack, 24 by
// default): then, between Begin and End, the counting operator new (and malloc, in the benchmarks
// that replace it) records its caller's call stack, and Print lists the stacks grouped and
// counted, symbolised with addr2line. When off, Begin and End return at once and the hooks test
// one flag.
//
//   bench::AllocationSites::Begin("3000 pour");  // copies the label
//   ... timed frames ...
//   bench::AllocationSites::End();
//   bench::AllocationSites::Print(stderr);       // after the timing: symbolising allocates

#include <atomic>
#include <cstdio>

namespace bench {

namespace allocation_sites_detail {
// Set between Begin and End when the report is enabled: all a hook tests when it is not.
extern std::atomic<bool> g_recording;
}  // namespace allocation_sites_detail

class AllocationSites {
 public:
  enum class Kind { New, Malloc };

  // Whether TUMBIX_ALLOCATION_SITES asked for the report.
  static bool Enabled();
  // Starts recording under `label` (kept: at most 64 labels of 47 characters).
  static void Begin(const char* label);
  static void End();
  // The call stacks recorded, the most frequent first, per label and kind.
  static void Print(std::FILE* out);

  // Called by the allocation hooks: records the caller's call stack when recording.
  static void Note(Kind kind) {
    if (allocation_sites_detail::g_recording.load(std::memory_order_relaxed)) Record(kind);
  }

 private:
  static void Record(Kind kind);
};

}  // namespace bench
