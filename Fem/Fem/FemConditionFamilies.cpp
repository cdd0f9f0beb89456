/*
 * Gives three families of conditions their scoping, their validity check and, for domain
 * conditions and sources, the way into a solver case record. The step table is first read into
 * rows, and each row then becomes one step of the CAEBodyC record under the same index. Domain and
 * initial conditions share the mapping of the scoping choice and the body check, while sources
 * hide the choice and report themselves valid. Apart from that path, the mesh volume of the scoped
 * bodies is summed element by element from the data meshes of the project's mesh group.
 */
#include "Fem/FemConditionFamilies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "BCEntry.h"
#include "CAEBodyC.h"
#include "EditorCoreData.h"
#include "Fem/FemMeshGroup.h"
#include "GeometryTools.h"
#include "Fem/ProjectFem.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "kvUnitSentinel.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Fem::FemDC, Fem::FemConditionBase)
KV_PROPERTY_SOURCE(Fem::FemSource, Fem::FemConditionBase)
KV_PROPERTY_SOURCE(Fem::FemIC, Fem::FemConditionBase)

namespace Fem {

namespace {

// Shifts the zero-based position in ScopingMethodEnums to the codes getScopedPartIds switches on:
// "All Bodies" sits at index 1 and gives 2. Reordering the enum texts would therefore change the
// scoping. Any other index gives 0, which scopes no part.
int bodyScoping(long index) {
  switch (index) {
    case 0: return 1;
    case 1: return 2;
    default: return 0;
  }
}

/// The volume of a volume element as the solvers integrate it, over the element's shape
/// functions: a quadratic element with curved sides (on a round face) holds more than its
/// corners span, and a body force spread over the corners' volume would load it beyond its total.
/// Other volumes: the tetrahedra from the centre to the fans of their faces.
double elementVolume(const KMDataMeshElem& e, const KMDataMeshHub& data) {
  using G = kvMsh::GeometryTools;
  const int count = e.get_number_of_nodes();
  // A negative node count is taken as zero, since cast to std::size_t it would ask for a huge
  // vector.
  std::vector<const KMDataMeshNode*> n(static_cast<std::size_t>(std::max(count, 0)));
  bool held = count > 0;
  // The assignment stands left of &&, so each slot is filled even after a missing node; one null
  // makes held false and sends the element to the general sum below.
  for (int i = 0; i < count; ++i) held = (n[static_cast<std::size_t>(i)] = e.get_mesh_node(i)) && held;
  if (held) {
    // Right-handed here, where the data mesh's forward elements come out negative.
    switch (e.GetEntityType()) {
      case KMDataEntity_Tetrahedron:
        // The count is compared before the nodes are indexed. An element whose count does not fit
        // its type leaves the switch and is measured by the general sum instead of reading past
        // the end of n.
        if (count == 4) return std::abs(G::TetrahedronVolume(n[0], n[1], n[2], n[3]));
        break;
      case KMDataEntity_QuadraticTetrahedron:
        if (count == 10)
          return std::abs(G::TetrahedronVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9]));
        break;
      case KMDataEntity_Pyramid:
        if (count == 5) return std::abs(G::PyramidVolume(n[0], n[1], n[2], n[3], n[4]));
        break;
      case KMDataEntity_QuadraticPyramid:
        if (count == 13)
          return std::abs(G::PyramidVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], n[12]));
        break;
      case KMDataEntity_Pentahedron:
        if (count == 6) return std::abs(G::WedgeVolume(n[0], n[1], n[2], n[3], n[4], n[5]));
        break;
      case KMDataEntity_QuadraticPentahedron:
        if (count == 15)
          return std::abs(G::WedgeVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], n[12],
                                         n[13], n[14]));
        break;
      case KMDataEntity_Hexahedron:
        if (count == 8) return std::abs(G::HexahedronVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]));
        break;
      case KMDataEntity_QuadraticHexahedron:
      case KMDataEntity_TriquadraticHexahedron:
        // The 27-node kind by its 20 edge nodes: the face and volume centres come last.
        if (count == 20 || count == 27)
          return std::abs(G::HexahedronVolume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11],
                                              n[12], n[13], n[14], n[15], n[16], n[17], n[18], n[19]));
        break;
      default: break;
    }
  }
  // The general sum serves types the switch does not list, counts that do not fit and elements
  // with a missing node. It needs the corner nodes only.
  const std::vector<std::vector<unsigned>> faces = e.getSubmeshCornerNodes();
  std::array<double, 3> c{0.0, 0.0, 0.0};
  const int corners = e.get_corner_nodes_count();
  if (corners <= 0 || faces.empty()) return 0.0;
  // The centre is the mean of the corners, which are the first nodes of the element. A missing
  // corner makes the volume zero, because a centre taken from the others would be wrong.
  for (int i = 0; i < corners; ++i) {
    const KMDataMeshNode* n = e.get_mesh_node(i);
    if (!n) return 0.0;
    c[0] += n->X() / corners;
    c[1] += n->Y() / corners;
    c[2] += n->Z() / corners;
  }
  double volume = 0.0;
  for (const auto& face : faces) {
    if (face.size() < 3) continue;
    const KMDataMeshNode* a = data.get_node_by_id(face[0]);
    // A face is cut into triangles around its first corner: four corners give (0,1,2) and (0,2,3).
    // Each triangle with the centre forms a tetrahedron of |u·(v×w)|/6, and the absolute value
    // makes the winding of the face irrelevant. A unit cube has 12 such triangles of 1/12 each,
    // which add up to 1.
    for (std::size_t k = 1; k + 1 < face.size(); ++k) {
      const KMDataMeshNode* b = data.get_node_by_id(face[k]);
      const KMDataMeshNode* d = data.get_node_by_id(face[k + 1]);
      if (!a || !b || !d) continue;
      const double u[3] = {a->X() - c[0], a->Y() - c[1], a->Z() - c[2]};
      const double v[3] = {b->X() - c[0], b->Y() - c[1], b->Z() - c[2]};
      const double w[3] = {d->X() - c[0], d->Y() - c[1], d->Z() - c[2]};
      volume += std::abs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                         u[2] * (v[0] * w[1] - v[1] * w[0])) /
                6.0;
    }
  }
  return volume;
}

/// The scoping check of the body families: "All Bodies" acts on the project's unsuppressed
/// bodies, so it holds while there is one; any other scoping is the base's check.
int checkBodyScoping(FemConditionBase& condition) {
  // The qualified call bypasses virtual dispatch. A plain check_input() would reach the family's
  // override, which calls this function again without end.
  if (condition.getScopingMethod() != 2) return condition.FemConditionBase::check_input();
  std::vector<unsigned int> parts;
  // Both tests are needed: getScopedPartIds also returns true with an empty list, for instance
  // when the project is no ProjectFem.
  const Interface::eKVObjectState state =
      condition.getScopedPartIds(parts) && !parts.empty() ? Interface::Valid : Interface::Undefined;
  condition.setObjectState(state);
  return state;
}

}  // namespace

// --- domain conditions -----------------------------------------------------------------------

const char* FemDC::ScopingMethodEnums[] = {"Geometry Selection", "All Bodies", nullptr};

FemDC::FemDC() {
  ScopingMethod.set_enums(ScopingMethodEnums);
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(8));
  updatePropertyVisibility();
}
FemDC::~FemDC() = default;

int FemDC::getScopingMethod() const { return bodyScoping(ScopingMethod.get_value()); }

int FemDC::check_input() { return checkBodyScoping(*this); }

// All rows are read before the first step is added, so a table that cannot be read adds no step.
// The division works on the local rows and leaves the table as it is.
bool FemDC::addTableSteps(kvCAE::CAEBodyC* body, double divisor) const {
  std::vector<StepRow> rows;
  if (!readStepRows(rows)) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<double>& values = rows[i].values;
    // A value left blank keeps the unset marker: divided, it would pass for a number.
    if (divisor != 1.0)
      for (double& v : values)
        if (!kvUnit::isInvalidValue(v)) v /= divisor;
    body->addStep(static_cast<unsigned>(i),
                  new kvCAE::BCEntry(getTimeByStep(static_cast<unsigned>(i)), rows[i].imposed, values, rows[i].kind));
  }
  return true;
}

bool FemDC::getDCValues(kvCAE::CAEBodyC* body) {
  // Without a record, or for type 16, there is nothing to fill, which counts as success. A table
  // of at most one row is a failure and leaves the record untouched.
  if (!body || mConditionType == 16) return true;
  if (!mTableData || mTableData->rowCount() <= 1) return false;
  body->allBodies = getScopingMethod() == 2;
  body->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(mConditionType), 3);
  // The divisor 1.0 passes the table values on unchanged. When this call fails, the record already
  // has its combo but no steps.
  return addTableSteps(body, 1.0);
}

// Returns 0.0 without a mesh group and when no scoped part has volume elements, so a caller that
// divides by the result has to handle zero.
double FemDC::calScopedMeshVolume() const {
  auto* fem = dynamic_cast<ProjectFem*>(get_project());
  auto* meshGroup = fem ? dynamic_cast<FemMeshGroup*>(fem->getMeshGroup()) : nullptr;
  if (!meshGroup) return 0.0;
  std::vector<unsigned> parts;
  if (getScopingMethod() == 2) {
    parts = fem->getUnsuppressedPartIds();
  } else {
    // Only unsuppressed whole-body entries count, and a body listed twice is taken once; otherwise
    // its volume would be added twice.
    for (std::size_t i = 0; i < Geometry.objects.size() && i < Geometry.names.size(); ++i)
      if (Geometry.objects[i] && !Geometry.objects[i]->isSuppressed() && Geometry.names[i] == "Body1" &&
          !isRepeatedEntry(i))
        parts.push_back(Geometry.objects[i]->getObjectId());
  }
  double volume = 0.0;
  for (unsigned id : parts) {
    KMESHMesh* mesh = meshGroup->getKMeshByPartId(id);
    const KMESHDataMesh* data = mesh ? mesh->get_data_mesh() : nullptr;
    if (!data) continue;
    if (data->get_volumes_count() <= 0) continue;
    for (KMDataVolumeIteratorPtr it = data->get_volumes_iterator(); it && it->more();)
      if (const KMDataMeshElem* e = it->next()) volume += elementVolume(*e, *data);
  }
  return volume;
}

// --- sources -----------------------------------------------------------------------------

FemSource::FemSource() {
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7));
  ScopingMethod.setStatus(Obj::Property::Hidden, true);
}
FemSource::~FemSource() = default;

// The selection is not looked at here, so an empty one does not make a source undefined.
int FemSource::check_input() {
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// Here the rows are read before setCombo, so a failed read leaves the record untouched, unlike in
// getDCValues.
bool FemSource::getSourceValues(kvCAE::CAEBodyC* body) {
  if (!body) return true;
  std::vector<StepRow> rows;
  if (!readStepRows(rows)) return false;
  body->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(mConditionType), 3);
  for (std::size_t i = 0; i < rows.size(); ++i)
    body->addStep(static_cast<unsigned>(i), new kvCAE::BCEntry(getTimeByStep(static_cast<unsigned>(i)),
                                                               rows[i].imposed, rows[i].values, rows[i].kind));
  return true;
}

// --- initial conditions --------------------------------------------------------------------

const char* FemIC::ScopingMethodEnums[] = {"Geometry Selection", "All Bodies", nullptr};

FemIC::FemIC() {
  ScopingMethod.set_enums(ScopingMethodEnums);
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(8));
  updatePropertyVisibility();
}
FemIC::~FemIC() = default;

int FemIC::getScopingMethod() const { return bodyScoping(ScopingMethod.get_value()); }

int FemIC::check_input() { return checkBodyScoping(*this); }

void FemIC::ExecuteAfterResume() {
  // Relinking needs the project to look the objects up; the step table is fitted with or without
  // one.
  if (mProject) Geometry.relinkObjectsNoEvent(mProject);
  fitStepTableToStudy();
}

}  // namespace Fem
