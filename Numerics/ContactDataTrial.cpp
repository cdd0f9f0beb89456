/*
 * Builds two small contact problems in code, one slave node against a three-node or a six-node
 * master triangle, and hands them out in two forms. Both entry classes end in fillCase, which
 * takes its coordinates from caseCoordinates, so the two forms describe the same geometry.
 * ContactDataTrial goes through loadTrial, which also builds the map from node id to row and
 * passes the parts to an FstrContactData, while ContactExamples fills the caller's own objects.
 */
#include "ContactDataTrial.h"

#include <cstdio>

namespace kvNum {

namespace {

// Row 0 is the slave node; rows 1 … are the master nodes of the case.
Eigen::MatrixXd caseCoordinates(bool sixNodes) {
  Eigen::MatrixXd pos(sixNodes ? 7 : 4, 3);
  pos.row(0) << 0.5, 0.5, 0;
  pos.row(1) << 0, 0, 0;
  pos.row(2) << 1, 0, 0;
  pos.row(3) << 0.5, 1, 0;
  if (sixNodes) {
    // Mid-side nodes follow the node order of shape_tri6n: row 4 lies between corners 1 and 2, row
    // 5 between 2 and 3, row 6 between 3 and 1. Row 5, for example, is ((1 + 0.5) / 2, (0 + 1) /
    // 2) = (0.75, 0.5).
    pos.row(4) << 0.5, 0, 0;
    pos.row(5) << 0.75, 0.5, 0;
    pos.row(6) << 0.25, 0.5, 0;
  }
  return pos;
}

// Fills the pair (slave node 0 on master element 1) and the ids of one case.
void fillCase(bool sixNodes, tContact& contact, Eigen::MatrixXd& pos, Eigen::VectorXi& nodeIds,
              Eigen::VectorXi& elemIds) {
  const int nodes = sixNodes ? 6 : 3;
  Eigen::VectorXi elementNodes(nodes);
  for (int i = 0; i < nodes; ++i) elementNodes[i] = i + 1;
  // Only the slave nodes, surfaces and states change; names and attributes stay.
  for (tSurfElement* s : contact.surfaces) delete s;
  // Clearing a vector of raw pointers frees nothing, so the objects are deleted first; a contact
  // passed in must hold pointers made with new, or null ones.
  for (tContactState* s : contact.states) delete s;
  contact.surfaces.clear();
  contact.states.clear();
  contact.slave_nodes = Eigen::VectorXi::Zero(1);
  contact.surfaces.push_back(new tSurfElement(1, sixNodes ? fstr_tri6n : fstr_tri3n, elementNodes,
                                              0, 0, Eigen::VectorXi()));
  contact.states.push_back(new tContactState);
  pos = caseCoordinates(sixNodes);
  nodeIds.resize(nodes + 1);
  // Ids equal row numbers, so the master ids in elementNodes also name rows of pos.
  for (int i = 0; i <= nodes; ++i) nodeIds[i] = i;
  elemIds.resize(2);
  elemIds << 0, 1;
}

void loadTrial(bool sixNodes, FstrContactData* data) {
  // The message is printed before the null check, so a null target still produces it.
  std::printf(sixNodes ? "Loading trial data 12: tri6 pair - 1 slave node and 1 master element\n"
                       : "Loading trial data 11: tri3 pair - 1 slave node and 1 master element\n");
  std::fflush(stdout);
  if (!data) return;
  tContact contact;
  Eigen::MatrixXd pos;
  Eigen::VectorXi nodeIds, elemIds;
  fillCase(sixNodes, contact, pos, nodeIds, elemIds);
  std::map<int, int> id2idx;
  for (Eigen::Index i = 0; i < nodeIds.size(); ++i) id2idx[nodeIds[i]] = static_cast<int>(i);
  data->set_contact_def(contact);
  data->set_elem_ids(elemIds);
  data->set_node_data(nodeIds, pos, id2idx);
}

}  // namespace

void ContactDataTrial::load_data(int trial, FstrContactData* data) {
  if (trial == 11) load_data11(data);
  if (trial == 12) load_data12(data);
}

void ContactDataTrial::load_data11(FstrContactData* data) { loadTrial(false, data); }

void ContactDataTrial::load_data12(FstrContactData* data) { loadTrial(true, data); }

void ContactExamples::load_example(int example, tContact& contact, Eigen::MatrixXd& pos,
                                   Eigen::VectorXi& nodeIds, Eigen::VectorXi& elemIds) {
  if (example == 1) load_ex1(contact, pos, nodeIds, elemIds);
  if (example == 2) load_ex2(contact, pos, nodeIds, elemIds);
}

void ContactExamples::load_ex1(tContact& contact, Eigen::MatrixXd& pos, Eigen::VectorXi& nodeIds,
                               Eigen::VectorXi& elemIds) {
  std::printf("Running test 1: tri3 pair - 1 slave node and 1 master element\n");
  std::fflush(stdout);
  fillCase(false, contact, pos, nodeIds, elemIds);
}

void ContactExamples::load_ex2(tContact& contact, Eigen::MatrixXd& pos, Eigen::VectorXi& nodeIds,
                               Eigen::VectorXi& elemIds) {
  std::printf("Running test 2: tri6 pair - 1 slave node and 1 master element\n");
  std::fflush(stdout);
  fillCase(true, contact, pos, nodeIds, elemIds);
}

}  // namespace kvNum
