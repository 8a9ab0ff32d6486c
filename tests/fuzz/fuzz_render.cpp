// libFuzzer target: parses and renders the template, partials, lambda text and
// data of one input (format in fuzz_input.hpp), twice, with a logger taking
// every warning, and aborts when a result breaks what always holds:
// - a parse error is a Syntax error inside its source; a parsed template is a
//   well-formed pre-order tree whose keys and positions lie in its source;
// - two parses of one text give the same nodes or the same error;
// - two renders of one template give the same output, error and warnings; a
//   failed render has no output; every warning is a non-empty warning-level text;
// - memory from the long-lived allocator of the context is released when a
//   call returns, and every release names a live block of its own size.
// Renders whose work could not be bounded below fuzz::RENDER_BUDGET are passed over.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string>
#include <string_view>

#include "fuzz_data.hpp"
#include "fuzz_input.hpp"
#include "heap_arena.hpp"
#include "mustache/mustache.hpp"
#include "mustache/node.hpp"
#include "render_bound.hpp"

namespace {

using mustache::Error;
using mustache::Node;
using mustache::Template;

// Larger inputs are refused: fuzzing finds more in many small ones.
constexpr std::size_t MAX_INPUT = 1 << 16;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

bool inside(std::string_view part, std::string_view whole) {
    return part.empty() ||
           (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// The run of `count` nodes from `from` holds whole subtrees, each right after its container.
void check_run(const mustache::Node_Array& nodes, std::int64_t from, std::int64_t count,
               std::string_view src) {
    const std::int64_t end = from + count;
    for (std::int64_t i = from; i < end;) {
        const Node& n = nodes.data[i];
        const std::int64_t size = mustache::subtree_size(n);
        check(n.pos >= 0 && n.pos <= static_cast<std::int64_t>(src.size()),
              "node position outside the source");
        check(inside(n.key, src), "node key not a slice of the source");
        check(inside(n.raw_body, src), "raw body not a slice of the source");
        if (mustache::is_container(n.kind)) {
            check(size >= 0 && i + 1 + size <= end, "subtree reaches past its container");
            check(mustache::subtree_first(n, nodes) == nodes.data + i + 1,
                  "subtree not right after its container");
            check_run(nodes, i + 1, size, src);
        } else {
            check(size == 0, "a node that is no container has a subtree");
        }
        i += 1 + size;
    }
}

void check_parse(const mustache::Parse_Result& r, std::string_view src) {
    if (r.err) {
        check(r.err->kind == mustache::Error_Kind::Syntax, "parse error not a Syntax error");
        check(r.err->pos >= 0 && r.err->pos <= static_cast<std::int64_t>(src.size()),
              "parse error position outside the source");
        check(!r.err->msg.empty(), "parse error without a message");
        check(r.tmpl.nodes.data == nullptr && r.tmpl.nodes.length == 0,
              "failed parse left nodes");
        return;
    }
    check(r.tmpl.source.data() == src.data() && r.tmpl.source.size() == src.size(),
          "template does not borrow its source");
    check(r.tmpl.nodes.length >= 0 && r.tmpl.nodes.length <= r.tmpl.nodes.capacity,
          "node count past the capacity");
    check_run(r.tmpl.nodes, 0, r.tmpl.nodes.length, src);
}

bool same_error(const Error& a, const Error& b) {
    if (!a || !b) return !a && !b;
    return a->msg == b->msg && a->pos == b->pos && a->kind == b->kind;
}

bool same_node(const Node& a, const Node& b) {
    if (a.kind != b.kind || a.text != b.text || a.key != b.key || a.dynamic != b.dynamic ||
        a.indent != b.indent || a.raw_body != b.raw_body || a.pos != b.pos ||
        mustache::subtree_size(a) != mustache::subtree_size(b) ||
        a.filters.count != b.filters.count)
        return false;
    for (std::int64_t f = 0; f < a.filters.count; ++f) {
        const mustache::Filter &fa = a.filters[f], &fb = b.filters[f];
        if (fa.op != fb.op || fa.args.count != fb.args.count) return false;
        for (std::int64_t k = 0; k < fa.args.count; ++k)
            if (fa.args[k] != fb.args[k]) return false;
    }
    return true;
}

bool same_parse(const mustache::Parse_Result& a, const mustache::Parse_Result& b) {
    if (!same_error(a.err, b.err) || a.tmpl.nodes.length != b.tmpl.nodes.length) return false;
    for (std::int64_t i = 0; i < a.tmpl.nodes.length; ++i)
        if (!same_node(a.tmpl.nodes.data[i], b.tmpl.nodes.data[i])) return false;
    return true;
}

void keep_warning(void* data, std::int64_t level, std::string_view text, std::uint64_t,
                  const std::source_location&) {
    check(level == mustache::LOG_WARNING, "logged at a level other than warning");
    check(!text.empty(), "empty warning text");
    auto& log = *static_cast<std::string*>(data);
    log += "warning\n";
    log += text;
}

// The memory of one input, kept between inputs so that only its contents change.
struct Arenas {
    fuzz::Heap_Arena lasting;   // the context's long-lived allocator
    fuzz::Heap_Arena scratch;   // the context's scratch allocator and parse's temp_allocator
    fuzz::Heap_Arena templates; // node arrays and rewritten block texts
    fuzz::Heap_Arena output;    // render's allocator
    fuzz::Heap_Arena data;
    std::string log;

    void reset() {
        check(lasting.live() == 0, "long-lived memory of the context left after the input");
        scratch.release();
        templates.release();
        output.release();
        data.release();
        log.clear();
    }
};

mustache::Parse_Result parse_checked(Arenas& a, std::string_view src, std::string_view name) {
    const mustache::Parse_Result r = mustache::parse(src, name, &a.templates, &a.scratch);
    check_parse(r, src);
    check(a.lasting.live() == 0, "parse kept long-lived memory of the context");
    return r;
}

struct Rendered {
    std::string output;
    Error err;
    std::string warnings;
};

Rendered render_checked(Arenas& a, const Template& page, mustache::Value root,
                        const mustache::Partials& partials) {
    a.log.clear();
    const mustache::Render_Result r = mustache::render(page, root, partials, &a.output);
    check(a.lasting.live() == 0, "render kept long-lived memory of the context");
    check(a.output.live() <= 1, "render kept more than its output in its allocator");
    if (r.err) {
        check(r.output.empty(), "failed render returned output");
        check(!r.err->msg.empty(), "render error without a message");
        check(r.err->pos >= 0, "negative render error position");
        check(r.err->kind == mustache::Error_Kind::Syntax ||
                  r.err->kind == mustache::Error_Kind::Data,
              "render error of no known kind");
    }
    Rendered result{std::string(r.output), r.err, a.log};
    a.output.release();
    return result;
}

void run_input(Arenas& a, std::string_view bytes) {
    const fuzz::Input input = fuzz::split_input(bytes);
    const mustache::Context_Guard guard(
        {&a.lasting, &a.scratch, {keep_warning, &a.log, 0, 0}});
    fuzz::Data_Set data(&a.data);
    data.read(input.data);
    fuzz::set_lambda_text(input.lambda_text);

    mustache::Partials partials(&a.templates);
    for (const fuzz::Named_Source& p : input.partials) {
        const mustache::Parse_Result r = parse_checked(a, p.source, p.name);
        if (!r.err) partials.emplace(p.name, r.tmpl);
    }
    const mustache::Parse_Result lambda = parse_checked(a, input.lambda_text, "lambda");
    const mustache::Parse_Result first = parse_checked(a, input.page, "page");
    const mustache::Parse_Result second = parse_checked(a, input.page, "page");
    check(same_parse(first, second), "two parses of the page differ");

    if (!first.err) {
        const fuzz::Render_Scope scope{
            partials,
            lambda.err ? std::span<const Template>() : std::span<const Template>(&lambda.tmpl, 1),
            data};
        if (fuzz::render_cost_bound(first.tmpl, scope, fuzz::RENDER_BUDGET) <= fuzz::RENDER_BUDGET) {
            const Rendered one = render_checked(a, first.tmpl, data.root(), partials);
            const Rendered two = render_checked(a, first.tmpl, data.root(), partials);
            check(one.output == two.output, "two renders give different output");
            check(same_error(one.err, two.err), "two renders give different errors");
            check(one.warnings == two.warnings, "two renders give different warnings");
        }
    }
    mustache::delete_template(first.tmpl);
    mustache::delete_template(second.tmpl);
    mustache::delete_template(lambda.tmpl);
    mustache::delete_partials(partials);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static Arenas arenas;
    if (size > MAX_INPUT) return -1;
    run_input(arenas, {reinterpret_cast<const char*>(bytes), size});
    arenas.reset();
    return 0;
}
