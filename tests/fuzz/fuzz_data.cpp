/*
 * Builds the data that templates are rendered with during fuzzing: a fixed set of named values of
 * many kinds, and further values read from a short text description. A Data_Set starts with the
 * fixed entries in its root map, and `read` then runs a Data_Reader over the description, which
 * adds to that map or replaces entries in it. Values read from text are backed by pools inside the
 * set, while the fixed ones are shared by all sets. Along the way the set records its longest list
 * and text and which keys hold lambdas. A malformed description ends the reading without an error,
 * and what was read before stays.
 */
#include "fuzz_data.hpp"

#include "fuzz_input.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <variant>

namespace fuzz {

struct Entity {
    std::int64_t id;
};

struct Meta {
    std::string_view author;
    std::int64_t year;
};

// Combines a base, a nested record, a list and a variant, so that one item exercises several ways
// of finding a field.
struct Item : Entity {
    std::string_view name;
    std::int64_t count;
    Meta meta;
    std::vector<std::string_view> tags;
    std::variant<std::monostate, std::string_view, std::int64_t> choice;
    std::string_view date;
};

enum class Code : std::int64_t {};

struct Label {
    std::string_view text;
};

enum class Color { Red, Green };

} // namespace fuzz

MUSTACHE_RECORD(fuzz::Entity, id)
MUSTACHE_RECORD(fuzz::Meta, author, year)
MUSTACHE_RECORD(fuzz::Item, MUSTACHE_BASE(fuzz::Entity), name, count, MUSTACHE_PROMOTED(meta),
                tags, choice, date)
MUSTACHE_NAMED(fuzz::Code, std::int64_t)
MUSTACHE_NAMED(fuzz::Label, std::string_view)

namespace fuzz {

namespace {

using mustache::Value;
using mustache::value_of;

// Shared by `lam` and `wrap`, whichever set their values are reached through. It is a view, so the
// bytes behind it must outlive every render that may call them.
std::string_view lambda_text = DEFAULT_LAMBDA_TEXT;

std::string_view lam() {
    return lambda_text;
}
std::int64_t lam_i() {
    return 42;
}
bool lam_b() {
    return true;
}
std::string_view echo(std::string_view body) {
    return body;
}
// Ignores the section body, unlike `echo`, which gives it back unchanged.
std::string_view wrap(std::string_view) {
    return lambda_text;
}
std::int64_t sec_i(std::string_view body) {
    return static_cast<std::int64_t>(body.size());
}
// False for an empty section body only.
bool sec_b(std::string_view body) {
    return !body.empty();
}

// Every kind the engine tells apart, at fixed addresses for the whole run.
struct Fixed {
    // Holds an ampersand, angle brackets and both quotes, the characters that HTML escaping has to
    // deal with.
    std::string_view s = "a&b<c>\"d'e";
    std::string owned = "owned";
    std::string_view empty = ""; // points at storage: truthy
    std::string_view unset;      // no storage: falsy
    std::string_view date = "2025-07-21T12:00:00Z", leap_date = "2024-02-29T08:30:00Z",
                     bad_date = "2025-13-99", pname = "p";
    std::int64_t i = 7, zero = 0, neg = -12;
    long long ll = 9;
    // Negative zero, not-a-number and infinity are the doubles whose formatting and truth value
    // are easiest to get wrong.
    double f = 2.5, f100 = 100.0, fneg0 = -0.0, fnan = std::numeric_limits<double>::quiet_NaN(),
           finf = std::numeric_limits<double>::infinity();
    bool yes = true, no = false;
    std::int32_t i32 = 5;
    std::uint64_t u64 = 5;
    float f32 = 1.5f;
    const char* cstr = "c-string";
    // The initialisers from here on read members declared above them: `item` uses `date`, `list`
    // copies `item`, and `span`, `values` and `map` are built from earlier members. Reordering the
    // declarations would read members not yet initialised.
    Item item{{1}, "first", 3, {"ann", 2024}, {"x", "y"}, std::string_view("chosen"), date};
    Item blank{};
    std::vector<Item> list{item,
                           {{2}, "second", 0, {"", 2025}, {}, std::int64_t{4}, leap_date},
                           {{3}, "third", 1, {"bob", 2024}, {"z"}, {}, date}};
    std::vector<Item> none;
    std::vector<std::string_view> tags{"x", "y"};
    std::int64_t arr[3] = {0, 1, 0};
    std::array<std::int64_t, 3> zeros{};
    std::span<const Item> span{list};
    std::vector<Value> values{value_of(s), value_of(i), value_of(item), Value{}, value_of(list)};
    // Includes an empty key and a key whose value is empty, two cases a lookup must tell apart
    // from an absent key.
    std::unordered_map<std::string_view, Value> map{
        {"s", value_of(s)}, {"i", value_of(i)}, {"", value_of(owned)}, {"nil", Value{}}};
    std::unordered_map<std::string, std::int64_t> smap{{"a", 1}, {"b", 2}};
    std::unordered_map<std::string_view, Value> emptymap;
    std::unordered_map<int, int> imap{{1, 2}};
    std::variant<std::monostate, std::string_view, std::int64_t> v_nil, v_s{s}, v_i{i};
    std::variant<Item, std::int64_t> v_item{item};
    std::variant<mustache::Interp_Lambda_String, std::int64_t> v_lam{&lam};
    Code code{5};
    Label label{"named"};
    Color color = Color::Green;
    // Points into this same object, as `span` does, so a copied Fixed would still refer to the
    // original.
    const Item* ptr = &item;
    const Item* null_ptr = nullptr;
    // A vector of bool packs its elements into bits, so they cannot be reached through ordinary
    // pointers to bool.
    std::vector<bool> bits{true, false};
    mustache::Interp_Lambda_String lam_ = &fuzz::lam, lam_null = nullptr;
    mustache::Interp_Lambda_Int lam_i_ = &fuzz::lam_i;
    mustache::Interp_Lambda_Bool lam_b_ = &fuzz::lam_b;
    mustache::Section_Lambda_String echo_ = &fuzz::echo, wrap_ = &fuzz::wrap;
    mustache::Section_Lambda_Int sec_i_ = &fuzz::sec_i;
    mustache::Section_Lambda_Bool sec_b_ = &fuzz::sec_b;
};

// The longest list of the fixed set (`values`), and a length no fixed text,
// formatted number or date reaches.
constexpr std::int64_t FIXED_LONGEST_LIST = 5;
// Fixed entries are not measured when a set is built, so this number and the one above must be
// raised by hand if a longer list or text is added.
constexpr std::int64_t FIXED_LONGEST_TEXT = 32;

const std::vector<std::pair<std::string_view, Value>>& fixed_entries() {
    // Declared before `entries`, whose values are made from its members; statics are destroyed in
    // reverse order, so it also outlives them.
    static const Fixed d;
    static const std::vector<std::pair<std::string_view, Value>> entries{
        {"s", value_of(d.s)},
        {"owned", value_of(d.owned)},
        {"empty", value_of(d.empty)},
        {"unset", value_of(d.unset)},
        {"date", value_of(d.date)},
        {"bad_date", value_of(d.bad_date)},
        {"pname", value_of(d.pname)},
        {"i", value_of(d.i)},
        {"zero", value_of(d.zero)},
        {"neg", value_of(d.neg)},
        {"ll", value_of(d.ll)},
        {"f", value_of(d.f)},
        {"f100", value_of(d.f100)},
        {"fneg0", value_of(d.fneg0)},
        {"fnan", value_of(d.fnan)},
        {"finf", value_of(d.finf)},
        {"yes", value_of(d.yes)},
        {"no", value_of(d.no)},
        {"i32", value_of(d.i32)},
        {"u64", value_of(d.u64)},
        {"f32", value_of(d.f32)},
        {"cstr", value_of(d.cstr)},
        {"item", value_of(d.item)},
        {"blank", value_of(d.blank)},
        {"list", value_of(d.list)},
        {"none", value_of(d.none)},
        {"tags", value_of(d.tags)},
        {"arr", value_of(d.arr)},
        {"zeros", value_of(d.zeros)},
        {"span", value_of(d.span)},
        {"values", value_of(d.values)},
        {"map", value_of(d.map)},
        {"smap", value_of(d.smap)},
        {"emptymap", value_of(d.emptymap)},
        {"imap", value_of(d.imap)},
        {"v_nil", value_of(d.v_nil)},
        {"v_s", value_of(d.v_s)},
        {"v_i", value_of(d.v_i)},
        {"v_item", value_of(d.v_item)},
        {"v_lam", value_of(d.v_lam)},
        {"code", value_of(d.code)},
        {"label", value_of(d.label)},
        {"color", value_of(d.color)},
        {"ptr", value_of(d.ptr)},
        {"null_ptr", value_of(d.null_ptr)},
        {"bits", value_of(d.bits)},
        {"lam", value_of(d.lam_)},
        {"lam_null", value_of(d.lam_null)},
        {"lam_i", value_of(d.lam_i_)},
        {"lam_b", value_of(d.lam_b_)},
        {"echo", value_of(d.echo_)},
        {"wrap", value_of(d.wrap_)},
        {"sec_i", value_of(d.sec_i_)},
        {"sec_b", value_of(d.sec_b_)},
    };
    return entries;
}

// Looks in the fixed set and not in the root map, so `@i` keeps its meaning even after a
// description has given `i` another value. Returns null for an unknown name.
const Value* fixed_entry(std::string_view name) {
    for (const auto& [key, value] : fixed_entries())
        if (key == name) return &value;
    return nullptr;
}

// The dot and the signs let numbers such as `-1.5e+3` count as one word, and they also let
// unquoted keys contain dots.
bool is_word_byte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '.' || c == '+' || c == '-';
}

// Nesting of lists and maps deeper than this stops the reading.
constexpr int MAX_DATA_DEPTH = 16;

} // namespace

// Keeps the view and copies nothing. The change applies at once to all sets, because `lam` and
// `wrap` read the text when they are called.
void set_lambda_text(std::string_view text) {
    lambda_text = text;
}

// A recursive-descent reader of one data description into a Data_Set.
class Data_Reader {
  public:
    Data_Reader(Data_Set& set, std::string_view text) : set_(set), text_(text) {}

    // Reads `key: value` pairs until a closing brace or the end of the text. The brace is left for
    // the caller to consume; at the top level it simply ends the reading. Pairs stored before a
    // failure remain in the map.
    void entries(Data_Set::Map& map, int depth) {
        while (true) {
            skip_separators();
            if (at_ >= text_.size() || text_[at_] == '}') return;
            std::string_view key;
            if (!read_key(key)) return fail();
            skip_separators();
            if (at_ >= text_.size() || text_[at_] != ':') return fail();
            ++at_;
            Value v;
            if (!value(v, depth)) return fail();
            // A later pair with the same key replaces the earlier one, which is also how a
            // description overrides a fixed entry.
            map.insert_or_assign(key, v);
            // Keys from maps at any depth end up in this one set. Giving a key another value later
            // does not take it out again.
            if (Data_Set::is_lambda(v)) set_.lambda_keys_.insert(key);
        }
    }

  private:
    // Moving to the end of the text makes each enclosing list or map fail in turn, so an error
    // deep inside ends the whole reading.
    void fail() { at_ = text_.size(); }

    // Commas count as blanks, so `[1,,2]` and `[1 2]` both give two elements.
    void skip_separators() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == ','))
            ++at_;
    }

    std::string_view word() {
        const std::size_t begin = at_;
        while (at_ < text_.size() && is_word_byte(text_[at_]))
            ++at_;
        return text_.substr(begin, at_ - begin);
    }

    // Expects `at_` on the opening quote. There are no escapes: the text runs to the next quote.
    // With `"ab"` at offset 0 the closing quote is found at 3, two characters are taken and `at_`
    // becomes 4.
    bool quoted(std::string_view& out) {
        const std::size_t close = text_.find('"', at_ + 1);
        if (close == std::string_view::npos) return false;
        out = text_.substr(at_ + 1, close - at_ - 1);
        at_ = close + 1;
        return true;
    }

    // The caller has made sure that a character is left to look at.
    bool read_key(std::string_view& key) {
        if (text_[at_] == '"') return quoted(key);
        key = word();
        return !key.empty();
    }

    // Reads one value and leaves `at_` just behind it. After a false result the position means
    // nothing, and the caller has to give up as well.
    bool value(Value& v, int depth) {
        skip_separators();
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '"') {
            std::string_view s;
            if (!quoted(s)) return false;
            // The value is made from the element stored in the set and not from the local `s`,
            // which ends with this block.
            v = value_of(set_.strings_.emplace_back(s));
            set_.longest_text_ = std::max(set_.longest_text_, static_cast<std::int64_t>(s.size()));
            return true;
        }
        if (c == '@') {
            ++at_;
            const Value* fixed = fixed_entry(word());
            if (fixed == nullptr) return false;
            v = *fixed;
            return true;
        }
        if (c == '[' || c == '{') {
            // Bounds the recursion between this method and `entries`. Values in the root map have
            // depth 0, so sixteen nested brackets are accepted and the seventeenth ends the
            // reading.
            if (depth >= MAX_DATA_DEPTH) return false;
            ++at_;
            if (c == '[') {
                // Nested values may append to `lists_` while this reference is in use, so the
                // container must not move its elements as it grows. The same holds for `maps_`
                // below.
                Data_Set::List& list = set_.lists_.emplace_back();
                while (true) {
                    skip_separators();
                    // At the end of the text this test fails, and the next call to `value` returns
                    // false, so an unclosed list is an error and not an endless loop.
                    if (at_ < text_.size() && text_[at_] == ']') break;
                    Value element;
                    if (!value(element, depth + 1)) return false;
                    list.push_back(element);
                    // Looks at direct elements only; a nested list does this for its own when it
                    // is read.
                    set_.lambda_in_list_ = set_.lambda_in_list_ || Data_Set::is_lambda(element);
                }
                set_.longest_list_ =
                    std::max(set_.longest_list_, static_cast<std::int64_t>(list.size()));
                v = value_of(list);
            } else {
                Data_Set::Map& map = set_.maps_.emplace_back();
                entries(map, depth + 1);
                // `entries` returns nothing, so the closing brace is the sign of success: after a
                // failure `at_` is at the end of the text.
                if (at_ >= text_.size() || text_[at_] != '}') return false;
                v = value_of(map);
            }
            ++at_;
            return true;
        }
        return scalar(word(), v);
    }

    bool scalar(std::string_view w, Value& v) {
        // Static, so that the values made from them stay valid after the call.
        static const bool yes = true, no = false;
        if (w.empty()) return false;
        if (w == "true" || w == "false") {
            v = value_of(w == "true" ? yes : no);
            return true;
        }
        if (w == "nil") {
            v = Value{};
            return true;
        }
        const char* end = w.data() + w.size();
        std::int64_t n = 0;
        // Integers are tried first and must use up the whole word. `7` becomes an integer, while
        // `7.5` stops at the dot and goes on to the floating-point attempt. So does a number too
        // large for 64 bits, such as a 1 followed by 20 zeros.
        if (const auto r = std::from_chars(w.data(), end, n); r.ec == std::errc() && r.ptr == end) {
            v = value_of(set_.integers_.emplace_back(n));
            return true;
        }
        double x = 0;
        if (const auto r = std::from_chars(w.data(), end, x); r.ec == std::errc() && r.ptr == end) {
            v = value_of(set_.floats_.emplace_back(x));
            return true;
        }
        // Neither attempt accepts a leading plus sign, so `+5` ends up here although it is a valid
        // word.
        return false;
    }

    Data_Set& set_;
    std::string_view text_;
    std::size_t at_ = 0;
};

Data_Set::Data_Set(std::pmr::memory_resource* memory)
    : strings_(memory), integers_(memory), floats_(memory), lists_(memory), maps_(memory),
      root_(memory), longest_list_(FIXED_LONGEST_LIST), longest_text_(FIXED_LONGEST_TEXT),
      lambda_keys_(memory) {
    // The fixed entries go in first, so that anything read later can replace them.
    for (const auto& [key, value] : fixed_entries()) {
        root_.emplace(key, value);
        if (is_lambda(value)) lambda_keys_.insert(key);
    }
}

// Compares the type id alone and calls nothing.
bool Data_Set::is_lambda(Value v) {
    using mustache::type_of;
    return v.id == type_of<mustache::Interp_Lambda_String>() ||
           v.id == type_of<mustache::Interp_Lambda_Int>() ||
           v.id == type_of<mustache::Interp_Lambda_Bool>() ||
           v.id == type_of<mustache::Section_Lambda_String>() ||
           v.id == type_of<mustache::Section_Lambda_Int>() ||
           v.id == type_of<mustache::Section_Lambda_Bool>();
}

// Reports no error. A second call adds to the same root map, and its pairs replace those of the
// first.
void Data_Set::read(std::string_view description) {
    Data_Reader(*this, description).entries(root_, 0);
}

} // namespace fuzz
