#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// The fuzz targets' own oracle: a broken promise aborts, so libFuzzer keeps the input.
inline void fuzz_check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", promise);
  std::abort();
}

inline std::string_view fuzz_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
