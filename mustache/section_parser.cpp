// parse_section: tokens into the flat pre-order node array.
#include <cassert>
#include <new>

#include "mustache/errors.hpp"
#include "mustache/pipeline.hpp"
#include "mustache/section_parser.hpp"
#include "mustache/text.hpp"

namespace mustache {

namespace {

Error syntax_error(std::string_view msg, std::int64_t pos) {
    return Error_Body{msg, pos, Error_Kind::Syntax};
}

// Constructs a new empty node in the reserved storage; parse reserves one node
// per token and every token makes at most one node, so there is always room.
// Default-initialised, so the eight filter slots are not written.
Node& append_node(Node_Array& nodes, Node_Kind kind, std::int64_t pos) {
    assert(nodes.length < nodes.capacity);
    Node* node = ::new (static_cast<void*>(nodes.data + nodes.length)) Node;
    ++nodes.length;
    node->kind = kind;
    node->pos = pos;
    return *node;
}

Node_Kind node_kind(Token_Kind kind) {
    switch (kind) {
    case Token_Kind::Variable:
        return Node_Kind::Variable;
    case Token_Kind::Unescaped:
        return Node_Kind::Unescaped;
    case Token_Kind::Section:
        return Node_Kind::Section;
    case Token_Kind::Inverted:
        return Node_Kind::Inverted;
    case Token_Kind::Partial:
        return Node_Kind::Partial;
    case Token_Kind::Parent:
        return Node_Kind::Parent;
    case Token_Kind::Block:
        return Node_Kind::Block;
    default:
        return Node_Kind::Text;
    }
}

// The sigil that writes the tag back in a pipe error: both unescaped forms show "&".
std::string_view sigil_of(Token_Kind kind) {
    switch (kind) {
    case Token_Kind::Unescaped:
        return "&";
    case Token_Kind::Section:
        return "#";
    case Token_Kind::Inverted:
        return "^";
    default:
        return "";
    }
}

// Parses the tag's pipe expression into `node`, wrapping a failure with the tag written back.
Error parse_tag_expression(const Token& tag, Node& node) {
    const Pipeline_Result result = parse_pipeline(tag.content, node.filters, tag.pos);
    if (!result.err) {
        node.key = result.key;
        return {};
    }
    const Allocator scratch = context().temp_allocator;
    const std::string_view record = format_error_record(scratch, *result.err);
    return syntax_error(format_text(scratch, "pipe parse error in '{{", sigil_of(tag.kind),
                                    tag.content, "}}': ", record),
                        tag.pos);
}

Error check_close_tag(const Token& tag, std::string_view section_key) {
    const std::string_view name = tag.content;
    // Names are a few bytes: a loop beats a call of memchr.
    bool piped = false;
    for (const char c : name)
        piped |= c == '|';
    if (piped)
        return syntax_error(format_text(context().temp_allocator,
                                        "pipe expression not allowed in close tag '{{/", name,
                                        "}}' — use the bare key"),
                            tag.pos);
    if (section_key.empty())
        return syntax_error(format_text(context().temp_allocator, "unexpected {{/", name, "}}"),
                            tag.pos);
    if (name != section_key)
        return syntax_error(format_text(context().temp_allocator, "expected {{/", section_key,
                                        "}}, got {{/", name, "}}"),
                            tag.pos);
    return {};
}

// The parse state that one nesting level shares with its helpers.
struct Level {
    std::span<const Token> tokens;
    std::int64_t& index;
    Node_Array& nodes;
    std::string_view src;
    Allocator allocator;
    std::int64_t depth;
};

// The source from `body_start` up to the token that ended the nested level.
std::string_view raw_body_of(const Level& level, std::int64_t body_start) {
    const std::int64_t end = level.tokens[level.index - 1].pos;
    return level.src.substr(body_start, end - body_start);
}

// Section, inverted section, parent or block: the node, then its nested level.
Error parse_container(const Level& level) {
    const Token& tag = level.tokens[level.index];
    if (level.depth >= MAX_NESTING_DEPTH)
        return syntax_error(format_text(context().temp_allocator, "sections nested deeper than ",
                                        MAX_NESTING_DEPTH, " levels"),
                            tag.pos);
    ++level.index;
    const bool has_body = level.index < static_cast<std::int64_t>(level.tokens.size());
    const std::int64_t body_start = has_body ? level.tokens[level.index].pos : 0;
    const std::int64_t self = level.nodes.length;
    Node& node = append_node(level.nodes, node_kind(tag.kind), tag.pos);
    const bool piped = tag.kind == Token_Kind::Section || tag.kind == Token_Kind::Inverted;
    if (piped) {
        if (Error err = parse_tag_expression(tag, node)) return err;
    } else {
        node.key = tag.content;
        node.indent = tag.indent;
    }
    if (Error err = parse_section(level.tokens, level.index, level.nodes, node.key, level.src,
                                  level.allocator, tag.pos, level.depth + 1))
        return err;
    set_subtree(node, level.nodes, self);
    // With no token after the open tag the body is empty (only a nameless level gets here).
    if (tag.kind == Token_Kind::Section && has_body) node.raw_body = raw_body_of(level, body_start);
    return {};
}

} // namespace

Error parse_section(std::span<const Token> tokens, std::int64_t& index, Node_Array& nodes,
                    std::string_view section_key, std::string_view src, Allocator allocator,
                    std::int64_t open_pos, std::int64_t depth) {
    const Level level{tokens, index, nodes, src, allocator, depth};
    const auto count = static_cast<std::int64_t>(tokens.size());
    while (index < count) {
        const Token& token = tokens[index];
        switch (token.kind) {
        case Token_Kind::Text:
            append_node(nodes, Node_Kind::Text, token.pos).text = token.content;
            ++index;
            break;
        case Token_Kind::Variable:
        case Token_Kind::Unescaped: {
            Node& node = append_node(nodes, node_kind(token.kind), token.pos);
            ++index;
            if (Error err = parse_tag_expression(token, node)) return err;
            break;
        }
        case Token_Kind::Partial: {
            Node& node = append_node(nodes, Node_Kind::Partial, token.pos);
            node.key = token.content;
            node.dynamic = token.dynamic;
            node.indent = token.indent;
            ++index;
            break;
        }
        case Token_Kind::Comment_Tag:
            ++index; // comments make no node
            break;
        case Token_Kind::Close:
            if (Error err = check_close_tag(token, section_key)) return err;
            ++index;
            return {};
        default: // sections, inverted sections, parents and blocks
            if (Error err = parse_container(level)) return err;
            break;
        }
    }
    if (section_key.empty()) return {};
    return syntax_error(
        format_text(context().temp_allocator, "unclosed section '{{#", section_key, "}}'"),
        open_pos);
}

} // namespace mustache
