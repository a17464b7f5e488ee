/*
 * Turns a page's fault report into one escaped line on standard error. Both arguments are read
 * before anything is written, so a report lacking either fails without leaving a partial line.
 */
#include "commands/app/report_page_error.h"

#include "commands/command_args.h"
#include "commands/command_reply.h"

#include <cstdio>
#include <iostream>

namespace qm::commands {

namespace {

void append_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the `< 0x20` test; the
    // cast lets UTF-8 text through unescaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      // Doubling the backslash keeps a typed backslash and n distinct from an escaped line break.
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7f) {
      char code[7];
      // Byte 0x1b becomes the four characters \x1b, which fit with their terminator.
      std::snprintf(code, sizeof code, "\\x%02x", byte);
      out += code;
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string page_error_log_line(std::string_view window_label, std::string_view where,
                                std::string_view message) {
  std::string line = "quillmere: page error in ";
  append_escaped(line, window_label);
  line += " (";
  append_escaped(line, where);
  line += "): ";
  append_escaped(line, message);
  return line;
}

Result<json::Text> report_page_error(const shell::Call& call) {
  const CommandArgs args(call);
  Result<std::string> where = args.text("where");
  if (!where) return std::move(where).take_error();
  Result<std::string> message = args.text("message");
  if (!message) return std::move(message).take_error();
  std::cerr << page_error_log_line(call.window_label, *where, *message) << std::endl;
  return reply_value(nullptr);
}

}  // namespace qm::commands
