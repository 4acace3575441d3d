#pragma once
// Progression analytics and install attribution, as the game calls them.

#include <string>
#include <string_view>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
enum class TrackingAuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

class TrackingAuthorizationListener {
 public:
  virtual ~TrackingAuthorizationListener() = default;
  virtual void OnTrackingAuthorization(TrackingAuthorizationStatus status) = 0;
};

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void Initialize() = 0;
  virtual bool initialized() const = 0;
  // Asks the user for tracking authorisation; the listener gets exactly one answer.
  virtual void RequestTrackingAuthorization(TrackingAuthorizationListener& listener) = 0;
  virtual void ProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
};

class AttributionClient {
 public:
  virtual ~AttributionClient() = default;
  virtual void Connect() = 0;
};

// Where the game finds its clients; the application installs local implementations, tests
// install their own. AttributionClientFor returns the client for an API key.
class Services {
 public:
  virtual ~Services() = default;
  virtual AnalyticsClient& Analytics() = 0;
  virtual AttributionClient& AttributionFor(std::string_view apiKey) = 0;
};

}  // namespace engine
