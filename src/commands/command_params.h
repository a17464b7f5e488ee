#pragma once

// The parameter kinds of the command table, as values that read themselves, and the binding of
// a body to its parameters: read in order, stop at the first failure, then call the body.

#include "commands/command_args.h"
#include "shell/app.h"
#include "shell/command_table.h"

#include <utility>

namespace qm::param {

struct Text {
  std::string_view key;
  Result<std::string> read(const CommandArgs& a) const { return a.text(key); }
};
struct OptionalText {
  std::string_view key;
  Result<std::optional<std::string>> read(const CommandArgs& a) const { return a.optional_text(key); }
};
struct Boolean {
  std::string_view key;
  Result<bool> read(const CommandArgs& a) const { return a.boolean(key); }
};
struct OptionalBoolean {
  std::string_view key;
  Result<std::optional<bool>> read(const CommandArgs& a) const { return a.optional_boolean(key); }
};
struct Number {
  std::string_view key;
  Result<double> read(const CommandArgs& a) const { return a.number(key); }
};
struct OptionalNumber {
  std::string_view key;
  Result<std::optional<double>> read(const CommandArgs& a) const { return a.optional_number(key); }
};
struct OptionalInteger {
  std::string_view key;
  Result<std::optional<std::int64_t>> read(const CommandArgs& a) const { return a.optional_integer(key); }
};
struct TextList {
  std::string_view key;
  Result<std::vector<std::string>> read(const CommandArgs& a) const { return a.text_list(key); }
};
struct OptionalBytes {
  std::string_view key;
  Result<std::optional<std::vector<std::uint8_t>>> read(const CommandArgs& a) const {
    return a.optional_bytes(key);
  }
};
template <class T>
struct Record {
  std::string_view key;
  Result<T> read(const CommandArgs& a) const { return a.template record<T>(key); }
};
// A registered shared state, looked up by type at every call.
template <class T>
struct State {
  std::string_view key;
  Result<std::shared_ptr<T>> read(const CommandArgs& a) const { return a.template state<T>(key); }
};

namespace detail {

template <class Body>
Result<json::Text> read_then_call(const CommandArgs&, Body& body) {
  return body();
}

template <class Body, class First, class... Rest>
Result<json::Text> read_then_call(const CommandArgs& args, Body& body, const First& first,
                                  const Rest&... rest) {
  auto value = first.read(args);
  if (!value) return std::move(value).take_error();
  auto with_first = [&](auto&&... later) {
    return body(std::move(value).value(), std::forward<decltype(later)>(later)...);
  };
  return read_then_call(args, with_first, rest...);
}

}  // namespace detail

// A command body for the shell's table: `body(app, values...)` receives the application handle
// and then the parameters' values in the order given.
template <class Body, class... Params>
shell::CommandTable::Body bind(Body body, Params... params) {
  return [body = std::move(body), params...](const shell::Call& call) -> Result<json::Text> {
    const CommandArgs args(call);
    auto with_app = [&](auto&&... values) {
      return body(*call.app, std::forward<decltype(values)>(values)...);
    };
    return detail::read_then_call(args, with_app, params...);
  };
}

}  // namespace qm::param
