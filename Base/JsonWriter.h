#pragma once

#include <json/json.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace Viraz {

class DataPersistence;

/// The JSON library takes every text for UTF-8 and, at a byte that starts no valid character,
/// folds the bytes after it into a made-up one. This gives `value` with every text (strings and
/// member names) that is no valid UTF-8 decoded, each byte that belongs to no character becoming
/// U+FFFD and the other characters as they were; a value whose texts are all valid is handed
/// back as it is, uncopied.
const Json::Value& utf8Texts(const Json::Value& value, Json::Value& storage);

/// The text of `value` in the JSON library's styled form (its StyledWriter), and in the form of
/// a stream writer of `builder`'s settings, its numbers in the C form whatever the process's
/// locale: the JSON library writes them with the C library's printf and mends only a decimal
/// comma, so that a locale of another separator went into the text (ps_AF's U+066B: "1\u066B5",
/// which is no JSON).
std::string styledJson(const Json::Value& value);
std::string jsonText(const Json::StreamWriterBuilder& builder, const Json::Value& value);

/// The document collector for JSON output: entries with unique names like FileWriter, plus
/// an output file and a JSON root value that write() puts into it.
class JsonWriter {
 public:
  struct FileEntry {
    std::string FileName;
    const DataPersistence* Object = nullptr;
  };

  JsonWriter();
  virtual ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  virtual void save_to_files() = 0;
  virtual std::ostream& Stream() = 0;

  std::string get_unique_document_name(const char* name) const;
  std::string addFile(const char* name, const DataPersistence* object);
  /// Plain documents are not embedded in JSON output.
  void add_ascii_document(const char* path);
  void add_binary_document(const char* path);

  const std::vector<std::string>& get_all_document_names() const { return FileNames; }
  const std::vector<FileEntry>& get_entries() const { return FileList; }
  void set_document_version(int version) { fileVersion = version; }
  int get_document_version() const { return fileVersion; }

  void incrase_indentation();
  void decrase_indentation();

  /// Writes the styled text of the root value (by styledWriter, as styledJson) into the output
  /// path. A failure shows only in the state of the file stream.
  void write();

  std::uint16_t indent = 0;
  char indBuf[1024] = {};

  std::ofstream file;
  std::string outputPath;
  Json::Value root;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Json::StyledWriter styledWriter;
#pragma GCC diagnostic pop

 protected:
  std::vector<FileEntry> FileList;
  std::vector<std::string> FileNames;
  int fileVersion = 1;
};

}  // namespace Viraz
