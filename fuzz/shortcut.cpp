// The shortcut parser: letter case and blanks around the parts do not change what it reads.
#include "fuzz_check.h"
#include "window/accelerator.h"

#include <string>

namespace {

// Changes ASCII letters only, so the bytes of a multi-byte UTF-8 character stay as they are.
std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Turns "Ctrl+K" into "Ctrl + K"; blanks already in the text are kept, so they may double.
std::string blanks_around_plus(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '+') {
      out += " + ";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz_text(data, size);
  const auto read = qm::parse_accelerator(text);
  for (const std::string& variant : {ascii_upper(text), blanks_around_plus(text)}) {
    const auto other = qm::parse_accelerator(variant);
    fuzz_check(other.ok() == read.ok(), "how a shortcut is written does not decide whether it is one");
    // Reading both values is allowed here because the check above has aborted if only one of them
    // parsed.
    if (read.ok()) fuzz_check(*other == *read, "how a shortcut is written does not change its keys");
  }
  return 0;
}
