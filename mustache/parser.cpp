// parse: the road from template text to a Template, shared by every program.
#include "mustache/parser.hpp"
#include "mustache/deindent.hpp"
#include "mustache/section_parser.hpp"

#include <memory_resource>

namespace mustache {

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
    deindent_blocks({nodes.data, static_cast<std::size_t>(nodes.length)}, allocator);
    return {tmpl, {}};
}

Parse_Tokens_Result parse_tokens(std::span<const Token> tokens, std::string_view src,
                                 Allocator allocator) {
    Node_Array nodes;
    nodes.allocator = allocator;
    if (!tokens.empty()) {
        nodes.data =
            static_cast<Node*>(allocator->allocate(tokens.size() * sizeof(Node), alignof(Node)));
        nodes.capacity = static_cast<std::int64_t>(tokens.size());
    }
    std::int64_t index = 0;
    const Error err = parse_section(tokens, index, nodes, {}, src, allocator, 0);
    return {nodes, err};
}

} // namespace mustache
