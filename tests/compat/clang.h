#pragma once
// What the test kit takes from g++ and a clang build of the tests (the sanitizer run can be one)
// lacks; tests/CMakeLists.txt puts it before every test source of a clang build.

// clang 14 cannot take std::source_location from the GNU C++ library 12, whose <source_location>
// needs a builtin that clang has only from version 15. The library's earlier experimental form
// offers the same members (current(), file_name(), line(), ...), built on builtins clang 14 has.
#if __clang_major__ < 15
#include <experimental/source_location>

namespace std {
using source_location = std::experimental::source_location;
} // namespace std
#endif

// The kit gives waits more time under AddressSanitizer (support/wait.h), where g++ says so with
// __SANITIZE_ADDRESS__ and clang 14 only through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif
