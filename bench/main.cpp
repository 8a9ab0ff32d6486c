#include <span>

#include "bench/driver.hpp"

int main(int argc, char** argv) {
    return bench::run(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
}
