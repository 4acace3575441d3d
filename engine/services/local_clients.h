#pragma once
// The analytics and attribution clients of platforms without those services (the desktop build):
// every call becomes an event in a sink (events.jsonl) and a debug log line. The attribution
// client never keeps, writes or logs its API key.

#include <map>
#include <memory>
#include <string_view>

#include "engine/services/analytics.h"
#include "engine/services/service_event.h"

namespace engine {

class LocalAnalyticsClient final : public AnalyticsClient {
 public:
  explicit LocalAnalyticsClient(EventSink& sink) : sink_(sink) {}

  void Initialize() override;
  bool initialized() const override { return initialized_; }
  // Answers at once with trackingAnswer() (there is no prompt here).
  void RequestTrackingAuthorization(TrackingAuthorizationListener& listener) override;
  void ProgressionEvent(ProgressionStatus status, std::string_view name) override;

  TrackingAuthorizationStatus trackingAnswer() const { return trackingAnswer_; }
  void SetTrackingAnswer(TrackingAuthorizationStatus answer) { trackingAnswer_ = answer; }

 private:
  EventSink& sink_;
  bool initialized_ = false;
  TrackingAuthorizationStatus trackingAnswer_ = TrackingAuthorizationStatus::Authorized;
};

class LocalAttributionClient final : public AttributionClient {
 public:
  explicit LocalAttributionClient(EventSink& sink) : sink_(sink) {}
  void Connect() override;
  int connectCount() const { return connectCount_; }

 private:
  EventSink& sink_;
  int connectCount_ = 0;
};

}  // namespace engine

namespace engine {

// One analytics client and one attribution client per API key, all recording into one sink:
// what LocalServices and RecordingServices hand out. Clients are told apart by a hash of their
// key, so the key itself is not kept.
class ServiceClients {
 public:
  explicit ServiceClients(EventSink& sink) : sink_(sink), analytics_(sink) {}

  LocalAnalyticsClient& analytics() { return analytics_; }
  LocalAttributionClient& attributionFor(std::string_view apiKey);
  size_t attributionClientCount() const { return attribution_.size(); }

 private:
  EventSink& sink_;
  LocalAnalyticsClient analytics_;
  std::map<size_t, std::unique_ptr<LocalAttributionClient>> attribution_;
};

}  // namespace engine
