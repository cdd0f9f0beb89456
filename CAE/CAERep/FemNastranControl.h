#pragma once

// The Nastran input file of the active case: executive control with the solution number, one
// subcase whose SPC request names an SPCADD of the constraint sets (the SPC1 cards of the
// conditions' node groups are in the mesh file), and the bulk data: parameters, the eigenvalue
// card and the include of the Nastran mesh file "nastran_korvan.bdf", which holds the grid,
// elements, properties and ends the bulk data. Partial and prescribed constraints, temperatures
// and static forces are written on the nodes of the conditions' groups as the mesh file lists
// them, so that file must be in the deck's folder first; the constraints join the SPCADD. The
// "LOAD =" request names a LOAD card that adds the forces and the mesh file's unit pressure
// sets scaled by each pressure. Load step 1 is written. Bulk cards use 8-column small fields;
// a material card whose values lose digits in them goes out in 16-column large fields.
// The file is written completely or not at all (DeckRules.h).

#include "CalculiXCtrlBase.h"

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvCAE {

class CAERep;
class CAESet;
class CCaeHub;
class NastranCtrlMaterial;
class NastranCtrlStructural;
class NastranCtrlThermal;

class FemNastranControl {
 public:
  FemNastranControl();
  ~FemNastranControl();
  FemNastranControl(const FemNastranControl&) = delete;
  FemNastranControl& operator=(const FemNastranControl&) = delete;

  /// Makes the folder when missing and writes folder/fileName; false with the reason in `error()`.
  bool write(const std::string& folder, const std::string& fileName, CAERep* repository, bool flag);
  /// Writes the deck; throws Viraz::ExceptionHandler when the file cannot be created.
  bool WriteControlFile(const std::string& path, CAERep* repository, bool flag);
  /// The solution number of the case, 0 for a study Nastran is not written for.
  int getNastranSolutionCode(CAESet* set) const;
  static int solutionOf(const CAESet& set);
  /// Why no Nastran deck is written for the case's study (a kind without a solution here, a
  /// transient study, whose deck would have no time steps, or a temperature load or another load
  /// the deck has no card for, or a condition that changes after load step 1, which the deck's
  /// one subcase cannot follow); empty when one is.
  static std::string unwrittenStudy(const CAESet& set);
  void WriteNastranScript(const std::string&, CAERep*, bool) {}

  /// One bulk card in small fields: each field at most 8 characters, eight data fields a line,
  /// continuation lines with a blank first field. False when a field does not fit.
  static bool card(const std::vector<std::string>& fields, std::string& text);
  /// The same card in large fields: the name with "*", four data fields of 16 characters a line,
  /// "*" in column 73 and at the start of each continuation line. False when a field does not fit.
  static bool largeCard(const std::vector<std::string>& fields, std::string& text);
  /// What a Nastran mesh file defines for the conditions' groups: the node ids of its SPC1 sets
  /// (a "THRU" range: the file's grid points in it) and the ids of its PLOAD4 (unit pressure)
  /// sets. Empty when the file cannot be read.
  struct MeshSets {
    std::map<unsigned, std::vector<unsigned>> nodes;
    std::set<unsigned> pressures;
  };
  static MeshSets readMeshSets(const std::string& meshPath);

  const std::string& error() const { return context.error; }
  const std::vector<std::string>& warnings() const { return context.warnings; }

 private:
  NastranCtrlMaterial* materialWriter = nullptr;
  NastranCtrlStructural* structuralWriter = nullptr;
  NastranCtrlThermal* thermalWriter = nullptr;
  CcxDeckContext context;
};

/// Installs the Nastran deck into the case hub.
void installNastranDeck(CCaeHub& hub);

}  // namespace kvCAE
