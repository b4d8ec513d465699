#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace shm {

// Builds a text into a string that is kept and reused, so that a text shown on every turn
// costs no fresh allocation once the string has grown to its size.
inline const std::string& Build(std::string& out, std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (std::string_view p : parts) total += p.size();
  out.resize(total);  // keeps the capacity; nothing to do when the text keeps its length
  char* at = out.data();
  for (std::string_view p : parts) {
    if (p.empty()) continue;
    std::memcpy(at, p.data(), p.size());
    at += p.size();
  }
  return out;
}

}  // namespace shm
