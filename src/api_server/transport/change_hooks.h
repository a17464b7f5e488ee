#pragma once

#include "api_server/transport/api_response.h"
#include "support/json_text.h"

#include <string_view>
#include <vector>

namespace qm::api {

// The activity-feed items of one successful changing request, from its result and its path
// as received (before normalisation), each as its event's payload.
std::vector<json::Text> activity_items(std::string_view method, std::string_view path, const HookData& data);

// Whether a notify request left its task needing attention, and the pulse to send for it.
bool wants_attention_pulse(std::string_view path, const HookData& data);
json::Text attention_pulse(const HookData& data);

}  // namespace qm::api
