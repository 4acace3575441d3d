/*
 * Sends each line to one spdlog logger on standard error and copies it into every live LogCapture
 * whose lowest level admits it. Captures are served first and ignore the logger's threshold, so a
 * test can collect debug lines that standard error drops. The logger and the capture list are
 * built on first use, and captures join and leave the list in their constructor and destructor.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <memory>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine::log {
namespace {

spdlog::logger& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    // spdlog registers loggers by name and throws on a duplicate, so this must run only once.
    auto created = spdlog::stderr_color_mt("tumbix");
    created->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    created->set_level(spdlog::level::info);
    return created;
  }();
  return *logger;
}

std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}

}  // namespace

void Write(Level level, std::string_view message) {
  for (LogCapture* capture : Captures()) {
    // Relies on Level's enumerators running from least to most severe.
    if (level >= capture->lowest_) {
      capture->lines_.emplace_back(message);
    }
  }
  switch (level) {
    // Passed as an argument, not as the format, so braces in the message are printed as they are.
    case Level::Debug: Logger().debug("{}", message); break;
    case Level::Info: Logger().info("{}", message); break;
    case Level::Warning: Logger().warn("{}", message); break;
    case Level::Error: Logger().error("{}", message); break;
  }
}

bool Wanted(Level level) {
  for (const LogCapture* capture : Captures()) {
    // One interested capture is enough, even when the logger would drop the line.
    if (level >= capture->lowest_) return true;
  }
  switch (level) {
    case Level::Debug: return Logger().should_log(spdlog::level::debug);
    case Level::Info: return Logger().should_log(spdlog::level::info);
    case Level::Warning: return Logger().should_log(spdlog::level::warn);
    case Level::Error: return Logger().should_log(spdlog::level::err);
  }
  return true;
}

void SetMinimumLevel(Level level) {
  switch (level) {
    case Level::Debug: Logger().set_level(spdlog::level::debug); break;
    case Level::Info: Logger().set_level(spdlog::level::info); break;
    case Level::Warning: Logger().set_level(spdlog::level::warn); break;
    case Level::Error: Logger().set_level(spdlog::level::err); break;
  }
}

LogCapture::LogCapture(Level lowest) : lowest_(lowest) { Captures().push_back(this); }

LogCapture::~LogCapture() {
  auto& captures = Captures();
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

size_t LogCapture::Count(std::string_view text) const {
  // Counts lines, not occurrences: a line holding the text twice adds one, and an empty text
  // matches every line.
  return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

}  // namespace engine::log
