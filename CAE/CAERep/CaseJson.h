#pragma once

// Checked access to the members of the case file. A member that is missing (or null) reads as
// 0, 0.0, false or the empty text; a member of another JSON type, a negative number where an
// unsigned one is expected and a number that does not fit its field throw CaseFileError, which
// the case repository turns into a refused file. Writing refuses non-finite numbers, which JSON
// cannot hold; reading and writing refuse texts that are not UTF-8.

#include <json/value.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvCAE {

class CaseFileError : public std::runtime_error {
 public:
  explicit CaseFileError(const std::string& what) : std::runtime_error(what) {}
};

namespace CaseJson {

/// The member `key` of `object`; `object` must be an object or null.
const Json::Value& member(const Json::Value& object, const char* key);
/// The member `key` as an object (null when missing).
const Json::Value& objectMember(const Json::Value& object, const char* key);
/// The member `key` as an array (null when missing).
const Json::Value& arrayMember(const Json::Value& object, const char* key);

std::uint32_t toUInt(const Json::Value& value, const char* what);
std::int32_t toInt(const Json::Value& value, const char* what);
std::int64_t toInt64(const Json::Value& value, const char* what);
double toDouble(const Json::Value& value, const char* what);
bool toBool(const Json::Value& value, const char* what);
std::string toString(const Json::Value& value, const char* what);

inline std::uint32_t getUInt(const Json::Value& o, const char* key) { return toUInt(member(o, key), key); }
inline std::int32_t getInt(const Json::Value& o, const char* key) { return toInt(member(o, key), key); }
inline std::int64_t getInt64(const Json::Value& o, const char* key) { return toInt64(member(o, key), key); }
inline double getDouble(const Json::Value& o, const char* key) { return toDouble(member(o, key), key); }
inline bool getBool(const Json::Value& o, const char* key) { return toBool(member(o, key), key); }
inline std::string getString(const Json::Value& o, const char* key) { return toString(member(o, key), key); }

/// Records `id` as read for one keyed list of the case file (`what` names the list's objects,
/// "boundary conditions"); throws CaseFileError when the list gave it before. Each object is
/// held under its id, so a second one under the same id would replace the first without a word
/// and its condition, step or nodal share would be missing from every deck written from the case.
void takeKey(std::set<std::uint32_t>& seen, std::uint32_t id, const char* what);

/// A number for the case file; throws CaseFileError for NaN and infinities.
Json::Value number(double value, const char* what);
/// An array of numbers; throws CaseFileError for a non-finite element.
Json::Value numbers(const std::vector<double>& values, const char* what);

/// Throws CaseFileError for a text (or member name) anywhere in `value` that is not UTF-8: JSON
/// holds Unicode text only, and the JSON library would write such bytes as other characters.
void checkTexts(const Json::Value& value);

/// Parses the text of a case file into `root` (comments allowed, nothing after the document,
/// values nested at most 1000 deep); false, with the reason and its place in `error`, for a text
/// that is not such a document. Numbers are read in the C form whatever the process's locale,
/// its C++ locale included.
bool parse(const std::string& text, Json::Value& root, std::string& error);
/// The text of a case file holding `root`, in the JSON library's styled form, its numbers in the
/// C form whatever the process's locale.
std::string styled(const Json::Value& root);

std::vector<double> getDoubles(const Json::Value& object, const char* key);
std::vector<std::uint32_t> getUInts(const Json::Value& object, const char* key);

}  // namespace CaseJson
}  // namespace kvCAE
