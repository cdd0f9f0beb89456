#pragma once

#include <QDomDocument>
#include <QString>
#include <vector>

#include "MyMaterialProperty.h"
#include "kvUnitTypes.h"

namespace kvMat {

class MyMaterial;

/// Writes and reads the material database file. Writing builds the whole document in memory and
/// replaces the file only when the new one is complete (temporary file and rename), so a failed
/// save leaves the old file as it was.
class MatXmlManager {
 public:
  using PropertyIdMap = MyMaterialProperty::PropertyIdMap;
  using ParameterIdMap = MyMaterialProperty::ParameterIdMap;
  enum DateTimeType { DTT_Time = 0, DTT_Date = 1, DTT_DateTime = 2 };

  explicit MatXmlManager(const QString& application);

  /// Starts a new, empty database document in memory; true when the file's folder can take the
  /// file. The file itself is written by writeXml only.
  bool createXml(const QString& path);
  /// Writes the materials; true when the file was replaced by the complete new one. On failure
  /// the old file stays and the reason goes to the console.
  bool writeXml(const QString& path, const std::vector<MyMaterial*>& materials);
  /// Replaces the list's materials by the file's; false, with the list unchanged and the reason
  /// on the console, when the file cannot be read or is not a database file. Files that declare
  /// a DTD or entities are refused.
  bool readXml(const QString& path, std::vector<MyMaterial*>& materials, kvUnit::UnitSystemsDS& units);

  void createMetadata(const PropertyIdMap& propertyIds, const ParameterIdMap& parameterIds,
                      QDomElement& parent);
  void createMatML_Doc(const std::vector<MyMaterial*>& materials, QDomElement& matmlDoc);
  void createKorvanMatertialsDB(const std::vector<MyMaterial*>& materials, QDomElement& element);
  static kvUnit::kvQuantity getQuantityTypeByMatProperty(MatPropertyType kind);
  static QString getDateTime(DateTimeType form);
  bool docRead(const QString& path);
  bool docWrite(const QString& path);
  /// The document as the file holds it: two-space indentation, attributes by name.
  static QByteArray serialize(const QDomDocument& doc);

  const QString& version() const { return _sVersion; }
  int revision() const { return _iRevision; }
  const QString& versionDate() const { return _sVersionDate; }

 private:
  QDomDocument _doc;
  unsigned _uiPropCounter = 0;
  unsigned _uiParamCounter = 0;
  QString _sVersion;
  int _iRevision;
  QString _sVersionDate;
  QString _sApplication;
  QString _sLastError;
};

}  // namespace kvMat
