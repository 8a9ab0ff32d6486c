// The four benchmark programs dump the same page, the golden one.
#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace {

TEST(Variant_Programs, EveryProgramDumpsTheGoldenPage) {
    const std::string golden = bench_test::read_file(std::string(GOLDEN_DIR) + "/page.html");
    // With an empty golden text the comparisons below would prove nothing, so the test stops
    // before running any program.
    ASSERT_FALSE(golden.empty());
    const char* programs[] = {TMPLCLOCK_PATH, TMPLCLOCK_B_PATH, TMPLCLOCK_C_PATH, TMPLCLOCK_D_PATH};
    for (const std::string program : programs) {
        SCOPED_TRACE(program);
        // Declared inside the loop so that each program writes to its own directory and cannot be
        // credited with a page left by the one before.
        bench_test::Temp_Dir cwd;
        const bench_test::Program_Run run =
            bench_test::run_program(program, {"--dump", "page.html"}, cwd.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "wrote " + std::to_string(golden.size()) + " bytes to page.html\n");
        EXPECT_EQ(run.err, "");
        // Compared as a bool, so a mismatch does not print both whole pages.
        EXPECT_TRUE(bench_test::read_file(cwd / "page.html") == golden)
            << "the dump differs from the golden page";
    }
}

} // namespace
