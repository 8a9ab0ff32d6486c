// The record form of an Error_Body, which pipe errors quote in their message.
#pragma once

#include <string_view>

#include "mustache/mustache.hpp"

namespace mustache {

/// The record form of an error body, as pipe errors print it:
/// Error_Body{msg = "empty filter", pos = 0, kind = "Syntax"}.
std::string_view format_error_record(Allocator allocator, const Error_Body& body);

} // namespace mustache
