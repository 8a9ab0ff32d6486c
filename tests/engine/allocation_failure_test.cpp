// A std::bad_alloc keeps nothing of the caller's memory: parse and render run
// with the 1st, 2nd, ... allocation refused in turn until a run goes through,
// and after each refused run the caller's allocators hold no live byte.
#include <gtest/gtest.h>

#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "mustache/mustache.hpp"
#include "support/counting_resource.hpp"
#include "support/parse_dump.hpp"
#include "support/warning_log.hpp"

namespace {

using mustache::value_of;
using test_support::Counting_Resource;

struct Refusal_Post {
    std::string_view title;
    std::string_view date;
    std::int64_t year;
    std::vector<std::string_view> tags;
};

// Unknown keys are reported inside records, not maps.
struct Refusal_Page {
    std::vector<Refusal_Post> posts;
    std::int64_t count;
    bool a;
    std::string_view footer;
    mustache::Interp_Lambda_String bold;
    mustache::Section_Lambda_String echo;
    std::string_view a_name_long_enough_that_its_distance_needs_a_row_from_the_heap_x;
};

} // namespace

MUSTACHE_RECORD(Refusal_Post, title, date, year, tags)
MUSTACHE_RECORD(Refusal_Page, posts, count, a, footer, bold, echo,
                a_name_long_enough_that_its_distance_needs_a_row_from_the_heap_x)

namespace {

// The memory of one run: the context's heap and scratch (a monotonic arena
// that counts, so that its allocations can be refused too) and the call's allocator.
struct Run_Memory {
    Counting_Resource heap;
    std::pmr::monotonic_buffer_resource arena;
    Counting_Resource scratch{&arena};
    Counting_Resource allocator;
    test_support::Warning_Log log;
    const mustache::Context_Guard guard{{&heap, &scratch, test_support::logger_into(log)}};
};

enum class Refused { Allocator, Scratch };

// Runs `call` on fresh memory, refusing the 1st, 2nd, ... allocation of the
// `refused` resource in turn, until a run meets no refusal; after each
// std::bad_alloc neither the call's allocator nor the heap holds a byte.
// Gives the number of runs that met a refusal.
template <class Call> int refuse_in_turn(Refused refused, const Call& call) {
    for (int granted = 0;; ++granted) {
        Run_Memory memory;
        Counting_Resource& refusing =
            refused == Refused::Allocator ? memory.allocator : memory.scratch;
        refusing.fail_after = granted;
        try {
            call(memory);
        } catch (const std::bad_alloc&) {
            EXPECT_EQ(memory.allocator.live_bytes(), 0u)
                << "allocation " << granted + 1 << " refused";
            EXPECT_EQ(memory.heap.live_bytes(), 0u) << "allocation " << granted + 1 << " refused";
        }
        // A warning short of scratch is cut short, not thrown: go on until nothing is refused.
        if (refusing.refusals == 0) return granted;
    }
}

// Sections, piped tags, partials, a parent and blocks whose texts are de-indented.
constexpr std::string_view PARSED_PAGE = "{{<base}}\n"
                                         "  {{$title}}\n"
                                         "    Archive {{year | format}}\n"
                                         "    of {{count}} posts\n"
                                         "  {{/title}}\n"
                                         "  {{$body}}\n"
                                         "    Posts:\n"
                                         "      {{#posts | group_by year}}\n"
                                         "        {{>post}}\n"
                                         "      {{/posts}}\n"
                                         "    {{>*footer}}\n"
                                         "  {{/body}}\n"
                                         "{{/base}}\n";

// What a parse gave: the error message or the nodes.
std::string outcome(const mustache::Parse_Result& result) {
    return result.err ? std::string(result.err->msg) : test_support::dump(result.tmpl.nodes);
}

TEST(Allocation_Failure, ParseReleasesTheNodesAndRewrittenTexts) {
    std::pmr::monotonic_buffer_resource reference_memory;
    const mustache::Context_Guard reference_guard({&reference_memory, &reference_memory, {}});
    struct Case {
        std::string_view src;
        int allocator_refusals; // the node array, then each rewritten text
    } cases[] = {
        {PARSED_PAGE, 1 + 4},
        {"{{#posts}}\n  {{title}} {{date | format}}\n  {{>post}}\n{{/posts}}\n", 1},
        // A syntax error found after piped tags: its message needs scratch too.
        {"{{$b}}\n  {{x | format}}\n  {{#y}}{{/z}}\n{{/b}}", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        const std::string expected =
            outcome(mustache::parse(c.src, "page", &reference_memory, &reference_memory));
        const auto parse = [&](Run_Memory& memory) {
            EXPECT_EQ(outcome(mustache::parse(c.src, "page", &memory.allocator, &memory.scratch)),
                      expected);
        };
        EXPECT_EQ(refuse_in_turn(Refused::Allocator, parse), c.allocator_refusals);
        // The tokens, the standalone bookkeeping, then what the node tree needs.
        EXPECT_GE(refuse_in_turn(Refused::Scratch, parse), 5);
    }
}

std::string_view bold_title() {
    return "<b>{{title}}</b>";
}
std::string_view echo_body(std::string_view body) {
    return body;
}

TEST(Allocation_Failure, RenderReleasesTheOutputBufferAndStack) {
    std::pmr::monotonic_buffer_resource templates_memory;
    const mustache::Context_Guard templates_guard({&templates_memory, &templates_memory, {}});
    mustache::Partials partials(&templates_memory);
    const auto add = [&](std::string_view name, std::string_view src) {
        const mustache::Parse_Result parsed =
            mustache::parse(src, name, &templates_memory, &templates_memory);
        ASSERT_FALSE(parsed.err) << parsed.err->msg;
        partials.emplace(name, parsed.tmpl);
    };
    add("base", "<title>{{$title}}Blog{{/title}}</title>\n"
                "<main>\n"
                "  {{$body}}\n"
                "    nothing\n"
                "  {{/body}}\n"
                "</main>\n");
    // Included on an indented line, so most engines re-parse it, its block
    // de-indented, during the render.
    add("post", "<h2>{{title}}</h2>\n"
                "{{$meta}}\n"
                "  on {{date | format}}\n"
                "{{/meta}}\n"
                "{{#tags}}[{{.}}]{{/tags}}\n");
    add("footer", "<footer>{{count}} posts</footer>\n");
    // Warnings (an unknown key, a long one whose suggestion takes a heap row, a
    // missing partial, an unmatched override), lambdas, a stack five deep.
    add("page", "{{<base}}\n"
                "  {{$title}}\n"
                "    Archive {{missing}}\n"
                "  {{/title}}\n"
                "  {{$body}}\n"
                "    {{#posts}}\n"
                "      {{>post}}\n"
                "    {{/posts}}\n"
                "    {{#posts | group_by year}}{{key}}: {{#items}}{{title}} {{/items}}{{/posts}}\n"
                "    {{#posts}}{{bold}}{{/posts}} {{#echo}}{{count}}{{/echo}}\n"
                "    {{>*footer}}{{>nope}}\n"
                "    {{#a}}{{#a}}{{#a}}{{#a}}deep{{/a}}{{/a}}{{/a}}{{/a}}\n"
                "    {{a_name_long_enough_that_its_distance_needs_a_row_from_the_heap_y}}\n"
                "  {{/body}}\n"
                "  {{$titel}}x{{/titel}}\n"
                "{{/base}}\n");

    const Refusal_Page data{{{"One", "2024-03-01T10:00:00Z", 2024, {"a", "b"}},
                             {"Two", "2024-07-21T12:00:00Z", 2024, {}},
                             {"Three", "2025-01-02T08:30:00Z", 2025, {"c"}}},
                            3,
                            true,
                            "footer",
                            bold_title,
                            echo_body,
                            "x"};
    const mustache::Template& page = partials.at("page");
    const mustache::Render_Result reference =
        mustache::render(page, value_of(data), partials, &templates_memory);
    ASSERT_FALSE(reference.err) << reference.err->msg;

    const auto render = [&](Run_Memory& memory) {
        const mustache::Render_Result result =
            mustache::render(page, value_of(data), partials, &memory.allocator);
        ASSERT_FALSE(result.err) << result.err->msg;
        EXPECT_EQ(result.output, reference.output);
        EXPECT_EQ(memory.allocator.live_bytes(), result.output.size());
    };
    // The stack, the buffer at each size it grows to and the copy of the output.
    EXPECT_GE(refuse_in_turn(Refused::Allocator, render), 10);
    EXPECT_GE(refuse_in_turn(Refused::Scratch, render), 100);
}

} // namespace
