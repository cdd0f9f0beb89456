#pragma once

// The contact search that ties the slave nodes of a bonded contact to its master elements, for
// the FrontISTR writer. The search lives in the numerics hub, which maps the application and
// GUI libraries: it is reached through a small library of its own (MeshVaultContact, in the
// folder of MeshVault) that is loaded the first time a bonded contact is written, so that a
// program writing other meshes maps none of them.

#include <array>
#include <map>
#include <string>
#include <vector>

namespace kvMsh {

/// Both sides of one bonded contact.
struct BondedContactSides {
  int masterType = 0;                             ///< the element type of the master elements
  std::vector<int> masterElems;                   ///< master element ids
  std::vector<std::vector<int>> masterElemNodes;  ///< node ids of each master element
  std::map<int, std::array<double, 3>> tiedNodes;   ///< slave nodes (not on the master side)
  std::map<int, std::array<double, 3>> masterNodes;  ///< nodes of the master elements
};

/// What the search found.
struct BondedContactTie {
  std::string searchError;  ///< why the search failed (it then finds no contact)
  bool hasContact = false;
  std::vector<unsigned> slaveNodes;                  ///< slave nodes in contact
  std::vector<std::vector<unsigned>> masterNodes;    ///< per slave node
  std::vector<std::vector<double>> coefficients;     ///< per master node of each slave node
};

/// Runs the search on `sides`. False, with the reason in `loadError`, when the library of the
/// contact search cannot be loaded; the search's own failure is `tie.searchError`.
bool tieBondedContact(const BondedContactSides& sides, BondedContactTie& tie,
                      std::string& loadError);

}  // namespace kvMsh

/// The entry point of the MeshVaultContact library, looked up by name.
extern "C" void korvanTieBondedContact(const kvMsh::BondedContactSides* sides,
                                       kvMsh::BondedContactTie* tie);
