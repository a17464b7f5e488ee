#pragma once

#include "shell/context.h"

#include <string>
#include <vector>

namespace qm::shell {

// The application's own configuration: identity, the window "main", the policy with the
// scripts' hashes, the pages' permission set and the given asset table.
Context build_builtin_context(AssetTable assets);

// The declaration of the window "main".
WindowConfig main_window_config();

// The policy text for these script hash sources.
std::string content_security_policy(const std::vector<std::string>& script_hashes);

// The shell operations the pages call, and the windows allowed to call them.
PermissionSet page_permission_set();

}  // namespace qm::shell
