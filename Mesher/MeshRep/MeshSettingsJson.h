#pragma once

// Reading the values of the mesh input script's objects. Each reader leaves its target as
// it is when the key is absent (or null) and throws MeshSettingsJson::BadValue when the value
// is of another type or out of its range.

#include <json/json.h>

#include <string>
#include <vector>

namespace kvMsh::MeshSettingsJson {

struct BadValue {
  std::string key;
};

/// Counts (segments, layers, iterations, samples) are at most this.
constexpr unsigned int kMaxCount = 1000000;

bool has(const Json::Value& object, const char* key);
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

}  // namespace kvMsh::MeshSettingsJson
