/*
 * Carries a run from its arguments to its report: it installs two arenas in the context, parses
 * the templates, builds the data, then dumps one render or times many. The main arena keeps
 * templates, partials and data for the whole run, while the scratch arena serves the renders and
 * is emptied between those that are timed. Errors end the process through fail; memory exhaustion
 * reaches it as std::bad_alloc caught at the top.
 */
#include "bench/driver.hpp"

#include <cerrno>
#include <ctime>
#include <new>
#include <utility>

#include "bench/arena.hpp"
#include "bench/command_line.hpp"
#include "bench/data.hpp"
#include "bench/error_names.hpp"
#include "bench/file_io.hpp"
#include "bench/output.hpp"
#include "mustache/context.hpp"
#include "mustache/text.hpp"

namespace bench {

namespace {

// A report lost on its way to standard output makes the run a failure.
void check_standard_output(int error) {
    if (error != 0) fail("failed to write", "standard output", ":", error_name(error));
}

void dump(const Page_Render& page, std::string_view path) {
    // The output lies in the scratch arena, so the arena must not be reset before the file is
    // written.
    const mustache::Render_Result result = page.render();
    if (result.err) fail("render error:", result.err->msg);
    // The path views a command-line argument, so it is NUL-terminated.
    const int error = write_entire_file(path.data(), result.output);
    if (error != 0) fail("failed to write", path, ":", error_name(error));
    check_standard_output(
        print_line(1, "wrote", static_cast<std::int64_t>(result.output.size()), "bytes to", path));
}

timespec wall_clock() {
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

void benchmark(const Page_Render& page, Growing_Arena& scratch_arena, std::int64_t iterations) {
    // The same render and reset as in the timed loop, so that first-use costs fall before the
    // first clock reading.
    for (int i = 0; i < WARMUP_RENDERS; ++i) {
        (void)page.render();
        scratch_arena.reset();
    }
    const timespec t0 = wall_clock();
    for (std::int64_t i = 0; i < iterations; ++i) {
        (void)page.render();
        // The reset is inside the timed span, so giving memory back counts towards the result. It
        // also keeps memory use from growing with the iteration count.
        scratch_arena.reset();
    }
    const timespec t1 = wall_clock();
    // The nanosecond difference may be negative: from 1.9 s to 3.1 s it is 2,000,000,000 -
    // 800,000,000 = 1,200,000,000 ns.
    const std::int64_t elapsed =
        (t1.tv_sec - t0.tv_sec) * NANOSECONDS_PER_SECOND + (t1.tv_nsec - t0.tv_nsec);
    Line line;
    format_timing_line(line, iterations, elapsed);
    check_standard_output(line.write_to(1));
}

// Made in the arena and never destroyed: destroying the arena releases it.
template <class T, class... Args> T& make_in(mustache::Allocator arena, Args&&... args) {
    return *new (arena->allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
}

} // namespace

mustache::Render_Result Page_Render::render() const {
    return mustache::render(page, data, partials, &scratch_arena);
}

mustache::Template parse_file(std::string_view name) {
    const mustache::Context& ctx = mustache::context();
    // The terminating NUL is for open(2); the path itself ends before it.
    const std::string_view terminated =
        mustache::format_text(ctx.allocator, BENCH_DIR, "/templates/", name, '\0');
    const std::string_view path = terminated.substr(0, terminated.size() - 1);

    const File_Text file = read_entire_file(terminated.data(), ctx.allocator);
    if (file.error != 0) fail("failed to read", path, ":", error_name(file.error));

    const mustache::Parse_Result parsed =
        mustache::parse(file.text, path, ctx.allocator, ctx.temp_allocator);
    if (parsed.err) fail("parse error in", path, ":", parsed.err->msg);
    return parsed.tmpl;
}

namespace {

// Everything after the command line: load, build the data, render, release.
int run_settings(const Run_Settings& settings) {
    Growing_Arena main_arena;
    Growing_Arena scratch_arena;
    // Starts as a copy of the current context, so only the two allocators change. parse_file and
    // generate_data pick them up through mustache::context().
    mustache::Context ctx = mustache::context();
    ctx.allocator = &main_arena;
    ctx.temp_allocator = &scratch_arena;
    const mustache::Context_Guard guard(ctx);

    // The first argument says where the object is placed; the second goes to its constructor.
    auto& partials = make_in<mustache::Partials>(&main_arena, &main_arena);
    const mustache::Template base = parse_file("base.html");
    const mustache::Template page = parse_file("page.html");
    partials.emplace("base", base);
    partials.emplace("post", parse_file("partials/post.html"));
    partials.emplace("comment", parse_file("partials/comment.html"));

    const Page_Data& data = make_in<Page_Data>(&main_arena, generate_data());
    const Page_Render rendering{page, mustache::value_of(data), partials, scratch_arena};

    if (!settings.dump_path.empty())
        dump(rendering, settings.dump_path);
    else
        benchmark(rendering, scratch_arena, settings.iterations);

    // Templates and partials are released while the arenas that hold them still exist; destroying
    // the arenas first would leave these calls working on freed memory.
    mustache::delete_partials(partials);
    mustache::delete_template(page);
    scratch_arena.destroy();
    main_arena.destroy();
    return 0;
}

} // namespace

int run(std::span<const char* const> args) {
    const Run_Settings settings = parse_command_line(args);
    // An arena or the heap that runs dry anywhere in the run is one fatal line.
    try {
        // An exception unwinds run_settings first, so both arenas have returned their memory
        // before the error line is printed.
        return run_settings(settings);
    } catch (const std::bad_alloc&) {
        fail("failed to allocate memory :", error_name(ENOMEM));
    }
}

} // namespace bench
