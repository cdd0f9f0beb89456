#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "DocumentInfo.h"

namespace Viraz {

class DataPersistence;

/// Carries the document version of a reader.
class FileReader {
 public:
  FileReader() = default;
  FileReader(std::istream& in, int version);
  int get_document_version() const { return fileVersion; }

 protected:
  int fileVersion = 0;
};

/// The reader side of the document entries, and attribute access of the current element.
class XMLFileReader : public FileReader {
 public:
  enum NodeKind { None = 0, StartElement = 1, EndElement = 4 };

  struct FileEntry {
    std::string FileName;
    DataPersistence* Object = nullptr;
  };

  XMLFileReader(const char* fileName, std::istream& in);
  virtual ~XMLFileReader();

  virtual void add_file_name(const char* oldName, const char* newName);
  virtual const char* get_file_name(const char* name) const;
  virtual bool map_file_name() const;

  const char* get_local_name() const { return localName.c_str(); }
  unsigned int get_num_attributes() const { return static_cast<unsigned int>(attrMap.size()); }
  bool has_attribute(const char* name) const;
  /// The attribute's text, or "" when it is absent.
  const char* get_attribute_name(const char* name) const;
  long get_int_of_attribute(const char* name) const;
  unsigned long get_uint_of_attribute(const char* name) const;
  double get_float_of_attribute(const char* name) const;

  bool read();
  void read_upto_char() {}
  void resetErrors() {}
  /// Returns when the current node is the start of the named element; there is no parser
  /// behind this reader, so otherwise the element cannot be reached and ExceptionXMLParsing
  /// is thrown.
  void read_upto_start_element(const char* name);
  /// The same for the end of the named element.
  void read_upto_end_element(const char* name);
  /// Opens the named file for writing the embedded document; throws ExceptionHandler when it
  /// cannot be opened.
  void read_binary_file(const char* fileName);

  std::string add_persistence_file(const char* name, DataPersistence* object);
  bool is_added(const DataPersistence* object) const;
  const std::vector<std::string>& get_all_document_names() const { return FileNames; }
  const DocumentInfo& get_document_file() const { return _File; }

 protected:
  DocumentInfo _File;
  std::string localName;
  int nodeKind = None;
  std::map<std::string, std::string> attrMap;
  std::vector<FileEntry> FileList;
  std::vector<std::string> FileNames;
};

}  // namespace Viraz
