#pragma once

#include <iosfwd>

#include "KMESHCriteria.h"

/// The parameter criterion "MaxElemSize": the largest volume a 3-D scheme may give its
/// elements on the shape the criterion is attached to.
class kvUniMesherElemSizeMax : public KMESHCriteria {
 public:
  kvUniMesherElemSizeMax(int id, int studyId, KMESHCreator* creator);
  ~kvUniMesherElemSizeMax() override = default;

  double get_body_max() const { return myBodyMax; }
  /// Refuses a value that is not above 0 (NaN included) with KORVANException; a changed value
  /// is told to the meshes of the study.
  void set_body_max(double value);

  /// The value alone, in a form that reads back to the same double.
  std::ostream& save_to_stream(std::ostream& out) override;
  /// A finite number becomes the value; anything else leaves it and marks the stream bad.
  std::istream& load_from_stream(std::istream& in) override;
  bool set_volume_by_mesh(const KMESHMesh* mesh, const TopoDS_Shape& shape) override;
  /// The cube of the default element length; false, the value kept, when the length is not
  /// a finite number of 0 or above or its cube overflows (a length of 0 gives 0 and false).
  bool set_default_criteria(const TDefaults& defaults, const KMESHMesh* mesh) override;

 private:
  double myBodyMax = 1.0;
};

std::ostream& operator<<(std::ostream& out, kvUniMesherElemSizeMax& criterion);
std::istream& operator>>(std::istream& in, kvUniMesherElemSizeMax& criterion);
