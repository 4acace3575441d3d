/*
 * Builds the events that service clients record and turns them into JSON text. The factories fix
 * each event's name and field order, and ToString supplies the words for statuses, so a change to
 * either changes the logged lines.
 */
#include "engine/services/service_event.h"

#include <nlohmann/json.hpp>

namespace engine {

ServiceEvent ServiceEvent::AnalyticsInitialize() { return {"analytics_initialize", {}}; }

ServiceEvent ServiceEvent::TrackingAuthorization(TrackingAuthorizationStatus status) {
  return {"tracking_authorization", {{"status", std::string(ToString(status))}}};
}

ServiceEvent ServiceEvent::Progression(ProgressionStatus status, std::string_view name) {
  return {"progression", {{"status", std::string(ToString(status))}, {"name", std::string(name)}}};
}

ServiceEvent ServiceEvent::AttributionConnect() { return {"attribution_connect", {}}; }

std::string ServiceEvent::Get(std::string_view field) const {
  for (const auto& [key, value] : fields) {
    if (key == field) return value;
  }
  // A missing field and one holding an empty string look alike to the caller.
  return {};
}

// Line breaks inside a value come out escaped and the indent of -1 adds none, so the result stays
// on one line; the caller adds the final newline.
std::string ServiceEvent::ToJsonLine() const {
  nlohmann::ordered_json line;  // keeps "event" first and the fields in their order
  line["event"] = event;
  // Assigns by key, so a repeated field keeps its first position but takes the last value.
  for (const auto& [key, value] : fields) line[key] = value;
  // Names come from game code and may hold anything: replace bad UTF-8 rather than throw.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string_view ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

std::string_view ToString(TrackingAuthorizationStatus status) {
  switch (status) {
    case TrackingAuthorizationStatus::NotDetermined: return "NotDetermined";
    case TrackingAuthorizationStatus::Restricted: return "Restricted";
    case TrackingAuthorizationStatus::Denied: return "Denied";
    case TrackingAuthorizationStatus::Authorized: return "Authorized";
  }
  return "Unknown";
}

}  // namespace engine
