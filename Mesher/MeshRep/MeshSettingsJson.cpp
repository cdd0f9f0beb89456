/*
 * Typed readers for JSON members, plus checks of a whole JSON tree for values that JSON text
 * cannot carry. Each reader leaves its output alone when the key is absent and throws BadValue
 * before assigning when the value does not fit, so callers can preload defaults. Callers catch
 * BadValue and turn it into a sentence with badValueText. The tree checks report the key of the
 * first offending value.
 */
#include "MeshSettingsJson.h"

#include <cmath>

namespace kvMsh::MeshSettingsJson {

// A null member counts as absent, so a key set to null keeps the present value instead of being
// refused. The object test comes first because JsonCpp's isMember is not meant for other kinds of
// value.
bool has(const Json::Value& object, const char* key) {
  return object.isObject() && object.isMember(key) && !object[key].isNull();
}

std::string badValueText(const BadValue& bad) {
  // A specific reason follows the quoted key, as in "sizeMax" is not a finite number; without one
  // the general wording below is used.
  if (!bad.what.empty()) return "\"" + bad.key + "\" " + bad.what;
  return "\"" + bad.key + "\" holds a value of the wrong type or out of its range";
}

void readUInt(const Json::Value& object, const char* key, unsigned int& out, unsigned int max) {
  if (!has(object, key)) return;
  const Json::Value& v = object[key];
  // The order matters: asUInt is called only once isUInt has held, since it throws JsonCpp's own
  // error for a negative or too large number.
  if (!v.isIntegral() || !v.isUInt() || v.asUInt() > max) throw BadValue{key};
  out = v.asUInt();
}

void readInt(const Json::Value& object, const char* key, int& out) {
  if (!has(object, key)) return;
  const Json::Value& v = object[key];
  if (!v.isIntegral() || !v.isInt()) throw BadValue{key};
  out = v.asInt();
}

void readBool(const Json::Value& object, const char* key, bool& out) {
  if (!has(object, key)) return;
  const Json::Value& v = object[key];
  // Numbers are accepted as well as true and false; 0 reads as false and 1 as true.
  if (!v.isBool() && !v.isNumeric()) throw BadValue{key};
  out = v.asBool();
}

void readReal(const Json::Value& object, const char* key, double& out, bool positive) {
  if (!has(object, key)) return;
  const Json::Value& v = object[key];
  if (!v.isNumeric()) throw BadValue{key};
  const double d = v.asDouble();
  // Zero is refused only when `positive` is set; otherwise any finite number passes.
  if (!std::isfinite(d) || (positive && !(d > 0.0)))
    throw BadValue{key, positive ? "is not a finite number above 0" : "is not a finite number"};
  out = d;
}

void readString(const Json::Value& object, const char* key, std::string& out) {
  if (!has(object, key)) return;
  const Json::Value& v = object[key];
  if (!v.isString()) throw BadValue{key};
  out = v.asString();
}

// Accepts "part.stl" and the empty name, and refuses "..", "sub/part.stl" and "sub\part.stl". Both
// separators are refused on every platform, and a zero byte because C file functions would end the
// name there.
bool isPlainFileName(const std::string& name) {
  if (name.empty()) return true;
  if (name == "." || name == "..") return false;
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

void readFileName(const Json::Value& object, const char* key, std::string& out) {
  // Starts from the present value, so when the key is absent that value is still tested. `out`
  // changes only after the name has passed.
  std::string name = out;
  readString(object, key, name);
  if (!isPlainFileName(name)) throw BadValue{key, "is not a plain file name in the folder"};
  out = name;
}

// The pointer refers into `object` and is valid only while that object lives and the member stays
// in place. Null means absent, whereas an existing empty array gives a valid pointer.
const Json::Value* array(const Json::Value& object, const char* key) {
  if (!has(object, key)) return nullptr;
  const Json::Value& v = object[key];
  if (!v.isArray()) throw BadValue{key};
  return &v;
}

namespace {

// Searches depth first and stops at the first hit. Array items carry the key of their array, so a
// NaN inside {"box": [0, NaN]} is reported as "box"; a nested object reports its innermost key.
bool nonFinite(const Json::Value& value, const std::string& name, std::string& member) {
  if (value.isDouble() && !std::isfinite(value.asDouble())) {
    member = name;
    return true;
  }
  if (value.isArray()) {
    for (const Json::Value& item : value)
      if (nonFinite(item, name, member)) return true;
  } else if (value.isObject()) {
    for (const std::string& key : value.getMemberNames())
      if (nonFinite(value[key], key, member)) return true;
  }
  return false;
}

// Walks the tree in the same way as nonFinite, testing the string values.
bool nonUtf8(const Json::Value& value, const std::string& name, std::string& member) {
  if (value.isString() && !isUtf8(value.asString())) {
    member = name;
    return true;
  }
  if (value.isArray()) {
    for (const Json::Value& item : value)
      if (nonUtf8(item, name, member)) return true;
  } else if (value.isObject()) {
    for (const std::string& key : value.getMemberNames())
      if (nonUtf8(value[key], key, member)) return true;
  }
  return false;
}

}  // namespace

bool nonFiniteMember(const Json::Value& value, std::string& member) {
  return nonFinite(value, std::string(), member);
}

// Decodes each sequence by hand, since well-formed lead and continuation bytes alone do not make
// valid UTF-8. The bytes C3 A9 give 3 from the lead, then (3 << 6) | 0x29 = 0xE9, which is at
// least 0x80 and so accepted. Empty text is valid.
bool isUtf8(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int more = 0;
    // `least` is the smallest code point that needs a sequence of this length; it serves to detect
    // overlong forms.
    unsigned int code = 0, least = 0;
    if ((c & 0xe0) == 0xc0) {
      more = 1, code = c & 0x1f, least = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
      more = 2, code = c & 0x0f, least = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
      more = 3, code = c & 0x07, least = 0x10000;
    } else {
      return false;  // a continuation byte first, or a lead byte of five or more
    }
    // A sequence cut off by the end of the text is refused before p[k] could read past it.
    if (end - p <= more) return false;
    for (int k = 1; k <= more; ++k) {
      if ((p[k] & 0xc0) != 0x80) return false;
      code = (code << 6) | (p[k] & 0x3f);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), code points beyond the Unicode
    // range, and the surrogates, which UTF-8 does not allow.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    p += more + 1;
  }
  return true;
}

bool nonUtf8Member(const Json::Value& value, std::string& member) {
  return nonUtf8(value, std::string(), member);
}

}  // namespace kvMsh::MeshSettingsJson
