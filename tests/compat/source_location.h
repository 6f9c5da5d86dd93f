#pragma once
// std::source_location for clang 14 with the GNU C++ library 12, whose <source_location> needs a
// builtin that clang has only from version 15. The library's earlier experimental form offers the
// same members (current(), file_name(), line(), ...), built on builtins clang 14 has. Only the
// clang build of the tests takes it (tests/CMakeLists.txt), with -include before any source.
#include <experimental/source_location>

namespace std {
using source_location = std::experimental::source_location;
} // namespace std
