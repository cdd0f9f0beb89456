#pragma once

// The entire mesh of a run, as the mesh writer of the system writes it: header, zero
// temperature, nodes, solid elements (341, 342, 351, 352, 361, 362) and shells of three and
// four nodes (731, 741), node, element and surface groups, materials, sections and amplitudes.

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct HecmwElement {
  long long id = 0;
  int type = 0;            ///< 341, 342, 351, 352, 361, 362, 731 or 741
  std::vector<int> nodes;  ///< node indices, in the HEC-MW node order
  int section = -1;        ///< index into the mesh's sections
};

struct HecmwMaterial {
  std::string name;
  /// Item number -> rows of values (as the !ITEM lines give them).
  std::map<int, std::vector<std::vector<double>>> items;
};

struct HecmwSection {
  std::string type;      ///< "SOLID" or "SHELL"
  double thickness = 0;  ///< a shell section's thickness
  std::string egrp;      ///< element group (upper case)
  std::string material;  ///< material name (upper case)
  int material_index = -1;
};

struct HecmwMesh {
  std::string header;
  double zero_temp = 0.0;
  bool has_zero = false;
  std::vector<long long> node_id;
  std::vector<double> xyz;  ///< three per node
  std::unordered_map<long long, int> node_index;
  std::vector<HecmwElement> elements;
  std::unordered_map<long long, int> element_index;
  std::map<std::string, std::vector<int>> ngroups;  ///< upper-case name -> node indices (sorted, unique)
  std::map<std::string, std::vector<int>> egroups;  ///< upper-case name -> element indices
  std::map<std::string, std::vector<std::pair<int, int>>> sgroups;  ///< -> (element index, face 1-based)
  std::vector<HecmwMaterial> materials;
  std::vector<HecmwSection> sections;
  std::map<std::string, std::vector<std::pair<double, double>>> amplitudes;  ///< (value, time) rows
  int contact_pairs = 0;
  int equations = 0;
  int initial_conditions = 0;  ///< !INITIAL CONDITION blocks, which the analyses do not read

  std::size_t node_count() const { return node_id.size(); }
  /// Nodes of a node group, of an element group's elements or of a surface group's faces (name;
  /// "NGALL" and "ALL": every node). False when there is no group of that name.
  bool nodes_of(const std::string& name, std::vector<int>& nodes) const;
  /// Whether any element is a shell.
  bool has_shells() const;
};

/// Node count and corner count of a supported element type; 0 for any other type.
int hecmw_element_nodes(int type);

/// Reads the mesh file or files of a mesh entry (each resolved inside the study directory).
/// False with the reason (file and line) in `error`.
bool hecmw_read_entire_mesh(const std::vector<std::string>& files, HecmwMesh& mesh, std::string& error);
