#pragma once
// The browser build's text slot: one item of the page's localStorage, which lasts across page
// loads for the page's origin. Built only for the browser (emscripten).

#include <string>

#include "engine/prefs/snapshot_prefs.h"

namespace engine {

class WebStorageSlot final : public TextSlot {
 public:
  explicit WebStorageSlot(std::string itemName);

  std::optional<std::string> Read() override;
  bool Write(std::string_view text) override;
  std::string KeepAside(std::string_view text) override;
  std::string Describe() const override;

 private:
  std::string itemName_;
};

}  // namespace engine
