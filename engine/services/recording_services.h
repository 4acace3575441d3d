#pragma once
// Services for tests: the same local clients, with their events kept in memory in order.
// It also remembers which API keys were asked for, so a test can check the configured key was
// used; that is the one place a key is kept, and only in a test's memory.

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/analytics.h"
#include "engine/services/local_clients.h"
#include "engine/services/service_event.h"

namespace engine {

class RecordingServices final : public Services, private EventSink {
 public:
  LocalAnalyticsClient& Analytics() override { return clients_.analytics(); }
  LocalAttributionClient& AttributionFor(std::string_view apiKey) override;

  const std::vector<ServiceEvent>& events() const { return events_; }
  // The events of one name ("progression"), in order.
  std::vector<ServiceEvent> EventsNamed(std::string_view event) const;
  size_t Count(std::string_view event) const;
  const std::vector<std::string>& requestedApiKeys() const { return apiKeys_; }
  void Clear() { events_.clear(); }

 private:
  void Record(const ServiceEvent& event) override { events_.push_back(event); }

  std::vector<ServiceEvent> events_;
  std::vector<std::string> apiKeys_;
  ServiceClients clients_{*this};
};

}  // namespace engine
