#pragma once
// One event the local service clients record: a name and its fields in order. As a line of
// events.jsonl: {"event":"progression","status":"Start","name":"Stage1"}.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services/analytics.h"

namespace engine {

struct ServiceEvent {
  std::string event;
  std::vector<std::pair<std::string, std::string>> fields;

  static ServiceEvent AnalyticsInitialize();
  static ServiceEvent TrackingAuthorization(TrackingAuthorizationStatus status);
  static ServiceEvent Progression(ProgressionStatus status, std::string_view name);
  static ServiceEvent AttributionConnect();

  // The field's value, or "" when the event has no such field.
  std::string Get(std::string_view field) const;
  // One JSON object on one line, fields in order, no newline.
  std::string ToJsonLine() const;

  bool operator==(const ServiceEvent&) const = default;
};

// "Start", "Complete", "Fail".
std::string_view ToString(ProgressionStatus status);
// "NotDetermined", "Restricted", "Denied", "Authorized".
std::string_view ToString(TrackingAuthorizationStatus status);

// Where local clients put their events (a file, or memory in tests).
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void Record(const ServiceEvent& event) = 0;
};

}  // namespace engine
