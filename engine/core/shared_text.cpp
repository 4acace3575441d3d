#include "engine/core/shared_text.h"

#include <unordered_map>
#include <utility>

namespace engine {

struct SharedText::Node {
  std::string text;
  size_t holders = 0;
};

namespace {

// Keyed by a view of the node's own text. Never destroyed: a handle in a static object may still
// let go of its text after every other static is gone.
std::unordered_map<std::string_view, SharedText::Node*>& Texts() {
  static auto* texts = new std::unordered_map<std::string_view, SharedText::Node*>();
  return *texts;
}

}  // namespace

SharedText::SharedText(std::string_view text) {
  if (text.empty()) return;
  auto& texts = Texts();
  auto found = texts.find(text);
  if (found == texts.end()) {
    auto* node = new Node{std::string(text)};
    found = texts.emplace(std::string_view(node->text), node).first;
  }
  node_ = found->second;
  ++node_->holders;
}

SharedText::SharedText(const SharedText& other) : node_(other.node_) {
  if (node_ != nullptr) ++node_->holders;
}

SharedText& SharedText::operator=(const SharedText& other) {
  SharedText copy(other);
  std::swap(node_, copy.node_);
  return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
  std::swap(node_, other.node_);
  return *this;
}

const std::string& SharedText::str() const {
  static const std::string empty;
  return node_ != nullptr ? node_->text : empty;
}

void SharedText::Release() {
  if (node_ == nullptr || --node_->holders > 0) return;
  Texts().erase(std::string_view(node_->text));
  delete node_;
  node_ = nullptr;
}

}  // namespace engine
