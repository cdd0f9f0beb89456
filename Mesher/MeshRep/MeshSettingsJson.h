#pragma once

// Reading the values of the mesh input script's objects. Each reader leaves its target as
// it is when the key is absent (or null) and throws MeshSettingsJson::BadValue when the value
// is of another type or out of its range.

#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

namespace kvMsh::MeshSettingsJson {

struct BadValue {
  BadValue(std::string key, std::string what = std::string())
      : key(std::move(key)), what(std::move(what)) {}
  std::string key;
  /// What is wrong with the value, when more is known than that it does not fit the key.
  std::string what;
};

/// Counts (segments, layers, iterations, samples) are at most this.
constexpr unsigned int kMaxCount = 1000000;

bool has(const Json::Value& object, const char* key);
/// What a BadValue tells a user: the key and that its value is not one the key takes.
std::string badValueText(const BadValue& bad);
void readUInt(const Json::Value& object, const char* key, unsigned int& out,
              unsigned int max = 0xffffffffu);
void readInt(const Json::Value& object, const char* key, int& out);
void readBool(const Json::Value& object, const char* key, bool& out);
/// A finite number; with `positive` also above 0.
void readReal(const Json::Value& object, const char* key, double& out, bool positive = false);
void readString(const Json::Value& object, const char* key, std::string& out);
/// A plain file name (no folder part, not "." or ".."); the empty text is allowed.
void readFileName(const Json::Value& object, const char* key, std::string& out);
/// An array (absent: nothing is read; another type fails); the elements in order.
const Json::Value* array(const Json::Value& object, const char* key);
/// Whether the text names a file inside a folder without leaving it.
bool isPlainFileName(const std::string& name);
/// Whether `value` holds a number that JSON cannot hold, a NaN or an infinity (the writer
/// puts null for a NaN and 1e+9999 for an infinity); `member` becomes the name of the member
/// that holds the first.
bool nonFiniteMember(const Json::Value& value, std::string& member);
/// Whether the text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
/// U+10FFFF), the only text JSON holds.
bool isUtf8(const std::string& text);
/// Whether `value` holds a text that is not UTF-8, which JSON's writer would replace by other
/// characters; `member` becomes the name of the member that holds the first.
bool nonUtf8Member(const Json::Value& value, std::string& member);

}  // namespace kvMsh::MeshSettingsJson
