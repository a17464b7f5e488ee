#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::json {

// Whether a text is exactly what reading it as a generic value and writing that compact gives
// back: no white space, each object's keys unique and in ascending byte order, strings escaped
// only where they must be, numbers whole. Such a text is passed on as it stands, without a tree.
bool is_generic_form(std::string_view text);

// Nesting deeper than this is left to the reader, which refuses it.
inline constexpr std::size_t kGenericFormMaxDepth = 100;

// The members of an object text in generic form, each key with its value's text, in order; none
// when the text is not an object in generic form.
using GenericFormMembers = std::vector<std::pair<std::string_view, std::string_view>>;
std::optional<GenericFormMembers> generic_form_members(std::string_view text);

// That text as a generic value writes it indented (two blanks per level, one blank after each
// colon, empty containers as {} and []), in one pass; none when the text is not in generic form.
std::optional<std::string> indent_generic_form(std::string_view text);
// The same indented text written as a JSON string (quotation marks included), for a reply that
// carries it as text: one pass, no copy in between.
std::optional<std::string> quoted_indent_generic_form(std::string_view text);

}  // namespace qm::json
