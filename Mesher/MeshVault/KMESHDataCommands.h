/*
 * Defines the kinds of logged mesh edits and the record that packs many edits of one kind into
 * flat arrays. A record's kind is fixed at construction, its add and change methods append to the
 * arrays and raise the count, and the getters hand the arrays out for reading. Since the kind
 * alone tells how to split the arrays into commands, writer and reader must agree on the layout of
 * each kind.
 */
#pragma once

#include <vector>

/// The kind of a command record of a data mesh's command log.
enum KMESHDataCommandType {
  KMESH_ADD_NODE = 0,
  KMESH_ADD_EDGE = 1,
  KMESH_ADD_TRIANGLE = 2,
  KMESH_ADD_QUADRANGLE = 3,
  // Entries of this kind vary in length and carry their node count, unlike the triangles and
  // quadrangles above.
  KMESH_ADD_POLYGON = 4,
  KMESH_ADD_TETRAHEDRON = 5,
  KMESH_ADD_PYRAMID = 6,
  KMESH_ADD_PRISM = 7,
  KMESH_ADD_HEXAHEDRON = 8,
  KMESH_ADD_POLYHEDRON = 9,
  KMESH_REMOVE_NODE = 10,
  KMESH_REMOVE_ELEMENT = 11,
  KMESH_MOVE_NODE = 12,
  // Also of varying length, with the count after the identifier.
  KMESH_CHANGE_ELEMENT_NODES = 13,
  KMESH_CHANGE_POLYHEDRON_NODES = 14,
  KMESH_RENUMBER = 15,
  // The values do not group kinds by shape: quadratic edges and faces come after this one, far
  // from their linear forms (edge 1, quadratic edge 17). Test for single values, not for ranges.
  KMESH_CLEAR_MESH = 16,
  KMESH_ADD_QUADEDGE = 17,
  KMESH_ADD_QUADTRIANGLE = 18,
  KMESH_ADD_QUADQUADRANGLE = 19,
  KMESH_ADD_QUADTETRAHEDRON = 20,
  KMESH_ADD_QUADPYRAMID = 21,
  KMESH_ADD_QUADPRISM = 22,
  KMESH_ADD_QUADHEXAHEDRON = 23,
  KMESH_ADD_ELEM0D = 24,
  KMESH_ADD_BIQUAD_TRIANGLE = 25,
  KMESH_ADD_BIQUAD_QUADRANGLE = 26,
  KMESH_ADD_TRIQUAD_HEXA = 27,
  KMESH_ADD_HEXAGONAL_PRISM = 28,
  KMESH_ADD_BALL = 29
};

/// One record of the command log: any number of commands of one kind. Per command the
/// integer list holds the identifier and then the node identifiers (polygons and polyhedra
/// with their counts first, renumbering its flag and numbers); nodes, moves and balls also put
/// their coordinates (diameter) in the real list. Commands carry identifiers, never pointers.
class KMESHDataCommands {
 public:
  // The kind cannot be changed later, and there is no default.
  explicit KMESHDataCommands(KMESHDataCommandType kind) : myType(kind) {}

  // None of the append methods compares itself with the record's kind; the caller has to pair
  // them, as the command wrapper does.
  void add_node(int id, double x, double y, double z);
  void add_0d_element(int id, int node);
  void add_edge(int id, int n1, int n2);
  void add_edge(int id, int n1, int n2, int n12);
  void add_face(int id, int n1, int n2, int n3);
  void add_face(int id, int n1, int n2, int n3, int n4);
  void add_face(int id, int n1, int n2, int n3, int n12, int n23, int n31);
  void add_face(int id, int n1, int n2, int n3, int n12, int n23, int n31, int nCenter);
  void add_face(int id, int n1, int n2, int n3, int n4, int n12, int n23, int n34, int n41);
  void add_face(int id, int n1, int n2, int n3, int n4, int n12, int n23, int n34, int n41,
                int nCenter);
  // Unlike the fixed faces above, writes the node count ahead of the nodes.
  void add_poly_face(int id, const std::vector<int>& nodes);
  /// A volume of 4, 5, 6, 8, 10, 12, 13, 15, 20 or 27 nodes.
  void add_volume(int id, const std::vector<int>& nodes);
  void add_volume(int id, int n1, int n2, int n3, int n4);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10, int n11, int n12);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10, int n11, int n12, int n13);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10, int n11, int n12, int n13, int n14, int n15);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10, int n11, int n12, int n13, int n14, int n15, int n16, int n17, int n18,
                  int n19, int n20);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10, int n11, int n12, int n13, int n14, int n15, int n16, int n17, int n18,
                  int n19, int n20, int n21, int n22, int n23, int n24, int n25, int n26, int n27);
  void add_poly_volume(int id, const std::vector<int>& nodes, const std::vector<int>& quantities);
  void add_sphere(int id, int node, double diameter);
  void delete_node(int id);
  void delete_element(int id);
  void move_node(int id, double x, double y, double z);
  void modify_elem_nodes(int id, const int* nodes, int count);
  void modify_polyhedron_nodes(int id, const std::vector<int>& nodes,
                               const std::vector<int>& quantities);
  void renumber_all(bool nodes, int startId, int deltaId);
  // Adds no data and does not raise the count, so a clear-mesh record reports 0 commands.
  void clear_mesh() {}

  KMESHDataCommandType get_element_type() const { return myType; }
  // The number of commands, not of integers: two triangles give 2 here and 8 entries in
  // get_indices.
  int GetNumber() const { return myNumber; }
  // A reference to the live list: a later command may reallocate it, so iterators and element
  // pointers do not survive an append.
  const std::vector<int>& get_indices() const { return myIntegers; }
  // Empty for kinds without real values; otherwise three per node or move and one per ball, in
  // command order.
  const std::vector<double>& get_coordinatess() const { return myReals; }

 private:
  // Appends one whole fixed-length entry and counts it as one command.
  void ints(std::initializer_list<int> values);

  KMESHDataCommandType myType;
  // Kept apart because the list length does not give it for polygons and polyhedra, whose entries
  // differ in size.
  int myNumber = 0;
  // Runs parallel to the integer list: the n-th command's values are in n-th place in both, so
  // both must be appended in the same call.
  std::vector<double> myReals;
  std::vector<int> myIntegers;
};
