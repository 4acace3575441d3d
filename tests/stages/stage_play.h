#pragma once
// Plays one stage file headless in the shipped scene the way a player does, through the real
// input path: a tap on the start screen's panel, then, if asked, a tap on the middle joint of
// each rope once pieces have gathered on it (or after a wait), until the stage ends.

#include <functional>
#include <string>

namespace engine {
class Scene;
}

struct StagePlayResult {
  std::string stage;
  std::string result;  // "clear", "fail" or "none" (the stage did not end within the frames)
  int tumbixScore = 0;
  int tumbixDenom = 0;
  int rubyScore = 0;   // after the squirt-out for a clear
  int frames = 0;      // from the stage's load to its result
  int ropes = 0;
  int ropesCut = 0;
  int maxPieces = 0;   // most pieces in play at once
  int startFrame = 0;  // the start screen showed
  int firstEntryFrame = 0;  // the first piece entered the bottle
  int endFrame = 0;    // the drop phase ended (fail screen or finale)
};

// `file` is a stage file path; `ropesToCut` is how many of its ropes (from the top) are cut: 0
// plays without ever cutting. `onFrame` runs after every frame with the frame's number (counted
// from the stage's load).
// `cutDelay` frames pass between the moment a rope is ready to be cut and the cut.
StagePlayResult PlayStage(const std::string& file, int ropesToCut, int maxFrames = 6000,
                          const std::function<void(engine::Scene&, int)>& onFrame = {}, int cutDelay = 0);
