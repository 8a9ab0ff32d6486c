// parse: the road from template text to a Template, shared by every program.
#include "mustache/parser.hpp"
#include "mustache/deindent.hpp"
#include "mustache/section_parser.hpp"

#include <memory_resource>
#include <new>

namespace mustache {

namespace {

// Releases the texts that deindent_blocks rewrote, which nothing else owns.
// Nodes come in token order and the k-th Text node starts with the k-th Text
// token's text; one that no longer has it was rewritten into a buffer of
// that text's length.
void release_rewritten_texts(const Node_Array& nodes, std::span<const Token> tokens) {
    std::size_t t = 0;
    for (const Node& node : std::span(nodes.data, static_cast<std::size_t>(nodes.length))) {
        if (node.kind != Node_Kind::Text) continue;
        while (tokens[t].kind != Token_Kind::Text)
            ++t;
        const std::string_view parsed = tokens[t++].content;
        if (node.text.data() != parsed.data())
            nodes.allocator->deallocate(const_cast<char*>(node.text.data()), parsed.size(), 1);
    }
}

} // namespace

Parse_Result parse(std::string_view src, std::string_view name, Allocator allocator,
                   Allocator temp_allocator) {
    Tokenize_Result tokenized = tokenize(src, temp_allocator);
    // The token storage stays in temp_allocator until its owner resets it, also
    // with an allocator whose deallocate really frees: the array object is moved
    // into temp_allocator itself and never destroyed.
    Token_Array& tokens = *std::pmr::polymorphic_allocator<>(temp_allocator)
                               .new_object<Token_Array>(std::move(tokenized.tokens));
    if (tokenized.err) return {{}, tokenized.err};
    trim_standalone_whitespace(tokens);
    const auto [nodes, err] = parse_tokens(tokens, src, allocator);
    const Template tmpl{nodes, src, name};
    if (err) {
        delete_template(tmpl);
        return {{}, err};
    }
    try {
        deindent_blocks({nodes.data, static_cast<std::size_t>(nodes.length)}, allocator);
    } catch (const std::bad_alloc&) {
        // Nothing of allocator stays behind a failed parse.
        release_rewritten_texts(nodes, tokens);
        delete_template(tmpl);
        throw;
    }
    return {tmpl, {}};
}

Parse_Tokens_Result parse_tokens(std::span<const Token> tokens, std::string_view src,
                                 Allocator allocator) {
    Parse_Tokens_Result result;
    Node_Array& nodes = result.nodes;
    nodes.allocator = allocator;
    if (!tokens.empty()) {
        nodes.data =
            static_cast<Node*>(allocator->allocate(tokens.size() * sizeof(Node), alignof(Node)));
        nodes.capacity = static_cast<std::int64_t>(tokens.size());
    }
    std::int64_t index = 0;
    try {
        result.err = parse_section(tokens, index, nodes, {}, src, allocator, 0);
    } catch (const std::bad_alloc&) {
        // parse_section takes scratch memory only, but that can run out too.
        delete_template({nodes, {}, {}});
        throw;
    }
    return result;
}

} // namespace mustache
