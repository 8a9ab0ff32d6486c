#include "render_bound.hpp"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mustache/escape_scan.hpp"
#include "mustache/node.hpp"
#include "mustache/renderer.hpp"
#include "mustache/text.hpp"

namespace fuzz {

namespace {

using mustache::Node;
using mustache::Node_Kind;
using mustache::Template;

constexpr double UNIT_BYTES = 64;
constexpr double INF = std::numeric_limits<double>::infinity();
// Parsing a byte costs about as much as writing a few.
constexpr double PARSE_FACTOR = 4;
// Escaping makes a text at most this many times longer.
constexpr double ESCAPE_FACTOR = static_cast<double>(mustache::LONGEST_ENTITY);
// Record field names the engine suggests from are shorter than this.
constexpr double FIELD_NAMES = 64;

double bytes(std::size_t n) {
    return static_cast<double>(n) / UNIT_BYTES;
}

double line_feeds(std::string_view text) {
    return static_cast<double>(std::count(text.begin(), text.end(), '\n'));
}

std::span<const Node> children_of(const Node& node, const Template& tmpl) {
    return {mustache::subtree_first(node, tmpl.nodes),
            static_cast<std::size_t>(mustache::subtree_size(node))};
}

struct Run_Key {
    const Node* first;
    std::size_t count;
    int depth;
    bool operator==(const Run_Key&) const = default;
};

struct Run_Key_Hash {
    std::size_t operator()(const Run_Key& k) const {
        return std::hash<const void*>()(k.first) ^ (k.count * 0x9e3779b97f4a7c15ull) ^
               (static_cast<std::size_t>(k.depth) << 40);
    }
};

// Units of a render: all of them, and those of output text, which an indented
// block writes a second time with its indent on every line.
struct Cost {
    double work = 0;
    double out = 0;
};

Cost operator+(Cost a, Cost b) {
    return {a.work + b.work, a.out + b.out};
}

Cost operator*(double k, Cost c) {
    return {k * c.work, k * c.out};
}

// Above both costs, part by part.
Cost most(Cost a, Cost b) {
    return {std::max(a.work, b.work), std::max(a.out, b.out)};
}

Cost work(double units) {
    return {units, 0};
}

Cost output(double units) {
    return {units, units};
}

struct Body {
    const Template* tmpl;
    std::span<const Node> nodes;
};

class Bound {
  public:
    Bound(const Template& page, const Render_Scope& scope, double limit)
        : scope_(scope), limit_(limit),
          list_(static_cast<double>(std::max<std::int64_t>(scope.data.longest_list(), 1))),
          text_(bytes(static_cast<std::size_t>(scope.data.longest_text())) * ESCAPE_FACTOR),
          dot_lambda_(scope.data.lists_hold_lambdas()) {
        survey(page);
        for (const auto& [name, tmpl] : scope.partials) {
            survey(tmpl);
            partial_names_ += static_cast<double>(name.size()) + 1;
        }
        for (const Template& t : scope.lambda_outputs)
            survey(t);
    }

    Cost run(const Template& t, std::span<const Node> nodes, int depth) {
        if (nodes.empty() || depth > mustache::MAX_RENDER_DEPTH) return work(1);
        const Run_Key key{nodes.data(), nodes.size(), depth};
        if (const auto found = memo_.find(key); found != memo_.end()) return found->second;
        Cost total = work(1);
        for (std::size_t i = 0; i < nodes.size() && total.work <= limit_;
             i += 1 + static_cast<std::size_t>(mustache::subtree_size(nodes[i])))
            total = total + node(t, nodes[i], depth);
        if (total.work > limit_) total = {INF, INF};
        memo_.emplace(key, total);
        return total;
    }

  private:
    // The name a key is found under at last: "." or its last part (of at most 16).
    static std::string_view last_name(std::string_view key) {
        if (key == ".") return key;
        std::size_t begin = 0;
        for (int part = 1; part < 16; ++part) {
            const std::size_t dot = key.find('.', begin);
            if (dot == std::string_view::npos) break;
            begin = dot + 1;
        }
        return key.substr(begin, key.find('.', begin) - begin);
    }

    bool may_be_lambda(std::string_view key) const {
        const std::string_view name = last_name(key);
        return name == "." ? dot_lambda_ : scope_.data.may_hold_lambda(name);
    }

    // Records every block body of a template, whether a section may push a
    // lambda for "." to find, and the longest run of white space in its source:
    // no indentation, also of a re-parsed section body that starts inside a
    // line, can be longer.
    void survey(const Template& t) {
        for (const Node& n : all_nodes(t)) {
            if (n.kind == Node_Kind::Block) blocks_[n.key].push_back({&t, children_of(n, t)});
            if (n.kind == Node_Kind::Section && may_be_lambda(n.key)) dot_lambda_ = true;
        }
        std::size_t run = 0;
        for (std::size_t i = 0; i < t.source.size();) {
            const mustache::Decoded c = mustache::decode_utf8(t.source, i);
            i += c.length;
            run = mustache::is_white_space(c.code_point) && c.code_point != '\n' ? run + c.length : 0;
            indent_ = std::max(indent_, static_cast<double>(run));
        }
    }

    // The size of `text` once re-indented at `depth` nested includes.
    double reindented(std::string_view text, int depth) const {
        return bytes(text.size()) + line_feeds(text) * depth * indent_ / UNIT_BYTES;
    }

    // A warning: its diagnostic shows the source around the tag; its suggestion
    // computes the edit distance of the name to every candidate, a unit per
    // pair of bytes (`candidates` is the candidates' total length).
    double warning(const Template& t, std::string_view key, double candidates, int depth) const {
        return 2 + reindented(t.source, depth) + static_cast<double>(key.size()) * candidates;
    }

    double filters(const Node& n) const {
        return static_cast<double>(n.filters.count) * (1 + 4 * list_);
    }

    Cost lambda_output(int depth) {
        Cost costliest;
        for (const Template& t : scope_.lambda_outputs)
            costliest = most(costliest, work(PARSE_FACTOR * reindented(t.source, depth)) +
                                            2 * run(t, all_nodes(t), depth + 1));
        return costliest;
    }

    Cost include(const Template& t, const Node& tag, int depth) {
        const double reparse = tag.indent.empty() || t.source.empty()
                                   ? 0
                                   : PARSE_FACTOR * reindented(t.source, depth + 1);
        return work(reparse) + run(t, all_nodes(t), depth + 1);
    }

    // The partial a tag names, or any partial when the name comes from data.
    Cost includes(const Node& tag, int depth) {
        if (tag.kind == Node_Kind::Partial && tag.dynamic) {
            Cost costliest;
            for (const auto& [name, t] : scope_.partials)
                costliest = most(costliest, include(t, tag, depth));
            return costliest;
        }
        const auto found = scope_.partials.find(tag.key);
        return found == scope_.partials.end() ? Cost{} : include(found->second, tag, depth);
    }

    Cost node(const Template& t, const Node& n, int depth) {
        const std::span<const Node> children = children_of(n, t);
        switch (n.kind) {
        case Node_Kind::Text:
            return work(1) + output(reindented(n.text, depth));
        case Node_Kind::Variable:
        case Node_Kind::Unescaped:
            return work(1 + warning(t, n.key, FIELD_NAMES, depth) + filters(n)) + output(text_) +
                   (may_be_lambda(n.key) ? lambda_output(depth) : Cost{});
        case Node_Kind::Section: {
            const Cost body = run(t, children, depth + 1);
            const Cost lambda =
                may_be_lambda(n.key)
                    ? most(work(PARSE_FACTOR * reindented(n.raw_body, depth)) + body,
                           lambda_output(depth))
                    : Cost{};
            return work(1 + warning(t, n.key, FIELD_NAMES, depth) + filters(n)) +
                   most(list_ * body, lambda);
        }
        case Node_Kind::Inverted:
            return work(1 + warning(t, n.key, FIELD_NAMES, depth) + filters(n)) +
                   run(t, children, depth + 1);
        case Node_Kind::Partial:
            return work(1 + warning(t, n.key, partial_names_, depth)) + includes(n, depth);
        case Node_Kind::Parent: {
            // Merging copies the table in force; the override check compares
            // every block below the tag with the parent's block names.
            double cost = 1 + static_cast<double>(blocks_.size() + children.size()) +
                          warning(t, n.key, partial_names_, depth);
            const auto found = scope_.partials.find(n.key);
            if (found == scope_.partials.end()) return work(cost);
            const Template& parent = found->second;
            const double names = static_cast<double>(parent.nodes.length);
            cost += names;
            for (const Node& child : children)
                if (child.kind == Node_Kind::Block)
                    cost += names +
                            warning(t, child.key, static_cast<double>(parent.source.size()), depth);
            return work(cost) + include(parent, n, depth);
        }
        case Node_Kind::Block: {
            Cost body = run(t, children, depth + 1);
            for (const Body& b : blocks_[n.key])
                body = most(body, run(*b.tmpl, b.nodes, depth + 1));
            // An indented block writes its output again with the indent on
            // every line, at most a line per output byte.
            if (n.indent.empty()) return work(1) + body;
            return work(1) + body + output(body.out * (1 + (depth + 1) * indent_));
        }
        }
        return work(1);
    }

    const Render_Scope& scope_;
    double limit_;
    double list_;
    double text_;
    double indent_ = 0;
    double partial_names_ = 0;
    bool dot_lambda_;
    std::unordered_map<std::string_view, std::vector<Body>> blocks_;
    std::unordered_map<Run_Key, Cost, Run_Key_Hash> memo_;
};

} // namespace

double render_cost_bound(const Template& page, const Render_Scope& scope, double limit) {
    return Bound(page, scope, limit).run(page, all_nodes(page), 1).work;
}

} // namespace fuzz
