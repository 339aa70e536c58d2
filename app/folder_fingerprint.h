#pragma once
// A fingerprint of a folder's files, their paths and bytes: a sweep's and a recorded session's
// way of noticing that the content changed under them. FNV-1a, 64 bits, not a defence against
// anyone.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pounce::app {

struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void add(const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(p[i]);
            h *= 1099511628211ull;
        }
    }
    void add(const std::string& s) {
        add(s.data(), s.size());
        add("", 1);  // a separator, so "ab"+"c" differs from "a"+"bc"
    }
};

// Sixteen hex digits.
std::string folderFingerprint(const std::string& dir);

}  // namespace pounce::app
