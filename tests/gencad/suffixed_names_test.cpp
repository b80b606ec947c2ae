#include "gencad/suffixed_names.hpp"

#include <string>

#include <gtest/gtest.h>

namespace gencad_IO {
namespace {

TEST(SuffixedNames, FirstSuffixNoNameHolds) {
  suffixed_names names;
  EXPECT_TRUE(names.hold("X"));
  EXPECT_FALSE(names.hold("X"));
  EXPECT_TRUE(names.hold("X_3"));
  EXPECT_EQ(names.first_free("X"), "X_2");
  EXPECT_EQ(names.first_free("X"), "X_2");  // not held by asking
  EXPECT_EQ(names.hold_suffixed("X"), "X_2");
  EXPECT_EQ(names.hold_suffixed("X"), "X_4");  // X_3 was held already
  EXPECT_TRUE(names.holds("X_4"));
  EXPECT_TRUE(names.hold("X_5"));
  EXPECT_EQ(names.first_free("X"), "X_6");  // a name held later is passed over too
  EXPECT_EQ(names.hold_suffixed("X_2"), "X_2_2");
  EXPECT_EQ(names.hold_suffixed(""), "_2");
  EXPECT_EQ(names.keep("text"), "text");
  EXPECT_FALSE(names.holds("text"));
}

}  // namespace
}  // namespace gencad_IO
