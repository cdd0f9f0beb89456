/*
 * Builds small bar models for CalculiX tests, runs the solver and turns its result files back into
 * numbers. A mesh writer puts the mesh file into a folder, barCase makes the case that ties a
 * material to the same part group, runCcx runs the deck there, and the readers parse the results
 * by line. A result file that cannot be opened gives an empty list, so check the size before
 * indexing. An ASSERT in a void helper leaves only that helper; the calling test goes on unless it
 * checks for fatal failures.
 */
#include "CcxFixture.h"
#include "MaterialHub.h"

#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "DriverAbaqusKMDataWriteMesh.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropIsotropicExpansion.h"
#include "MaterialWriter.h"
#include "MutationSupport.h"
#include "MyMaterial.h"
#include "UnitsHub.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace ccxTest {

// Ties the hub to a scope, so a test that returns early through an ASSERT still destructs it.
MaterialHubScope::MaterialHubScope() { kvMat::MaterialHub::initialize(0); }
MaterialHubScope::~MaterialHubScope() { kvMat::MaterialHub::destruct(); }

using namespace kvCAE;

// The values are kept in SI units; scaling happens only when they are written or asked for.
DeckMaterial::DeckMaterial(unsigned id, double E_, double nu_, double rho_, double k_, double cp_, double alpha_)
    : E(E_), nu(nu_), rho(rho_), k(k_), cp(cp_), alpha(alpha_) {
  setId(id);
  setName("Test material");
}

// Keep these kinds in step with the cases of getPropertyValue. Expansion is not among them: alpha
// goes out only through writeToSolver.
bool AnsweringMaterial::hasProperty(kvMat::MatPropertyType kind) const {
  const int k = static_cast<int>(kind);
  return k == 4 || k == 202 || k == 514 || k == 570;
}

// Answers with one number per property and leaves both vectors untouched. In unit system 3 a
// density of 7850 kg/m^3 becomes 7.85e-9 t/mm^3, while conductivity has the same number in both
// systems.
bool AnsweringMaterial::getPropertyValue(kvMat::MatPropertyType kind, const char* name, kvMat::SeparatorVariantType& cell,
                                         double& value, std::vector<double>&, std::vector<double>&) {
  // The unit system comes from the global units hub here, not from an argument as in
  // writeToSolver; without a hub the values stay in SI.
  const bool mm =
      kvUnit::UnitsHub::_pcSingleton && kvUnit::UnitsHub::_pcSingleton->systems.system == kvUnit::UnitSystemType(3);
  // A null name becomes an empty text, which kind 514 refuses and the other kinds ignore.
  const std::string n = name ? name : "";
  cell = kvMat::SeparatorVariantType(1);
  switch (static_cast<int>(kind)) {
    case 4: value = mm ? rho * 1e-12 : rho; return true;
    case 202: value = mm ? cp * 1e6 : cp; return true;
    case 570: value = k; return true;
    case 514:
      // This kind holds two values, so the name has to pick one; with any other name `value` is
      // left as it was.
      if (n == "Young's Modulus") value = mm ? E * 1e-6 : E;
      else if (n == "Poisson's Ratio") value = nu;
      else return false;
      return true;
    default: return false;
  }
}

bool DeckMaterial::writeToSolver(std::ofstream& out, eSolverType solver, ePhysicsType, unsigned materialId, unsigned unitId) {
  // Recorded before the refusal, so a test can see which unit was asked for even when nothing is
  // written.
  lastUnitId = unitId;
  if (refuse) return false;
  const bool mm = unitId == 3;
  if (solver == SOLVER_APDL) return true;  // the material layer has no APDL commands
  if (solver == SOLVER_ELMER) {
    // An id of 0 falls back to the material's own id here; the formats below write the id as
    // given.
    out << "Material " << (materialId ? materialId : getId()) << "\n  Name = \"Steel\"\n  Density = " << (mm ? rho * 1e-12 : rho)
        << "\n  Youngs Modulus = " << (mm ? E * 1e-6 : E) << "\n  Poisson Ratio = " << nu
        << "\n  Heat Conductivity = " << k << "\nEnd\n";
    return true;
  }
  if (solver == SOLVER_FRONTISTR) {
    out << "!MATERIAL, NAME=ID_" << materialId << "\n!ELASTIC\n " << (mm ? E * 1e-6 : E) << ", " << nu << "\n!DENSITY\n "
        << (mm ? rho * 1e-12 : rho) << "\n";
    return true;
  }
  // mm-t-s: MPa, t/mm^3, mW/(mm K) = W/(m K), mJ/(t K) = 1e6 J/(kg K).
  out << "*Material, Name=ID_" << materialId << "\n";
  // For example, 210e9 Pa is written as 210000 MPa.
  out << "*Elastic\n" << (mm ? E * 1e-6 : E) << ", " << nu << "\n";
  out << "*Density\n" << (mm ? rho * 1e-12 : rho) << "\n";
  out << "*Conductivity\n" << k << "\n";
  out << "*Specific heat\n" << (mm ? cp * 1e6 : cp) << "\n";
  // A coefficient per kelvin does not depend on the length or mass unit, so alpha is not scaled.
  out << "*Expansion, Zero=293.15\n" << alpha << "\n";
  return true;
}

// Meshes a bar of square section a by a along z with n eight-node bricks, one per layer; n must be
// at least 1, as heights are divided by it. Layer j holds nodes 4j+1 to 4j+4: with n = 2 the nodes
// are 1 to 12 and the second brick joins 5 to 8 with 9 to 12.
void writeBarMesh(const fs::path& folder, double a, double L, int n) {
  KMESHDataMesh mesh(1, true);
  // The corners run clockwise seen from +z. The bottom face 1, 2, 3, 4 therefore has its normal
  // along -z, out of the bar.
  const double xy[4][2] = {{0, 0}, {0, a}, {a, a}, {a, 0}};
  for (int j = 0; j <= n; ++j)
    for (int c = 0; c < 4; ++c) mesh.add_node_and_id(xy[c][0], xy[c][1], L * j / n, 4 * j + c + 1);
  for (int e = 0; e < n; ++e) {
    const int b = 4 * e;
    mesh.add_volume_and_id(b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, e + 1);
  }
  // Only volumes exist at this point; the end faces are added afterwards and so do not get the
  // solid element group. The iterator gives const elements, hence the cast for setPrimary.
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* el = it->next();
    el->set_elem_group(kvMsh::CcxGroupContinuumSolid);
    const_cast<KMDataMeshElem*>(el)->setPrimary(true);
  }
  // The faces at both ends, paired with the volume they bound (cell faces 2 and 1).
  const int t = 4 * n;
  // The first top node is t + 1. The order is reversed against the bottom face so that this normal
  // also points outwards: with n = 2 the nodes are 9, 12, 11, 10, bounding volume 2.
  const KMDataFace* top = mesh.add_face_and_id(t + 1, t + 4, t + 3, t + 2, 1000);
  top->set_paired_volume(std::uint64_t(n));
  top->set_paired_face(2);
  const KMDataFace* bottom = mesh.add_face_and_id(1, 2, 3, 4, 1001);
  bottom->set_paired_volume(1);
  bottom->set_paired_face(1);

  KMESHDataGroup part(Part, &mesh, KMDataElem_Volume);
  for (int e = 1; e <= n; ++e) part.add_id(e);
  part.setPartTopoMatInfo(GUIGroupMaterial, Part, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
  part.set_internal_name("Bar");
  KMESHDataGroup base(Base, &mesh, KMDataElem_Node), all(AllNodes, &mesh, KMDataElem_Node);
  // Nodes 1 to 4 are the layer at z = 0, the end that the Bottom face closes.
  for (int i = 1; i <= 4; ++i) base.add_id(i);
  for (int i = 1; i <= 4 * (n + 1); ++i) all.add_id(i);
  KMESHDataGroup end(Top, &mesh, KMDataElem_Face), start(Bottom, &mesh, KMDataElem_Face), ends(Ends, &mesh, KMDataElem_Face);
  end.add_id(1000);
  start.add_id(1001);
  ends.add_id(1000);
  ends.add_id(1001);
  end.is_surface = start.is_surface = ends.is_surface = true;
  KMESHDataGroup corner(Corner, &mesh, KMDataElem_Node), side(Side, &mesh, KMDataElem_Node);
  corner.add_id(1);
  side.add_id(2);
  for (KMESHDataGroup* g : {&base, &all, &end, &start, &ends, &corner, &side}) {
    g->set_group_type(GUIGroupBoundary);
    g->set_internal_name("G");
  }
  // The writer is given addresses of the mesh and the groups, so they must stay alive until
  // Execute returns.
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name((folder / "mesh_korvan.inp").string());
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  for (KMESHDataGroup* g : {&base, &end, &all, &start, &ends, &corner, &side}) writer.add_mesh_bc_group(g);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
}

// The same bar with twenty-node bricks. Corner nodes are numbered first, then the mid-sides within
// the layers, then the mid-nodes between layers, 12n + 8 in all: with n = 1 they are 1 to 8, 9 to
// 16 and 17 to 20.
void writeQuadraticBarMesh(const fs::path& folder, double a, double L, int n, std::vector<unsigned>& tipCorners,
                           std::vector<unsigned>& tipMids) {
  KMESHDataMesh mesh(1, true);
  const double xy[4][2] = {{0, 0}, {0, a}, {a, a}, {a, 0}};
  auto corner = [](int layer, int k) { return 4 * layer + k + 1; };
  auto side = [&](int layer, int k) { return 4 * (n + 1) + 4 * layer + k + 1; };
  auto vertical = [&](int e, int k) { return 8 * (n + 1) + 4 * e + k + 1; };
  for (int j = 0; j <= n; ++j)
    for (int k = 0; k < 4; ++k) {
      // Wraps round, so the fourth side joins the last corner to the first.
      const int m = (k + 1) % 4;
      mesh.add_node_and_id(xy[k][0], xy[k][1], L * j / n, corner(j, k));
      mesh.add_node_and_id((xy[k][0] + xy[m][0]) / 2, (xy[k][1] + xy[m][1]) / 2, L * j / n, side(j, k));
    }
  for (int e = 0; e < n; ++e)
    for (int k = 0; k < 4; ++k) mesh.add_node_and_id(xy[k][0], xy[k][1], L * (e + 0.5) / n, vertical(e, k));
  for (int e = 0; e < n; ++e) {
    // The order is lower corners, upper corners, lower mid-sides, upper mid-sides, then the nodes
    // between the layers. For the only brick of n = 1 that is 1 to 20 in sequence.
    std::vector<int> ids;
    for (int k = 0; k < 4; ++k) ids.push_back(corner(e, k));
    for (int k = 0; k < 4; ++k) ids.push_back(corner(e + 1, k));
    for (int k = 0; k < 4; ++k) ids.push_back(side(e, k));
    for (int k = 0; k < 4; ++k) ids.push_back(side(e + 1, k));
    for (int k = 0; k < 4; ++k) ids.push_back(vertical(e, k));
    ASSERT_TRUE(mesh.add_volume_by_ids(ids, e + 1));
  }
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* el = it->next();
    el->set_elem_group(kvMsh::CcxGroupContinuumSolid);
    const_cast<KMDataMeshElem*>(el)->setPrimary(true);
  }
  KMESHDataGroup part(Part, &mesh, KMDataElem_Volume);
  for (int e = 1; e <= n; ++e) part.add_id(e);
  part.setPartTopoMatInfo(GUIGroupMaterial, Part, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
  part.set_internal_name("Bar");
  KMESHDataGroup base(Base, &mesh, KMDataElem_Node);
  // The mid-sides belong to the base as well; with the corners alone, a support would leave the
  // edges free to move between them.
  for (int k = 0; k < 4; ++k) {
    base.add_id(corner(0, k));
    base.add_id(side(0, k));
  }
  base.set_group_type(GUIGroupBoundary);
  base.set_internal_name("Base");
  // Emptied first, so vectors used again hold only this mesh's tip. The lists are separate because
  // a uniform load on an eight-node face gives each corner -1/12 of the total and each mid-side
  // 1/3.
  tipCorners.clear();
  tipMids.clear();
  for (int k = 0; k < 4; ++k) {
    tipCorners.push_back(unsigned(corner(n, k)));
    tipMids.push_back(unsigned(side(n, k)));
  }
  DriverAbaqusKMDataWriteMesh writer;
  writer.set_file_name((folder / "mesh_korvan.inp").string());
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  writer.add_mesh_bc_group(&base);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
}

// Gives the step end times, then one value as initial, smallest and largest increment, which
// leaves no range for the increment to vary in.
void fixedTimeSteps(CAESet& set, const std::vector<double>& ends, double step) {
  ASSERT_TRUE(set.solvePart->setStepEndTimes(unsigned(ends.size()), ends));
  SubstepData sub;
  sub.autoTimeStepping = 2;
  sub.defineBy = 1;
  sub.initialTimeStep = sub.minimumTimeStep = sub.maximumTimeStep = step;
  ASSERT_TRUE(set.solvePart->setSubstepSettings(sub));
}

// Step s ends at time s + 1, so three step types give end times 1, 2 and 3. The set is returned as
// a bare pointer from new and is not freed here.
CAESet* barCase(unsigned unitSystem, ePhysicsType physics, eAnalysisType analysis, const std::vector<int>& stepTypes,
                kvMat::MyMaterialBase* material) {
  auto* set = new CAESet(1, DOC_FEM);
  set->systemPart->setDimensionType(DIM_CARTESIAN_3D);
  set->systemPart->unitSystem = int(unitSystem);
  set->systemPart->projectName = "Bar";
  set->systemPart->setPhysicsAnalysisType(physics, analysis);
  set->meshPart->lengthScale = unitSystem == 3 ? 0.001 : 1.0;
  std::vector<double> ends;
  for (std::size_t s = 0; s < stepTypes.size(); ++s) ends.push_back(double(s + 1));
  // EXPECT is used because ASSERT needs a function returning void.
  EXPECT_TRUE(set->solvePart->setStepEndTimes(unsigned(ends.size()), ends));
  set->solvePart->setAnalysisType(stepTypes);
  auto* dc = new CAEDC("Bar", material);
  dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
  // The key must be the id of the volume group the mesh writers make, or the material would not
  // belong to the bar's elements.
  set->dcSet->add(Part, dc);
  return set;
}

// Walks the file as a small state machine: a 1PSTEP record sets the step and increment, -4 opens a
// block under those numbers, -1 adds a node's values and -3 closes the block.
std::vector<FrdBlock> readFrd(const fs::path& file) {
  std::vector<FrdBlock> blocks;
  std::ifstream in(file);
  std::string text;
  FrdBlock* current = nullptr;
  int step = 0, increment = 0;
  while (std::getline(in, text)) {
    if (text.rfind("    1PSTEP", 0) == 0) {
      // The record before a step's blocks: its set, increment and step numbers.
      std::istringstream fields(text.substr(10));
      int set = 0;
      // An unreadable record sets both to 0, so the blocks after it do not pass for the previous
      // step's.
      if (!(fields >> set >> increment >> step)) step = increment = 0;
    } else if (text.rfind(" -4", 0) == 0) {
      std::istringstream fields(text.substr(3));
      blocks.emplace_back();
      // Taken again after each emplace_back, since growth may move the blocks and leave an older
      // pointer dangling.
      current = &blocks.back();
      fields >> current->name;
      current->step = step;
      current->increment = increment;
    } else if (text.rfind(" -3", 0) == 0) {
      current = nullptr;
    } else if (current && text.rfind(" -1", 0) == 0 && text.size() >= 13) {
      // Fields are cut by column because negative numbers can touch: 3 characters of marker, 10 of
      // node number, then 12 per value, so three values need 49 characters. Lines with -1 outside
      // a block, such as node coordinates, are passed over because `current` is null.
      const unsigned node = unsigned(std::stoul(text.substr(3, 10)));
      std::vector<double>& v = current->values[node];
      for (std::size_t at = 13; at + 12 <= text.size(); at += 12) v.push_back(std::stod(text.substr(at, 12)));
    }
  }
  return blocks;
}

// Searches from the end, so the latest block of that name wins; null when there is none. The
// result points into the caller's vector, which must outlive it and stay unchanged.
const FrdBlock* lastBlock(const std::vector<FrdBlock>& blocks, const std::string& name) {
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

// As above, but limited to one step: the last increment stored for it, or null.
const FrdBlock* lastBlock(const std::vector<FrdBlock>& blocks, const std::string& name, int step) {
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
    if (it->name == name && it->step == step) return &*it;
  return nullptr;
}

// Counts lines that hold the marker, not its occurrences, and checks that every line has at most
// 256 bytes.
int linesHoldingWithin256(const std::string& deck, const std::string& marker) {
  std::istringstream in(deck);
  int holding = 0;
  for (std::string text; std::getline(in, text);) {
    EXPECT_LE(text.size(), 256u) << text.substr(0, 40);
    if (!text.empty()) {
      // A last byte with both top bits set starts a UTF-8 character whose rest was cut off: 0xC3
      // fails, while a closing 0xA9 or a plain letter passes.
      EXPECT_NE(static_cast<unsigned char>(text.back()) & 0xC0, 0xC0) << text.substr(0, 40);
    }
    holding += text.find(marker) != std::string::npos;
  }
  return holding;
}

// The folder must already hold calculix_korvan.inp, since ccx adds the ending itself. Besides the
// exit code the printed text is searched, and a mere warning fails the test too.
std::string runCcx(const fs::path& folder) {
  caseTest::ProcessResult r = caseTest::run("ccx", {"-i", "calculix_korvan"}, folder, 120000);
  EXPECT_TRUE(r.started) << "ccx is not installed";
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("*ERROR"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("cannot be interpreted"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("*WARNING"), std::string::npos) << r.output;
  return r.output;
}

// Returns the fourth column of the eigenvalue table, the frequency in cycles per time. Titles and
// blank lines drop out because they do not parse as four numbers.
std::vector<double> frequencies(const fs::path& datFile) {
  std::vector<double> f;
  std::ifstream in(datFile);
  std::string text;
  bool table = false;
  while (std::getline(in, text)) {
    if (text.find("E I G E N V A L U E   O U T P U T") != std::string::npos) {
      table = true;
      continue;
    }
    // The participation table also starts its rows with a mode number, so collecting has to stop
    // before it.
    if (text.find("P A R T I C I P A T I O N") != std::string::npos) table = false;
    if (!table) continue;
    std::istringstream fields(text);
    int mode = 0;
    double eigen = 0, radians = 0, cycles = 0;
    if (fields >> mode >> eigen >> radians >> cycles) f.push_back(cycles);
  }
  return f;
}

// After the heading, each line that starts with a whole number and a second number counts as a
// mode and its factor; column titles do not parse and are skipped.
std::vector<double> bucklingFactors(const fs::path& datFile) {
  std::vector<double> factors;
  std::ifstream in(datFile);
  std::string text;
  bool table = false;
  while (std::getline(in, text)) {
    if (text.find("B U C K L I N G   F A C T O R") != std::string::npos) table = true;
    if (!table) continue;
    std::istringstream fields(text);
    int mode = 0;
    double factor = 0.0;
    if (fields >> mode >> factor) factors.push_back(factor);
  }
  return factors;
}

// A row counts only when all seven columns parse, which leaves out the headings. Increment,
// attempt, iterations and step time are read just to reach the columns that are kept.
std::vector<StaIncrement> staIncrements(const fs::path& staFile) {
  std::vector<StaIncrement> increments;
  std::ifstream in(staFile);
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream fields(text);
    StaIncrement row;
    int increment = 0, attempt = 0, iterations = 0;
    double stepTime = 0.0;
    if (fields >> row.step >> increment >> attempt >> iterations >> row.totalTime >> stepTime >> row.size)
      increments.push_back(row);
  }
  return increments;
}

// Sets zero at times 0 and 1, so the support stays the same throughout; `flags` says which of the
// three components are held.
kvCAE::CAEBC* heldAtZero(unsigned id, const std::vector<bool>& flags) {
  auto* bc = new kvCAE::CAEBC(id);
  bc->setCombo(id, "Fixed", kvCAE::BC_FIXED_SUPPORT, 3);
  for (unsigned s = 0; s < 2; ++s) bc->addStep(s, double(s), flags, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  return bc;
}

// An empty part list means the load acts on all bodies. The row is repeated at times 0 and 1 with
// every component switched on, so three numbers give three true flags.
kvCAE::CAEBodyC* twoStepBodyLoad(kvCAE::BCType type, const std::vector<unsigned>& parts, const std::vector<double>& row) {
  auto* body = new kvCAE::CAEBodyC(30);
  body->setCombo(30, "Load", type, 0);
  body->allBodies = parts.empty();
  body->setPartIds(parts);
  for (unsigned s = 0; s < 2; ++s)
    body->addStep(s, double(s), std::vector<bool>(row.size(), true), row, kvGph::ConditionStepValue);
  return body;
}

bool addSecantSteel(kvMat::MyMaterial& steel, bool table) {
  const kvUnit::UnitType celsius = kvUnit::UnitType(32), perKelvin = kvUnit::UnitType(35);
  steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                       new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
  steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                       new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, kvUnit::UnitType(161)));
  auto* expansion = new kvMat::IsotropicThermalExpansion(1.2e-5, perKelvin, 0.0, celsius);
  // Without a table this is true and the constant 1.2e-5 stands. The table runs from 1.0e-5 at 0
  // to 1.4e-5 at 200 degrees, which makes 1.2e-5 halfway. The property is added even when the
  // table is refused; only the return value tells.
  const bool ok = !table || expansion->setTable({0.0, 200.0}, celsius, {1.0e-5, 1.4e-5}, perKelvin);
  steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion, expansion);
  return ok;
}

// Joins the files of the given solvers in their order. Any line holding a date is dropped whole,
// so that texts written on different days compare equal.
std::string materialFiles(kvMat::MyMaterial& material, const fs::path& folder,
                          const std::vector<kvCAE::eSolverType>& solvers) {
  std::string text;
  for (kvCAE::eSolverType solver : solvers) {
    const fs::path path = folder / ("material-" + std::to_string(int(solver)));
    kvMat::MaterialWriter writer;
    EXPECT_TRUE(writer.exportScript(solver, QString::fromStdString(path.string()), {&material})) << int(solver);
    std::istringstream lines(caseTest::readFile(path));
    for (std::string l; std::getline(lines, l);)
      if (!std::regex_search(l, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}"))) text += l + "\n";
  }
  return text;
}

// Puts one writer through damaged copies, seeded random mutants and the hostile samples, all by
// way of the same scratch file.
void expectDamagedMeshFilesGiveTheDeckOrARefusal(const std::string& valid, const std::string& file,
                                                 std::uint64_t seed, int count, const std::string& samples,
                                                 const std::function<std::string(const std::string&)>& write) {
  const MutationTest::Summary copies = MutationTest::runDamagedCopies(valid, file, write, true);
  EXPECT_TRUE(copies.failures.empty()) << MutationTest::joined(copies.failures);
  // Both outcomes must occur among the copies: a writer that refuses everything, or accepts
  // everything, would otherwise pass.
  EXPECT_GT(copies.refused, 0);
  EXPECT_GT(copies.read, 0);
  const MutationTest::Summary mutants = MutationTest::runMutants(valid, file, seed, count, write);
  EXPECT_TRUE(mutants.failures.empty()) << MutationTest::joined(mutants.failures);
  const MutationTest::SampleRun hostile = MutationTest::readHostileSamples(samples, file, write);
  // Fails when the samples folder yields nothing, where an empty failure list would prove nothing.
  EXPECT_GT(hostile.tried, 0u);
  EXPECT_TRUE(hostile.failures.empty()) << MutationTest::joined(hostile.failures);
}

}  // namespace ccxTest
