// The clients' reading of api.json: a record read must read back the same from the text the
// server writes for it.
#include "api_server/discovery_file.h"

#include "ai_service/discovery_reader.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = qm::ai_service::parse_discovery_record(fuzz_text(data, size));
  if (!read) return 0;
  const qm::api::ApiDiscoveryFile record{read->host, read->port, read->token, read->pid, read->version};
  const auto again = qm::ai_service::parse_discovery_record(qm::api::render_discovery_file(record));
  fuzz_check(again.has_value(), "the clients read what the server writes");
  fuzz_check(again->host == read->host && again->port == read->port && again->token == read->token &&
                 again->pid == read->pid && again->version == read->version,
             "a record reads back equal");
  return 0;
}
