// Groups, settings, counts and the dump of the mesh object.

#include <ostream>

#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataCommandWrapper.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "KORVANException.h"

// Puts the wrapper into the map and, when it has a data group, registers that group with the data
// mesh, so the two lists stay in step. The assignment replaces whatever the map holds under the id
// without deleting it, so callers first make sure that the id is free.
KMESHGroup* KMESHMesh::storeNewGroup(KMESHGroup* group, int id) {
  myGroups[id] = group;
  if (group->get_group_database()) myDataMesh->add_group(group->get_group_database());
  return group;
}

// Makes a group under the next free id. With ids 0, 1 and 3 taken and the counter at 2, the new
// group gets 2 and the counter moves to 3; the next call steps over 3 and hands out 4.
KMESHGroup* KMESHMesh::add_mesh_group(KMDataElemType type, const char* name, int& id,
                                      const TopoDS_Shape& shape,
                                      const boost::shared_ptr<KMESH::CtrlProp::Predicate>& pred) {
  // The counter skips ids that the group makers with explicit ids took.
  while (myGroups.count(myGroupIdCounter)) ++myGroupIdCounter;
  // Output only: the value the caller passes in is not read.
  id = myGroupIdCounter;
  KMESHGroup* g = new KMESHGroup(id, this, type, name, shape, pred);
  storeNewGroup(g, id);
  ++myGroupIdCounter;
  return g;
}

// Wraps a data group that already exists and keeps that group's own id. Passing the same data
// group again returns the wrapper made earlier, while a different data group with a taken id
// throws, as does a null pointer.
KMESHGroup* KMESHMesh::add_mesh_group(KMESHDataGroupBase* dataGroup) {
  if (!dataGroup) throw KORVANException("\"KMESHMesh::add_mesh_group(): null pointer\"");
  const int id = dataGroup->get_id();
  auto it = myGroups.find(id);
  if (it != myGroups.end()) {
    if (it->second->get_group_database() == dataGroup) return it->second;
    throw KORVANException("\"KMESHMesh::add_mesh_group() invalid ID\"");
  }
  KMESHGroup* g = storeNewGroup(new KMESHGroup(dataGroup), id);
  // The map is ordered by id, so its last key is the highest: with groups 2 and 7 the counter
  // becomes 8.
  myGroupIdCounter = myGroups.rbegin()->first + 1;
  return g;
}

// Makes wrappers for data groups that the data mesh holds and the map lacks, and tells whether it
// made at least one. It only adds: a wrapper whose data group has left the data mesh stays in the
// map.
bool KMESHMesh::sync_mesh_groups() {
  bool grew = false;
  for (KMESHDataGroupBase* dg : myDataMesh->get_groups()) {
    if (!dg || myGroups.count(dg->get_id())) continue;
    // Written to the map directly, since storeNewGroup would add the data group to the data mesh
    // whose groups are being walked here.
    myGroups[dg->get_id()] = new KMESHGroup(dg);
    grew = true;
  }
  // Set even when nothing was added, so the counter can also go down if the groups with the
  // highest ids were deleted. With no groups at all it keeps its value.
  if (!myGroups.empty()) myGroupIdCounter = myGroups.rbegin()->first + 1;
  return grew;
}

KMESHGroupIteratorPtr KMESHMesh::get_mesh_groups() const {
  return KMESHGroupIteratorPtr(new KMData_mapIterator<std::map<int, KMESHGroup*>>(myGroups));
}

KMESHGroup* KMESHMesh::get_mesh_group(int id) const {
  auto it = myGroups.find(id);
  return it == myGroups.end() ? nullptr : it->second;
}

// The ids come as a copy in ascending order, so a caller may delete groups while walking the list.
std::list<int> KMESHMesh::get_mesh_groupIds() const {
  std::list<int> ids;
  for (const auto& [id, g] : myGroups) ids.push_back(id);
  return ids;
}

// An unknown id is ignored. The data group is taken out of the data mesh while the wrapper that
// leads to it still exists, and the map entry goes last because each step before reads through the
// iterator. Pointers to the wrapper held elsewhere dangle afterwards.
void KMESHMesh::delete_group(int id) {
  auto it = myGroups.find(id);
  if (it == myGroups.end()) return;
  if (it->second->get_group_database()) myDataMesh->remove_group(it->second->get_group_database());
  delete it->second;
  myGroups.erase(it);
}

// A taken id returns the group found there as it is: the type, name and shape given are then
// ignored and its kind is not changed. The id counter is not advanced here; add_mesh_group skips
// the id later.
KMESHGroup* KMESHMesh::AddBoundaryGroup(KMDataElemType type, const char* name, int id,
                                        const TopoDS_Shape& shape) {
  if (KMESHGroup* g = get_mesh_group(id)) return g;
  KMESHGroup* g = storeNewGroup(new KMESHGroup(id, this, type, name, shape,
                                               boost::shared_ptr<KMESH::CtrlProp::Predicate>()),
                                id);
  g->kind = GUIGroupBoundary;
  return g;
}

// Shared by the makers without a shape. It builds the group on the data mesh, not on this object,
// and returns null when there is none. A taken id returns its group unchanged, so asking for a
// material group under the id of a boundary group gives back the boundary group, kind included.
KMESHGroup* KMESHMesh::addKindGroup(unsigned kind, KMDataElemType type, const char* name, int id) {
  if (!myDataMesh) return nullptr;
  if (KMESHGroup* g = get_mesh_group(id)) return g;
  KMESHGroup* g = storeNewGroup(new KMESHGroup(id, myDataMesh, type, name), id);
  g->kind = kind;
  return g;
}

KMESHGroup* KMESHMesh::AddBoundaryGroup(KMDataElemType type, const char* name, int id) {
  return addKindGroup(GUIGroupBoundary, type, name, id);
}

KMESHGroup* KMESHMesh::AddBodyCGroup(KMDataElemType type, const char* name, int id,
                                     const KMESHDataSubmesh*) {
  return addKindGroup(GUIGroupBodyCondition, type, name, id);
}

KMESHGroup* KMESHMesh::AddMaterialGroup(KMDataElemType type, const char* name, int id,
                                        const KMESHDataSubmesh*) {
  return addKindGroup(GUIGroupMaterial, type, name, id);
}

KMESHGroup* KMESHMesh::AddContactGroup(eGUIGroupType kind, KMDataElemType type, const char* name,
                                       int id, const KMESHDataSubmesh*) {
  return addKindGroup(unsigned(kind), type, name, id);
}

// The ids are collected first because delete_group erases from the map, which would invalidate the
// iterator of a loop running over it.
void KMESHMesh::RemoveGroups(eGUIGroupType kind) {
  std::list<int> ids;
  for (const auto& [id, g] : myGroups)
    if (g->kind == unsigned(kind)) ids.push_back(id);
  for (int id : ids) delete_group(id);
}

// Replaces a group by a standalone one with the same id, type, name and elements, and returns null
// when the id is unknown or has no data group. The old wrapper is deleted, so callers must go on
// with the returned pointer.
KMESHGroup* KMESHMesh::convert_to_independent_group(int id) {
  auto it = myGroups.find(id);
  if (it == myGroups.end() || !it->second->get_group_database()) return nullptr;
  KMESHGroup* old = it->second;
  KMESHDataGroupBase* oldData = old->get_group_database();
  KMESHGroup* g = new KMESHGroup(id, this, oldData->get_type(), old->get_name(), TopoDS_Shape(),
                                 boost::shared_ptr<KMESH::CtrlProp::Predicate>());
  it->second = g;
  // The old data group is only meant to leave the data mesh's list here: its elements and
  // properties are still read below, up to the deletion of the old wrapper.
  myDataMesh->remove_group(oldData);
  KMESHDataGroupBase* newData = g->get_group_database();
  myDataMesh->add_group(newData);
  // The cast is unchecked. It relies on the group having been made with a null shape and an empty
  // predicate, which is what makes its data group a standalone one that elements can be added to.
  KMESHDataGroup* standalone = static_cast<KMESHDataGroup*>(newData);
  for (KMDataElemIteratorPtr e = oldData->get_elements(); e->more();)
    standalone->get_element_group().add_elem(e->next());
  newData->set_color_group(oldData->get_color_group());
  // The role and the flags of the data group go with it.
  newData->setPartTopoMatInfo(oldData->get_group_type(), oldData->get_part_id(),
                              oldData->get_type(), oldData->getMeshTopoType(),
                              oldData->get_material_id());
  newData->set_internal_name(oldData->get_internal_name().c_str());
  newData->label = oldData->label;
  newData->is_surface = oldData->is_surface;
  newData->is_single_surface = oldData->is_single_surface;
  newData->use_paired_faces = oldData->use_paired_faces;
  newData->paired_faces_option = oldData->paired_faces_option;
  newData->contact_by_parts = oldData->contact_by_parts;
  newData->contact_part_ids = oldData->contact_part_ids;
  newData->main_node_id = oldData->main_node_id;
  // So do the section, material and contact data that the deck writers write for it.
  int shellKind = 0;
  unsigned shellCount = 0;
  // One buffer serves both property sets, so the shell values have to be stored in the new group
  // before the cross section values overwrite them.
  std::vector<double> values;
  oldData->get_shell_properties(shellKind, values, shellCount);
  newData->set_shell_properties(shellKind, values, shellCount);
  oldData->get_cross_section_properties(values);
  newData->set_cross_section_properties(values);
  newData->set_material_items(oldData->get_material_items());
  newData->set_ndofs(oldData->get_ndofs());
  newData->setContactSurfaceData(oldData->getContactSurfaceData());
  // Kind and flags belong to the wrapper, not to the data group, so they are copied separately,
  // before the old wrapper goes.
  g->kind = old->kind;
  g->flag1 = old->flag1;
  g->flag2 = old->flag2;
  delete old;
  return g;
}

// ---------------------------------------------------------------------------------------------
// Settings

void KMESHMesh::set_dimension(unsigned int d) { myDataMesh->set_dimension(d); }
int KMESHMesh::get_dimension() const { return int(myDataMesh->get_dimension()); }
void KMESHMesh::setTemperatureZero(double v) { myDataMesh->temperature_zero = v; }
KMDataElemType KMESHMesh::get_element_type(int id, bool isElement) const {
  return myDataMesh->get_element_type(id, isElement);
}
const std::list<KMESHDataCommands*>& KMESHMesh::get_mesh_log() const {
  return myDataMesh->get_command_wrapper()->get_commands();
}
void KMESHMesh::clear_mesh_log() { myDataMesh->get_command_wrapper()->Clear(); }

// ---------------------------------------------------------------------------------------------
// Counts

namespace {
// Selects the count for an element order; a value other than linear or quadratic gives the sum.
// With 10 linear and 4 quadratic elements the results are 10, 4 and 14. The sum is formed in long
// long and narrowed to int at the end.
int pick(KMDataElementOrder order, long long linear, long long quadratic) {
  switch (order) {
    case KMDataOrder_Linear:
      return int(linear);
    case KMDataOrder_Quadratic:
      return int(quadratic);
    default:
      return int(linear + quadratic);
  }
}
}  // namespace

// Each use asks the data mesh again, so the counts follow its current state.
#define INFO myDataMesh->get_mesh_info()

int KMESHMesh::get_number_of_nodes() const { return myDataMesh->get_number_of_nodes(); }
int KMESHMesh::get_0d_elem_count() const { return int(INFO.nb0DElements); }
int KMESHMesh::get_spheres_count() const { return int(INFO.nbBalls); }
int KMESHMesh::get_number_of_edges(KMDataElementOrder o) const {
  return pick(o, INFO.nbEdges, INFO.nbQuadEdges);
}
// Bi-quadratic triangles are part of the quadratic count: with 6 quadratic and 2 bi-quadratic ones
// it is 8, and get_quad_tri_count gives the 2 among them. Adding the two results would count those
// twice. Quadrangles and 27-node hexahedra follow the same pattern.
int KMESHMesh::get_triangles_count(KMDataElementOrder o) const {
  return pick(o, INFO.nbTriangles, INFO.nbQuadTriangles + INFO.nbBiQuadTriangles);
}
int KMESHMesh::get_quad_tri_count() const { return int(INFO.nbBiQuadTriangles); }
int KMESHMesh::get_quads_count(KMDataElementOrder o) const {
  return pick(o, INFO.nbQuadrangles, INFO.nbQuadQuadrangles + INFO.nbBiQuadQuadrangles);
}
int KMESHMesh::get_quad_quad_count() const { return int(INFO.nbBiQuadQuadrangles); }
int KMESHMesh::get_polygons_count() const { return int(INFO.nbPolygons); }
// Polygons count as linear faces, so the linear count can exceed linear triangles plus
// quadrangles.
int KMESHMesh::get_number_of_faces(KMDataElementOrder o) const {
  return pick(o, INFO.nbTriangles + INFO.nbQuadrangles + INFO.nbPolygons,
              INFO.nbQuadTriangles + INFO.nbBiQuadTriangles + INFO.nbQuadQuadrangles +
                  INFO.nbBiQuadQuadrangles);
}
int KMESHMesh::get_tetras_count(KMDataElementOrder o) const {
  return pick(o, INFO.nbTetras, INFO.nbQuadTetras);
}
int KMESHMesh::get_hexas_count(KMDataElementOrder o) const {
  return pick(o, INFO.nbHexas, INFO.nbQuadHexas + INFO.nbTriQuadHexas);
}
int KMESHMesh::get_tri_quad_hex_count() const { return int(INFO.nbTriQuadHexas); }
int KMESHMesh::get_pyramids_count(KMDataElementOrder o) const {
  return pick(o, INFO.nbPyramids, INFO.nbQuadPyramids);
}
int KMESHMesh::get_prisms_count(KMDataElementOrder o) const {
  return pick(o, INFO.nbPrisms, INFO.nbQuadPrisms);
}
int KMESHMesh::get_hex_prism_count() const { return int(INFO.nbHexPrisms); }
int KMESHMesh::get_polyhedrons_count() const { return int(INFO.nbPolyhedrons); }
// Hexagonal prisms and polyhedrons have no order of their own here and count as linear.
int KMESHMesh::get_volumes_count(KMDataElementOrder o) const {
  return pick(o,
              INFO.nbTetras + INFO.nbHexas + INFO.nbPyramids + INFO.nbPrisms + INFO.nbHexPrisms +
                  INFO.nbPolyhedrons,
              INFO.nbQuadTetras + INFO.nbQuadHexas + INFO.nbTriQuadHexas + INFO.nbQuadPyramids +
                  INFO.nbQuadPrisms);
}

#undef INFO

namespace {
// Tallies elements by their number of nodes and prints one line per number, in ascending order. A
// null or exhausted iterator prints nothing.
void detailLines(std::ostream& os, KMDataElemIteratorPtr it) {
  std::map<int, int> byCount;
  while (it && it->more()) ++byCount[it->next()->get_number_of_nodes()];
  for (const auto& [n, count] : byCount)
    os << "--> nb nodes: " << n << " - nb elemens:\t" << count << "\n";
}

// Wraps a typed face or volume iterator as one over general elements, so that detailLines serves
// both.
template <class IT>
KMDataElemIteratorPtr asElems(const boost::shared_ptr<IT>& it) {
  typedef typename IT::value_type V;
  return KMDataElemIteratorPtr(new KMDataCastIterator<const KMDataMeshElem*, V>(it));
}
}  // namespace

std::ostream& KMESHMesh::Dump(std::ostream& os) const {
  os << "========================== Dump mesh ==========================\n\n";
  os << "1) Total number of nodes:   \t" << get_number_of_nodes() << "\n";
  os << "2) Total number of edges:   \t" << get_number_of_edges() << "\n";
  os << "3) Total number of faces:   \t" << get_number_of_faces() << "\n";
  os << "4) Total number of polygons:\t" << get_polygons_count() << "\n";
  os << "5) Total number of volumes:\t" << get_volumes_count() << "\n";
  os << "6) Total number of polyhedrons:\t" << get_polyhedrons_count() << "\n\n";
  for (int block = 0; block < 2; ++block) {
    const KMDataElementOrder o = block == 0 ? KMDataOrder_Linear : KMDataOrder_Quadratic;
    const char* w = block == 0 ? "linear" : "quadratic";
    // Continues the numbering after the six totals: the linear block uses 7 to 9, the quadratic
    // one 10 to 12.
    const int n = block == 0 ? 7 : 10;
    os << n << ") Total number of " << w << " edges:\t" << get_number_of_edges(o) << "\n";
    const int faces = get_number_of_faces(o);
    os << n + 1 << ") Total number of " << w << " faces:\t" << faces << "\n";
    if (faces > 0) {
      const int tri = get_triangles_count(o), quad = get_quads_count(o);
      os << n + 1 << ".1) Number of " << w << " triangles:  \t" << tri << "\n";
      os << n + 1 << ".2) Number of " << w << " quadrangles:\t" << quad << "\n";
      // True only when there are polygons, hence only in the linear block: 5 triangles, 3
      // quadrangles and 2 polygons make 10 faces against 8. Quadratic faces are triangles or
      // quadrangles, so there the sums agree.
      if (tri + quad != faces) {
        os << n + 1 << ".3) Faces in detail: \n";
        detailLines(os, asElems(myDataMesh->get_faces_iterator(false)));
      }
    }
    const int volumes = get_volumes_count(o);
    os << n + 2 << ") Total number of " << w << " volumes:\t" << volumes << "\n";
    if (volumes > 0) {
      const int hex = get_hexas_count(o), tet = get_tetras_count(o), pri = get_prisms_count(o),
                pyr = get_pyramids_count(o);
      os << n + 2 << ".1) Number of " << w << " hexahedrons:\t" << hex << "\n";
      os << n + 2 << ".2) Number of " << w << " tetrahedrons:\t" << tet << "\n";
      os << n + 2 << ".3) Number of " << w << " prisms:      \t" << pri << "\n";
      os << n + 2 << ".4) Number of " << w << " pyramids:\t" << pyr << "\n";
      // Likewise reached only in the linear block, when hexagonal prisms or polyhedrons are
      // present; the four quadratic kinds add up to the quadratic total.
      if (hex + tet + pri + pyr != volumes) {
        os << n + 2 << ".5) Volumes in detail: \n";
        detailLines(os, asElems(myDataMesh->get_volumes_iterator(false)));
      }
    }
    os << "\n";
  }
  os << "===========================================================================\n";
  return os;
}
