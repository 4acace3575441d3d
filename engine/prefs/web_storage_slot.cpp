#include "engine/prefs/web_storage_slot.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string_view>

// localStorage may be missing or throw (storage switched off, private browsing, quota): every
// call is guarded, and failure is an answer, never an exception into the game.
// clang-format off
EM_JS(char*, tumbix_storage_read, (const char* name), {
  try {
    var text = window.localStorage.getItem(UTF8ToString(name));
    return text === null ? 0 : allocateUTF8(text);
  } catch (e) {
    return 0;
  }
});

EM_JS(int, tumbix_storage_write, (const char* name, const char* text, int length), {
  try {
    window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text, length));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, tumbix_storage_has, (const char* name), {
  try {
    return window.localStorage.getItem(UTF8ToString(name)) !== null ? 1 : 0;
  } catch (e) {
    return 1;  // cannot tell: count the name as taken
  }
});
// clang-format on

namespace engine {

WebStorageSlot::WebStorageSlot(std::string itemName) : itemName_(std::move(itemName)) {}

std::optional<std::string> WebStorageSlot::Read() {
  char* text = tumbix_storage_read(itemName_.c_str());
  if (text == nullptr) return std::nullopt;
  std::string result(text);
  std::free(text);
  return result;
}

bool WebStorageSlot::Write(std::string_view text) {
  const std::string copy(text);  // UTF8ToString needs the terminating zero within reach
  return tumbix_storage_write(itemName_.c_str(), copy.c_str(), static_cast<int>(copy.size())) != 0;
}

std::string WebStorageSlot::KeepAside(std::string_view text) {
  const std::string base = itemName_ + ".unreadable";
  std::string name = base;
  for (int n = 2; tumbix_storage_has(name.c_str()) != 0 && n < 1000; ++n) name = base + "-" + std::to_string(n);
  const std::string copy(text);
  return tumbix_storage_write(name.c_str(), copy.c_str(), static_cast<int>(copy.size())) != 0 ? name : std::string();
}

std::string WebStorageSlot::Describe() const { return "the browser's localStorage item " + itemName_; }

}  // namespace engine
