#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace qm::ai_service {

// A failure of the local API client: a fixed code and a message, printed as "[code] message".
struct AiClientError {
  std::string code;
  std::string message;

  static AiClientError app_not_running();
  static AiClientError protocol_error(std::string message);
  // The server's message trimmed; "HTTP <status>" when nothing is left.
  static AiClientError http_error(std::string_view message, std::uint16_t status);

  std::string display() const;
};

// A value of the client or its error.
template <class T>
class [[nodiscard]] ClientResult {
 public:
  ClientResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  ClientResult(AiClientError e) : v_(std::in_place_index<1>, std::move(e)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const AiClientError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, AiClientError> v_;
};

}  // namespace qm::ai_service
