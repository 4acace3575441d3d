// The local service clients: one JSON line per event in events.jsonl, a log line, no key anywhere.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/local_services.h"
#include "engine/services/recording_services.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::ProgressionStatus;
using engine::TrackingAuthorizationStatus;
using testing_support::TempDir;

// Checks that the local services turn each call into one line of events.jsonl and a log line, and
// that the recording services keep the same kind of events in memory. A table of calls drives one
// parameterised test, while the tests after it cover what spans several calls: the key, two runs
// over one directory, client identity and a log that can't be written. The listener here stores
// its answers in order. Tests read them straight after the request, so they rely on the answer
// arriving before RequestTrackingAuthorization returns.
struct Answers : engine::TrackingAuthorizationListener {
  std::vector<TrackingAuthorizationStatus> received;
  void OnTrackingAuthorization(TrackingAuthorizationStatus status) override { received.push_back(status); }
};

struct Call {
  const char* name;
  std::function<void(engine::Services&)> call;
  const char* line;  // what events.jsonl gains
  // Looked for in the captured log, and may be just part of a message: the row with the newline in
  // its name stops before the name.
  const char* logged;
};

// How test output names a case, instead of its raw bytes.
void PrintTo(const Call& call, std::ostream* out) { *out << call.name; }

// Holds no state: the test body builds its own directory and services, so no row sees another
// row's lines.
class EventLines : public ::testing::TestWithParam<Call> {};

TEST_P(EventLines, AppendOneExactLineAndLogIt) {
  // Declared first so that it is destroyed last, after the services that write into it.
  TempDir dir;
  // The test doesn't create "data" itself, so the line can only turn up if the services make the
  // directory.
  engine::LocalServices services(dir.path() / "data");
  engine::log::LogCapture log(engine::log::Level::Debug);
  GetParam().call(services);
  // Compares the whole file, so a second line, another field order or a missing final newline
  // fails too.
  EXPECT_EQ(testing_support::ReadFile(dir / "data/events.jsonl"), std::string(GetParam().line) + "\n");
  EXPECT_TRUE(log.Contains(GetParam().logged)) << (log.lines().empty() ? "no log line" : log.lines().back());
}

// The last argument names each case after its row, giving for example
// Services/EventLines.AppendOneExactLineAndLogIt/Initialize. GoogleTest needs these names to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Services, EventLines,
    ::testing::Values(
        Call{"Initialize", [](engine::Services& s) { s.Analytics().Initialize(); }, R"({"event":"analytics_initialize"})",
             "analytics: initialised"},
        Call{"ProgressionStart", [](engine::Services& s) { s.Analytics().ProgressionEvent(ProgressionStatus::Start, "Stage1"); },
             R"({"event":"progression","status":"Start","name":"Stage1"})", "analytics: progression Start Stage1"},
        Call{"ProgressionComplete",
             [](engine::Services& s) { s.Analytics().ProgressionEvent(ProgressionStatus::Complete, "Stage12"); },
             R"({"event":"progression","status":"Complete","name":"Stage12"})", "progression Complete Stage12"},
        Call{"ProgressionFail", [](engine::Services& s) { s.Analytics().ProgressionEvent(ProgressionStatus::Fail, "Stage3"); },
             R"({"event":"progression","status":"Fail","name":"Stage3"})", "progression Fail Stage3"},
        Call{"NameWithQuotesAndNewline",
             [](engine::Services& s) { s.Analytics().ProgressionEvent(ProgressionStatus::Start, "a\"b\nc"); },
             R"({"event":"progression","status":"Start","name":"a\"b\nc"})", "progression Start"},
        Call{"TrackingAuthorization",
             [](engine::Services& s) {
               Answers answers;
               s.Analytics().RequestTrackingAuthorization(answers);
               // Guards the index below. A failed ASSERT leaves only this lambda, so the file and
               // log checks still run.
               ASSERT_EQ(answers.received.size(), 1u);
               EXPECT_EQ(answers.received[0], TrackingAuthorizationStatus::Authorized);
             },
             R"({"event":"tracking_authorization","status":"Authorized"})", "tracking authorisation Authorized"},
        Call{"AttributionConnect", [](engine::Services& s) { s.AttributionFor("K3Y0000000000000000000000000000Z").Connect(); },
             R"({"event":"attribution_connect"})", "attribution: connect"}),
    [](const ::testing::TestParamInfo<Call>& info) { return std::string(info.param.name); });

TEST(LocalServices, TheApiKeyIsNeverWrittenOrLogged) {
  const std::string key = "QX7ZK2M9P4W8R1T6B3N5V0YHCJDLFGEA";
  TempDir dir;
  engine::log::LogCapture log(engine::log::Level::Debug);
  {
    // The block ends the services before anything is read, so whatever they write or log on
    // destruction is searched as well.
    engine::LocalServices services(dir.path());
    engine::AttributionClient& client = services.AttributionFor(key);
    client.Connect();
    services.Analytics().Initialize();
    client.Connect();
  }
  std::string file = testing_support::ReadFile(dir / "events.jsonl");
  // Two connects and one initialise: a repeated connect gets its own line. It also shows that the
  // searches below have text to look through.
  EXPECT_EQ(testing_support::SplitLines(file).size(), 3u);
  EXPECT_EQ(file.find(key), std::string::npos);
  // A shortened key would slip past the search for the whole one, so its first eight characters
  // are searched for too.
  EXPECT_EQ(file.find(key.substr(0, 8)), std::string::npos);
  // With no lines captured, the loop below would pass without checking anything.
  EXPECT_FALSE(log.lines().empty());
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find(key.substr(0, 8)), std::string::npos) << line;
  // Covers the directory's other entries too, in case the key ends up in a file besides
  // events.jsonl.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(testing_support::ReadFile(entry.path()).find(key), std::string::npos) << entry.path();
  }
}

TEST(LocalServices, AppendsAcrossRunsInOrder) {
  TempDir dir;
  {
    engine::LocalServices first(dir.path());
    first.AttributionFor("A").Connect();
    first.Analytics().Initialize();
    first.Analytics().ProgressionEvent(ProgressionStatus::Start, "Stage1");
  }
  {
    // Opens the same directory after the first run has ended. Truncating the file here would leave
    // two lines instead of five.
    engine::LocalServices second(dir.path());
    second.Analytics().Initialize();
    second.Analytics().ProgressionEvent(ProgressionStatus::Fail, "Stage1");
  }
  std::vector<std::string> lines = testing_support::SplitLines(testing_support::ReadFile(dir / "events.jsonl"));
  ASSERT_EQ(lines.size(), 5u);
  std::vector<std::string> events;
  for (const std::string& line : lines) events.push_back(nlohmann::json::parse(line).at("event"));
  EXPECT_EQ(events, (std::vector<std::string>{"attribution_connect", "analytics_initialize", "progression",
                                              "analytics_initialize", "progression"}));
  // Both runs end with a progression event, so the names alone can't tell them apart: the first
  // run's has status Start, this one Fail.
  EXPECT_EQ(nlohmann::json::parse(lines[4]).at("status"), "Fail");
}

TEST(LocalServices, OneAttributionClientPerKey) {
  TempDir dir;
  engine::LocalServices services(dir.path());
  // Clients are compared by address: the same key must give the same object, not merely an equal
  // one.
  engine::AttributionClient& a = services.AttributionFor("KEYA");
  EXPECT_EQ(&services.AttributionFor("KEYA"), &a);
  EXPECT_NE(&services.AttributionFor("KEYB"), &a);
  EXPECT_EQ(&services.Analytics(), &services.Analytics());
  EXPECT_FALSE(services.Analytics().initialized());
  services.Analytics().Initialize();
  EXPECT_TRUE(services.Analytics().initialized());
}

TEST(LocalServices, AnUnwritableEventLogIsLoggedNotThrown) {
  TempDir dir;
  // An ordinary file stands where the services expect their directory, so events.jsonl can't be
  // created beneath it.
  testing_support::WriteFile(dir / "blocker", "");
  // Capturing starts before the services are built, so an error logged during construction would
  // count towards the single one expected.
  engine::log::LogCapture errors;
  engine::LocalServices services(dir / "blocker");
  EXPECT_NO_THROW(services.Analytics().ProgressionEvent(ProgressionStatus::Start, "Stage1"));
  EXPECT_NO_THROW(services.Analytics().ProgressionEvent(ProgressionStatus::Start, "Stage2"));
  EXPECT_EQ(errors.Count("cannot write the event log"), 1u);  // once, not per event
  EXPECT_EQ(testing_support::ReadFile(dir / "blocker"), "");
}

TEST(RecordingServices, KeepsEventsInOrder) {
  engine::RecordingServices services;
  services.AttributionFor("KEY1").Connect();
  services.Analytics().Initialize();
  // Set before the request, and different from the Authorized that the local services give, so the
  // listener must be getting this value.
  services.Analytics().SetTrackingAnswer(TrackingAuthorizationStatus::Denied);
  Answers answers;
  services.Analytics().RequestTrackingAuthorization(answers);
  services.Analytics().ProgressionEvent(ProgressionStatus::Start, "Stage1");
  services.Analytics().ProgressionEvent(ProgressionStatus::Complete, "Stage1");

  EXPECT_EQ(answers.received, std::vector<TrackingAuthorizationStatus>{TrackingAuthorizationStatus::Denied});
  // Connect, initialise, tracking answer and two progressions: choosing the answer records no
  // event of its own.
  ASSERT_EQ(services.events().size(), 5u);
  EXPECT_EQ(services.events()[0], engine::ServiceEvent::AttributionConnect());
  EXPECT_EQ(services.events()[2].ToJsonLine(), R"({"event":"tracking_authorization","status":"Denied"})");
  EXPECT_EQ(services.Count("progression"), 2u);
  std::vector<engine::ServiceEvent> progressions = services.EventsNamed("progression");
  EXPECT_EQ(progressions[1].Get("status"), "Complete");
  EXPECT_EQ(progressions[1].Get("name"), "Stage1");
  // A field the event lacks reads as an empty string rather than throwing.
  EXPECT_EQ(progressions[1].Get("nothing"), "");
  // The key is kept apart from the events: the connect event compared above is built without one.
  EXPECT_EQ(services.requestedApiKeys(), std::vector<std::string>{"KEY1"});
  services.Clear();
  EXPECT_TRUE(services.events().empty());
}

TEST(ServiceEvent, StatusNames) {
  // The Denied and Authorized names also appear as "status" in the JSON lines expected above, so
  // renaming one changes the file's format.
  EXPECT_EQ(engine::ToString(TrackingAuthorizationStatus::NotDetermined), "NotDetermined");
  EXPECT_EQ(engine::ToString(TrackingAuthorizationStatus::Restricted), "Restricted");
  EXPECT_EQ(engine::ToString(TrackingAuthorizationStatus::Denied), "Denied");
  EXPECT_EQ(engine::ToString(TrackingAuthorizationStatus::Authorized), "Authorized");
  // Text that is not UTF-8 still makes one valid line.
  std::string line = engine::ServiceEvent::Progression(ProgressionStatus::Start, "bad\xff").ToJsonLine();
  // The byte 0xff never occurs in UTF-8, and nlohmann's dump throws on such text by default, so
  // plain dumping would fail before this parse.
  EXPECT_NO_THROW(nlohmann::json::parse(line)) << line;
}

}  // namespace
