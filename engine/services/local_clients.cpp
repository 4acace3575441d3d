/*
 * Stands in for analytics and attribution services by turning each call into an event in a shared
 * sink, followed by a debug log line. ServiceClients creates attribution clients on demand, and
 * they record into the same sink as its analytics client.
 */
#include "engine/services/local_clients.h"

#include <functional>

#include "engine/core/log.h"

namespace engine {

void LocalAnalyticsClient::Initialize() {
  initialized_ = true;
  sink_.Record(ServiceEvent::AnalyticsInitialize());
  log::Debug("analytics: initialised");
}

void LocalAnalyticsClient::RequestTrackingAuthorization(TrackingAuthorizationListener& listener) {
  sink_.Record(ServiceEvent::TrackingAuthorization(trackingAnswer_));
  log::Debug("analytics: tracking authorisation {}", ToString(trackingAnswer_));
  // Called before this method returns, with the answer already recorded, so events the listener
  // causes come after it.
  listener.OnTrackingAuthorization(trackingAnswer_);
}

void LocalAnalyticsClient::ProgressionEvent(ProgressionStatus status, std::string_view name) {
  // Only warns: the event is still recorded.
  if (!initialized_) log::Warning("analytics: progression event {} {} before Initialize", ToString(status), name);
  sink_.Record(ServiceEvent::Progression(status, name));
  log::Debug("analytics: progression {} {}", ToString(status), name);
}

void LocalAttributionClient::Connect() {
  ++connectCount_;
  sink_.Record(ServiceEvent::AttributionConnect());
  log::Debug("attribution: connect");
}

}  // namespace engine

namespace engine {

LocalAttributionClient& ServiceClients::attributionFor(std::string_view apiKey) {
  // A new hash gets a null slot, filled below; the same key later finds the same client, whose
  // address stays put as the map grows.
  std::unique_ptr<LocalAttributionClient>& slot = attribution_[std::hash<std::string_view>{}(apiKey)];
  if (slot == nullptr) slot = std::make_unique<LocalAttributionClient>(sink_);
  return *slot;
}

}  // namespace engine
