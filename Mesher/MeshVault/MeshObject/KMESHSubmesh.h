#pragma once

#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>
#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "KMDataIterator.h"
#include "KMESHDoMeshingError.h"
#include "KMESHSubmeshObserver.h"

class KMESHCreator;
class KMESHCriteria;
class KMESHDataMesh;
class KMESHDataSubmesh;
class KMESHMesh;
class KMESHNumerics;

typedef boost::shared_ptr<KMDataIterInterface<KMESHSubmesh*>> KMESHSubmeshIteratorPtr;

/// The meshing side of one sub-shape of a mesh: it ties the sub-shape to the data sub-mesh
/// that stores its nodes and elements, and keeps two states. The scheme state says whether a
/// scheme governs the sub-shape and its criteria are valid; criterion events move it. The
/// meshing state says whether the sub-shape can be meshed, is meshed or failed; meshing events
/// move it. It also keeps the last meshing error, its dependencies (the sub-meshes of the
/// sub-shapes below, at every level), its parents (the sub-meshes of the shapes above) and
/// the observers registered on it. Made and deleted by its mesh only.
class KMESHSubmesh {
 public:
  enum EnumSchemeState { SCHEME_ABSENT = 0, SCHEME_CRITERIA_MISSING = 1, SCHEME_VALID = 2 };
  enum EnumDomeshingState {
    DOMESHING_BLOCKED = 0,
    DOMESHING_READY = 1,
    DOMESHING_DONE = 2,
    DOMESHING_FAILED = 3
  };
  enum EnumDomeshingEvent {
    EVENT_SCHEME_STATE_CHANGED = 0,
    EVENT_DOMESHING = 1,
    EVENT_DOMESHING_RESERVED = 2,
    EVENT_RESERVED_3 = 3,
    EVENT_CLEAN = 4,
    EVENT_SUBMESH_MESHED = 5,
    EVENT_SUBMESH_RESTORED = 6,
    EVENT_RESERVED_7 = 7,
    EVENT_ENTITY_REMOVED = 8,
    EVENT_CHECK_STATE = 9
  };
  enum EnumCriterionEvent {
    ADD_CRITERION = 0,
    ADD_SCHEME = 1,
    REMOVE_CRITERION = 2,
    REMOVE_SCHEME = 3,
    ADD_PARENT_CRITERION = 4,
    ADD_PARENT_SCHEME = 5,
    REMOVE_PARENT_CRITERION = 6,
    REMOVE_PARENT_SCHEME = 7,
    MODIFY_CRITERION = 8
  };
  enum EnumEventType { SCHEME_EVENT = 0, DOMESHING_EVENT = 1 };

  KMESHSubmesh(int id, KMESHMesh* mesh, KMESHDataMesh* dataMesh, const TopoDS_Shape& shape);
  virtual ~KMESHSubmesh();
  KMESHSubmesh(const KMESHSubmesh&) = delete;
  KMESHSubmesh& operator=(const KMESHSubmesh&) = delete;

  int get_mesh_id() const { return mesh_id; }
  const TopoDS_Shape& get_subshape() const { return subshape; }
  KMESHMesh* get_father() const { return mesh; }
  KMESHDataSubmesh* get_submesh_database();
  KMESHDataSubmesh* get_submesh_database() const;
  KMESHDataSubmesh* build_submesh_database();
  bool IsEmpty() const;
  bool is_mesh_done() const;
  int get_meshing_cost() const;

  int get_scheme_status() const { return scheme_status; }
  int get_domeshing_status() const { return domeshing_status; }
  const KMESHDoMeshingErrorPtr& get_meshing_error() const { return meshing_error; }
  KMESHDoMeshingErrorPtr& get_meshing_error() { return meshing_error; }
  bool get_allow_meshing_always() const { return allow_meshing_always; }

  // Meshing events and states.
  bool calculate_status_engine(int event);
  void calculate_status_engine_for_submesh(int event, bool includeSelf);
  void refresh_depend_status(EnumDomeshingEvent event);
  void refresh_submesh_status(EnumDomeshingState state);
  void set_scheme_status(EnumSchemeState state) { scheme_status = state; }
  void set_allow_meshing_always(bool on);
  void write_scheme_status(bool main);
  KMESHSubmesh* get_first_ready_submesh();
  bool is_submesh_meshed(bool* failed) const;
  TopoDS_Shape get_meshable_shape(KMESHCreator* creator, KMESHNumerics* scheme, bool& subMeshed);
  bool evaluate_meshing_error(KMESHNumerics* scheme, const TopoDS_Shape& shape);

  // Cleaning.
  void delete_submesh_elements_nodes();
  void clear_depends();
  void remove_elem_from_submesh(KMESHNumerics* scheme);

  // Dependencies and parents.
  const std::map<int, KMESHSubmesh*>& get_depend_submesh();
  bool get_depend_submesh(const KMESHSubmesh* other) const;
  void add_depend_shape(TopoDS_Shape shape);
  KMESHSubmeshIteratorPtr get_depend_submesh_iter(bool includeSelf, bool complexFirst) const;
  const std::vector<KMESHSubmesh*>& get_parents() const;
  void clear_parents() { parents.clear(); }
  bool find_overlapping(const KMESHSubmesh* other, std::set<const KMESHSubmesh*>& common) const;
  /// (9 - shape type) * 10000000 + id: simple kinds first, then by id.
  int get_depend_key() const;

  // Criterion checks.
  bool can_add_criterion(const KMESHCriteria* criterion) const;
  static bool is_criterion_applicable(const KMESHCriteria* criterion, TopAbs_ShapeEnum type);
  const KMESHCriteria* get_attached_criterion(const TopoDS_Shape& shape,
                                              const KMESHCriteria* criterion, int type);
  int evaluate_attached_criteria(int type);
  bool is_conforming_mesh(const KMESHNumerics* scheme);

  // Criterion events.
  int update_criterion_modification(int event, KMESHCriteria* criterion);
  int update_submesh_criterion_modification(int event, KMESHCriteria* criterion, bool stopOnFatal);

  // Observers.
  void set_event_watcher(KMESHSubmeshObserver* observer, KMESHSubmeshObserverData* data,
                         KMESHSubmesh* where);
  void set_event_observer(KMESHSubmeshObserver* observer, KMESHSubmeshObserverData* data);
  KMESHSubmeshObserverData* get_event_observer_data(KMESHSubmeshObserver* observer) const;
  void remove_event_observer(KMESHSubmeshObserver* observer);
  void remove_scheme_observers();
  void notify_observers(int event, EnumEventType type, KMESHCriteria* criterion);

 private:
  int dimension() const;
  TopAbs_ShapeEnum shape_type() const { return subshape.ShapeType(); }
  bool readyOrBlocked() const;
  KMESHNumerics* currentScheme() const;
  bool doMeshing();
  void cleanStep(KMESHSubmesh* sm);
  static void cleanDataSubmesh(KMESHDataMesh* dm, KMESHDataSubmesh* data);
  KMESHDataMesh* dataMesh() const;
  void forgetWhereObservers(KMESHSubmesh* where);

  std::map<KMESHSubmeshObserver*, KMESHSubmeshObserverData*> observers;
  std::list<std::pair<KMESHSubmesh*, KMESHSubmeshObserver*>> own_observers;
  TopoDS_Shape subshape;
  mutable KMESHDataSubmesh* data_submesh;
  KMESHMesh* mesh;
  int mesh_id;
  std::map<int, KMESHSubmesh*> depends;
  bool depends_built = false;
  mutable std::vector<KMESHSubmesh*> parents;
  int scheme_status;
  int domeshing_status;
  KMESHDoMeshingErrorPtr meshing_error;
  mutable int cost_cache = 0;
  bool allow_meshing_always = false;
  // Sub-meshes that registered observers here (to be told when this one goes away).
  std::set<KMESHSubmesh*> watchers;
};
