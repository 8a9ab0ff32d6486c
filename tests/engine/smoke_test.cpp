/*
 * Checks that trim cuts Unicode blanks but keeps invalid bytes.
 */
#include <gtest/gtest.h>

#include "mustache/text.hpp"

TEST(Text, TrimRemovesUnicodeWhiteSpace) {
    EXPECT_EQ(mustache::trim("\u00a0 a b\t\u3000"), "a b");
    EXPECT_EQ(mustache::trim("\xff "), "\xff");
}
