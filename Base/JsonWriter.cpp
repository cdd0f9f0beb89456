#include "JsonWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "DocumentInfo.h"
#include "FileWriter.h"
#include "ThreadCLocale.h"

namespace Viraz {

namespace {

// False when the text is valid UTF-8; else true, with `text` holding it decoded, each byte that
// belongs to no character becoming U+FFFD and every other character as it was. The JSON library takes every text for UTF-8 and, at a byte
// that starts no valid character, folds the bytes after it into a made-up one ("Tr\xe4ger" in
// Latin-1 came out as "Tr\u49e5r"), losing the characters around it.
bool utf8Text(const char* begin, const char* end, std::string& text) {
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  const QString decoded = decoder(QByteArrayView(begin, end - begin));
  if (!decoder.hasError()) return false;
  text = decoded.toStdString();
  return true;
}

// Whether some text of the value (a string, a member name) is no valid UTF-8.
bool needsUtf8(const Json::Value& value) {
  std::string unused;
  if (value.isString()) {
    const char* begin = nullptr;
    const char* end = nullptr;
    return value.getString(&begin, &end) && utf8Text(begin, end, unused);
  }
  if (value.isObject()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      const char* end = nullptr;
      const char* begin = it.memberName(&end);
      if ((begin && utf8Text(begin, end, unused)) || needsUtf8(*it)) return true;
    }
    return false;
  }
  if (value.isArray()) {
    for (const Json::Value& member : value)
      if (needsUtf8(member)) return true;
  }
  return false;
}

// The value with every text made valid UTF-8 by utf8Text; numbers and the shape stay.
Json::Value utf8Copy(const Json::Value& value) {
  if (value.isString()) {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::string text;
    if (!value.getString(&begin, &end) || !utf8Text(begin, end, text)) return value;
    return Json::Value(text.data(), text.data() + text.size());
  }
  if (value.isObject()) {
    Json::Value copy(Json::objectValue);
    for (auto it = value.begin(); it != value.end(); ++it) {
      const char* end = nullptr;
      const char* begin = it.memberName(&end);
      std::string name = begin ? std::string(begin, end) : it.name();
      std::string fixed;
      if (begin && utf8Text(begin, end, fixed)) name = fixed;
      copy[name] = utf8Copy(*it);
    }
    return copy;
  }
  if (value.isArray()) {
    Json::Value copy(Json::arrayValue);
    for (const Json::Value& member : value) copy.append(utf8Copy(member));
    return copy;
  }
  return value;
}

}  // namespace

const Json::Value& utf8Texts(const Json::Value& value, Json::Value& storage) {
  if (!needsUtf8(value)) return value;
  storage = utf8Copy(value);
  return storage;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
namespace {

// The styled text of `value` by `writer`, its numbers in the C form.
std::string styledBy(Json::StyledWriter& writer, const Json::Value& value) {
  ThreadCLocale numbersInC;
  return writer.write(value);
}

}  // namespace

std::string styledJson(const Json::Value& value) {
  Json::StyledWriter writer;
  return styledBy(writer, value);
}
#pragma GCC diagnostic pop

std::string jsonText(const Json::StreamWriterBuilder& builder, const Json::Value& value) {
  ThreadCLocale numbersInC;
  return Json::writeString(builder, value);
}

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
  // The caller's value stays as it is; only a copy has its texts made UTF-8, and only a value
  // that needs it is copied.
  Json::Value mended;
  const std::string text = styledBy(styledWriter, utf8Texts(root, mended));
  QSaveFile out(QFile::decodeName(QByteArray::fromStdString(outputPath)));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Text) ||
      out.write(text.data(), qint64(text.size())) != qint64(text.size()) || !DocumentInfo::commit_save(out))
    file.setstate(std::ios::failbit);
}

}  // namespace Viraz
