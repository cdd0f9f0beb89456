/*
 * Evaluates trees of conditions against a mesh and lists the ids that pass. The mesh is handed
 * down from the root to its operands, which has to happen before an id is tested. The element type
 * comes back up the same way and decides which elements the filter walks.
 */
#include "KMESHCtrlPropPredicates.h"

#include "KMDataMeshElem.h"
#include "KMESHTypedElements.h"

namespace KMESH {
namespace CtrlProp {

void MeshFilter::get_element_ids(const KMDataMeshHub* mesh, std::vector<long>& ids) {
  get_element_ids(mesh, myPredicate, ids);
}

void MeshFilter::get_element_ids(const KMDataMeshHub* mesh, PredicatePtr predicate,
                                 std::vector<long>& ids) {
  // Emptied before the checks, so a null mesh or predicate gives an empty list instead of stale
  // ids.
  ids.clear();
  if (!mesh || !predicate) return;
  predicate->set_mesh(mesh);
  for (KMDataElemIteratorPtr it = typed_elements(mesh, predicate->get_element_type()); it->more();) {
    const long id = it->next()->get_id();
    if (predicate->is_element_satisfied(id)) ids.push_back(id);
  }
}

void MeshLogicalNotOperator::set_mesh(const KMDataMeshHub* mesh) {
  if (myPredicate) myPredicate->set_mesh(mesh);
}

KMDataElemType MeshLogicalNotOperator::get_element_type() const {
  return myPredicate ? myPredicate->get_element_type() : KMDataElem_All;
}

bool MeshLogicalNotOperator::is_element_satisfied(long id) {
  return myPredicate && !myPredicate->is_element_satisfied(id);
}

MeshLogicalBinOperator::~MeshLogicalBinOperator() {
  // The second operand goes before the first.
  myPredicate2.reset();
  myPredicate1.reset();
}

void MeshLogicalBinOperator::set_mesh(const KMDataMeshHub* mesh) {
  if (myPredicate1) myPredicate1->set_mesh(mesh);
  if (myPredicate2) myPredicate2->set_mesh(mesh);
}

KMDataElemType MeshLogicalBinOperator::get_element_type() const {
  if (!myPredicate1 || !myPredicate2) return KMDataElem_All;
  const KMDataElemType t1 = myPredicate1->get_element_type();
  // Operands of different types, say faces and edges, give KMDataElem_All, so an operand may be
  // asked about ids of the other's type.
  return t1 == myPredicate2->get_element_type() ? t1 : KMDataElem_All;
}

bool MeshLogicalAndOperator::is_element_satisfied(long id) {
  if (!myPredicate1 || !myPredicate2) return false;
  return myPredicate1->is_element_satisfied(id) && myPredicate2->is_element_satisfied(id);
}

bool MeshLogicalOrOperator::is_element_satisfied(long id) {
  // One missing operand gives false even if the other accepts the id; a Not around this then
  // accepts it.
  if (!myPredicate1 || !myPredicate2) return false;
  return myPredicate1->is_element_satisfied(id) || myPredicate2->is_element_satisfied(id);
}

}  // namespace CtrlProp
}  // namespace KMESH
