// Fixtures for tests that parse and render: a context with a scratch arena
// and a warning log, and on top of it templates and partials parsed there.
// Only the public engine interface is used, so they serve every node layout.
#pragma once

#include <gtest/gtest.h>

#include <memory_resource>
#include <string>
#include <string_view>

#include "mustache/mustache.hpp"
#include "support/warning_log.hpp"

namespace test_support {

/// Installs the heap as long-lived allocator, a fresh scratch arena and a
/// logger that keeps every warning in `log` as the current context.
class Scratch_Context : public testing::Test {
  protected:
    std::pmr::monotonic_buffer_resource scratch_;
    Warning_Log log;
    mustache::Context_Guard guard_{{std::pmr::new_delete_resource(), &scratch_, logger_into(log)}};
};

/// Parses templates and partials into the scratch arena and renders there.
class Render_Fixture : public Scratch_Context {
  protected:
    /// A template that must parse.
    mustache::Template parse(std::string_view src, std::string_view name = "") {
        auto [tmpl, err] = mustache::parse(src, name, &scratch_, &scratch_);
        EXPECT_FALSE(err) << err->msg;
        return tmpl;
    }

    /// Registers `src`, which must parse, as the partial `name`.
    void add_partial(std::string_view name, std::string_view src) {
        auto [tmpl, err] = mustache::parse(src, name, &scratch_, &scratch_);
        ASSERT_FALSE(err) << err->msg;
        partials.emplace(name, tmpl);
    }

    /// Renders `src`, parsed under the name "page", against `data`.
    mustache::Render_Result render(std::string_view src, mustache::Value data) {
        return mustache::render(parse(src, "page"), data, partials, &scratch_);
    }

    /// The output of a render that must succeed.
    std::string render_ok(std::string_view src, mustache::Value data) {
        auto [out, err] = render(src, data);
        EXPECT_FALSE(err) << err->msg;
        return std::string(out);
    }

    mustache::Partials partials{&scratch_};
};

} // namespace test_support
