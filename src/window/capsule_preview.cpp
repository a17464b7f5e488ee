/*
 * Keeps one preview window and the payload it shows in step. A show creates the window if needed,
 * works out a placement, stores the payload in the shared CapsulePreviewState, raises the panel
 * and then emits the event, so a page that asks through get_capsule_preview_data finds the payload
 * already there. Hiding clears the state but keeps the window for the next show.
 */
#include "window/capsule_preview.h"

#include "support/json_record.h"
#include "window/floating_panel_window.h"
#include "window/on_demand_placement.h"
#include "window/panel_layer.h"
#include "window/window_states.h"

namespace qm::window {
namespace {

constexpr const char* kCapsulePreviewData = "capsule-preview-data";

std::shared_ptr<CapsulePreviewState> preview_state(shell::App& app) {
  return app.states().get<CapsulePreviewState>();
}

shell::WindowBehaviour passive() {
  shell::WindowBehaviour behaviour;
  behaviour.focusable = false;
  behaviour.ignore_cursor_events = true;
  return behaviour;
}

}  // namespace

shell::WindowConfig capsule_preview_window_config() {
  const CapsuleSize standard = capsule_dimensions("standard");
  return floating_panel_config(kCapsulePreviewLabel, "Quillmere · 胶囊预览", standard.width, standard.height,
                               false);
}

Result<CapsulePreviewPayload> show_capsule_preview_window(shell::App& app, const Settings& settings,
                                                          CapsulePreviewPayload payload) {
  shell::WindowHost& windows = app.windows();
  if (!windows.exists(kCapsulePreviewLabel)) {
    Status created = windows.create(capsule_preview_window_config());
    if (!created) return err("create capsule-preview window: " + created.error());
    (void)windows.set_behaviour(kCapsulePreviewLabel, passive());
  }

  // The main window picks the monitor; without it the preview's own is asked, which exists by this
  // point.
  const bool has_main = windows.exists(kMainLabel);
  const LogicalBounds bounds = primary_logical_bounds(windows, has_main ? kMainLabel : kCapsulePreviewLabel);
  const Placement placed = place_capsule_preview(settings, bounds, payload.kind, payload.capsule_size);
  // Replaces the edge the caller sent, so the stored, emitted and returned payloads agree with the
  // actual position.
  payload.dock_edge = placed.dock_edge;
  write_state(preview_state(app), std::optional<CapsulePreviewPayload>(payload));

  // Starts from passive() again, so adding always-on-top carries the no-focus and click-through
  // flags along.
  shell::WindowBehaviour floating_passive = passive();
  floating_passive.always_on_top = true;
  (void)windows.set_behaviour(kCapsulePreviewLabel, floating_passive);
  show_placed_panel(app, kCapsulePreviewLabel, settings.capsule_show_over_fullscreen, placed.width,
                    placed.height, placed.position, true);
  emit_twice(app, kCapsulePreviewData, json::record_text(payload));
  return payload;
}

Status hide_capsule_preview_window(shell::App& app) {
  // Cleared even when the window was never created.
  write_state(preview_state(app), std::optional<CapsulePreviewPayload>());
  if (app.windows().exists(kCapsulePreviewLabel))
    (void)app.windows().present(kCapsulePreviewLabel, shell::WindowPresence::hidden);
  return ok_status();
}

std::optional<CapsulePreviewPayload> get_capsule_preview_data(shell::App& app) {
  return read_state(preview_state(app));
}

}  // namespace qm::window
