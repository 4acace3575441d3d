#pragma once
// Runs a shell command and collects its standard output (for tests of the real executable).

#include <string>

namespace testing_support {

struct CommandResult {
  int status = -1;     // the exit status, -1 when it did not exit normally
  std::string output;  // standard output
};

CommandResult RunCommand(const std::string& command);

}  // namespace testing_support
