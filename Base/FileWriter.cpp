#include "FileWriter.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <locale>

#include "Base64.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "UtilityBox.h"
#include "kvfstream.h"

namespace Viraz {

namespace detail {

std::string uniqueDocumentName(const char* name, const std::vector<std::string>& names) {
  std::string requested = name ? name : "";
  if (std::find(names.begin(), names.end(), requested) == names.end()) return requested;

  DocumentInfo info(requested);
  std::string pure = info.document_name_pure();
  std::string ext = info.extension();
  std::vector<std::string> taken;
  for (const std::string& n : names) {
    DocumentInfo other(n);
    if (other.extension() == ext) taken.push_back(other.document_name_pure());
  }
  std::string unique = UtilityBox::get_unique_name(pure, taken, 0);
  if (!ext.empty()) unique += "." + ext;
  return unique;
}

// A folder opens like a file but cannot be read as one: it is refused as a file that does not
// open, before anything is read.
bool opensAsFile(const char* path, const std::ifstream& in) {
  return in.is_open() && !DocumentInfo(path).isDir();
}

void embedAscii(std::ostream& out, const char* path) {
  static const char* const failure = "-=*Error: can not open file.";
  kvifstream in(DocumentInfo(path), std::ios::in);
  if (!opensAsFile(path, in)) throw ExceptionHandler(failure);
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    // The file buffer throws on a read error: the document cannot be read, and nothing of it
    // goes to the stream.
    throw ExceptionHandler(failure);
  }
  // Character data cannot hold "]]>": such a run is split over two sections, so that the
  // text reads back unchanged instead of ending the section early.
  std::string::size_type pos = 0;
  while ((pos = text.find("]]>", pos)) != std::string::npos) {
    text.replace(pos, 3, "]]]]><![CDATA[>");
    pos += 15;
  }
  out << "<![CDATA[" << text << "]]>" << std::endl;
}

void embedBinary(std::ostream& out, const char* path, const char* failure) {
  kvifstream in(DocumentInfo(path), std::ios::in | std::ios::binary | std::ios::ate);
  if (!opensAsFile(path, in)) throw ExceptionHandler(failure);
  std::streamoff size = in.tellg();
  if (size < 0) throw ExceptionHandler(failure);
  // The encoder takes a 32-bit length: a larger file would be stored cut short.
  if (static_cast<unsigned long long>(size) > std::numeric_limits<std::uint32_t>::max())
    throw ExceptionHandler("-=*Error: file too large to embed.");
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0, std::ios::beg);
  if (size > 0 && !in.read(bytes.data(), size)) throw ExceptionHandler(failure);
  out << "<![CDATA[";
  out << base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<std::uint32_t>(size));
  out << "]]>" << std::endl;
}

void increaseIndent(std::uint16_t& count, char* buffer) {
  if (count > 1019) return;
  std::memset(buffer + count, ' ', 4);
  count = static_cast<std::uint16_t>(count + 4);
  buffer[count] = '\0';
}

void decreaseIndent(std::uint16_t& count, char* buffer) {
  if (count < 4)
    count = 0;
  else
    count = static_cast<std::uint16_t>(count - 4);
  buffer[count] = '\0';
}

}  // namespace detail

FileWriter::FileWriter() = default;
FileWriter::~FileWriter() = default;

std::string FileWriter::get_unique_document_name(const char* name) const {
  return detail::uniqueDocumentName(name, FileNames);
}

std::string FileWriter::add_persistence_file(const char* name, const DataPersistence* object) {
  std::string unique = get_unique_document_name(name);
  FileList.push_back(FileEntry{unique, object});
  FileNames.push_back(unique);
  return unique;
}

void FileWriter::add_ascii_document(const char* path) { detail::embedAscii(Stream(), path); }

void FileWriter::add_binary_document(const char* path) {
  detail::embedBinary(Stream(), path, "-=*Error: can not open file.");
}

void FileWriter::incrase_indentation() { detail::increaseIndent(indent, indBuf); }
void FileWriter::decrase_indentation() { detail::decreaseIndent(indent, indBuf); }

ZipFileWriter::ZipFileWriter(std::ostream&) {
  stream.imbue(std::locale::classic());
  stream.setf(std::ios::fixed, std::ios::floatfield);
  stream.precision(12);
}

ZipFileWriter::ZipFileWriter(const char*) {
  stream.imbue(std::locale::classic());
  stream.setf(std::ios::fixed, std::ios::floatfield);
  stream.precision(12);
}

ZipFileWriter::~ZipFileWriter() = default;

// The text stays in memory; the entries' documents are not written out by this writer.
void ZipFileWriter::save_to_files() {}

}  // namespace Viraz
