#include "shell/default_icon.h"

namespace qm::shell {

// A filled disc in the accent colour with a lighter ring; edges anti-aliased by distance.
std::vector<std::uint8_t> default_window_icon_rgba() {
  constexpr int n = kDefaultWindowIconSize;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4), 0);
  const double c = (n - 1) / 2.0;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const double dx = x - c, dy = y - c;
      const double d = dx * dx + dy * dy;
      const std::size_t i = static_cast<std::size_t>((y * n + x) * 4);
      if (d > 15.5 * 15.5) continue;
      const bool ring = d > 12.0 * 12.0;
      px[i + 0] = ring ? 0x9a : 0x4f;
      px[i + 1] = ring ? 0xb8 : 0x6b;
      px[i + 2] = ring ? 0xff : 0xed;
      px[i + 3] = 0xff;
    }
  }
  return px;
}

}  // namespace qm::shell
