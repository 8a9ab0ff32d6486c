// The data every fuzz input renders against: a root map holding a fixed set of
// records, lists, maps, variants, named types, scalars and lambdas, plus the
// entries of the input's %%data section, which replace fixed ones of the same name.
//
// A data description is a list of entries:
//   entries := { key ':' value }        white space and ',' separate items
//   key     := word | "text"
//   value   := "text"                   a string, up to the next '"' (no escapes)
//            | word                     true, false, nil, a 64-bit integer, or a
//                                       64-bit float (1.5, 1e9, inf, nan)
//            | '[' { value } ']'        a list of values
//            | '{' entries '}'          a map of values
//            | '@' word                 the fixed entry of that name (@list, @lam)
//   word    := one or more of A-Z a-z 0-9 _ . + -
// Reading stops at the first thing that does not fit; what was read stays.
#pragma once

#include <cstdint>
#include <deque>
#include <memory_resource>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mustache/mustache.hpp"

namespace fuzz {

/// The text the lambdas `lam` and `wrap` return from now on.
void set_lambda_text(std::string_view text);

class Data_Set {
  public:
    /// The fixed entries, with every container and datum added later in `memory`.
    explicit Data_Set(std::pmr::memory_resource* memory);
    Data_Set(const Data_Set&) = delete;
    Data_Set& operator=(const Data_Set&) = delete;

    /// Adds the entries of a data description (views of it are kept).
    void read(std::string_view description);

    mustache::Value root() const { return mustache::value_of(root_); }

    /// No list reachable from the root has more elements than this.
    std::int64_t longest_list() const { return longest_list_; }

    /// No text reachable from the root, nor the text form of a number, is longer than this.
    std::int64_t longest_text() const { return longest_text_; }

    /// False when no map entry named `name` holds a lambda.
    bool may_hold_lambda(std::string_view name) const { return lambda_keys_.contains(name); }

    /// True when some list holds a lambda.
    bool lists_hold_lambdas() const { return lambda_in_list_; }

    /// True for the six lambda identities.
    static bool is_lambda(mustache::Value v);

  private:
    using Map = std::pmr::unordered_map<std::string_view, mustache::Value>;
    using List = std::pmr::vector<mustache::Value>;
    friend class Data_Reader;

    // Deques keep their elements in place, so Values may point at them.
    std::pmr::deque<std::string_view> strings_;
    std::pmr::deque<std::int64_t> integers_;
    std::pmr::deque<double> floats_;
    std::pmr::deque<List> lists_;
    std::pmr::deque<Map> maps_;
    Map root_;
    std::int64_t longest_list_;
    std::int64_t longest_text_;
    std::pmr::unordered_set<std::string_view> lambda_keys_;
    bool lambda_in_list_ = false;
};

} // namespace fuzz
