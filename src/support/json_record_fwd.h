#pragma once

// Enough for a record header to declare its type's json_record() (or its own Codec); the reader
// and writer themselves (support/json_record.h) are included only where a file reads or writes.

namespace qm::json {

class JsonCursor;
class JsonWriter;

template <class T>
class Record;

template <class T>
struct Codec;

}  // namespace qm::json
