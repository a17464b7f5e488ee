#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::json {

// The same JSON value with every character beyond ASCII written as its \u escape (a pair of
// them beyond the basic plane). A JavaScript engine holds such text in one byte a character,
// where a single character beyond Latin-1 makes it hold the whole text in two; so a long answer
// with a few such characters crosses into a page and parses there faster in this form.
std::string ascii_form(std::string_view json);

// The ASCII form when the text has characters beyond ASCII and the form takes fewer bytes than
// two a character (six bytes an escape against two for every character); otherwise nothing.
std::optional<std::string> smaller_ascii_form(std::string_view json);

}  // namespace qm::json
