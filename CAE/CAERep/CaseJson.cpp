#include "CaseJson.h"

#include <json/writer.h>
#include <nlohmann/json.hpp>

#include <locale.h>

#include <cmath>
#include <limits>

namespace kvCAE::CaseJson {

namespace {

[[noreturn]] void fail(const char* what, const char* expected) {
  throw CaseFileError(std::string("case file member \"") + what + "\" is not " + expected);
}

}  // namespace

const Json::Value& member(const Json::Value& object, const char* key) {
  static const Json::Value null;
  if (object.isNull()) return null;
  if (!object.isObject()) fail(key, "inside an object");
  const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
  return found ? *found : null;
}

const Json::Value& objectMember(const Json::Value& object, const char* key) {
  const Json::Value& value = member(object, key);
  if (!value.isNull() && !value.isObject()) fail(key, "an object");
  return value;
}

const Json::Value& arrayMember(const Json::Value& object, const char* key) {
  const Json::Value& value = member(object, key);
  if (!value.isNull() && !value.isArray()) fail(key, "an array");
  return value;
}

std::uint32_t toUInt(const Json::Value& value, const char* what) {
  if (value.isNull()) return 0;
  if (!value.isIntegral() || !value.isUInt()) fail(what, "an unsigned 32-bit integer");
  return value.asUInt();
}

std::int32_t toInt(const Json::Value& value, const char* what) {
  if (value.isNull()) return 0;
  if (!value.isIntegral() || !value.isInt()) fail(what, "a 32-bit integer");
  return value.asInt();
}

std::int64_t toInt64(const Json::Value& value, const char* what) {
  if (value.isNull()) return 0;
  if (!value.isIntegral() || !value.isInt64()) fail(what, "a 64-bit integer");
  return value.asInt64();
}

double toDouble(const Json::Value& value, const char* what) {
  if (value.isNull()) return 0.0;
  if (!value.isNumeric() || value.isBool()) fail(what, "a number");
  double d = value.asDouble();
  if (!std::isfinite(d)) fail(what, "a finite number");
  return d;
}

bool toBool(const Json::Value& value, const char* what) {
  if (value.isNull()) return false;
  if (!value.isBool()) fail(what, "a boolean");
  return value.asBool();
}

std::string toString(const Json::Value& value, const char* what) {
  if (value.isNull()) return {};
  if (!value.isString()) fail(what, "a text");
  return value.asString();
}

Json::Value number(double value, const char* what) {
  if (!std::isfinite(value))
    throw CaseFileError(std::string("the value of \"") + what +
                        "\" is not a finite number and cannot be stored in the case file");
  return Json::Value(value);
}

Json::Value numbers(const std::vector<double>& values, const char* what) {
  Json::Value array(Json::arrayValue);
  for (double v : values) array.append(number(v, what));
  return array;
}

namespace {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
bool isUtf8(const char* text, std::size_t size) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  auto continuation = [&](std::size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return at < size && s[at] >= low && s[at] <= high;
  };
  while (i < size) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      i += 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (!continuation(i + 1)) return false;
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
      if (!continuation(i + 1, low, high) || !continuation(i + 2)) return false;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
      if (!continuation(i + 1, low, high) || !continuation(i + 2) || !continuation(i + 3)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

void checkTexts(const Json::Value& value, const std::string& where) {
  if (value.isString()) {
    const char* begin = nullptr;
    const char* end = nullptr;
    value.getString(&begin, &end);
    if (begin && !isUtf8(begin, std::size_t(end - begin)))
      throw CaseFileError("the text of case file member \"" + where + "\" is not UTF-8");
  } else if (value.isObject()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string name = it.name();
      if (!isUtf8(name.data(), name.size()))
        throw CaseFileError("a member name inside \"" + where + "\" of the case file is not UTF-8");
      checkTexts(*it, name);
    }
  } else if (value.isArray()) {
    for (const Json::Value& element : value) checkTexts(element, where);
  }
}

}  // namespace

void checkTexts(const Json::Value& value) { checkTexts(value, std::string()); }

namespace {

/// The C locale for the calling thread while it lives. The JSON library writes numbers with the
/// C library's printf and mends only a decimal comma, so that a locale of another separator put
/// it into the file (ps_AF's U+066B: "1\u066B5", which is no JSON); the reader below takes the
/// locale's separator for one byte, so that under ps_AF it read 1.5 as 1.
class ThreadCLocale {
 public:
  ThreadCLocale() : own(newlocale(LC_ALL_MASK, "C", locale_t(nullptr))) {
    if (own) previous = uselocale(own);
  }
  ~ThreadCLocale() {
    if (!own) return;
    uselocale(previous);
    freelocale(own);
  }
  ThreadCLocale(const ThreadCLocale&) = delete;
  ThreadCLocale& operator=(const ThreadCLocale&) = delete;

 private:
  locale_t own;
  locale_t previous = locale_t(nullptr);
};

/// Builds the JSON library's value of the case file from the events of a reader that takes
/// numbers in the C form: the JSON library's own reader takes them through a stream of the
/// process's C++ locale, which under a host's decimal-comma locale cut 1.5 to 1 (fr_FR) or
/// read 0.125 as 125 (de_DE).
class DocumentBuilder {
 public:
  static constexpr std::size_t maxDepth = 1000;

  DocumentBuilder(Json::Value& root, std::string& error) : root(root), error(error) {}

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
    error = e.what();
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
    if (open_.size() >= maxDepth) {
      error = "the values of the case file are nested more than " + std::to_string(maxDepth) + " deep";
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
  std::vector<Json::Value*> open_;
  std::string pendingKey;
};

}  // namespace

bool parse(const std::string& text, Json::Value& root, std::string& error) {
  error.clear();
  Json::Value document;
  DocumentBuilder builder(document, error);
  ThreadCLocale numbersInC;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                   /*strict=*/true, /*ignore_comments=*/true);
  } catch (const std::exception& e) {
    error = e.what();
    ok = false;
  }
  if (!ok) {
    if (error.empty()) error = "the text is not a JSON document";
    return false;
  }
  root = std::move(document);
  return true;
}

std::string styled(const Json::Value& root) {
  ThreadCLocale numbersInC;
  return Json::StyledWriter().write(root);
}

std::vector<double> getDoubles(const Json::Value& object, const char* key) {
  const Json::Value& array = arrayMember(object, key);
  std::vector<double> out;
  out.reserve(array.size());
  for (const Json::Value& v : array) out.push_back(toDouble(v, key));
  return out;
}

std::vector<std::uint32_t> getUInts(const Json::Value& object, const char* key) {
  const Json::Value& array = arrayMember(object, key);
  std::vector<std::uint32_t> out;
  out.reserve(array.size());
  for (const Json::Value& v : array) out.push_back(toUInt(v, key));
  return out;
}

}  // namespace kvCAE::CaseJson
