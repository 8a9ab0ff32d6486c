// Helpers of the benchmark tests: temporary directories, whole files and
// running a program as a subprocess.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench_test {

/// A fresh directory under /tmp, removed with everything in it.
class Temp_Dir {
  public:
    Temp_Dir() {
        char pattern[] = "/tmp/tmplclock-test-XXXXXX";
        EXPECT_NE(::mkdtemp(pattern), nullptr);
        path_ = pattern;
    }
    ~Temp_Dir() {
        ::nftw(
            path_.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); },
            16, FTW_DEPTH | FTW_PHYS);
    }
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline bool file_exists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    EXPECT_TRUE(out.good()) << path;
}

struct Program_Run {
    int status = -1; ///< exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

/// Runs `program` with `args` in the directory `cwd` and collects its
/// standard output, standard error and exit status.
inline Program_Run run_program(const std::string& program, const std::vector<std::string>& args,
                               const std::string& cwd) {
    Temp_Dir capture;
    const std::string out_path = capture / "stdout";
    const std::string err_path = capture / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(cwd.c_str()) != 0)
            ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Program_Run run;
    int wait_status = 0;
    EXPECT_EQ(::waitpid(pid, &wait_status, 0), pid);
    if (WIFEXITED(wait_status)) run.status = WEXITSTATUS(wait_status);
    run.out = read_file(out_path);
    run.err = read_file(err_path);
    return run;
}

} // namespace bench_test
