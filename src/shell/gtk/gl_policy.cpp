/*
 * Chooses the web views' compositing policy and keeps it for the life of the process. The
 * environment is asked first; without a usable value there, a throwaway window yields the GL
 * renderer's name, which is judged by substring.
 */
#include "shell/gtk/gl_policy.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <epoxy/gl.h>
#include <optional>
#include <string_view>

namespace qm::shell::gtk {
namespace {

constexpr const char* kOverride = "QUILLMERE_HARDWARE_ACCELERATION";

// A misspelt value ends as nullopt just like an unset one, so probing decides. Case counts:
// "Never" is reported and ignored.
std::optional<WebKitHardwareAccelerationPolicy> policy_from_environment() {
  const char* value = g_getenv(kOverride);
  if (value == nullptr) return std::nullopt;
  const std::string_view v(value);
  if (v == "never") return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
  if (v == "on-demand") return WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
  if (v == "always") return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
  g_printerr("quillmere: %s=%s is not never, on-demand or always; ignored\n", kOverride, value);
  return std::nullopt;
}

// Taken by value because it is lowercased in place: "LLVMpipe (256 bits)" matches "llvmpipe". An
// empty name matches nothing, so the caller tests for that itself.
bool is_software_renderer(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast", "software"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view s) { return name.find(s) != std::string::npos; });
}

}  // namespace

std::string gl_renderer_name() {
  // Realized but not shown: that is enough to give the probe the GdkWindow a GL context is made
  // from.
  GtkWidget* probe = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_realize(probe);
  std::string name;
  GError* error = nullptr;
  GdkGLContext* context = gdk_window_create_gl_context(gtk_widget_get_window(probe), &error);
  if (context != nullptr && gdk_gl_context_realize(context, &error)) {
    gdk_gl_context_make_current(context);
    // glGetString needs a current context, so the name is copied before the context is cleared.
    if (const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) name = text;
    gdk_gl_context_clear_current();
  }
  g_clear_error(&error);
  if (context != nullptr) g_object_unref(context);
  gtk_widget_destroy(probe);
  return name;
}

WebKitHardwareAccelerationPolicy hardware_acceleration_policy() {
  static const WebKitHardwareAccelerationPolicy policy = [] {
    if (auto chosen = policy_from_environment()) return *chosen;
    const std::string renderer = gl_renderer_name();
    return renderer.empty() || is_software_renderer(renderer) ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                                                              : WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
  }();
  return policy;
}

}  // namespace qm::shell::gtk
