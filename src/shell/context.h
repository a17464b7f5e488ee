#pragma once

#include "shell/asset_table.h"
#include "shell/window_config.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm::shell {

struct AppIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string package_name;
  std::string author;
  std::string description;
};

// Which windows' pages may call which shell operations ("shell:notify", ...). Application
// commands are outside it: every window may call them.
struct PermissionSet {
  std::vector<std::string> windows;
  std::vector<std::string> operations;
  bool allows(const std::string& window_label, const std::string& operation) const;
};

// Everything the shell is built from; fixed at build time.
struct Context {
  AppIdentity identity;
  std::vector<WindowConfig> windows;  // created, in order, when the loop is ready
  std::string content_security_policy;
  PermissionSet permissions;
  AssetTable assets;
  std::string entry_path = "/index.html";         // the page served with the policy header
  std::vector<std::uint8_t> default_window_icon;  // 32 x 32 RGBA
  int default_window_icon_size = 32;
};

}  // namespace qm::shell
