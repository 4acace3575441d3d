#pragma once
// An immutable text held once for every holder of the same content: objects' names and tags,
// which thousands of clones repeat. A handle is one pointer; copying it counts a reference, and
// the text goes when its last holder does. Main thread only, like the objects that hold it.

#include <string>
#include <string_view>

namespace engine {

class SharedText {
 public:
  SharedText() = default;  // the empty text
  explicit SharedText(std::string_view text);
  SharedText(const SharedText& other);
  SharedText(SharedText&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
  SharedText& operator=(const SharedText& other);
  SharedText& operator=(SharedText&& other) noexcept;
  ~SharedText() { Release(); }

  const std::string& str() const;
  bool operator==(std::string_view text) const { return str() == text; }

  struct Node;  // the text and its count of holders, kept in one table

 private:
  void Release();

  Node* node_ = nullptr;
};

}  // namespace engine
