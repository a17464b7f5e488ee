/*
 * Creates folders and files with owner-only modes through POSIX calls and returns a failure as the
 * system's message for its error code.
 */
#include "support/private_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace qm {
namespace {

Error system_error_text(int code) { return err(std::generic_category().message(code)); }

}  // namespace

Status create_private_dirs(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> missing;
  std::error_code ec;
  for (std::filesystem::path p = dir; !p.empty(); p = p.parent_path()) {
    if (std::filesystem::exists(p, ec)) break;
    missing.push_back(p);
    // The root is its own parent, so without this the walk could go on forever.
    if (p == p.parent_path()) break;
  }
  // Outermost first, as mkdir makes a single level. EEXIST is accepted because another process may
  // create the folder after the check above.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return system_error_text(errno);
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    // A path that exists but is no folder leaves ec clear, hence ENOTDIR.
    return system_error_text(ec ? ec.value() : ENOTDIR);
  }
  // A folder left wider by another program or an older version shows the file names.
  if (::chmod(dir.c_str(), 0700) != 0) return system_error_text(errno);
  return ok_status();
}

Status create_private_file(const std::filesystem::path& file) {
  // O_EXCL refuses an existing path, so no file is taken over with the mode it already had.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return system_error_text(errno);
  // The umask can only take bits away from 0600.
  ::close(fd);
  return ok_status();
}

Status restrict_to_user(const std::filesystem::path& file) {
  if (::chmod(file.c_str(), 0600) != 0) return system_error_text(errno);
  return ok_status();
}

}  // namespace qm
