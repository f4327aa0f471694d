/*
 * Finds a site's name in JSON-LD text. Name parses the text into a Value tree with Reader, then
 * looks depth first for the first object whose @type is a site or organisation type and that has a
 * name. Failing that, it takes the name of the first top-level object that has one. Reader is a
 * recursive-descent parser that fails the whole document on any syntax error or trailing text and
 * caps nesting at JsonLd::kMaxDepth. Names may be strings, {"@value": …} objects or lists, all
 * read by TextOf.
 */
#include "check/JsonLd.h"

#include <glib.h>

#include <utility>
#include <vector>

namespace tarvik {

namespace {

struct Value {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  std::string text;  // a string's
  std::vector<Value> items;
  // Members keep document order and may repeat a key.
  std::vector<std::pair<std::string, Value>> members;

  // A linear search: the first member with the key wins, so a later duplicate is never seen.
  const Value* Member(std::string_view key) const {
    for (const auto& member : members)
      if (member.first == key) return &member.second;
    return nullptr;
  }
};

// A strict reader of JSON but for one leniency pages need: control characters inside strings
// are taken as they are. Depth is bounded, so the recursion is too.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  bool Document(Value& value) {
    if (!Read(value, 0)) return false;
    Blanks();
    // Anything but blanks after the value fails the document, for example two objects back to
    // back.
    return i_ == s_.size();
  }

 private:
  void Blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }

  // substr takes only what is left, so a word cut off at the end of the text, such as "tru", fails
  // instead of reading past it.
  bool Literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  bool Read(Value& value, int depth) {
    // The top value is at depth 0 and each array item or object member adds one, so nesting deeper
    // than kMaxDepth fails before recursing further.
    if (depth > JsonLd::kMaxDepth) return false;
    Blanks();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return Object(value, depth);
    if (c == '[') return Array(value, depth);
    if (c == '"') {
      value.kind = Value::Kind::kString;
      return String(value.text);
    }
    if (c == 't' || c == 'f') {
      value.kind = Value::Kind::kBool;
      return Literal(c == 't' ? "true" : "false");
    }
    // A null leaves the kind at its default, kNull.
    if (c == 'n') return Literal("null");
    return Number(value);
  }

  // Checks the form only and stores no number: an optional minus, digits, then a fraction and an
  // exponent that each need a digit; "1.e5" fails at the fraction.
  bool Number(Value& value) {
    const std::size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    const auto digits = [this] {
      const std::size_t from = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ > from;
    };
    if (!digits()) return false;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (!digits()) return false;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) return false;
    }
    value.kind = Value::Kind::kNumber;
    return i_ > start;
  }

  bool Hex4(unsigned& out) {
    // Needs four characters left, and each of them must be a hex digit.
    if (i_ + 4 > s_.size()) return false;
    out = 0;
    for (int k = 0; k < 4; ++k) {
      const int d = g_ascii_xdigit_value(s_[i_++]);
      if (d < 0) return false;
      out = out * 16 + static_cast<unsigned>(d);
    }
    return true;
  }

  bool String(std::string& out) {
    ++i_;  // the opening quote
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return true;
      // Raw bytes, control characters included, are copied unchecked; this is the leniency named
      // above, and UTF-8 passes through unchanged.
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          // These escapes, \n and \t among them, become a plain space.
          out += ' ';
          break;
        case 'u': {
          unsigned code = 0;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00) {
            unsigned low = 0;
            if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
          }
          // g_unichar_to_utf8 writes at most six bytes, and only the count it returns is appended.
          char bytes[6];
          out.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(code, bytes)));
          break;
        }
        default:
          return false;
      }
    }
    // Reaching the end of the text without a closing quote fails.
    return false;
  }

  bool Array(Value& value, int depth) {
    value.kind = Value::Kind::kArray;
    ++i_;
    Blanks();
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      return true;
    }
    for (;;) {
      // The item is added first and then read in place; on failure the partial tree is dropped
      // along with the document.
      value.items.emplace_back();
      if (!Read(value.items.back(), depth + 1)) return false;
      Blanks();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == ']') {
        ++i_;
        return true;
      }
      // A comma must be followed by a value, so "[1,]" fails when Read meets ']'.
      if (s_[i_++] != ',') return false;
    }
  }

  bool Object(Value& value, int depth) {
    value.kind = Value::Kind::kObject;
    ++i_;
    Blanks();
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      return true;
    }
    for (;;) {
      Blanks();
      // Keys must be strings; an empty object was handled above, so "{,}" or a trailing comma
      // fails here.
      if (i_ >= s_.size() || s_[i_] != '"') return false;
      std::string key;
      if (!String(key)) return false;
      Blanks();
      if (i_ >= s_.size() || s_[i_++] != ':') return false;
      value.members.emplace_back(std::move(key), Value());
      if (!Read(value.members.back().second, depth + 1)) return false;
      Blanks();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == '}') {
        ++i_;
        return true;
      }
      if (s_[i_++] != ',') return false;
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// A name as linked data writes it: a string, or {"@value": string}, or a list of them.
std::optional<std::string> TextOf(const Value* value) {
  if (!value) return std::nullopt;
  if (value->kind == Value::Kind::kString) {
    // An empty string counts as no name, so the caller moves on.
    if (value->text.empty()) return std::nullopt;
    return value->text;
  }
  if (value->kind == Value::Kind::kObject) return TextOf(value->Member("@value"));
  // Only the first item of a list is looked at.
  if (value->kind == Value::Kind::kArray && !value->items.empty())
    return TextOf(&value->items.front());
  return std::nullopt;
}

bool IsSiteType(std::string_view type) {
  // With or without the vocabulary's address in front of it.
  const std::size_t slash = type.rfind('/');
  if (slash != std::string_view::npos) type.remove_prefix(slash + 1);
  return type == "WebSite" || type == "Organization" || type == "Corporation" ||
         type == "LocalBusiness" || type == "OnlineStore" || type == "Store" ||
         type == "NewsMediaOrganization" || type == "EducationalOrganization";
}

bool HasSiteType(const Value& object) {
  const Value* type = object.Member("@type");
  if (!type) return false;
  if (type->kind == Value::Kind::kString) return IsSiteType(type->text);
  if (type->kind != Value::Kind::kArray) return false;
  for (const Value& item : type->items)
    if (item.kind == Value::Kind::kString && IsSiteType(item.text)) return true;
  return false;
}

// The objects at the top: the document itself, the items of a list, the members of @graph.
void TopObjects(const Value& value, std::vector<const Value*>& out, int depth = 0) {
  // {"@graph":[{…}]} has the object at 0, the graph at 1 and its objects at 2, so all are taken;
  // in [{"@graph":[{…}]}] the inner objects would be at 3 and are left out.
  if (depth > 2) return;
  if (value.kind == Value::Kind::kArray) {
    for (const Value& item : value.items) TopObjects(item, out, depth + 1);
  } else if (value.kind == Value::Kind::kObject) {
    out.push_back(&value);
    if (const Value* graph = value.Member("@graph")) TopObjects(*graph, out, depth + 1);
  }
}

// The first object of a site's type anywhere (a WebSite's publisher, say), depth first.
const Value* FirstSiteObject(const Value& value) {
  if (value.kind == Value::Kind::kObject) {
    // An object of a site type without a usable name is passed over, but its members are still
    // searched.
    if (HasSiteType(value) && TextOf(value.Member("name"))) return &value;
    for (const auto& member : value.members)
      if (const Value* found = FirstSiteObject(member.second)) return found;
  } else if (value.kind == Value::Kind::kArray) {
    for (const Value& item : value.items)
      if (const Value* found = FirstSiteObject(item)) return found;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> JsonLd::Name(std::string_view json) {
  // Text over kMaxSize is refused before parsing, so the tree that is built stays bounded.
  if (json.size() > kMaxSize) return std::nullopt;
  Value document;
  if (!Reader(json).Document(document)) return std::nullopt;
  // The object found here always has a name, since FirstSiteObject already checked it with TextOf.
  if (const Value* site = FirstSiteObject(document)) return TextOf(site->Member("name"));
  std::vector<const Value*> tops;
  TopObjects(document, tops);
  // The fallback takes the first top object with a name, whatever its type, in the order
  // TopObjects collected them.
  for (const Value* object : tops)
    if (auto name = TextOf(object->Member("name"))) return name;
  return std::nullopt;
}

}  // namespace tarvik
