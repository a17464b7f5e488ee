/*
 * Keeps the settings as one JSON document in a single table row. Reading parses that row, and
 * saving normalises the record and replaces the whole document. The token methods are a read, a
 * change of one field and a save, so they pass on the errors of both halves.
 */
#include "db/database.h"
#include "db/settings.h"
#include "db/transaction.h"
#include "support/text.h"
#include "support/uuid.h"

namespace qm {

Result<Settings> Database::get_settings() {
  auto stmt = db::Statement::prepare(conn_, "SELECT value FROM settings WHERE key = 'app_settings'");
  if (!stmt) return db::with_context("read settings", stmt.error());
  switch (stmt->step()) {
    case db::StepResult::Done:
      // No row yet means defaults, not an error; nothing is written here.
      return Settings{};
    case db::StepResult::Error:
      return db::with_context("read settings", stmt->error());
    case db::StepResult::Row:
      break;
  }
  Result<std::string> document = stmt->text(0);
  if (!document) return db::with_context("read settings", document.error());
  Result<Settings> settings = settings_from_json_text(*document);
  if (!settings) return db::with_context("parse settings", settings.error());
  return settings;
}

Result<Settings> Database::save_settings(Settings settings) {
  // Normalising comes before serialising so that the stored document and the returned record
  // agree. Callers should go on with the returned record, as it may differ from what they passed.
  settings = normalize_settings(std::move(settings));
  // The compact writer cannot fail, so there is no serialising error to report.
  const std::string document = settings_to_json(settings);
  auto stmt = db::Statement::prepare(conn_,
                                     "INSERT INTO settings (key, value) VALUES ('app_settings', ?1) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!stmt) return db::with_context("save settings", stmt.error());
  stmt->bind_all(document);
  if (Status stored = db::run(*stmt); !stored) return db::with_context("save settings", stored.error());
  return settings;
}

Result<Settings> Database::ensure_ai_api_token() {
  Result<Settings> settings = get_settings();
  if (!settings) return settings;
  // A token that is not blank is returned without a write, so repeated calls keep the same one.
  if (!is_blank_unicode(settings->ai_api_token)) return settings;
  settings->ai_api_token = new_ai_api_token();
  return save_settings(std::move(settings).value());
}

Result<Settings> Database::regenerate_ai_api_token() {
  Result<Settings> settings = get_settings();
  if (!settings) return settings;
  // Replaces the token whatever it was; the other fields are saved back from the record just read.
  settings->ai_api_token = new_ai_api_token();
  return save_settings(std::move(settings).value());
}

std::string new_ai_api_token() { return new_uuid_v4_simple(); }

}  // namespace qm
