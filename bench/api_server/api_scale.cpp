// The local API at a real user's scale, beside the floors it cannot beat:
//  - listing one day of 200 tasks in a 10,000-task database, against a bare loopback server
//    answering the same bytes plus the raw SQLite query of the same rows written as JSON;
//  - a batch of 15,000 tasks through the route, against the same rows inserted raw in one
//    transaction; and through the command-line client, whose read time-out is 3 s.
// Prints its figures and ratios; exits 0 whatever they are (people read them, nothing asserts).
#include "api_server/api_server_state.h"
#include "api_server/transport/listener.h"
#include "api_server/transport/socket.h"
#include "bare_server.h"
#include "bench_fixture.h"
#include "cli/execute_cli.h"
#include "support/json_writer.h"
#include "support/uuid.h"
#include "tests/support/loopback_client.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace qm;
using SteadyClock = std::chrono::steady_clock;
// The server's settings and the requests built by Server::request both take the token from here,
// so the two sides agree.
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
constexpr const char* kDay = "2026-03-02";

double micros_since(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count();
}

// A running API server over its own database folder.
struct Server {
  // Members are destroyed in reverse order, so the folder is declared first to outlive the
  // database and the server that work in it.
  bench::ScratchDir dir;
  api::SharedDb db;
  std::unique_ptr<api::ApiServerState> api;
  std::uint16_t port = 0;

  // The benchmark and the server share one mutex-guarded database, which lets a measurement change
  // rows while the server is running. Port 0 asks for any free port, so the real one is read back,
  // and only after sync has succeeded. A failed step ends the process through must.
  Server() {
    auto opened = Database::open(dir.path());
    bench::must(opened.ok(), "open database");
    db = std::make_shared<PoisonableMutex<Database>>(std::move(opened.value()), "db lock poisoned");
    api = std::make_unique<api::ApiServerState>(dir.path(), db, [] {});
    Settings settings;
    settings.ai_api_port = 0;
    settings.ai_api_token = kToken;
    bench::must(api->sync(settings).ok(), "start server");
    port = *api->status().port;
  }
  ~Server() { api->stop(); }
  std::string request(const std::string& method, const std::string& target,
                      const std::string& body = "") const {
    return api::testing::http_request(method, target, kToken, body);
  }
};

// `before` runs ahead of each request, outside the time.
double round_trip_micros(std::uint16_t port, const std::string& request, int count, std::string* reply,
                         const std::function<void()>& before = {}) {
  // The median of these runs is returned, so count must be at least 1: median indexes the middle
  // element and an empty vector has none.
  std::vector<double> runs;
  for (int i = 0; i < count; ++i) {
    // The default argument is an empty std::function, which tests false, so callers without a
    // preparation step skip this.
    if (before) before();
    auto start = SteadyClock::now();
    // The inner lambda connects and sends, then hands its descriptor to the reader. The time
    // therefore covers the whole exchange, from connecting to the server's close.
    std::string got = api::testing::read_until_close([&] {
      int fd = api::testing::connect_loopback(port);
      api::testing::send_all(fd, request);
      return fd;
    }());
    runs.push_back(micros_since(start));
    // Each run overwrites the reply, so the caller ends up with the last one. The move comes after
    // the time was taken.
    if (reply != nullptr) *reply = std::move(got);
  }
  return bench::median(runs);
}

// The raw floor of one day's listing: the same rows and their subtasks by index on a bare
// connection, each row written as a JSON object keyed by its column names.
double raw_day_micros(const std::filesystem::path& file, int count) {
  sqlite3* db = bench::open_bare(file);
  // Both statements share this text and its ?1, so the subtasks read are those of exactly the
  // tasks read.
  const std::string condition = "deleted_at IS NULL AND scheduled_date = ?1";
  sqlite3_stmt* tasks = nullptr;
  sqlite3_stmt* subtasks = nullptr;
  // Both statements are prepared once, ahead of the timed loop, so the floor holds binding,
  // stepping and writing but no SQL parsing.
  sqlite3_prepare_v2(db,
                     (std::string("SELECT ") + kTaskColumns + " FROM tasks WHERE " + condition +
                      " ORDER BY manual_order, created_at")
                         .c_str(),
                     -1, &tasks, nullptr);
  sqlite3_prepare_v2(
      db,
      ("SELECT id, task_id, title, completed, sort_order, created_at FROM subtasks WHERE task_id IN "
       "(SELECT id FROM tasks WHERE " +
       condition + ") ORDER BY sort_order, created_at")
          .c_str(),
      -1, &subtasks, nullptr);
  // Runs one statement from binding to reset and appends its rows as one array. SQLITE_STATIC fits
  // because kDay points to a string literal that outlives every statement.
  auto write_rows = [](sqlite3_stmt* stmt, json::JsonWriter& w) {
    sqlite3_bind_text(stmt, 1, kDay, -1, SQLITE_STATIC);
    w.begin_array();
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      w.begin_object();
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        w.key(sqlite3_column_name(stmt, c));
        // SQLite types each value, not each column, so the type is asked again for every row.
        // Anything that is neither integer nor null is read as text.
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER:
            w.integer(sqlite3_column_int64(stmt, c));
            break;
          case SQLITE_NULL:
            w.null();
            break;
          default:
            w.string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
        }
      }
      w.end_object();
    }
    w.end_array();
    // Without the reset, the next run's bind on this already stepped statement would be refused.
    sqlite3_reset(stmt);
  };
  std::vector<double> runs;
  for (int i = 0; i < count; ++i) {
    auto start = SteadyClock::now();
    json::JsonWriter w;
    // The outer array holds two inner ones, tasks then subtasks. The writer is created inside the
    // timed span, so its own cost counts towards the floor.
    w.begin_array();
    write_rows(tasks, w);
    write_rows(subtasks, w);
    w.end_array();
    runs.push_back(micros_since(start));
  }
  // Statements go before the connection, because sqlite3_close refuses to close while one is still
  // unfinalized.
  sqlite3_finalize(tasks);
  sqlite3_finalize(subtasks);
  sqlite3_close(db);
  return bench::median(runs);
}

void list_one_day_at_scale() {
  Server server;
  {
    // The enclosing block releases this lock before the first request, since the server works on
    // the same mutex.
    auto guard = server.db->lock();
    Database& db = **guard;
    // This commits its own transaction before returning, so the BEGIN below doesn't nest, which
    // SQLite would reject.
    bench::fill_year(db, 10000, "2026-01-01");
    // 200 tasks on the day, every fourth with a subtask, as fill_year spreads them.
    bench::must(db.conn().exec("BEGIN").ok(), "begin");
    for (int i = 0; i < 200; ++i) {
      // manual_order starts at 20000, above the 0 to 9999 that fill_year assigned, so these rows
      // sort after the filled ones.
      bench::must(
          db::execute(db.conn(),
                      "INSERT INTO tasks (id, title, priority, scheduled_date, status, manual_order, "
                      "created_at, updated_at) VALUES (?1, ?2, 'P2', ?3, 'pending', ?4, "
                      "'2026-03-02T08:00:00+00:00', '2026-03-02T08:00:00+00:00')",
                      "day-" + std::to_string(i), "Today's task " + std::to_string(i), kDay, 20000 + i)
              .ok(),
          "insert day task");
      // True for i = 0, 4, ... 196, which gives 50 subtasks.
      if (i % 4 == 0) {
        bench::must(
            db::execute(db.conn(),
                        "INSERT INTO subtasks (id, task_id, title, completed, sort_order, created_at) "
                        "VALUES (?1, ?2, 'step', 0, 0, '2026-03-02T08:00:00+00:00')",
                        "day-sub-" + std::to_string(i), "day-" + std::to_string(i))
                .ok(),
            "insert day subtask");
      }
    }
    bench::must(db.conn().exec("COMMIT").ok(), "commit");
  }
  const std::string request = server.request("GET", std::string("/api/v1/tasks?date=") + kDay);
  std::string reply;
  round_trip_micros(server.port, request, 20, &reply);  // warm up
  double route = round_trip_micros(server.port, request, 200, &reply);
  // The bare server replays the last reply captured from the route, so both sides move the same
  // number of bytes.
  bench::BareServer bare(reply);
  round_trip_micros(bare.port(), request, 20, nullptr);
  double loopback = round_trip_micros(bare.port(), request, 200, nullptr);
  double raw = raw_day_micros(server.dir.path() / "quillmere.db", 200);
  // Only the last inserted row has this title, as fill_year names its tasks differently. A miss
  // marks the printed line instead of ending the run.
  bool right = reply.find("Today's task 199") != std::string::npos;
  // The answer kept since no row changed, then read from the store each time: a row is touched
  // (its values kept) before each request.
  auto touch = [&] {
    // The guard lives only inside the lambda, so the lock is free again before the request is
    // sent.
    auto guard = server.db->lock();
    bench::must((*guard)->conn().exec("UPDATE tasks SET title = title WHERE id = 'day-0'").ok(), "touch");
  };
  double anew = round_trip_micros(server.port, request, 200, nullptr, touch);
  // Times are in microseconds, so 1e6 / route is requests per second: a 250 us median gives 4000.
  std::printf(
      "list one day (200 of 10,200 tasks, reply %zu bytes%s): route %.0f us (read anew each time %.0f us), "
      "bare loopback %.0f us (ratio %.1fx), raw query + writing %.0f us; route / (loopback + raw) %.2fx, "
      "read anew %.2fx, %.0f req/s sequential\n",
      reply.size(), right ? "" : ", WRONG ANSWER", route, anew, loopback, route / loopback, raw,
      route / (loopback + raw), anew / (loopback + raw), 1e6 / route);
}

// The comma goes before each item but the first, so none trails; zero items gives an empty array.
// Titles hold only letters, digits and spaces, so they need no JSON escaping.
std::string batch_body(int items) {
  std::string body = "{\"tasks\":[";
  for (int i = 0; i < items; ++i) {
    if (i > 0) body += ",";
    body += "{\"title\":\"Batch task " + std::to_string(i) + "\",\"priority\":\"P1\",\"estimatedMin\":25}";
  }
  return body + "]}";
}

// The same rows inserted with one prepared statement in one transaction on a bare connection.
double raw_batch_micros(int items) {
  // Opening the store here creates the tables that the bare connection then fills. The clock
  // starts after that, so schema creation stays outside the time.
  bench::ScratchDir dir;
  auto schema = Database::open(dir.path());
  bench::must(schema.ok(), "schema");
  sqlite3* db = bench::open_bare(schema->db_path());
  auto start = SteadyClock::now();
  // Takes the write lock at once. One transaction around all rows means one commit rather than one
  // per row.
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(
      db,
      "INSERT INTO tasks (id, title, priority, estimated_min, scheduled_date, status, is_focused, "
      "actual_sec, manual_order, created_at, updated_at) VALUES (?1, ?2, 'P1', 25, ?3, 'pending', "
      "0, 0, ?4, ?5, ?5)",
      -1, &insert, nullptr);
  for (int i = 0; i < items; ++i) {
    std::string id = new_uuid_v4();
    std::string title = "Batch task " + std::to_string(i);
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because id and title are
    // rebuilt on each pass. The day and the timestamp are literals and can be bound without a
    // copy.
    sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, kDay, -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 4, i);
    // ?5 appears twice in the statement, so this one value fills both created_at and updated_at.
    sqlite3_bind_text(insert, 5, "2026-03-02T08:00:00+00:00", -1, SQLITE_STATIC);
    bench::must(sqlite3_step(insert) == SQLITE_DONE, "raw insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  double spent = micros_since(start);
  sqlite3_close(db);
  return spent;
}

// Each of the five rounds measures route, client and raw inserts in turn, each on a new database,
// so no batch lands on rows left by an earlier one. The median is the third of the five sorted
// times.
void batch_of(int items) {
  const std::string body = batch_body(items);
  std::vector<double> route_runs, cli_runs, raw_runs;
  std::string route_status, cli_outcome;
  for (int run = 0; run < 5; ++run) {
    {
      Server server;
      std::string reply;
      // A count of 1 sends the batch once, with no warm-up. The request text is built before the
      // call, so assembling it isn't timed.
      route_runs.push_back(
          round_trip_micros(server.port, server.request("POST", "/api/v1/tasks/batch", body), 1, &reply));
      // Keeps the HTTP status line, the text before the first CRLF; a reply without one is kept
      // whole.
      route_status = reply.substr(0, reply.find("\r\n"));
    }
    {
      Server server;
      ai_service::AiHttpClient client(server.dir.path());
      auto start = SteadyClock::now();
      // The lambda stands in for standard input and returns a copy of the body. That copy falls
      // inside the timed span, as does everything the command does.
      auto printed = cli::execute_cli_with_stdin({"batch-add", "--stdin"}, client,
                                                 [&]() -> Result<std::string> { return body; });
      cli_runs.push_back(micros_since(start));
      // A failed call still adds its time to the median. Its error text is printed in place of
      // "answered", but only the last round's outcome is kept.
      cli_outcome = printed.ok() ? "answered" : printed.error().format_output();
    }
    raw_runs.push_back(raw_batch_micros(items));
  }
  double route = bench::median(route_runs), cli = bench::median(cli_runs), raw = bench::median(raw_runs);
  std::printf(
      "batch of %d: route %.0f ms (%s), raw inserts in one transaction %.0f ms, ratio %.2fx; "
      "cli batch-add %.0f ms (%s, read time-out 3000 ms)\n",
      items, route / 1000, route_status.c_str(), raw / 1000, route / raw, cli / 1000, cli_outcome.c_str());
}

}  // namespace

int main() {
  // Line buffering shows each result as soon as its line ends, even when output goes to a pipe or
  // file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The server used here is stopped when the call returns, so it doesn't compete with the batch
  // measurements.
  list_one_day_at_scale();
  batch_of(15000);
  return 0;
}
