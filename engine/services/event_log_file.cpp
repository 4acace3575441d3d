/*
 * Writes events to an append-only file, one line each. The constructor makes the folder, and
 * Record then opens, writes and closes the file for each event, so no descriptor is held between
 * events. An empty path turns both into no-ops as far as the file goes.
 */
#include "engine/services/event_log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/console.h>
#endif

namespace engine {

EventLogFile::EventLogFile(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  if (error) log::Error("cannot create the folder of {}: {}", file_.string(), error.message());
}

void EventLogFile::Record(const ServiceEvent& event) {
  std::string line = event.ToJsonLine() + "\n";
#if defined(__EMSCRIPTEN__)
  // The page's file system is gone with the page: the browser console is where the lines last.
  emscripten_console_log(event.ToJsonLine().c_str());
#endif
  if (file_.empty()) return;
  int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  bool written = false;
  int error = 0;
  if (fd >= 0) {
    ssize_t n = ::write(fd, line.data(), line.size());
    written = n == static_cast<ssize_t>(line.size());
    // A short write sets no errno, so 0 stands for it and picks the "short write" text below.
    error = written ? 0 : errno;
    ::close(fd);
  } else {
    error = errno;
  }
  // Only the first failure in a row is logged; a later success clears failing_ and arms the
  // message again.
  if (!written && !failing_) {
    log::Error("cannot write the event log {}: {}", file_.string(), error != 0 ? std::strerror(error) : "short write");
  }
  failing_ = !written;
}

}  // namespace engine
