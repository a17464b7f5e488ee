// The request reader, then the route table and the guards as the server applies them. The first
// byte chooses the piece size: whatever the split, the reader must read the same request.
#include "api_server/transport/http_request.h"

#include "api_server/routes/route_table.h"
#include "api_server/transport/request_guard.h"
#include "fuzz_check.h"

#include <algorithm>
#include <optional>

namespace {

using qm::api::HttpRequestReader;

struct Outcome {
  HttpRequestReader::Progress progress;
  qm::api::HttpRequest request;
  qm::api::HttpReadFailure failure;
};

Outcome read_in_pieces(std::string_view text, std::size_t piece) {
  HttpRequestReader reader;
  for (;;) {
    // An empty piece is the peer closing.
    const std::string_view next = text.substr(0, std::min(piece, text.size()));
    text.remove_prefix(next.size());
    const auto progress = reader.take(next);
    if (progress == HttpRequestReader::Progress::done) return {progress, reader.take_request(), {}};
    if (progress == HttpRequestReader::Progress::failed) return {progress, {}, reader.failure()};
    fuzz_check(!next.empty(), "the reader stops at the end of input");
  }
}

void route(const qm::api::HttpRequest& request) {
  const std::string_view target = request.target;
  const std::size_t question = target.find('?');
  const std::string_view path = qm::api::normalize_path(target.substr(0, question));
  (void)qm::api::match_route(request.method, path);
  std::optional<std::string_view> query;
  if (question != std::string_view::npos) query = target.substr(question + 1);
  (void)qm::api::parse_query(query);
  (void)qm::api::is_browser_borne(request.headers, 43117);
  (void)qm::api::bearer_token_matches(request.headers, "f7c1a2b3d4e5");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 97;
  const std::string_view text = fuzz_text(data + 1, size - 1);
  const Outcome pieced = read_in_pieces(text, piece);
  const Outcome whole = read_in_pieces(text, qm::api::kReadPiece);
  // Only past the header limit may the split matter: the limit is checked after each piece.
  if (text.size() < qm::api::kMaxHeaderBytes) {
    fuzz_check(pieced.progress == whole.progress, "the split does not change the outcome");
    if (pieced.progress == HttpRequestReader::Progress::done) {
      fuzz_check(
          pieced.request.method == whole.request.method && pieced.request.target == whole.request.target &&
              pieced.request.headers == whole.request.headers && pieced.request.body == whole.request.body,
          "the split does not change the request");
    } else {
      fuzz_check(
          pieced.failure.status == whole.failure.status && pieced.failure.message == whole.failure.message,
          "the split does not change the failure");
    }
  }
  if (pieced.progress == HttpRequestReader::Progress::done) route(pieced.request);
  return 0;
}
