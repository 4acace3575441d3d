#pragma once
// The errors of the scrambled preference store. These are the only errors the game raises itself.

#include <stdexcept>
#include <string>

// A key argument was missing (none). paramName() carries the text callers report.
class ArgumentNullError : public std::invalid_argument {
 public:
  explicit ArgumentNullError(const std::string& paramName)
      : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"), paramName_(paramName) {}
  const std::string& paramName() const { return paramName_; }

 private:
  std::string paramName_;
};

// A stored value that cannot be read back.
class SavedValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stored value is not a sequence of three-digit groups in 0..255, or its text is not a number
// where a number is read.
class FormatError : public SavedValueError {
 public:
  using SavedValueError::SavedValueError;
};

// A stored int lies outside the 32-bit range.
class OverflowError : public SavedValueError {
 public:
  using SavedValueError::SavedValueError;
};
