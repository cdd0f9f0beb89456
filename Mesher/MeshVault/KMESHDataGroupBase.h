#pragma once

#include <Quantity_Color.hxx>
#include <string>
#include <utility>
#include <vector>

#include "KMDataIterator.h"
#include "KMDataTypes.h"
#include "MeshEnums.h"

class KMDataMeshElem;
class KMESHDataMesh;

namespace kvMsh {
class KMESHDataMaterial;
}

/// The role of a mesh group, as the mesh exports read it.
enum eGUIGroupType {
  GUIGroupBoundary = 0,             ///< boundary-condition group
  GUIGroupContactTarget = 1,        ///< target side of a sliding contact
  GUIGroupContactMaster = 2,        ///< master side of a sliding contact
  GUIGroupMaterial = 3,             ///< material (part) group
  GUIGroupNotWritten = 4,           ///< written by no export
  GUIGroupNotWritten2 = 5,          ///< written by no export
  GUIGroupTied = 6,                 ///< tied side of a constraint-equation (bonded) pair
  GUIGroupTiedMaster = 7,           ///< master side of a constraint-equation pair
  GUIGroupBodyCondition = 8,        ///< body-condition group
  GUIGroupBoundary2 = 9,            ///< boundary-condition group
  GUIGroupBoundaryRegistered = 10,  ///< boundary-condition group that no writer writes
  GUIGroupContact = 11              ///< contact (self-contact) group handed on its own
};

/// A named set of nodes or elements of one data mesh with the study data that the solver-deck
/// and mesh-file writers need for it. Either standalone (KMESHDataGroup) or bound to a
/// sub-shape (KMESHDataGroupShape).
class KMESHDataGroupBase {
 public:
  KMESHDataGroupBase(int id, const KMESHDataMesh* mesh, KMDataElemType type);
  virtual ~KMESHDataGroupBase() = default;

  virtual void set_type(KMDataElemType type) { myType = type; }
  virtual void set_group_type(eGUIGroupType role) { myGroupType = role; }
  virtual int get_size() const;
  virtual bool is_empty();
  virtual bool contain_elem(int id);
  virtual bool contain_elem(const KMDataMeshElem* elem);
  virtual KMDataElemIteratorPtr get_elements() const = 0;
  /// The identifier of the member at the 1-based position `index`, -1 when there is none.
  /// Sequential access 1, 2, 3, ... costs one step each.
  virtual int get_elem_ID(int index);
  virtual int get_changes_count() const = 0;
  /// Changes whenever the members change: what get_elem_ID restarts its walk on.
  virtual long long members_version() const { return get_changes_count(); }

  int get_id() const { return myID; }
  const KMESHDataMesh* get_mesh() const { return myMesh; }
  KMDataElemType get_type() const { return myType; }
  eGUIGroupType get_group_type() const { return myGroupType; }
  /// Stores the name with every blank turned into an underscore; null throws std::logic_error.
  void set_internal_name(const char* name);
  const std::string& get_internal_name() const { return myName; }
  void setPartTopoMatInfo(eGUIGroupType role, unsigned part, KMDataElemType type,
                          kvMsh::MeshTopoType topo, unsigned material);
  unsigned get_part_id() const { return myPartId; }
  unsigned get_material_id() const { return myMaterialId; }
  void setMeshTopoType(kvMsh::MeshTopoType topo) { myTopo = topo; }
  kvMsh::MeshTopoType getMeshTopoType() const { return myTopo; }
  void set_ndofs(unsigned n) { myNdofs = n; }
  unsigned get_ndofs() const { return myNdofs; }
  /// The colour as R * 1000000 + G * 1000 + B, components 0..255.
  void set_color_group(int code);
  int get_color_group() const;
  const Quantity_Color& get_color() const { return myColor; }
  void set_shell_properties(int kind, const std::vector<double>& values, unsigned count);
  /// Copies the shell values out and returns the count.
  unsigned get_shell_properties(int& kind, std::vector<double>& values, unsigned& count) const;
  /// Takes exactly seven values; other lengths are ignored.
  void set_cross_section_properties(const std::vector<double>& values);
  void get_cross_section_properties(std::vector<double>& values) const;
  void set_material_items(kvMsh::KMESHDataMaterial* items) { myMaterial = items; }
  kvMsh::KMESHDataMaterial* get_material_items() const { return myMaterial; }
  void copy_material_items(int& physics, std::vector<std::pair<double, double>>& a,
                           std::vector<std::pair<double, double>>& b,
                           std::vector<std::pair<double, double>>& c) const;
  void getElasticity(std::vector<double>& first, std::vector<double>& second) const;
  void setContactSurfaceData(const std::vector<std::pair<unsigned long, unsigned short>>& data) {
    myContactSurface = data;
  }
  const std::vector<std::pair<unsigned long, unsigned short>>& getContactSurfaceData() const {
    return myContactSurface;
  }
  /// Restarts the walk of get_elem_ID.
  void reset_iter();
  /// The node count of the first member, 0 for an empty group.
  int get_num_elem_nodes() const;
  /// A node group: the members' identifiers in member order; an edge, face or volume group:
  /// the distinct identifiers of the members' nodes, ascending; otherwise nothing.
  void getNodeIds(std::vector<unsigned>& ids) const;
  /// The node (node group) or element of the group's kind with that identifier, or null.
  const KMDataMeshElem* find_elem_from_mesh(int id) const;

  /// A second name, filled by the code that builds material groups, read by the deck writers.
  std::string label;
  bool use_paired_faces = false;
  bool paired_faces_option = false;
  std::vector<int> contact_part_ids;
  /// Set (with contact_part_ids) when a contact is defined by parts.
  bool contact_by_parts = false;
  /// Boundary groups of edges or faces written as surface segments.
  bool is_surface = false;
  /// With is_surface: the surface is written as one single surface.
  bool is_single_surface = false;
  /// A boundary group with a main node (0 = none).
  int main_node_id = 0;

 protected:
  int myID;
  const KMESHDataMesh* myMesh;
  KMDataElemType myType;
  eGUIGroupType myGroupType = GUIGroupNotWritten;
  std::string myName;
  unsigned myPartId = 0;
  unsigned myMaterialId = 0;
  Quantity_Color myColor;
  int myCurIndex = 0;
  int myCurID = -1;
  long long myCurChanges = -1;  ///< members_version() when the walk of get_elem_ID began
  KMDataElemIteratorPtr myIterator;
  std::vector<std::pair<unsigned long, unsigned short>> myContactSurface;
  kvMsh::MeshTopoType myTopo = kvMsh::MeshTopoNone;
  int myShellKind = 0;
  std::vector<double> myShellValues;
  unsigned myShellCount = 0;
  double myCrossSection[7] = {0, 0, 0, 0, 0, 0, 0};
  kvMsh::KMESHDataMaterial* myMaterial = nullptr;
  unsigned myNdofs = 0;
};
