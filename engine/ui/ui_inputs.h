#pragma once
// What a canvas's quads were made from, as bytes. As the canvas walks its tree to make its
// quads it writes down everything it reads; the record is kept with the quads. On a later frame
// a walk that only notes the same values, in the same order, writes a new record, and the kept
// quads still hold when the two records are the same bytes. One routine notes an element's
// inputs for both walks, so what is compared is exactly what was read.
//
// Each note's length follows from the notes before it (a text's length comes before its
// characters, a flag before what it guards), so equal records hold equal values. Values are
// compared by their bytes: one that differs in any bit (a float's sign of zero among them)
// counts as changed, which at worst makes the quads afresh. Structs noted whole must have no
// padding.

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class UIInputs {
 public:
  // Starts writing a record.
  void Start() { size_ = 0; }

  template <class T>
  void Note(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>, "note plain values, or a text");
    Put(&value, sizeof(T));
  }
  void Note(const std::string& text) {
    Note(text.size());
    NoteChars(text);
  }
  // A text's characters alone, for a note that holds its length.
  void NoteChars(const std::string& text) { Put(text.data(), text.size()); }

  // The record written since Start becomes the kept one.
  void Keep() {
    written_.swap(kept_);
    keptSize_ = size_;
    hasKept_ = true;
    size_ = 0;
  }
  void Drop() { hasKept_ = false; }
  bool hasKept() const { return hasKept_; }
  // Whether the record written since Start is the kept one.
  bool SameAsKept() const { return hasKept_ && size_ == keptSize_ && std::memcmp(written_.data(), kept_.data(), size_) == 0; }

 private:
  void Put(const void* bytes, size_t n) {
    if (size_ + n > written_.size()) Grow(n);
    std::memcpy(written_.data() + size_, bytes, n);
    size_ += n;
  }
  // Room for n more and some over (a number gaining digits), taken once.
  void Grow(size_t n) { written_.resize(2 * (size_ + n) + 64); }

  std::vector<char> written_;  // the record being written: its first size_ bytes
  size_t size_ = 0;
  std::vector<char> kept_;
  size_t keptSize_ = 0;
  bool hasKept_ = false;
};

}  // namespace engine
