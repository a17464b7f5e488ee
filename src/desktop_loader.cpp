#include "desktop_loader.h"

#include <cstdio>
#include <cstdlib>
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

// WebKit's own allocator gives freed memory back from a scavenger thread in every process, which
// wakes about ten times a second for a second after anything is freed: a shown window whose pet
// moves every second keeps both processes' scavengers awake for good, 40 % of the idle window's
// wake-ups. The system allocator has no such thread. Set before WebKit loads, and inherited by
// the web processes it starts; a value the user chose stays. The programs we start ourselves
// do not inherit it (see the process runner).
void use_the_system_allocator_in_webkit() { setenv("Malloc", "1", 0); }

}  // namespace

int run_desktop_module() {
  use_the_system_allocator_in_webkit();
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
