#pragma once
// For tests of what is kept from frame to frame (a label's quads, a line's strip): named changes
// of what it comes from, each of which must show.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace test_support {

struct Change {
  const char* name;
  std::function<void()> apply;
};

// Applies the changes in turn. After each, what `drawn` gives must differ from what it gave
// before and equal what `fresh` gives (the same drawn with nothing kept). Returns the last.
template <class Drawn, class Fresh>
auto ExpectEachChangeShows(const std::vector<Change>& changes, Drawn&& drawn, Fresh&& fresh) {
  auto before = drawn();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.apply();
    const auto after = drawn();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, fresh());
    before = after;
  }
  return before;
}

}  // namespace test_support
