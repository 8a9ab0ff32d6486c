#include "mustache/tokenizer.hpp"

#include <array>

#include "mustache/tag_search.hpp"
#include "mustache/text.hpp"
#include "mustache/word_scan.hpp"

namespace mustache {

namespace {

constexpr std::size_t NONE = std::string_view::npos;

// ---- tokenize ----

// How a tag opens: the kind, how many sigil bytes follow "{{", its closing
// delimiter and whether its content is trimmed.
struct Tag_Shape {
    Token_Kind kind;
    std::size_t sigil_length;
    std::string_view close;
    bool trimmed;
};

constexpr Tag_Shape VARIABLE_SHAPE{Token_Kind::Variable, 0, "}}", true};

// The shape of a tag by the byte after its "{{", read once from a table.
constexpr std::array<Tag_Shape, 256> TAG_SHAPES = [] {
    std::array<Tag_Shape, 256> shapes{};
    shapes.fill(VARIABLE_SHAPE);
    shapes['!'] = {Token_Kind::Comment_Tag, 1, "}}", false};
    shapes['#'] = {Token_Kind::Section, 1, "}}", true};
    shapes['^'] = {Token_Kind::Inverted, 1, "}}", true};
    shapes['/'] = {Token_Kind::Close, 1, "}}", true};
    shapes['>'] = {Token_Kind::Partial, 1, "}}", true};
    shapes['<'] = {Token_Kind::Parent, 1, "}}", true};
    shapes['$'] = {Token_Kind::Block, 1, "}}", true};
    shapes['&'] = {Token_Kind::Unescaped, 1, "}}", true};
    shapes['{'] = {Token_Kind::Unescaped, 1, "}}}", true};
    return shapes;
}();

const Tag_Shape& shape_of_tag(std::string_view src, std::size_t sigil_at) {
    if (sigil_at >= src.size()) return VARIABLE_SHAPE;
    return TAG_SHAPES[static_cast<unsigned char>(src[sigil_at])];
}

// Offset of the first `close` ("}}" or "}}}") at or after `from`, or NONE.
// Tag contents are a few bytes: eight are tested per step for a "}", without a call.
std::size_t find_close(std::string_view src, std::size_t from, std::string_view close) {
    const char* bytes = src.data();
    const std::size_t n = src.size();
    if (n < close.size()) return NONE;
    const std::size_t last = n - close.size(); // the last offset where `close` fits
    const auto matches = [&](std::size_t at) {
        return bytes[at + 1] == '}' && (close.size() == 2 || bytes[at + 2] == '}');
    };
    std::size_t at = from;
    while (at + WORD_BYTES <= n) {
        std::uint64_t mask = bytes_equal(load_word(bytes + at), '}');
        while (mask != 0) {
            const std::size_t hit = at + first_marked(mask);
            if (hit > last) return NONE;
            if (matches(hit)) return hit;
            mask = without_first_marked(mask);
        }
        at += WORD_BYTES;
    }
    for (; at <= last; ++at)
        if (bytes[at] == '}' && matches(at)) return at;
    return NONE;
}

Error unclosed_tag(std::string_view close, std::size_t m) {
    const std::string_view msg =
        close.size() == 3 ? "unclosed triple mustache '{{{'" : "unclosed tag '{{'";
    return Error_Body{msg, static_cast<std::int64_t>(m), Error_Kind::Syntax};
}

// Appends the tag whose "{{" is at `m`; the result is the offset after its
// closing delimiter, or NONE when it has none.
std::size_t scan_tag(std::string_view src, std::size_t m, Token_Array& tokens) {
    const Tag_Shape& shape = shape_of_tag(src, m + 2);
    const std::size_t begin = m + 2 + shape.sigil_length;
    const std::size_t close = find_close(src, begin, shape.close);
    if (close == NONE) return NONE;
    // begin <= close <= src.size(): the content needs no bounds check.
    std::string_view content(src.data() + begin, close - begin);
    if (shape.trimmed) content = trim(content);
    bool dynamic = false;
    if (shape.kind == Token_Kind::Partial && content.starts_with('*')) {
        dynamic = true;
        content = trim(content.substr(1));
    }
    tokens.push_back({shape.kind, content, dynamic, {}, static_cast<std::int64_t>(m)});
    return close + shape.close.size();
}

// `begin` < `end` <= src.size().
void append_text(Token_Array& tokens, std::string_view src, std::size_t begin, std::size_t end) {
    tokens.push_back({Token_Kind::Text,
                      std::string_view(src.data() + begin, end - begin),
                      false,
                      {},
                      static_cast<std::int64_t>(begin)});
}

// ---- trim_standalone_whitespace ----

// Left or right neighbour entry of a tag whose line does not stand alone.
constexpr std::int64_t SIDE_FAILS = -2;
constexpr std::int64_t NO_NEIGHBOUR = -1;

bool is_standalone_capable(Token_Kind kind) {
    return kind != Token_Kind::Text && kind != Token_Kind::Variable &&
           kind != Token_Kind::Unescaped;
}

bool takes_indent(Token_Kind kind) {
    return kind == Token_Kind::Partial || kind == Token_Kind::Parent || kind == Token_Kind::Block;
}

// Tokens that a neighbour scan passes over.
bool is_transparent(const Token& token) {
    return is_standalone_capable(token.kind) ||
           (token.kind == Token_Kind::Text && token.content.empty());
}

std::size_t first_line_feed(std::string_view text) {
    if (text.empty()) return NONE;
    const void* hit = std::memchr(text.data(), '\n', text.size());
    return hit == nullptr ? NONE
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

std::size_t last_line_feed(std::string_view text) {
    if (text.empty()) return NONE;
    // glibc's memrchr compares many bytes per step, like memchr.
    const void* hit = memrchr(text.data(), '\n', text.size());
    return hit == nullptr ? NONE
                          : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

bool left_side_holds(std::string_view text, bool first_token) {
    const std::size_t lf = last_line_feed(text);
    if (lf == NONE) return first_token && is_blank(text);
    return is_blank(text.substr(lf + 1));
}

bool right_side_holds(std::string_view text, bool last_token) {
    const std::size_t lf = first_line_feed(text);
    if (lf == NONE) return last_token && is_blank(text);
    return is_blank(text.substr(0, lf));
}

// The bookkeeping of one call, four arrays of one entry per token, in one
// allocation from the context's scratch allocator. Each tag's neighbour
// entries are written before they are read, so only the claims need clearing.
class Standalone_Book {
  public:
    Standalone_Book(std::size_t n, Allocator scratch)
        : scratch_(scratch), bytes_(n * BYTES_PER_TOKEN),
          storage_(static_cast<char*>(scratch->allocate(bytes_, alignof(std::int64_t)))),
          left_neighbour(reinterpret_cast<std::int64_t*>(storage_)),
          right_neighbour(left_neighbour + n),
          claimed_as_left(reinterpret_cast<unsigned char*>(right_neighbour + n)),
          claimed_as_right(claimed_as_left + n) {
        std::memset(claimed_as_left, 0, 2 * n);
    }
    ~Standalone_Book() { scratch_->deallocate(storage_, bytes_, alignof(std::int64_t)); }
    Standalone_Book(const Standalone_Book&) = delete;
    Standalone_Book& operator=(const Standalone_Book&) = delete;

  private:
    static constexpr std::size_t BYTES_PER_TOKEN = 2 * sizeof(std::int64_t) + 2;

    Allocator scratch_;
    std::size_t bytes_;
    char* storage_;

  public:
    std::int64_t* const left_neighbour;
    std::int64_t* const right_neighbour;
    unsigned char* const claimed_as_left;
    unsigned char* const claimed_as_right;
};

// The outcome of a scan that stops at token `at` (-1: it reached the end),
// whose content as the tokenizer made it is `content`.
template <class Holds>
std::int64_t scan_outcome(const Token* tokens, std::int64_t at, std::string_view content,
                          Holds holds) {
    if (at < 0) return NO_NEIGHBOUR;
    if (tokens[at].kind != Token_Kind::Text) return SIDE_FAILS;
    return holds(content, at) ? at : SIDE_FAILS;
}

// Every tag in a run of transparent tokens sees the same right neighbour, so
// one sweep from the end tracks where a scan would stop instead of rescanning
// the run for each tag, and tests that text only when a tag asks.
void find_right_neighbours(const Token* tokens, std::size_t n, Standalone_Book& book) {
    const auto last = static_cast<std::int64_t>(n) - 1;
    const auto holds = [&](std::string_view text, std::int64_t at) {
        return right_side_holds(text, at == last);
    };
    std::int64_t stop = -1;
    std::int64_t tested = -2;
    std::int64_t outcome = NO_NEIGHBOUR;
    for (std::int64_t i = last; i >= 0; --i) {
        const Token& token = tokens[i];
        if (is_standalone_capable(token.kind)) {
            if (tested != stop) {
                const std::string_view content =
                    stop < 0 ? std::string_view() : tokens[stop].content;
                outcome = scan_outcome(tokens, stop, content, holds);
                tested = stop;
            }
            book.right_neighbour[i] = outcome;
        } else if (!is_transparent(token)) {
            stop = i;
        }
    }
}

// Keeps the left text up to its last line feed; the rest of it is the tag's indent.
void cut_left(Token& tag, Token& text) {
    const std::string_view c = text.content;
    const std::size_t lf = last_line_feed(c);
    const std::size_t keep = lf == NONE ? 0 : lf + 1;
    if (takes_indent(tag.kind)) tag.indent = c.substr(keep);
    text.content = c.substr(0, keep);
}

// Drops the right text through its first line feed.
void cut_right(Token& text) {
    const std::string_view c = text.content;
    const std::size_t lf = first_line_feed(c);
    text.content = c.substr(lf == NONE ? c.size() : lf + 1);
}

// A block keeps the line break after a close tag on its own line. A close tag
// right after its block needs no rule of its own: the two see the same
// neighbours, and the block claims the right text first.
bool keeps_right_text(const Token* tokens, std::int64_t i, std::int64_t right) {
    if (tokens[i].kind != Token_Kind::Block) return false;
    for (std::int64_t k = i + 1; k < right; ++k)
        if (tokens[k].kind == Token_Kind::Close) return true;
    return false;
}

// A text cut from the right before the sweep reaches it, with its content as
// the tokenizer made it: the left scans decide on that content.
struct Uncut_Text {
    std::int64_t index = -1;
    std::string_view content;
};

void cut_standalone_line(Token* tokens, std::int64_t i, Standalone_Book& book, Uncut_Text& uncut) {
    const std::int64_t left = book.left_neighbour[i];
    const std::int64_t right = book.right_neighbour[i];
    if (left == SIDE_FAILS || right == SIDE_FAILS) return;
    if (left >= 0 && !book.claimed_as_left[left]) {
        book.claimed_as_left[left] = 1;
        cut_left(tokens[i], tokens[left]);
    }
    if (right >= 0 && !book.claimed_as_right[right]) {
        book.claimed_as_right[right] = 1;
        if (!keeps_right_text(tokens, i, right)) {
            uncut = {right, tokens[right].content};
            cut_right(tokens[right]);
        }
    }
}

// One sweep from the start finds each tag's left neighbour, as the right
// sweep does, and cuts the tag's line at once. Only texts ahead of the sweep
// can have been cut when it reaches them, and only from the right, by the tags
// just before them: the sweep keeps that one text's content as it was.
void find_left_neighbours_and_cut(Token* tokens, std::size_t n, Standalone_Book& book) {
    const auto holds = [](std::string_view text, std::int64_t at) {
        return left_side_holds(text, at == 0);
    };
    Uncut_Text uncut;
    std::int64_t stop = -1;
    std::string_view stop_content;
    std::int64_t tested = -2;
    std::int64_t outcome = NO_NEIGHBOUR;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(n); ++i) {
        const Token& token = tokens[i];
        if (is_standalone_capable(token.kind)) {
            if (tested != stop) {
                outcome = scan_outcome(tokens, stop, stop_content, holds);
                tested = stop;
            }
            book.left_neighbour[i] = outcome;
            cut_standalone_line(tokens, i, book, uncut);
            continue;
        }
        if (token.kind != Token_Kind::Text) {
            stop = i;
        } else if (const std::string_view content =
                       i == uncut.index ? uncut.content : token.content;
                   !content.empty()) {
            stop = i;
            stop_content = content;
        }
    }
}

} // namespace

Tokenize_Result tokenize(std::string_view src, Allocator allocator) {
    Token_Array tokens(allocator);
    tokens.reserve(8);
    std::size_t start = 0;
    while (start < src.size()) {
        const std::size_t m = find_tag_start(src, start);
        if (m == NONE) break;
        if (m > start) append_text(tokens, src, start, m);
        const std::size_t end = scan_tag(src, m, tokens);
        if (end == NONE)
            return {std::move(tokens), unclosed_tag(shape_of_tag(src, m + 2).close, m)};
        start = end;
    }
    if (start < src.size()) append_text(tokens, src, start, src.size());
    return {std::move(tokens), {}};
}

void trim_standalone_whitespace(Token_Array& tokens) {
    if (tokens.empty()) return;
    Standalone_Book book(tokens.size(), context().temp_allocator);
    find_right_neighbours(tokens.data(), tokens.size(), book);
    find_left_neighbours_and_cut(tokens.data(), tokens.size(), book);
}

} // namespace mustache
