/*
 * Gives typed, checked access to a parsed JSON tree and builds the values that go back into one.
 * Reads go through `member`, which turns a missing member into a null value; the converters turn
 * null into a zero value and refuse a wrong type through `fail`, so the error names the member.
 * The list readers join both steps for whole arrays. Text encoding is checked apart from this, by
 * a walk over the whole tree in `checkTexts`.
 */
#include "CaseJson.h"

#include <cmath>

#include "JsonReader.h"
#include "JsonWriter.h"

namespace kvCAE::CaseJson {

namespace {

// Does not return, so the converters can use it as a guard and go on with a value of the right
// type. `fail("step", "a number")` reads: case file member "step" is not a number.
[[noreturn]] void fail(const char* what, const char* expected) {
  throw CaseFileError(std::string("case file member \"") + what + "\" is not " + expected);
}

}  // namespace

// The caller owns `seen` and needs a fresh set for each list: with a shared one, an id used in two
// different lists would be refused as a duplicate.
void takeKey(std::set<std::uint32_t>& seen, std::uint32_t id, const char* what) {
  if (!seen.insert(id).second)
    throw CaseFileError(std::string("the case file holds two ") + what + " under the id " + std::to_string(id));
}

const Json::Value& member(const Json::Value& object, const char* key) {
  // Static, so the reference handed out for a missing member stays valid. Other results point into
  // `object` and live only as long as it does.
  static const Json::Value null;
  if (object.isNull()) return null;
  // Must come before `find`, which JsonCpp allows only on an object or null.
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
  // JsonCpp counts a real with a whole value as integral: 3.0 passes as 3, while 3.5, -1 and
  // 4294967296 are refused.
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
  // Booleans are refused by name, since `asDouble` would turn true into 1.0.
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
  // `asString` would also convert numbers and booleans, so without this test 12 would be read as
  // the text "12".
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
  // Created as an array, so an empty vector is stored as [] and not as null.
  Json::Value array(Json::arrayValue);
  for (double v : values) array.append(number(v, what));
  return array;
}

namespace {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
bool isUtf8(const char* text, std::size_t size) {
  // Plain `char` may be signed; the comparisons with 0x80 and above need unsigned bytes.
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  auto continuation = [&](std::size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
    // The bound comes first, so a sequence cut off at the end of the text is refused and not read
    // past.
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
      // The second byte's range narrows for two lead bytes: after E0, values below A0 would spell
      // a code point under U+0800 in overlong form; after ED, values above 9F would spell a
      // surrogate.
      const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
      if (!continuation(i + 1, low, high) || !continuation(i + 2)) return false;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      // Likewise F0 needs at least 90 to reach U+10000, and F4 90 would already be U+110000.
      const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
      if (!continuation(i + 1, low, high) || !continuation(i + 2) || !continuation(i + 3)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// `where` is the name of the nearest enclosing member, empty at the root; the elements of an array
// share the array's name.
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
      // Checked before the name is passed down as `where`, so an error message never carries a
      // malformed name.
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

bool parse(const std::string& text, Json::Value& root, std::string& error) {
  Viraz::JsonParseOptions options;
  options.failIfExtra = true;
  options.what = "the case file";
  return Viraz::parseJson(text, root, error, options);
}

std::string styled(const Json::Value& root) { return Viraz::styledJson(root); }

// A missing list gives an empty vector. A null element keeps its place as zero: [1, null, 3] reads
// as 1, 0, 3.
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
