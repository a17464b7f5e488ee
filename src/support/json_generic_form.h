#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::json {

// Whether a text is exactly what reading it as a generic value and writing that compact gives
// back: no white space, each object's keys unique and in ascending byte order, strings escaped
// only where they must be, numbers whole. Such a text is passed on as it stands, without a tree.
bool is_generic_form(std::string_view text);

// That text as a generic value writes it indented (two blanks per level, one blank after each
// colon, empty containers as {} and []), in one pass; none when the text is not in generic form.
std::optional<std::string> indent_generic_form(std::string_view text);

}  // namespace qm::json
