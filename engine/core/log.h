#pragma once
// The engine's log: debug, info, warning and error lines on standard error, over spdlog.
// Info and above are written by default; debug lines only after SetMinimumLevel(Level::Debug).
// Tests capture error lines with LogCapture.

#include <string>
#include <string_view>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

void Write(Level level, std::string_view message);
// Whether a line of `level` goes anywhere (standard error or a capture).
bool Wanted(Level level);

// Formatted only when wanted: debug lines are off by default, and a frame that logs one then
// builds no string.
template <class... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
  if (Wanted(Level::Debug)) Write(Level::Debug, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
  Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

// Lowest level written to standard error (info by default; --verbose lowers it to debug).
void SetMinimumLevel(Level level);

// Collects every error line (and, when asked, warnings and debug lines) written while it lives.
class LogCapture {
 public:
  explicit LogCapture(Level lowest = Level::Error);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;  // some line contains text
  size_t Count(std::string_view text) const;   // lines containing text
  void Clear() { lines_.clear(); }

 private:
  friend void Write(Level level, std::string_view message);
  friend bool Wanted(Level level);
  Level lowest_;
  std::vector<std::string> lines_;
};

}  // namespace engine::log
