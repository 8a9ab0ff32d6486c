// Parses and renders a fixed corpus of generated templates and prints every
// result: the nodes or the error, the allocations of the parse, the output or
// the render error, and the warnings. Built once with each engine form; the
// equivalence test requires the prints to be equal byte for byte.
//
// Given files or directories, it replays those instead: each file is a fuzz
// input (tests/fuzz/fuzz_input.hpp), printed with its partials' nodes too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fuzz/fuzz_data.hpp"
#include "fuzz/fuzz_input.hpp"
#include "fuzz/render_bound.hpp"
#include "mustache/mustache.hpp"
#include "mustache/node.hpp"
#include "support/counting_resource.hpp"
#include "support/dump_text.hpp"
#include "support/hostile_pieces.hpp"
#include "support/warning_log.hpp"

namespace {

using mustache::Node;
using mustache::Node_Kind;
using mustache::Value;
using mustache::value_of;
using test_support::kind_name;

// The element type of `Corpus_Data::list`. Its `name` is what `{{name}}` finds inside a `list`
// section, since the top-level map has no such key.
struct Corpus_Item {
    std::string_view name;
    std::int64_t count;
};

} // namespace

// This stands at file scope, between two stretches of the unnamed namespace, whose `Corpus_Item`
// can still be named from here.
MUSTACHE_RECORD(Corpus_Item, name, count)

namespace {

// Allocations as "+bytes/align" and releases as "-bytes", in order.
std::string history_of(const test_support::Counting_Resource& resource) {
    // A 64-byte block aligned to 8 that is allocated and then released reads "+64/8 -64 ". A
    // release needs no alignment in the print, because `Counting_Resource` stops the program when
    // it differs from the one allocated.
    std::string out;
    for (const test_support::Counting_Resource::Event& e : resource.history)
        out += e.allocated ? "+" + std::to_string(e.bytes) + "/" + std::to_string(e.align) + " "
                           : "-" + std::to_string(e.bytes) + " ";
    return out;
}

// xorshift64*: the same sequence for every build, whatever the standard library.
class Rng {
  public:
    // One call advances the state by one step, whatever `n` is. The shift by 33 keeps the top 31
    // bits of the product, so the result is in [0, n) and below 2^31. `n` must not be 0, since it
    // is the divisor.
    std::size_t below(std::size_t n) {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<std::size_t>((state_ * 2685821657736338717ull) >> 33) % n;
    }
    // `N` is deduced from the array, so the index stays in range when a table grows. A longer
    // table still changes what the same state picks, and with it the whole corpus from that point
    // on.
    template <class T, std::size_t N> const T& pick(const T (&items)[N]) { return items[below(N)]; }

  private:
    // The seed must not be 0: the xorshift steps map 0 to itself, and `below` would then return 0
    // for ever.
    std::uint64_t state_ = 0x9e3779b97f4a7c15ull;
};

// The size of the subtree of nodes[i], and whether it is recorded as the run
// right after the node inside the array (and, for non-containers, as nothing).
std::string subtree_of(const mustache::Node_Array& nodes, std::int64_t i) {
    const Node& n = nodes.data[i];
#ifdef MUSTACHE_NODE_RANGES
    if (!mustache::is_container(n.kind))
        return n.children_start == -1 && n.children_count == 0 ? "" : " bad-range";
    // A container at index 2 with 3 nodes below it, in an array of 6, must start at 3, and 3 + 3
    // <= 6 holds, so it prints " [3]". An empty container must still start at i + 1.
    const bool placed = n.children_start == i + 1 && n.children_count >= 0 &&
                        n.children_start + n.children_count <= nodes.length;
    const std::int64_t size = n.children_count;
#else
    // Both layouts must yield the same words for the same tree, or the prints of two builds would
    // differ where the engines agree. A change to one branch therefore needs its counterpart in
    // the other.
    if (!mustache::is_container(n.kind)) return n.children.empty() ? "" : " bad-range";
    const bool placed = n.children.data() == nodes.data + i + 1 &&
                        i + 1 + static_cast<std::int64_t>(n.children.size()) <= nodes.length;
    const auto size = static_cast<std::int64_t>(n.children.size());
#endif
    return " [" + std::to_string(size) + "]" + (placed ? "" : " bad-range");
}

// Nodes are printed in array order, without nesting; the size that `subtree_of` adds tells how
// many of the following lines belong to a container.
std::string dump_nodes(const mustache::Template& tmpl) {
    std::string out;
    const std::string_view src = tmpl.source;
    for (std::int64_t i = 0; i < tmpl.nodes.length; ++i) {
        const Node& n = tmpl.nodes.data[i];
        const std::string_view shown = n.kind == Node_Kind::Text ? n.text : n.key;
        out += std::string(kind_name(n.kind)) + " \"" + std::string(shown) + "\"";
        // Rewritten block texts are copies; every other text is a slice of the source.
        const bool in_source =
            shown.empty() ||
            (shown.data() >= src.data() && shown.data() + shown.size() <= src.data() + src.size());
        // The mark depends on addresses, not on content: a copy is marked even if the same bytes
        // also stand in the source. Empty texts are exempt, because their pointer need not lie in
        // the source.
        if (!in_source) out += " copied";
        for (const mustache::Filter& f : n.filters) {
            out += " |" + std::string(f.op);
            for (std::string_view arg : f.args)
                out += " " + std::string(arg);
        }
        if (n.dynamic) out += " dynamic";
        if (!n.indent.empty()) out += " indent=\"" + std::string(n.indent) + "\"";
        out += subtree_of(tmpl.nodes, i);
        if (!n.raw_body.empty()) out += " raw=\"" + std::string(n.raw_body) + "\"";
        out += " @" + std::to_string(n.pos) + "\n";
    }
    return out;
}

// Serves parse errors and render errors alike. The kind is printed as its number, so reordering
// the enumerators changes the print.
std::string error_line(const mustache::Error_Body& err) {
    return "error " + std::to_string(static_cast<std::int64_t>(err.kind)) + " @" +
           std::to_string(err.pos) + " " + std::string(err.msg) + "\n";
}

// Returns a view of a literal, which stays valid for the whole run. With the data below, the text
// amounts to "<a><b>" followed by `x`.
std::string_view lambda_text() {
    return "{{#list}}<{{name}}>{{/list}}{{x}}";
}
// A section that is never closed: a page with `{{bad}}` parses, and the error lies in the text the
// lambda returns.
std::string_view broken_lambda() {
    return "{{#a}}";
}
// Hands back the view it was given, without a copy, so the result lives only as long as the body's
// own storage.
std::string_view echo_body(std::string_view body) {
    return body;
}
// Ignores the body, so the section's own contents have no part in the returned text.
std::string_view wrap_body(std::string_view) {
    return "{{#yes}}({{x}}){{/yes}}";
}

// The data every template renders against.
struct Corpus_Data {
    // The value holds characters that HTML escaping changes, so `{{x}}` and `{{&x}}` give
    // different output.
    std::string_view x = "X&<\"";
    std::int64_t n = 7;
    bool yes = true, no = false;
    std::vector<Corpus_Item> list{{"a", 1}, {"b", 0}};
    std::vector<Corpus_Item> empty;
    mustache::Interp_Lambda_String lam = lambda_text, bad = broken_lambda;
    mustache::Section_Lambda_String echo = echo_body, wrap = wrap_body;
    // `which` holds the name of a partial, for the dynamic tag `{{>*which}}`. `date` gives the
    // `format` filter a timestamp, while `{{x | format}}` gives it a text that is none.
    std::string_view date = "2025-07-21T12:00:00Z", which = "q";
    // Must stay the last member: members are initialised in the order of declaration, and these
    // entries read the ones above.
    std::unordered_map<std::string_view, Value> map{
        {"x", value_of(x)},       {"n", value_of(n)},       {"yes", value_of(yes)},
        {"no", value_of(no)},     {"list", value_of(list)}, {"empty", value_of(empty)},
        {"lam", value_of(lam)},   {"bad", value_of(bad)},   {"echo", value_of(echo)},
        {"wrap", value_of(wrap)}, {"date", value_of(date)}, {"which", value_of(which)}};
};

// Partials and parents with blocks, indented includes and nesting.
constexpr std::string_view PARTIALS[][2] = {
    {"p", "<{{$a}}A{{/a}}|{{$b}}\n  B\n{{/b}}>\n  {{>q}}\n{{$c}}{{/c}}"},
    {"q", "q1\n{{#list}}\n  {{name}}\n{{/list}}\n"},
    {"r", "{{<p}}{{$a}}ra{{#yes}}{{$b}}rb{{/b}}{{/yes}}{{/a}}{{/p}}"},
    {"s", ""},
    {"t", "  {{<p}}\n  {{$c}}\n    tc {{x}}\n  {{/c}}\n  {{/p}}\n"},
};

// Templates from arbitrary pieces: mostly errors and texts.
std::string random_pieces(Rng& rng) {
    std::string src;
    // Draws a length from 0 to 24 once, then one piece per round, so the empty template is among
    // the cases.
    for (std::size_t n = rng.below(25); n > 0; --n)
        src += rng.pick(test_support::HOSTILE_PIECES);
    return src;
}

// Declared ahead because `container`, `structured_item` and `structured_body` call one another in
// a ring; the depth check in `structured_item` ends the recursion.
void structured_body(Rng& rng, std::string& out, int depth);

// An opening tag, a body and the closing tag, either inline or each on a line of its own.
void container(Rng& rng, std::string& out, int depth, std::string_view sigil,
               std::string_view name) {
    static const std::string_view indents[] = {"", "  ", "\t", " \t", "    "};
    const bool standalone = rng.below(2) == 0;
    // The indent is drawn even for an inline container, where it goes unused. Drawing it only when
    // needed would shift the random sequence and so change every later template.
    const std::string_view indent = rng.pick(indents);
    const std::string open = "{{" + std::string(sigil) + std::string(name) + "}}";
    const std::string close = "{{/" + std::string(name) + "}}";
    // The line break comes first so that the tag starts a line whatever precedes it. With sigil
    // "#", name "list" and two spaces, the result is "\n  {{#list}}\n", the body, then "\n
    // {{/list}}\n".
    if (standalone) out += "\n" + std::string(indent);
    out += open;
    if (standalone) out += "\n";
    structured_body(rng, out, depth + 1);
    if (standalone) out += "\n" + std::string(indent);
    out += close;
    if (standalone) out += "\n";
}

void structured_item(Rng& rng, std::string& out, int depth) {
    static const std::string_view texts[] = {"a",    "b c",       " ",      "\n",      "  ",
                                             "\t",   "\n  ",      "\n\t ",  "x{y",     "}",
                                             "\r\n", "\n    d\n", "\n\t x", "\n  y\n", "\n \tz"};
    // `missing` is not in the data and `nope` is not among the partials, so lookups that fail are
    // covered too.
    static const std::string_view tags[] = {"{{x}}",          "{{&x}}",      "{{{x}}}",
                                            "{{n}}",          "{{missing}}", "{{lam}}",
                                            "{{&lam}}",       "{{bad}}",     "{{date | format}}",
                                            "{{x | format}}", "{{.}}",       "{{name}}",
                                            "{{! c }}",       "{{>q}}",      "{{>t}}",
                                            "{{>*which}}",    "{{>nope}}",   "{{>s}}",
                                            "\n  {{>q}}\n",   "\n\t{{>p}}\n"};
    static const std::string_view section_keys[] = {"yes",     "no", "list", "empty",
                                                    "missing", "x",  "echo", "wrap"};
    // No partial has a block `d`, so an override of that name finds no match in them.
    static const std::string_view block_names[] = {"a", "b", "c", "d"};
    static const std::string_view parent_names[] = {"p", "r", "s", "t", "nope"};
    // From depth 3 on only texts and plain tags are drawn, so at most three containers nest. Above
    // that, a block is twice as likely as any other kind, as both 4 and 5 lead to it.
    const std::size_t kind = depth >= 3 ? rng.below(2) : rng.below(7);
    switch (kind) {
    case 0:
        out += rng.pick(texts);
        break;
    case 1:
        out += rng.pick(tags);
        break;
    case 2:
        container(rng, out, depth, "#", rng.pick(section_keys));
        break;
    case 3:
        container(rng, out, depth, "^", rng.pick(section_keys));
        break;
    case 4:
    case 5:
        container(rng, out, depth, "$", rng.pick(block_names));
        break;
    default:
        container(rng, out, depth, "<", rng.pick(parent_names));
        break;
    }
}

// Appends 0 to 4 items, so containers with an empty body occur as well.
void structured_body(Rng& rng, std::string& out, int depth) {
    for (std::size_t n = rng.below(5); n > 0; --n)
        structured_item(rng, out, depth);
}

// `parsed` is the sum of `rendered`, `render_errors` and `skipped`; the cases beyond it are parse
// errors. `warned` counts only cases that got as far as a render.
struct Tally {
    int cases = 0, parsed = 0, rendered = 0, render_errors = 0, warned = 0, skipped = 0;
};

// Writes by length, because templates may contain NUL bytes and a view need not end in one.
void put(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// Parse into recording allocators, then render in plain arenas (the renderer's
// own allocations, such as override tables, differ in size between forms).
// With a scope, a render whose work the fuzz target would not bound is passed over.
void run_case(std::string_view src, const mustache::Partials& partials, const Value data,
              Tally& tally, const fuzz::Render_Scope* scope = nullptr) {
    ++tally.cases;
    put("== case " + std::to_string(tally.cases) + "\n" + std::string(src) + "\n-- parse\n");
    // The parse's memory is never reused, as in the benchmark's arenas.
    std::pmr::monotonic_buffer_resource arena;
    // Declared after `arena` and so destroyed before it: on destruction, these resources hand
    // their live blocks back to it. Separate recorders show whether the parse took memory through
    // its arguments or through the context.
    test_support::Counting_Resource allocator(&arena), temp(&arena), context_allocator(&arena),
        context_scratch(&arena);
    // Must outlive both guards, whose loggers point at it. Parse and render share it, so the
    // warnings of both come out as one list.
    test_support::Warning_Log warnings;
    const mustache::Context_Guard guard(
        {&context_allocator, &context_scratch, test_support::logger_into(warnings)});
    const mustache::Parse_Result parsed = mustache::parse(src, "corpus", &allocator, &temp);
    put(parsed.err ? error_line(*parsed.err) : dump_nodes(parsed.tmpl));
    // Printed before the render starts, so the histories hold the parse's allocations alone.
    put("allocator " + history_of(allocator) + "\ntemp " + history_of(temp) + "\ncontext " +
        history_of(context_allocator) + "\nscratch " + history_of(context_scratch) + "\n");
    if (parsed.err) return;
    ++tally.parsed;
    // The budget is both limit and threshold. Past the limit the count stops early and is no true
    // bound, but it is still above the budget, which is all this test needs. Without a scope
    // nothing is skipped.
    if (scope != nullptr &&
        fuzz::render_cost_bound(parsed.tmpl, *scope, fuzz::RENDER_BUDGET) > fuzz::RENDER_BUDGET) {
        ++tally.skipped;
        put("-- render skipped\n");
        return;
    }
    std::pmr::monotonic_buffer_resource render_scratch;
    const mustache::Context_Guard render_guard(
        {std::pmr::new_delete_resource(), &render_scratch, test_support::logger_into(warnings)});
    const mustache::Render_Result result =
        mustache::render(parsed.tmpl, data, partials, &render_scratch);
    if (result.err) {
        ++tally.render_errors;
        put("-- render\n" + error_line(*result.err));
    } else {
        ++tally.rendered;
        // The brackets make white space at either end of the output visible.
        put("-- render\n[" + std::string(result.output) + "]\n");
    }
    if (!warnings.empty()) ++tally.warned;
    put("-- warnings\n");
    // Options and reporting function are left out, so builds that differ only in those still print
    // the same.
    for (const test_support::Warning& w : warnings)
        put("warning " + std::to_string(w.level) + "\n" + w.text);
}

// One fuzz input: its partials' nodes or errors, then the page as a case.
void replay_file(const std::filesystem::path& path, Tally& tally) {
    // Binary mode keeps "\r\n" and other bytes as they are in the file; positions in the print
    // depend on them.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    put("== file " + path.filename().string() + "\n");
    const fuzz::Input input = fuzz::split_input(bytes);
    std::pmr::monotonic_buffer_resource long_lived;
    // Covers the parsing of the partials and the lambda text. `run_case` installs its own logger,
    // so their warnings do not appear in the page's list.
    const mustache::Context_Guard guard({&long_lived, &long_lived, {}});
    fuzz::Data_Set data(&long_lived);
    data.read(input.data);
    fuzz::set_lambda_text(input.lambda_text);
    mustache::Partials partials(&long_lived);
    for (const fuzz::Named_Source& p : input.partials) {
        const mustache::Parse_Result parsed =
            mustache::parse(p.source, p.name, &long_lived, &long_lived);
        put("-- partial " + std::string(p.name) + "\n" +
            (parsed.err ? error_line(*parsed.err) : dump_nodes(parsed.tmpl)));
        // A partial that fails to parse is printed as an error and not registered, so the page
        // renders as if it had not been given.
        if (!parsed.err) partials.emplace(p.name, parsed.tmpl);
    }
    // This parse serves only the cost bound. If it fails, the scope gets an empty span; otherwise
    // the span points at `lambda`, which must live until `run_case` returns.
    const mustache::Parse_Result lambda =
        mustache::parse(input.lambda_text, "lambda", &long_lived, &long_lived);
    const fuzz::Render_Scope scope{
        partials,
        lambda.err ? std::span<const mustache::Template>()
                   : std::span<const mustache::Template>(&lambda.tmpl, 1),
        data};
    run_case(input.page, partials, data.root(), tally, &scope);
}

// The files named, directories replaced by the files in them, in name order.
int replay(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int k = 1; k < argc; ++k) {
        std::error_code ec;
        // With an error code, a failed query returns false instead of throwing, so a bad path ends
        // at the message below.
        if (std::filesystem::is_directory(argv[k], ec)) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[k], ec))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(argv[k], ec)) {
            files.push_back(argv[k]);
        } else {
            // Returns before any file is replayed, so a mistyped argument leaves standard output
            // empty.
            std::fprintf(stderr, "no such file or directory: %s\n", argv[k]);
            return 1;
        }
    }
    // Directory iteration has no specified order; without the sort, two builds could print the
    // same files in different sequences.
    std::sort(files.begin(), files.end());
    Tally tally;
    for (const auto& path : files)
        replay_file(path, tally);
    // `files` is also the number of cases, as each file gives one page.
    put("== summary files=" + std::to_string(files.size()) +
        " parsed=" + std::to_string(tally.parsed) + " rendered=" + std::to_string(tally.rendered) +
        " render_errors=" + std::to_string(tally.render_errors) +
        " warned=" + std::to_string(tally.warned) + " skipped=" + std::to_string(tally.skipped) +
        "\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) return replay(argc, argv);
    std::pmr::monotonic_buffer_resource long_lived;
    const mustache::Context_Guard guard({&long_lived, &long_lived, {}});
    mustache::Partials partials(&long_lived);
    for (const auto& [name, src] : PARTIALS) {
        const mustache::Parse_Result parsed = mustache::parse(src, name, &long_lived, &long_lived);
        // The fixed partials must all parse; otherwise the run ends with status 1 before it prints
        // anything.
        if (parsed.err) return 1;
        partials.emplace(name, parsed.tmpl);
    }
    const Corpus_Data data;
    // One generator feeds both loops, so changing the first loop's count, or the draws in it,
    // changes every template of the second.
    Rng rng;
    Tally tally;
    for (int k = 0; k < 4000; ++k)
        run_case(random_pieces(rng), partials, value_of(data.map), tally);
    for (int k = 0; k < 6000; ++k) {
        std::string src;
        structured_body(rng, src, 0);
        run_case(src, partials, value_of(data.map), tally);
    }
    // `skipped` is absent because these cases run without a scope, which leaves it at 0.
    put("== summary cases=" + std::to_string(tally.cases) +
        " parsed=" + std::to_string(tally.parsed) + " rendered=" + std::to_string(tally.rendered) +
        " render_errors=" + std::to_string(tally.render_errors) +
        " warned=" + std::to_string(tally.warned) + "\n");
    // Errors in cases do not affect the status: they are expected results, and the verdict comes
    // from comparing the prints.
    return 0;
}
