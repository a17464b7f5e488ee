#pragma once

// The capsule preview: shows for a few seconds how the capsule would look, never taking the
// keyboard and letting clicks through. Created on first use, then only shown and hidden.

#include "db/settings.h"
#include "shell/app.h"
#include "window/payload_records.h"

#include <optional>

namespace qm::window {

inline constexpr const char* kCapsulePreviewLabel = "capsule-preview";

shell::WindowConfig capsule_preview_window_config();

// Sizes and places the preview for the payload, keeps it as the one on screen, shows the window
// and announces the payload twice. Returns the payload with the edge it was placed at.
Result<CapsulePreviewPayload> show_capsule_preview_window(shell::App& app, const Settings& settings,
                                                          CapsulePreviewPayload payload);

// Forgets the payload on screen and hides the preview. Always succeeds.
Status hide_capsule_preview_window(shell::App& app);

std::optional<CapsulePreviewPayload> get_capsule_preview_data(shell::App& app);

}  // namespace qm::window
