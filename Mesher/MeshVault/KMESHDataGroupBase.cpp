/*
 * Supplies the member queries and the study data shared by standalone and shape-bound mesh groups.
 * Counting, membership, node collection and access by position all run on the virtual
 * get_elements, so a derived class can rely on these versions or override the ones it answers more
 * directly. get_elem_ID keeps one walk open between calls and compares members_version to know
 * when that walk must start over.
 */
#include "KMESHDataGroupBase.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "KMDataMeshNode.h"
#include "KMESHDataMaterial.h"
#include "KMESHDataMesh.h"

KMESHDataGroupBase::KMESHDataGroupBase(int id, const KMESHDataMesh* mesh, KMDataElemType type)
    : myID(id), myMesh(mesh), myType(type), myColor(0.0, 0.0, 0.0, Quantity_TOC_RGB) {}

int KMESHDataGroupBase::get_size() const {
  int n = 0;
  KMDataElemIteratorPtr it = get_elements();
  while (it && it->more()) {
    it->next();
    ++n;
  }
  return n;
}

bool KMESHDataGroupBase::is_empty() {
  KMDataElemIteratorPtr it = get_elements();
  return !it || !it->more();
}

bool KMESHDataGroupBase::contain_elem(int id) {
  KMDataElemIteratorPtr it = get_elements();
  while (it && it->more()) {
    const KMDataMeshElem* e = it->next();
    if (e && e->get_id() == id) return true;
  }
  return false;
}

bool KMESHDataGroupBase::contain_elem(const KMDataMeshElem* elem) {
  return elem ? contain_elem(int(elem->get_id())) : false;
}

// Keeps the iterator between calls, so asking for 1, 2, 3 advances it one step each time. Asking
// for 5 after 3 steps over two members, while asking for 2 after 5 starts again from the first.
int KMESHDataGroupBase::get_elem_ID(int index) {
  // The walk starts again when the members changed since it began (the mesh takes removed
  // nodes and elements out of the group without a word to the group itself), and when another
  // walk moved the cursor it goes on from.
  if (myCurIndex <= 0 || index < myCurIndex || members_version() != myCurChanges) {
    myIterator = get_elements();
    myCurIndex = 0;
    myCurID = -1;
    // Read after get_elements, because a standalone group counts that call in its version; a value
    // taken before it would differ on the next call and restart every walk.
    myCurChanges = members_version();
  }
  if (index == myCurIndex && myCurIndex > 0) return myCurID;
  while (myCurIndex < index && myIterator && myIterator->more()) {
    const KMDataMeshElem* e = myIterator->next();
    ++myCurIndex;
    myCurID = e ? int(e->get_id()) : -1;
  }
  // Past the end myCurIndex stops short of index: with three members, a request for 5 leaves it at
  // 3 and yields -1.
  return myCurIndex == index && index > 0 ? myCurID : -1;
}

void KMESHDataGroupBase::reset_iter() {
  myCurIndex = 0;
  myCurID = -1;
}

void KMESHDataGroupBase::set_internal_name(const char* name) {
  if (!name) throw std::logic_error("basic_string: construction from null is not valid");
  myName = name;
  for (char& c : myName)
    if (c == ' ') c = '_';
}

void KMESHDataGroupBase::setPartTopoMatInfo(eGUIGroupType role, unsigned part, KMDataElemType type,
                                            kvMsh::MeshTopoType topo, unsigned material) {
  myGroupType = role;
  myPartId = part;
  myType = type;
  myTopo = topo;
  myMaterialId = material;
}

// Splits the decimal code into three-digit fields: 255128000 gives 255, 128 and 0, stored as 1.0,
// about 0.502 and 0.0. A field above 255, as in 300000000, makes a component exceed 1, and the
// whole code is dropped with the old colour kept.
void KMESHDataGroupBase::set_color_group(int code) {
  const double r = (code / 1000000) / 255.0;
  const double g = ((code % 1000000) / 1000) / 255.0;
  const double b = (code % 1000) / 255.0;
  auto ok = [](double v) { return v >= 0.0 && v <= 1.0; };
  if (!ok(r) || !ok(g) || !ok(b)) return;
  myColor.SetValues(r, g, b, Quantity_TOC_RGB);
}

int KMESHDataGroupBase::get_color_group() const {
  const int r = int(myColor.Red() * 255.0);
  const int g = int(myColor.Green() * 255.0);
  const int b = int(myColor.Blue() * 255.0);
  return r * 1000000 + g * 1000 + b;
}

void KMESHDataGroupBase::set_shell_properties(int kind, const std::vector<double>& values,
                                              unsigned count) {
  myShellKind = kind;
  myShellValues = values;
  myShellCount = count;
}

unsigned KMESHDataGroupBase::get_shell_properties(int& kind, std::vector<double>& values,
                                                  unsigned& count) const {
  kind = myShellKind;
  values = myShellValues;
  count = myShellCount;
  return myShellCount;
}

void KMESHDataGroupBase::set_cross_section_properties(const std::vector<double>& values) {
  if (values.size() != 7) return;
  for (std::size_t i = 0; i < 7; ++i) myCrossSection[i] = values[i];
}

void KMESHDataGroupBase::get_cross_section_properties(std::vector<double>& values) const {
  values.assign(myCrossSection, myCrossSection + 7);
}

void KMESHDataGroupBase::copy_material_items(int& physics,
                                             std::vector<std::pair<double, double>>& a,
                                             std::vector<std::pair<double, double>>& b,
                                             std::vector<std::pair<double, double>>& c) const {
  // Without a material none of the outputs is touched. For a physics code other than 2 only
  // physics is written, and the three tables keep what the caller passed in.
  if (!myMaterial) return;
  physics = myMaterial->getPhysicsType();
  if (physics != 2) return;
  myMaterial->getItemData(1, a);
  myMaterial->getItemData(2, b);
  myMaterial->getItemData(3, c);
}

void KMESHDataGroupBase::getElasticity(std::vector<double>& first,
                                       std::vector<double>& second) const {
  first.clear();
  second.clear();
  if (myMaterial) myMaterial->getElasticity(first, second);
}

int KMESHDataGroupBase::get_num_elem_nodes() const {
  KMDataElemIteratorPtr it = get_elements();
  while (it && it->more())
    if (const KMDataMeshElem* e = it->next()) return e->get_number_of_nodes();
  return 0;
}

void KMESHDataGroupBase::getNodeIds(std::vector<unsigned>& ids) const {
  ids.clear();
  KMDataElemIteratorPtr it = get_elements();
  if (myType == KMDataElem_Node) {
    // Ascending, as for the nodes of elements below: the members come in no order of the mesh's.
    while (it && it->more())
      if (const KMDataMeshElem* e = it->next()) ids.push_back(unsigned(e->get_id()));
    std::sort(ids.begin(), ids.end());
    return;
  }
  if (myType != KMDataElem_Edge && myType != KMDataElem_Face && myType != KMDataElem_Volume) return;
  // Neighbouring members share nodes; the set keeps each identifier once and yields them in
  // ascending order.
  std::set<unsigned> unique;
  while (it && it->more()) {
    const KMDataMeshElem* e = it->next();
    if (!e) continue;
    KMDataElemIteratorPtr nodes = e->get_nodes_iterator();
    while (nodes && nodes->more())
      if (const KMDataMeshElem* n = nodes->next()) unique.insert(unsigned(n->get_id()));
  }
  ids.assign(unique.begin(), unique.end());
}

const KMDataMeshElem* KMESHDataGroupBase::find_elem_from_mesh(int id) const {
  if (!myMesh) return nullptr;
  if (myType == KMDataElem_Node) return myMesh->look_for_node(id);
  // A group of kind KMDataElem_All has no single kind to match, so no identifier resolves in it.
  if (myType == KMDataElem_All) return nullptr;
  const KMDataMeshElem* e = myMesh->look_for_element(id);
  return e && e->get_element_type() == myType ? e : nullptr;
}
