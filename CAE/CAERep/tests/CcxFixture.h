#pragma once

// A bar of hexahedra for CalculiX decks: its mesh file written by the mesh database's Abaqus
// writer, a material that writes its block in the deck's units, a case of one part, and a reader
// of the result file ccx writes.

#include "CAETypes.h"
#include "CCaeHub.h"
#include "CaseFixture.h"
#include "MyMaterialBase.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kvCAE {
class CAEBodyC;
class CAESet;
}

namespace kvMat {
class MyMaterial;
}

namespace ccxTest {

/// The material hub for the length of one test: made at its start, taken down at its end.
struct MaterialHubScope {
  MaterialHubScope();
  ~MaterialHubScope();
  MaterialHubScope(const MaterialHubScope&) = delete;
  MaterialHubScope& operator=(const MaterialHubScope&) = delete;
};

namespace fs = std::filesystem;

/// Elastic and thermal constants in SI; the block is written in the deck's system (1 SI, 3 mm-t-s).
class DeckMaterial : public kvMat::MyMaterialBase {
 public:
  DeckMaterial(unsigned id, double E, double nu, double rho, double k, double cp, double alpha);
  bool writeToSolver(std::ofstream& out, kvCAE::eSolverType solver, kvCAE::ePhysicsType physics,
                     unsigned materialId, unsigned unitId) override;
  bool hasViscoPlastic() const override { return visco; }
  double E, nu, rho, k, cp, alpha;
  unsigned lastUnitId = 0;
  bool refuse = false;
  bool visco = false;
};

/// The test material that also answers its elasticity, density, conductivity and specific heat
/// as single values, in SI or (while a millimetre deck's units are on) in mm-t-s, as a library
/// material does, for the decks that write material cards of their own.
class AnsweringMaterial : public DeckMaterial {
 public:
  using DeckMaterial::DeckMaterial;
  bool hasProperty(kvMat::MatPropertyType kind) const override;
  bool getPropertyValue(kvMat::MatPropertyType kind, const char* name, kvMat::SeparatorVariantType& cell, double& value,
                        std::vector<double>& xs, std::vector<double>& ys) override;
};

/// Gives `steel` its elasticity, density and conductivity and a secant expansion about 0 degrees
/// Celsius: 1.2e-5 per kelvin, or with `table` a table over 0 to 200 degrees of 1.0e-5 to 1.4e-5;
/// false when the table is refused.
bool addSecantSteel(kvMat::MyMaterial& steel, bool table);

/// The material files of `material` for each solver in turn, written into `folder` by the
/// material hub's file writer, without their date lines.
std::string materialFiles(kvMat::MyMaterial& material, const fs::path& folder,
                          const std::vector<kvCAE::eSolverType>& solvers);

/// The groups of the bar's mesh file (their ids are the condition ids of the case).
enum BarGroup : unsigned {
  Part = 1,       ///< the part: element set, node set and section of material 7
  Base = 10,      ///< node set of the nodes at z = 0
  Top = 11,       ///< the end face at z = L as per-face surfaces
  AllNodes = 12,  ///< node set of every node
  Bottom = 13,    ///< the face at z = 0 as per-face surfaces
  Corner = 14,    ///< node 1 at (0, 0, 0)
  Side = 15,      ///< node 2 at (0, a, 0)
  Ends = 16,      ///< both end faces: surfaces on two face labels
};

/// Writes "mesh_korvan.inp" of a 1 x 1 x n column of hexahedra, a x a x L in deck lengths.
void writeBarMesh(const fs::path& folder, double a, double L, int n);

/// Writes "mesh_korvan.inp" of a 1 x 1 x n column of 20-node hexahedra, a x a x L; the node sets
/// Base (every node at z = 0) and Part as for the linear bar. Answers the corner and the
/// mid-side nodes of the end face at z = L.
void writeQuadraticBarMesh(const fs::path& folder, double a, double L, int n, std::vector<unsigned>& tipCorners,
                           std::vector<unsigned>& tipMids);

/// The node ids of the bar: layer j (0 at z = 0) holds 4 j + 1 to 4 j + 4.
inline std::vector<unsigned> layerNodes(int layer) {
  unsigned b = unsigned(4 * layer);
  return {b + 1, b + 2, b + 3, b + 4};
}

/// SI and the time-scaled systems, whose step times are in microseconds (16) or nanoseconds (17).
struct TimeScaledSystem {
  unsigned id;
  double perSecond;  ///< the case's time units per second
};
inline constexpr TimeScaledSystem timeScaledSystems[] = {{1, 1.0}, {16, 1e6}, {17, 1e9}};
/// Gives the case's load steps the end times `ends` and fixed time steps of `step`, in the case's
/// units of time.
void fixedTimeSteps(kvCAE::CAESet& set, const std::vector<double>& ends, double step);

/// A fixed support of a bar group holding the components flagged (x, y, z) at 0 in load steps 0
/// and 1.
kvCAE::CAEBC* heldAtZero(unsigned id, const std::vector<bool>& flags);

/// A structural or thermal case of the bar: one part of the material, `steps` load steps ending at
/// 1, 2, ..., unit system 1 (SI) or 3 (mm-t-s) and the model in metres or millimetres.
kvCAE::CAESet* barCase(unsigned unitSystem, kvCAE::ePhysicsType physics, kvCAE::eAnalysisType analysis,
                       const std::vector<int>& stepTypes, kvMat::MyMaterialBase* material);

/// The blocks of a CalculiX result file: for each result block, in file order, its name, the step
/// and increment it belongs to (0 where the file names none) and the values of each node.
struct FrdBlock {
  std::string name;
  int step = 0;
  int increment = 0;
  std::map<unsigned, std::vector<double>> values;
};
std::vector<FrdBlock> readFrd(const fs::path& file);
/// The last block of that name, or null.
const FrdBlock* lastBlock(const std::vector<FrdBlock>& blocks, const std::string& name);
/// The last block of that name in step `step` (its last increment), or null.
const FrdBlock* lastBlock(const std::vector<FrdBlock>& blocks, const std::string& name, int step);
// The blocks found point into the list: it must outlive them.
const FrdBlock* lastBlock(std::vector<FrdBlock>&& blocks, const std::string& name) = delete;
const FrdBlock* lastBlock(std::vector<FrdBlock>&& blocks, const std::string& name, int step) = delete;

/// A body load "Load" (condition 30) of `type` holding `row` in steps 0 and 1, on the parts
/// `parts` (all bodies when there are none).
kvCAE::CAEBodyC* twoStepBodyLoad(kvCAE::BCType type, const std::vector<unsigned>& parts, const std::vector<double>& row);

/// Checks that every line of a deck is at most 256 bytes (the longest Abaqus reads) and ends
/// on a whole UTF-8 character; gives the number of lines that hold `marker`.
int linesHoldingWithin256(const std::string& deck, const std::string& marker);

/// Runs ccx on "calculix_korvan" in the folder; checks exit 0 and no error or uninterpreted card.
std::string runCcx(const fs::path& folder);

/// The eigenfrequencies (cycles per time) that ccx prints into the .dat file.
std::vector<double> frequencies(const fs::path& datFile);

/// The buckling factors that ccx prints into the .dat file.
std::vector<double> bucklingFactors(const fs::path& datFile);

/// One increment that ccx converged in, as its status file (.sta) lists it.
struct StaIncrement {
  int step = 0;
  double totalTime = 0.0;
  double size = 0.0;
};
/// A deck refused for a value that overflows in its units: not written, the writer's error names
/// `named` and says "overflows", and the file of the deck still holds the "old\n" put there.
inline void expectOverflowRefusal(bool written, const std::string& error, const char* named,
                                  const std::string& deckAfter) {
  EXPECT_FALSE(written) << deckAfter;
  for (const char* word : {named, "overflows"})
    EXPECT_NE(error.find(word), std::string::npos) << word << ": " << error;
  EXPECT_EQ(deckAfter, "old\n");
}

/// The converged increments of a run, in the order of the status file.
std::vector<StaIncrement> staIncrements(const fs::path& staFile);

/// A deck that reads the mesh file `file` in its folder, written there as `valid`: its damaged
/// copies, `count` random mutants from `seed` and the hostile samples of the folder `samples` in
/// its place, each met by `write` in a child within the limits of the file's size, give the deck
/// ("read") or a refusal ("refused"), never a crash or a hang; some copies refuse it and some give
/// it, and every hostile sample refuses it.
void expectDamagedMeshFilesGiveTheDeckOrARefusal(const std::string& valid, const std::string& file,
                                                 std::uint64_t seed, int count, const std::string& samples,
                                                 const std::function<std::string(const std::string&)>& write);

}  // namespace ccxTest
