#pragma once

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace Viraz {

class DataPersistence;

/// Collects the documents that persistent objects store beside the text of a project: each
/// entry gets a name unique among the writer's documents, and plain or binary files can be
/// embedded into the writer's text as character data.
class FileWriter {
 public:
  struct FileEntry {
    std::string FileName;
    const DataPersistence* Object = nullptr;
  };

  FileWriter();
  virtual ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  /// Writes the documents of the entries.
  virtual void save_to_files() = 0;
  /// The stream the writer's text goes to.
  virtual std::ostream& Stream() = 0;

  /// A name that none of the writer's documents has yet: a clash gets a blank and the next
  /// free number before the extension ("mesh.dat" -> "mesh 1.dat").
  std::string get_unique_document_name(const char* name) const;
  /// Appends an entry under the unique form of the name and returns that name.
  std::string add_persistence_file(const char* name, const DataPersistence* object);
  /// Embeds the file's text as character data; throws ExceptionHandler when it cannot be read.
  void add_ascii_document(const char* path);
  /// Embeds the file's bytes in Base64 as character data; throws ExceptionHandler when it
  /// cannot be read.
  void add_binary_document(const char* path);

  const std::vector<std::string>& get_all_document_names() const { return FileNames; }
  const std::vector<FileEntry>& get_entries() const { return FileList; }
  void set_document_version(int version) { fileVersion = version; }
  int get_document_version() const { return fileVersion; }
  void set_xml_only_mode(bool on) { forceXML = on; }
  bool is_xml_only_mode() const { return forceXML; }

  void incrase_indentation();
  void decrase_indentation();

  /// The indentation: a count of blanks and that many blanks, written before each line.
  std::uint16_t indent = 0;
  char indBuf[1024] = {};

 protected:
  std::vector<FileEntry> FileList;
  std::vector<std::string> FileNames;
  bool forceXML = false;
  int fileVersion = 1;
};

/// A writer whose text goes to a string stream held in memory (C locale, fixed notation,
/// 12 digits); the text is discarded with the writer.
class ZipFileWriter : public FileWriter {
 public:
  explicit ZipFileWriter(std::ostream& out);
  explicit ZipFileWriter(const char* fileName);
  ~ZipFileWriter() override;

  void save_to_files() override;
  std::ostream& Stream() override { return stream; }

 private:
  std::stringstream stream;
};

namespace detail {
// Shared by the XML and the JSON writers.
std::string uniqueDocumentName(const char* name, const std::vector<std::string>& names);
void embedAscii(std::ostream& out, const char* path);
void embedBinary(std::ostream& out, const char* path, const char* failure);
void increaseIndent(std::uint16_t& count, char* buffer);
void decreaseIndent(std::uint16_t& count, char* buffer);
}  // namespace detail

}  // namespace Viraz
