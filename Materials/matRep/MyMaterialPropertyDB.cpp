// The parameter records of a property in the material database file.

#include <cmath>

#include "Console.h"
#include "MyMaterialProperty.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

// Gives a (key, unit) pair one id for the whole save. With the counter at 3 and the pattern
// "pa%1", a new pair gets "pa3" and the counter moves to 4. The same pair later gets "pa3" again,
// while the same key in another unit gets "pa4".
template <typename Key>
QString generateId(const Key& key, kvUnit::UnitType unit, std::map<std::pair<Key, kvUnit::UnitType>, QString>& ids,
                   unsigned& counter, const char* pattern) {
  auto it = ids.find({key, unit});
  if (it != ids.end()) return it->second;
  // A dimensionless value uses a fixed word: it enters nothing in the map and uses up no number.
  // getUnitFromMatDB recognises the same word, so the two must change together.
  if (unit == kvUnit::UNIT_DIMENSIONLESS) return QStringLiteral("unitless");
  QString id = QString(pattern).arg(counter);
  ++counter;
  // The reader finds the unit through a ParameterDetails element with this id, so the entries
  // collected here have to reach the file as such elements.
  ids[{key, unit}] = id;
  return id;
}

// Without a UnitsHub the name is empty. That does not harm loading, since the reader identifies a
// quantity by its number and ignores the name.
QString quantityName(kvUnit::kvQuantity quantity) {
  return kvUnit::UnitsHub::_pcSingleton ? kvUnit::UnitsHub::_pcSingleton->getQuantityName(quantity)
                                        : QString();
}

// Builds ParameterValue (parameter, type, name) with one Data child (format) that holds the text.
// Both the scalar and the table savers end here, so the layout must stay in step with
// resumeMetaPropParameter.
void appendRecord(QDomDocument& doc, QDomElement& parent, kvUnit::kvQuantity quantity,
                  kvUnit::UnitType unit, MyMaterialProperty::ParameterIdMap& ids, unsigned& counter,
                  const char* format, const QString& text) {
  QDomElement record = doc.createElement("ParameterValue");
  // QDomElement is a handle to a shared node, so the attributes and child added after this still
  // land in the document.
  parent.appendChild(record);
  record.setAttribute("parameter", MyMaterialProperty::generateParameterMetadataString(quantity, unit, ids, counter));
  // The enum's number is the stored form and is cast straight back on loading. Renumbering
  // kvQuantity would change the meaning of existing files.
  record.setAttribute("type", QString::number(int(quantity)));
  record.setAttribute("name", quantityName(quantity));
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", format);
  record.appendChild(data);
  data.appendChild(doc.createTextNode(text));
}

// For example, {1, 2.5} becomes "1,2.5". QString::number always uses a decimal point, so the comma
// is free to separate values. An empty vector gives an empty text, which reads back as an empty
// table and not as an error.
QString joined(const std::vector<double>& values) {
  QStringList parts;
  for (double v : values) parts << MyMaterialProperty::dbNumber(v);
  return parts.join(',');
}

// Missing, negative or non-numeric text gives 0 and no message.
unsigned readUnsigned(const QString& text) {
  bool ok = false;
  unsigned value = text.toUInt(&ok);
  return ok ? value : 0;
}

}  // namespace

QString MyMaterialProperty::dbNumber(double value) {
  // Qt writes minus zero as "0"; the sign is kept so that the value reads back bit for bit.
  if (value == 0.0 && std::signbit(value)) return QStringLiteral("-0");
  // For example, 0.1 is written as 0.10000000000000001, which reads back as the same double.
  return QString::number(value, 'g', 17);
}

// The prefix "pr" keeps property ids distinct from the "pa" ids of parameters, even when both
// counters stand at the same number.
QString MyMaterialProperty::generatePropertyMetadataString(MatPropertyType kind, kvUnit::UnitType unit,
                                                           PropertyIdMap& ids, unsigned& counter) {
  return generateId(kind, unit, ids, counter, "pr%1");
}

QString MyMaterialProperty::generateParameterMetadataString(kvUnit::kvQuantity quantity,
                                                            kvUnit::UnitType unit,
                                                            ParameterIdMap& ids, unsigned& counter) {
  return generateId(quantity, unit, ids, counter, "pa%1");
}

void MyMaterialProperty::saveMetaPropParameter(QDomDocument& doc, QDomElement& parent,
                                               kvUnit::kvQuantity quantity, double value,
                                               kvUnit::UnitType unit, ParameterIdMap& ids,
                                               unsigned& counter) {
  appendRecord(doc, parent, quantity, unit, ids, counter, "float", dbNumber(value));
}

void MyMaterialProperty::saveMetaPropParameter(QDomDocument& doc, QDomElement& parent,
                                               kvUnit::kvQuantity quantity,
                                               const std::vector<double>& values,
                                               kvUnit::UnitType unit, ParameterIdMap& ids,
                                               unsigned& counter) {
  appendRecord(doc, parent, quantity, unit, ids, counter, "table", joined(values));
}

void MyMaterialProperty::writeParameterMetadataByProperty(QDomDocument& doc, QDomElement& parent,
                                                          kvUnit::kvQuantity quantity, double value,
                                                          kvUnit::UnitType unit, ParameterIdMap& ids,
                                                          unsigned& counter,
                                                          kvGph::VariableDependency) {
  appendRecord(doc, parent, quantity, unit, ids, counter, "float", dbNumber(value));
}

void MyMaterialProperty::writeParameterMetadataByProperty(QDomDocument& doc, QDomElement& parent,
                                                          kvUnit::kvQuantity quantity,
                                                          const std::vector<double>& values,
                                                          kvUnit::UnitType unit, ParameterIdMap& ids,
                                                          unsigned& counter,
                                                          kvGph::VariableDependency) {
  appendRecord(doc, parent, quantity, unit, ids, counter, "table", joined(values));
}

// updateAfterResume runs last so that it sees the complete set of parameters, whatever their order
// in the file.
void MyMaterialProperty::resumePropertyMatDB(int revision, const QDomDocument& doc,
                                             const QDomElement& element) {
  resumeMetaPropParameter(revision, doc, element);
  updateAfterResume();
}

// The revision is ignored here. elementsByTagName searches all levels below the element, so
// records need not be its direct children.
void MyMaterialProperty::resumeMetaPropParameter(int, const QDomDocument& doc,
                                                 const QDomElement& propertyData) {
  QDomNodeList records = propertyData.elementsByTagName("ParameterValue");
  for (int i = 0; i < records.count(); ++i) {
    QDomElement record = records.at(i).toElement();
    const auto quantity = kvUnit::kvQuantity(readUnsigned(record.attribute("type")));
    // The record holds only an id, and the unit stands in a ParameterDetails element elsewhere,
    // which is why the whole document is passed along.
    const kvUnit::UnitType unit = getUnitFromMatDB(doc, record.attribute("parameter"));
    QDomElement data = record.firstChildElement("Data");
    // A record without a Data child is skipped with no warning, as is one whose format is neither
    // "float" nor "table".
    if (data.isNull()) continue;
    const QString format = data.attribute("format").toLower();
    const QString text = data.text();
    if (format == "float") {
      bool ok = false;
      double value = readDbNumber(text, &ok);
      if (!ok) {
        // Just the first 40 characters of the text are quoted, so a damaged record cannot flood
        // the console.
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: material database: property \"%s\": the value \"%s\" of quantity %d is not a "
            "number; the parameter is left unset.\n",
            _pcName, text.left(40).toUtf8().constData(), int(quantity));
        continue;
      }
      setPropertyValueUnit(quantity, value, unit);
    } else if (format == "table") {
      bool ok = true;
      std::vector<double> values = parseValuesFromString(text, &ok);
      if (!ok) {
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: material database: property \"%s\": the table of quantity %d holds a text "
            "that is not a number; the parameter is left unset.\n",
            _pcName, int(quantity));
        // One bad part rejects the whole table. The parser leaves bad parts out, so "1,x,3" comes
        // back as {1, 3}, and the 3 would slip to the second row and no longer match the other
        // column.
        continue;
      }
      setPropertyValueUnit(quantity, values, unit);
    }
  }
}

kvUnit::UnitType MyMaterialProperty::getUnitFromMatDB(const QDomDocument& doc,
                                                      const QString& parameterId) {
  if (parameterId == "unitless") return kvUnit::UNIT_DIMENSIONLESS;
  return findUnitTypeFromDetails(doc, "ParameterDetails", parameterId);
}

// Scans the document for each lookup and takes the first element with a matching id. An unknown id
// gives UNIT_NONE, and the value is still applied with that unit.
kvUnit::UnitType MyMaterialProperty::findUnitTypeFromDetails(const QDomDocument& doc,
                                                             const QString& tagName,
                                                             const QString& id) {
  QDomNodeList elements = doc.elementsByTagName(tagName);
  for (int i = 0; i < elements.count(); ++i) {
    QDomElement e = elements.at(i).toElement();
    if (e.attribute("id") == id) return kvUnit::UnitType(readUnsigned(e.attribute("unit")));
  }
  return kvUnit::UNIT_NONE;
}

double MyMaterialProperty::readDbNumber(const QString& text, bool* ok) {
  bool good = false;
  const double v = text.trimmed().toDouble(&good);
  good = good && std::isfinite(v);
  if (ok) *ok = good;
  // The 0.0 returned on failure looks like a real zero; a caller that must tell them apart has to
  // pass ok.
  return good ? v : 0.0;
}

std::vector<double> MyMaterialProperty::parseValuesFromString(const QString& text, bool* ok) {
  std::vector<double> values;
  if (ok) *ok = true;
  // Empty parts are dropped and are not errors: "1,,2," gives {1, 2} with ok true.
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    bool good = false;
    double v = readDbNumber(part, &good);
    if (!good) {
      if (ok) *ok = false;
      continue;
    }
    values.push_back(v);
  }
  return values;
}

}  // namespace kvMat
