#pragma once

#include "support/result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm::shell {

// One file of the built pages, stored Brotli-compressed in the executable.
struct EmbeddedAsset {
  std::string_view path;     // absolute path of the page's origin: "/index.html"
  const std::uint8_t* data;  // compressed bytes
  std::size_t compressed_size;
  std::size_t size;         // unpacked
  std::string_view sha256;  // Base64 SHA-256 of the unpacked bytes
};

// The embedded pages, looked up by request path.
class AssetTable {
 public:
  AssetTable() = default;
  // `script_hashes` are the policy's hash sources of the scripts ("'sha256-...'").
  AssetTable(std::span<const EmbeddedAsset> entries, std::vector<std::string> script_hashes);

  std::span<const EmbeddedAsset> entries() const { return entries_; }
  const std::vector<std::string>& script_hashes() const { return script_hashes_; }

  // By path; a query or fragment plays no part. Null when the path is unknown.
  const EmbeddedAsset* find(std::string_view path) const;

 private:
  std::span<const EmbeddedAsset> entries_;
  std::vector<std::string> script_hashes_;
};

// The request path without query and fragment ("/index.html?view=x" -> "/index.html"); the
// empty path and "/" mean the entry page.
std::string asset_path_of(std::string_view request_path);

// The unpacked bytes; fails when the stored data is corrupt or not of the recorded size.
Result<std::string> unpack_asset(const EmbeddedAsset& asset);

// The MIME type by file extension (with "; charset=utf-8" for text).
std::string mime_type_for(std::string_view path);

}  // namespace qm::shell
