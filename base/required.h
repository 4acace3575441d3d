#pragma once
// Reaching through a reference the scene or template must set. A missing one raises an error
// that names it (and, inside a routine nobody waits for, is logged by the task library) instead
// of dereferencing nothing.

#include <stdexcept>
#include <string>
#include <string_view>

class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `what` names the reference for the message: "TumbixGameManager.fadeView".
template <class T>
T& Required(T* object, std::string_view what) {
  if (object == nullptr) throw MissingReferenceError(std::string(what) + " is not set");
  return *object;
}
