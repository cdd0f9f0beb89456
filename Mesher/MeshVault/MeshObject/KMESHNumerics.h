/*
 * Declares the base class of the meshing schemes and its four variants by dimension. A concrete
 * scheme fills the criterion names and flags, then implements check_criteria, run_meshing and
 * evaluate_mesh; callers read the flags to learn what it needs, run it, and fetch the outcome as
 * an error record. Criteria are found through filters built on demand from the names. The static
 * members are helpers that can be used without a scheme object.
 */
#pragma once

#include <GeomAbs_Shape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KMESHCriteria.h"
#include "KMESHDoMeshingError.h"
#include "KMESHTextLabel.h"

class KMDataMeshElem;
class KMDataMeshNode;
class KMESHCriterionFilter;
class KMESHDataMesh;
class KMESHDataSubmesh;
class KMESHMesherHelper;
class KMESHSubmesh;

/// Base of every meshing scheme: a criterion that can also produce mesh on a sub-shape. It
/// keeps the names of the criteria the scheme accepts and builds the filters that find them,
/// carries the flags that tell the registry and the sub-mesh state machine how the scheme
/// wants to be called, and records the outcome of a run.
class KMESHNumerics : public KMESHCriteria {
 public:
  /// One entry of the scheme feature table read from the mesher resource files. Element kinds:
  /// 1 edge, 2 triangle, 3 quadrangle.
  struct AlgoFeatureStruct {
    // Stays 0 for a type the table does not know.
    int dimension = 0;
    std::set<int> input_kinds;
    std::set<int> output_kinds;
    std::string label;
    // The order of the two schemes does not matter when their dimensions differ; when they are
    // equal, this one is taken as the producer.
    bool is_algo_compatible(const AlgoFeatureStruct& other) const;
  };

  KMESHNumerics(int id, int studyId, KMESHCreator* creator);
  ~KMESHNumerics() override;

  // A scheme has nothing to store by default; one with parameters of its own must override both
  // methods alike.
  std::ostream& save_to_stream(std::ostream& os) override { return os; }
  std::istream& load_from_stream(std::istream& is) override { return is; }
  bool set_volume_by_mesh(const KMESHMesh*, const TopoDS_Shape&) override { return false; }
  bool set_default_criteria(const TDefaults&, const KMESHMesh*) override { return false; }

  virtual bool check_criteria(KMESHMesh& mesh, const TopoDS_Shape& shape,
                              KMESHCriteria::CriterionStatus& status) = 0;
  virtual bool run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape) = 0;
  /// Meshing without a shape: code -2 and false unless a scheme overrides it.
  virtual bool run_meshing(KMESHMesh& mesh, KMESHMesherHelper* helper);
  virtual void cancel_run_meshing();
  // Returns the field as it stands; init_domeshing_error sets it back to 0. A scheme without a
  // better measure can use get_progress_by_calls_count.
  virtual double get_meshing_progress() const { return myProgress; }
  virtual bool evaluate_mesh(KMESHMesh& mesh, const TopoDS_Shape& shape,
                             std::map<KMESHSubmesh*, std::vector<int>>& result) = 0;
  // The list belongs to the scheme and is overwritten by the next call.
  virtual const std::list<const KMESHDataCriterion*>& get_used_criteria(KMESHMesh& mesh,
                                                                        const TopoDS_Shape& shape,
                                                                        bool ignoreOptional) const;
  virtual void set_event_watcher(KMESHSubmesh*) {}
  virtual void after_submesh_restore(KMESHSubmesh*) {}

  // Gives write access to the names. Fill them before the first get_suitable_criterion_filter
  // call, which builds its filters once and keeps them.
  std::vector<std::string>& get_hamonic_criterion() { return myCompatibleNames; }
  const KMESHCriterionFilter* get_suitable_criterion_filter(bool ignoreOptional) const;
  bool InitCompatibleHypoFilter(KMESHCriterionFilter& filter, bool ignoreOptional) const;
  const std::list<const KMESHDataCriterion*>& get_applied_criteria(KMESHMesh& mesh,
                                                                   const TopoDS_Shape& shape,
                                                                   bool ignoreOptional) const;

  bool error(int code, const KMESHTextLabel& comment);
  bool error(const KMESHDoMeshingErrorPtr& e);
  void init_domeshing_error();
  // Const, yet it moves the bad elements out, so call it once per run.
  KMESHDoMeshingErrorPtr get_domeshing_error() const;
  void store_illegal_input_elem(const KMDataMeshElem* elem);
  void store_illegal_input_elements(const KMESHDataSubmesh* sm, bool addNodes);
  double get_progress_by_calls_count() const;
  int get_points_count(KMESHMesh& mesh, const TopoDS_Wire& wire);
  static int get_topo_error_of_submesh(KMESHSubmesh* sm);
  static const AlgoFeatureStruct& get_algo_features(const std::string& type);

  // Flags read by the registry and the sub-mesh state machine.
  bool only_unary_input() const { return myOnlyUnaryInput; }
  bool needs_discrete_boundary() const { return myRequireDiscreteBoundary; }
  bool needs_shape() const { return myRequireShape; }
  bool supports_submeshes() const { return mySupportSubmeshes; }
  // A dimension outside 0 to 3 gives false instead of reading past the array.
  bool needs_lower_dim_criteria(int dim) const {
    return dim >= 0 && dim < 4 && myNeedLowerHyps[dim];
  }
  int get_error_code() const { return myErrorCode; }
  const std::string& get_error_comment() const { return myErrorComment; }
  bool is_canceled() const { return myCancel; }
  // The caller fills this list; get_progress_by_calls_count sums the costs of its entries and
  // skips null ones.
  std::vector<KMESHSubmesh*>& get_submeshes_to_compute() { return mySubmeshesToCompute; }

  // Edge and face queries for schemes.
  static bool is_straight(const TopoDS_Edge& edge, bool degenResult = false);
  static const KMDataMeshNode* get_node_on_vertex(const TopoDS_Vertex& vertex,
                                                  const KMESHDataMesh* mesh);
  static bool is_2d_edge(const TopoDS_Edge& edge);
  static double get_edge_length(const TopoDS_Edge& edge);
  static bool get_node_param_on_edge(const KMESHDataMesh* mesh, const TopoDS_Edge& edge,
                                     std::vector<double>& params);
  static bool get_sorted_nodes_on_edge(const KMESHDataMesh* mesh, const TopoDS_Edge& edge,
                                       bool ignoreMediumNodes,
                                       std::map<double, const KMDataMeshNode*>& nodes);
  static GeomAbs_Shape get_continuity_of_edge(TopoDS_Edge e1, TopoDS_Edge e2);
  static bool is_reversed_submesh(const TopoDS_Face& face, KMESHDataMesh* mesh);

 protected:
  // Owned, and mutable because a const method builds them on demand. They are either both null or
  // both set, and the second refers to the first.
  mutable KMESHCriterionFilter* myCompatibleFilter = nullptr;
  mutable KMESHCriterionFilter* myCompatibleNoAuxFilter = nullptr;
  std::vector<std::string> myCompatibleNames;
  // Result buffers behind the references returned by the two const criteria getters.
  mutable std::list<const KMESHDataCriterion*> myAppliedCriteria;
  mutable std::list<const KMESHDataCriterion*> myUsedCriteria;
  bool myOnlyUnaryInput = true;
  bool myRequireDiscreteBoundary = true;
  bool myRequireShape = true;
  bool mySupportSubmeshes = false;
  // Indexed by dimension, 0 to 3.
  bool myNeedLowerHyps[4] = {false, false, false, false};
  // When set, get_points_count leaves out medium nodes.
  bool myQuadraticMesh = false;
  int myErrorCode = COMPERR_OK;
  std::string myErrorComment;
  // Elements with an id below 1 are owned by this list until get_domeshing_error moves them to a
  // record; the others are only referred to.
  std::list<const KMDataMeshElem*> myBadInputElements;
  bool myCancel = false;
  double myProgress = 0.0;
  // Mutable because asking for the progress is what advances it.
  mutable int myProgressCallCount = 0;
  std::vector<KMESHSubmesh*> mySubmeshesToCompute;
};

// This class and the three below differ only in the shape type and type their constructors set.
// They leave the pure virtual methods open, so they cannot be created themselves.
class KMESH_Scheme_0D : public KMESHNumerics {
 public:
  KMESH_Scheme_0D(int id, int studyId, KMESHCreator* creator);
};
class KMESH_Scheme_1D : public KMESHNumerics {
 public:
  KMESH_Scheme_1D(int id, int studyId, KMESHCreator* creator);
};
class KMESH_Scheme_2D : public KMESHNumerics {
 public:
  KMESH_Scheme_2D(int id, int studyId, KMESHCreator* creator);
};
class KMESH_Scheme_3D : public KMESHNumerics {
 public:
  KMESH_Scheme_3D(int id, int studyId, KMESHCreator* creator);
};
