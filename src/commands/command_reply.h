#pragma once

// Turns a body's success value into the call's JSON reply.

#include "support/json_generic.h"
#include "support/result.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace qm {

inline nlohmann::json reply_value(const Unit&) { return nullptr; }

template <class T>
requires json::HasRecord<T> nlohmann::json reply_value(const T& record) { return json::to_generic(record); }

template <class T>
nlohmann::json reply_value(const std::vector<T>& list) {
  nlohmann::json out = nlohmann::json::array();
  for (const T& item : list) out.push_back(reply_value(item));
  return out;
}

template <class T>
Result<nlohmann::json> reply_of(Result<T> result) {
  if (!result) return std::move(result).take_error();
  return reply_value(result.value());
}

}  // namespace qm
