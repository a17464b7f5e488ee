#include "desktop_loader.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace qm {
namespace {

constexpr const char* kModuleFile = "quillmere-desktop.so";
constexpr const char* kEntrySymbol = "quillmere_desktop_run";

std::filesystem::path module_path() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return kModuleFile;
  return exe.parent_path() / kModuleFile;
}

}  // namespace

int run_desktop_module() {
  const std::filesystem::path path = module_path();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "quillmere: cannot load the desktop application: %s\n", dlerror());
    return 1;
  }
  using Entry = int (*)();
  void* symbol = dlsym(module, kEntrySymbol);
  if (symbol == nullptr) {
    std::fprintf(stderr, "quillmere: cannot load the desktop application: %s\n", dlerror());
    return 1;
  }
  return reinterpret_cast<Entry>(symbol)();
}

}  // namespace qm
