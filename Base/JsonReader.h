#pragma once

#include <json/value.h>

#include <cstddef>
#include <exception>
#include <istream>
#include <string>

namespace Viraz {

/// What a JSON text may hold besides its document.
struct JsonParseOptions {
  /// Comments in the C and C++ forms, where white space may stand.
  bool allowComments = true;
  /// Whether anything but white space (and comments) after the document refuses the text.
  bool failIfExtra = false;
  /// Arrays and objects nested deeper refuse the text.
  std::size_t maxDepth = 1000;
  /// What the text is, for the message of a text nested too deeply.
  std::string what = "the document";
};

/// Parses a JSON text into `root`; false, with the reason and its place in `error` (and `root`
/// as it was), for a text that is no such document. Numbers are read in the C form whatever the
/// process's locale, its C++ locale included: the JSON library's own reader takes them through
/// a stream of the global C++ locale, which cut 1.5 to 1 under fr_FR and read 0.125 as 125
/// under de_DE. Texts must be UTF-8, as JSON's are.
bool parseJson(const std::string& text, Json::Value& root, std::string& error,
               const JsonParseOptions& options = {});

/// The text of an exception of the JSON library without the tag it starts with
/// ("[json.exception.parse_error.101] "), which names the library's exception class and tells a
/// user nothing; any other exception's text as it stands.
std::string jsonErrorText(const std::exception& e);

/// An input stream over another stream's buffer that also carries a document version:
/// reading from either consumes the same bytes.
class JsonReader : public std::istream {
 public:
  JsonReader(std::istream& in, int version);
  ~JsonReader() override;

  std::istream& getStream() { return *source; }
  int get_document_version() const { return fileVersion; }

 private:
  std::istream* source;
  int fileVersion;
};

}  // namespace Viraz
