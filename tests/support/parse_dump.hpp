// One-line dumps of tokens and nodes for the parse-side tests, in either node
// layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "mustache/node.hpp"
#include "mustache/tokenizer.hpp"
#include "support/dump_text.hpp"

namespace test_support {

/// One line per token: kind, "content", dynamic, indent="..." when set, @pos.
inline std::string dump(std::span<const mustache::Token> tokens) {
    std::string out;
    for (const mustache::Token& t : tokens) {
        out += kind_name(t.kind);
        out += " " + quoted(t.content);
        if (t.dynamic) out += " dynamic";
        if (!t.indent.empty()) out += " indent=" + quoted(t.indent);
        out += " @" + std::to_string(t.pos) + "\n";
    }
    return out;
}

/// One line per node: kind, "text" or key, filters, flags, [subtree size],
/// raw body, @pos. Also checks that every subtree is the run right after its node.
inline std::string dump(const mustache::Node_Array& nodes) {
    std::string out;
    for (std::int64_t i = 0; i < nodes.length; ++i) {
        const mustache::Node& n = nodes.data[i];
        out += kind_name(n.kind);
        out += " " + quoted(n.kind == mustache::Node_Kind::Text ? n.text : n.key);
        for (const mustache::Filter& f : n.filters) {
            out += " |" + std::string(f.op);
            for (std::string_view arg : f.args)
                out += " " + std::string(arg);
        }
        if (n.dynamic) out += " dynamic";
        if (!n.indent.empty()) out += " indent=" + quoted(n.indent);
        if (mustache::is_container(n.kind)) {
            out += " [" + std::to_string(mustache::subtree_size(n)) + "]";
            EXPECT_EQ(mustache::subtree_first(n, nodes), nodes.data + i + 1)
                << "subtree of node " << i;
            EXPECT_LE(i + 1 + mustache::subtree_size(n), nodes.length);
        }
        if (!n.raw_body.empty()) out += " raw=" + quoted(n.raw_body);
        out += " @" + std::to_string(n.pos) + "\n";
    }
    return out;
}

} // namespace test_support
