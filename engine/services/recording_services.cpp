/*
 * Keeps requested keys and recorded events in memory, and answers queries by scanning the events
 * for an exact name.
 */
#include "engine/services/recording_services.h"

#include <algorithm>

namespace engine {

LocalAttributionClient& RecordingServices::AttributionFor(std::string_view apiKey) {
  // Each request is listed, repeats included, though a repeated key gets the same client back.
  apiKeys_.emplace_back(apiKey);
  return clients_.attributionFor(apiKey);
}

std::vector<ServiceEvent> RecordingServices::EventsNamed(std::string_view event) const {
  std::vector<ServiceEvent> found;
  std::copy_if(events_.begin(), events_.end(), std::back_inserter(found), [event](const ServiceEvent& e) { return e.event == event; });
  return found;
}

size_t RecordingServices::Count(std::string_view event) const {
  return static_cast<size_t>(std::count_if(events_.begin(), events_.end(), [event](const ServiceEvent& e) { return e.event == event; }));
}

}  // namespace engine
