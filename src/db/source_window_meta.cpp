/*
 * Ties the members of the window record to their camelCase JSON keys.
 */
#include "db/source_window_meta.h"

#include "support/json_record.h"

namespace qm {

// The unnamed pointer only selects the overload; the record is built once, on the first call.
const json::Record<SourceWindowMeta>& json_record(const SourceWindowMeta*) {
  using S = SourceWindowMeta;
  static const json::Record<S> record(
      "SourceWindowMeta",
      {json::field("sourceApp", &S::source_app), json::field("sourceBundleId", &S::source_bundle_id),
       json::field("sourceWindowTitle", &S::source_window_title), json::field("sourcePid", &S::source_pid),
       json::field("sourceCwd", &S::source_cwd)});
  return record;
}

}  // namespace qm
