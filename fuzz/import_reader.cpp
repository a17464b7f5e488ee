// The import reader into a real store. What one import stored must export to a file that
// imports to the same store: the export of that is the same text.
#include "fuzz_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzStore store;
  auto db = store.lock();
  FuzzStore::clear(*db);
  if (!db->import_json_outcome(fuzz_text(data, size)).ok()) return 0;
  const auto exported = db->export_json();
  fuzz_check(exported.ok(), "an imported store exports");
  FuzzStore::clear(*db);
  const auto imported = db->import_json(*exported);
  fuzz_check(imported.ok(), "an export imports");
  const auto again = db->export_json();
  fuzz_check(again.ok() && *again == *exported, "export and import keep the store as it was");
  return 0;
}
