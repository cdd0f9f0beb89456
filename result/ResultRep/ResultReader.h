#pragma once

#include <string>
#include <vector>

#include <QString>

#include "CAEEnums.h"

class vtkDataSet;
class vtkDataArray;

namespace kvRst {

class ResultObject;
class ResultDataSet;

/// Forwards one read to the reader of a solver's result file; keeps nothing between calls.
class ResultReader {
 public:
  // VTK results: point arrays become entries (three components: _x, _y, _z and the length _t);
  // the visual reads also build the set's display mesh (cells in gmsh's node order).
  bool read_vtk_result(const QString& path, unsigned setNumber, ResultObject* result) const;
  bool read_pvtu_result(const QString& path, unsigned setNumber, ResultObject* result) const;
  bool read_VTKCollection_result(const QString& path, unsigned setNumber,
                                 kvCAE::eAnalysisType analysis, ResultObject* result) const;
  bool read_vtk_visual(const QString& path, ResultDataSet* set);
  bool read_pvtu_visual(const QString& path, ResultDataSet* set);
  bool read_VTKCollection_visual(const QString& path, unsigned setNumber,
                                 kvCAE::eAnalysisType analysis, ResultObject* result) const;
  bool read_VTKCollection_mesh(vtkDataSet* dataSet, ResultDataSet* set) const;
  bool read_VTKCollection_pointdata(vtkDataSet* dataSet, ResultDataSet* set,
                                    const std::string& prefix) const;
  /// False (nothing added) for an array shorter than `count` tuples.
  bool FillResultSet(long long count, vtkDataArray* array, const std::string& name,
                     ResultDataSet* set) const;
  static int convertVTKCell2KMeshElem(int vtkCellType);
  void read_vtk_to_print(const QString& path) const;
  void read_pvtu_to_print(const QString& path) const;
  bool read() const;
  bool read(const std::string&) const { return read(); }

  bool read_plaintxt_result(const QString&, unsigned, ResultObject*) { return false; }
  bool read_frontbin_result(const QString& path, unsigned step, ResultObject* result) const;
  /// `unsolved`: the node ids whose rows hold no solved value (FrontAsciiReader::setUnsolvedNodes).
  bool read_frontascii_result(const QString& path, unsigned step, ResultObject* result,
                              std::vector<unsigned> unsolved = {}) const;
  bool read_calculix_dat_result(const QString& path, unsigned step, ResultObject* result) const;
  bool read_calculix_dat_result(const QString& path, ResultDataSet* set);
  void read_calculix_dat_to_print(const QString& path) const;
  /// A path ending in ".frd" (any letter case) goes to the result-file reader, any other to the
  /// data-file reader.
  bool read_calculix_result(const QString& path, unsigned step, ResultObject* result) const;
  bool read_radioss_anim_result(const QString& path, unsigned step, ResultObject* result);
  bool read_radioss_anim_to_print(const QString& path);
  bool read_su2_vtu_result(const QString& path, unsigned step, ResultObject* result) const;
  bool read_su2_vtu_result(const QString& path, ResultDataSet* set);
  void read_su2_vtu_to_print(const QString& path) const;
  bool read_elmer_result(const QString& path, unsigned step, ResultObject* result) const;
  bool read_avs_visual(const QString& path, ResultDataSet* set, bool reorder) const;
  /// The dump's time-step block `step` into set `step`; the reader's answer.
  bool read_lammps_dump_visual(const QString& path, unsigned step, ResultObject* result);
  bool read_lammps_dump_to_file(const QString& path, ResultObject* result, const QString& outPath);

 private:
  QString mFileName;
};

}  // namespace kvRst
