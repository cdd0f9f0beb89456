/*
 * Appends commands to two flat lists, one of integers and one of reals, and counts them. Entries
 * of a fixed shape go through ints, which also does the counting; those with variable node lists
 * append by hand and count themselves. No separators are written, so a reader must step through
 * the lists in order, using the record's kind and, for variable entries, the counts stored inside
 * them.
 */
#include "KMESHDataCommands.h"

// One call is one command: the count goes up by one however many values are given. A method must
// therefore pass its whole entry in a single call.
void KMESHDataCommands::ints(std::initializer_list<int> values) {
  myIntegers.insert(myIntegers.end(), values.begin(), values.end());
  ++myNumber;
}

// Each node takes one integer and three reals, so command k (from 0) has its identifier at index k
// and its coordinates at 3k to 3k + 2; for k = 2 that is 6, 7 and 8.
void KMESHDataCommands::add_node(int id, double x, double y, double z) {
  myReals.insert(myReals.end(), {x, y, z});
  ints({id});
}

void KMESHDataCommands::add_0d_element(int id, int node) { ints({id, node}); }
void KMESHDataCommands::add_edge(int id, int n1, int n2) { ints({id, n1, n2}); }
// The medium node comes after both ends, as in the quadratic faces, where corners precede medium
// nodes and the centre is last.
void KMESHDataCommands::add_edge(int id, int n1, int n2, int n12) { ints({id, n1, n2, n12}); }
void KMESHDataCommands::add_face(int id, int n1, int n2, int n3) { ints({id, n1, n2, n3}); }
void KMESHDataCommands::add_face(int id, int n1, int n2, int n3, int n4) {
  ints({id, n1, n2, n3, n4});
}
void KMESHDataCommands::add_face(int id, int n1, int n2, int n3, int n12, int n23, int n31) {
  ints({id, n1, n2, n3, n12, n23, n31});
}
void KMESHDataCommands::add_face(int id, int n1, int n2, int n3, int n12, int n23, int n31,
                                 int nCenter) {
  ints({id, n1, n2, n3, n12, n23, n31, nCenter});
}
void KMESHDataCommands::add_face(int id, int n1, int n2, int n3, int n4, int n12, int n23, int n34,
                                 int n41) {
  ints({id, n1, n2, n3, n4, n12, n23, n34, n41});
}
void KMESHDataCommands::add_face(int id, int n1, int n2, int n3, int n4, int n12, int n23, int n34,
                                 int n41, int nCenter) {
  ints({id, n1, n2, n3, n4, n12, n23, n34, n41, nCenter});
}

// The node count follows the identifier so that polygons of different sizes can share a record:
// face 7 on nodes 1, 2, 3, 4, 5 is stored as 7, 5, 1, 2, 3, 4, 5.
void KMESHDataCommands::add_poly_face(int id, const std::vector<int>& nodes) {
  myIntegers.push_back(id);
  myIntegers.push_back(int(nodes.size()));
  myIntegers.insert(myIntegers.end(), nodes.begin(), nodes.end());
  ++myNumber;
}

// Stores no node count: the kind implies it, so every list put into one record must have the
// length of that kind. Tetrahedra take 5 integers each, 20-node hexahedra 21.
void KMESHDataCommands::add_volume(int id, const std::vector<int>& nodes) {
  myIntegers.push_back(id);
  myIntegers.insert(myIntegers.end(), nodes.begin(), nodes.end());
  ++myNumber;
}

// Both lists carry their own length. A tetrahedron given by faces has 12 node entries and 4 face
// counts, which makes 1 + 1 + 12 + 1 + 4 = 19 integers.
void KMESHDataCommands::add_poly_volume(int id, const std::vector<int>& nodes,
                                        const std::vector<int>& quantities) {
  myIntegers.push_back(id);
  myIntegers.push_back(int(nodes.size()));
  myIntegers.insert(myIntegers.end(), nodes.begin(), nodes.end());
  myIntegers.push_back(int(quantities.size()));
  myIntegers.insert(myIntegers.end(), quantities.begin(), quantities.end());
  ++myNumber;
}

// One real per command, so the diameter of command k is at index k and its integers at 2k and 2k +
// 1.
void KMESHDataCommands::add_sphere(int id, int node, double diameter) {
  myReals.push_back(diameter);
  ints({id, node});
}

void KMESHDataCommands::delete_node(int id) { ints({id}); }
void KMESHDataCommands::delete_element(int id) { ints({id}); }

// Same layout as add_node; the kind tells whether the coordinates create a node or move one.
void KMESHDataCommands::move_node(int id, double x, double y, double z) {
  myReals.insert(myReals.end(), {x, y, z});
  ints({id});
}

// The count is stored because elements of different sizes may be changed within one record. The
// layout is that of a polygon: identifier, count, nodes.
void KMESHDataCommands::modify_elem_nodes(int id, const int* nodes, int count) {
  myIntegers.push_back(id);
  myIntegers.push_back(count);
  if (nodes && count > 0) myIntegers.insert(myIntegers.end(), nodes, nodes + count);
  ++myNumber;
}

// Shares the layout of an added polyhedron, and the command is counted there, so it must not be
// counted again here.
void KMESHDataCommands::modify_polyhedron_nodes(int id, const std::vector<int>& nodes,
                                                const std::vector<int>& quantities) {
  add_poly_volume(id, nodes, quantities);
}

// Holds no identifier: the entry starts with the flag, 1 for nodes and 0 for elements, and then
// the start and the step.
void KMESHDataCommands::renumber_all(bool nodes, int startId, int deltaId) {
  ints({nodes ? 1 : 0, startId, deltaId});
}

// This and the overloads below only gather their arguments in order, so the stored integers are
// the same as for the list form, which also counts the command.
void KMESHDataCommands::add_volume(int id, int n1, int n2, int n3, int n4) {
  add_volume(id, std::vector<int>{n1, n2, n3, n4});
}

void KMESHDataCommands::add_volume(int id, int n1, int n2, int n3, int n4, int n5) {
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5});
}

void KMESHDataCommands::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6) {
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5, n6});
}

void KMESHDataCommands::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                   int n8) {
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5, n6, n7, n8});
}

void KMESHDataCommands::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                   int n8, int n9, int n10) {
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5, n6, n7, n8, n9, n10});
}

void KMESHDataCommands::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                   int n8, int n9, int n10, int n11, int n12) {
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12});
}

void KMESHDataCommands::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                   int n8, int n9, int n10, int n11, int n12, int n13) {
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13});
}

void KMESHDataCommands::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                   int n8, int n9, int n10, int n11, int n12, int n13, int n14,
                                   int n15) {
  add_volume(id,
             std::vector<int>{n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15});
}

void KMESHDataCommands::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                   int n8, int n9, int n10, int n11, int n12, int n13, int n14,
                                   int n15, int n16, int n17, int n18, int n19, int n20) {
  add_volume(id, std::vector<int>{n1,  n2,  n3,  n4,  n5,  n6,  n7,  n8,  n9,  n10,
                                  n11, n12, n13, n14, n15, n16, n17, n18, n19, n20});
}

void KMESHDataCommands::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7,
                                   int n8, int n9, int n10, int n11, int n12, int n13, int n14,
                                   int n15, int n16, int n17, int n18, int n19, int n20, int n21,
                                   int n22, int n23, int n24, int n25, int n26, int n27) {
  add_volume(id,
             std::vector<int>{n1,  n2,  n3,  n4,  n5,  n6,  n7,  n8,  n9,  n10, n11, n12, n13, n14,
                              n15, n16, n17, n18, n19, n20, n21, n22, n23, n24, n25, n26, n27});
}
