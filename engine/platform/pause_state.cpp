/*
 * Keeps overlapping pause reasons as bits of one byte.
 */
#include "engine/platform/pause_state.h"

namespace engine {

bool PauseState::Set(PauseReason reason, bool active) {
  const bool was = paused();
  const auto bit = static_cast<uint8_t>(reason);
  reasons_ = active ? static_cast<uint8_t>(reasons_ | bit) : static_cast<uint8_t>(reasons_ & ~bit);
  // Adding 4 to 2 gives 6: paused before and after, so false.
  return was != paused();
}

}  // namespace engine
