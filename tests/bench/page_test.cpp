// The benchmark page itself: the real templates and data, rendered in process
// with a logger that keeps every warning.
#include <gtest/gtest.h>

#include <source_location>
#include <string>
#include <vector>

#include "bench/arena.hpp"
#include "bench/data.hpp"
#include "bench/driver.hpp"
#include "mustache/mustache.hpp"
#include "support/warning_log.hpp"
#include "test_support.hpp"

namespace {

class Page_Test : public testing::Test {
  protected:
    bench::Growing_Arena main_arena_;
    bench::Growing_Arena scratch_arena_;
    test_support::Warning_Log warnings_;
    mustache::Context_Guard guard_{
        {&main_arena_, &scratch_arena_, test_support::logger_into(warnings_)}};
};

TEST_F(Page_Test, ThePageResolvesEveryKeyAndMatchesTheGoldenDump) {
    mustache::Partials partials(&main_arena_);
    const mustache::Template base = bench::parse_file("base.html");
    const mustache::Template page = bench::parse_file("page.html");
    partials.emplace("base", base);
    partials.emplace("post", bench::parse_file("partials/post.html"));
    partials.emplace("comment", bench::parse_file("partials/comment.html"));
    EXPECT_EQ(page.name, std::string(BENCH_DIR) + "/templates/page.html");
    const bench::Page_Data data = bench::generate_data();

    const bench::Page_Render rendering{page, mustache::value_of(data), partials, scratch_arena_};
    const std::string golden = bench_test::read_file(std::string(GOLDEN_DIR) + "/page.html");
    const std::size_t main_blocks = main_arena_.block_count();
    const std::size_t main_out_of_band = main_arena_.out_of_band_count();

    // Repeated with a reset after each, as the benchmark loop does: the
    // output stays the same and the main arena does not grow.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const mustache::Render_Result result = rendering.render();
        ASSERT_FALSE(result.err) << result.err->msg;
        EXPECT_EQ(warnings_.size(), 0u) << "first warning:\n"
                                        << (warnings_.empty() ? "" : warnings_[0].text);
        EXPECT_EQ(std::string(result.output), golden);
        scratch_arena_.reset();
    }
    EXPECT_EQ(main_arena_.block_count(), main_blocks);
    EXPECT_EQ(main_arena_.out_of_band_count(), main_out_of_band);
}

} // namespace
