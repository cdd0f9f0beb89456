/*
 * Gives a contact pair sole ownership of its heap-allocated elements and states, so copies share
 * nothing. Copying a data object deep-copies its pair through the pair's own copy operations,
 * while ids, coordinates and the map copy by value. Pointers to elements or states taken from a
 * pair dangle once that pair is assigned to or destroyed.
 */
#include "FstrContactData.h"

namespace kvNum {

tSurfElement::tSurfElement() : id(-1), etype(fstr_tri3n), neighbour_count(-1), aux_value(-1) {}

tSurfElement::tSurfElement(int id, FstrContactElemType etype, const Eigen::VectorXi& nodes)
    : id(id), etype(etype), nodes(nodes), neighbour_count(0), aux_value(0) {}

tSurfElement::tSurfElement(int id, FstrContactElemType etype, const Eigen::VectorXi& nodes,
                           int neighbour_count, int aux_value, const Eigen::VectorXi& neighbours)
    : id(id),
      etype(etype),
      nodes(nodes),
      neighbour_count(neighbour_count),
      aux_value(aux_value),
      neighbours(neighbours) {}

tContact::tContact() = default;

tContact::tContact(const tContact& other) { copyFrom(other); }

tContact& tContact::operator=(const tContact& other) {
  // Without this test, self-assignment would delete the very elements about to be copied.
  if (this != &other) {
    release();
    copyFrom(other);
  }
  return *this;
}

tContact::~tContact() { release(); }

void tContact::release() {
  for (tSurfElement* s : surfaces) delete s;
  for (tContactState* s : states) delete s;
  surfaces.clear();
  states.clear();
}

// Appends to both pointer lists, so they must be empty on entry: a newly constructed pair, or one
// just released.
void tContact::copyFrom(const tContact& other) {
  name = other.name;
  attribute1 = other.attribute1;
  attribute2 = other.attribute2;
  pair_name = other.pair_name;
  attribute3 = other.attribute3;
  attribute4 = other.attribute4;
  slave_nodes = other.slave_nodes;
  attribute5 = other.attribute5;
  attribute6 = other.attribute6;
  attribute7 = other.attribute7;
  flag1 = other.flag1;
  flag2 = other.flag2;
  surfaces.reserve(other.surfaces.size());
  // Null entries stay as null to keep positions, which neighbours and surface_index refer to: in
  // {A, null, B}, B's copy is still at 2.
  for (const tSurfElement* s : other.surfaces)
    surfaces.push_back(s ? new tSurfElement(*s) : nullptr);
  states.reserve(other.states.size());
  for (const tContactState* s : other.states) states.push_back(s ? new tContactState(*s) : nullptr);
}

FstrContactData::FstrContactData() : contact_def(new tContact) {}

FstrContactData::FstrContactData(const FstrContactData& other)
    : contact_def(new tContact(*other.contact_def)),
      elem_ids(other.elem_ids),
      node_ids(other.node_ids),
      node_pos(other.node_pos),
      node_id2idx(other.node_id2idx) {}

FstrContactData& FstrContactData::operator=(const FstrContactData& other) {
  if (this == &other) return *this;
  if (!contact_def) contact_def = new tContact;
  *contact_def = *other.contact_def;
  elem_ids = other.elem_ids;
  node_ids = other.node_ids;
  node_pos = other.node_pos;
  node_id2idx = other.node_id2idx;
  return *this;
}

FstrContactData::~FstrContactData() { delete contact_def; }

// Assigns into the existing pair, so a pointer from get_contact_def stays valid, but its former
// elements and states are deleted.
void FstrContactData::set_contact_def(const tContact& def) { *contact_def = def; }

void FstrContactData::set_node_data(const Eigen::VectorXi& ids, const Eigen::MatrixXd& pos,
                                    const std::map<int, int>& id2idx) {
  node_ids = ids;
  node_pos = pos;
  node_id2idx = id2idx;
}

void FstrContactData::get_node_data(Eigen::VectorXi& ids, Eigen::MatrixXd& pos) const {
  ids = node_ids;
  pos = node_pos;
}

// Null states are skipped: {0, null, 2} gives true, an empty list false.
bool FstrContactData::hasContact() const {
  for (const tContactState* s : contact_def->states)
    if (s && (s->state == 1 || s->state == 2)) return true;
  return false;
}

}  // namespace kvNum
