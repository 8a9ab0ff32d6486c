/*
 * Passes once the test binary has been built and starts.
 */
#include <gtest/gtest.h>

TEST(Bench, Builds) { SUCCEED(); }
