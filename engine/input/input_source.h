#pragma once
// Something that feeds pointer events into Input when it polls (scripted input, the autoplayer).

#include <cstdint>

namespace engine {

class Input;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called at the start of every input poll, before the frame's state is built; `frame` is the
  // scene's frame number (Time::frameCount) of the frame being built.
  virtual void Feed(Input& input, uint64_t frame) = 0;
};

}  // namespace engine
