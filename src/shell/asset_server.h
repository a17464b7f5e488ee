#pragma once

#include "shell/context.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::shell {

// One answer of the app:// scheme, independent of the web view that sends it.
struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  // Always carries Content-Type itself (custom headers replace the response's own type);
  // the entry page also carries the content security policy.
  std::vector<std::pair<std::string, std::string>> headers;
};

// Answers a request path ("/index.html?view=quick-capture") from the context's asset table.
AssetResponse serve_asset(const Context& context, std::string_view request_path);

}  // namespace qm::shell
