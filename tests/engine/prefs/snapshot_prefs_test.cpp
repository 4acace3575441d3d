// The store kept whole in one text slot (the browser's localStorage item), over a slot in memory.

#include "engine/prefs/snapshot_prefs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace {

using engine::SnapshotPrefs;

// What a browser's storage would hold: the slot's text and the names texts were kept aside as.
struct Storage {
  // Empty optional means nothing was ever stored, a normal first start; an empty string is stored
  // text that cannot be read.
  std::optional<std::string> text;
  std::map<std::string, std::string> keptAside;
  bool refuseWrites = false;
  // Counts accepted writes only; a refused one returns before the increment.
  int writes = 0;
};

// Keeps only a reference, so the contents outlive the slot and a later slot over the same Storage
// finds them.
class MemorySlot final : public engine::TextSlot {
 public:
  explicit MemorySlot(Storage& storage) : storage_(storage) {}
  std::optional<std::string> Read() override { return storage_.text; }
  bool Write(std::string_view text) override {
    if (storage_.refuseWrites) return false;
    storage_.text = std::string(text);
    ++storage_.writes;
    return true;
  }
  std::string KeepAside(std::string_view text) override {
    // Numbered from the entries so far, starting at 1; nothing is ever removed, so names do not
    // repeat.
    const std::string name = "slot.unreadable-" + std::to_string(storage_.keptAside.size() + 1);
    storage_.keptAside.emplace(name, std::string(text));
    return name;
  }
  std::string Describe() const override { return "the test slot"; }

 private:
  Storage& storage_;
};

// Each call builds a new store over the same Storage, which stands for reopening the page. The
// Storage must outlive the store, whose destructor may still write to it.
std::unique_ptr<SnapshotPrefs> Open(Storage& storage) { return std::make_unique<SnapshotPrefs>(std::make_unique<MemorySlot>(storage)); }

TEST(SnapshotPrefs, AFrameOfWritesIsOneWriteOfTheWholeSetAndSurvivesAReopen) {
  Storage storage;
  {
    auto prefs = Open(storage);
    prefs->Commit();
    EXPECT_EQ(storage.writes, 0);  // nothing changed: nothing written
    prefs->SetString("stageNo", "001");
    prefs->SetString("bestScore", "0042");
    EXPECT_FALSE(storage.text.has_value());  // not before the commit
    prefs->Commit();
    EXPECT_EQ(storage.writes, 1);
    prefs->Commit();
    EXPECT_EQ(storage.writes, 1);
    prefs->SetString("stageNo", "002");
    prefs->DeleteKey("bestScore");
  }  // closing commits what is pending
  EXPECT_EQ(storage.writes, 2);
  auto reopened = Open(storage);
  EXPECT_EQ(reopened->GetString("stageNo"), "002");
  EXPECT_FALSE(reopened->HasKey("bestScore"));
}

TEST(SnapshotPrefs, KeysAndValuesOfAnyTextComeBackAsTheyWere) {
  // std::less<> makes this the same type as Decode's result, which the comparison below needs.
  const std::map<std::string, std::string, std::less<>> entries = {
      {"", "empty key"}, {"quote\"and\\backslash", "line\nbreak\ttab"}, {"unicode \xc3\xa9\xe2\x82\xac", ""},
      {"control\x01", "{\"looks\":\"like json\"}"}, {"digits", "000123"},
  };
  Storage storage;
  {
    auto prefs = Open(storage);
    for (const auto& [key, value] : entries) prefs->SetString(key, value);
  }
  EXPECT_EQ(SnapshotPrefs::Decode(*storage.text), entries);
  auto reopened = Open(storage);
  for (const auto& [key, value] : entries) EXPECT_EQ(reopened->GetString(key), value) << key;
}

TEST(SnapshotPrefs, UnreadableTextIsKeptAsideWithAnErrorAndReplacedAtTheFirstCommit) {
  // The cases fail at different depths: some do not parse, some parse but are no object (the
  // array, null, the bare string), and some are objects holding a value that is not a string. None
  // may yield a partial result, hence the check for "a".
  for (const char* damaged : {"", "not json", "{\"a\":", "[\"a\",\"b\"]", "{\"a\":1}", "{\"a\":{\"b\":\"c\"}}", "null", "\"text\""}) {
    SCOPED_TRACE(damaged);
    Storage storage;
    storage.text = damaged;
    engine::log::LogCapture log;
    auto prefs = Open(storage);
    EXPECT_FALSE(prefs->HasKey("a"));
    ASSERT_TRUE(prefs->keptAside().has_value());
    EXPECT_EQ(storage.keptAside.at(*prefs->keptAside()), damaged);
    EXPECT_TRUE(log.Contains("unreadable"));
    // No entry was set, yet this commit writes: replacing unreadable text counts as a change of
    // its own.
    prefs->Commit();
    EXPECT_EQ(SnapshotPrefs::Decode(*storage.text), (std::map<std::string, std::string, std::less<>>{}));
  }
}

TEST(SnapshotPrefs, AWriteTheStorageRefusesStaysPendingAndIsLoggedOnce) {
  Storage storage;
  auto prefs = Open(storage);
  storage.refuseWrites = true;
  engine::log::LogCapture log;
  prefs->SetString("stageNo", "003");
  prefs->Commit();
  prefs->Commit();
  EXPECT_TRUE(prefs->hasPendingChanges());
  EXPECT_EQ(prefs->GetString("stageNo"), "003");  // reads still see the write
  EXPECT_EQ(log.Count("cannot save"), 1u);
  storage.refuseWrites = false;
  // The retry needs no new SetString, since the refused change was still pending.
  prefs->Commit();
  EXPECT_FALSE(prefs->hasPendingChanges());
  // Opens a second store while the first is alive, so the value can only come from the slot.
  EXPECT_EQ(Open(storage)->GetString("stageNo"), "003");
}

TEST(SnapshotPrefs, DeleteAllEmptiesTheSlotAtTheCommit) {
  Storage storage;
  auto prefs = Open(storage);
  prefs->SetString("a", "1");
  prefs->Commit();
  prefs->DeleteAll();
  // Written after DeleteAll but before the commit, so the new snapshot must hold b alone.
  prefs->SetString("b", "2");
  prefs->Commit();
  auto reopened = Open(storage);
  EXPECT_FALSE(reopened->HasKey("a"));
  EXPECT_EQ(reopened->GetString("b"), "2");
}

}  // namespace
