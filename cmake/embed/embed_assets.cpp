// Build-time tool: packs a folder of built pages into a C++ source holding the Brotli-compressed
// files, their unpacked sizes and SHA-256 digests, and the policy hash of every script.
// Usage: qm_embed_assets <dist folder> <output .cpp> <placeholder: 0|1>
#include "shell/sha256.h"

#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Packed {
  std::string key;
  std::string compressed;
  std::size_t size = 0;
  std::string sha256;
  bool script = false;
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool compress(const std::string& raw, std::string& out) {
  std::size_t size = BrotliEncoderMaxCompressedSize(raw.size());
  if (size == 0) size = raw.size() + 1024;
  out.assign(size, '\0');
  const bool ok = BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                        raw.size(), reinterpret_cast<const std::uint8_t*>(raw.data()), &size,
                                        reinterpret_cast<std::uint8_t*>(out.data())) == BROTLI_TRUE;
  out.resize(size);
  return ok;
}

bool is_script(const std::string& key) { return key.ends_with(".js") || key.ends_with(".mjs"); }

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: qm_embed_assets <dist> <out.cpp> <placeholder 0|1>\n";
    return 2;
  }
  const fs::path dist = argv[1];
  const fs::path out_path = argv[2];
  const bool placeholder = std::string(argv[3]) == "1";
  if (!fs::is_regular_file(dist / "index.html")) {
    std::cerr << "qm_embed_assets: " << dist << " has no index.html\n";
    return 1;
  }

  std::vector<Packed> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    Packed p;
    p.key = std::string("/").append(fs::relative(entry.path(), dist).generic_string());
    const std::string raw = read_file(entry.path());
    if (!compress(raw, p.compressed)) {
      std::cerr << "qm_embed_assets: cannot compress " << entry.path() << "\n";
      return 1;
    }
    p.size = raw.size();
    const auto digest = qm::shell::sha256(raw);
    p.sha256 = qm::shell::base64_encode(
        std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
    p.script = is_script(p.key);
    files.push_back(std::move(p));
  }
  std::sort(files.begin(), files.end(), [](const Packed& a, const Packed& b) { return a.key < b.key; });

  std::ostringstream o;
  o << "// Generated from " << (placeholder ? "the placeholder pages" : "web/dist")
    << " by qm_embed_assets; do not edit.\n"
    << "#include \"shell/embedded_assets.h\"\n\n#include <array>\n#include <cstdint>\n\n"
    << "namespace qm::shell {\nnamespace {\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    o << "constexpr std::uint8_t kData" << i << "[] = {";
    const std::string& c = files[i].compressed;
    for (std::size_t j = 0; j < c.size(); ++j) {
      if (j % 24 == 0) o << "\n";
      o << static_cast<unsigned>(static_cast<unsigned char>(c[j])) << ",";
    }
    o << "};\n";
  }
  o << "\nconstexpr std::array<EmbeddedAsset, " << files.size() << "> kAssets{{\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    o << "    {" << quoted(files[i].key) << ", kData" << i << ", sizeof(kData" << i << "), " << files[i].size
      << ", " << quoted(files[i].sha256) << "},\n";
  }
  o << "}};\n\n}  // namespace\n\nAssetTable embedded_assets() {\n  return AssetTable(kAssets, {\n";
  for (const auto& f : files) {
    if (f.script) o << "      " << quoted("'sha256-" + f.sha256 + "'") << ",\n";
  }
  o << "  });\n}\n\nbool embedded_assets_are_placeholder() { return " << (placeholder ? "true" : "false")
    << "; }\n\n}  // namespace qm::shell\n";

  // Write only when changed, so an unchanged build output rebuilds nothing.
  const std::string text = o.str();
  if (fs::exists(out_path) && read_file(out_path) == text) return 0;
  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  out << text;
  return out ? 0 : 1;
}
