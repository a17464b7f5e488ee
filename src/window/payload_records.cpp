/*
 * Maps the payload structs to and from JSON. Each json_record overload keeps one static table
 * pairing JSON names with members, and the codecs use that table in both directions. Objects are
 * read by the record itself; arrays go through read_exact_sequence, which fills members in table
 * order and insists on the exact number of values.
 */
#include "window/payload_records.h"

#include "support/json_record.h"

namespace qm::window {

// The pointer only selects the overload and is never read, so null is fine. The order of the table
// is also the order of the array form: moving an entry changes which element fills which member.
const json::Record<ReminderPopupPayload>& json_record(const ReminderPopupPayload*) {
  using P = ReminderPopupPayload;
  static const json::Record<P> record("ReminderPopupPayload", {
                                                                  json::field("kind", &P::kind),
                                                                  json::field("id", &P::id),
                                                                  json::field("title", &P::title),
                                                                  json::field("subtitle", &P::subtitle),
                                                                  json::field("taskId", &P::task_id),
                                                                  json::field("isPreview", &P::is_preview),
                                                                  json::field("dockEdge", &P::dock_edge),
                                                              });
  return record;
}

const json::Record<CapsulePreviewPayload>& json_record(const CapsulePreviewPayload*) {
  using P = CapsulePreviewPayload;
  // Built on the first call and then shared, so the returned reference stays valid for later
  // callers.
  static const json::Record<P> record("CapsulePreviewPayload",
                                      {
                                          json::field("kind", &P::kind),
                                          json::field("capsuleSize", &P::capsule_size),
                                          json::field("dockEdge", &P::dock_edge),
                                          json::field("opacity", &P::opacity),
                                          json::field("locale", &P::locale),
                                          json::field("runId", &P::run_id),
                                      });
  return record;
}

// Uses the same JSON names as ReminderPopupPayload for kind, id, taskId and isPreview; a rename in
// one table does not reach the other.
const json::Record<ReminderPopupActionEvent>& json_record(const ReminderPopupActionEvent*) {
  using P = ReminderPopupActionEvent;
  static const json::Record<P> record("ReminderPopupActionEvent",
                                      {
                                          json::field("action", &P::action),
                                          json::field("kind", &P::kind),
                                          json::field("id", &P::id),
                                          json::field("taskId", &P::task_id),
                                          json::field("isPreview", &P::is_preview),
                                      });
  return record;
}

}  // namespace qm::window

namespace qm::json {
namespace {

template <class T>
bool read_exact_sequence(JsonCursor& c, T& out) {
  const auto& record = json_record(&out);
  // Anything but an array, wrong types included, is left to the record, which reads the object
  // form or reports the error.
  if (c.peek_kind() != Next::Array) return record.read(c, out);
  c.begin_array(record.expected());
  const auto& fields = record.fields();
  bool more = true;
  for (std::size_t given = 0; given < fields.size(); ++given) {
    // A false return means the input failed; a normal end of the array returns true with `more`
    // cleared, which the next check handles.
    if (!c.next_element(more)) return false;
    if (!more) {
      // `given` is the number of values already read: a capsule preview array with four values
      // reports length 4 against 6 elements.
      return c.fail_here("invalid length " + std::to_string(given) + ", expected " + record.expected() +
                         " with " + std::to_string(fields.size()) + " elements");
    }
    // Values go straight into `out`, so after a failure it may be partly filled and should not be
    // used.
    if (!fields[given].read(c, out)) return false;
  }
  // Surplus values are skipped but counted to the end, so the message gives the full length: eight
  // values for six fields report 8.
  std::size_t count = fields.size();
  while (c.next_element(more) && more) {
    if (!c.skip_value()) return false;
    ++count;
  }
  // The loop also stops when next_element fails, and that must not pass for the end of the array.
  if (c.failed()) return false;
  if (count == fields.size()) return true;
  return c.fail_here("invalid length " + std::to_string(count) + ", expected fewer elements in array");
}

}  // namespace

std::string Codec<qm::window::ReminderPopupPayload>::expected() {
  // There is no value to point at here; the typed null just picks the overload.
  return json_record(static_cast<const qm::window::ReminderPopupPayload*>(nullptr)).expected();
}
bool Codec<qm::window::ReminderPopupPayload>::read(JsonCursor& c, qm::window::ReminderPopupPayload& out) {
  return read_exact_sequence(c, out);
}
void Codec<qm::window::ReminderPopupPayload>::write(JsonWriter& w,
                                                    const qm::window::ReminderPopupPayload& v) {
  json_record(&v).write(w, v);
}

std::string Codec<qm::window::CapsulePreviewPayload>::expected() {
  return json_record(static_cast<const qm::window::CapsulePreviewPayload*>(nullptr)).expected();
}
bool Codec<qm::window::CapsulePreviewPayload>::read(JsonCursor& c, qm::window::CapsulePreviewPayload& out) {
  return read_exact_sequence(c, out);
}
void Codec<qm::window::CapsulePreviewPayload>::write(JsonWriter& w,
                                                     const qm::window::CapsulePreviewPayload& v) {
  json_record(&v).write(w, v);
}

}  // namespace qm::json
