#pragma once

#include <cstdint>
#include <vector>

namespace qm::shell {

inline constexpr int kDefaultWindowIconSize = 32;

// The application's default window icon: 32 x 32 RGBA pixels, drawn at start.
std::vector<std::uint8_t> default_window_icon_rgba();

}  // namespace qm::shell
