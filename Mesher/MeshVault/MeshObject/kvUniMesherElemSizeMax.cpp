/*
 * Keeps one volume cap for 3-D elements and fills it from a setter, a stream, a default edge
 * length or the elements of an existing mesh. Only the setter tells the submeshes of a change; the
 * other routes store the value without a notice. The stream operators hand over to the member
 * functions, so both ways share one text format.
 */
#include "kvUniMesherElemSizeMax.h"

#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <cmath>
#include <istream>
#include <locale>
#include <ostream>

#include "KMDataMeshElem.h"
#include "KMESHCtrlPropMeasures.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KORVANException.h"

kvUniMesherElemSizeMax::kvUniMesherElemSizeMax(int id, int studyId, KMESHCreator* creator)
    : KMESHCriteria(id, studyId, creator) {
  myName = "MaxElemSize";
  myParamDimension = 3;
}

void kvUniMesherElemSizeMax::set_body_max(double value) {
  if (!(value > 0.0)) throw KORVANException("\"-=*Error maxVolume must be larger than zero\"");
  if (value == myBodyMax) return;
  myBodyMax = value;
  notify_submesh_criterion_change();
}

// Seventeen significant digits are enough to read back the same double: 0.1 goes out as
// 0.10000000000000001. The classic locale keeps a decimal comma or digit grouping out, and
// clearing floatfield stops a caller's fixed format from writing 1e-20 as zeros. The caller's
// settings are put back afterwards.
std::ostream& kvUniMesherElemSizeMax::save_to_stream(std::ostream& out) {
  const std::streamsize precision = out.precision(17);
  const std::ios_base::fmtflags flags = out.flags();
  const std::locale locale = out.imbue(std::locale::classic());
  out.unsetf(std::ios_base::floatfield);
  out << myBodyMax;
  out.imbue(locale);
  out.flags(flags);
  out.precision(precision);
  return out;
}

std::istream& kvUniMesherElemSizeMax::load_from_stream(std::istream& in) {
  double v = 0.0;
  in >> v;
  // A number that parses, such as 0 or -3, is refused here as well, and the local v keeps
  // myBodyMax untouched until the check passes.
  if (in.fail() || in.bad() || !std::isfinite(v) || v <= 0.0)
    in.setstate(std::ios_base::badbit);
  else
    myBodyMax = v;
  return in;
}

bool kvUniMesherElemSizeMax::set_default_criteria(const TDefaults& defaults, const KMESHMesh*) {
  // A negative or NaN length, or one whose cube overflows, gives no volume a scheme could cap
  // its elements at: it is refused and the value stays. A length of 0 gives 0, refused too.
  const double cube = defaults.elemLength * defaults.elemLength * defaults.elemLength;
  if (!std::isfinite(cube) || cube < 0.0) return false;
  myBodyMax = cube;
  return myBodyMax > 0.0;
}

bool kvUniMesherElemSizeMax::set_volume_by_mesh(const KMESHMesh* mesh, const TopoDS_Shape& shape) {
  if (!mesh || shape.IsNull()) return false;
  myBodyMax = 0.0;
  TopTools_IndexedMapOfShape shapes;
  TopExp::MapShapes(shape, TopAbs_SOLID, shapes);
  // Shells count only when the shape has no solid at all.
  if (shapes.IsEmpty()) TopExp::MapShapes(shape, TopAbs_SHELL, shapes);
  if (shapes.IsEmpty()) return false;
  KMESHDataMesh* dm = mesh->get_data_mesh();
  KMESH::CtrlProp::MeshVolume measure;
  measure.set_mesh(dm);
  for (int i = 1; i <= shapes.Extent(); ++i) {
    const KMESHDataSubmesh* sm = dm->MeshElements(shapes(i));
    // A solid without a submesh of its own is measured through that of its first shell.
    if (!sm) {
      if (shapes(i).ShapeType() != TopAbs_SOLID) return false;
      TopExp_Explorer shell(shapes(i), TopAbs_SHELL);
      if (!shell.More()) return false;
      sm = dm->MeshElements(shell.Current());
      if (!sm) return false;
    }
    for (KMDataElemIteratorPtr it = sm->get_elements(); it->more();) {
      const KMDataMeshElem* e = it->next();
      if (e->get_element_type() == KMDataElem_Volume)
        myBodyMax = std::max(myBodyMax, measure.get_element_value(e->get_id()));
    }
  }
  return myBodyMax > 0.0;
}

std::ostream& operator<<(std::ostream& out, kvUniMesherElemSizeMax& criterion) {
  return criterion.save_to_stream(out);
}

std::istream& operator>>(std::istream& in, kvUniMesherElemSizeMax& criterion) {
  return criterion.load_from_stream(in);
}
