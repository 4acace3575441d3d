#pragma once
// The window or the GL context could not be made (no display, no suitable driver, ...).

#include <stdexcept>

namespace engine {

class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
