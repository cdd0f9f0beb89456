#include "MatXmlManager.h"
#include "PathKind.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <map>
#include <vector>

#include "Console.h"
#include "MaterialPropertyFactory.h"
#include "MyMaterial.h"
#include "SafeFile.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

constexpr qint64 maxFileSize = qint64(512) * 1024 * 1024;
constexpr int maxDepth = 1000;

void error(const char* format, const QString& path, const QString& reason = QString()) {
  Viraz::MsgConsoleSingleton::Instance().Error(format, path.toUtf8().constData(),
                                               reason.toUtf8().constData());
}

unsigned readUnsigned(const QString& text) {
  bool ok = false;
  unsigned value = text.toUInt(&ok);
  return ok ? value : 0;
}

// The text without the characters that XML 1.0 cannot hold, even as character references: most
// control characters, U+FFFE, U+FFFF and halves of surrogate pairs. Left in, the writer stops at
// such a character and the rest of the file goes out as broken markup.
QString storableInXml(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
      kept.append(text[i]).append(text[i + 1]);
      ++i;
    } else if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && !QChar::isSurrogate(c) && c < 0xFFFE)) {
      kept.append(text[i]);
    }
  }
  return kept;
}

void writeNode(QXmlStreamWriter& w, const QDomNode& node) {
  if (node.isElement()) {
    QDomElement e = node.toElement();
    w.writeStartElement(e.tagName());
    QDomNamedNodeMap attributes = e.attributes();
    std::vector<std::pair<QString, QString>> sorted;
    for (int i = 0; i < attributes.count(); ++i) {
      QDomAttr a = attributes.item(i).toAttr();
      sorted.emplace_back(a.name(), a.value());
    }
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [name, value] : sorted) w.writeAttribute(name, storableInXml(value));
    for (QDomNode child = e.firstChild(); !child.isNull(); child = child.nextSibling())
      writeNode(w, child);
    w.writeEndElement();
  } else if (node.isText()) {
    // A carriage return goes out as a character reference: written as it is, a reader takes it
    // (and a CR LF pair) for a line feed, and a name or note would come back changed.
    const QStringList parts = storableInXml(node.toText().data()).split('\r');
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i > 0) w.writeEntityReference("#13");
      if (!parts[i].isEmpty()) w.writeCharacters(parts[i]);
    }
  }
}

// The unit details that the records of one library name (of the whole file for a null library). Each library numbers its metadata ids
// from the start, so in a file of several libraries an id means the details of its own library:
// those come first, then those of the whole file for an id its library lacks.
QDomDocument libraryDetails(const QDomDocument& doc, const QDomElement& library) {
  QDomDocument details;
  QDomElement root = details.createElement("Details");
  details.appendChild(root);
  for (const QDomElement& scope : {library, doc.documentElement()}) {
    for (const char* tag : {"ParameterDetails", "PropertyDetails"}) {
      QDomNodeList list = scope.elementsByTagName(tag);
      for (int i = 0; i < list.count(); ++i) root.appendChild(details.importNode(list.at(i), false));
    }
  }
  return details;
}

QDomElement enclosingLibrary(const QDomElement& material) {
  for (QDomNode node = material.parentNode(); node.isElement(); node = node.parentNode())
    if (node.toElement().tagName() == "MatML_Doc") return node.toElement();
  return QDomElement();
}

}  // namespace

MatXmlManager::MatXmlManager(const QString& application)
    : _sVersion("3.4.0.1"),
      _iRevision(10330),
      _sVersionDate(QString("%1-%2-%3").arg(2026).arg(11).arg(9)),
      _sApplication(application) {}

QByteArray MatXmlManager::serialize(const QDomDocument& doc) {
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(2);
  w.writeStartDocument("1.0");
  writeNode(w, doc.documentElement());
  w.writeEndDocument();
  // A writer that failed has left markup behind it; no half document goes out.
  return w.hasError() ? QByteArray() : bytes;
}

bool MatXmlManager::createXml(const QString& path) {
  _doc = QDomDocument();
  _doc.appendChild(_doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
  _doc.appendChild(_doc.createElement("KorvanMaterialData"));
  QFileInfo info(path);
  QFileInfo folder(info.absolutePath());
  return folder.isDir() && folder.isWritable();
}

bool MatXmlManager::docRead(const QString& path) {
  // Why a file is not read goes to _sLastError, with the place where a damaged one breaks.
  auto fault = [this](QString what, qint64 line, qint64 column) {
    if (what.endsWith('.')) what.chop(1);
    // One substitution: a parser's message may quote the file, "%2" included.
    _sLastError = QString("%1 at line %2, column %3").arg(what, QString::number(line), QString::number(column));
    return false;
  };
  // A regular file only: opening a named pipe waits for a writer for ever, and a device such as
  // /dev/zero, whose size reads as 0, never ends.
  if (const std::string what = Viraz::not_a_regular_file(QFile::encodeName(path).toStdString()); !what.empty()) {
    _sLastError = QString::fromStdString("it is " + what);
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    _sLastError = "it cannot be opened (" + file.errorString() + ")";
    return false;
  }
  if (file.size() > maxFileSize) {
    _sLastError = QString("it is larger than %1 MiB").arg(maxFileSize >> 20);
    return false;
  }
  QByteArray bytes = file.readAll();
  // No DTD: entity declarations could expand without bound or name outside files.
  // Nor elements nested without end: the document model takes time by the square of the depth
  // (a 2 MB file of nested elements held the reader for minutes); the file's own tree is ten deep.
  QXmlStreamReader scan(bytes);
  int depth = 0;
  // The document model drops every text of blanks alone, taking it for the indentation between
  // elements; an element that holds nothing but such a text (a name of blanks) would come back
  // empty. The scan keeps those texts, by the element's place in document order, for the model.
  struct Open {
    qsizetype index;
    bool blank;  // holds no element and no text but blanks so far
    QString text;
  };
  auto blankChunk = [](QStringView chunk) {
    for (QChar c : chunk)
      if (!c.isSpace()) return false;
    return true;
  };
  std::vector<Open> open;
  std::map<qsizetype, QString> blankTexts;
  qsizetype elements = 0;
  while (!scan.atEnd()) {
    const QXmlStreamReader::TokenType token = scan.readNext();
    if (token == QXmlStreamReader::DTD)
      return fault("it declares a DTD, which a material database file may not,", scan.lineNumber(), scan.columnNumber());
    if (token == QXmlStreamReader::StartElement && ++depth > maxDepth)
      return fault(QString("its elements are nested more than %1 deep").arg(maxDepth), scan.lineNumber(),
                   scan.columnNumber());
    if (token == QXmlStreamReader::StartElement) {
      if (!open.empty()) {
        open.back().blank = false;
        open.back().text.clear();
      }
      open.push_back({elements++, true, QString()});
    } else if (token == QXmlStreamReader::Characters && !open.empty() && open.back().blank) {
      if (blankChunk(scan.text())) {
        open.back().text += scan.text();
      } else {
        open.back().blank = false;
        open.back().text.clear();
      }
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
      if (!open.empty()) {
        if (open.back().blank && !open.back().text.isEmpty()) blankTexts[open.back().index] = open.back().text;
        open.pop_back();
      }
    }
  }
  if (scan.hasError()) return fault("it is not well-formed XML: " + scan.errorString(), scan.lineNumber(), scan.columnNumber());
  QDomDocument doc;
  QString message;
  int line = 0, column = 0;
  if (!doc.setContent(bytes, &message, &line, &column)) return fault("it is not well-formed XML: " + message, line, column);
  if (!blankTexts.empty()) {
    // The elements of the model in document order are those of the scan.
    qsizetype index = 0;
    QDomNode node = doc.documentElement();
    while (!node.isNull()) {
      if (node.isElement()) {
        const auto kept = blankTexts.find(index++);
        if (kept != blankTexts.end() && !node.hasChildNodes()) node.appendChild(doc.createTextNode(kept->second));
      }
      QDomNode next = node.isElement() ? node.firstChildElement() : QDomNode();
      for (QDomNode up = node; next.isNull() && !up.isNull(); up = up.parentNode())
        next = up.nextSiblingElement();
      node = next;
    }
  }
  _doc = doc;
  return true;
}

bool MatXmlManager::docWrite(const QString& path) {
  std::string reason;
  const QByteArray bytes = serialize(_doc);
  if (bytes.isEmpty()) {
    _sLastError = "its XML could not be formed";
    return false;
  }
  if (SafeFile::write(path.toStdString(), bytes, reason)) return true;
  _sLastError = QString::fromStdString(reason);
  return false;
}

kvUnit::kvQuantity MatXmlManager::getQuantityTypeByMatProperty(MatPropertyType kind) {
  static const std::map<int, int> table = {
      {4, 26},    {5, 6},     {30, 298},  {202, 122}, {203, 153}, {205, 154}, {300, 40},
      {301, 40},  {302, 112}, {303, 112}, {304, 461}, {305, 461}, {306, 462}, {307, 462},
      {308, 472}, {309, 473}, {503, 256}, {504, 260}, {505, 259}, {506, 261}, {507, 258},
      {508, 367}, {509, 368}, {512, 348}, {513, 323}, {514, 297}, {549, 297}, {585, 297},
      {516, 321}, {539, 321}, {517, 322}, {519, 322}, {540, 322}, {518, 299}, {520, 343},
      {527, 343}, {533, 343}, {560, 343}, {521, 335}, {522, 300}, {523, 336}, {524, 337},
      {525, 338}, {526, 339}, {528, 301}, {530, 262}, {531, 262}, {550, 262}, {551, 262},
      {532, 342}, {558, 342}, {534, 302}, {535, 302}, {536, 302}, {537, 302}, {541, 303},
      {542, 340}, {543, 304}, {544, 304}, {545, 304}, {546, 304}, {547, 304}, {548, 304},
      {552, 305}, {553, 305}, {554, 305}, {555, 451}, {556, 452}, {557, 341}, {567, 306},
      {568, 306}, {569, 306}, {570, 163}, {571, 163}, {572, 166}, {573, 111}, {578, 111},
      {574, 43},  {575, 43},  {576, 255}, {577, 381}, {581, 257}, {596, 453}, {597, 454},
      {598, 455}, {1001, 1001}, {1002, 1004}, {1003, 1007}, {1004, 1010}, {1007, 1038}};
  auto it = table.find(toNumber(kind));
  return kvUnit::kvQuantity(it == table.end() ? 0 : it->second);
}

QString MatXmlManager::getDateTime(DateTimeType form) {
  const QDateTime now = QDateTime::currentDateTime();
  switch (form) {
    case DTT_Time: return now.toString("hh:mm");
    case DTT_Date: return now.toString("yyyy-MM-dd");
    default: return now.toString("yyyy-MM-dd dddd hh:mm");
  }
}

void MatXmlManager::createMetadata(const PropertyIdMap& propertyIds,
                                   const ParameterIdMap& parameterIds, QDomElement& parent) {
  QDomElement metadata = _doc.createElement("Metadata");
  parent.appendChild(metadata);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (const auto& [key, id] : parameterIds) {
    QDomElement details = _doc.createElement("ParameterDetails");
    details.setAttribute("id", id);
    details.setAttribute("quantity", QString::number(int(key.first)));
    details.setAttribute("unit", QString::number(int(key.second)));
    if (hub) hub->writeXmlDetails(key.first, key.second, _doc, details);
    metadata.appendChild(details);
  }
  for (const auto& [key, id] : propertyIds) {
    if (int(key.second) <= 1) continue;
    QDomElement details = _doc.createElement("PropertyDetails");
    const kvUnit::kvQuantity quantity = getQuantityTypeByMatProperty(key.first);
    details.setAttribute("id", id);
    details.setAttribute("quantity", QString::number(int(quantity)));
    details.setAttribute("unit", QString::number(int(key.second)));
    if (hub) hub->writeXmlDetails(quantity, key.second, _doc, details);
    metadata.appendChild(details);
  }
}

void MatXmlManager::createMatML_Doc(const std::vector<MyMaterial*>& materials,
                                    QDomElement& matmlDoc) {
  PropertyIdMap propertyIds;
  ParameterIdMap parameterIds;
  for (MyMaterial* material : materials) {
    if (!material) continue;
    QDomElement element = _doc.createElement("Material");
    matmlDoc.appendChild(element);
    material->createKorvanMatDB(_doc, element, propertyIds, parameterIds, _uiPropCounter,
                                _uiParamCounter);
  }
  createMetadata(propertyIds, parameterIds, matmlDoc);
}

void MatXmlManager::createKorvanMatertialsDB(const std::vector<MyMaterial*>& materials,
                                             QDomElement& element) {
  QDomElement matmlDoc = _doc.createElement("MatML_Doc");
  element.appendChild(matmlDoc);
  createMatML_Doc(materials, matmlDoc);
}

bool MatXmlManager::writeXml(const QString& path, const std::vector<MyMaterial*>& materials) {
  // The document is built from scratch: the file on disk is neither read nor emptied first.
  createXml(path);
  QDomElement root = _doc.documentElement();
  root.setAttribute("version", _sVersion);
  root.setAttribute("revision", QString::number(_iRevision));
  root.setAttribute("versiondate", _sVersionDate);
  QDomElement notes = _doc.createElement("Notes");
  notes.appendChild(_doc.createTextNode("KORVAN material database file: materials with their "
                                        "properties and the unit of every value."));
  root.appendChild(notes);
  QDomElement units = _doc.createElement("SysUnits");
  kvUnit::UnitSystemsDS choice;
  if (kvUnit::UnitsHub::_pcSingleton) choice = kvUnit::UnitsHub::_pcSingleton->systems;
  units.setAttribute("systemUnit", QString::number(int(choice.system)));
  units.setAttribute("angleUnit", QString::number(int(choice.angle)));
  units.setAttribute("angVelocityUnit", QString::number(int(choice.angularVelocity)));
  units.setAttribute("tempUnit", QString::number(int(choice.temperature)));
  root.appendChild(units);
  QDomElement list = _doc.createElement("Materials");
  root.appendChild(list);
  createKorvanMatertialsDB(materials, list);
  for (const MyMaterial* material : materials)
    if (material && storableInXml(material->getName()) != material->getName())
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: material database \"%s\": the name of material %u (\"%s\") holds control or "
          "other characters that an XML file cannot hold; they are left out of the file.\n",
          path.toUtf8().constData(), material->getId(),
          storableInXml(material->getName()).toUtf8().constData());
  if (!docWrite(path)) {
    error("Error: the material database \"%s\" could not be written (%s); the file keeps its "
          "previous contents.\n",
          path, _sLastError);
    return false;
  }
  return true;
}

bool MatXmlManager::readXml(const QString& path, std::vector<MyMaterial*>& materials,
                            kvUnit::UnitSystemsDS& units) {
  if (!docRead(path)) {
    error("Error: \"%s\" is not a readable material database file: %s.\n", path, _sLastError);
    return false;
  }
  QDomElement root = _doc.documentElement();
  if (root.tagName() != "KorvanMaterialData") {
    error("Error: \"%s\" is not a material database file (%s).\n", path,
          "its root element is <" + root.tagName() + ">, not <KorvanMaterialData>");
    return false;
  }
  for (MyMaterial* m : materials) delete m;
  materials.clear();
  _sVersion = root.hasAttribute("version") ? root.attribute("version") : QString("2.0.0.0");
  {
    bool ok = false;
    const QString text = root.hasAttribute("revision") ? root.attribute("revision") : QString("1");
    _iRevision = text.toInt(&ok);
    if (!ok) _iRevision = 0;
  }
  _sVersionDate =
      root.hasAttribute("versiondate") ? root.attribute("versiondate") : QString("2022-09-01");
  if (_sApplication == "Pelmiro") {
    QDomElement sys = root.firstChildElement("SysUnits");
    units.system = kvUnit::UnitSystemType(readUnsigned(sys.attribute("systemUnit", "0")));
    units.angle = kvUnit::UnitType(readUnsigned(sys.attribute("angleUnit", "0")));
    units.angularVelocity = kvUnit::UnitType(readUnsigned(sys.attribute("angVelocityUnit", "0")));
    units.temperature = kvUnit::UnitType(readUnsigned(sys.attribute("tempUnit", "0")));
  }
  QDomNodeList list = _doc.elementsByTagName("Material");
  const bool severalLibraries = _doc.elementsByTagName("MatML_Doc").count() > 1;
  QDomElement library;
  // The property readers look their units up among the details alone, not through the whole
  // document, which took time by the square of the file's size (2,000 steels, 2.4 MB, 40 s).
  const QDomDocument fileDetails = libraryDetails(_doc, QDomElement());
  QDomDocument details = fileDetails;
  // The names of the materials read so far by ID, per library: a project pairs its materials
  // with the records by ID, and goes without one whose ID is no number or is taken.
  std::map<unsigned, QString> named;
  for (int i = 0; i < list.count(); ++i) {
    const QDomElement record = list.at(i).toElement();
    if (enclosingLibrary(record) != library) {
      library = enclosingLibrary(record);
      if (severalLibraries) details = library.isNull() ? fileDetails : libraryDetails(_doc, library);
      named.clear();
    }
    QDomElement bulk = record.firstChildElement("BulkDetails");
    const QString name = bulk.firstChildElement("Name").text();
    const QString idText = bulk.firstChildElement("ID").text();
    bool numbered = false;
    const unsigned id = idText.toUInt(&numbered);
    if (!numbered) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: material database \"%s\": material \"%s\" has the ID \"%s\", which is no number; it is read "
          "as 0.\n",
          path.toUtf8().constData(), name.toUtf8().constData(), idText.toUtf8().constData());
    } else if (const auto taken = named.find(id); taken != named.end()) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: material database \"%s\": material \"%s\" has the ID %u of the material \"%s\" before it.\n",
          path.toUtf8().constData(), name.toUtf8().constData(), id, taken->second.toUtf8().constData());
    } else {
      named[id] = name;
    }
    auto* material = new MyMaterial(numbered ? id : 0u, name);
    materials.push_back(material);
    QDomNodeList properties = bulk.elementsByTagName("PropertyData");
    for (int j = 0; j < properties.count(); ++j) {
      QDomElement data = properties.at(j).toElement();
      const int kind = int(readUnsigned(data.attribute("type")));
      MyMaterialProperty* p = MaterialPropertyFactory::Get().CreateMaterialProperty(toKind(kind));
      if (!p) {
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: material database \"%s\": material \"%s\" has a property of kind %d that "
            "this program does not know; it is left out.\n",
            path.toUtf8().constData(), name.toUtf8().constData(), kind);
        continue;
      }
      // A material holds one property per kind: of two records of a kind the later one is kept.
      if (material->hasProperty(toKind(kind)))
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: material database \"%s\": material \"%s\" has a second property of kind %d; "
            "the later one replaces the one before it.\n",
            path.toUtf8().constData(), name.toUtf8().constData(), kind);
      bool ok = false;
      p->getSuppressProperty()->setValueNoEvent(data.attribute("suppress").toInt(&ok) == 1 && ok);
      material->addMatProperty(toKind(kind), p);
      p->resumePropertyMatDB(_iRevision, details, data);
      material->checkInputs();
    }
  }
  return true;
}

}  // namespace kvMat
