#include "JsonReader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "ThreadCLocale.h"

namespace Viraz {

JsonReader::JsonReader(std::istream& in, int version)
    : std::istream(in.rdbuf()), source(&in), fileVersion(version) {}

JsonReader::~JsonReader() = default;

std::string jsonErrorText(const std::exception& e) {
  std::string text = e.what();
  const std::string tag = "[json.exception.";
  if (text.compare(0, tag.size(), tag) == 0) {
    const std::size_t end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

namespace {

std::string reasonOf(const std::exception& e) { return jsonErrorText(e); }

/// Builds the JSON library's value from the events of a reader that takes numbers in the C
/// form.
class DocumentBuilder {
 public:
  DocumentBuilder(Json::Value& root, std::string& error, const JsonParseOptions& options)
      : root(root), error(error), options(options) {}

  bool null() { return put(Json::Value()); }
  bool boolean(bool v) { return put(Json::Value(v)); }
  bool number_integer(std::int64_t v) { return put(Json::Value(Json::Int64(v))); }
  bool number_unsigned(std::uint64_t v) {
    // As the JSON library's own reader holds them: signed where the number fits.
    if (v <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) return put(Json::Value(Json::Int64(v)));
    return put(Json::Value(Json::UInt64(v)));
  }
  bool number_float(double v, const std::string&) { return put(Json::Value(v)); }
  bool string(std::string& v) { return put(Json::Value(v.data(), v.data() + v.size())); }
  bool binary(nlohmann::json::binary_t&) { return put(Json::Value()); }
  bool start_object(std::size_t) { return open(Json::objectValue); }
  bool key(std::string& name) {
    pendingKey = name;
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Json::arrayValue); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = reasonOf(e);
    return false;
  }

 private:
  /// Where the next value goes: the root, the end of the open array or the open object's key.
  Json::Value& slot() {
    if (open_.empty()) return root;
    Json::Value& top = *open_.back();
    if (top.isArray()) return top.append(Json::Value());
    return top[pendingKey];
  }
  bool put(Json::Value&& value) {
    slot() = std::move(value);
    return true;
  }
  bool open(Json::ValueType type) {
    if (open_.size() >= options.maxDepth) {
      error = "the values of " + options.what + " are nested more than " + std::to_string(options.maxDepth) +
              " deep";
      return false;
    }
    Json::Value& value = slot();
    value = Json::Value(type);
    open_.push_back(&value);  // the library keeps a value where it was put while others join it
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  Json::Value& root;
  std::string& error;
  const JsonParseOptions& options;
  std::vector<Json::Value*> open_;
  std::string pendingKey;
};

}  // namespace

bool parseJson(const std::string& text, Json::Value& root, std::string& error, const JsonParseOptions& options) {
  error.clear();
  // JSON text holds no NUL byte, and the parser takes one for the end of the text: where nothing
  // may follow the document, what follows a NUL byte would go unread.
  if (const std::size_t at = text.find('\0'); options.failIfExtra && at != std::string::npos) {
    error = "it holds a NUL byte at offset " + std::to_string(at);
    return false;
  }
  Json::Value document;
  DocumentBuilder builder(document, error, options);
  // The reader below takes the C locale's decimal separator for a single byte: under ps_AF
  // (U+066B) it read 1.5 as 1.
  ThreadCLocale numbersInC;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                   /*strict=*/options.failIfExtra, /*ignore_comments=*/options.allowComments);
  } catch (const std::exception& e) {
    error = reasonOf(e);
    ok = false;
  }
  if (!ok) {
    if (error.empty()) error = "the text is not a JSON document";
    return false;
  }
  root = std::move(document);
  return true;
}

}  // namespace Viraz
