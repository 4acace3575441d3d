#include "bench/support/allocation_sites.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {
namespace allocation_sites_detail {
std::atomic<bool> g_recording{false};
}  // namespace allocation_sites_detail

namespace {

using allocation_sites_detail::g_recording;

constexpr int kMaxDepth = 48;
constexpr int kDefaultDepth = 24;
constexpr int kMaxStacks = 8192;  // distinct call stacks kept; more are counted as dropped
constexpr uint32_t kSlots = 16384;  // the hash index over them (a power of two)
constexpr int kMaxLabels = 64;
constexpr int kLabelSize = 48;
constexpr int kHookFrames = 2;  // Record and the hook that called it

// Everything lives in static storage: recording must not allocate.
struct Stack {
  uint64_t count;
  uint32_t hash;
  int16_t label;
  int16_t kind;
  int16_t depth;
  void* frames[kMaxDepth];
};

Stack g_stacks[kMaxStacks];
int g_slots[kSlots];  // 1 + the stack's index, 0 when free
int g_stackCount = 0;
uint64_t g_dropped = 0;
char g_labels[kMaxLabels][kLabelSize];
int g_labelCount = 0;
int g_label = -1;
int g_depth = kDefaultDepth;
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
// Set while this thread records (backtrace may allocate the first time) and by operator new's
// record, so that the malloc it makes next is not counted a second time.
thread_local bool t_busy = false;
thread_local bool t_skipMalloc = false;

int EnabledDepth() {
  static const int depth = [] {
    const char* value = std::getenv("TUMBIX_ALLOCATION_SITES");
    if (value == nullptr || *value == '\0') return 0;
    const int asked = std::atoi(value);
    return asked > 1 ? std::min(asked, kMaxDepth - kHookFrames) : kDefaultDepth;
  }();
  return depth;
}

uint32_t Hash(void* const* frames, int depth, int label, int kind) {
  uint32_t h = 2166136261u ^ static_cast<uint32_t>(label * 31 + kind);
  for (int i = 0; i < depth; ++i) {
    const auto bits = reinterpret_cast<uintptr_t>(frames[i]);
    h = (h ^ static_cast<uint32_t>(bits)) * 16777619u;
    h = (h ^ static_cast<uint32_t>(bits >> 32)) * 16777619u;
  }
  return h;
}

// What addr2line says of each address (innermost function first), per object file.
std::map<void*, std::vector<std::string>> Symbolise(const std::vector<void*>& addresses) {
  struct Lookup {
    std::vector<std::pair<void*, uintptr_t>> addresses;  // the address, and the one to look up
  };
  std::map<std::string, Lookup> byFile;
  for (void* address : addresses) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) continue;
    // Return addresses point past the call: look up the byte before. Files loaded at a base
    // (shared objects, position-independent executables) are looked up from it.
    uintptr_t lookup = reinterpret_cast<uintptr_t>(address) - 1;
    const auto* header = static_cast<const ElfW(Ehdr)*>(info.dli_fbase);
    if (header != nullptr && header->e_type == ET_DYN) lookup -= reinterpret_cast<uintptr_t>(info.dli_fbase);
    std::string file = info.dli_fname;
    if (file.empty() || file.find('/') == std::string::npos) file = "/proc/self/exe";
    byFile[file].addresses.emplace_back(address, lookup);
  }
  std::map<void*, std::vector<std::string>> names;
  for (const auto& [file, lookup] : byFile) {
    std::map<uintptr_t, void*> back;
    std::string command = "addr2line -C -f -i -p -a -e '" + file + "'";
    for (const auto& [address, offset] : lookup.addresses) {
      back[offset] = address;
      char hex[32];
      std::snprintf(hex, sizeof hex, " 0x%lx", static_cast<unsigned long>(offset));
      command += hex;
    }
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) continue;
    char line[4096];
    std::vector<std::string>* current = nullptr;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (text.rfind("0x", 0) == 0) {  // "0x...: function at file:line" starts an address
        const size_t colon = text.find(": ");
        const auto found = back.find(std::strtoul(text.c_str(), nullptr, 16));
        current = found != back.end() ? &names[found->second] : nullptr;
        if (current != nullptr) current->push_back(colon != std::string::npos ? text.substr(colon + 2) : text);
      } else if (current != nullptr) {  // " (inlined by) function at file:line"
        const size_t by = text.find("(inlined by) ");
        current->push_back(by != std::string::npos ? text.substr(by + 13) : text);
      }
    }
    pclose(pipe);
  }
  return names;
}

bool IsHookFrame(const std::string& name) {
  return name.find("bench/support/allocation_") != std::string::npos || name.find("bench/support/malloc_count") != std::string::npos ||
         name.rfind("operator new", 0) == 0 || name.rfind("malloc ", 0) == 0 || name.rfind("realloc ", 0) == 0 ||
         name.rfind("calloc ", 0) == 0;
}

// Our code, not the standard library's or the system's.
bool IsOwnFrame(const std::string& name) {
  return name.find(" at /usr/") == std::string::npos && name.find(" at ??") == std::string::npos &&
         name.find("?? ??") == std::string::npos;
}

// The standard library's templates: of a run of them only the call our code made is shown.
bool IsLibraryTemplate(const std::string& name) { return name.find(" at /usr/include/") != std::string::npos; }

std::string Shortened(std::string name) {
#ifdef TUMBIX_SOURCE_DIR
  const std::string root = std::string(TUMBIX_SOURCE_DIR) + "/";
  for (size_t at; (at = name.find(root)) != std::string::npos;) name.erase(at, root.size());
#endif
  constexpr size_t kWidth = 220;
  if (name.size() > kWidth) name = name.substr(0, kWidth - 3) + "...";
  return name;
}

}  // namespace

bool AllocationSites::Enabled() { return EnabledDepth() > 0; }

void AllocationSites::Begin(const char* label) {
  if (!Enabled()) return;
  if (g_labelCount == 0) {  // the first backtrace loads the unwinder, which allocates
    t_busy = true;
    void* warm[4];
    backtrace(warm, 4);
    t_busy = false;
  }
  g_depth = EnabledDepth();
  int found = -1;
  for (int i = 0; i < g_labelCount; ++i) {
    if (std::strncmp(g_labels[i], label, kLabelSize - 1) == 0) found = i;
  }
  if (found < 0 && g_labelCount < kMaxLabels) {
    found = g_labelCount++;
    std::strncpy(g_labels[found], label, kLabelSize - 1);
    g_labels[found][kLabelSize - 1] = '\0';
  }
  g_label = found;
  g_recording.store(found >= 0, std::memory_order_relaxed);
}

void AllocationSites::End() { g_recording.store(false, std::memory_order_relaxed); }

void AllocationSites::Record(Kind kind) {
  if (t_busy) return;
  if (kind == Kind::Malloc && t_skipMalloc) {
    t_skipMalloc = false;
    return;
  }
  t_busy = true;
  void* frames[kMaxDepth];
  const int captured = backtrace(frames, g_depth + kHookFrames);
  const int depth = std::max(0, captured - kHookFrames);
  void* const* own = frames + (captured - depth);
  const int k = static_cast<int>(kind);
  const uint32_t hash = Hash(own, depth, g_label, k);
  while (g_lock.test_and_set(std::memory_order_acquire)) {
  }
  bool kept = false;
  for (uint32_t slot = hash & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
    if (g_slots[slot] == 0) {
      if (g_stackCount == kMaxStacks) break;
      g_slots[slot] = g_stackCount + 1;
      Stack& s = g_stacks[g_stackCount++];
      s = Stack{1, hash, static_cast<int16_t>(g_label), static_cast<int16_t>(k), static_cast<int16_t>(depth), {}};
      std::memcpy(s.frames, own, sizeof(void*) * depth);
      kept = true;
      break;
    }
    Stack& s = g_stacks[g_slots[slot] - 1];
    if (s.hash == hash && s.label == g_label && s.kind == k && s.depth == depth && std::memcmp(s.frames, own, sizeof(void*) * depth) == 0) {
      ++s.count;
      kept = true;
      break;
    }
  }
  if (!kept) ++g_dropped;
  g_lock.clear(std::memory_order_release);
  if (kind == Kind::New) t_skipMalloc = true;
  t_busy = false;
}

void AllocationSites::Print(std::FILE* out) {
  if (!Enabled()) return;
  End();
  std::vector<const Stack*> stacks;
  std::vector<void*> addresses;
  for (int i = 0; i < g_stackCount; ++i) {
    stacks.push_back(&g_stacks[i]);
    addresses.insert(addresses.end(), g_stacks[i].frames, g_stacks[i].frames + g_stacks[i].depth);
  }
  std::sort(addresses.begin(), addresses.end());
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  const std::map<void*, std::vector<std::string>> names = Symbolise(addresses);
  std::sort(stacks.begin(), stacks.end(), [](const Stack* a, const Stack* b) {
    if (a->label != b->label) return a->label < b->label;
    if (a->kind != b->kind) return a->kind < b->kind;
    return a->count > b->count;
  });
  std::fprintf(out, "\n==== allocation sites (TUMBIX_ALLOCATION_SITES) ====\n");
  int label = -2, kind = -1;
  for (const Stack* s : stacks) {
    if (s->label != label || s->kind != kind) {
      label = s->label;
      kind = s->kind;
      uint64_t total = 0;
      for (const Stack* t : stacks) {
        if (t->label == label && t->kind == kind) total += t->count;
      }
      std::fprintf(out, "\n--- %s: %s, %llu in all ---\n", label >= 0 ? g_labels[label] : "?", kind == 0 ? "operator new" : "malloc",
                   static_cast<unsigned long long>(total));
    }
    std::vector<std::string> lines;
    for (int i = 0; i < s->depth; ++i) {
      const auto found = names.find(s->frames[i]);
      if (found == names.end()) {
        char raw[32];
        std::snprintf(raw, sizeof raw, "%p", s->frames[i]);
        lines.emplace_back(raw);
        continue;
      }
      for (const std::string& name : found->second) {
        if (lines.empty() && IsHookFrame(name)) continue;
        lines.push_back(Shortened(name));
      }
    }
    // The heading: our frame nearest the allocation, after a library's own (Box2D's allocators).
    const auto own = std::find_if(lines.begin(), lines.end(), IsOwnFrame);
    std::string heading = own != lines.end() ? *own : "(no frame of ours)";
    if (!lines.empty() && own != lines.begin() && !IsLibraryTemplate(lines.front())) heading = lines.front() + "  <-  " + heading;
    std::fprintf(out, "%8llu  %s\n", static_cast<unsigned long long>(s->count), heading.c_str());
    // Of a run of standard-library frames only the call our code made; nothing past the
    // benchmark's own frame.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (IsLibraryTemplate(lines[i]) && i + 1 < lines.size() && IsLibraryTemplate(lines[i + 1])) continue;
      std::fprintf(out, "            %s\n", lines[i].c_str());
      if (lines[i].find(" at bench/") != std::string::npos) break;
    }
  }
  if (g_dropped > 0) std::fprintf(out, "\n%llu allocations past the %d stacks kept were not recorded\n", static_cast<unsigned long long>(g_dropped), kMaxStacks);
  std::fflush(out);
}

}  // namespace bench
