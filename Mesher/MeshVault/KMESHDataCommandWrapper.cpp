/*
 * Turns each mesh edit into a call on a command record of the matching kind, or in batch mode into
 * nothing but a raised changed flag. Most edits follow one path: the public method names a kind,
 * record decides between logging and flagging, get_command reuses or opens the last record, and
 * the record's method of the same name appends the data. Only the last record ever grows, so
 * reading the list front to back gives the edits in the order they were made. The wrapper owns the
 * records and deletes them in Clear.
 */
#include "KMESHDataCommandWrapper.h"

// The list holds raw pointers and would not delete the records itself.
KMESHDataCommandWrapper::~KMESHDataCommandWrapper() { Clear(); }

// Looks at the last record only, which keeps the order of edits. Two added nodes, an edge and
// another node give three records holding 2, 1 and 1 commands; putting the last node into the
// first record would move it ahead of the edge.
KMESHDataCommands* KMESHDataCommandWrapper::get_command(KMESHDataCommandType kind) {
  // The empty test must come first, since back() on an empty list is undefined.
  if (myCommands.empty() || myCommands.back()->get_element_type() != kind)
    myCommands.push_back(new KMESHDataCommands(kind));
  return myCommands.back();
}

// Callers must test the result for null before using it. In batch mode the list is not touched, so
// no empty record is left behind.
KMESHDataCommands* KMESHDataCommandWrapper::record(KMESHDataCommandType kind) {
  if (myBatch) {
    myChanged = true;
    return nullptr;
  }
  return get_command(kind);
}

// The kind named here must fit the method called on the record: the record stores the data without
// checking it against its kind, and a reader has only the kind to tell the layout.
void KMESHDataCommandWrapper::add_node(int id, double x, double y, double z) {
  if (auto* r = record(KMESH_ADD_NODE)) r->add_node(id, x, y, z);
}
void KMESHDataCommandWrapper::add_0d_element(int id, int node) {
  if (auto* r = record(KMESH_ADD_ELEM0D)) r->add_0d_element(id, node);
}
void KMESHDataCommandWrapper::add_edge(int id, int n1, int n2) {
  if (auto* r = record(KMESH_ADD_EDGE)) r->add_edge(id, n1, n2);
}
// The quadratic edge has its own kind because its entry is one integer longer than a linear edge's
// (4 against 3) and no length is stored; sharing a record would make the entries impossible to
// separate.
void KMESHDataCommandWrapper::add_edge(int id, int n1, int n2, int n12) {
  if (auto* r = record(KMESH_ADD_QUADEDGE)) r->add_edge(id, n1, n2, n12);
}
void KMESHDataCommandWrapper::add_face(int id, int n1, int n2, int n3) {
  if (auto* r = record(KMESH_ADD_TRIANGLE)) r->add_face(id, n1, n2, n3);
}
void KMESHDataCommandWrapper::add_face(int id, int n1, int n2, int n3, int n4) {
  if (auto* r = record(KMESH_ADD_QUADRANGLE)) r->add_face(id, n1, n2, n3, n4);
}
void KMESHDataCommandWrapper::add_face(int id, int n1, int n2, int n3, int n12, int n23, int n31) {
  if (auto* r = record(KMESH_ADD_QUADTRIANGLE)) r->add_face(id, n1, n2, n3, n12, n23, n31);
}
// Seven nodes are the six of the quadratic triangle followed by the centre, logged under a kind of
// their own.
void KMESHDataCommandWrapper::add_face(int id, int n1, int n2, int n3, int n12, int n23, int n31,
                                       int nCenter) {
  if (auto* r = record(KMESH_ADD_BIQUAD_TRIANGLE))
    r->add_face(id, n1, n2, n3, n12, n23, n31, nCenter);
}
void KMESHDataCommandWrapper::add_face(int id, int n1, int n2, int n3, int n4, int n12, int n23,
                                       int n34, int n41) {
  if (auto* r = record(KMESH_ADD_QUADQUADRANGLE))
    r->add_face(id, n1, n2, n3, n4, n12, n23, n34, n41);
}
void KMESHDataCommandWrapper::add_face(int id, int n1, int n2, int n3, int n4, int n12, int n23,
                                       int n34, int n41, int nCenter) {
  if (auto* r = record(KMESH_ADD_BIQUAD_QUADRANGLE))
    r->add_face(id, n1, n2, n3, n4, n12, n23, n34, n41, nCenter);
}

// Picks the overload by node count and passes the nodes in list order, so the list must already
// have corners first, then medium nodes, then the centre. Six nodes, for example, go to the
// quadratic triangle, not to a six-sided polygon; that one belongs in add_poly_face.
void KMESHDataCommandWrapper::add_face(int id, const std::vector<int>& n) {
  switch (n.size()) {
    case 3:
      add_face(id, n[0], n[1], n[2]);
      break;
    case 4:
      add_face(id, n[0], n[1], n[2], n[3]);
      break;
    case 6:
      add_face(id, n[0], n[1], n[2], n[3], n[4], n[5]);
      break;
    case 7:
      add_face(id, n[0], n[1], n[2], n[3], n[4], n[5], n[6]);
      break;
    case 8:
      add_face(id, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
      break;
    case 9:
      add_face(id, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8]);
      break;
    // A count such as 5 reaches no overload, so the changed flag stays as it was too.
    default:
      break;
  }
}

// All polygon sizes share one kind, because the record writes the node count into each entry.
void KMESHDataCommandWrapper::add_poly_face(int id, const std::vector<int>& nodes) {
  if (auto* r = record(KMESH_ADD_POLYGON)) r->add_poly_face(id, nodes);
}

// The node count alone decides the kind, so 8 nodes mean a linear hexahedron and 12 a hexagonal
// prism. The fixed-argument overloads end up here as well, which keeps this mapping in one place.
void KMESHDataCommandWrapper::add_volume(int id, const std::vector<int>& nodes) {
  KMESHDataCommandType kind;
  switch (nodes.size()) {
    case 4:
      kind = KMESH_ADD_TETRAHEDRON;
      break;
    case 5:
      kind = KMESH_ADD_PYRAMID;
      break;
    case 6:
      kind = KMESH_ADD_PRISM;
      break;
    case 8:
      kind = KMESH_ADD_HEXAHEDRON;
      break;
    case 10:
      kind = KMESH_ADD_QUADTETRAHEDRON;
      break;
    case 12:
      kind = KMESH_ADD_HEXAGONAL_PRISM;
      break;
    case 13:
      kind = KMESH_ADD_QUADPYRAMID;
      break;
    case 15:
      kind = KMESH_ADD_QUADPRISM;
      break;
    case 20:
      kind = KMESH_ADD_QUADHEXAHEDRON;
      break;
    case 27:
      kind = KMESH_ADD_TRIQUAD_HEXA;
      break;
    default:
      // Leaves before record is called, so an unlisted count neither opens a record nor raises the
      // changed flag, even in batch mode.
      return;
  }
  // The kind is settled before the record is asked for, as get_command may append a new record for
  // it at once.
  if (auto* r = record(kind)) r->add_volume(id, nodes);
}

// The early exit has the same effect as record in batch mode, a raised flag and no record, but
// comes before the vector is allocated.
void KMESHDataCommandWrapper::add_volume(int id, int n1, int n2, int n3, int n4) {
  // Nothing is recorded in batch mode: no list to build for it.
  if (myBatch) {
    myChanged = true;
    return;
  }
  add_volume(id, std::vector<int>{n1, n2, n3, n4});
}

void KMESHDataCommandWrapper::add_volume(int id, int n1, int n2, int n3, int n4, int n5) {
  // Nothing is recorded in batch mode: no list to build for it.
  if (myBatch) {
    myChanged = true;
    return;
  }
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5});
}

void KMESHDataCommandWrapper::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6) {
  // Nothing is recorded in batch mode: no list to build for it.
  if (myBatch) {
    myChanged = true;
    return;
  }
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5, n6});
}

void KMESHDataCommandWrapper::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6,
                                         int n7, int n8) {
  // Nothing is recorded in batch mode: no list to build for it.
  if (myBatch) {
    myChanged = true;
    return;
  }
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5, n6, n7, n8});
}

void KMESHDataCommandWrapper::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6,
                                         int n7, int n8, int n9, int n10) {
  // Nothing is recorded in batch mode: no list to build for it.
  if (myBatch) {
    myChanged = true;
    return;
  }
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5, n6, n7, n8, n9, n10});
}

void KMESHDataCommandWrapper::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6,
                                         int n7, int n8, int n9, int n10, int n11, int n12) {
  // Nothing is recorded in batch mode: no list to build for it.
  if (myBatch) {
    myChanged = true;
    return;
  }
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12});
}

void KMESHDataCommandWrapper::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6,
                                         int n7, int n8, int n9, int n10, int n11, int n12,
                                         int n13) {
  // Nothing is recorded in batch mode: no list to build for it.
  if (myBatch) {
    myChanged = true;
    return;
  }
  add_volume(id, std::vector<int>{n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13});
}

// Batch mode is handled by the record call inside the list overload, so the flag is raised there.
void KMESHDataCommandWrapper::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6,
                                         int n7, int n8, int n9, int n10, int n11, int n12, int n13,
                                         int n14, int n15) {
  add_volume(id,
             std::vector<int>{n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15});
}

void KMESHDataCommandWrapper::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6,
                                         int n7, int n8, int n9, int n10, int n11, int n12, int n13,
                                         int n14, int n15, int n16, int n17, int n18, int n19,
                                         int n20) {
  add_volume(id, std::vector<int>{n1,  n2,  n3,  n4,  n5,  n6,  n7,  n8,  n9,  n10,
                                  n11, n12, n13, n14, n15, n16, n17, n18, n19, n20});
}

void KMESHDataCommandWrapper::add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6,
                                         int n7, int n8, int n9, int n10, int n11, int n12, int n13,
                                         int n14, int n15, int n16, int n17, int n18, int n19,
                                         int n20, int n21, int n22, int n23, int n24, int n25,
                                         int n26, int n27) {
  add_volume(id,
             std::vector<int>{n1,  n2,  n3,  n4,  n5,  n6,  n7,  n8,  n9,  n10, n11, n12, n13, n14,
                              n15, n16, n17, n18, n19, n20, n21, n22, n23, n24, n25, n26, n27});
}

// `nodes` runs face by face and `quantities` gives the node count of each face; both are passed on
// as they are, without checking that they agree.
void KMESHDataCommandWrapper::add_poly_volume(int id, const std::vector<int>& nodes,
                                              const std::vector<int>& quantities) {
  if (auto* r = record(KMESH_ADD_POLYHEDRON)) r->add_poly_volume(id, nodes, quantities);
}
void KMESHDataCommandWrapper::add_sphere(int id, int node, double diameter) {
  if (auto* r = record(KMESH_ADD_BALL)) r->add_sphere(id, node, diameter);
}
// Node and element removals are separate kinds, so alternating them opens a new record at each
// switch, while a run of one sort shares a record.
void KMESHDataCommandWrapper::delete_node(int id) {
  if (auto* r = record(KMESH_REMOVE_NODE)) r->delete_node(id);
}
void KMESHDataCommandWrapper::delete_element(int id) {
  if (auto* r = record(KMESH_REMOVE_ELEMENT)) r->delete_element(id);
}
void KMESHDataCommandWrapper::move_node(int id, double x, double y, double z) {
  if (auto* r = record(KMESH_MOVE_NODE)) r->move_node(id, x, y, z);
}
// `nodes` must hold at least `count` identifiers; the record copies them, so the array is not
// needed after the call.
void KMESHDataCommandWrapper::modify_elem_nodes(int id, const int* nodes, int count) {
  if (auto* r = record(KMESH_CHANGE_ELEMENT_NODES)) r->modify_elem_nodes(id, nodes, count);
}
void KMESHDataCommandWrapper::modify_polyhedron_nodes(int id, const std::vector<int>& nodes,
                                                      const std::vector<int>& quantities) {
  if (auto* r = record(KMESH_CHANGE_POLYHEDRON_NODES))
    r->modify_polyhedron_nodes(id, nodes, quantities);
}
// Successive renumberings are kept as separate commands in one record, since each one acts on the
// numbers left by the one before.
void KMESHDataCommandWrapper::renumber_all(bool nodes, int startId, int deltaId) {
  if (auto* r = record(KMESH_RENUMBER)) r->renumber_all(nodes, startId, deltaId);
}

// Earlier commands are dropped because clearing the mesh makes their results void. Calling this
// twice still leaves a single record.
void KMESHDataCommandWrapper::clear_mesh() {
  if (myBatch) {
    myChanged = true;
    return;
  }
  Clear();
  // The list is empty after Clear, so the record can be appended directly. Its command count stays
  // 0: the kind alone carries the meaning.
  myCommands.push_back(new KMESHDataCommands(KMESH_CLEAR_MESH));
}

// Pointers obtained from get_command or get_commands dangle after this. The changed flag and the
// batch mode are left alone.
void KMESHDataCommandWrapper::Clear() {
  for (KMESHDataCommands* c : myCommands) delete c;
  // Must follow the deletes, or the list would keep pointers to freed records.
  myCommands.clear();
}
