#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::api {

// nlohmann::json keeps object members in ascending byte order of their keys, at every level,
// which is the order the envelope and everything inside it are written in.
using Json = nlohmann::json;

// The texts of one answered record that the change hooks read; a field the record lacks (or
// holds as no text) is absent.
struct HookRecord {
  std::optional<std::string> id, task_id, title, source_app, status, focus_state, attention_message;
};

// What the change hooks read of a changing success's data: one record, or a list of them.
struct HookData {
  std::vector<HookRecord> records;
  bool list = false;
};

// The bytes of an answer's body, shared by the connections that send it and the kept answers.
using SharedBytes = std::shared_ptr<const std::string>;

struct ApiResponse {
  // The envelope as it is sent: compact JSON, object keys in ascending byte order at every level.
  SharedBytes body;
  std::uint16_t status = 200;
  // The request changed data: run the change hooks.
  bool notify = false;
  // A failed request that still changed data (a batch that stored some items): announce the
  // change so the windows do not show stale data, but run no activity or attention hook.
  bool changed_despite_error = false;
  // What the change hooks read of a changing success's data: plain texts, so that a batch of
  // thousands costs no generic value per record.
  HookData hook_data;
};

ApiResponse ok_response(const Json& data, std::uint16_t status, bool notify);
ApiResponse err_response(std::uint16_t status, std::string_view code, std::string_view message);

// Classifies a store error text by its wording; the message is the text unchanged.
ApiResponse map_db_error(std::string_view store_error);

// Texts and codes used by several routes.
inline constexpr std::string_view kBadRequest = "BAD_REQUEST";
inline constexpr std::string_view kUnauthorized = "UNAUTHORIZED";
inline constexpr std::string_view kForbidden = "FORBIDDEN";
inline constexpr std::string_view kNotFound = "NOT_FOUND";
inline constexpr std::string_view kInternalError = "INTERNAL_ERROR";
inline constexpr std::string_view kServiceUnavailable = "SERVICE_UNAVAILABLE";
inline constexpr std::string_view kDbLockPoisoned = "db lock poisoned";
inline constexpr std::string_view kSquadLockPoisoned = "ai_squad lock poisoned";

}  // namespace qm::api
