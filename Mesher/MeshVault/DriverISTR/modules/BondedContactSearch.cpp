// The library MeshVaultContact: the FrontISTR writer's bonded contacts searched by the contact
// search of the numerics hub. MeshVault loads it on demand (see BondedContactTie.h).

#include <Eigen/Core>
#include <exception>
#include <iostream>

#include "BondedContactTie.h"
#include "FstrContactData.h"
#include "NumericsHub.h"

// Turns the master elements and tied nodes in `sides` into a contact definition, has the numerics
// hub search it, and passes `tie` to the hub for the slave nodes, master nodes and coefficients.
// The definition, element ids and node table must all be in `data` before the search. C linkage
// keeps the symbol name unmangled, so it can be looked up when the library is loaded on demand.
extern "C" void korvanTieBondedContact(const kvMsh::BondedContactSides* sides,
                                       kvMsh::BondedContactTie* tie) {
  const auto elemType = kvNum::FstrContactElemType(sides->masterType);
  kvNum::tContact def;
  for (std::size_t k = 0; k < sides->masterElems.size(); ++k) {
    const std::vector<int>& elemNodes = sides->masterElemNodes[k];
    Eigen::VectorXi nodes(Eigen::Index(elemNodes.size()));
    for (std::size_t i = 0; i < elemNodes.size(); ++i) nodes[Eigen::Index(i)] = elemNodes[i];
    def.surfaces.push_back(new kvNum::tSurfElement(sides->masterElems[k], elemType, nodes));
  }
  def.slave_nodes.resize(Eigen::Index(sides->tiedNodes.size()));
  Eigen::Index row = 0;
  for (const auto& [id, xyz] : sides->tiedNodes) {
    (void)xyz;
    def.slave_nodes[row++] = id;
    // One state per tied node, pushed in step with `slave_nodes`, so both share an index.
    def.states.push_back(new kvNum::tContactState());
  }
  kvNum::FstrContactData data;
  data.set_contact_def(def);
  Eigen::VectorXi elemIds(Eigen::Index(sides->masterElems.size()));
  for (std::size_t k = 0; k < sides->masterElems.size(); ++k)
    elemIds[Eigen::Index(k)] = sides->masterElems[k];
  data.set_elem_ids(elemIds);
  const Eigen::Index total = Eigen::Index(sides->tiedNodes.size() + sides->masterNodes.size());
  Eigen::VectorXi ids(total);
  Eigen::MatrixXd xyz(total, 3);
  std::map<int, int> rows;
  row = 0;
  // Tied nodes come first: 3 tied and 4 master nodes fill rows 0 to 2 and 3 to 6. An id on both
  // sides gets two rows, and `rows` keeps the later, master one.
  for (const auto* side : {&sides->tiedNodes, &sides->masterNodes})
    for (const auto& [id, p] : *side) {
      ids[row] = id;
      xyz(row, 0) = p[0];
      xyz(row, 1) = p[1];
      xyz(row, 2) = p[2];
      rows[id] = int(row);
      ++row;
    }
  data.set_node_data(ids, xyz, rows);
  // With either side empty there is nothing to search.
  if (!sides->tiedNodes.empty() && !sides->masterElems.empty()) {
    try {
      kvNum::GetNumericsHub().scan_contact_state(&data);
    } catch (const std::exception& x) {
      std::cout << "Error from numerical schemes: " << x.what() << std::endl;
      tie->searchError = x.what();
    }
  }
  tie->hasContact = data.hasContact();
  // Without contact the node and coefficient outputs stay as the caller passed them.
  if (!tie->hasContact) return;
  kvNum::GetNumericsHub().calculate_ce_parameters(&data, elemType, tie->slaveNodes,
                                                 tie->masterNodes, tie->coefficients);
}
