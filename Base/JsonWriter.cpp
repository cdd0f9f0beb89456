#include "JsonWriter.h"

#include <QFile>
#include <QSaveFile>

#include "DocumentInfo.h"
#include "FileWriter.h"

namespace Viraz {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
JsonWriter::JsonWriter() = default;
JsonWriter::~JsonWriter() = default;
#pragma GCC diagnostic pop

std::string JsonWriter::get_unique_document_name(const char* name) const {
  return detail::uniqueDocumentName(name, FileNames);
}

std::string JsonWriter::addFile(const char* name, const DataPersistence* object) {
  std::string unique = get_unique_document_name(name);
  FileList.push_back(FileEntry{unique, object});
  FileNames.push_back(unique);
  return unique;
}

void JsonWriter::add_ascii_document(const char*) {}

void JsonWriter::add_binary_document(const char* path) {
  detail::embedBinary(Stream(), path, "JsonWriter::add_binary_document() Could not open file!");
}

void JsonWriter::incrase_indentation() { detail::increaseIndent(indent, indBuf); }
void JsonWriter::decrase_indentation() { detail::decreaseIndent(indent, indBuf); }

void JsonWriter::write() {
  // The text goes to a new, exclusively created file beside the target, which replaces the
  // target only when complete: a failed write leaves an earlier file intact, and nothing
  // already lying beside the target is followed or overwritten.
  // A folder, device or pipe in the target's place is never replaced.
  file.clear();
  if (!DocumentInfo::may_replace_by_save(outputPath)) {
    file.setstate(std::ios::failbit);
    return;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const std::string text = styledWriter.write(root);
#pragma GCC diagnostic pop
  QSaveFile out(QFile::decodeName(QByteArray::fromStdString(outputPath)));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Text) ||
      out.write(text.data(), qint64(text.size())) != qint64(text.size()) || !DocumentInfo::commit_save(out))
    file.setstate(std::ios::failbit);
}

}  // namespace Viraz
