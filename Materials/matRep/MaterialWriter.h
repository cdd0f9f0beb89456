#pragma once

#include <QString>
#include <vector>

#include "CAEEnums.h"
#include "kvUnitTypes.h"

namespace kvMat {

class MyMaterial;

/// Writes a stand-alone material file for one solver: a header naming the program, the date and
/// the unit system, every material's block and, for some solvers, a footer. A file is replaced
/// only by a complete one: a material the solver cannot take, two materials of one block name or
/// a failed write leave the old file alone, report the reason on the console and give false.
class MaterialWriter {
 public:
  enum DateTimeType { Time = 0, Date = 1, DateTime = 2 };

  MaterialWriter() = default;
  virtual ~MaterialWriter() = default;

  bool exportScript(kvCAE::eSolverType solver, const QString& path,
                    const std::vector<MyMaterial*>& materials);
  bool writeToRadioss(const QString& path, const std::vector<MyMaterial*>& materials);
  bool writeToFrontISTR(const QString& path, const std::vector<MyMaterial*>& materials);
  bool writeToAbaqus(const QString& path, const std::vector<MyMaterial*>& materials);
  bool writeToElmer(const QString& path, const std::vector<MyMaterial*>& materials);
  static QString getDateTime(DateTimeType form);

  // The database file is written and read by MatXmlManager.
  bool createXml(const QString&) { return true; }
  bool docRead(const QString&) { return true; }
  bool docWrite(const QString&) { return true; }
  void writeXml(const QString&, const std::vector<MyMaterial*>&) {}
  void readXml(const QString&, std::vector<MyMaterial*>&) {}

  /// The release designation printed in the OpenRadioss header.
  static const char* release();
};

}  // namespace kvMat
