#pragma once
// Appends each event as one line to a file (events.jsonl). Each line goes out in a single write
// as it happens, so a crash loses no event that was recorded and lines never interleave. In the
// browser each line also goes to the console, since the page's files do not outlast it.

#include <filesystem>

#include "engine/services/service_event.h"

namespace engine {

class EventLogFile final : public EventSink {
 public:
  // An empty path keeps no file (there is no folder to keep it in): events are dropped.
  explicit EventLogFile(std::filesystem::path file);

  // Never throws: a failed write is logged (once until writing works again).
  void Record(const ServiceEvent& event) override;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  bool failing_ = false;
};

}  // namespace engine
