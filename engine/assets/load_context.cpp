/*
 * Turns the place a load has reached into error text, and resolves object paths against the
 * objects being built. A failure at a place goes through Fail, which writes file, object and field
 * into the message; Recover may keep that text in a list, which ThrowCollected later throws as one
 * error. FindObject relies on the loader having set one root or a list of roots beforehand, and
 * answers nullptr when nothing matches.
 */
#include "engine/assets/load_context.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Follows "a/b/c" down from `from`; nullptr when a step is missing.
GameObject* WalkDown(GameObject* from, std::string_view rest) {
  // For "a/b" the first turn finds "a" and leaves "b", the second finds "b" and leaves nothing; an
  // empty rest returns the start itself.
  while (from != nullptr && !rest.empty()) {
    size_t slash = rest.find('/');
    Transform* child = from->transform().Find(rest.substr(0, slash));
    from = child != nullptr ? &child->gameObject() : nullptr;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  return from;
}

// A value as a message shows it: short, and a long one cut.
std::string Render(const Json& j) {
  std::string text = j.dump();
  constexpr size_t kLongest = 40;
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

}  // namespace

void LoadContext::Fail(std::string_view message) const {
  std::string text;
  auto add = [&text](const std::string& part) {
    if (part.empty()) return;
    text += part;
    text += ": ";
  };
  // The location is copied into the text now, because each FieldScope pops its part while the
  // exception unwinds.
  add(file());
  add(objectPath());
  add(fieldPath());
  text += message;
  throw AssetError(text);
}

void LoadContext::ThrowCollected(const std::vector<std::string>& errors) {
  if (errors.empty()) return;
  std::string text;
  for (const std::string& error : errors) {
    if (!text.empty()) text += '\n';
    text += error;
  }
  throw AssetError(text);
}

void LoadContext::FailExpected(std::string_view what, const Json& got) const {
  std::string message = "expected ";
  message += what;
  message += ", got ";
  message += Render(got);
  Fail(message);
}

Assets& LoadContext::assets() const {
  if (assets_ == nullptr) Fail("an asset reference cannot be read here (no asset folder)");
  return *assets_;
}

GameObject* LoadContext::FindObject(std::string_view path) const {
  if (root_ != nullptr) {
    if (path.empty() || path == ".") return root_;
    return WalkDown(root_, path);
  }
  if (path.empty() || path == ".") return nullptr;  // a scene file has no single root
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (GameObject* root : roots_) {
    if (root != nullptr && root->name() == head) {
      // Roots may share a name, so a failed walk below one goes on to the next.
      if (GameObject* found = WalkDown(root, rest)) return found;
    }
  }
  return nullptr;
}

std::string LoadContext::fieldPath() const {
  std::string text;
  for (const FieldPart& part : fields_) {
    if (part.index != npos) {
      text += '[';
      text += std::to_string(part.index);
      text += ']';
    } else {
      if (!text.empty()) text += '.';
      text += part.name;
    }
  }
  return text;
}

}  // namespace engine
