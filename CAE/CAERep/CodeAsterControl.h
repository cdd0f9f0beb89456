#pragma once

// The Code_Aster run of a study: the command file "korvan.comm" (mesh reading, materials by
// part group, the model of volume and shell parts, shell thicknesses, supports and pressures,
// a linear static analysis at the end of each load step, pressures following their steps,
// or a modal analysis and the MED result on unit 80) and the run description
// "korvan.export". Both are written completely or not at all.

#include <map>
#include <set>
#include <ostream>
#include <string>
#include <vector>

namespace kvCAE {

class CAERep;
class CAESet;
class CCaeHub;

class CodeAsterControl {
 public:
  /// Why the command file cannot hold a load of the study, empty when it can: it maps pressures
  /// alone, and a static study would be solved without any other load; its supports are fixed
  /// supports and displacements alone, and a study held by a spring, a remote displacement or a
  /// periodic condition would be solved free there; and its supports hold at
  /// every instant, so a static study whose support or displacement changes after load step 1
  /// cannot be written either. Asked before the mesh is written as well.
  static std::string unwrittenLoad(const CAESet& set);
  /// Writes both files into `dir`; false with the reason in error().
  bool writeScripts(const std::string& dir, CAERep* repository);
  /// The texts of the two files; the caller puts them in place together.
  bool writeCommFile(std::ostream& out, CAESet* set, bool gmsh);
  void writeExportFile(std::ostream& out, const std::string& meshFile, bool gmsh);

  void writeMeshRead(std::ostream& out, bool gmsh);
  bool writeMaterials(std::ostream& out, CAESet* set, bool& density);
  void writeModel(std::ostream& out, CAESet* set);
  bool writeSections(std::ostream& out, CAESet* set);
  void writeCharMeca(std::ostream& out, CAESet* set, std::vector<std::string>& loads);
  void writeAnalysis(std::ostream& out, CAESet* set, const std::vector<std::string>& loads);

  const std::string& error() const { return reason; }
  const std::vector<std::string>& warnings() const { return notes; }

 private:
  bool refuse(const std::string& why) {
    if (reason.empty()) reason = why;
    return false;
  }
  std::string reason;
  std::vector<std::string> notes;
  bool hasShells = false;
  std::string supportLoad;  ///< the name of the supports' load, empty without supports
  /// The groups of the native (.mail) mesh by name: bit 1 for an element group (GROUP_MA), bit 2
  /// for a node group (GROUP_NO). Empty when the mesh is not read, and a support is then named
  /// as an element group.
  std::map<std::string, unsigned> meshGroups;
  /// The group keywords of a support on the condition's group: GROUP_NO for the nodes of a
  /// vertex, GROUP_MA for the elements of a face or edge, both where the mesh holds both.
  std::vector<std::string> supportGroups(unsigned id) const;
  /// The element groups of the mesh file that hold cells, and whether the mesh was read for them.
  std::set<std::string> cellGroups;
  bool cellGroupsRead = false;
  /// Whether the mesh holds cells in part `id`'s group: a part whose elements all belong to an
  /// earlier part has none there, and Code_Aster stops on a material or model given to it.
  bool partHeld(unsigned id);
  /// The function of time that scales a load at the instants of the static analysis, by the
  /// load's name (a pressure that changes from step to step).
  std::map<std::string, std::string> multipliers;
};

void installCodeAsterDeck(CCaeHub& hub);

}  // namespace kvCAE
