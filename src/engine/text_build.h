#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace shm {

// Builds a text into a string that is kept and reused, so that a text shown on every turn
// costs no fresh allocation once the string has grown to its size.
inline const std::string& Build(std::string& out, std::initializer_list<std::string_view> parts) {
  out.clear();
  for (std::string_view p : parts) out += p;
  return out;
}

}  // namespace shm
