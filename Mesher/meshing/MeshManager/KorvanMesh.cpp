/*
 * Holds the mesh of one part, wrapping an owned mesh-database mesh together with the part's
 * attributes, id maps and particle mesh. Copying a part takes a new database mesh and refills it
 * through copyMeshDatabase, which works in the order nodes, elements, groups because each step
 * looks up the ids made before it. Destruction empties the mesh, deletes it and then gives its
 * study back to the mesh creator. For display, extractDisplayFEMesh renumbers the nodes and uses
 * the part's topology to sort elements into interior and exterior ones.
 */
#include "KorvanMesh.h"

#include <limits>
#include <unordered_map>

#include "Console.h"
#include "FEDisplayMesh.h"
#include "KMDataBall.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMDataMeshElemGroup.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMESHConditions.h"
#include "KMESHCreator.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMaterial.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "MeshElementCopy.h"

namespace kvMsh {

unsigned int KorvanPartId = 10000;
unsigned int KorvanMeshGroupId = 10000;

namespace {

// Both numbers are used before they are raised, so the first mesh gets 10000 for each and the next
// 10001. Copying a part that has a database mesh uses up a pair as well, since the copy
// constructor calls this too.
KMESHMesh* newMeshDatabase() {
  KMESHMesh* mesh = KMESHCreator::get()->generate_mesh(int(KorvanMeshGroupId), int(KorvanPartId),
                                                       false);
  ++KorvanMeshGroupId;
  ++KorvanPartId;
  return mesh;
}

// Lets callers cover a missing mesh and a missing data mesh with one null test.
KMESHDataMesh* dataOf(const KMESHMesh* mesh) { return mesh ? mesh->get_data_mesh() : nullptr; }

// The display element kind (MSH type) of a data-mesh element, 0 when the display mesh has none.
int mshTypeOf(const KMDataMeshElem* e) {
  switch (e->GetEntityType()) {
    case KMDataEntity_Edge: return 1;
    case KMDataEntity_QuadraticEdge: return 8;
    case KMDataEntity_Triangle: return 2;
    case KMDataEntity_QuadraticTriangle: return 9;
    case KMDataEntity_Quadrangle: return 3;
    case KMDataEntity_QuadraticQuadrangle: return 16;
    case KMDataEntity_Tetrahedron: return 4;
    case KMDataEntity_QuadraticTetrahedron: return 11;
    case KMDataEntity_Hexahedron: return 5;
    case KMDataEntity_QuadraticHexahedron: return 17;
    default: return 0;
  }
}

// Copies the settings of a group but not its members; copyMeshDatabase adds those afterwards, once
// it has fixed the group's type.
void copyGroupData(const KMESHDataGroupBase& from, KMESHDataGroupBase& to) {
  to.set_internal_name(from.get_internal_name().c_str());
  to.set_group_type(from.get_group_type());
  to.setPartTopoMatInfo(from.get_group_type(), from.get_part_id(), from.get_type(),
                        from.getMeshTopoType(), from.get_material_id());
  to.set_ndofs(from.get_ndofs());
  int kind = 0;
  unsigned count = 0;
  // One buffer serves both property pairs, so the shell values must be handed to `to` before the
  // cross-section getter receives the buffer.
  std::vector<double> values;
  from.get_shell_properties(kind, values, count);
  to.set_shell_properties(kind, values, count);
  from.get_cross_section_properties(values);
  to.set_cross_section_properties(values);
  to.set_material_items(from.get_material_items());
  to.setContactSurfaceData(from.getContactSurfaceData());
  to.set_color_group(from.get_color_group());
  to.label = from.label;
  to.use_paired_faces = from.use_paired_faces;
  to.paired_faces_option = from.paired_faces_option;
  to.contact_part_ids = from.contact_part_ids;
  to.contact_by_parts = from.contact_by_parts;
  to.is_surface = from.is_surface;
  to.is_single_surface = from.is_single_surface;
  to.main_node_id = from.main_node_id;
}

}  // namespace

// A failed entity does not stop the copy: the rest is still made and the result turns false at the
// end. The target has to be empty, because the source ids are requested again unchanged and would
// meet ids already in use.
bool copyMeshDatabase(const KMESHMesh& source, KMESHMesh& target) {
  const KMESHDataMesh* from = source.get_data_mesh();
  KMESHDataMesh* to = target.get_data_mesh();
  if (!from || !to) return false;
  bool complete = true;
  for (KMDataNodeIteratorPtr it = from->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    if (!to->add_node_and_id(n->X(), n->Y(), n->Z(), int(n->get_id()))) complete = false;
  }
  for (KMDataElemIteratorPtr it = from->get_element_iterator(KMDataElem_All); it->more();) {
    const KMDataMeshElem* e = it->next();
    // Nodes were copied by the loop above, and 0-D elements are not carried over; passing over
    // them does not make the copy count as incomplete.
    if (e->get_element_type() == KMDataElem_Node || e->get_element_type() == KMDataElem_0D)
      continue;
    // The element is described by node ids, not node pointers, because the source's node objects
    // belong to the other data mesh. This is why the target's nodes must exist by now.
    const KMDataMeshElem* made = addElementLike(*to, *e, elementNodeIds(*e), int(e->get_id()));
    if (!made) {
      complete = false;
      continue;
    }
    // extractDisplayFEMesh later passes the shape tag on as the display element's geometric
    // entity, so without this line a copied part would lose that link.
    made->set_shape_tag(e->get_shape_tag());
    made->set_paired_volume(e->get_paired_volume());
    made->set_paired_face(e->get_paired_face());
  }
  for (KMESHGroupIteratorPtr it = source.get_mesh_groups(); it->more();) {
    const KMESHGroup* g = it->next();
    const KMESHDataGroupBase* data = g ? g->get_group_database() : nullptr;
    if (!data) continue;
    KMESHGroup* copy = target.AddContactGroup(eGUIGroupType(g->get_kind()), data->get_type(),
                                              g->get_name(), data->get_id());
    // The settings and members can only be written to a KMESHDataGroup; a group that could not be
    // added, or whose data is of another class, is skipped and reported through the result.
    auto* plain = copy ? dynamic_cast<KMESHDataGroup*>(copy->get_group_database()) : nullptr;
    if (!plain) {
      complete = false;
      continue;
    }
    copy->flag1 = g->flag1;
    copy->flag2 = g->flag2;
    copyGroupData(*data, *plain);
    // The type first, while the group is empty: a group that holds members takes their type
    // instead, and a 0-D group holding the part's rigid-body node would become a node group.
    plain->set_type(data->get_type());
    for (KMDataElemIteratorPtr m = data->get_elements(); m && m->more();) {
      const KMDataMeshElem* e = m->next();
      // Nodes and elements are looked up by separate calls, so a group holding node 5 and one
      // holding element 5 each get the right member. Taking the member from `to` keeps the copied
      // group from pointing into the source mesh.
      const KMDataMeshElem* mine = e->get_element_type() == KMDataElem_Node
                                       ? to->look_for_node(int(e->get_id()))
                                       : to->look_for_element(int(e->get_id()));
      if (mine) plain->get_element_group().add_elem(mine);
    }
  }
  return complete;
}

KorvanMesh::KorvanMesh() : kmesh(newMeshDatabase()), particleMesh(new FEDisplayMesh()) {}

KorvanMesh::KorvanMesh(KMESHMesh* mesh) : kmesh(mesh), particleMesh(new FEDisplayMesh()) {}

// The database mesh and the particle mesh are duplicated, whereas materialItems is copied as a
// pointer, so source and copy refer to the same material object. other.particleMesh is
// dereferenced and must not be null.
KorvanMesh::KorvanMesh(const KorvanMesh& other)
    : nodeIncremental(other.nodeIncremental),
      elemIncremental(other.elemIncremental),
      elemIdMap(other.elemIdMap),
      nodeIdMap(other.nodeIdMap),
      partName(other.partName),
      materialName(other.materialName),
      partObjId(other.partObjId),
      matObjId(other.matObjId),
      topoType(other.topoType),
      createParticles(other.createParticles),
      boundingBox(other.boundingBox),
      particleType(other.particleType),
      particleMesh(new FEDisplayMesh(*other.particleMesh)),
      shellLayerType(other.shellLayerType),
      shellThicknesses(other.shellThicknesses),
      shellIntegrationPoints(other.shellIntegrationPoints),
      beamCrossSection(other.beamCrossSection),
      materialItems(other.materialItems) {
  for (int k = 0; k < 3; ++k) centerXYZ[k] = other.centerXYZ[k];
  // A source without a database mesh gives a copy without one: kmesh keeps its null default and no
  // number is drawn from the counters.
  if (!other.kmesh) return;
  kmesh = newMeshDatabase();
  kmesh->set_mesh_shape(other.kmesh->get_shape_of_mesh());
  if (dataOf(other.kmesh)) kmesh->set_dimension(unsigned(other.kmesh->get_dimension()));
  kmesh->set_length_unit(other.kmesh->get_length_unit());
  copyMeshDatabase(*other.kmesh, *kmesh);
}

KorvanMesh::~KorvanMesh() {
  clear();
  // The data pointer and the study id are read before the delete because kmesh cannot be asked for
  // them afterwards, and release_meshgen_context needs both.
  const KMESHDataMesh* data = dataOf(kmesh);
  const int study = kmesh ? kmesh->get_study_id() : 0;
  const bool had = kmesh != nullptr;
  delete kmesh;
  // A part mesh made here has a study of its own, which would stay in the mesh creator with its
  // emptied data mesh for the rest of the process: it goes once nothing else uses it.
  if (had) KMESHCreator::get()->release_meshgen_context(study, data);
  delete particleMesh;
}

// The default for integration points is 3, not 0, matching the member initialiser. The particle
// mesh is replaced by a new object, so a pointer taken earlier from the public particleMesh field
// is no longer valid after this call.
void KorvanMesh::init() {
  nodeIncremental = 0;
  elemIncremental = 0;
  partName = "undefined";
  partObjId = 0;
  matObjId = 0;
  topoType = MeshTopoNone;
  createParticles = false;
  particleType = kvCAE::ParticleByNone;
  for (double& c : centerXYZ) c = 0.0;
  boundingBox.clear();
  shellThicknesses.clear();
  beamCrossSection.clear();
  shellLayerType = 0;
  shellIntegrationPoints = 3;
  delete particleMesh;
  particleMesh = new FEDisplayMesh();
}

// The shape is replaced by a null shape before the mesh is emptied. The destructor runs this too,
// so material items that were set must still exist when the part mesh is destroyed; they are
// emptied here but not deleted.
void KorvanMesh::clear() {
  if (kmesh) {
    kmesh->set_mesh_shape(TopoDS_Shape());
    kmesh->Clear();
  }
  clearIdMap();
  if (materialItems) materialItems->clear();
}

// A second call with the same key replaces the earlier entry, and a type other than the two
// enumerators changes nothing.
void KorvanMesh::set_kmeshId_to_lmeshId(EntityType type, unsigned int k, unsigned int l) {
  if (type == ENTITY_NODE)
    nodeIdMap[k] = l;
  else if (type == ENTITY_ELEMENT)
    elemIdMap[k] = l;
}

void KorvanMesh::clearIdMap() {
  nodeIdMap.clear();
  elemIdMap.clear();
}

// The two overloads fill different fields and share only the part id: this one sets topology,
// particle settings and box, the other one material and names. A full description needs both
// calls, in either order, with the same id.
void KorvanMesh::setPartInfo(unsigned int id, MeshTopoType topo, bool particles,
                             const std::vector<double>& box, kvCAE::ParticleByType kind) {
  partObjId = id;
  topoType = topo;
  createParticles = particles;
  boundingBox = box;
  particleType = kind;
}

void KorvanMesh::setPartInfo(unsigned int id, unsigned int matId, const std::string& name,
                             const char* matName) {
  partObjId = id;
  matObjId = matId;
  partName = name;
  // A null name is stored as an empty string, since a std::string must not be assigned from a null
  // pointer.
  materialName = matName ? matName : "";
}

// Returns what both setPartInfo overloads stored, except the topology, which callers read from the
// public topoType field.
void KorvanMesh::getPartInfo(unsigned int& id, unsigned int& matId, std::string& name,
                             std::string& matName, bool& particles, std::vector<double>& box,
                             kvCAE::ParticleByType& kind) const {
  id = partObjId;
  matId = matObjId;
  name = partName;
  matName = materialName;
  particles = createParticles;
  box = boundingBox;
  kind = particleType;
}

void KorvanMesh::setShellInfo(int layerType, const std::vector<double>& thicknesses,
                              unsigned int integrationPoints) {
  shellLayerType = layerType;
  shellThicknesses = thicknesses;
  shellIntegrationPoints = integrationPoints;
}

void KorvanMesh::getShellInfo(int& layerType, std::vector<double>& thicknesses,
                              unsigned int& integrationPoints) const {
  layerType = shellLayerType;
  thicknesses = shellThicknesses;
  integrationPoints = shellIntegrationPoints;
}

// These forwards use kmesh without a test, so they need a part that has a database mesh.
// setTemperatureZero below makes the test itself and does nothing without one.
void KorvanMesh::set_amp_group(KMESHBoundaryConditions* list) { kmesh->set_amp_group(list); }
KMESHBoundaryConditions* KorvanMesh::get_amp_group() { return kmesh->get_amp_group(); }
void KorvanMesh::set_ic_group(KMESHInitialConditions* list) { kmesh->set_ic_group(list); }
KMESHInitialConditions* KorvanMesh::get_ic_group() { return kmesh->get_ic_group(); }
void KorvanMesh::set_bodyc_amp_group(KMESHBodyConditions* list) {
  kmesh->set_bodyc_amp_group(list);
}
KMESHBodyConditions* KorvanMesh::get_bodyc_amp_group() { return kmesh->get_bodyc_amp_group(); }
void KorvanMesh::set_length_unit(const std::string& unit) { kmesh->set_length_unit(unit); }
void KorvanMesh::set_mesh_shape(TopoDS_Shape& shape) { kmesh->set_mesh_shape(shape); }
void KorvanMesh::set_dimension(unsigned int dimension) { kmesh->set_dimension(dimension); }
unsigned int KorvanMesh::get_dimension() const { return unsigned(kmesh->get_dimension()); }

void KorvanMesh::setTemperatureZero(double value) {
  if (kmesh) kmesh->setTemperatureZero(value);
}

bool KorvanMesh::getSourceShape(TopoDS_Shape& shape) const {
  shape = kmesh->get_shape_of_mesh();
  return true;
}

unsigned int KorvanMesh::getNumNodes() const {
  const KMESHDataMesh* data = dataOf(kmesh);
  return data ? unsigned(data->get_number_of_nodes()) : 0u;
}

unsigned int KorvanMesh::getMaxNodeId() const {
  const KMESHDataMesh* data = dataOf(kmesh);
  // An empty mesh reports 0 without asking for a highest id, which makes 1 the first id
  // addRigidBodyNode hands out.
  if (!data || data->get_number_of_nodes() == 0) return 0;
  return unsigned(data->get_max_node_id());
}

unsigned int KorvanMesh::getNumParticles() const {
  return particleMesh ? unsigned(particleMesh->getNodes().size()) : 0u;
}

KMDataMeshNode* KorvanMesh::addRigidBodyNode(double x, double y, double z) {
  KMESHDataMesh* data = dataOf(kmesh);
  if (!data) return nullptr;
  // The reference node takes the id past the highest of the part, never a free id below it:
  // it is then the part's highest node, which the solver meshes number it by.
  const unsigned highest = getMaxNodeId();
  // Ids are passed as int, so a part whose highest id is already the largest int has no room for
  // another node and gets null. Otherwise a part with ids up to 120 gets node 121, even when 57 is
  // unused.
  if (highest >= unsigned(std::numeric_limits<int>::max())) return nullptr;
  return data->add_node_and_id(x, y, z, int(highest + 1));
}

// Every node has the same weight, so the result is not the middle of the bounding box: nodes at x
// = 0, 1, 2 and 9 give 12 / 4 = 3, whereas the box middle is 4.5. The early return for an empty
// mesh also keeps the division away from a zero count.
void KorvanMesh::calculate_center_xyz() {
  const KMESHDataMesh* data = dataOf(kmesh);
  if (!data || data->get_number_of_nodes() == 0) return;
  double sum[3] = {0.0, 0.0, 0.0};
  long long count = 0;
  for (KMDataNodeIteratorPtr it = data->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    sum[0] += n->X();
    sum[1] += n->Y();
    sum[2] += n->Z();
    ++count;
  }
  for (int k = 0; k < 3; ++k) centerXYZ[k] = sum[k] / double(count);
}

// Works in three steps: the topology decides whether edges and faces are the part itself or only
// its outside, the nodes are numbered, and then edges, faces and volumes are added through one
// lambda. The display mesh is emptied before the other checks, so it has lost its old content even
// when the result is false.
bool KorvanMesh::extractDisplayFEMesh(FEDisplayMesh* display) const {
  if (!display) return false;
  display->clear();
  const KMESHDataMesh* data = dataOf(kmesh);
  if (!data) return false;
  display->setId(partObjId);
  const int dimension = kmesh->get_dimension();
  const bool noVolumes = data->get_volumes_count() == 0;
  bool facesInterior = false;
  bool edgesInterior = false;
  // Interior elements are the body of the part, exterior ones its outline. A solid with tetrahedra
  // shows its triangles as exterior, but a solid of dimension 2 or without volumes has nothing but
  // faces to show, so they become interior. Topologies not listed keep both edges and faces
  // exterior.
  switch (topoType) {
    case MeshTopoSolid:
      facesInterior = dimension == 2 || noVolumes;
      break;
    case MeshTopoShell:
    case MeshTopoFluid2d:
    case MeshTopoMlShell:
    case MeshTopoStlShell:
      facesInterior = true;
      break;
    case MeshTopoBeam:
    case MeshTopoTruss:
    case MeshTopoFluid1d:
      edgesInterior = true;
      break;
    case MeshTopoStl3d:
      facesInterior = noVolumes;
      display->setStl3d(true);
      break;
    case MeshTopoFluid3d:
      facesInterior = noVolumes;
      break;
    default:
      break;
  }
  if (data->get_number_of_nodes() == 0) return false;

  // Display nodes are numbered by position; elements find them by the data mesh's node ids.
  std::unordered_map<long, FEDisplayNode*> byId;
  byId.reserve(std::size_t(data->get_number_of_nodes()));
  unsigned int position = 0;
  for (KMDataNodeIteratorPtr it = data->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    // Node ids 5, 9 and 12 become positions 0, 1 and 2 when met in that order, and an element on
    // nodes 5 and 12 then finds positions 0 and 2 through the map.
    byId[n->get_id()] = display->addNode(position++, n->X(), n->Y(), n->Z());
  }

  // Elements of kinds the display mesh has no element for (pyramids, wedges, 27-node
  // hexahedra, bi-quadratic faces, polyhedra) are left out of it; the count says so.
  unsigned long long leftOut = 0;
  auto add = [&](const KMDataMeshElem* e, bool interior) {
    const int msh = mshTypeOf(e);
    if (msh == 0) {
      // Only interior elements are counted, because a missing exterior element takes nothing from
      // the body of the part.
      if (interior) ++leftOut;
      return;
    }
    // The display mesh holds gmsh's node order.
    const KMDataNodeOrder::Shape shape = KMDataNodeOrder::shape_of(e);
    const std::vector<int>& order = KMDataNodeOrder::to_file(KMDataNodeOrder::Gmsh, shape);
    const int count = e->get_number_of_nodes();
    // The order list must name exactly as many nodes as the element has; with any other length the
    // loop below would build an element with missing or wrong corners.
    if (int(order.size()) != count) return;
    VecFEDisplayNodes nodes;
    nodes.reserve(order.size());
    // Entry i of `order` is the data mesh's index of the node that gmsh puts at place i, so the
    // nodes are appended in the order the display mesh expects.
    for (int k : order) {
      const KMDataMeshNode* n = e->get_mesh_node(k);
      auto found = n ? byId.find(n->get_id()) : byId.end();
      if (found == byId.end()) return;
      nodes.push_back(found->second);
    }
    // Element ids are lowered by one, so element 1 of the data mesh is element 0 of the display
    // mesh.
    const unsigned int id = unsigned(e->get_id() - 1);
    FEDisplayElement* made = interior ? display->addElement(msh, id, nodes, 0)
                                      : display->addExteriorElement(msh, id, nodes, 0);
    if (made) made->setGeomEntity(e->get_shape_tag());
    else if (interior) ++leftOut;
  };
  for (KMDataEdgeIteratorPtr it = data->get_edges_iterator(false); it->more();)
    add(it->next(), edgesInterior);
  for (KMDataFaceIteratorPtr it = data->get_faces_iterator(false); it->more();)
    add(it->next(), facesInterior);
  for (KMDataVolumeIteratorPtr it = data->get_volumes_iterator(false); it->more();)
    add(it->next(), true);
  // Elements left out do not make the extraction fail: the result is still true, and this message
  // is the only sign of them.
  if (leftOut)
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: %llu elements of part %u are of kinds the display mesh cannot show and were "
        "left out of it\n",
        leftOut, partObjId);
  display->updateExteriorNodes();
  return true;
}

}  // namespace kvMsh
