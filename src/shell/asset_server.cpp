/*
 * Answers one page request by looking up the asset, unpacking it and choosing status and headers.
 * An unknown path gives 404, an asset that does not unpack gives 500.
 */
#include "shell/asset_server.h"

namespace qm::shell {

AssetResponse serve_asset(const Context& context, std::string_view request_path) {
  AssetResponse r;
  const EmbeddedAsset* asset = context.assets.find(request_path);
  Result<std::string> body = asset ? unpack_asset(*asset) : err("not found");
  if (!asset || !body) {
    r.status = asset ? 500 : 404;
    r.content_type = "text/plain; charset=utf-8";
    r.body = asset ? "Internal Server Error" : "Not Found";
  } else {
    r.content_type = mime_type_for(asset->path);
    r.body = std::move(*body);
  }
  r.headers.emplace_back("Content-Type", r.content_type);
  r.headers.emplace_back("Cache-Control", "no-store");
  // Compares the asset's own path, not the request, so "/" and "/index.html?view=x" carry the
  // policy too when the entry is "/index.html".
  if (asset && asset->path == context.entry_path) {
    r.headers.emplace_back("Content-Security-Policy", context.content_security_policy);
  }
  return r;
}

}  // namespace qm::shell
