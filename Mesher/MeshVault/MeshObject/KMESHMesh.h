#pragma once

#include <NCollection_IndexedDataMap.hxx>
#include <NCollection_List.hxx>
#include <QString>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>
#include <boost/shared_ptr.hpp>
#include <iosfwd>
#include <list>
#include <map>
#include <string>

#include "KMDataIterator.h"
#include "KMDataTypes.h"
#include "KMESHDataGroupBase.h"
#include "MeshEnums.h"

class KMESHCreator;
class KMESHCriteria;
class KMESHCriterionFilter;
class KMESHDataCommands;
class KMESHDataCriterion;
class KMESHDataMesh;
class KMESHDataProject;
class KMESHGroup;
class KMESHSubmesh;

namespace KMESH {
namespace CtrlProp {
class Predicate;
}
}  // namespace KMESH

namespace kvMsh {
class KMESHBoundaryConditions;
class KMESHBodyConditions;
class KMESHInitialConditions;
}  // namespace kvMsh

typedef NCollection_IndexedDataMap<TopoDS_Shape, NCollection_List<TopoDS_Shape>,
                                   TopTools_ShapeMapHasher>
    KMESHAncestorsMap;
typedef boost::shared_ptr<KMDataIterInterface<KMESHGroup*>> KMESHGroupIteratorPtr;

/// A mesh on a shape: one data mesh (owned by its data project) bound to a main shape, with
/// one sub-mesh per sub-shape asked for, the ancestors of every sub-shape, the rules by which
/// criteria and schemes are attached to sub-shapes and found again, the groups and condition
/// lists that go into solver meshes, and the entry points through which mesh files are read
/// and written. The mesh owns its sub-meshes and groups; not its data mesh, its registry or
/// its condition lists. Without a main shape the data mesh holds a 1 x 1 x 1 pseudo box.
class KMESHMesh {
 public:
  KMESHMesh(int id, int studyId, KMESHCreator* creator, bool batchMode,
            KMESHDataProject* project);
  virtual ~KMESHMesh();
  KMESHMesh(const KMESHMesh&) = delete;
  KMESHMesh& operator=(const KMESHMesh&) = delete;

  int get_id() const { return myId; }
  int get_study_id() const { return myStudyId; }
  KMESHCreator* get_creator() const { return myCreator; }
  KMESHDataMesh* get_data_mesh() const { return myDataMesh; }
  /// True once a non-null main shape was set.
  bool has_shape_to_mesh() const { return myShapeSet; }

  void Clear();
  void clear_submesh(int index);

  // Main shape and ancestors.
  static const TopoDS_Shape& get_pseudo_Shape();
  void set_mesh_shape(const TopoDS_Shape& shape);
  TopoDS_Shape get_shape_of_mesh() const;
  bool is_primary_shape(const TopoDS_Shape& shape) const;
  static double get_shape_diagonal_length(const TopoDS_Shape& shape);
  double get_shape_diagonal_length() const;
  void set_parents_data(const TopoDS_Shape& shape);
  const NCollection_List<TopoDS_Shape>& get_parents_of_subshape(const TopoDS_Shape& shape) const;
  const KMESHAncestorsMap& get_ancestor_map() const { return myAncestors; }

  // Sub-meshes.
  KMESHSubmesh* get_submesh(const TopoDS_Shape& shape);
  KMESHSubmesh* GetSubMeshContaining(const TopoDS_Shape& shape) const;
  KMESHSubmesh* GetSubMeshContaining(int index) const;
  std::list<KMESHSubmesh*> get_submesh_group_by_subshape(const TopoDS_Shape& shape) const;
  int get_submesh_count() const;
  const std::map<int, KMESHSubmesh*>& get_submeshes() const { return mySubMeshes; }

  // Criteria.
  int add_criterion(const TopoDS_Shape& shape, int criterionId);
  int delete_criterion(const TopoDS_Shape& shape, int criterionId);
  KMESHCriteria* get_criterion(int criterionId) const;
  const std::list<const KMESHDataCriterion*>& get_criteria_list(const TopoDS_Shape& shape) const;
  const KMESHCriteria* get_criterion(const TopoDS_Shape& shape, const KMESHCriterionFilter& filter,
                                     bool andAncestors, TopoDS_Shape* assignedTo = nullptr) const;
  int get_criteria(const TopoDS_Shape& shape, const KMESHCriterionFilter& filter,
                   std::list<const KMESHDataCriterion*>& found, bool andAncestors) const;
  void notify_submesh_criterion_change(const KMESHCriteria* criterion);
  bool is_criterion_used(const KMESHDataCriterion* criterion, const KMESHSubmesh* sm);
  bool is_nonconforming_allowed() const;

  // Groups.
  KMESHGroup* add_mesh_group(KMDataElemType type, const char* name, int& id,
                             const TopoDS_Shape& shape = TopoDS_Shape(),
                             const boost::shared_ptr<KMESH::CtrlProp::Predicate>& predicate =
                                 boost::shared_ptr<KMESH::CtrlProp::Predicate>());
  KMESHGroup* add_mesh_group(KMESHDataGroupBase* dataGroup);
  bool sync_mesh_groups();
  KMESHGroupIteratorPtr get_mesh_groups() const;
  KMESHGroup* get_mesh_group(int id) const;
  std::list<int> get_mesh_groupIds() const;
  void delete_group(int id);
  KMESHGroup* AddBoundaryGroup(KMDataElemType type, const char* name, int id,
                               const TopoDS_Shape& shape);
  KMESHGroup* AddBoundaryGroup(KMDataElemType type, const char* name, int id);
  KMESHGroup* AddBodyCGroup(KMDataElemType type, const char* name, int id,
                            const class KMESHDataSubmesh* submesh = nullptr);
  KMESHGroup* AddMaterialGroup(KMDataElemType type, const char* name, int id,
                               const class KMESHDataSubmesh* submesh = nullptr);
  KMESHGroup* AddContactGroup(eGUIGroupType kind, KMDataElemType type, const char* name, int id,
                              const class KMESHDataSubmesh* submesh = nullptr);
  void RemoveGroups(eGUIGroupType kind);
  KMESHGroup* convert_to_independent_group(int id);
  const std::map<int, KMESHGroup*>& get_group_map() const { return myGroups; }

  // Condition lists and settings.
  void set_amp_group(kvMsh::KMESHBoundaryConditions* list) { myAmplitudes = list; }
  kvMsh::KMESHBoundaryConditions* get_amp_group() { return myAmplitudes; }
  void set_ic_group(kvMsh::KMESHInitialConditions* list) { myInitialConditions = list; }
  kvMsh::KMESHInitialConditions* get_ic_group() const { return myInitialConditions; }
  void set_bodyc_amp_group(kvMsh::KMESHBodyConditions* list) { myBodyConditions = list; }
  kvMsh::KMESHBodyConditions* get_bodyc_amp_group() { return myBodyConditions; }
  void set_length_unit(const std::string& unit) { myLengthUnit = unit; }
  const std::string& get_length_unit() const { return myLengthUnit; }
  void set_dimension(unsigned int dimension);
  int get_dimension() const;
  void setTemperatureZero(double value);
  void SetAutoColor(bool on) { myAutoColor = on; }
  bool get_auto_color() const { return myAutoColor; }
  KMDataElemType get_element_type(int id, bool isElement) const;
  const std::list<KMESHDataCommands*>& get_mesh_log() const;
  void clear_mesh_log();

  // Counts.
  int get_number_of_nodes() const;
  int get_0d_elem_count() const;
  int get_spheres_count() const;
  int get_number_of_edges(KMDataElementOrder order = KMDataOrder_Any) const;
  int get_triangles_count(KMDataElementOrder order = KMDataOrder_Any) const;
  int get_quad_tri_count() const;
  int get_quads_count(KMDataElementOrder order = KMDataOrder_Any) const;
  int get_quad_quad_count() const;
  int get_polygons_count() const;
  int get_number_of_faces(KMDataElementOrder order = KMDataOrder_Any) const;
  int get_tetras_count(KMDataElementOrder order = KMDataOrder_Any) const;
  int get_hexas_count(KMDataElementOrder order = KMDataOrder_Any) const;
  int get_tri_quad_hex_count() const;
  int get_pyramids_count(KMDataElementOrder order = KMDataOrder_Any) const;
  int get_prisms_count(KMDataElementOrder order = KMDataOrder_Any) const;
  int get_hex_prism_count() const;
  int get_polyhedrons_count() const;
  int get_volumes_count(KMDataElementOrder order = KMDataOrder_Any) const;
  std::ostream& Dump(std::ostream& os) const;

  // Import and export entry points (see KMESHMeshTransfer.cpp).
  void write_dat_file(const QString& file, const KMESHDataMesh* mesh = nullptr);
  /// What the universal file leaves out of the mesh or writes otherwise (the writer's notes:
  /// elements it has no record for, 27-node hexahedra on 20 nodes, balls and 0D elements); empty
  /// when it holds the whole mesh.
  std::string write_unv_file(const QString& file, bool binary = false,
                             const KMESHDataMesh* mesh = nullptr);
  void write_stl_file(const QString& file, bool ascii = true, const KMESHDataMesh* mesh = nullptr);
  void write_vtu_mesh(const QString& file, bool binary = false,
                      const KMESHDataMesh* mesh = nullptr);
  void write_pvtu_mesh(const QString& file, bool binary, unsigned pieces,
                       const KMESHDataMesh* mesh = nullptr);
  /// The same grid as write_vtu_mesh in a legacy VTK file.
  void write_vtk_mesh(const QString& file, bool binary = false,
                      const KMESHDataMesh* mesh = nullptr);
  void write_cgns_mesh(const QString& file, const KMESHDataMesh* mesh = nullptr);
  void ExportCGNS(const QString& file, const KMESHDataMesh* mesh = nullptr);
  void write_gmsh_mesh(const QString& file, bool binary = false,
                       const KMESHDataMesh* mesh = nullptr, bool asterNames = false);
  void write_aster_mail_mesh(const QString& file, const KMESHDataMesh* mesh = nullptr);
  void ExportApdlMesh(const QString& file, const KMESHDataMesh* mesh = nullptr);
  void ExportAbaqusMesh(const QString& file, const KMESHDataMesh* mesh = nullptr);
  void ExportNastranMesh(const QString& file, const KMESHDataMesh* mesh = nullptr);
  void ExportISTRMesh(const QString& file, const KMESHDataMesh* mesh = nullptr);
  /// Writes the mesh object's own data mesh into an Elmer mesh folder.
  void write_elmer_mesh(const QString& folder);
  void write_mfem_mesh(const QString& file, bool binary = false,
                       const KMESHDataMesh* mesh = nullptr);
  void write_su2_mesh(const QString& file, bool binary = false,
                      const KMESHDataMesh* mesh = nullptr);
  void write_openfoam_mesh(const QString& file, bool binary = false,
                           const KMESHDataMesh* mesh = nullptr);
  void write_radioss_mesh(const QString& file, bool binary = false,
                          const KMESHDataMesh* mesh = nullptr);
  void write_lsdyna_mesh(const QString& file, bool binary = false,
                         const KMESHDataMesh* mesh = nullptr);
  void writeAvsUcdFile(const QString& file, kvMsh::MeshTopoType topology, bool flag,
                       const KMESHDataMesh* mesh = nullptr);
  /// 1 when the file is read (records it cannot take are left out, with a warning that counts
  /// them), 0 when not, the mesh then as it was. `whole`, when given, tells whether every
  /// record of the file was read.
  int read_unv_mesh(const char* file, bool binary = false, bool* whole = nullptr);
  int read_vtu_mesh(const char* file, bool binary = false);
  int read_stl_mesh(const char* file);
  int read_pvtu_mesh(const char* file, bool binary = false);
  int CGNSToMesh(const char* file, int meshIndex, std::string& meshName);

 private:
  void fillAncestors(const TopoDS_Shape& shape);
  /// The group, made as a standalone group when the id is free, with `kind`.
  KMESHGroup* addKindGroup(unsigned kind, KMDataElemType type, const char* name, int id);
  KMESHGroup* storeNewGroup(KMESHGroup* group, int id);
  void addReadGroups(const class KMDataMeshElemGroup* root,
                     const std::map<const KMDataMeshElemGroup*, std::string>& names);
  /// The data mesh name handed to the named writers: "Mesh_" and the data mesh's id.
  std::string meshName() const;

  int myId;
  int myStudyId;
  int myDataMeshId;
  int myGroupIdCounter = 0;
  int mySubShapeCount = 0;
  bool myShapeSet = false;
  KMESHDataProject* myProject;
  KMESHDataMesh* myDataMesh;
  std::map<int, KMESHSubmesh*> mySubMeshes;
  std::map<int, KMESHGroup*> myGroups;
  KMESHCreator* myCreator;
  kvMsh::KMESHBoundaryConditions* myAmplitudes = nullptr;
  kvMsh::KMESHInitialConditions* myInitialConditions = nullptr;
  kvMsh::KMESHBodyConditions* myBodyConditions = nullptr;
  std::string myLengthUnit;
  bool myAutoColor = false;
  mutable double myShapeDiagonal = 0.0;
  KMESHAncestorsMap myAncestors;
};
