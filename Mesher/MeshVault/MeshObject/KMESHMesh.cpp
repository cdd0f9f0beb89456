/*
 * Ties the data mesh to the shape being meshed, the sub-meshes made for its parts, the groups and
 * the criteria assigned to shapes. Setting the main shape fills an ancestor map, and sub-meshes
 * are then made on demand under the index the data mesh gives their shape. Adding or removing a
 * criterion sends events to the sub-mesh and its dependents, whose statuses are merged into one
 * result. Lookups search the shape first and then its ancestors in list order, so the order kept
 * in the ancestor map decides which criterion wins.
 */
#include "KMESHMesh.h"

#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <cmath>
#include <set>

#include "KMESHCreator.h"
#include "KMESHCriteria.h"
#include "KMESHCriterionFilter.h"
#include "KMESHDataGroupShape.h"
#include "KMESHDataMesh.h"
#include "KMESHDataProject.h"
#include "KMESHDataSubmesh.h"
#include "KMESHGroup.h"
#include "KMESHNumerics.h"
#include "KMESHSubmesh.h"
#include "KORVANException.h"

namespace {

// Callers take the first child's type as the member type of the whole compound, and test for the
// null shape that an empty one gives.
TopoDS_Shape firstChild(const TopoDS_Shape& s) {
  TopoDS_Iterator it(s, Standard_True, Standard_True);
  return it.More() ? it.Value() : TopoDS_Shape();
}

const KMESHCriteria* asCriteria(const KMESHDataCriterion* c) {
  return dynamic_cast<const KMESHCriteria*>(c);
}

// Compares addresses, so another criterion with the same name does not count as held.
bool listHolds(const std::list<const KMESHDataCriterion*>& l, const KMESHDataCriterion* c) {
  return std::find(l.begin(), l.end(), c) != l.end();
}

// Applies edit to every child of a compound that the data mesh knows: the lowest child status
// when that one is fatal, else the highest status among the children that are not.
template <class Edit>
int editChildren(const TopoDS_Shape& shape, KMESHDataMesh* dm, Edit edit) {
  // When the data mesh knows none of the children, best keeps this starting value and is what the
  // fatal test below judges. A fatal child does not decide the result as long as the lowest status
  // is not fatal: the edit then counts as done for the children that accepted it.
  int best = KMESHCriteria::CRITERION_BAD_DIMENSION, worst = KMESHCriteria::CRITERION_OK;
  for (TopoDS_Iterator it(shape, Standard_True, Standard_True); it.More(); it.Next()) {
    if (dm->get_index_by_shape(it.Value()) == 0) continue;
    const int r = edit(it.Value());
    best = std::min(best, r);
    if (!KMESHCriteria::is_status_fatal(r)) worst = std::max(worst, r);
  }
  return KMESHCriteria::is_status_fatal(best) ? best : worst;
}

// ret, or the first status of a dependent sub-mesh the criterion applies to that is above it.
int withDependentStatus(KMESHSubmesh* sm, KMESHCriteria* c, int ret) {
  KMESHSubmeshIteratorPtr it = sm->get_depend_submesh_iter(false, false);
  while (it->more()) {
    KMESHSubmesh* dep = it->next();
    if (!KMESHSubmesh::is_criterion_applicable(c, dep->get_subshape().ShapeType())) continue;
    const int r = dep->evaluate_attached_criteria(c->get_hyp_type());
    if (r > ret) return r;
  }
  return ret;
}

}  // namespace

// The data mesh is made and looked up through the project, and this class does not delete it. It
// starts with the pseudo shape, so code that asks for the main shape finds one even before
// set_mesh_shape is called.
KMESHMesh::KMESHMesh(int id, int studyId, KMESHCreator* creator, bool batchMode,
                     KMESHDataProject* project)
    : myId(id), myStudyId(studyId), myDataMeshId(0), myProject(project), myDataMesh(nullptr),
      myCreator(creator) {
  if (!myProject) throw KORVANException("\"KMESHMesh: no data project\"");
  myDataMeshId = myProject->create_mesh(batchMode);
  myDataMesh = myProject->get_mesh(myDataMeshId);
  myDataMesh->mesh_shape(get_pseudo_Shape());
}

KMESHMesh::~KMESHMesh() {
  // The event goes out first, while the groups, the other sub-meshes and the ancestor map still
  // exist.
  if (KMESHSubmesh* sm = GetSubMeshContaining(1))
    sm->calculate_status_engine(KMESHSubmesh::EVENT_ENTITY_REMOVED);
  for (auto& [gid, group] : myGroups) {
    // Deleting the group also deletes its data group, so the data mesh has to let go of it
    // beforehand or it would keep a dangling pointer.
    if (group->get_group_database()) myDataMesh->remove_group(group->get_group_database());
    delete group;
  }
  myGroups.clear();
  // Sub-meshes refer to each other through observers: each one withdraws from the others
  // before any is deleted.
  for (auto& [index, sm] : mySubMeshes) sm->remove_scheme_observers();
  for (auto& [index, sm] : mySubMeshes) delete sm;
  mySubMeshes.clear();
  myAncestors.Clear();
  // The registry only indexes meshes: a destroyed mesh must not stay reachable through it.
  if (myCreator) {
    KMESHCreator::StudyContextStruct* ctx = myCreator->get_meshgen_context(myStudyId);
    auto it = ctx->meshes.find(myId);
    // The entry is erased only if it is this very object; another mesh registered under the same
    // id keeps its place.
    if (it != ctx->meshes.end() && it->second == this) ctx->meshes.erase(it);
  }
}

void KMESHMesh::Clear() {
  // The data is emptied before the states are checked, so that the sub-meshes judge themselves
  // against the empty mesh. The lookup that follows creates nothing: without a sub-mesh for the
  // main shape there is no state to refresh.
  myDataMesh->clear_mesh();
  KMESHSubmesh* main = GetSubMeshContaining(myDataMesh->get_index_by_shape(myDataMesh->mesh_shape()));
  if (!main) return;
  KMESHSubmeshIteratorPtr it = main->get_depend_submesh_iter(true, false);
  while (it->more()) it->next()->calculate_status_engine(KMESHSubmesh::EVENT_CHECK_STATE);
}

void KMESHMesh::clear_submesh(int index) {
  KMESHSubmesh* sm = GetSubMeshContaining(index);
  if (!sm) return;
  KMESHSubmeshIteratorPtr it = sm->get_depend_submesh_iter(true, false);
  while (it->more()) {
    KMESHSubmesh* s = it->next();
    const TopAbs_ShapeEnum t = s->get_subshape().ShapeType();
    // Only these shape types get the clean event; edges, wires, faces, shells and solids get just
    // the state check. Where both are sent, the clean comes first so that the check sees its
    // outcome.
    if (t == TopAbs_VERTEX || t == TopAbs_COMPOUND || t == TopAbs_COMPSOLID)
      s->calculate_status_engine(KMESHSubmesh::EVENT_CLEAN);
    s->calculate_status_engine(KMESHSubmesh::EVENT_CHECK_STATE);
  }
}

// ---------------------------------------------------------------------------------------------
// Main shape and ancestors

const TopoDS_Shape& KMESHMesh::get_pseudo_Shape() {
  // Never destroyed: meshes held by objects of static lifetime that were made before the first
  // mesh (the process-wide mesh hub) still refer to it when they are destroyed at exit.
  static const TopoDS_Shape* pseudo = new TopoDS_Shape(BRepPrimAPI_MakeBox(1., 1., 1.).Solid());
  return *pseudo;
}

void KMESHMesh::set_mesh_shape(const TopoDS_Shape& shape) {
  // A copy of the handle, because the data mesh is given other shapes further down while this one
  // is still being tested.
  const TopoDS_Shape current = myDataMesh->mesh_shape();
  // A second shape is refused only when neither it nor the current one is a compound: a solid over
  // a solid throws, a solid over a compound replaces it. A null shape passes, as it means going
  // back to the pseudo shape.
  if (!shape.IsNull() && myShapeSet && shape.ShapeType() != TopAbs_COMPOUND &&
      (current.IsNull() || current.ShapeType() != TopAbs_COMPOUND))
    throw KORVANException("\"a shape to mesh is already defined\"");

  // Everything that refers to the old shape goes before the new one is set: sub-meshes, groups
  // bound to a shape, ancestors and the cached diagonal. Standalone groups stay. The constructor
  // sets the pseudo shape, so a first real shape comes through here too and drops what was made on
  // the pseudo one.
  if (!current.IsNull()) {
    for (auto& [index, sm] : mySubMeshes) sm->remove_scheme_observers();
    for (auto& [index, sm] : mySubMeshes) delete sm;
    mySubMeshes.clear();
    for (auto it = myGroups.begin(); it != myGroups.end();) {
      KMESHDataGroupBase* dg = it->second->get_group_database();
      if (dg && dynamic_cast<KMESHDataGroupShape*>(dg)) {
        myDataMesh->remove_group(dg);
        delete it->second;
        // erase returns the next valid iterator, which is why the loop header does not advance.
        it = myGroups.erase(it);
      } else {
        ++it;
      }
    }
    myAncestors.Clear();
    myDataMesh->mesh_shape(TopoDS_Shape());
    myShapeDiagonal = 0.0;
    mySubShapeCount = 0;
  }

  // The pseudo shape counts as no shape: myShapeSet stays false, no ancestors are entered and the
  // diagonal reads 0.
  if (shape.IsNull()) {
    myShapeSet = false;
    myShapeDiagonal = 0.0;
    myDataMesh->mesh_shape(get_pseudo_Shape());
    return;
  }
  myDataMesh->mesh_shape(shape);
  myShapeSet = true;
  // Taken after the shape is handed over, so that it counts the sub-shapes of the new one.
  // get_submesh treats compounds with a higher index as not yet entered among the ancestors.
  mySubShapeCount = myDataMesh->get_number_of_shapes();
  fillAncestors(shape);
}

// Enters the ancestors from the nearest type to the widest, relying on the TopAbs order in which
// COMPOUND is 0 and VERTEX is 7. For a vertex the inner loop runs from edge (6) through wire,
// face, shell, solid and compsolid down to compound (0), so its list starts with edges. Criterion
// lookups depend on this order to prefer the closest assignment.
void KMESHMesh::fillAncestors(const TopoDS_Shape& shape) {
  for (int d = TopAbs_VERTEX; d >= TopAbs_COMPSOLID; --d)
    for (int a = d - 1; a >= TopAbs_COMPOUND; --a)
      TopExp::MapShapesAndAncestors(shape, TopAbs_ShapeEnum(d), TopAbs_ShapeEnum(a), myAncestors);
}

TopoDS_Shape KMESHMesh::get_shape_of_mesh() const { return myDataMesh->mesh_shape(); }

bool KMESHMesh::is_primary_shape(const TopoDS_Shape& shape) const {
  // IsSame ignores orientation, so a reversed main shape is still recognised.
  return shape.IsSame(myDataMesh->mesh_shape());
}

double KMESHMesh::get_shape_diagonal_length(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return 0.0;
  Bnd_Box box;
  // The last argument lets an existing triangulation be used for the box. A null shape or a void
  // box gives 0 instead of a meaningless length.
  BRepBndLib::Add(shape, box, Standard_True);
  if (box.IsVoid()) return 0.0;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
}

double KMESHMesh::get_shape_diagonal_length() const {
  // Computed on first use and kept; 0 stands for not computed yet, which is why set_mesh_shape
  // resets it. Without a real shape the result stays 0 and the pseudo box is not measured.
  if (myShapeDiagonal == 0.0 && myShapeSet)
    myShapeDiagonal = get_shape_diagonal_length(myDataMesh->mesh_shape());
  return myShapeDiagonal;
}

void KMESHMesh::set_parents_data(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return;
  // The main shape and non-compounds bring their own ancestor relations. Any other compound is a
  // grouping of existing parts, so it is only slotted into the lists of its members and their
  // sub-shapes.
  if (shape.IsSame(myDataMesh->mesh_shape()) || shape.ShapeType() != TopAbs_COMPOUND) {
    fillAncestors(shape);
  } else {
    const TopoDS_Shape child = firstChild(shape);
    if (child.IsNull()) return;
    const int memberType = int(child.ShapeType());
    // Covers the members and everything below them: for a compound of faces, the vertices, edges,
    // wires and faces.
    for (int d = TopAbs_VERTEX; d >= memberType; --d)
      for (TopExp_Explorer exp(shape, TopAbs_ShapeEnum(d)); exp.More(); exp.Next()) {
        NCollection_List<TopoDS_Shape>* list = myAncestors.ChangeSeek(exp.Current());
        // A shape with no list is not part of what was entered before, and no list is made for it.
        if (!list) continue;
        // Already entered (a second visit of the same member): nothing to do.
        bool present = false;
        for (NCollection_List<TopoDS_Shape>::Iterator it(*list); it.More() && !present; it.Next())
          present = it.Value().IsSame(shape);
        if (present) continue;
        for (NCollection_List<TopoDS_Shape>::Iterator it(*list); it.More(); it.Next())
          if (int(it.Value().ShapeType()) < memberType) {
            // The loop has to stop here, or the compound would be inserted again before each wider
            // ancestor that follows.
            list->InsertBefore(shape, it);
            break;
          }
      }
  }
  if (shape.ShapeType() == TopAbs_COMPOUND) {
    const TopoDS_Shape child = firstChild(shape);
    // Compounds inside a compound are entered in their own right, to any depth.
    if (!child.IsNull() && child.ShapeType() == TopAbs_COMPOUND)
      for (TopoDS_Iterator it(shape, Standard_True, Standard_True); it.More(); it.Next())
        if (it.Value().ShapeType() == TopAbs_COMPOUND) set_parents_data(it.Value());
  }
}

// The reference points into myAncestors or to a shared empty list, so it must not be kept across
// set_mesh_shape, which clears the map.
const NCollection_List<TopoDS_Shape>& KMESHMesh::get_parents_of_subshape(
    const TopoDS_Shape& shape) const {
  static const NCollection_List<TopoDS_Shape> empty;
  if (shape.IsNull()) return empty;
  const NCollection_List<TopoDS_Shape>* list = myAncestors.Seek(shape);
  return list ? *list : empty;
}

// ---------------------------------------------------------------------------------------------
// Sub-meshes

KMESHSubmesh* KMESHMesh::get_submesh(const TopoDS_Shape& shape) {
  // Index 0 stands for a null shape or one the data mesh does not know.
  int index = shape.IsNull() ? 0 : myDataMesh->get_index_by_shape(shape);
  // A compound that is not a part of the main shape gets an index on its first request; its first
  // child gives the member type. An empty compound is not registered and keeps the index it had.
  if ((index == 0 || index > mySubShapeCount) && !shape.IsNull() &&
      shape.ShapeType() == TopAbs_COMPOUND) {
    const TopoDS_Shape child = firstChild(shape);
    if (!child.IsNull()) {
      index = myDataMesh->add_mixed_submesh(shape, child.ShapeType());
      if (index < 0) index = 0;
      // Catches up with each index added since the last count. With 26 shapes counted and a new
      // compound at 27, the loop runs once and enters shape 27 among the ancestors of its members.
      // Without it, criteria on the compound would not be found from those members.
      while (mySubShapeCount < index) {
        ++mySubShapeCount;
        set_parents_data(myDataMesh->get_shape_by_index(mySubShapeCount));
      }
    }
  }
  auto it = mySubMeshes.find(index);
  if (it != mySubMeshes.end()) return it->second;
  // The map owns the new sub-mesh; the destructor and set_mesh_shape delete it.
  KMESHSubmesh* sm = new KMESHSubmesh(index, this, myDataMesh, shape);
  mySubMeshes[index] = sm;
  return sm;
}

KMESHSubmesh* KMESHMesh::GetSubMeshContaining(const TopoDS_Shape& shape) const {
  if (shape.IsNull()) return nullptr;
  return GetSubMeshContaining(myDataMesh->get_index_by_shape(shape));
}

// Unlike get_submesh, this only looks up and gives null when no sub-mesh was made for the index.
KMESHSubmesh* KMESHMesh::GetSubMeshContaining(int index) const {
  auto it = mySubMeshes.find(index);
  return it == mySubMeshes.end() ? nullptr : it->second;
}

std::list<KMESHSubmesh*> KMESHMesh::get_submesh_group_by_subshape(const TopoDS_Shape& shape) const {
  std::list<KMESHSubmesh*> found;
  if (!GetSubMeshContaining(shape)) return found;
  // Compounds added through get_submesh get their indices after the sub-shapes of the main shape,
  // so the walk goes from the highest index down and ends at the first sub-mesh that is not
  // complex.
  for (auto it = mySubMeshes.rbegin(); it != mySubMeshes.rend(); ++it) {
    KMESHSubmesh* sm = it->second;
    KMESHDataSubmesh* data = sm->get_submesh_database();
    if (!data || !data->is_complex_submesh()) break;
    for (TopExp_Explorer exp(sm->get_subshape(), shape.ShapeType()); exp.More(); exp.Next())
      if (exp.Current().IsSame(shape)) {
        found.push_back(sm);
        break;
      }
  }
  return found;
}

// Counts the sub-meshes of the data layer, which can differ from the number of entries in
// mySubMeshes.
int KMESHMesh::get_submesh_count() const { return int(myDataMesh->get_submeshes().size()); }

// ---------------------------------------------------------------------------------------------
// Criteria

KMESHCriteria* KMESHMesh::get_criterion(int criterionId) const {
  // Criteria belong to the study context of the creator, so a mesh without a creator knows none by
  // id.
  if (!myCreator) return nullptr;
  const auto& criteria = myCreator->get_meshgen_context(myStudyId)->criteria;
  auto it = criteria.find(criterionId);
  return it == criteria.end() ? nullptr : it->second;
}

int KMESHMesh::add_criterion(const TopoDS_Shape& shape, int criterionId) {
  KMESHSubmesh* sm = get_submesh(shape);
  if (sm->get_mesh_id() == 0) return KMESHCriteria::CRITERION_BAD_SUBSHAPE;

  KMESHDataSubmesh* data = sm->get_submesh_database();
  if (data && data->is_complex_submesh()) {
    // A criterion on a compound is applied to each known child by recursion and then recorded on
    // the compound itself. The record is what lookups find when they reach the compound as an
    // ancestor.
    const int status = editChildren(shape, myDataMesh, [&](const TopoDS_Shape& child) {
      return add_criterion(child, criterionId);
    });
    KMESHCriteria* c = get_criterion(criterionId);
    if (!c) throw KORVANException("\"hypothesis does not exist\"");
    myDataMesh->add_criterion(shape, c);
    return status;
  }

  KMESHCriteria* c = get_criterion(criterionId);
  if (!c) throw KORVANException("\"hypothesis does not exist\"");
  const bool primary = is_primary_shape(shape);
  // This criterion concerns the mesh as a whole and is accepted on the main shape only, the one
  // place where is_nonconforming_allowed looks.
  if (!primary && std::string(c->get_name()) == "NotConformAllowed")
    return KMESHCriteria::CRITERION_INCOMPATIBLE;

  const bool isScheme = c->get_hyp_type() != 0;
  int ret = sm->update_criterion_modification(
      isScheme ? KMESHSubmesh::ADD_SCHEME : KMESHSubmesh::ADD_CRITERION, c);
  // A refused criterion must not reach the dependent sub-meshes, so the parent event below is sent
  // only after this test.
  if (KMESHCriteria::is_status_fatal(ret)) return ret;
  // A criterion of higher dimension than the shape, such as a 3D one on a face, has nothing to
  // pass down.
  if (c->get_dimension() > KMESHCreator::get_dim_of_shape(shape.ShapeType())) return ret;

  ret = std::max(ret, sm->update_submesh_criterion_modification(
                          isScheme ? KMESHSubmesh::ADD_PARENT_SCHEME
                                   : KMESHSubmesh::ADD_PARENT_CRITERION,
                          c, false));
  // A status above 1 is already worth reporting and is kept; otherwise the dependents are asked
  // whether the new assignment clashes with theirs. The main shape skips this.
  if (ret <= 1 && !primary) ret = withDependentStatus(sm, c, ret);
  return ret;
}

int KMESHMesh::delete_criterion(const TopoDS_Shape& shape, int criterionId) {
  KMESHSubmesh* sm = get_submesh(shape);

  KMESHDataSubmesh* data = sm->get_submesh_database();
  if (data && data->is_complex_submesh()) {
    const int status = editChildren(shape, myDataMesh, [&](const TopoDS_Shape& child) {
      return delete_criterion(child, criterionId);
    });
    KMESHCriteria* c = get_criterion(criterionId);
    if (!c) throw KORVANException("\"hypothesis does not exist\"");
    // The compound's own record goes as well, otherwise its members would still find the criterion
    // through their ancestors.
    myDataMesh->delete_criterion(shape, c);
    return status;
  }

  KMESHCriteria* c = get_criterion(criterionId);
  if (!c) throw KORVANException("\"hypothesis does not exist\"");
  const bool isScheme = c->get_hyp_type() != 0;
  int ret = sm->update_criterion_modification(
      isScheme ? KMESHSubmesh::REMOVE_SCHEME : KMESHSubmesh::REMOVE_CRITERION, c);
  // Removal can succeed and still leave criteria on the shape that do not fit together; the caller
  // then gets CRITERION_CONCURRENT instead of success.
  if (ret <= 1 && KMESHSubmesh::is_criterion_applicable(c, shape.ShapeType()) &&
      sm->evaluate_attached_criteria(c->get_hyp_type()) != KMESHCriteria::CRITERION_OK)
    ret = KMESHCriteria::CRITERION_CONCURRENT;
  if (KMESHCriteria::is_status_fatal(ret)) return ret;
  if (c->get_dimension() > KMESHCreator::get_dim_of_shape(shape.ShapeType())) return ret;

  ret = std::max(ret, sm->update_submesh_criterion_modification(
                          isScheme ? KMESHSubmesh::REMOVE_PARENT_SCHEME
                                   : KMESHSubmesh::REMOVE_PARENT_CRITERION,
                          c, false));
  if (ret <= 1 && !is_primary_shape(shape)) ret = withDependentStatus(sm, c, ret);
  return ret;
}

const std::list<const KMESHDataCriterion*>& KMESHMesh::get_criteria_list(
    const TopoDS_Shape& shape) const {
  // Holds only what is assigned to this very shape; what it inherits comes from get_criteria with
  // andAncestors set.
  return myDataMesh->get_criterion(shape);
}

const KMESHCriteria* KMESHMesh::get_criterion(const TopoDS_Shape& shape,
                                              const KMESHCriterionFilter& filter,
                                              bool andAncestors, TopoDS_Shape* assignedTo) const {
  // The shape's own criteria are tried before those of its ancestors, and the first match ends the
  // search. The filter is asked about the shape that carries the criterion, not the one queried.
  // assignedTo is written only on a match, so callers must not read it after a null result.
  if (shape.IsNull()) return nullptr;
  for (const KMESHDataCriterion* d : myDataMesh->get_criterion(shape)) {
    const KMESHCriteria* c = asCriteria(d);
    if (c && filter.is_valid(c, shape)) {
      if (assignedTo) *assignedTo = shape;
      return c;
    }
  }
  if (!andAncestors) return nullptr;
  for (NCollection_List<TopoDS_Shape>::Iterator it(get_parents_of_subshape(shape)); it.More();
       it.Next())
    for (const KMESHDataCriterion* d : myDataMesh->get_criterion(it.Value())) {
      const KMESHCriteria* c = asCriteria(d);
      if (c && filter.is_valid(c, it.Value())) {
        if (assignedTo) *assignedTo = it.Value();
        return c;
      }
    }
  return nullptr;
}

int KMESHMesh::get_criteria(const TopoDS_Shape& shape, const KMESHCriterionFilter& filter,
                            std::list<const KMESHDataCriterion*>& found, bool andAncestors) const {
  // The list may arrive filled: its entries count once per name and block later ones just like
  // those added here. At most one main (not optional) criterion is added, and none if the list
  // already holds one. If the shape has main M and optional A, and its parent main N, optional A
  // and optional B, the result is M, A and B with a count of 3.
  std::set<std::string> names;
  int count = 0;
  bool mainTaken = false;
  for (const KMESHDataCriterion* d : found) {
    if (names.insert(d->get_name()).second) ++count;
    const KMESHCriteria* c = asCriteria(d);
    if (c && !c->is_optional()) mainTaken = true;
  }
  auto takeFrom = [&](const TopoDS_Shape& s) {
    for (const KMESHDataCriterion* d : myDataMesh->get_criterion(s)) {
      const KMESHCriteria* c = asCriteria(d);
      if (!c || !filter.is_valid(c, s)) continue;
      if (!c->is_optional() && mainTaken) continue;
      if (names.count(c->get_name())) continue;
      found.push_back(d);
      names.insert(c->get_name());
      ++count;
      if (!c->is_optional()) mainTaken = true;
    }
  };
  if (shape.IsNull()) return count;
  takeFrom(shape);
  if (andAncestors) {
    // An ancestor can occur more than once in the list, for example when a vertex is reached
    // through several edges of one face; the map makes each one count once.
    TopTools_MapOfShape visited;
    for (NCollection_List<TopoDS_Shape>::Iterator it(get_parents_of_subshape(shape)); it.More();
         it.Next())
      if (visited.Add(it.Value())) takeFrom(it.Value());
  }
  return count;
}

void KMESHMesh::notify_submesh_criterion_change(const KMESHCriteria* criterion) {
  if (!criterion) return;
  KMESHCriterionFilter schemeFilter, compatibleFilter;
  const KMESHNumerics* found = nullptr;
  // A copy: events may make sub-meshes.
  const std::map<int, KMESHSubmesh*> submeshes = mySubMeshes;
  for (const auto& [index, sm] : submeshes) {
    const TopoDS_Shape& s = sm->get_subshape();
    if (s.IsNull() || !KMESHSubmesh::is_criterion_applicable(criterion, s.ShapeType())) continue;
    // Until a scheme is found, the filter is built anew for the shape at hand; afterwards the last
    // one is kept.
    if (!found) {
      schemeFilter.initialize(KMESHCriterionFilter::is_scheme(), true);
      schemeFilter.AND(KMESHCriterionFilter::is_applicable_for(s));
    }
    const KMESHNumerics* scheme =
        dynamic_cast<const KMESHNumerics*>(get_criterion(s, schemeFilter, true, nullptr));
    if (!scheme) continue;
    // The compatibility filter depends on the scheme, so it is rebuilt only when a scheme of
    // another name turns up. If the scheme cannot fill it, this sub-mesh is passed over.
    if (!found || (scheme != found && std::string(scheme->get_name()) != found->get_name())) {
      if (!scheme->InitCompatibleHypoFilter(compatibleFilter, !criterion->is_optional())) continue;
      found = scheme;
    }
    std::list<const KMESHDataCriterion*> list;
    // Being assigned somewhere above is not enough: a criterion hidden by a nearer one of the same
    // name, or by a nearer main one, is missing from the list and its change does not concern this
    // sub-mesh.
    if (get_criteria(s, compatibleFilter, list, true) && listHolds(list, criterion))
      sm->update_criterion_modification(KMESHSubmesh::MODIFY_CRITERION,
                                        const_cast<KMESHCriteria*>(criterion));
  }
}

bool KMESHMesh::is_criterion_used(const KMESHDataCriterion* criterion, const KMESHSubmesh* sm) {
  const KMESHCriteria* c = asCriteria(criterion);
  if (!sm || !c || !KMESHSubmesh::is_criterion_applicable(c, sm->get_subshape().ShapeType()))
    return false;
  if (!myCreator) return false;
  KMESHCriteria* scheme = myCreator->get_scheme(*this, sm->get_subshape(), nullptr);
  // A scheme is used exactly when it is the one the creator picks for the shape; other criteria
  // are judged through that scheme's filter.
  if (c->get_hyp_type() > 0) return c == scheme;
  const KMESHNumerics* numerics = dynamic_cast<const KMESHNumerics*>(scheme);
  if (!numerics) return false;
  const KMESHCriterionFilter* filter = numerics->get_suitable_criterion_filter(!c->is_optional());
  if (!filter) return false;
  std::list<const KMESHDataCriterion*> list;
  // Passing the filter does not suffice, as a nearer criterion may take precedence; the one asked
  // about must be in the final selection.
  return get_criteria(sm->get_subshape(), *filter, list, true) && listHolds(list, c);
}

bool KMESHMesh::is_nonconforming_allowed() const {
  // Built once and shared by all meshes, as it depends on nothing but the name.
  static const KMESHCriterionFilter filter(KMESHCriterionFilter::NewName("NotConformAllowed"));
  return get_criterion(myDataMesh->mesh_shape(), filter, false, nullptr) != nullptr;
}
