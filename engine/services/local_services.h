#pragma once
// The services of the desktop build: local clients whose events go to <data dir>/events.jsonl,
// one JSON object per line.

#include <filesystem>
#include <string_view>

#include "engine/services/analytics.h"
#include "engine/services/event_log_file.h"
#include "engine/services/local_clients.h"

namespace engine {

class LocalServices final : public Services {
 public:
  static constexpr const char* kFileName = "events.jsonl";

  // The folder is created when missing; an empty one keeps no file (events are dropped).
  explicit LocalServices(const std::filesystem::path& dataDirectory);

  LocalAnalyticsClient& Analytics() override { return clients_.analytics(); }
  LocalAttributionClient& AttributionFor(std::string_view apiKey) override { return clients_.attributionFor(apiKey); }

  const std::filesystem::path& eventFile() const { return file_.file(); }

 private:
  EventLogFile file_;
  ServiceClients clients_{file_};
};

}  // namespace engine
