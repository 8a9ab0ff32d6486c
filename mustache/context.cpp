/*
 * Keeps one context per thread in thread-local storage, which guards overwrite and put back, so
 * threads never see each other's allocators or logger.
 */
#include "mustache/context.hpp"

namespace mustache {

void nil_logger_proc(void*, std::int64_t, std::string_view, std::uint64_t,
                     const std::source_location&) {}

bool logger_accepts(const Logger& logger, std::int64_t level) {
    return logger.procedure != nullptr && logger.procedure != nil_logger_proc &&
           logger.lowest_level <= level;
}

namespace {

std::pmr::monotonic_buffer_resource& default_scratch() {
    thread_local std::pmr::monotonic_buffer_resource scratch{std::pmr::new_delete_resource()};
    return scratch;
}

Context& current() {
    thread_local Context ctx{std::pmr::new_delete_resource(), &default_scratch(), Logger{}};
    return ctx;
}

} // namespace

Context& context() {
    return current();
}

void reset_default_temp_allocator() {
    // Acts on the default arena even while a guard has another installed; everything allocated
    // from it becomes invalid.
    default_scratch().release();
}

Context_Guard::Context_Guard(const Context& ctx) : saved_(current()) {
    current() = ctx;
}

Context_Guard::~Context_Guard() {
    // Nested guards must end innermost first, on the thread that made them.
    current() = saved_;
}

} // namespace mustache
