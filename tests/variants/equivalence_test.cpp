// tmplclock-c's and tmplclock-d's engines against the main one: the same
// generated corpus, and the fuzz seeds, parsed and rendered by each, must print
// the same nodes, errors, parse allocations, output and warnings.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

// The case block of `dump` that holds byte `at`.
std::string case_around(const std::string& dump, std::size_t at) {
    const std::size_t begin = dump.rfind("== case ", at);
    const std::size_t end = dump.find("== case ", at);
    const std::size_t from = begin == std::string::npos ? 0 : begin;
    return dump.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::string run_dump(const std::string& program, const std::vector<std::string>& args = {}) {
    bench_test::Temp_Dir cwd;
    const bench_test::Program_Run run = bench_test::run_program(program, args, cwd.path());
    EXPECT_EQ(run.status, 0) << program;
    EXPECT_EQ(run.err, "") << program;
    return run.out;
}

// Every variant's dump must equal `main_dump`; otherwise the first differing case is shown.
void expect_variants_match(const std::string& main_dump, const std::vector<std::string>& args) {
    const char* variants[] = {CORPUS_DUMP_C, CORPUS_DUMP_D};
    for (const std::string program : variants) {
        SCOPED_TRACE(program);
        const std::string dump = run_dump(program, args);
        if (dump == main_dump) continue;
        std::size_t at = 0;
        while (at < dump.size() && at < main_dump.size() && dump[at] == main_dump[at])
            ++at;
        ADD_FAILURE() << "first difference\n--- main:\n"
                      << case_around(main_dump, at) << "--- variant:\n"
                      << case_around(dump, at);
    }
}

TEST(Variant_Equivalence, EveryEngineFormGivesTheMainResultsForTheCorpus) {
    const std::string main_dump = run_dump(CORPUS_DUMP_MAIN);
    // The corpus must keep reaching every road: templates that parse, render,
    // fail and warn, with rewritten block texts and nested ranges.
    std::smatch tally;
    ASSERT_TRUE(std::regex_search(main_dump, tally,
                                  std::regex("== summary cases=10000 parsed=([0-9]+) "
                                             "rendered=([0-9]+) render_errors=([0-9]+) "
                                             "warned=([0-9]+)\n$")));
    EXPECT_GT(std::stoi(tally[1]), 6000);
    EXPECT_GT(std::stoi(tally[2]), 5000);
    EXPECT_GT(std::stoi(tally[3]), 100);
    EXPECT_GT(std::stoi(tally[4]), 1000);
    EXPECT_NE(main_dump.find(" copied"), std::string::npos);
    EXPECT_EQ(main_dump.find("bad-range"), std::string::npos);
    expect_variants_match(main_dump, {});
}

TEST(Variant_Equivalence, EveryEngineFormGivesTheMainResultsForTheFuzzSeeds) {
    const std::string main_dump = run_dump(CORPUS_DUMP_MAIN, {FUZZ_SEEDS_DIR});
    // The seeds must keep reaching partials, renders, render errors and warnings.
    std::smatch tally;
    ASSERT_TRUE(std::regex_search(main_dump, tally,
                                  std::regex("== summary files=([0-9]+) parsed=([0-9]+) "
                                             "rendered=([0-9]+) render_errors=([0-9]+) "
                                             "warned=([0-9]+) skipped=0\n$")));
    EXPECT_GE(std::stoi(tally[1]), 20);
    EXPECT_GE(std::stoi(tally[3]), 10);
    EXPECT_GE(std::stoi(tally[4]), 1);
    EXPECT_GE(std::stoi(tally[5]), 5);
    EXPECT_NE(main_dump.find("-- partial base\n"), std::string::npos);
    expect_variants_match(main_dump, {FUZZ_SEEDS_DIR});
}

} // namespace
