#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"

using namespace engine;

namespace {

// Counts how often it is formatted.
struct Counted {
  int* formats;
};

}  // namespace

template <>
struct fmt::formatter<Counted> : fmt::formatter<std::string> {
  auto format(const Counted& c, fmt::format_context& context) const {
    ++*c.formats;
    return fmt::formatter<std::string>::format("counted", context);
  }
};

// A debug line nobody wants is not even formatted; a capture or the lowered level wants it.
TEST(LogTest, ADebugLineIsFormattedOnlyWhenSomethingWantsIt) {
  int formats = 0;
  {
    log::LogCapture errors;
    log::Debug("unwanted {}", Counted{&formats});
    EXPECT_EQ(formats, 0);
    EXPECT_FALSE(log::Wanted(log::Level::Debug));
    EXPECT_TRUE(log::Wanted(log::Level::Info));
  }
  {
    log::LogCapture debug(log::Level::Debug);
    log::Debug("wanted {}", Counted{&formats});
    EXPECT_EQ(formats, 1);
    EXPECT_TRUE(debug.Contains("wanted counted"));
  }
  log::SetMinimumLevel(log::Level::Debug);
  EXPECT_TRUE(log::Wanted(log::Level::Debug));
  log::SetMinimumLevel(log::Level::Info);
  EXPECT_FALSE(log::Wanted(log::Level::Debug));
}
