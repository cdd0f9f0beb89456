/*
 * Answers attribute queries from a map and checks the current node against the element a caller
 * expects, without consuming any XML itself. The numeric getters all go through
 * get_attribute_name(), so they share its treatment of absent attributes. Objects registered for
 * later loading are kept in a list beside their names.
 */
#include "FileReader.h"

#include <cstdlib>

#include "ExceptionHandler.h"
#include "kvfstream.h"

namespace Viraz {

FileReader::FileReader(std::istream&, int version) : fileVersion(version) {}

XMLFileReader::XMLFileReader(const char* fileName, std::istream&) : _File(fileName) {}

XMLFileReader::~XMLFileReader() = default;

void XMLFileReader::add_file_name(const char*, const char*) {}
const char* XMLFileReader::get_file_name(const char* name) const { return name; }
bool XMLFileReader::map_file_name() const { return false; }

bool XMLFileReader::has_attribute(const char* name) const {
  return attrMap.find(name ? name : "") != attrMap.end();
}

const char* XMLFileReader::get_attribute_name(const char* name) const {
  auto it = attrMap.find(name ? name : "");
  // The pointer refers to the map's own string, so it is valid only until that attribute is
  // changed or removed.
  return it == attrMap.end() ? "" : it->second.c_str();
}

long XMLFileReader::get_int_of_attribute(const char* name) const {
  // An absent attribute and non-numeric text both give 0, so ask has_attribute() to tell them from
  // a real zero. "12abc" gives 12, and values out of range are clamped to the limits of long.
  return std::strtol(get_attribute_name(name), nullptr, 10);
}

unsigned long XMLFileReader::get_uint_of_attribute(const char* name) const {
  // strtoul accepts a minus sign: "-1" becomes the largest unsigned long.
  return std::strtoul(get_attribute_name(name), nullptr, 10);
}

double XMLFileReader::get_float_of_attribute(const char* name) const {
  // strtod expects the decimal point of the current C locale.
  return std::strtod(get_attribute_name(name), nullptr);
}

bool XMLFileReader::read() {
  // With the node cleared, both read_upto functions throw until nodeKind is set again.
  nodeKind = None;
  return true;
}

void XMLFileReader::read_upto_start_element(const char* name) {
  std::string wanted = name ? name : "";
  if (nodeKind == StartElement && localName == wanted) return;
  throw ExceptionXMLParsing("XML reader: no start of element '" + wanted + "' in " +
                            _File.document_path());
}

void XMLFileReader::read_upto_end_element(const char* name) {
  std::string wanted = name ? name : "";
  if (nodeKind == EndElement && localName == wanted) return;
  throw ExceptionXMLParsing("XML reader: no end of element '" + wanted + "' in " +
                            _File.document_path());
}

void XMLFileReader::read_binary_file(const char* fileName) {
  kvofstream out(DocumentInfo(fileName), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out.is_open()) throw ExceptionHandler("XML reader could not open file.");
}

std::string XMLFileReader::add_persistence_file(const char* name, DataPersistence* object) {
  std::string text = name ? name : "";
  // Both lists grow together, so an index means the same entry in each. Unlike the writer's
  // function of this name, duplicates are kept unchanged.
  FileList.push_back(FileEntry{text, object});
  FileNames.push_back(text);
  return text;
}

bool XMLFileReader::is_added(const DataPersistence* object) const {
  // Entries may hold a null object, but null never counts as added.
  if (!object) return false;
  for (const FileEntry& e : FileList)
    if (e.Object == object) return true;
  return false;
}

}  // namespace Viraz
