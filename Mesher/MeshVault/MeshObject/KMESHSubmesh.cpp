/*
 * A sub-mesh pairs one sub-shape of the geometry with its part of the mesh and runs two linked
 * state machines, one for the governing scheme and one for the meshing itself. Criterion events
 * enter through update_criterion_modification, which settles scheme_status and then passes scheme
 * changes on to calculate_status_engine. That engine moves domeshing_status, runs doMeshing when
 * READY, and spreads cleaning and checking to the parents above and the dependencies below. Both
 * neighbourhoods are built on first use and kept: the dependency map by get_depend_submesh, the
 * parents by get_parents. Observers hear of events after the state change and can carry them on to
 * sub-meshes that are not neighbours.
 */
#include "KMESHSubmesh.h"

#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <BRep_Builder.hxx>
#include <algorithm>
#include <new>
#include <sstream>

#include "KMDataMeshNode.h"
#include "KMESHCreator.h"
#include "KMESHCriterionFilter.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"
#include "KMESHNumerics.h"
#include "KORVANException.h"
#include "LocalTraceCollection.h"

namespace {

// The mesh's own creator comes first; the global one serves a null mesh or a mesh that has none.
KMESHCreator* creatorOf(KMESHMesh* mesh) {
  return mesh && mesh->get_creator() ? mesh->get_creator() : KMESHCreator::get();
}

int dimOf(TopAbs_ShapeEnum t) { return KMESHCreator::get_dim_of_shape(t); }

// The key sorts by shape type first and by identifier second, simplest type lowest: vertex 12
// gives (9 - 7) * 10000000 + 12 = 20000012 and face 3 gives 50000003. Ascending map order is
// therefore simple-first. Identifiers must stay below ten million, or the types would mix.
int keyOf(const KMESHSubmesh* sm) {
  const TopoDS_Shape& s = sm->get_subshape();
  const int type = s.IsNull() ? int(TopAbs_SHAPE) : int(s.ShapeType());
  return (9 - type) * 10000000 + sm->get_mesh_id();
}

/// The dependencies in key order, with the sub-mesh itself once (first in complex-first order,
/// last in simple-first order) when asked.
class _Iterator : public KMDataIterInterface<KMESHSubmesh*> {
 public:
  // The iterator keeps the coming element ready in myCurrent, so a null myCurrent means the end.
  // Without a prepended sub-mesh the first advance has to happen here, or more() would be false at
  // the start.
  _Iterator(KMESHSubmeshIteratorPtr inner, KMESHSubmesh* prepend, KMESHSubmesh* append)
      : myAppend(append), myInner(std::move(inner)) {
    if (prepend)
      myCurrent = prepend;
    else
      advance();
  }
  bool more() override { return myCurrent != nullptr; }
  KMESHSubmesh* next() override {
    KMESHSubmesh* c = myCurrent;
    advance();
    return c;
  }

 private:
  void advance() {
    if (myInner && myInner->more()) {
      myCurrent = myInner->next();
    } else {
      // Once the inner iterator is used up, the appended sub-mesh is handed out and cleared, so it
      // appears once and the following advance ends the walk.
      myCurrent = myAppend;
      myAppend = nullptr;
    }
  }
  KMESHSubmesh* myAppend;
  KMESHSubmesh* myCurrent = nullptr;
  KMESHSubmeshIteratorPtr myInner;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Observers

void KMESHSubmeshObserver::process_kmesh_event(int event, int eventType, KMESHSubmesh* submesh,
                                               KMESHSubmeshObserverData* data,
                                               const KMESHCriteria*) {
  // The default reaction covers meshing events only and needs listed sub-meshes; scheme events
  // pass without effect.
  if (!data || data->submeshes.empty() || eventType != KMESHSubmesh::DOMESHING_EVENT) return;
  // The walk goes over a copy, so a status change that edits the list in the data cannot break the
  // loop.
  const std::list<KMESHSubmesh*> listed = data->submeshes;
  if (event == KMESHSubmesh::EVENT_CLEAN) {
    for (KMESHSubmesh* sm : listed) sm->calculate_status_engine(KMESHSubmesh::EVENT_CLEAN);
  } else if (event == KMESHSubmesh::EVENT_DOMESHING ||
             event == KMESHSubmesh::EVENT_DOMESHING_RESERVED) {
    // The listed sub-meshes are told only of a success. After a failed run nothing is sent, and
    // they stay in the state they had.
    if (submesh && submesh->get_domeshing_status() == KMESHSubmesh::DOMESHING_DONE)
      for (KMESHSubmesh* sm : listed) sm->calculate_status_engine(KMESHSubmesh::EVENT_SUBMESH_MESHED);
  }
}

// ---------------------------------------------------------------------------------------------
// Construction and access

KMESHSubmesh::KMESHSubmesh(int id, KMESHMesh* father, KMESHDataMesh* dataMesh,
                           const TopoDS_Shape& shape)
    : subshape(shape), data_submesh(nullptr), mesh(father), mesh_id(id) {
  // The record may not exist yet, in which case the pointer stays null and get_submesh_database
  // looks for it again later.
  if (dataMesh && !shape.IsNull()) data_submesh = dataMesh->MeshElements(shape);
  // A vertex can be meshed without a scheme, so it starts READY and VALID. Other shapes stay
  // BLOCKED until a scheme with its criteria is found for them.
  if (!shape.IsNull() && shape.ShapeType() == TopAbs_VERTEX) {
    domeshing_status = DOMESHING_READY;
    scheme_status = SCHEME_VALID;
  } else {
    domeshing_status = DOMESHING_BLOCKED;
    scheme_status = SCHEME_ABSENT;
  }
}

// Ties are cut in both directions. First the observers this sub-mesh placed on others are removed,
// while the pointers in own_observers can still be followed.
KMESHSubmesh::~KMESHSubmesh() {
  remove_scheme_observers();
  // Whoever registered observers here forgets this sub-mesh.
  const std::set<KMESHSubmesh*> registrants = watchers;
  // Each registrant drops its records that point here; otherwise its next remove_scheme_observers
  // would call into a destroyed sub-mesh.
  for (KMESHSubmesh* w : registrants) w->forgetWhereObservers(this);
  watchers.clear();
  observers.clear();
  meshing_error.reset();
}

// This only erases the bookkeeping pairs. The observers themselves are not touched, which is what
// a destructor of the other side needs.
void KMESHSubmesh::forgetWhereObservers(KMESHSubmesh* where) {
  own_observers.remove_if([where](const std::pair<KMESHSubmesh*, KMESHSubmeshObserver*>& p) {
    return p.first == where;
  });
}

KMESHDataMesh* KMESHSubmesh::dataMesh() const { return mesh ? mesh->get_data_mesh() : nullptr; }

KMESHDataSubmesh* KMESHSubmesh::get_submesh_database() {
  return static_cast<const KMESHSubmesh*>(this)->get_submesh_database();
}

// A found record is cached even through the const overload. A failed lookup is not remembered, so
// a record created later is picked up by the next call.
KMESHDataSubmesh* KMESHSubmesh::get_submesh_database() const {
  if (!data_submesh && dataMesh() && !subshape.IsNull())
    data_submesh = dataMesh()->MeshElements(subshape);
  return data_submesh;
}

// Unlike the getter, this creates the record when there is none, then repeats the lookup so that
// the cached pointer is filled. The result is still null without a data mesh or a shape.
KMESHDataSubmesh* KMESHSubmesh::build_submesh_database() {
  KMESHDataSubmesh* sm = get_submesh_database();
  if (!sm && dataMesh() && !subshape.IsNull()) {
    dataMesh()->new_submesh(dataMesh()->get_index_by_shape(subshape));
    sm = get_submesh_database();
  }
  return sm;
}

bool KMESHSubmesh::IsEmpty() const {
  const KMESHDataSubmesh* sm = get_submesh_database();
  return !sm || (sm->get_elements_count() == 0 && sm->get_number_of_nodes() == 0);
}

int KMESHSubmesh::dimension() const {
  return subshape.IsNull() ? -1 : dimOf(subshape.ShapeType());
}

// The mesh may lie on the shape itself or on simpler shapes of the same dimension inside it, so
// the loop moves down the shape types until the dimension changes. One filled record is enough for
// true. Above dimension 0 elements must exist; for dimension 0 a node will do.
bool KMESHSubmesh::is_mesh_done() const {
  if (allow_meshing_always) return true;
  if (subshape.IsNull() || !dataMesh()) return false;
  const int d = dimension();
  for (int t = int(subshape.ShapeType()); t <= int(TopAbs_VERTEX); ++t) {
    if (dimOf(TopAbs_ShapeEnum(t)) != d) break;
    for (TopExp_Explorer exp(subshape, TopAbs_ShapeEnum(t)); exp.More(); exp.Next()) {
      const KMESHDataSubmesh* sm = dataMesh()->MeshElements(exp.Current());
      if (sm && (d > 0 ? sm->get_elements_count() > 0 : sm->get_number_of_nodes() > 0))
        return true;
    }
  }
  return false;
}

// The cost is the shape's own weight plus the cost of each entry in the dependency map. An edge
// with two vertices costs 2 + 1 + 1 = 4. A face with three edges and three vertices costs 500 + 3
// * 4 + 3 * 1 = 515, since vertices count both inside their edges and by themselves.
int KMESHSubmesh::get_meshing_cost() const {
  // Zero can mark "not computed yet" because a computed cost is at least 1.
  if (cost_cache != 0) return cost_cache;
  int cost = 1;
  switch (subshape.IsNull() ? TopAbs_SHAPE : subshape.ShapeType()) {
    case TopAbs_SOLID:
    case TopAbs_SHELL:
      cost = 5000;
      break;
    case TopAbs_FACE:
      cost = 500;
      break;
    case TopAbs_WIRE:
      cost = 1;
      break;
    case TopAbs_EDGE:
      cost = 2;
      break;
    default:
      cost = 1;
      break;
  }
  KMESHSubmeshIteratorPtr it = get_depend_submesh_iter(false, false);
  while (it->more()) cost += it->next()->get_meshing_cost();
  cost_cache = cost;
  return cost;
}

// The scheme is looked up anew on each call and not kept, so the answer follows criteria attached
// or removed in the meantime. It is null when nothing governs the shape.
KMESHNumerics* KMESHSubmesh::currentScheme() const {
  if (!mesh || subshape.IsNull()) return nullptr;
  return dynamic_cast<KMESHNumerics*>(creatorOf(mesh)->get_scheme(*mesh, subshape, nullptr));
}

bool KMESHSubmesh::readyOrBlocked() const { return scheme_status == SCHEME_VALID; }

// ---------------------------------------------------------------------------------------------
// Meshing state machine

bool KMESHSubmesh::calculate_status_engine(int event) {
  // Each event, even a mere check, discards the last error record. A caller that wants the reason
  // of a failure must read it before sending another event here.
  meshing_error.reset();
  if (subshape.IsNull()) return true;

  // Vertices have a short machine of their own: the state is reset to READY and raised to DONE
  // when a node exists. This branch returns before notify_observers, so observers placed on a
  // vertex receive no meshing events.
  if (subshape.ShapeType() == TopAbs_VERTEX) {
    domeshing_status = DOMESHING_READY;
    KMESHDataSubmesh* sm = get_submesh_database();
    if (sm && sm->get_number_of_nodes() > 0) {
      if (event == EVENT_CLEAN) {
        // Parents are cleaned before the node goes, because their elements are built on it.
        clear_depends();
        cleanStep(this);
      } else {
        domeshing_status = DOMESHING_DONE;
        if (event == EVENT_SCHEME_STATE_CHANGED) clear_depends();
      }
    } else if (event == EVENT_DOMESHING) {
      // This is reached only when the vertex has no node, so a repeated meshing event does not
      // create a second one. With allow_meshing_always set, no node is made.
      if (!allow_meshing_always && dataMesh()) {
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(subshape));
        if (const KMDataMeshNode* node = dataMesh()->add_node(p.X(), p.Y(), p.Z())) {
          // The node is tied to the vertex by mesh_id, which is how the record looked up above
          // comes to count it.
          dataMesh()->set_node_to_vertex(node, mesh_id);
          domeshing_status = DOMESHING_DONE;
        }
      }
    } else if (event == EVENT_SCHEME_STATE_CHANGED) {
      clear_depends();
    }
    return true;
  }

  bool ret = true;
  // This is the fallback state of a shape without a mesh: READY when the scheme is valid, BLOCKED
  // otherwise.
  auto setReadyOrBlocked = [this] {
    domeshing_status = readyOrBlocked() ? DOMESHING_READY : DOMESHING_BLOCKED;
  };
  switch (domeshing_status) {
    // A BLOCKED sub-mesh ignores EVENT_DOMESHING and still returns true. The return value alone
    // therefore does not tell that a mesh was made; the state has to be read as well.
    case DOMESHING_BLOCKED:
      switch (event) {
        case EVENT_SCHEME_STATE_CHANGED: {
          KMESHNumerics* s = currentScheme();
          // A scheme that needs no discrete boundary meshes the sub-shapes itself, so whatever
          // mesh they already carry is removed before it can run.
          if (s && !s->needs_discrete_boundary()) remove_elem_from_submesh(nullptr);
          if (scheme_status == SCHEME_VALID) domeshing_status = DOMESHING_READY;
          break;
        }
        case EVENT_CLEAN:
          clear_depends();
          delete_submesh_elements_nodes();
          break;
        case EVENT_SUBMESH_RESTORED:
          calculate_status_engine_for_submesh(EVENT_SUBMESH_RESTORED, false);
          break;
        case EVENT_CHECK_STATE:
          if (is_mesh_done()) domeshing_status = DOMESHING_DONE;
          break;
        default:
          break;
      }
      break;
    case DOMESHING_READY:
      switch (event) {
        case EVENT_SCHEME_STATE_CHANGED: {
          // The state is lowered before the sub-shapes are cleaned. Their cleaning can send
          // EVENT_CLEAN back up to this sub-mesh, and in BLOCKED that only deletes the mesh,
          // whereas in READY it would check the criteria again and could change scheme_status.
          domeshing_status = DOMESHING_BLOCKED;
          if (KMESHNumerics* s = currentScheme()) {
            if (!s->needs_discrete_boundary()) remove_elem_from_submesh(nullptr);
            if (scheme_status == SCHEME_VALID) domeshing_status = DOMESHING_READY;
          }
          break;
        }
        case EVENT_DOMESHING:
          ret = doMeshing();
          break;
        case EVENT_CLEAN: {
          clear_depends();
          delete_submesh_elements_nodes();
          domeshing_status = DOMESHING_BLOCKED;
          // After cleaning, READY has to be earned again: the governing scheme checks its
          // criteria. If the check fails, the scheme state drops to SCHEME_CRITERIA_MISSING and
          // the event reports false; without a scheme the sub-mesh stays BLOCKED and true is
          // returned.
          if (KMESHNumerics* s = currentScheme()) {
            KMESHCriteria::CriterionStatus st = KMESHCriteria::CRITERION_OK;
            if (s->check_criteria(*mesh, subshape, st)) {
              domeshing_status = DOMESHING_READY;
            } else {
              scheme_status = SCHEME_CRITERIA_MISSING;
              ret = false;
            }
          }
          break;
        }
        case EVENT_SUBMESH_RESTORED: {
          // A restored mesh is recognised by its data, so the own state is checked first and may
          // become DONE. Then the dependencies follow, and the scheme is called last, when the
          // states below are settled.
          calculate_status_engine(EVENT_CHECK_STATE);
          calculate_status_engine_for_submesh(EVENT_SUBMESH_RESTORED, false);
          if (KMESHNumerics* s = currentScheme()) s->after_submesh_restore(this);
          break;
        }
        case EVENT_CHECK_STATE:
          if (is_mesh_done()) domeshing_status = DOMESHING_DONE;
          break;
        default:
          break;
      }
      break;
    // A DONE sub-mesh is not meshed again by EVENT_DOMESHING. It has to be cleaned first, or its
    // scheme has to change.
    case DOMESHING_DONE:
      switch (event) {
        case EVENT_SCHEME_STATE_CHANGED: {
          // The own mesh is deleted before that of the sub-shapes, as its elements use their
          // nodes. The nested event also leaves the state READY or BLOCKED.
          calculate_status_engine(EVENT_CLEAN);
          KMESHNumerics* s = currentScheme();
          if (s && !s->needs_discrete_boundary()) remove_elem_from_submesh(nullptr);
          break;
        }
        case EVENT_CLEAN:
          // Meshes one dimension up rest on these nodes, so they are cleaned before anything here
          // is deleted.
          clear_depends();
          delete_submesh_elements_nodes();
          setReadyOrBlocked();
          break;
        case EVENT_SUBMESH_RESTORED: {
          calculate_status_engine(EVENT_CHECK_STATE);
          calculate_status_engine_for_submesh(EVENT_SUBMESH_RESTORED, false);
          if (KMESHNumerics* s = currentScheme()) s->after_submesh_restore(this);
          break;
        }
        case EVENT_ENTITY_REMOVED: {
          // Removing an entity can empty this mesh as well as its neighbours, so the parents, this
          // sub-mesh and the dependencies all compare their state with their data. The parents are
          // walked in a copy, so the nested events cannot disturb the loop.
          const std::vector<KMESHSubmesh*> ps = get_parents();
          for (KMESHSubmesh* p : ps) p->calculate_status_engine(EVENT_CHECK_STATE);
          calculate_status_engine(EVENT_CHECK_STATE);
          calculate_status_engine_for_submesh(EVENT_CHECK_STATE, false);
          break;
        }
        case EVENT_CHECK_STATE:
          if (!is_mesh_done()) setReadyOrBlocked();
          break;
        default:
          break;
      }
      break;
    // FAILED ignores EVENT_DOMESHING, and cleaning deletes the data without leaving the state. The
    // ways out are a changed scheme, a newly meshed sub-shape and a state check.
    case DOMESHING_FAILED:
      switch (event) {
        case EVENT_SCHEME_STATE_CHANGED: {
          KMESHNumerics* s = currentScheme();
          if (s && !s->needs_discrete_boundary()) remove_elem_from_submesh(nullptr);
          setReadyOrBlocked();
          break;
        }
        case EVENT_CLEAN:
          clear_depends();
          delete_submesh_elements_nodes();
          break;
        // The failure may have come from a missing boundary mesh, so news from a sub-shape gives
        // this one another chance.
        case EVENT_SUBMESH_MESHED:
          setReadyOrBlocked();
          break;
        case EVENT_SUBMESH_RESTORED:
          calculate_status_engine_for_submesh(EVENT_SUBMESH_RESTORED, false);
          break;
        case EVENT_CHECK_STATE:
          if (is_mesh_done())
            domeshing_status = DOMESHING_DONE;
          else
            setReadyOrBlocked();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  // Observers are told last, when the new state is in place, because they may read it and start
  // further events.
  notify_observers(event, DOMESHING_EVENT, nullptr);
  return ret;
}

// One meshing run goes through fixed steps: check the criteria, choose the shape, test the
// boundary, run the scheme, evaluate errors, and take back false DONE states after a failure. Only
// a run that gets past the early returns and memory errors tells the parents.
bool KMESHSubmesh::doMeshing() {
  KMESHCreator* creator = creatorOf(mesh);
  KMESHNumerics* scheme = currentScheme();
  KMESHCriteria::CriterionStatus status = KMESHCriteria::CRITERION_OK;
  // The criteria are checked again right before the run, since they may have changed after the
  // sub-mesh became READY. A failed check leads to BLOCKED rather than FAILED, because nothing has
  // been tried yet.
  if (!scheme || !scheme->check_criteria(*mesh, subshape, status)) {
    scheme_status = SCHEME_CRITERIA_MISSING;
    domeshing_status = DOMESHING_BLOCKED;
    return false;
  }
  TopoDS_Shape shape = subshape;
  if (mesh->has_shape_to_mesh()) {
    // A scheme with unary input gets this shape alone. Any other may take several like shapes in
    // one run, and then get_meshable_shape sets both the shape and subMeshed.
    bool subMeshed = false;
    if (scheme->only_unary_input())
      subMeshed = is_submesh_meshed(nullptr);
    else
      shape = get_meshable_shape(creator, scheme, subMeshed);
    if (scheme->needs_discrete_boundary() && !subMeshed) {
      domeshing_status = DOMESHING_FAILED;
      return false;
    }
    // Here the boundary is meshed although the scheme would mesh it itself. A scheme that cannot
    // build on such a mesh would not match it, so the run is refused unless nonconforming meshes
    // are allowed.
    if (!scheme->needs_discrete_boundary() && subMeshed && !scheme->supports_submeshes() &&
        !mesh->is_nonconforming_allowed()) {
      domeshing_status = DOMESHING_FAILED;
      meshing_error = KMESHDoMeshingError::New(COMPERR_BAD_INPUT_MESH,
                                               "Unexpected computed submesh", scheme);
      return false;
    }
  }
  // FAILED is set before the run and turned into DONE only by the evaluation afterwards. A memory
  // error that leaves this method by exception therefore leaves the state FAILED.
  domeshing_status = DOMESHING_FAILED;
  meshing_error = KMESHDoMeshingError::New(COMPERR_OK, "", scheme);

  bool ok = false;
  // The record made above can be gone when an exception arrives, because each event sent to this
  // sub-mesh resets it. The handlers make a new one before they write into it.
  auto ensureRecord = [this] {
    if (!meshing_error) meshing_error = KMESHDoMeshingError::New(COMPERR_OK, "", nullptr);
  };
  try {
    scheme->init_domeshing_error();
    KMDataMeshHub::check_free_memory(false);
    if (mesh->has_shape_to_mesh()) {
      ok = scheme->run_meshing(*mesh, shape);
    } else {
      // Without a geometric shape the scheme uses its other entry point and works through a helper
      // that holds the shape.
      KMESHMesherHelper helper(*mesh);
      helper.set_subshape(shape);
      helper.set_elements_on_shape(true);
      ok = scheme->run_meshing(*mesh, &helper);
    }
    if (!meshing_error || (!ok && meshing_error->code == COMPERR_OK))
      meshing_error = scheme->get_domeshing_error();
  } catch (const std::bad_alloc&) {
    // Out of memory is not treated as an ordinary failure: the partial mesh is dropped to give
    // memory back, and the exception goes on to the caller. The evaluation and the message to the
    // parents are skipped.
    if (meshing_error) meshing_error->code = COMPERR_MEMORY_PB;
    cleanStep(this);
    throw std::bad_alloc();
  } catch (const Standard_OutOfMemory&) {
    // This handler must stand before the one for Standard_Failure, its base class. The error is
    // passed on as std::bad_alloc, so callers have one type to catch for both sources.
    if (meshing_error) meshing_error->code = COMPERR_MEMORY_PB;
    cleanStep(this);
    throw std::bad_alloc();
  } catch (const Standard_Failure& f) {
    ok = false;
    ensureRecord();
    meshing_error->code = COMPERR_OCC_EXCEPTION;
    // The class name of the failure is added, followed by its message when there is one, so a
    // failure without a text can still be told from others.
    meshing_error->comment += f.DynamicType()->Name();
    const char* msg = f.GetMessageString();
    if (msg && *msg) {
      meshing_error->comment += ": ";
      meshing_error->comment += msg;
    }
  } catch (const KORVANException& e) {
    ok = false;
    ensureRecord();
    meshing_error->code = COMPERR_SLM_EXCEPTION;
    meshing_error->comment = e.what();
  } catch (const std::exception& e) {
    ok = false;
    ensureRecord();
    meshing_error->code = COMPERR_STD_EXCEPTION;
    meshing_error->comment = e.what();
  } catch (...) {
    ok = false;
    if (meshing_error) meshing_error->code = COMPERR_EXCEPTION;
  }

  // A scheme's success is believed only when data is there: elements, or at least nodes. The test
  // needs the run to have been on exactly this shape, so a compound of several shapes is not
  // tested, nor is a sub-mesh with allow_meshing_always.
  if (ok && !allow_meshing_always && shape.IsEqual(subshape)) {
    const KMESHDataSubmesh* sm = get_submesh_database();
    if (!sm)
      ok = false;
    else if (sm->get_elements_count() == 0)
      ok = sm->get_number_of_nodes() > 0;
  }
  // The evaluation sets the final state of this sub-mesh and of the others the scheme meshed with
  // it. It must come after the handlers, as it reads the record they fill.
  const bool noError = evaluate_meshing_error(scheme, shape);
  // A run that failed without leaving an error would have been evaluated as DONE. It gets the
  // general code COMPERR_ALGO_FAILED and its state is put back.
  if (!ok && noError) {
    ensureRecord();
    if (meshing_error->code == COMPERR_OK) meshing_error->code = COMPERR_ALGO_FAILED;
    domeshing_status = DOMESHING_FAILED;
  }
  // The scheme's own error, evaluated as a failure, fails the step even when the run returned
  // true: the step reports it and its record stays to tell why.
  if (ok && domeshing_status == DOMESHING_FAILED) ok = false;
  // A run without errors leaves a record with the code COMPERR_OK, which is dropped so that a
  // record exists only for a failure.
  if (ok) meshing_error.reset();
  // The evaluation takes the sub-shapes below (and those meshed with this one) for meshed by
  // the scheme. After a failed run those that hold no mesh are not done: they said so, and a
  // scheme that needs their mesh then ran on an empty boundary.
  if (!ok) {
    auto undo = [](KMESHSubmesh* root, bool includeSelf) {
      KMESHSubmeshIteratorPtr it = root->get_depend_submesh_iter(includeSelf, false);
      while (it->more()) {
        KMESHSubmesh* sm = it->next();
        if (sm->domeshing_status == DOMESHING_DONE && !sm->is_mesh_done())
          sm->calculate_status_engine(EVENT_CHECK_STATE);
      }
    };
    // Only a scheme that meshes the boundary itself had its dependencies marked by the evaluation;
    // for any other they keep the state of their own runs.
    if (!scheme->needs_discrete_boundary()) undo(this, false);
    if (!shape.IsNull() && !shape.IsSame(subshape) && shape.ShapeType() == TopAbs_COMPOUND)
      for (TopoDS_Iterator it(shape, Standard_True, Standard_True); it.More(); it.Next())
        if (KMESHSubmesh* sm = mesh->get_submesh(it.Value()); sm && sm != this)
          undo(sm, true);
  }
  // Parents are told after a failure too. The event changes the state only of those that are
  // FAILED, which become READY or BLOCKED again.
  const std::vector<KMESHSubmesh*> ps = get_parents();
  for (KMESHSubmesh* p : ps) p->calculate_status_engine(EVENT_SUBMESH_MESHED);
  return ok;
}

// The result is true when this sub-mesh and those evaluated with it carry no error; each gets DONE
// or FAILED on the way. A null shape limits the call to the one sub-mesh, which suffices for
// dependencies because the iterator already lists them at all depths.
bool KMESHSubmesh::evaluate_meshing_error(KMESHNumerics* scheme, const TopoDS_Shape& shape) {
  bool noError = true;
  if (!shape.IsNull() && scheme) {
    if (!scheme->needs_discrete_boundary()) {
      KMESHSubmeshIteratorPtr it = get_depend_submesh_iter(false, false);
      while (it->more())
        if (!it->next()->evaluate_meshing_error(scheme, TopoDS_Shape())) noError = false;
    }
    // A compound that is not the own shape means several shapes were meshed in one run. Each other
    // member is evaluated with its own shape, so its dependencies are covered too.
    if (!scheme->only_unary_input() && shape.ShapeType() == TopAbs_COMPOUND &&
        !shape.IsSame(subshape)) {
      for (TopoDS_Iterator it(shape, Standard_True, Standard_True); it.More(); it.Next()) {
        KMESHSubmesh* sm = mesh->get_submesh(it.Value());
        if (sm == this) continue;
        const bool r = sm->evaluate_meshing_error(scheme, sm->get_subshape());
        const std::vector<KMESHSubmesh*> ps = get_parents();
        for (KMESHSubmesh* p : ps) p->calculate_status_engine(EVENT_SUBMESH_MESHED);
        if (!r) noError = false;
      }
    }
  }
  if (!meshing_error || meshing_error->code == COMPERR_OK) {
    domeshing_status = DOMESHING_DONE;
    return noError;
  }
  // A record written without a scheme gets the one that ran, so the failure can be traced to it.
  if (!meshing_error->scheme) meshing_error->scheme = scheme;
  std::ostringstream text;
  text << (scheme ? scheme->get_name() : "") << " failed on subshape #" << mesh_id
       << " with error ";
  const int code = meshing_error->code;
  // Codes from -99 to -2 are looked up by name, and the number is the fallback for an empty name.
  // A code of -1 or -100 lies outside the range and is written as a number.
  if (code <= -2 && code >= -99) {
    const std::string name = meshing_error->CommonName();
    if (name.empty())
      text << code;
    else
      text << name;
  } else {
    text << code;
  }
  if (!meshing_error->comment.empty()) text << " \"" << meshing_error->comment << "\"";
  const std::string trace = "- Trace " + text.str() + "\n";
  LocalTraceCollection::singleton_instance()->add_trace(0, trace.c_str());
  domeshing_status = DOMESHING_FAILED;
  return false;
}

// The walk is simple-first, so vertices react before edges and edges before faces. With
// includeSelf this sub-mesh comes last.
void KMESHSubmesh::calculate_status_engine_for_submesh(int event, bool includeSelf) {
  KMESHSubmeshIteratorPtr it = get_depend_submesh_iter(includeSelf, false);
  while (it->more()) it->next()->calculate_status_engine(event);
}

void KMESHSubmesh::refresh_depend_status(EnumDomeshingEvent event) {
  const std::vector<KMESHSubmesh*> ps = get_parents();
  for (KMESHSubmesh* p : ps) p->calculate_status_engine(event);
}

// The state is written directly: no event runs, so no data is deleted, no observer is told and
// error records stay.
void KMESHSubmesh::refresh_submesh_status(EnumDomeshingState state) {
  KMESHSubmeshIteratorPtr it = get_depend_submesh_iter(false, false);
  while (it->more()) it->next()->domeshing_status = state;
}

void KMESHSubmesh::set_allow_meshing_always(bool on) {
  // The flag has to change before the check below, because is_mesh_done answers true for as long
  // as it is set.
  allow_meshing_always = on;
  if (on)
    domeshing_status = DOMESHING_DONE;
  else
    calculate_status_engine(EVENT_CHECK_STATE);
}

void KMESHSubmesh::write_scheme_status(bool main) {
  if (main) get_depend_submesh();
}

// Simple-first order makes this the lowest READY shape, with this sub-mesh last, so repeated calls
// work from the vertices upward.
KMESHSubmesh* KMESHSubmesh::get_first_ready_submesh() {
  KMESHSubmeshIteratorPtr it = get_depend_submesh_iter(true, false);
  while (it->more()) {
    KMESHSubmesh* sm = it->next();
    if (sm->domeshing_status == DOMESHING_READY) return sm;
  }
  return nullptr;
}

// This tells whether the boundary one dimension down is fully meshed; a shape without dependencies
// counts as meshed. When failed is given, it becomes true if an unmeshed part is in the FAILED
// state.
bool KMESHSubmesh::is_submesh_meshed(bool* failed) const {
  const int d = dimension() - 1;
  if (failed) *failed = false;
  bool result = true;
  KMESHSubmeshIteratorPtr it = get_depend_submesh_iter(false, true);
  while (it->more()) {
    const KMESHSubmesh* dep = it->next();
    if (dep->allow_meshing_always) continue;
    // The walk is complex-first, so the first dependency below dimension d ends it. For a face d
    // is 1: its edges are tested and its first vertex stops the loop.
    if (dep->dimension() < d) break;
    bool meshed = dep->domeshing_status == DOMESHING_DONE;
    if (!meshed) {
      // Data counts even when the state is not DONE, so a mesh made without the state machine is
      // accepted.
      const KMESHDataSubmesh* sm = dep->get_submesh_database();
      meshed = sm && (d > 0 ? sm->get_elements_count() > 0 : sm->get_number_of_nodes() > 0);
    }
    if (meshed) continue;
    result = false;
    // Without failed, the first gap settles the answer. Otherwise the loop goes on, because a
    // FAILED part may come after one that is merely unmeshed.
    if (!failed) break;
    if (!*failed) *failed = dep->domeshing_status == DOMESHING_FAILED;
  }
  return result;
}

// Shapes of the same type that are READY under a scheme of the same name with the same criteria
// are gathered into one compound, so that a single run can mesh them together. This sub-mesh is
// included whatever its neighbours are.
TopoDS_Shape KMESHSubmesh::get_meshable_shape(KMESHCreator* creator, KMESHNumerics* scheme,
                                              bool& subMeshed) {
  subMeshed = is_submesh_meshed(nullptr);
  const TopoDS_Shape main = dataMesh()->mesh_shape();
  // The main shape has no equals to be grouped with, so it is returned as it is. In the other
  // cases the result is a new compound, and callers recognise a group by its not being the same as
  // the own shape.
  if (main.IsSame(subshape)) return subshape;
  // The criteria are compared as a list of pointers: the same objects in the same order, not
  // merely equal values.
  const std::list<const KMESHDataCriterion*> used =
      scheme->get_used_criteria(*mesh, subshape, false);
  TopoDS_Compound compound;
  BRep_Builder builder;
  builder.MakeCompound(compound);
  for (TopExp_Explorer exp(main, subshape.ShapeType()); exp.More(); exp.Next()) {
    const TopoDS_Shape& s = exp.Current();
    KMESHSubmesh* sm = mesh->get_submesh(s);
    if (sm == this) {
      builder.Add(compound, s);
    } else if (sm->domeshing_status == DOMESHING_READY) {
      const KMESHNumerics* other =
          dynamic_cast<const KMESHNumerics*>(creator->get_scheme(*mesh, s, nullptr));
      if (other && std::string(other->get_name()) == scheme->get_name() &&
          other->get_used_criteria(*mesh, s, false) == used)
        builder.Add(compound, s);
      if (!sm->is_submesh_meshed(nullptr)) subMeshed = false;
    }
  }
  return compound;
}

// ---------------------------------------------------------------------------------------------
// Cleaning

void KMESHSubmesh::cleanDataSubmesh(KMESHDataMesh* dm, KMESHDataSubmesh* data) {
  if (!dm || !data) return;
  // Elements and nodes are first gathered in vectors, because removal changes the containers that
  // the iterators walk. Elements go before nodes, so that most nodes are free when their turn
  // comes.
  std::vector<const KMDataMeshElem*> elems;
  for (KMDataElemIteratorPtr it = data->get_elements(); it->more();) elems.push_back(it->next());
  for (const KMDataMeshElem* e : elems) dm->RemoveFreeElement(e, nullptr, true);
  std::vector<const KMDataMeshNode*> nodes;
  for (KMDataNodeIteratorPtr it = data->get_volume_nodes(); it->more();) nodes.push_back(it->next());
  for (const KMDataMeshNode* n : nodes) {
    // A node that is no longer in the mesh is passed over. One still used by elements, for example
    // those of a neighbouring shape, takes the path through delete_node.
    if (!dm->contain_elem(n)) continue;
    if (!n->is_inverse_elem_empty())
      dm->delete_node(n);
    else
      dm->RemoveFreeNode(n, nullptr, true);
  }
  data->clear();
}

void KMESHSubmesh::cleanStep(KMESHSubmesh* sm) {
  if (!sm) return;
  cleanDataSubmesh(sm->dataMesh(), sm->get_submesh_database());
}

// As in is_mesh_done, the mesh may lie on simpler shapes of the same dimension, so their records
// are emptied too. Only data is removed; the state is left to the caller. A shape without a
// sub-mesh is harmless, since cleanStep accepts null.
void KMESHSubmesh::delete_submesh_elements_nodes() {
  cleanStep(this);
  if (subshape.IsNull()) return;
  const int d = dimension();
  for (int t = int(subshape.ShapeType()) + 1; t <= int(TopAbs_EDGE); ++t) {
    if (dimOf(TopAbs_ShapeEnum(t)) != d) break;
    for (TopExp_Explorer exp(subshape, TopAbs_ShapeEnum(t)); exp.More(); exp.Next())
      cleanStep(mesh->GetSubMeshContaining(exp.Current()));
  }
}

// This works upward: parents exactly one dimension higher that hold mesh data receive EVENT_CLEAN.
// Their own handling repeats the step, so cleaning an edge reaches its meshed faces and through
// them the meshed solids. Compounds and compsolids are left out.
void KMESHSubmesh::clear_depends() {
  const int d = dimension() + 1;
  const std::vector<KMESHSubmesh*> ps = get_parents();
  for (KMESHSubmesh* p : ps) {
    const TopoDS_Shape& s = p->get_subshape();
    if (s.IsNull() || p->dimension() != d) continue;
    if (s.ShapeType() < TopAbs_SOLID) continue;
    const KMESHDataSubmesh* sm = p->get_submesh_database();
    if (sm && (sm->get_elements_count() > 0 || sm->get_number_of_nodes() > 0))
      p->calculate_status_engine(EVENT_CLEAN);
  }
}

void KMESHSubmesh::remove_elem_from_submesh(KMESHNumerics*) {
  // With no nodes in the whole mesh there is nothing to delete, so the dependencies only compare
  // their state with their data.
  const bool noNodes = mesh->get_number_of_nodes() == 0;
  KMESHSubmeshIteratorPtr it = get_depend_submesh_iter(false, true);
  while (it->more())
    it->next()->calculate_status_engine(noNodes ? EVENT_CHECK_STATE : EVENT_CLEAN);
}

// ---------------------------------------------------------------------------------------------
// Dependencies and parents

int KMESHSubmesh::get_depend_key() const { return keyOf(this); }

// The map is filled on the first call and kept. It holds the dependencies of dependencies as well,
// so for a face it lists the edges and their vertices.
const std::map<int, KMESHSubmesh*>& KMESHSubmesh::get_depend_submesh() {
  if (depends_built) return depends;
  depends_built = true;  // set first: a shape met again below does not recurse back
  if (subshape.IsNull()) return depends;
  switch (subshape.ShapeType()) {
    case TopAbs_COMPOUND: {
      for (TopExp_Explorer exp(subshape, TopAbs_SOLID); exp.More(); exp.Next())
        add_depend_shape(exp.Current());
      // The third argument of the explorer skips shapes inside a solid, which come in through that
      // solid. A closed free shell is taken as a whole, since it can bound a volume; an open one
      // is represented by its faces.
      for (TopExp_Explorer exp(subshape, TopAbs_SHELL, TopAbs_SOLID); exp.More(); exp.Next()) {
        if (BRep_Tool::IsClosed(exp.Current()))
          add_depend_shape(exp.Current());
        else
          for (TopExp_Explorer f(exp.Current(), TopAbs_FACE); f.More(); f.Next())
            add_depend_shape(f.Current());
      }
      // The same exclusion repeats for free faces, edges and vertices, so only parts that belong
      // to nothing larger are added directly.
      for (TopExp_Explorer exp(subshape, TopAbs_FACE, TopAbs_SHELL); exp.More(); exp.Next())
        add_depend_shape(exp.Current());
      for (TopExp_Explorer exp(subshape, TopAbs_EDGE, TopAbs_FACE); exp.More(); exp.Next())
        add_depend_shape(exp.Current());
      for (TopExp_Explorer exp(subshape, TopAbs_VERTEX, TopAbs_EDGE); exp.More(); exp.Next())
        add_depend_shape(exp.Current());
      break;
    }
    case TopAbs_COMPSOLID:
      for (TopExp_Explorer exp(subshape, TopAbs_SOLID); exp.More(); exp.Next())
        add_depend_shape(exp.Current());
      break;
    // The faces are added without the shells between, so shells do not appear among a solid's
    // dependencies.
    case TopAbs_SOLID:
      if (mesh->has_shape_to_mesh())
        for (TopExp_Explorer exp(subshape, TopAbs_FACE); exp.More(); exp.Next())
          add_depend_shape(exp.Current());
      break;
    case TopAbs_SHELL:
      for (TopExp_Explorer exp(subshape, TopAbs_FACE); exp.More(); exp.Next())
        add_depend_shape(exp.Current());
      break;
    // Edges are taken straight from the face, and its wires do not become dependencies.
    case TopAbs_FACE:
    case TopAbs_WIRE:
      for (TopExp_Explorer exp(subshape, TopAbs_EDGE); exp.More(); exp.Next())
        add_depend_shape(exp.Current());
      break;
    case TopAbs_EDGE:
      for (TopExp_Explorer exp(subshape, TopAbs_VERTEX); exp.More(); exp.Next())
        add_depend_shape(exp.Current());
      break;
    default:
      break;
  }
  return depends;
}

// Only the map as built so far is searched. The overload without arguments has to run first, or
// the answer is false.
bool KMESHSubmesh::get_depend_submesh(const KMESHSubmesh* other) const {
  return other && depends.count(keyOf(other)) != 0;
}

void KMESHSubmesh::add_depend_shape(TopoDS_Shape shape) {
  KMESHSubmesh* sm = mesh->get_submesh(shape);
  if (sm == this) return;
  // The shape's own dependencies are merged in, which makes the map complete at all depths. An
  // edge shared by two faces has one key and is stored once.
  depends[keyOf(sm)] = sm;
  for (const auto& [key, dep] : sm->get_depend_submesh())
    if (dep != this) depends.insert({key, dep});
}

KMESHSubmeshIteratorPtr KMESHSubmesh::get_depend_submesh_iter(bool includeSelf,
                                                              bool complexFirst) const {
  // The map is built on demand even for a const sub-mesh, hence the cast.
  KMESHSubmesh* self = const_cast<KMESHSubmesh*>(this);
  const std::map<int, KMESHSubmesh*>& deps = self->get_depend_submesh();
  typedef std::map<int, KMESHSubmesh*> Map;
  // Reverse key order gives the complex shapes first, with this sub-mesh in front of them; forward
  // order gives the simple ones first, with it at the end.
  if (complexFirst) {
    KMESHSubmeshIteratorPtr inner(new KMData_mapReverseIterator<Map>(deps));
    return KMESHSubmeshIteratorPtr(new _Iterator(inner, includeSelf ? self : nullptr, nullptr));
  }
  KMESHSubmeshIteratorPtr inner(new KMData_mapIterator<Map>(deps));
  return KMESHSubmeshIteratorPtr(new _Iterator(inner, nullptr, includeSelf ? self : nullptr));
}

const std::vector<KMESHSubmesh*>& KMESHSubmesh::get_parents() const {
  // Only a non-empty list is taken from the cache; an empty one is looked up again, so parents
  // that get a sub-mesh later can still be found. The main shape has no parents.
  if (!parents.empty() || subshape.IsNull()) return parents;
  if (subshape.IsSame(mesh->get_shape_of_mesh())) return parents;
  const NCollection_List<TopoDS_Shape>& ancestors = mesh->get_parents_of_subshape(subshape);
  parents.reserve(std::size_t(ancestors.Extent()));
  TopTools_MapOfShape met;
  for (NCollection_List<TopoDS_Shape>::Iterator it(ancestors); it.More(); it.Next()) {
    KMESHSubmesh* sm = mesh->GetSubMeshContaining(it.Value());
    // The ancestor list may name a shape more than once; the map lets each one in a single time.
    if (sm && met.Add(it.Value())) parents.push_back(sm);
  }
  return parents;
}

// The sub-meshes shared by both dependency maps are added, as is either of the two if the other
// depends on it. The set may arrive filled: the result tells whether it grew. Keys are comparable
// because they combine type and identifier, so both sub-meshes must belong to one mesh.
bool KMESHSubmesh::find_overlapping(const KMESHSubmesh* other,
                                    std::set<const KMESHSubmesh*>& common) const {
  if (!other) return false;
  const std::size_t n = common.size();
  if (other->depends.count(keyOf(this))) common.insert(this);
  if (depends.count(keyOf(other))) common.insert(other);
  for (const auto& [key, sm] : depends)
    if (other->depends.count(key)) common.insert(sm);
  return common.size() > n;
}

// ---------------------------------------------------------------------------------------------
// Criterion checks

bool KMESHSubmesh::can_add_criterion(const KMESHCriteria* criterion) const {
  // A lower dimension is accepted because the criterion can act on the sub-shapes: a face takes
  // dimensions 2, 1 and 0 but not 3.
  return criterion && criterion->get_dimension() <= dimension();
}

bool KMESHSubmesh::is_criterion_applicable(const KMESHCriteria* criterion, TopAbs_ShapeEnum type) {
  if (!criterion) return false;
  // A positive type means the criterion states its shapes as a bit mask, one bit per shape type:
  // TopAbs_FACE is 4, so a face needs bit 16. The range test keeps the shift valid. Other criteria
  // are matched by dimension alone.
  if (criterion->get_hyp_type() > 0) {
    if (int(type) < 0 || int(type) > 30) return false;
    if (!(criterion->get_shape_type() & (1 << int(type)))) return false;
    if (criterion->get_dimension() == 3 && type == TopAbs_SHELL) return false;
    return true;
  }
  switch (type) {
    case TopAbs_SOLID:
    case TopAbs_FACE:
    case TopAbs_EDGE:
    case TopAbs_VERTEX:
      return criterion->get_dimension() == dimOf(type);
    case TopAbs_SHELL:
      return criterion->get_dimension() == 2 || criterion->get_dimension() == 3;
    default:
      return false;
  }
}

// Given a criterion, this looks for a rival: another one of the same type and dimension. An
// optional criterion competes only with those of the same name, a main one only with other main
// ones. Without a criterion it looks for one of the given type that applies to the shape.
const KMESHCriteria* KMESHSubmesh::get_attached_criterion(const TopoDS_Shape& shape,
                                                          const KMESHCriteria* criterion,
                                                          int type) {
  typedef KMESHCriterionFilter F;
  F filter(F::new_type(criterion ? criterion->get_hyp_type() : type));
  if (criterion) {
    filter.AND(F::NewDim(criterion->get_dimension())).ANDNOT(F::Is(criterion));
    if (criterion->is_optional())
      filter.AND(F::NewName(criterion->get_name()));
    else
      filter.ANDNOT(F::is_optional());
  } else {
    filter.AND(F::is_applicable_for(shape));
  }
  return mesh->get_criterion(shape, filter, false, nullptr);
}

// An own criterion settles the matter. Otherwise two different criteria on two ancestors of the
// same type conflict: an edge between two faces with different ones gives CRITERION_CONCURRENT. If
// the second ancestor found is of another type, as with a face and a solid, the answer is OK.
int KMESHSubmesh::evaluate_attached_criteria(int type) {
  if (get_attached_criterion(subshape, nullptr, type)) return KMESHCriteria::CRITERION_OK;
  TopoDS_Shape remembered;
  const KMESHCriteria* rememberedCriterion = nullptr;
  for (NCollection_List<TopoDS_Shape>::Iterator it(mesh->get_parents_of_subshape(subshape));
       it.More(); it.Next()) {
    const KMESHCriteria* c = get_attached_criterion(it.Value(), nullptr, type);
    if (!c) continue;
    if (remembered.IsNull() || remembered.IsSame(it.Value())) {
      remembered = it.Value();
      rememberedCriterion = c;
      continue;
    }
    if (c != rememberedCriterion && remembered.ShapeType() == it.Value().ShapeType())
      return KMESHCriteria::CRITERION_CONCURRENT;
    return KMESHCriteria::CRITERION_OK;
  }
  return KMESHCriteria::CRITERION_OK;
}

// A scheme that meshes its boundary alone can disagree with a neighbour that does the same. The
// scheme is conforming if it starts from a given boundary or takes several shapes at once, or if
// no neighbour of the same type sharing a sub-shape has such a scheme.
bool KMESHSubmesh::is_conforming_mesh(const KMESHNumerics* scheme) {
  if (!scheme) return false;
  if (scheme->needs_discrete_boundary() || !scheme->only_unary_input()) return true;
  const TopoDS_Shape main = mesh->get_shape_of_mesh();
  if (!main.IsNull() && main.ShapeType() == subshape.ShapeType()) return true;
  KMESHCreator* creator = creatorOf(mesh);
  for (TopoDS_Iterator c(subshape, Standard_True, Standard_True); c.More(); c.Next())
    for (NCollection_List<TopoDS_Shape>::Iterator it(mesh->get_parents_of_subshape(c.Value()));
         it.More(); it.Next()) {
      const TopoDS_Shape& a = it.Value();
      if (a.IsSame(subshape)) continue;
      // The neighbours looked at are the ancestors of the own type, and the walk stops at the
      // first ancestor of another type.
      if (a.ShapeType() != subshape.ShapeType()) break;
      const KMESHNumerics* gov =
          dynamic_cast<const KMESHNumerics*>(creator->get_scheme(*mesh, a, nullptr));
      if (gov && !gov->needs_discrete_boundary() && gov->only_unary_input()) return false;
    }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Scheme-state machine

int KMESHSubmesh::update_criterion_modification(int event, KMESHCriteria* criterion) {
  // The numbered steps run in a fixed order: tests that can refuse the event, the attachment, the
  // scheme state, the hiding checks, and last the effects on the mesh. The early returns leave the
  // mesh untouched.
  if (!criterion || subshape.IsNull()) return KMESHCriteria::CRITERION_OK;
  typedef KMESHCriteria C;
  KMESHCreator* creator = creatorOf(mesh);
  KMESHDataMesh* dm = dataMesh();
  int ret = C::CRITERION_OK;
  KMESHNumerics* scheme = nullptr;
  const bool isVertex = subshape.ShapeType() == TopAbs_VERTEX;

  // This asks the mesh anew each time, so after step 5 the answer already takes the attached or
  // removed criterion into account.
  auto governing = [&]() {
    return dynamic_cast<KMESHNumerics*>(creator->get_scheme(*mesh, subshape, nullptr));
  };
  // "To check": the governing scheme becomes current and checks its criteria.
  auto check = [&](int* statusOut) {
    scheme = governing();
    if (!scheme) return false;
    C::CriterionStatus st = C::CRITERION_OK;
    const bool ok = scheme->check_criteria(*mesh, subshape, st);
    if (statusOut) *statusOut = int(st);
    return ok;
  };

  // 1. Vertices.
  if (isVertex) {
    if (criterion->get_dimension() != 0)
      return (event == ADD_CRITERION || event == ADD_SCHEME) ? C::CRITERION_BAD_DIMENSION
                                                             : C::CRITERION_OK;
    // A vertex is kept VALID even without a scheme. Here its real state is worked out, so that the
    // state step starts from the truth: ABSENT without a scheme, otherwise by the criteria. When a
    // parent's criterion was removed it stays VALID, and the state step does the check.
    if (event != REMOVE_PARENT_SCHEME && scheme_status == SCHEME_VALID) {
      scheme_status = SCHEME_ABSENT;
      scheme = governing();
      if (scheme) {
        scheme_status = SCHEME_CRITERIA_MISSING;
        C::CriterionStatus st = C::CRITERION_OK;
        if (event == REMOVE_PARENT_CRITERION || scheme->check_criteria(*mesh, subshape, st))
          scheme_status = SCHEME_VALID;
      }
    }
  }

  // 2.
  const int old = scheme_status;
  const bool applicable = is_criterion_applicable(criterion, subshape.ShapeType());
  bool fullClean = false;
  KMESHNumerics* asScheme = dynamic_cast<KMESHNumerics*>(criterion);

  // 3.
  bool skipToState = false;
  if (event == ADD_SCHEME || event == ADD_PARENT_SCHEME) {
    if (!mesh->has_shape_to_mesh() && asScheme && asScheme->needs_shape())
      return C::CRITERION_NEEDS_SHAPE;
    if (applicable && !mesh->is_nonconforming_allowed() && !is_conforming_mesh(asScheme))
      return C::CRITERION_NOT_CONFORMING;
    // A parent's scheme is not attached to this shape, so the steps that attach or remove are
    // skipped.
    if (event == ADD_PARENT_SCHEME) {
      if (!applicable) return C::CRITERION_OK;
      scheme = asScheme;
      skipToState = true;
    }
  }

  if (!skipToState) {
    // 4.
    if (event == ADD_SCHEME) {
      // The scheme in force so far is looked up before the new one is attached, or the new one
      // could be found instead. If the old one meshed its own boundary, the meshes below came from
      // it and must be cleaned in the closing step.
      const int t = criterion->get_hyp_type();
      KMESHCriterionFilter filter(KMESHCriterionFilter::new_type(t));
      filter.OR(KMESHCriterionFilter::new_type(t + 1)).OR(KMESHCriterionFilter::new_type(t + 2));
      const KMESHNumerics* found =
          dynamic_cast<const KMESHNumerics*>(mesh->get_criterion(subshape, filter, true, nullptr));
      fullClean = found && !found->needs_discrete_boundary();
      scheme = asScheme;
    }
    // 5.
    if (event == ADD_CRITERION || event == ADD_SCHEME) {
      if (criterion->get_dimension() > dimension()) return C::CRITERION_BAD_DIMENSION;
      if (get_attached_criterion(subshape, criterion, 0)) return C::CRITERION_ALREADY_ATTACHED;
      if (!dm->add_criterion(subshape, criterion)) return C::CRITERION_ALREADY_ATTACHED;
    } else if (event == REMOVE_CRITERION || event == REMOVE_SCHEME) {
      // If the criterion was not attached here, nothing changes and the event ends.
      if (!dm->delete_criterion(subshape, criterion)) return C::CRITERION_OK;
      if (event == REMOVE_SCHEME) {
        scheme = asScheme;
        fullClean = scheme && !scheme->needs_discrete_boundary();
      }
    }
    // The criterion may be stored here and still act only on sub-shapes, such as a one-dimensional
    // one on a face. Then it stays attached and this sub-mesh keeps its state.
    if (!applicable) return C::CRITERION_OK;
  }

  // 6. The state step.
  bool modified = event == MODIFY_CRITERION;
  // A fatal answer takes back the attachment of step 5, so a refused criterion leaves no trace on
  // the shape.
  auto detach = [&] { dm->delete_criterion(subshape, criterion); };
  auto nameOf = [](const KMESHCriteria* c) { return c ? std::string(c->get_name()) : std::string(); };
  switch (scheme_status) {
    case SCHEME_ABSENT:
      if (event == ADD_SCHEME) {
        int st = 0;
        if (check(&st))
          scheme_status = SCHEME_VALID;
        else if (C::is_status_fatal(st)) {
          detach();
          ret = st;
        } else
          scheme_status = SCHEME_CRITERIA_MISSING;
      } else if (event == ADD_PARENT_SCHEME) {
        scheme = governing();
        // The new scheme of a parent matters only if it governs this shape; one attached closer by
        // may take precedence.
        if (scheme && scheme == asScheme)
          scheme_status = check(nullptr) ? SCHEME_VALID : SCHEME_CRITERIA_MISSING;
      } else if (event == REMOVE_PARENT_SCHEME) {
        // With the parent's scheme gone, another may now govern this shape.
        if (governing()) scheme_status = check(nullptr) ? SCHEME_VALID : SCHEME_CRITERIA_MISSING;
      }
      break;
    case SCHEME_CRITERIA_MISSING:
      switch (event) {
        case ADD_CRITERION: {
          int st = 0;
          if (check(&st)) scheme_status = SCHEME_VALID;
          ret = st;
          if (C::is_status_fatal(ret)) {
            detach();
          } else if (!mesh->is_criterion_used(criterion, this)) {
            detach();
            ret = C::CRITERION_INCOMPATIBLE;
          }
          break;
        }
        case ADD_SCHEME: {
          int st = 0;
          if (check(&st))
            scheme_status = SCHEME_VALID;
          else if (C::is_status_fatal(st)) {
            detach();
            ret = st;
          } else
            scheme_status = SCHEME_CRITERIA_MISSING;
          break;
        }
        case ADD_PARENT_SCHEME:
          scheme = governing();
          if (scheme && scheme == asScheme)
            scheme_status = check(nullptr) ? SCHEME_VALID : SCHEME_CRITERIA_MISSING;
          break;
        case REMOVE_SCHEME:
        case REMOVE_PARENT_SCHEME:
          if (!governing())
            scheme_status = SCHEME_ABSENT;
          else if (check(nullptr))
            scheme_status = SCHEME_VALID;
          break;
        case ADD_PARENT_CRITERION:
        case MODIFY_CRITERION:
          if (check(nullptr)) scheme_status = SCHEME_VALID;
          break;
        default:
          break;
      }
      break;
    case SCHEME_VALID:
      switch (event) {
        case ADD_CRITERION: {
          int st = 0;
          const bool ok = check(&st);
          ret = st;
          if (!ok) {
            // A working setup is not given up for a new criterion. A failed check is reported at
            // least as CRITERION_INCOMPATIBLE, and scheme_status stays VALID.
            if (!C::is_status_fatal(ret)) ret = C::CRITERION_INCOMPATIBLE;
          } else if (!mesh->is_criterion_used(criterion, this)) {
            ret = C::CRITERION_INCOMPATIBLE;
          }
          if (C::is_status_fatal(ret))
            detach();
          else
            modified = true;
          break;
        }
        case ADD_SCHEME:
        case ADD_PARENT_SCHEME: {
          if (event == ADD_PARENT_SCHEME) {
            scheme = governing();
            if (scheme != asScheme) break;
          }
          if (check(nullptr)) {
            // The scheme that would govern without the new one is found by leaving the new one
            // out. Names are compared, not objects, so replacing a scheme by another of the same
            // name does not count as a modification.
            KMESHCriterionFilter filter(KMESHCriterionFilter::is_scheme());
            filter.AND(KMESHCriterionFilter::is_applicable_for(subshape))
                .ANDNOT(KMESHCriterionFilter::Is(scheme));
            const KMESHCriteria* prev = mesh->get_criterion(subshape, filter, true, nullptr);
            modified = prev && nameOf(prev) != nameOf(scheme);
          } else {
            scheme_status = SCHEME_CRITERIA_MISSING;
          }
          break;
        }
        case REMOVE_CRITERION:
          if (!check(nullptr)) scheme_status = SCHEME_CRITERIA_MISSING;
          modified = true;
          break;
        case REMOVE_SCHEME:
        case REMOVE_PARENT_SCHEME:
          if (!governing()) {
            scheme_status = SCHEME_ABSENT;
          } else if (check(nullptr)) {
            // The removed scheme is compared by name with the one that governs now; under an equal
            // name the mesh is not marked as modified.
            modified = event == REMOVE_SCHEME
                           ? (criterion != scheme && nameOf(criterion) != nameOf(scheme))
                           : nameOf(criterion) != nameOf(scheme);
          } else {
            scheme_status = SCHEME_CRITERIA_MISSING;
          }
          break;
        case ADD_PARENT_CRITERION:
        case MODIFY_CRITERION:
          if (check(nullptr)) {
            if (mesh->is_criterion_used(criterion, this)) modified = true;
          } else {
            scheme_status = SCHEME_CRITERIA_MISSING;
          }
          break;
        case REMOVE_PARENT_CRITERION:
          // Losing a parent's criterion changes nothing if this shape has its own of the same
          // kind, which took precedence already.
          if (check(nullptr))
            modified = get_attached_criterion(subshape, criterion, 0) == nullptr;
          else
            scheme_status = SCHEME_CRITERIA_MISSING;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }

  // 7. Hiding.
  if (ret == C::CRITERION_OK && (event == ADD_SCHEME || event == ADD_PARENT_SCHEME) && scheme &&
      scheme == asScheme) {
    // Hiding is reported without taking anything back: a scheme above that meshes everything below
    // by itself, without support for sub-meshes, makes this one ineffective, and the reverse holds
    // for schemes below.
    for (NCollection_List<TopoDS_Shape>::Iterator it(mesh->get_parents_of_subshape(subshape));
         it.More() && ret == C::CRITERION_OK; it.Next()) {
      const KMESHNumerics* gov =
          dynamic_cast<const KMESHNumerics*>(creator->get_scheme(*mesh, it.Value(), nullptr));
      if (gov && !gov->needs_discrete_boundary() && !gov->supports_submeshes())
        ret = C::CRITERION_HIDDEN_SCHEME;
    }
    if (ret == C::CRITERION_OK && !scheme->needs_discrete_boundary() &&
        !scheme->supports_submeshes()) {
      KMESHSubmeshIteratorPtr it = get_depend_submesh_iter(false, true);
      while (it->more()) {
        KMESHSubmesh* dep = it->next();
        if (creator->get_scheme(*mesh, dep->get_subshape(), nullptr)) {
          ret = C::CRITERION_HIDING_SCHEME;
          break;
        }
      }
    }
  }

  // 8. Closing.
  const bool changed = scheme_status != old;
  if (changed && scheme_status == SCHEME_VALID && scheme) scheme->set_event_watcher(this);
  // Observers hear of the event before those of a lost scheme are removed below, so they still
  // receive the one that ends their service.
  notify_observers(event, SCHEME_EVENT, criterion);
  if (changed && old == SCHEME_VALID) {
    remove_scheme_observers();
    // The permission belonged to the lost scheme. It must be cleared before the check, which would
    // otherwise report a mesh without data as done.
    allow_meshing_always = false;
    calculate_status_engine(EVENT_CHECK_STATE);
    // The vertex goes back to the state it was built with, so it can be meshed without a scheme.
    if (isVertex) scheme_status = SCHEME_VALID;
  }
  if (fullClean) {
    // The mesh here goes before the meshes below it; afterwards the dependencies bring their
    // states in line with the emptied data.
    calculate_status_engine(EVENT_CLEAN);
    remove_elem_from_submesh(nullptr);
    calculate_status_engine_for_submesh(EVENT_CHECK_STATE, false);
  }
  // This comes last because the engine reads scheme_status to choose between READY and BLOCKED.
  if (modified || changed) calculate_status_engine(EVENT_SCHEME_STATE_CHANGED);
  return ret;
}

// The event goes to each dependency, simple ones first, and the highest status is returned, a
// larger number standing for a worse result. With stopOnFatal the walk ends at a fatal one, and
// the remaining dependencies do not get the event.
int KMESHSubmesh::update_submesh_criterion_modification(int event, KMESHCriteria* criterion,
                                                        bool stopOnFatal) {
  int ret = KMESHCriteria::CRITERION_OK;
  KMESHSubmeshIteratorPtr it = get_depend_submesh_iter(false, false);
  while (it->more()) {
    KMESHSubmesh* dep = it->next();
    const int r = dep->update_criterion_modification(event, criterion);
    if (r > ret) {
      // The error record moves up with the worst status, so the caller finds the reason on this
      // sub-mesh and the dependency no longer holds it.
      meshing_error = dep->meshing_error;
      dep->meshing_error.reset();
      ret = r;
      if (KMESHCriteria::is_status_fatal(ret) && stopOnFatal) break;
    }
  }
  return ret;
}

// ---------------------------------------------------------------------------------------------
// Observers

void KMESHSubmesh::set_event_watcher(KMESHSubmeshObserver* observer,
                                     KMESHSubmeshObserverData* data, KMESHSubmesh* where) {
  if (!observer || !where) return;
  where->set_event_observer(observer, data);
  // The registration is recorded on both sides: here, so that this sub-mesh can remove its
  // observers later, and in the watchers there, so that a destroyed target can tell this one.
  own_observers.emplace_back(where, observer);
  where->watchers.insert(this);
}

void KMESHSubmesh::set_event_observer(KMESHSubmeshObserver* observer,
                                      KMESHSubmeshObserverData* data) {
  if (!observer) return;
  auto it = observers.find(observer);
  if (it != observers.end()) {
    // For an observer already registered only the data is exchanged. The old data is deleted if it
    // is marked deletable, unless the same object was passed again.
    if (it->second && it->second->deletable && it->second != data) delete it->second;
    it->second = data;
    return;
  }
  // A sub-mesh holds at most one observer of a given name. An older one is taken out of the map
  // before it and its data are deleted, and the search ends there.
  for (auto other = observers.begin(); other != observers.end(); ++other)
    if (other->first->name == observer->name) {
      KMESHSubmeshObserver* o = other->first;
      KMESHSubmeshObserverData* d = other->second;
      observers.erase(other);
      if (d && d->deletable && d != data) delete d;
      if (o->deletable && o != observer) delete o;
      break;
    }
  observers[observer] = data;
}

KMESHSubmeshObserverData* KMESHSubmesh::get_event_observer_data(
    KMESHSubmeshObserver* observer) const {
  auto it = observers.find(observer);
  return it == observers.end() ? nullptr : it->second;
}

void KMESHSubmesh::remove_event_observer(KMESHSubmeshObserver* observer) {
  auto it = observers.find(observer);
  // The pointer has served only as a key up to here. An observer that was already replaced or
  // removed is not found, and so is never followed.
  if (!observer || it == observers.end()) return;
  KMESHSubmeshObserverData* data = it->second;
  // The entry leaves the map first, so code called from about_to_remove no longer finds it. The
  // data is still alive during that call; it is deleted next, and the observer last.
  observers.erase(it);
  observer->busy_submeshes.erase(this);
  if (observer->deletable) observer->about_to_remove(this, data);
  if (data && data->deletable) delete data;
  if (observer->deletable) delete observer;
}

void KMESHSubmesh::remove_scheme_observers() {
  const std::list<std::pair<KMESHSubmesh*, KMESHSubmeshObserver*>> own = own_observers;
  // The list is copied and cleared before the removals, so a callback that returns here finds
  // nothing left to remove.
  own_observers.clear();
  for (const auto& [where, observer] : own) {
    where->remove_event_observer(observer);
    where->watchers.erase(this);
  }
}

void KMESHSubmesh::notify_observers(int event, EnumEventType type, KMESHCriteria* criterion) {
  if (observers.empty()) return;
  // Observers may add or remove registrations while they handle the event, so the loop walks a
  // snapshot and looks up each entry again before use.
  const std::vector<std::pair<KMESHSubmeshObserver*, KMESHSubmeshObserverData*>> entries(
      observers.begin(), observers.end());
  for (const auto& [observer, data] : entries) {
    auto now = observers.find(observer);
    if (now == observers.end()) continue;
    // The busy mark stops recursion: an event that the observer itself causes on this sub-mesh is
    // not passed to it a second time.
    if (!observer->busy_submeshes.insert(this).second) continue;
    // The flag is read before the call, because the observer may be deleted during it. If it is
    // deletable and gone from the map, it must not be touched again, not even to clear the busy
    // mark.
    const bool deletable = observer->deletable;
    observer->process_kmesh_event(event, type, this, now->second, criterion);
    if (deletable && observers.find(observer) == observers.end()) continue;
    observer->busy_submeshes.erase(this);
  }
}
