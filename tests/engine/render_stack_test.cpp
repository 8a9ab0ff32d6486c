// Renders at the nesting bounds on a thread with a small stack: they must end
// with the depth error or their output, never by overflowing the stack. POSIX
// only, since a std::thread cannot be given a stack size.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mustache/mustache.hpp"

namespace {

using mustache::Value;
using mustache::value_of;
using Map = std::unordered_map<std::string_view, Value>;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

#if defined(__OPTIMIZE__)
constexpr bool optimized = true;
#else
constexpr bool optimized = false;
#endif

// The most a parse or render of these cases needs with any of the four
// engines, measured on x86-64 with GCC 12 and clang 16: 554 KB optimized (-O2
// or -O3), 751 KB unoptimized, 2.8 MB with AddressSanitizer (2.0 MB with
// clang's default detection of stack use after return, which moves frames to
// a fake stack). Each size leaves at least a quarter above that.
constexpr std::size_t KB = 1024;
constexpr std::size_t STACK_SIZE = sanitized ? 3584 * KB : optimized ? 768 * KB : 1024 * KB;

// Runs `job` to its end on a new thread with a stack of `size` bytes.
void run_on_stack(std::size_t size, const std::function<void()>& job) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, size), 0);
    pthread_t thread;
    const auto start = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    const int created =
        pthread_create(&thread, &attr, start, const_cast<std::function<void()>*>(&job));
    pthread_attr_destroy(&attr);
    ASSERT_EQ(created, 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

std::string repeat(std::string_view piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

std::string_view calls_itself() {
    return "{{f}}";
}

std::string_view opens_itself(std::string_view) {
    return "{{#g}}x{{/g}}";
}

// Sections nested to the parse bound that never render, since `a` is true.
const std::string& unrendered_nest() {
    static const std::string nest =
        "{{^a}}" + repeat("{{#a}}", 255) + repeat("{{/a}}", 255) + "{{/a}}";
    return nest;
}

std::string_view calls_itself_beside_a_nest() {
    static const std::string text = "{{h}}" + unrendered_nest();
    return text;
}

std::string_view opens_itself_beside_a_nest(std::string_view) {
    static const std::string text = "{{#k}}x{{/k}}" + unrendered_nest();
    return text;
}

struct Result {
    bool parsed = false;
    std::string output;
    std::string error;
};

// Parses the page and partials and renders the page, all on a thread with a
// stack of STACK_SIZE bytes.
Result render_on_small_stack(const std::string& page,
                             const std::vector<std::pair<std::string, std::string>>& partials) {
    Result result;
    run_on_stack(STACK_SIZE, [&] {
        std::pmr::monotonic_buffer_resource scratch;
        const mustache::Context_Guard guard({std::pmr::new_delete_resource(), &scratch, {}});
        mustache::Partials table(&scratch);
        for (const auto& [name, src] : partials)
            table.emplace(name, mustache::parse(src, name, &scratch, &scratch).tmpl);
        const auto [tmpl, parse_err] = mustache::parse(page, "page", &scratch, &scratch);
        if (parse_err) {
            result.error = parse_err->msg;
            return;
        }
        result.parsed = true;
        const bool yes = true;
        const mustache::Interp_Lambda_String f = calls_itself;
        const mustache::Section_Lambda_String g = opens_itself;
        const mustache::Interp_Lambda_String h = calls_itself_beside_a_nest;
        const mustache::Section_Lambda_String k = opens_itself_beside_a_nest;
        const Map data{{"a", value_of(yes)},
                       {"f", value_of(f)},
                       {"g", value_of(g)},
                       {"h", value_of(h)},
                       {"k", value_of(k)}};
        const auto [out, err] = mustache::render(tmpl, value_of(data), table, &scratch);
        result.output = out;
        if (err) result.error = err->msg;
    });
    return result;
}

constexpr std::string_view DEPTH_ERROR =
    "render nesting deeper than 512 levels (does a partial include itself?)";

TEST(Render_Stack, SelfIncludingTemplatesStopAtTheDepthBound) {
    const std::string sections = repeat("{{#a}}", 256) + "{{>deep}}" + repeat("{{/a}}", 256);
    const std::string& nest = unrendered_nest();
    struct Case {
        std::string page;
        std::vector<std::pair<std::string, std::string>> partials;
    } cases[] = {
        {"{{>self}}", {{"self", "{{>self}}"}}},
        {"{{<loop}}{{/loop}}", {{"loop", "{{<loop}}{{/loop}}"}}},
        // Re-indented and parsed again at every level.
        {"  {{>self}}\n", {{"self", "  {{>self}}\n"}}},
        {"  {{<loop}}{{/loop}}\n", {{"loop", "  {{<loop}}{{/loop}}\n"}}},
        // Lambda output that calls the lambda again.
        {"{{f}}", {}},
        {"{{#g}}x{{/g}}", {}},
        // Sections nested to the parse bound, in a partial that includes itself.
        {sections, {{"deep", sections}}},
        // Each level re-parses text nested to the parse bound, so the last
        // parse runs on top of all the render levels.
        {"  {{>self}}\n" + nest, {{"self", "  {{>self}}\n" + nest}}},
        {"  {{<loop}}{{/loop}}\n" + nest, {{"loop", "  {{<loop}}{{/loop}}\n" + nest}}},
        {"{{h}}", {}},
        {"{{#k}}x{{/k}}", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.substr(0, 40));
        const Result r = render_on_small_stack(c.page, c.partials);
        ASSERT_TRUE(r.parsed);
        EXPECT_EQ(r.error, DEPTH_ERROR);
        EXPECT_EQ(r.output, "");
    }
}

TEST(Render_Stack, NestingAtTheParseBoundRenders) {
    for (std::string_view open : {"{{#a}}", "{{^z}}", "{{$b}}"}) {
        SCOPED_TRACE(open);
        const std::string close = "{{/" + std::string(open.substr(3, 1)) + "}}";
        const Result r = render_on_small_stack(repeat(open, 256) + "x" + repeat(close, 256), {});
        ASSERT_TRUE(r.parsed);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.output, "x");
        // One level more fails at the deepest level the parser reaches.
        const Result past = render_on_small_stack(repeat(open, 257) + "x" + repeat(close, 257), {});
        EXPECT_FALSE(past.parsed);
        EXPECT_EQ(past.error, "sections nested deeper than 256 levels");
    }
}

} // namespace
