#include "support/json_generic_form.h"

#include "support/json_plain_bytes.h"
#include "support/utf8.h"

#include <cstdint>
#include <vector>

namespace qm::json {
namespace {

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
int hex_value(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// One pass over the text that checks the generic form and, when `out` is given, writes the
// indented layout as it goes. Containers are tracked on a stack of their own: any depth costs
// no frames.
class GenericFormScan {
 public:
  GenericFormScan(std::string_view text, std::string* out, GenericFormMembers* members = nullptr,
                  bool quoted = false)
      : text_(text), out_(out), members_(members), quoted_(quoted) {
    // Indenting adds about a half, quoting some more: room once, not a copy at every doubling.
    if (out_ != nullptr) out_->reserve(out_->size() + text.size() * 2);
  }

  bool run() {
    if (!value()) return false;
    while (!open_.empty()) {
      if (!after_value()) return false;
    }
    return pos_ == text_.size();
  }

 private:
  struct Open {
    bool object;
    std::string_view last_key;  // raw text between the quotes; keys hold no escapes here
    bool has_key = false;
  };

  int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }

  // Written as they are, or, inside a JSON string, with '"' and '\' escaped (the generic form
  // holds no control character as it is).
  void emit(std::string_view bytes) {
    if (out_ == nullptr) return;
    if (!quoted_) {
      out_->append(bytes);
      return;
    }
    std::size_t run = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      while (i + 8 <= bytes.size() && eight_plain_bytes(bytes.data() + i)) i += 8;
      if (i >= bytes.size()) break;
      if (bytes[i] != '"' && bytes[i] != '\\') continue;
      out_->append(bytes.substr(run, i - run));
      out_->push_back('\\');
      run = i;
    }
    out_->append(bytes.substr(run));
  }
  void newline() {
    if (out_ == nullptr) return;
    out_->append(quoted_ ? "\\n" : "\n");
    out_->append(2 * open_.size(), ' ');
  }

  // What follows a complete value inside the innermost container: a comma and the next item,
  // or the closer.
  bool after_value() {
    if (members_ != nullptr && open_.size() == 1) {
      members_->back().second = text_.substr(value_start_, pos_ - value_start_);
    }
    Open& o = open_.back();
    const int c = peek();
    if (c == ',') {
      ++pos_;
      emit(",");
      newline();
      return o.object ? member() : value();
    }
    if (c != (o.object ? '}' : ']')) return false;
    ++pos_;
    open_.pop_back();
    newline();
    emit(c == '}' ? "}" : "]");
    return true;
  }

  bool member() {
    std::string_view key;
    if (!key_text(key)) return false;
    Open& o = open_.back();
    // A generic value holds its members sorted by key, byte by byte, each key once.
    if (o.has_key && !(o.last_key < key)) return false;
    o.last_key = key;
    o.has_key = true;
    if (peek() != ':') return false;
    ++pos_;
    emit(out_ != nullptr ? ": " : "");
    if (members_ != nullptr && open_.size() == 1) {
      members_->emplace_back(key, std::string_view());
      value_start_ = pos_;
    }
    return value();
  }

  // A key without escapes (a key with one is left to the generic path, which decodes it).
  bool key_text(std::string_view& key) {
    if (peek() != '"') return false;
    const std::size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      if (text_[pos_] == '\\' || !plain_byte()) return false;
    }
    if (pos_ >= text_.size()) return false;
    key = text_.substr(start, pos_ - start);
    ++pos_;
    emit(text_.substr(start - 1, pos_ - start + 1));
    return true;
  }

  // One byte or UTF-8 sequence of a string that stands as it is, or eight plain bytes at once;
  // advances past them.
  bool plain_byte() {
    if (pos_ + 8 <= text_.size() && eight_plain_bytes(text_.data() + pos_)) {
      pos_ += 8;
      return true;
    }
    const auto c = static_cast<unsigned char>(text_[pos_]);
    if (c < 0x20) return false;
    if (c < 0x80) {
      ++pos_;
      return true;
    }
    const std::size_t length = utf8::sequence_length(text_, pos_);
    pos_ += length;
    return length != 0;
  }

  // The escapes a generic value writes: the short ones, and \u00XX in lower case for the other
  // control characters.
  bool escape() {
    if (pos_ + 1 >= text_.size()) return false;
    const char e = text_[pos_ + 1];
    if (e == '"' || e == '\\' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
      pos_ += 2;
      return true;
    }
    if (e != 'u' || pos_ + 6 > text_.size() || text_[pos_ + 2] != '0' || text_[pos_ + 3] != '0') return false;
    const char hi = text_[pos_ + 4];
    const char lo = text_[pos_ + 5];
    if ((hi != '0' && hi != '1') || !is_lower_hex(lo)) return false;
    const int code = (hi - '0') * 16 + hex_value(lo);
    if (code == '\b' || code == '\f' || code == '\n' || code == '\r' || code == '\t') return false;
    pos_ += 6;
    return true;
  }

  bool string() {
    const std::size_t start = pos_++;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      if (text_[pos_] == '\\' ? !escape() : !plain_byte()) return false;
    }
    if (pos_ >= text_.size()) return false;
    ++pos_;
    emit(text_.substr(start, pos_ - start));
    return true;
  }

  // A whole number within the 64-bit ranges a generic value keeps as an integer.
  bool number() {
    const std::size_t start = pos_;
    const bool negative = peek() == '-';
    if (negative) ++pos_;
    if (peek() == '0') {
      ++pos_;
      if (negative) return false;  // -0 reads back as 0
    } else {
      std::uint64_t magnitude = 0;
      const std::size_t digits = pos_;
      while (peek() >= '0' && peek() <= '9') {
        const auto digit = static_cast<std::uint64_t>(peek() - '0');
        if (magnitude > (UINT64_MAX - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
        ++pos_;
      }
      if (pos_ == digits) return false;
      if (negative && magnitude > (std::uint64_t{1} << 63)) return false;
    }
    const int c = peek();
    if (c == '.' || c == 'e' || c == 'E') return false;  // floats are left to the generic path
    emit(text_.substr(start, pos_ - start));
    return true;
  }

  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    emit(word);
    return true;
  }

  bool open(bool object) {
    const char closer = object ? '}' : ']';
    ++pos_;
    if (peek() == closer) {
      ++pos_;
      emit(object ? "{}" : "[]");
      return true;
    }
    if (open_.size() >= kGenericFormMaxDepth) return false;
    emit(object ? "{" : "[");
    open_.push_back(Open{object, {}});
    newline();
    return object ? member() : value();
  }

  // One value; a container is only opened here and finished by after_value.
  bool value() {
    switch (peek()) {
      case '{':
        return open(true);
      case '[':
        return open(false);
      case '"':
        return string();
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default:
        return number();
    }
  }

  std::string_view text_;
  std::string* out_;
  GenericFormMembers* members_;
  bool quoted_;
  std::size_t pos_ = 0;
  std::size_t value_start_ = 0;
  std::vector<Open> open_;
};

}  // namespace

bool is_generic_form(std::string_view text) { return GenericFormScan(text, nullptr).run(); }

std::optional<GenericFormMembers> generic_form_members(std::string_view text) {
  if (text.empty() || text.front() != '{') return std::nullopt;
  GenericFormMembers members;
  if (!GenericFormScan(text, nullptr, &members).run()) return std::nullopt;
  return members;
}

std::optional<std::string> indent_generic_form(std::string_view text) {
  std::string out;
  if (!GenericFormScan(text, &out).run()) return std::nullopt;
  return out;
}

std::optional<std::string> quoted_indent_generic_form(std::string_view text) {
  std::string out = "\"";
  if (!GenericFormScan(text, &out, nullptr, true).run()) return std::nullopt;
  out.push_back('"');
  return out;
}

}  // namespace qm::json
