#pragma once

namespace qm::shell::gtk {

// An async function body that resolves once the page has drawn its face and painted two
// animation frames. The loading screen is not the face; the failure screen is.
inline constexpr const char* kPaintedScript =
    "const root = document.getElementById('root');"
    "const drawn = () => !root || (root.firstElementChild && "
    "  !root.querySelector('[data-main-status=\"loading\"]'));"
    "if (!drawn()) await new Promise(r => {"
    "  const seen = new MutationObserver(() => { if (drawn()) { seen.disconnect(); r(); } });"
    "  seen.observe(root, { childList: true, subtree: true, attributes: true });"
    "});"
    "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));";

}  // namespace qm::shell::gtk
