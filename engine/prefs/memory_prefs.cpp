/*
 * Copies the entries on a save, skipping and not counting unchanged ones.
 */
#include "engine/prefs/memory_prefs.h"

namespace engine {

void MemoryPrefs::Save() {
  if (!entries_.dirty) return;
  committed_ = entries_.values;
  ++commitCount_;
  entries_.dirty = false;
}

}  // namespace engine
