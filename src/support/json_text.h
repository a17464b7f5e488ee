#pragma once

#include <string>

namespace qm::json {

// One JSON value already written as compact text, handed on as it stands: a command's reply,
// the data of an answer passed through.
struct Text {
  std::string value;
  // Known to be exactly what its generic value writes (see json_generic_form.h), so a caller
  // need not look again.
  bool generic_form = false;

  friend bool operator==(const Text&, const Text&) = default;
};

inline Text null_text() { return Text{"null"}; }

}  // namespace qm::json
