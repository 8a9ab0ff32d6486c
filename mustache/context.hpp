// The implicit per-call context: allocators and logger reachable from every
// engine procedure and from caller lambdas without threading them through.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <source_location>
#include <string_view>

namespace mustache {

/// Every allocation of the engine goes through one of these.
using Allocator = std::pmr::memory_resource*;

/// Warning level, the only level the engine logs at.
inline constexpr std::int64_t LOG_WARNING = 20;

/// Receives one finished log text; `data` is the logger's own pointer.
using Logger_Proc = void (*)(void* data, std::int64_t level, std::string_view text,
                             std::uint64_t options, const std::source_location& location);

/// The built-in procedure that drops every message; a logger holding it counts as none.
void nil_logger_proc(void* data, std::int64_t level, std::string_view text, std::uint64_t options,
                     const std::source_location& location);

struct Logger {
    Logger_Proc procedure = nil_logger_proc;
    void* data = nullptr;
    std::int64_t lowest_level = 0;
    std::uint64_t options = 0;
};

/// True when messages at `level` reach a real procedure.
bool logger_accepts(const Logger& logger, std::int64_t level);

struct Context {
    Allocator allocator;      ///< long-lived memory
    Allocator temp_allocator; ///< scratch memory, released only by its owner's reset
    Logger logger;
};

/// The calling thread's current context. The default one uses the heap as
/// `allocator` and a per-thread growing arena as `temp_allocator`.
Context& context();

/// Resets the default per-thread scratch arena (the one `context()` starts with).
void reset_default_temp_allocator();

/// Installs `ctx` as the current context for its lifetime, then restores the previous one.
class Context_Guard {
  public:
    explicit Context_Guard(const Context& ctx);
    ~Context_Guard();
    Context_Guard(const Context_Guard&) = delete;
    Context_Guard& operator=(const Context_Guard&) = delete;

  private:
    Context saved_;
};

} // namespace mustache
