/*
 * Finds an embedded page file by request path, unpacks it and names its MIME type. Lookup and type
 * detection share one normalisation of the path, so a query, a fragment or a missing leading slash
 * changes neither.
 */
#include "shell/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace qm::shell {

AssetTable::AssetTable(std::span<const EmbeddedAsset> entries, std::vector<std::string> script_hashes)
    : entries_(entries), script_hashes_(std::move(script_hashes)) {}

std::string asset_path_of(std::string_view request_path) {
  // Without "?" or "#" the search gives npos, and substr then takes the whole path.
  std::string_view path = request_path.substr(0, request_path.find_first_of("?#"));
  if (path.empty() || path == "/") return "/index.html";
  std::string key;
  key.reserve(path.size() + 1);
  if (path.front() != '/') key.push_back('/');
  key.append(path);
  return key;
}

const EmbeddedAsset* AssetTable::find(std::string_view path) const {
  const std::string key = asset_path_of(path);
  // The match is exact and case-sensitive. The table does not own its entries, so the returned
  // pointer is good only as long as the array behind the span.
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const EmbeddedAsset& a) { return a.path == key; });
  return it == entries_.end() ? nullptr : &*it;
}

Result<std::string> unpack_asset(const EmbeddedAsset& asset) {
  // The recorded size is also the decoder's limit. Data that unpacks to more does not end in
  // success, and data that unpacks to less leaves out_size smaller; both count as corrupt.
  std::string out(asset.size, '\0');
  std::size_t out_size = out.size();
  // An empty file still decodes (to nothing); BrotliDecoderDecompress needs a valid pointer.
  std::uint8_t empty = 0;
  std::uint8_t* dst = out.empty() ? &empty : reinterpret_cast<std::uint8_t*>(out.data());
  BrotliDecoderResult r = BrotliDecoderDecompress(asset.compressed_size, asset.data, &out_size, dst);
  if (r != BROTLI_DECODER_RESULT_SUCCESS || out_size != asset.size) {
    return err("asset " + std::string(asset.path) + ": corrupt compressed data");
  }
  return out;
}

std::string mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  const std::string clean = asset_path_of(path);
  // The last dot decides: "/app.min.CSS" gives ".css" after lowering. A dot in a directory name,
  // as in "/v1.2/readme", gives ".2/readme", which matches no entry and falls to the generic
  // binary type.
  const auto dot = clean.rfind('.');
  if (dot != std::string::npos) {
    std::string ext = clean.substr(dot);
    // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [e, type] : kTypes) {
      if (e == ext) return std::string(type);
    }
  }
  return "application/octet-stream";
}

}  // namespace qm::shell
