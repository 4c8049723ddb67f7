/*
 * Folder creates its directory on construction and deletes it, with everything inside, on
 * destruction. A benchmark therefore keeps one alive for as long as anything it measures writes
 * there.
 */
#pragma once
// What the native benchmarks share: a steady clock, a fatal error, a temporary folder, a median.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kaldeo::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    std::exit(1);
}

class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kaldeo-bench-XXXXXX").string();
        // mkdtemp fills in the six X characters in place, which is why pattern is a mutable string
        // that is read back afterwards.
        if (!::mkdtemp(pattern.data())) fail("mkdtemp");
        path_ = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        // Removal errors are swallowed so that the destructor never throws.
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // With an even count this takes the upper of the two middle samples (4 samples give index 2),
    // and callers must pass at least one value.
    return values[values.size() / 2];
}

}  // namespace kaldeo::bench
