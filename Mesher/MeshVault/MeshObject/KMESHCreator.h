#pragma once

#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class KMESHCriteria;
class KMESHDataMesh;
class KMESHDataProject;
class KMESHMesh;
class KMESHNumerics;
class KMESHSubmesh;

/// The highest dimension a restricted meshing run may produce.
typedef int MeshDimension;

/// The mesher registry: one object per process that keeps, per study, the criteria and meshes
/// made for it and the study's data project; it creates meshes, hands out criterion ids, runs
/// the schemes attached to a shape over its sub-meshes and reports missing, hidden and
/// non-conforming schemes. It owns the study contexts, not the meshes nor the criteria.
class KMESHCreator {
 public:
  struct StudyContextStruct {
    std::map<int, KMESHCriteria*> criteria;
    std::map<int, KMESHMesh*> meshes;
    KMESHDataProject* project = nullptr;
  };

  /// One entry of the scheme-status report.
  struct TErrorSchemeStatus {
    int kind = 0;
    const KMESHNumerics* scheme = nullptr;
    int dimension = 0;
    bool global = false;
    TErrorSchemeStatus() = default;
    TErrorSchemeStatus(int k, const KMESHNumerics* s, int d, bool g)
        : kind(k), scheme(s), dimension(d), global(g) {}
  };

  /// The registry, created empty on the first call and kept to the end of the process.
  static KMESHCreator* get();

  StudyContextStruct* get_meshgen_context(int study);
  /// A new mesh of the study under `id` (replacing, without deleting, a mesh stored there);
  /// the caller owns it.
  KMESHMesh* generate_mesh(int study, int id, bool batchMode);
  int new_criterion_id() { return myCriterionId++; }
  /// Forgets the study's meshes (their owners delete them).
  void removeAllMeshData(unsigned study);
  /// Lets a study go that nothing uses any more: when its context knows no mesh, holds no
  /// criterion and its data project holds no data mesh but `lastDataMesh` (that of the study's
  /// last mesh, just destroyed; null for none), the context goes with its data project, which
  /// frees that data mesh. A part mesh of the mesh hub makes a study of its own for each mesh
  /// it makes: without this a long session keeps every one of them. True when it went.
  bool release_meshgen_context(int study, const KMESHDataMesh* lastDataMesh);
  /// The number of studies that have a context.
  std::size_t get_study_count() const { return myStudies.size(); }
  /// The mesher resource files named by KMESH_MeshersList that exist.
  std::vector<std::string> get_external_xml_dir();

  static int get_dim_of_shape(const TopAbs_ShapeEnum& type);
  /// True when the criterion is attached to the mesh's main shape itself.
  static bool is_universal_criterion(const KMESHCriteria* criterion, KMESHMesh& mesh);
  /// The first applicable scheme on the shape, else on its ancestors; null when none.
  KMESHCriteria* get_scheme(KMESHMesh& mesh, const TopoDS_Shape& shape,
                            TopoDS_Shape* assignedTo = nullptr);

  bool run_meshing(KMESHMesh& mesh, const TopoDS_Shape& shape, bool upward = false,
                   MeshDimension limit = 3, std::set<int>* shapeIds = nullptr);

  bool get_scheme_status(KMESHMesh& mesh, const TopoDS_Shape& shape,
                         std::list<TErrorSchemeStatus>& errors);
  bool verify_scheme_status(KMESHMesh& mesh, const TopoDS_Shape& shape);

 private:
  KMESHCreator() = default;
  bool checkConformity(KMESHMesh& mesh, KMESHSubmesh* sm, const KMESHNumerics* globalHiding,
                       const KMESHNumerics* localHiding, bool& checkConform,
                       std::set<KMESHSubmesh*>& visited, std::list<TErrorSchemeStatus>& errors);
  bool checkMissing(KMESHMesh& mesh, KMESHSubmesh* sm, int topDim, bool* reported,
                    bool& checkNoScheme, std::set<KMESHSubmesh*>& visited,
                    std::list<TErrorSchemeStatus>& errors);

  std::map<int, StudyContextStruct*> myStudies;
  int myCriterionId = 0;
};

/// Diagnostic: writes the allocator statistics between two marker lines to the standard error.
void memostat(const char* place, int line);
