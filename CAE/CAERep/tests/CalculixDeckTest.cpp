// The frame of the CalculiX deck: header, include, constants, materials, step procedures, the
// refusals that keep the previous deck, and ccx reading the procedures it runs.

#include "CAEBodyC.h"
#include "CAEContact.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CalculiXControl.h"
#include "CcxFixture.h"
#include "DriverAbaqusKMDataWriteMesh.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropFluid.h"
#include "MatPropMassDamping.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropSpecificHeat.h"
#include "MaterialHub.h"
#include "MutationSupport.h"
#include "MyMaterial.h"
#include "kvUnitSentinel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <regex>

using namespace kvCAE;
using namespace ccxTest;
using caseTest::readFile;
using caseTest::scratch;
using caseTest::writeFile;

namespace {

struct Deck {
  fs::path folder;
  std::unique_ptr<DeckMaterial> material{new DeckMaterial(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5)};
  CAERep repository;
  CAESet* set = nullptr;
  CalculiXControl writer;

  Deck(const std::string& name, const std::vector<int>& steps, ePhysicsType physics = PHYSICS_STRUCTURAL,
       eAnalysisType analysis = ANALYSIS_STATIC)
      : folder(scratch("ccx-deck-" + name)) {
    set = barCase(1, physics, analysis, steps, material.get());
    repository.add(1, set);
    repository.setActiveDocument(1, "Bar", "CalculiX");
  }
  CAEBC* add(unsigned id, BCType type, const std::vector<double>& values, std::vector<bool> flags = {}) {
    auto* bc = new CAEBC(id);
    bc->setCombo(id, "C", type, 3);
    if (flags.empty()) flags.assign(values.size(), true);
    for (unsigned s = 0; s <= set->getNumLoadSteps(); ++s) bc->addStep(s, double(s), flags, values, kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
    return bc;
  }
  /// The case's parts become a bar (part 1) and a cap (part 2) of these materials.
  void barAndCap(kvMat::MyMaterial* bar, kvMat::MyMaterial* cap) {
    set->dcSet->clear();
    set->dcSet->add(1, new CAEDC("Bar", bar));
    set->dcSet->add(2, new CAEDC("Cap", cap));
  }
  /// The bar held at its base and pulled at its tip by 1000, its steps asking for `modes`
  /// eigenvalues, turned at 100 rad/s about its axis where `turning`, with its mesh file.
  void modalBar(unsigned modes, bool turning) {
    set->solvePart->modeCount = modes;
    add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    std::map<unsigned, double> w{{41, 1}, {42, 1}, {43, 1}, {44, 1}};
    add(20, BC_FORCE, {0, 0, 1e3})->setNodalValues(w, 4.0);
    if (turning) set->dcSet->add(30, twoStepBodyLoad(BC_ROTATIONAL_VELOCITY, {}, {100, 0, 0, 0, 0, 0, 1}));
    writeBarMesh(folder, 0.1, 1.0, 10);
  }
  /// The bar held at its base and across its axis everywhere, so that it moves along its axis
  /// alone, its steps asking for 4 eigenvalues, pulled at its tip by 1000 in every step where
  /// `pulled`, with its mesh file.
  void axialBar(bool pulled) {
    set->solvePart->modeCount = 4;
    add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    add(AllNodes, BC_FIXED_SUPPORT, {0, 0, 0}, {true, true, false});
    std::map<unsigned, double> w{{41, 1}, {42, 1}, {43, 1}, {44, 1}};
    if (pulled) add(20, BC_FORCE, {0, 0, 1e3})->setNodalValues(w, 4.0);
    writeBarMesh(folder, 0.1, 1.0, 10);
  }
  /// The bar held at its base and pulled at its tip by 1e5 in every step, with its mesh file.
  void pulledBar() {
    add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    std::map<unsigned, double> w{{41, 1}, {42, 1}, {43, 1}, {44, 1}};
    add(20, BC_FORCE, {0, 0, 1e5})->setNodalValues(w, 4.0);
    writeBarMesh(folder, 0.1, 1.0, 10);
  }
  bool write() { return writer.writeScripts(folder.string(), &repository, false); }
  std::string text() const { return readFile(folder / "calculix_korvan.inp"); }
  /// The lines after "** Steps".
  std::string steps() const {
    std::string t = text();
    std::size_t at = t.find("** Steps");
    return at == std::string::npos ? std::string() : t.substr(at);
  }
};

/// Writes the mesh file of the deck's folder from `mesh`, its parts' groups and its conditions'
/// node groups (made boundary groups here).
TransferFemMesh::Status writeMeshFile(const fs::path& folder, KMESHDataMesh& mesh,
                                      std::initializer_list<KMESHDataGroup*> parts,
                                      std::initializer_list<KMESHDataGroup*> conditions) {
  DriverAbaqusKMDataWriteMesh mesher;
  mesher.set_file_name((folder / "mesh_korvan.inp").string());
  mesher.set_mesh(&mesh);
  for (KMESHDataGroup* g : parts) mesher.add_mesh_mat_group(g);
  for (KMESHDataGroup* g : conditions) {
    g->set_group_type(GUIGroupBoundary);
    g->set_internal_name("G");
    mesher.add_mesh_bc_group(g);
  }
  return mesher.Execute(false);
}

/// A steel with a density (material 7) and the same steel without one (material 9).
struct SteelAndMassless {
  kvMat::MyMaterial steel{7, "Steel"}, bare{9, "Massless steel"};
  SteelAndMassless() {
    for (kvMat::MyMaterial* m : {&steel, &bare})
      m->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                        new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  }
};

}  // namespace

TEST(CalculixDeck, HeaderIncludeAndSections) {
  Deck d("header", {CCX_STATIC});
  d.set->systemPart->projectName = "Job\n*STEP";
  d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
  ASSERT_TRUE(d.write()) << d.writer.error();
  const std::string t = d.text();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(t, m, std::regex(
      "^\\*HEADING\n\\*\\* Job name: Job\\*STEP\n\\*\\* CalculiX/CAE input script generated by the KORVAN [^\n]+ \\(3\\.4\\)\n"
      "\\*\\* translator on \\d{4}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\\d\\d \\d\\d:\\d\\d:\\d\\d\n")))
      << t;
  // The mesh file by its name: ccx runs in the study folder, whose path may hold blanks.
  EXPECT_NE(t.find("**\n** Mesh file:\n**\n*INCLUDE, INPUT=mesh_korvan.inp\n"), std::string::npos);
  EXPECT_NE(t.find("** Materials +++++++++++++++++++++++++++++++++++++++++++++++\n**\n*Material, Name=ID_7\n"), std::string::npos);
  EXPECT_EQ(t.find("Physical constants"), std::string::npos);
  EXPECT_EQ(t.find("Initial conditions"), std::string::npos);
  EXPECT_NE(t.find("** Constraints +++++++++++++++++++++++++++++++++++++++++++++\n**\n*Boundary\n    ID_10, 1\n"), std::string::npos);
  EXPECT_NE(d.steps().find("** Step-1 ++++++++++++++++++++++++++++++++++++++++++++++++++\n**\n*Step\n    *STATIC\n"
                           "**\n** Field outputs +++++++++++++++++++++++++++++++++++++++++++\n**\n"
                           "    *NODE FILE, NSET=Nall, FREQUENCY=1\n    RF, U\n    *EL FILE\n    S, E, ENER\n*End Step\n"),
            std::string::npos)
      << d.steps();
  // Fixed supports are model data only.
  EXPECT_EQ(d.steps().find("BC Name"), std::string::npos);
}

TEST(CalculixDeck, StepProcedures) {
  struct Case {
    const char* what;
    std::vector<int> steps;
    std::string expected;  ///< a piece of the steps section
  };
  const std::vector<Case> table = {
      {"frequency before complex frequency", {CCX_FREQUENCY, CCX_COMPLEX_FREQUENCY},
       "*Step\n    *FREQUENCY, STORAGE=YES\n    3\n"},
      {"complex frequency", {CCX_FREQUENCY, CCX_COMPLEX_FREQUENCY},
       "*Step\n    *COMPLEX FREQUENCY, CORIOLIS\n3\n** BC Name: C\n"},
      {"complex frequency output", {CCX_FREQUENCY, CCX_COMPLEX_FREQUENCY}, "    *NODE FILE, NSET=Nall\n    PU\n*End Step"},
      {"buckling factors", {CCX_BUCKLE}, "*Step\n    *BUCKLE\n    3\n"},
      {"modal dynamics after a stored frequency step", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC},
       "*Step\n    *MODAL DYNAMIC\n    0.1, 1, "},
      {"green", {CCX_GREEN}, "*Step\n    *GREEN\n"},
      {"heat transfer", {CCX_HEAT_TRANSFER}, "*Step, INC=100\n    *Heat transfer, Steady state\n0.1, 1, 0.01, 1\n"},
  };
  for (const Case& c : table) {
    Deck d("procedures", c.steps);
    d.set->solvePart->modeCount = 3;
    d.add(20, BC_NODAL_FORCE, {0, 0, 1});
    // A complex-frequency step solves under the Coriolis forces of a rotation.
    if (std::find(c.steps.begin(), c.steps.end(), CCX_COMPLEX_FREQUENCY) != c.steps.end())
      d.set->dcSet->add(30, twoStepBodyLoad(BC_ROTATIONAL_VELOCITY, {}, {100, 0, 0, 0, 0, 0, 1}));
    ASSERT_TRUE(d.write()) << c.what << ": " << d.writer.error();
    EXPECT_NE(d.steps().find(c.expected), std::string::npos) << c.what << "\n" << d.steps();
  }
}

// ccx solves shells and beams as expanded solids: their surface stresses are only on the
// expanded nodes (OUTPUT=3D), which Nall does not hold, so that a set would leave out every node
// result; on the mesh's own nodes (OUTPUT=2D) ccx writes the mean through the thickness, zero in
// bending. A model of solids keeps its cards as they were.
TEST(CalculixDeck, ShellsAndBeamsWriteTheirResultsOnTheExpandedNodes) {
  struct Case {
    const char* what;
    int topology;  // of the bar's part: 1 solid, 2 shell, 3 beam, 11 layered shell
    std::vector<int> steps;
    const char* expected;
  };
  const std::vector<Case> table = {
      {"solid", 1, {CCX_STATIC}, "    *NODE FILE, NSET=Nall, FREQUENCY=1\n    RF, U\n"},
      {"shell", 2, {CCX_STATIC}, "    *NODE FILE, OUTPUT=3D, FREQUENCY=1\n    RF, U\n"},
      {"layered shell", 11, {CCX_STATIC}, "    *NODE FILE, OUTPUT=3D, FREQUENCY=1\n    RF, U\n"},
      {"beam", 3, {CCX_STATIC}, "    *NODE FILE, OUTPUT=3D, FREQUENCY=1\n    RF, U\n"},
      {"shell modes", 2, {CCX_FREQUENCY}, "    *NODE FILE, OUTPUT=3D\n    U\n"},
      {"shell heat", 2, {CCX_HEAT_TRANSFER}, "    *NODE FILE, OUTPUT=3D\n    NT\n"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("node-output", c.steps);
    ASSERT_FALSE(d.set->dcSet->getDCs().empty());
    for (const auto& [id, dc] : d.set->dcSet->getDCs()) dc->setTopoType(kvMsh::MeshTopoType(c.topology), false, false, 0.0);
    d.add(20, BC_NODAL_FORCE, {0, 0, 1});
    ASSERT_TRUE(d.write()) << d.writer.error();
    EXPECT_NE(d.steps().find(c.expected), std::string::npos) << d.steps();
  }
}

// The nodes of solid elements have no rotations: ccx runs a moment put on them to exit 0 with
// nothing moved, so a nodal force with a moment on a model of solids is refused; on shells and
// beams the moment goes out on degrees of freedom 4 to 6.
TEST(CalculixDeck, NodalMomentsOnSolidsAreRefused) {
  const double blank = kvUnit::invalidValue();
  struct Case {
    const char* what;
    int topology;  // 1 solid, 2 shell, 3 beam
    std::vector<double> values;
    bool written;
  };
  const std::vector<Case> table = {
      {"moment on solids", 1, {0, 0, 1, 0, 5, 0}, false},
      {"moment on a shell", 2, {0, 0, 1, 0, 5, 0}, true},
      {"moment on a beam", 3, {0, 0, 1, 0, 5, 0}, true},
      {"forces only on solids", 1, {0, 0, 1, 0, 0, 0}, true},
      {"blank moments on solids", 1, {0, 0, 1, blank, blank, blank}, true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("nodal-moments", {CCX_STATIC});
    for (const auto& [id, dc] : d.set->dcSet->getDCs()) dc->setTopoType(kvMsh::MeshTopoType(c.topology), false, false, 0.0);
    CAEBC* force = d.add(20, BC_NODAL_FORCE, c.values);
    force->name = "Twist";
    force->onShellBody = c.topology == 2;
    EXPECT_EQ(d.write(), c.written) << d.writer.error();
    if (c.written) {
      EXPECT_EQ(d.steps().find(", 5, ") != std::string::npos, c.values[4] == 5.0) << d.steps();
    } else {
      EXPECT_NE(d.writer.error().find("the nodal force \"Twist\" puts a moment on nodes of solid elements, which CalculiX cannot apply"),
                std::string::npos)
          << d.writer.error();
    }
  }
}

// A model of solids and shells: a bar held at its base beside a shell strip 1 long, 0.1 wide and
// 0.01 thick, clamped at x = 1, whose two tip nodes at x = 2 each take a moment of 10 about y.
// The nodal force sits on the shell part, whose nodes have rotations: the deck is written and
// ccx bends the strip's tip by M L^2 / (2 E I), where the bar's solids alone would refuse it.
TEST(CalculixDeck, ANodalMomentOnTheShellOfAModelOfSolidsAndShellsBendsTheShell) {
  enum : unsigned { Strip = 2, Root = 17, Tip = 18 };
  Deck d("nodal-moment-mixed", {CCX_STATIC});
  d.set->dcSet->clear();
  auto* bar = new CAEDC("Bar", d.material.get());
  bar->setTopoType(kvMsh::MeshTopoSolid, false, false, 0.0);
  auto* strip = new CAEDC("Strip", d.material.get());
  strip->setTopoType(kvMsh::MeshTopoShell, false, false, 0.0);
  strip->setShellProperties(0.01, 5, false, 0, 0, 0);
  d.set->dcSet->add(Part, bar);
  d.set->dcSet->add(Strip, strip);
  d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
  CAEBC* clamp = d.add(Root, BC_FIXED_SUPPORT, {0, 0, 0, 0, 0, 0});
  clamp->onShellBody = true;
  const double m = 10.0;
  CAEBC* twist = d.add(Tip, BC_NODAL_FORCE, {0, 0, 0, 0, m, 0});
  twist->name = "Twist";
  twist->onShellBody = true;

  // The mesh: the bar's 10 hexahedra (nodes 1 to 44) and the strip's 4 quadrilaterals.
  KMESHDataMesh mesh(1, true);
  const double a = 0.1, L = 1.0;
  const double xy[4][2] = {{0, 0}, {0, a}, {a, a}, {a, 0}};
  for (int j = 0; j <= 10; ++j)
    for (int c = 0; c < 4; ++c) mesh.add_node_and_id(xy[c][0], xy[c][1], L * j / 10, 4 * j + c + 1);
  for (int e = 0; e < 10; ++e) {
    const int b = 4 * e;
    mesh.add_volume_and_id(b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, e + 1);
  }
  for (int i = 0; i <= 4; ++i) {
    mesh.add_node_and_id(1.0 + 0.25 * i, 0.0, 0.0, 101 + 2 * i);
    mesh.add_node_and_id(1.0 + 0.25 * i, a, 0.0, 102 + 2 * i);
  }
  for (int e = 0; e < 4; ++e) mesh.add_face_and_id(101 + 2 * e, 103 + 2 * e, 104 + 2 * e, 102 + 2 * e, 201 + e);
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* el = it->next();
    el->set_elem_group(el->get_id() > 200 ? kvMsh::CcxGroupShell : kvMsh::CcxGroupContinuumSolid);
    const_cast<KMDataMeshElem*>(el)->setPrimary(true);
  }
  KMESHDataGroup solid(Part, &mesh, KMDataElem_Volume), shell(Strip, &mesh, KMDataElem_Face);
  for (int e = 1; e <= 10; ++e) solid.add_id(e);
  for (int e = 201; e <= 204; ++e) shell.add_id(e);
  solid.setPartTopoMatInfo(GUIGroupMaterial, Part, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
  shell.setPartTopoMatInfo(GUIGroupMaterial, Strip, KMDataElem_Face, kvMsh::MeshTopoShell, 7);
  shell.set_shell_properties(0, {0.01}, 5);
  solid.set_internal_name("Bar");
  shell.set_internal_name("Strip");
  KMESHDataGroup base(Base, &mesh, KMDataElem_Node), root(Root, &mesh, KMDataElem_Node), tip(Tip, &mesh, KMDataElem_Node);
  for (int i = 1; i <= 4; ++i) base.add_id(i);
  root.add_id(101);
  root.add_id(102);
  tip.add_id(109);
  tip.add_id(110);
  ASSERT_EQ(writeMeshFile(d.folder, mesh, {&solid, &shell}, {&base, &root, &tip}), TRANSFER_OK);

  ASSERT_TRUE(d.write()) << d.writer.error();
  EXPECT_NE(d.steps().find(", 5, 10"), std::string::npos) << d.steps();
  runCcx(d.folder);
  const std::vector<FrdBlock> blocks = readFrd(d.folder / "calculix_korvan.frd");
  const FrdBlock* disp = lastBlock(blocks, "DISP");
  ASSERT_NE(disp, nullptr);
  // ccx gives the nodes of the shells it expands to solids: the tip's are those that sink most.
  const double E = 210e9, I = a * 0.01 * 0.01 * 0.01 / 12.0, expected = -2 * m * 1.0 * 1.0 / (2 * E * I);
  double lowest = 0.0, highest = 0.0;
  for (const auto& [node, u] : disp->values) {
    ASSERT_GE(u.size(), 3u);
    lowest = std::min(lowest, u[2]);
    highest = std::max(highest, u[2]);
  }
  EXPECT_NEAR(lowest / expected, 1.0, 0.05) << lowest;
  EXPECT_LT(highest, 1e-9) << "nothing rises";
}

// A bar of solids held at its base beside a member 1 long along x, clamped at its root (1, 0, 0),
// whose tip (2, 0, 0) or the bar's top takes a moment of 1 about y. The mesh leaves out a beam or
// truss part whose cross section CalculiX has no section card for, and the deck counted its
// beams all the same as giving the nodes rotations: a moment on the solids beside it reached
// ccx, which ran to exit 0 and moved nothing by it, and the study was solved without the member.
// Such a deck is refused naming the part, and the previous deck stays. A beam of a square section
// goes in, and ccx bends its tip by M L^2 / (2 E I); a moment on the bar beside it is refused as
// on solids alone, and rotations held on the bar are warned of (a fixed rotation there went out,
// the beams counting for the bar's nodes, and held nothing).
TEST(CalculixDeck, ABeamOrTrussPartTheMeshLeavesOutRefusesTheDeck) {
  enum : unsigned { Rod = 2, Root = 17, Tip = 18, BarTop = 19 };
  const double b = 0.02, A = b * b, I = b * b * b * b / 12.0, E = 210e9, m = 1.0;
  const struct Case {
    const char* what;
    kvMsh::MeshTopoType topo;
    std::vector<double> section;  // of the member's mesh group; empty for none
    unsigned loaded;              // the node set the moment acts on
    const char* refusal;          // nullptr: written and run
  } cases[] = {
      {"beam of a square section, moment at its tip", kvMsh::MeshTopoBeam, {0, 0, 1, A, I, I, 2 * I}, Tip, nullptr},
      // ccx gives rotations to the nodes of beams and shells alone: beside the beam, a moment on
      // the bar's nodes moved nothing ("node ... has no rotational degrees of freedom").
      {"beam of a square section, moment on the solids", kvMsh::MeshTopoBeam, {0, 0, 1, A, I, I, 2 * I}, BarTop,
       "the nodal force \"Twist\" puts a moment on nodes of solid elements, which CalculiX cannot apply"},
      {"beam without a cross section, moment on the solids", kvMsh::MeshTopoBeam, {}, BarTop,
       "the beam part \"Rod\" is not in the mesh file \"mesh_korvan.inp\", which holds no section of it"},
      {"beam without a cross section, moment at its tip", kvMsh::MeshTopoBeam, {}, Tip,
       "the beam part \"Rod\" is not in the mesh file"},
      {"truss without an area", kvMsh::MeshTopoTruss, {}, BarTop, "the truss part \"Rod\" is not in the mesh file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deck d("member-left-out", {CCX_STATIC});
    d.set->dcSet->clear();
    auto* bar = new CAEDC("Bar", d.material.get());
    bar->setTopoType(kvMsh::MeshTopoSolid, false, false, 0.0);
    auto* rod = new CAEDC("Rod", d.material.get());
    rod->setTopoType(c.topo, false, false, 0.0);
    d.set->dcSet->add(Part, bar);
    d.set->dcSet->add(Rod, rod);
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    d.add(Root, BC_FIXED_SUPPORT, {0, 0, 0, 0, 0, 0})->name = "Root";
    d.add(c.loaded, BC_NODAL_FORCE, {0, 0, 0, 0, m, 0})->name = "Twist";
    // Rotations held on the bar's top: its nodes have none, beams beside it or not.
    d.add(BarTop + 1, BC_FIXED_SUPPORT, {0, 0, 0, 0, 0, 0})->name = "Clamp";
    d.add(BarTop + 2, BC_FIXED_ROTATION, {0, 0, 0})->name = "Lock";

    // The bar's 10 hexahedra (nodes 1 to 44) and the member's 8 edges (nodes 101 to 109).
    KMESHDataMesh mesh(1, true);
    const double a = 0.1;
    const double xy[4][2] = {{0, 0}, {0, a}, {a, a}, {a, 0}};
    for (int j = 0; j <= 10; ++j)
      for (int k = 0; k < 4; ++k) mesh.add_node_and_id(xy[k][0], xy[k][1], j / 10.0, 4 * j + k + 1);
    for (int e = 0; e < 10; ++e) {
      const int n = 4 * e;
      mesh.add_volume_and_id(n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7, n + 8, e + 1);
    }
    for (int i = 0; i <= 8; ++i) mesh.add_node_and_id(1.0 + i / 8.0, 0.0, 0.0, 101 + i);
    for (int e = 0; e < 8; ++e) mesh.add_edge_and_id(101 + e, 102 + e, 201 + e);
    const kvMsh::eCalculixElemGroup member = c.topo == kvMsh::MeshTopoBeam ? kvMsh::CcxGroupBeam : kvMsh::CcxGroupTruss;
    for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
      const KMDataMeshElem* el = it->next();
      el->set_elem_group(el->get_id() > 200 ? member : kvMsh::CcxGroupContinuumSolid);
      const_cast<KMDataMeshElem*>(el)->setPrimary(true);
    }
    KMESHDataGroup solid(Part, &mesh, KMDataElem_Volume), edges(Rod, &mesh, KMDataElem_Edge);
    for (int e = 1; e <= 10; ++e) solid.add_id(e);
    for (int e = 201; e <= 208; ++e) edges.add_id(e);
    solid.setPartTopoMatInfo(GUIGroupMaterial, Part, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
    edges.setPartTopoMatInfo(GUIGroupMaterial, Rod, KMDataElem_Edge, c.topo, 7);
    edges.set_cross_section_properties(c.section);
    solid.set_internal_name("Bar");
    edges.set_internal_name("Rod");
    KMESHDataGroup base(Base, &mesh, KMDataElem_Node), root(Root, &mesh, KMDataElem_Node),
        tip(Tip, &mesh, KMDataElem_Node), top(BarTop, &mesh, KMDataElem_Node), clamp(BarTop + 1, &mesh, KMDataElem_Node),
        lock(BarTop + 2, &mesh, KMDataElem_Node);
    for (int i = 1; i <= 4; ++i) base.add_id(i);
    root.add_id(101);
    tip.add_id(109);
    top.add_id(41);
    clamp.add_id(43);
    lock.add_id(42);
    // The mesh leaves out the member without a section, and says so.
    EXPECT_EQ(writeMeshFile(d.folder, mesh, {&solid, &edges}, {&base, &root, &tip, &top, &clamp, &lock}),
              c.section.empty() ? TRANSFER_WARN_SKIPPED : TRANSFER_OK);

    writeFile(d.folder / "calculix_korvan.inp", "old\n");
    if (c.refusal) {
      EXPECT_FALSE(d.write());
      EXPECT_NE(d.writer.error().find(c.refusal), std::string::npos) << d.writer.error();
      EXPECT_EQ(d.text(), "old\n");
      continue;
    }
    ASSERT_TRUE(d.write()) << d.writer.error();
    std::string warnings;
    for (const std::string& w : d.writer.warnings()) warnings += w + "\n";
    EXPECT_NE(warnings.find("the rotations of the fixed support \"Clamp\" are ignored by CalculiX"), std::string::npos)
        << warnings;
    EXPECT_EQ(warnings.find("\"Root\""), std::string::npos) << warnings;
    // A fixed rotation there holds nothing either: it is named and not written.
    EXPECT_NE(warnings.find("the fixed rotation \"Lock\" is not written"), std::string::npos) << warnings;
    EXPECT_EQ(d.text().find("ID_21, 4"), std::string::npos) << d.text();
    runCcx(d.folder);
    const std::vector<FrdBlock> blocks = readFrd(d.folder / "calculix_korvan.frd");
    const FrdBlock* disp = lastBlock(blocks, "DISP");
    ASSERT_NE(disp, nullptr);
    // The expanded nodes of the tip sink most.
    double sunk = 0.0;
    for (const auto& [node, u] : disp->values) {
      ASSERT_GE(u.size(), 3u);
      sunk = std::max(sunk, std::fabs(u[2]));
    }
    EXPECT_NEAR(sunk / (m * 1.0 * 1.0 / (2 * E * I)), 1.0, 0.05) << sunk;
  }
}

// Names go to comment lines cut at 256 characters, between characters: ccx reads 1319
// characters of a line and the rest as a line of its own, which a long job or condition name
// made a data line it refuses (or a card the name holds).
TEST(CalculixDeck, LongNamesStayInTheirCommentLines) {
  std::string name = "N";
  for (int i = 0; i < 1500; ++i) name += "\xc3\xa9";
  Deck d("long-names", {CCX_STATIC});
  d.set->systemPart->projectName = name;
  d.pulledBar();
  for (const auto& [id, bc] : d.set->bcSet->getBCs()) bc->name = name;
  ASSERT_TRUE(d.write()) << d.writer.error();
  // The job and the force (a fixed support has no name line).
  EXPECT_EQ(linesHoldingWithin256(d.text(), "N\xc3\xa9\xc3\xa9"), 2);
  runCcx(d.folder);
}

// A body condition of a kind the CalculiX deck has no card for (a body velocity, which the case
// takes) is left out with a warning naming it, as a boundary condition without a card is; it was
// passed over without a word, the deck told as written.
TEST(CalculixDeck, ABodyConditionWithoutACardIsLeftOutWithAWarning) {
  Deck d("body-velocity", {CCX_STATIC, CCX_STATIC});
  d.pulledBar();
  d.set->dcSet->add(30, twoStepBodyLoad(BC_BODY_VELOCITY, {}, {0, 0, 2.5}));
  ASSERT_TRUE(d.write()) << d.writer.error();
  EXPECT_EQ(d.steps().find("2.5"), std::string::npos) << d.steps();
  // Said once, not once a step.
  const auto named = std::count_if(d.writer.warnings().begin(), d.writer.warnings().end(), [](const std::string& w) {
    return w.find("the body condition \"Load\" has no CalculiX card and is left out") != std::string::npos;
  });
  EXPECT_EQ(named, 1) << ::testing::PrintToString(d.writer.warnings());
}

TEST(CalculixDeck, NonlinearStepsTakeTheirDuration) {
  Deck d("nlgeom", {CCX_STATIC, CCX_STATIC});
  ASSERT_TRUE(d.set->solvePart->setStepEndTimes(2, {1.0, 3.0}));
  d.set->solvePart->setStepOption({CCX_OPTION_NONE, CCX_OPTION_LARGE_DEFORMATION});
  d.pulledBar();
  ASSERT_TRUE(d.write()) << d.writer.error();
  const std::string s = d.steps();
  // Step 2 lasts from 1 to 3: its first increment and its duration, not its end time.
  EXPECT_NE(s.find("*Step, NLGEOM\n    *STATIC\n    0.2, 2, 0.02, 2\n"), std::string::npos) << s;
  EXPECT_EQ(s.find("*Step, NLGEOM, NLGEOM"), std::string::npos);
  runCcx(d.folder);
  // PARDISO is not in the packaged ccx, and "Paradiso" is no solver name: the default solver.
  d.set->solvePart->linearSolver = LINEAR_DIRECT;
  d.set->solvePart->directMethod = DIRECT_PARDISO;
  ASSERT_TRUE(d.write()) << d.writer.error();
  EXPECT_EQ(d.text().find("Solver"), std::string::npos);
  ASSERT_EQ(d.writer.warnings().size(), 1u);
  runCcx(d.folder);
}

// ccx keeps a static step's large deformation in the static steps that follow it, until a
// perturbation or another procedure breaks the run of static steps: such a step needs the time
// line of a nonlinear step, without which ccx warns that it has none and runs it over the period
// 1 (a step from 1 to 3 ended at 2) in one first increment. A step after a perturbation or a
// frequency step is linear again and takes none.
TEST(CalculixDeck, StaticStepsAfterALargeDeformationStepAreWrittenAsTheNonlinearStepsCcxRunsThemAs) {
  struct Case {
    const char* what;
    std::vector<int> types;
    std::vector<int> options;
    std::vector<bool> timed;  // the steps that carry a time line
  };
  const Case cases[] = {
      {"static after it", {CCX_STATIC, CCX_STATIC, CCX_STATIC}, {CCX_OPTION_LARGE_DEFORMATION, CCX_OPTION_NONE, CCX_OPTION_NONE},
       {true, true, true}},
      {"after a perturbation", {CCX_STATIC, CCX_STATIC, CCX_STATIC},
       {CCX_OPTION_LARGE_DEFORMATION, CCX_OPTION_PERTURBATION, CCX_OPTION_NONE}, {true, false, false}},
      {"after a frequency step", {CCX_STATIC, CCX_FREQUENCY, CCX_STATIC},
       {CCX_OPTION_LARGE_DEFORMATION, CCX_OPTION_NONE, CCX_OPTION_NONE}, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deck d("sticky-nlgeom", c.types);
    ASSERT_TRUE(d.set->solvePart->setStepEndTimes(3, {1.0, 3.0, 4.0}));
    d.set->solvePart->setStepOption(c.options);
    d.set->solvePart->modeCount = 2;
    d.pulledBar();
    ASSERT_TRUE(d.write()) << d.writer.error();
    const std::string s = d.steps();
    const char* lines[] = {"    0.1, 1, 0.01, 1\n", "    0.2, 2, 0.02, 2\n", "    0.1, 1, 0.01, 1\n"};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t at = s.find("** Step-" + std::to_string(k + 1) + " ");
      const std::size_t end = s.find("*End Step", at);
      ASSERT_NE(end, std::string::npos) << s;
      const std::string step = s.substr(at, end - at);
      EXPECT_EQ(step.find(lines[k]) != std::string::npos, bool(c.timed[k])) << "step " << k + 1 << "\n" << s;
    }
    runCcx(d.folder);
    // Each static step ccx ran nonlinear ends at its end time; a linear one runs over the period 1.
    const std::vector<StaIncrement> increments = staIncrements(d.folder / "calculix_korvan.sta");
    ASSERT_FALSE(increments.empty());
    const double periods[] = {1.0, c.timed[1] ? 2.0 : 1.0, 1.0};
    double total = 0.0;
    for (int k = 0; k < 3; ++k)
      if (c.types[std::size_t(k)] == CCX_STATIC) total += periods[k];
    EXPECT_NEAR(increments.back().totalTime, total, 1e-6) << readFile(d.folder / "calculix_korvan.sta");
  }
}

// ccx reads INC= as a 32-bit integer and stops on the step card of a count past 2147483647
// ("*ERROR reading *STEP"): a step whose time step divides it more often (4e-10 over a step of
// 1, 2.5e9 substeps) is refused naming the step, where it went out as INC=2500000000. A step of
// 2147483647 substeps still goes out.
TEST(CalculixDeck, AStepOfMoreIncrementsThanCcxCountsIsRefused) {
  for (const int procedure : {CCX_STATIC, CCX_HEAT_TRANSFER})
    for (const unsigned count : {2147483647u, 2500000000u}) {
      SCOPED_TRACE(std::to_string(procedure) + ": " + std::to_string(count) + " substeps");
      Deck d("uncountable-increments", {procedure});
      d.set->solvePart->setStepOption({CCX_OPTION_LARGE_DEFORMATION});
      const double timeStep = 1.0 / count;
      ASSERT_TRUE(d.set->solvePart->setSubstepSettings(
          SubstepData{2, 1, count, count, count, timeStep, timeStep, timeStep}));
      d.add(20, BC_NODAL_FORCE, {0, 0, 1});
      const bool written = d.write();
      if (count == 2147483647u) {
        ASSERT_TRUE(written) << d.writer.error();
        EXPECT_NE(d.steps().find("INC=2147483647\n"), std::string::npos) << d.steps();
      } else {
        EXPECT_FALSE(written) << d.steps();
        EXPECT_NE(d.writer.error().find("load step 1"), std::string::npos) << d.writer.error();
        EXPECT_NE(d.writer.error().find("longer time step"), std::string::npos) << d.writer.error();
      }
    }
}

TEST(CalculixDeck, NonlinearStaticStepsAllowTheIncrementsOfTheirTable) {
  // 200 increments of 0.005 at the least: more than ccx's default of 100 increments a step,
  // after which it gives up the step.
  Deck d("nlgeom-increments", {CCX_STATIC});
  d.set->solvePart->setStepOption({CCX_OPTION_LARGE_DEFORMATION});
  SubstepData substeps;
  substeps.autoTimeStepping = 1;
  substeps.defineBy = 0;
  substeps.initialSubsteps = 200;
  substeps.minimumSubsteps = 200;
  substeps.maximumSubsteps = 400;
  ASSERT_TRUE(d.set->solvePart->setSubstepSettings(substeps));
  d.pulledBar();
  ASSERT_TRUE(d.write()) << d.writer.error();
  const std::string s = d.steps();
  EXPECT_NE(s.find("*Step, NLGEOM, INC=400\n    *STATIC\n    0.005, 1, 0.0025, 0.005\n"), std::string::npos) << s;
  runCcx(d.folder);
  // Within the default a step line stays as it was.
  substeps.initialSubsteps = substeps.minimumSubsteps = 5;
  substeps.maximumSubsteps = 10;
  ASSERT_TRUE(d.set->solvePart->setSubstepSettings(substeps));
  ASSERT_TRUE(d.write()) << d.writer.error();
  EXPECT_NE(d.steps().find("*Step, NLGEOM\n    *STATIC\n    0.2, 1, 0.1, 0.2\n"), std::string::npos) << d.steps();
}

// Every step option goes to ccx on the step line, where ccx reads it without a warning, save
// shock smoothing: ccx takes it with a coefficient only ("SHOCK SMOOTHING=<value>"), which the
// study does not give, and ran the bare option's step without it ("*WARNING reading *STEP:
// parameter not recognized: SHOCKSMOOTHING", exit 0); the amplitude, which ccx takes only as
// AMPLITUDE=RAMP or AMPLITUDE=STEP, neither of which the study says, and read the bare option
// without a word as nothing at all (a nonlinear static step of two increments took the first
// at half the load with it as without it, and at the full load with AMPLITUDE=STEP); and a
// thermal network, which ccx takes in the first step only ("THERMAL NETWORK can only be used
// on the first step", exit 201). Those refuse the deck, naming the step, before anything is
// written.
TEST(CalculixDeck, AStepOptionThatCcxDoesNotReadIsRefused) {
  const struct {
    const char* what;
    int step1, step2;      ///< the step options of load steps 1 and 2
    const char* stepLine;  ///< a step line of the deck; none where the deck is refused
    const char* refusal;   ///< what the refusal names besides the option
  } table[] = {
      {"perturbation", CCX_OPTION_NONE, CCX_OPTION_PERTURBATION, "*Step, PERTURBATION\n", nullptr},
      {"large deformation", CCX_OPTION_NONE, CCX_OPTION_LARGE_DEFORMATION, "*Step, NLGEOM\n", nullptr},
      {"thermal network", CCX_OPTION_THERMAL_NETWORK, CCX_OPTION_NONE, "*Step, THERMAL NETWORK\n", nullptr},
      {"amplitude", CCX_OPTION_NONE, CCX_OPTION_AMPLITUDE, nullptr, "load step 2 has the step option \"Amplitude\""},
      {"shock smoothing", CCX_OPTION_NONE, CCX_OPTION_SHOCK_SMOOTHING, nullptr, "load step 2 has the step option \"Shock Smoothing\""},
      {"thermal network after the first step", CCX_OPTION_NONE, CCX_OPTION_THERMAL_NETWORK, nullptr,
       "load step 2 has the step option \"Thermal Network\""},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("step-options", {CCX_STATIC, CCX_STATIC});
    d.set->solvePart->setStepOption({c.step1, c.step2});
    d.pulledBar();
    writeFile(d.folder / "calculix_korvan.inp", "old\n");
    const std::string why = CalculiXControl::refusedSteps(*d.set);
    EXPECT_EQ(d.write(), c.stepLine != nullptr) << d.writer.error();
    if (!c.stepLine) {
      for (const std::string& reason : {why, d.writer.error()}) EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
      EXPECT_EQ(d.text(), "old\n");
      continue;
    }
    EXPECT_EQ(why, "");
    EXPECT_NE(d.steps().find(c.stepLine), std::string::npos) << d.steps();
    runCcx(d.folder);
  }
}

// A Green step takes no time line, with large deformation as without: ccx 2.20 read the line
// "0.1, 1" after *GREEN as a card it could not interpret ("*WARNING in calinput. Card image
// cannot be interpreted").
TEST(CalculixDeck, AGreenStepWithLargeDeformationHasNoTimeLine) {
  Deck d("green-nlgeom", {CCX_GREEN});
  d.set->solvePart->setStepOption({CCX_OPTION_LARGE_DEFORMATION});
  d.pulledBar();
  ASSERT_TRUE(d.write()) << d.writer.error();
  EXPECT_NE(d.steps().find("*Step, NLGEOM\n    *GREEN\n** BC Name: C\n"), std::string::npos) << d.steps();
  runCcx(d.folder);
}

// A complex-frequency step solves the modes under the Coriolis forces of a rotation, and ccx
// 2.20 crashed on one whose study has no rotational velocity (segmentation fault, exit 139, after
// the frequency step), and found too few eigenvalues where the step's rotation has the speed 0
// ("not all requested eigenvalues found", 2 of 3). Such a study is refused, naming the step,
// before anything is written; a rotation of 100 rad/s about the bar's axis runs.
TEST(CalculixDeck, AComplexFrequencyStepNeedsARotation) {
  const struct {
    const char* what;
    std::vector<double> speeds;  ///< of the rotational velocity in steps 0, 1, 2; none: no rotation
    bool refused;
  } table[] = {
      {"no rotation", {}, true},
      {"a rotation of speed 0", {0.0, 0.0, 0.0}, true},
      {"a rotation of 100 rad/s", {0.0, 100.0, 100.0}, false},
      {"a rotation of 100 rad/s in the complex-frequency step alone", {0.0, 0.0, 100.0}, false},
      // ccx takes the speed that the complex-frequency step holds: one the step sets to 0.
      {"a rotation of 100 rad/s stopped in the complex-frequency step", {0.0, 100.0, 0.0}, true},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("complex-frequency", {CCX_FREQUENCY, CCX_COMPLEX_FREQUENCY});
    d.set->solvePart->modeCount = 3;
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    if (!c.speeds.empty()) {
      auto* spin = new CAEBodyC(30);
      spin->setCombo(30, "Spin", BC_ROTATIONAL_VELOCITY, 7);
      spin->allBodies = true;
      for (unsigned s = 0; s < c.speeds.size(); ++s)
        spin->addStep(s, double(s), std::vector<bool>(7, true), {c.speeds[s], 0, 0, 0, 0, 0, 1}, kvGph::ConditionStepValue);
      d.set->dcSet->add(30, spin);
    }
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    writeFile(d.folder / "calculix_korvan.inp", "old\n");
    const std::string why = CalculiXControl::refusedSteps(*d.set);
    EXPECT_EQ(d.write(), !c.refused) << d.writer.error();
    if (!c.refused) {
      EXPECT_EQ(why, "");
      runCcx(d.folder);
      EXPECT_NE(readFile(d.folder / "calculix_korvan.dat").find("T U R N I N G   D I R E C T I O N"), std::string::npos);
      continue;
    }
    for (const std::string& reason : {why, d.writer.error()})
      for (const char* named : {"complex-frequency step 2", "rotational velocity"})
        EXPECT_NE(reason.find(named), std::string::npos) << named << ": " << reason;
    EXPECT_EQ(d.text(), "old\n");
  }
}

// A complex-frequency step composes its modes from the eigenmodes that the frequency step before
// it stored, and ccx finds no more of them than that step asked for: asked for 5 after a
// frequency step of 3, it found 3 and said so in its log alone ("not all requested eigenvalues
// found"). The deck names the step and both counts in a warning; fewer than stored run as asked.
TEST(CalculixDeck, AComplexFrequencyStepAskingMoreModesThanItsFrequencyStepStoredIsNamed) {
  const struct {
    unsigned stored, asked;
  } table[] = {{3, 5}, {5, 3}, {4, 4}};
  for (const auto& c : table) {
    SCOPED_TRACE(std::to_string(c.stored) + " stored, " + std::to_string(c.asked) + " asked");
    Deck d("complex-frequency-count", {CCX_FREQUENCY, CCX_COMPLEX_FREQUENCY});
    d.set->solvePart->stepModeCounts = {c.stored, c.asked};
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    d.set->dcSet->add(30, twoStepBodyLoad(BC_ROTATIONAL_VELOCITY, {}, {100, 0, 0, 0, 0, 0, 1}));
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    ASSERT_TRUE(d.write()) << d.writer.error();
    std::string warnings;
    for (const std::string& w : d.writer.warnings()) warnings += w + "\n";
    const bool more = c.asked > c.stored;
    EXPECT_EQ(warnings.find("the complex-frequency step 2 asks for " + std::to_string(c.asked) +
                            " eigenvalues, and the frequency step 1 whose eigenmodes it reads stores " +
                            std::to_string(c.stored)) != std::string::npos,
              more)
        << warnings;
    const caseTest::ProcessResult r = caseTest::run("ccx", {"-i", "calculix_korvan"}, d.folder, 120000);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("not all requested") != std::string::npos, more) << r.output;
    // Both eigenvalue tables: the real modes and the complex ones ccx found.
    EXPECT_EQ(frequencies(d.folder / "calculix_korvan.dat").size(), c.stored + std::min(c.stored, c.asked));
  }
}

// A modal dynamic or complex-frequency step reads the eigenmodes that the last frequency step
// before it stored (STORAGE=YES), also over steps of other kinds between them: ccx 2.20 stopped
// on a frequency step, a static step and such a step, whose frequency step stored nothing
// ("*ERROR in dyna: cannot open eigenvalue file for reading", "*ERROR in complexfreq: ...").
TEST(CalculixDeck, AStepThatReadsEigenmodesFindsThoseOfTheFrequencyStepBeforeIt) {
  const struct {
    const char* what;
    std::vector<int> steps;
    const char* stored;  ///< the frequency step line that stores its modes
  } table[] = {
      {"modal dynamics after a static step", {CCX_FREQUENCY, CCX_STATIC, CCX_MODAL_DYNAMIC},
       "*Step\n    *FREQUENCY, STORAGE=YES\n    4\n"},
      {"complex frequency after a static step", {CCX_FREQUENCY, CCX_STATIC, CCX_COMPLEX_FREQUENCY},
       "*Step\n    *FREQUENCY, STORAGE=YES\n    4\n"},
      // The second frequency step stores its own modes over those of the first.
      {"two frequency steps", {CCX_FREQUENCY, CCX_FREQUENCY, CCX_STATIC, CCX_MODAL_DYNAMIC},
       "** Step-1 ++++++++++++++++++++++++++++++++++++++++++++++++++\n**\n*Step\n    *FREQUENCY\n    4\n"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("stored-modes", c.steps);
    const bool complex = c.steps.back() == CCX_COMPLEX_FREQUENCY;
    d.modalBar(4, complex);
    ASSERT_TRUE(d.write()) << d.writer.error();
    const std::string s = d.steps();
    EXPECT_NE(s.find(c.stored), std::string::npos) << s;
    std::size_t storing = 0;
    for (std::size_t at = s.find("STORAGE=YES"); at != std::string::npos; at = s.find("STORAGE=YES", at + 1)) ++storing;
    EXPECT_EQ(storing, 1u) << s;
    runCcx(d.folder);
    if (complex) {
      EXPECT_NE(readFile(d.folder / "calculix_korvan.dat").find("T U R N I N G   D I R E C T I O N"), std::string::npos);
    }
  }
}

// Without a frequency step before it there are no eigenmodes to read: ccx 2.20 ran the steps
// before and stopped on such a step ("*ERROR in complexfreq: cannot open eigenvalue file for
// reading"), exit code 0, after the study folder was cleaned. Such a study is refused, naming
// the step, before anything is written.
TEST(CalculixDeck, AStepThatReadsEigenmodesWithoutAFrequencyStepBeforeItIsRefused) {
  const struct {
    const char* what;
    std::vector<int> steps;
    const char* refusal;
  } table[] = {
      {"complex frequency first", {CCX_COMPLEX_FREQUENCY, CCX_FREQUENCY}, "the complex-frequency step 1"},
      {"complex frequency after a static step", {CCX_STATIC, CCX_COMPLEX_FREQUENCY}, "the complex-frequency step 2"},
      {"modal dynamics after a static step", {CCX_STATIC, CCX_MODAL_DYNAMIC}, "the modal dynamic step 2"},
      {"modal dynamics after a buckling step", {CCX_BUCKLE, CCX_MODAL_DYNAMIC}, "the modal dynamic step 2"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("unstored-modes", c.steps);
    d.modalBar(3, true);
    writeFile(d.folder / "calculix_korvan.inp", "old\n");
    const std::string why = CalculiXControl::refusedSteps(*d.set);
    EXPECT_FALSE(d.write());
    for (const std::string& reason : {why, d.writer.error()})
      for (const char* named : {c.refusal, "frequency step before it"})
        EXPECT_NE(reason.find(named), std::string::npos) << named << ": " << reason;
    EXPECT_EQ(d.text(), "old\n");
  }
}

// ccx stops on a modal dynamic or complex-frequency step whose option Perturbation differs from
// that of the frequency step whose eigenmodes it reads ("*ERROR in dyna: the .eig-file was
// created with perturbation info; the present *MODAL DYNAMIC step, however, does not contain the
// perturbation parameter", and the same without it, or in complexfreq), as where the frequency
// step alone is given the option, which keeps a contact pair in it. Such a study is refused,
// naming both steps, before anything is written; steps that match run in ccx.
TEST(CalculixDeck, AStepThatReadsEigenmodesTakesThePerturbationOptionOfItsFrequencyStep) {
  const eCalculixStepOption N = CCX_OPTION_NONE, P = CCX_OPTION_PERTURBATION;
  const struct {
    const char* what;
    std::vector<int> steps;
    std::vector<eCalculixStepOption> options;
    const char* refusal;  // null: written and run
  } table[] = {
      {"perturbation frequency, plain modal dynamics", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {P, N},
       "the modal dynamic step 2 reads the eigenmodes of the frequency step 1, which has the step option Perturbation, "
       "and does not have it itself"},
      {"plain frequency, perturbation modal dynamics", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {N, P},
       "the modal dynamic step 2 reads the eigenmodes of the frequency step 1, which does not have the step option "
       "Perturbation, and has it itself"},
      {"perturbation frequency, plain complex frequency", {CCX_FREQUENCY, CCX_COMPLEX_FREQUENCY}, {P, N},
       "the complex-frequency step 2 reads the eigenmodes of the frequency step 1"},
      {"the last frequency step's modes", {CCX_FREQUENCY, CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {N, P, N},
       "the modal dynamic step 3 reads the eigenmodes of the frequency step 2"},
      {"both perturbation steps", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {P, P}, nullptr},
      {"both after a static step", {CCX_STATIC, CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {N, P, P}, nullptr},
      {"over an earlier perturbation frequency step", {CCX_FREQUENCY, CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {P, N, N},
       nullptr},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("perturbed-modes", c.steps);
    d.set->solvePart->setStepOption(std::vector<int>(c.options.begin(), c.options.end()));
    d.modalBar(4, c.steps.back() == CCX_COMPLEX_FREQUENCY);
    writeFile(d.folder / "calculix_korvan.inp", "old\n");
    if (c.refusal) {
      const std::string why = CalculiXControl::refusedSteps(*d.set);
      EXPECT_FALSE(d.write());
      for (const std::string& reason : {why, d.writer.error()})
        EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
      EXPECT_EQ(d.text(), "old\n");
      continue;
    }
    ASSERT_TRUE(d.write()) << d.writer.error();
    const caseTest::ProcessResult r = caseTest::run("ccx", {"-i", "calculix_korvan"}, d.folder, 120000);
    ASSERT_TRUE(r.started) << "ccx is not installed";
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("*ERROR"), std::string::npos) << r.output;
  }
}

TEST(CalculixDeck, FrequencyThenModalDynamicsRunInCcx) {
  Deck d("modal", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC});
  d.axialBar(true);
  ASSERT_TRUE(d.write()) << d.writer.error();
  runCcx(d.folder);
  EXPECT_EQ(frequencies(d.folder / "calculix_korvan.dat").size(), 4u);
}

// The steps after a first frequency, buckling or heat transfer step store their strain energy as
// those of a first static step do: a first heat transfer step asks for ENER too, without which
// ccx refuses it in a later nonlinear step ("energy output must be selected in the first step";
// ccx runs a static step after a heat transfer step as a nonlinear one). A modal dynamic step,
// which always follows a frequency step, wrote no energy at all, nor did a static step.
TEST(CalculixDeck, StepsAfterAFirstEigenvalueOrHeatStepStoreTheirStrainEnergy) {
  const struct {
    const char* what;
    std::vector<int> steps;
    std::vector<int> options;
  } cases[] = {
      {"modal dynamic", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {}},
      {"static", {CCX_FREQUENCY, CCX_STATIC}, {}},
      {"after buckling", {CCX_BUCKLE, CCX_STATIC}, {}},
      {"after heat transfer", {CCX_HEAT_TRANSFER, CCX_STATIC}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Deck d("energy-after-modes", c.steps);
    if (!c.options.empty()) d.set->solvePart->setStepOption(c.options);
    d.axialBar(true);
    ASSERT_TRUE(d.write()) << d.writer.error();
    runCcx(d.folder);
    const std::vector<FrdBlock> blocks = readFrd(d.folder / "calculix_korvan.frd");
    const FrdBlock* energy = lastBlock(blocks, "ENER", 2);
    ASSERT_TRUE(energy) << d.steps();
    double largest = 0.0;
    for (const auto& [node, values] : energy->values) largest = std::max(largest, values.empty() ? 0.0 : values[0]);
    EXPECT_GT(largest, 0.0);
  }
  // A study of eigenvalue or heat transfer steps alone asks for none.
  for (const auto& [steps, request] : {std::pair<int, const char*>{CCX_FREQUENCY, "    *EL FILE\n    S, E\n"},
                                       {CCX_HEAT_TRANSFER, "    *EL FILE\n    HFL\n"}}) {
    Deck alone("energy-none", {steps, steps});
    alone.axialBar(false);
    ASSERT_TRUE(alone.write()) << alone.writer.error();
    const std::string written = alone.steps();
    EXPECT_EQ(written.find("ENER"), std::string::npos) << written;
    EXPECT_NE(written.find(request), std::string::npos) << written;
  }
}

// ccx applies a load card of a modal dynamic step at once, at its value, while the condition's
// table runs the load from the row of the step before to the step's own. A load that changes
// over the step goes out under an amplitude from the factor of its start to that of its end
// over the step's period (here 1): ramped on from 0, taken off (written from the row before),
// halved; one held needs none, and one that turns cannot be ramped by one factor and refuses the
// deck, as does one whose factor of start to end is beyond a double (refused before as turning).
// The ramped force and gravity run in ccx. Before, every load came on at once.
TEST(CalculixDeck, ALoadThatChangesOverAModalDynamicStepRunsUnderAnAmplitude) {
  struct Case {
    const char* what;
    std::vector<double> before, now;
    std::string amplitude, card;  // the amplitude's data line, empty for none; the first node's line
    const char* refusal = "";     // where the card is empty
  };
  const Case cases[] = {
      {"held", {0, 0, 1e3}, {0, 0, 1e3}, "", "41, 3, 250"},
      {"ramped on", {0, 0, 0}, {0, 0, 1e3}, "0, 0, 1, 1", "41, 3, 250"},
      {"taken off", {0, 0, 1e3}, {0, 0, 0}, "0, 1, 1, 0", "41, 3, 250"},
      {"halved", {0, 0, 1e3}, {0, 0, 500}, "0, 2, 1, 1", "41, 3, 125"},
      {"turned", {1e3, 0, 0}, {0, 0, 1e3}, "", "", "the force \"Pull\" turns over the modal dynamic step 2"},
      {"by a factor beyond a double", {0, 0, 1e300}, {0, 0, 1e-10}, "", "",
       "the force \"Pull\" changes over the modal dynamic step 2 by a ratio of its start to its end beyond the range of a "
       "double"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deck d(std::string("modal-ramp-") + c.what, {CCX_FREQUENCY, CCX_MODAL_DYNAMIC});
    d.axialBar(false);
    auto* pull = new CAEBC(20);
    pull->setCombo(20, "Pull", BC_FORCE, 3);
    for (unsigned s = 0; s <= 2; ++s)
      pull->addStep(s, double(s), {true, true, true}, s == 0 ? std::vector<double>{0, 0, 0} : s == 1 ? c.before : c.now,
                    kvGph::ConditionStepValue);
    std::map<unsigned, double> w{{41, 1}, {42, 1}, {43, 1}, {44, 1}};
    pull->setNodalValues(w, 4.0);
    d.set->bcSet->addBC(pull);
    auto* gravity = new CAEBodyC(30);
    gravity->setCombo(30, "Gravity", BC_EARTH_GRAVITY, 0);
    gravity->allBodies = true;
    for (unsigned s = 0; s <= 2; ++s)
      gravity->addStep(s, double(s), {true, true, true}, {0, 0, s == 2 ? -9.81 : 0.0}, kvGph::ConditionStepValue);
    d.set->dcSet->add(30, gravity);
    if (c.card.empty()) {
      EXPECT_FALSE(d.write());
      EXPECT_NE(d.writer.error().find(c.refusal), std::string::npos) << d.writer.error();
      continue;
    }
    ASSERT_TRUE(d.write()) << d.writer.error();
    const std::string t = d.steps(), second = t.substr(t.find("** Step-2"));
    const std::string I = "    ";
    if (c.amplitude.empty()) {
      EXPECT_EQ(second.find("LOAD_20"), std::string::npos) << second;
      EXPECT_NE(second.find(I + "*Cload\n" + I + c.card + "\n"), std::string::npos) << second;
    } else {
      EXPECT_NE(second.find(I + "*AMPLITUDE, NAME=LOAD_20_STEP_2\n" + I + c.amplitude + "\n" + I +
                            "*Cload, AMPLITUDE=LOAD_20_STEP_2\n" + I + c.card + "\n"),
                std::string::npos)
          << second;
    }
    // The gravity comes on over the step in every case; the frequency step holds no amplitude.
    EXPECT_NE(second.find(I + "*AMPLITUDE, NAME=BODY_30_STEP_2\n" + I + "0, 0, 1, 1\n" + I +
                          "*Dload, AMPLITUDE=BODY_30_STEP_2\n" + I + "Eall, Grav, 9.81, 0, 0, -1\n"),
              std::string::npos)
        << second;
    EXPECT_EQ(t.substr(0, t.find("** Step-2")).find("AMPLITUDE"), std::string::npos) << t;
    if (std::string(c.what) == "ramped on") runCcx(d.folder);
  }
}

// ccx starts a modal dynamic step from rest, whatever the steps before left: a load on at the
// step's start comes on at once there. Measured: the bar pulled in a static step and held pulled
// into the modal dynamic step swings between 1.1e-7 and 8.5e-7 m at its tip, about its static
// 4.8e-7 m, as it does without the static step. The deck says so for every load on at the start
// (held, taken down or taken off from the step before), and for none that starts from 0.
TEST(CalculixDeck, ALoadOnAtTheStartOfAModalDynamicStepIsReportedAsComingOnAtOnce) {
  struct Case {
    const char* what;
    std::vector<int> steps;
    std::vector<std::vector<double>> pull;  // the pull's row in steps 1, 2, ...
    double gravity;                         // the gravity of the modal dynamic step and the one before
    std::vector<std::string> named;         // what the warnings name, none for no warning
  };
  const std::vector<double> on{0, 0, 1e3}, half{0, 0, 500}, off{0, 0, 0};
  const Case cases[] = {
      {"held from a static step", {CCX_STATIC, CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {on, on, on}, 0.0,
       {"the force \"Pull\" is on at the start of the modal dynamic step 3"}},
      {"held from the frequency step", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {on, on}, 0.0, {"force \"Pull\""}},
      {"halved", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {on, half}, 0.0, {"force \"Pull\""}},
      {"taken off", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {on, off}, 0.0, {"force \"Pull\""}},
      {"ramped on", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {off, on}, 0.0, {}},
      {"gravity held", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {off, off}, -9.81, {"earth gravity \"Gravity\""}},
      // A modal dynamic step goes on from the state the modal dynamic step before it ended in
      // (measured: a column's tip held under one pull through two such steps swings on without
      // a jump at the second's start).
      {"held from a modal dynamic step", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC, CCX_MODAL_DYNAMIC}, {off, on, on}, 0.0, {}},
      {"halved after a modal dynamic step", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC, CCX_MODAL_DYNAMIC}, {off, on, half}, 0.0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deck d(std::string("modal-start-") + c.what, c.steps);
    d.axialBar(false);
    auto* pull = new CAEBC(20);
    pull->setCombo(20, "Pull", BC_FORCE, 3);
    for (unsigned s = 0; s <= c.pull.size(); ++s)
      pull->addStep(s, double(s), {true, true, true}, s == 0 ? off : c.pull[s - 1], kvGph::ConditionStepValue);
    std::map<unsigned, double> w{{41, 1}, {42, 1}, {43, 1}, {44, 1}};
    pull->setNodalValues(w, 4.0);
    d.set->bcSet->addBC(pull);
    if (c.gravity != 0.0) {
      auto* gravity = new CAEBodyC(30);
      gravity->setCombo(30, "Gravity", BC_EARTH_GRAVITY, 0);
      gravity->allBodies = true;
      for (unsigned s = 0; s <= c.steps.size(); ++s)
        gravity->addStep(s, double(s), {true, true, true}, {0, 0, s == 0 ? 0.0 : c.gravity}, kvGph::ConditionStepValue);
      d.set->dcSet->add(30, gravity);
    }
    ASSERT_TRUE(d.write()) << d.writer.error();
    std::vector<std::string> rest;
    for (const std::string& m : d.writer.warnings())
      if (m.find("starts from rest") != std::string::npos) rest.push_back(m);
    ASSERT_EQ(rest.size(), c.named.empty() ? 0u : 1u) << ::testing::PrintToString(d.writer.warnings());
    for (const std::string& named : c.named) EXPECT_NE(rest[0].find(named), std::string::npos) << rest[0];
    if (c.steps.front() != CCX_STATIC) continue;
    // What ccx makes of it: the tip swings about its static displacement by more than half of it.
    runCcx(d.folder);
    const std::vector<FrdBlock> blocks = readFrd(d.folder / "calculix_korvan.frd");
    const FrdBlock* loaded = lastBlock(blocks, "DISP", 1);
    ASSERT_TRUE(loaded && loaded->values.count(41));
    const double rest41 = loaded->values.at(41)[2];
    double swing = 0.0;
    for (const FrdBlock& b : blocks)
      if (b.name == "DISP" && b.step == 3 && b.values.count(41))
        swing = std::max(swing, std::abs(b.values.at(41)[2] - rest41));
    EXPECT_GT(rest41, 0.0);
    EXPECT_GT(swing, 0.5 * rest41);
  }
}

// ccx prescribes a displacement of a modal dynamic step at once, at its value, where the
// condition's table runs it from the row of the step before to the step's own. Each component
// that changes over the step goes out under an amplitude of its own, from the factor of its start
// to that of its end over the step's period: moved on from 0, taken back (written at its start
// value), halved; one held needs none. The base of the bar that moves along its axis alone, moved
// on by 1 mm over 10 ms (13 periods of its first mode), carries the bar with it in ccx: its top
// stays within 2 % of the base and ends at 1 mm. Before, the base jumped by 1 mm at the step's
// start and the top swung between -7.8 and 8.3 mm, ending at 3.3 mm.
TEST(CalculixDeck, ADisplacementThatChangesOverAModalDynamicStepRunsUnderAnAmplitude) {
  const double d = 1e-3;
  struct Case {
    const char* what;
    double before, now;
    std::string amplitude, card;  // the amplitude's data line, empty for none; the card's data line
  };
  const Case cases[] = {
      {"held", d, d, "", "ID_10, 3, 3, 0.001"},
      {"moved on", 0.0, d, "0, 0, 0.01, 1", "ID_10, 3, 3, 0.001"},
      {"taken back", d, 0.0, "0, 1, 0.01, 0", "ID_10, 3, 3, 0.001"},
      {"halved", d, d / 2, "0, 2, 0.01, 1", "ID_10, 3, 3, 0.0005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deck d2(std::string("modal-displacement-") + c.what, {CCX_FREQUENCY, CCX_MODAL_DYNAMIC});
    fixedTimeSteps(*d2.set, {1.0, 1.01}, 1e-5);
    d2.set->solvePart->modeCount = 4;
    d2.add(AllNodes, BC_FIXED_SUPPORT, {0, 0, 0}, {true, true, false});
    auto* base = new CAEBC(Base);
    base->setCombo(Base, "Shake", BC_DISPLACEMENT, 6);
    const std::vector<bool> z{false, false, true, false, false, false};
    for (unsigned s = 0; s <= 2; ++s)
      base->addStep(s, double(s), z, {0, 0, s == 2 ? c.now : c.before, 0, 0, 0}, kvGph::ConditionStepValue);
    d2.set->bcSet->addBC(base);
    writeBarMesh(d2.folder, 0.1, 1.0, 10);
    ASSERT_TRUE(d2.write()) << d2.writer.error();
    // ccx starts the step from rest: a base already off 0 at its start jumps there, which the
    // deck says (measured, held at 1 mm: the top swings between -9.1 and 9.0 mm).
    std::vector<std::string> rest;
    for (const std::string& m : d2.writer.warnings())
      if (m.find("starts from rest") != std::string::npos) rest.push_back(m);
    ASSERT_EQ(rest.size(), c.before != 0.0 ? 1u : 0u) << ::testing::PrintToString(d2.writer.warnings());
    if (!rest.empty()) {
      EXPECT_NE(rest[0].find("the displacement \"Shake\" is on at the start of the modal dynamic step 2"),
                std::string::npos)
          << rest[0];
    }
    const std::string t = d2.steps(), second = t.substr(t.find("** Step-2"));
    const std::string I = "    ";
    if (c.amplitude.empty()) {
      EXPECT_EQ(second.find("DISP_10"), std::string::npos) << second;
      EXPECT_NE(second.find(I + "*Boundary\n" + I + c.card + "\n"), std::string::npos) << second;
    } else {
      EXPECT_NE(second.find(I + "*AMPLITUDE, NAME=DISP_10_STEP_2_3\n" + I + c.amplitude + "\n" + I +
                            "*Boundary, AMPLITUDE=DISP_10_STEP_2_3\n" + I + c.card + "\n"),
                std::string::npos)
          << second;
    }
    EXPECT_EQ(t.substr(0, t.find("** Step-2")).find("AMPLITUDE"), std::string::npos) << t;
    if (std::string(c.what) != "moved on") continue;
    runCcx(d2.folder);
    double worst = 0.0, top = 0.0;
    int outputs = 0;
    for (const FrdBlock& b : readFrd(d2.folder / "calculix_korvan.frd")) {
      if (b.name != "DISP" || b.step != 2) continue;
      ++outputs;
      top = b.values.at(41)[2];
      worst = std::max(worst, std::abs(top - b.values.at(1)[2]));
    }
    EXPECT_GT(outputs, 0);
    EXPECT_LT(worst, 0.02 * d) << second;
    EXPECT_NEAR(top, d, 0.02 * d) << second;
  }
}

// A rotational velocity loads by the square of its speed, which ccx applies at once in a modal
// dynamic step, where the condition's table runs the speed from the row of the step before to the
// step's own. One whose speed changes goes out under an amplitude of that square along the line of
// the speed, in ten pieces: spun up from rest, brought to rest (written from the row before);
// one held needs none, and one that turns its axis while its speed changes cannot be ramped by
// one factor and refuses the deck, as does one whose square of the ratio of its speeds is beyond
// a double (its amplitude went out holding "inf" before). The bar spun up to 300 rad/s about an axis across its base over
// 10 ms (13 periods of its first mode) stretches as under the steady spin, rho w^2 L^3 / (3 E)
// (1.121e-3 m), and no further; before, the spin came on at once and the tip overshot to twice
// that, 2.24e-3 m.
TEST(CalculixDeck, ARotationThatChangesOverAModalDynamicStepRunsUnderAnAmplitudeOfItsSquare) {
  const double w = 300.0;
  struct Case {
    const char* what;
    std::vector<double> before, now;
    std::string amplitude, card;  // the amplitude's first data line, empty for none; the card's data line
    const char* refusal = "the rotational velocity \"Spin\" changes its point or axis over the modal dynamic step 2";
  };
  const std::vector<double> rest{0, 0, 0.05, 0, 1, 0, 0}, spin{w, 0, 0.05, 0, 1, 0, 0}, across{100, 0, 0.05, 0, 0, 1, 0};
  const Case cases[] = {
      {"slowed by a factor beyond a double", {1e150, 0, 0.05, 0, 1, 0, 0}, {1e-10, 0, 0.05, 0, 1, 0, 0}, "", "",
       "the rotational velocity \"Spin\" changes its speed over the modal dynamic step 2 by a ratio whose square is beyond "
       "the range of a double"},
      {"held", spin, spin, "", "Eall, CENTRIF, 90000, 0, 0.05, 0, 1, 0, 0"},
      {"spun up", rest, spin, "0, 0, 0.001, 0.01, 0.002, 0.04, 0.003, 0.09", "Eall, CENTRIF, 90000, 0, 0.05, 0, 1, 0, 0"},
      {"brought to rest", spin, rest, "0, 1, 0.001, 0.81, 0.002, 0.64, 0.003, 0.49",
       "Eall, CENTRIF, 90000, 0, 0.05, 0, 1, 0, 0"},
      {"turned", across, spin, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Deck d(std::string("modal-spin-") + c.what, {CCX_FREQUENCY, CCX_MODAL_DYNAMIC});
    fixedTimeSteps(*d.set, {1.0, 1.01}, 1e-5);
    d.axialBar(false);
    auto* body = new CAEBodyC(30);
    body->setCombo(30, "Spin", BC_ROTATIONAL_VELOCITY, 7);
    body->allBodies = true;
    for (unsigned s = 0; s <= 2; ++s)
      body->addStep(s, double(s), std::vector<bool>(7, true), s == 2 ? c.now : c.before, kvGph::ConditionStepValue);
    d.set->dcSet->add(30, body);
    if (c.card.empty()) {
      EXPECT_FALSE(d.write());
      EXPECT_NE(d.writer.error().find(c.refusal), std::string::npos) << d.writer.error();
      continue;
    }
    ASSERT_TRUE(d.write()) << d.writer.error();
    const std::string t = d.steps(), second = t.substr(t.find("** Step-2"));
    const std::string I = "    ";
    if (c.amplitude.empty()) {
      EXPECT_EQ(second.find("BODY_30"), std::string::npos) << second;
      EXPECT_NE(second.find(I + "*Dload\n" + I + c.card + "\n"), std::string::npos) << second;
    } else {
      EXPECT_NE(second.find(I + "*AMPLITUDE, NAME=BODY_30_STEP_2\n" + I + c.amplitude + "\n"), std::string::npos) << second;
      EXPECT_NE(second.find(I + "0.008, " + (c.now[0] == 0 ? "0.04" : "0.64") + ", 0.009, " + (c.now[0] == 0 ? "0.01" : "0.81") +
                            ", 0.01, " + (c.now[0] == 0 ? "0" : "1") + "\n" + I + "*Dload, AMPLITUDE=BODY_30_STEP_2\n" + I +
                            c.card + "\n"),
                std::string::npos)
          << second;
    }
    if (std::string(c.what) != "spun up") continue;
    runCcx(d.folder);
    const double steady = 7850.0 * w * w / (3.0 * 210e9);
    double largest = 0.0, tip = 0.0;
    for (const FrdBlock& b : readFrd(d.folder / "calculix_korvan.frd")) {
      if (b.name != "DISP" || b.step != 2) continue;
      tip = b.values.at(41)[2];
      largest = std::max(largest, tip);
    }
    EXPECT_LT(largest, 1.01 * steady) << second;
    EXPECT_NEAR(tip, steady, 0.01 * steady) << second;
  }
}

// ccx 2.20 damps by a material's structural damping in steady-state dynamics only, which the deck
// does not write: a modal dynamic step runs the same with it as without it, and a complex-frequency
// step of a turning bar finds the same modes, each with an imaginary part of 0 (ccx's results of
// the two decks are equal). The deck names the material whose damping goes unused, once, instead
// of passing it off as taken; a static study, which has nothing to damp, hears nothing of it.
TEST(CalculixDeck, AMaterialsDampingInAModalDynamicStudyIsReportedAsUnused) {
  struct Case {
    const char* what;
    std::vector<int> steps;
    const char* step;  // the step the warning names; none: no warning
  };
  for (const Case& c : {Case{"modal dynamic", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, "modal dynamic step 2"},
                        Case{"complex frequency", {CCX_FREQUENCY, CCX_COMPLEX_FREQUENCY}, "complex-frequency step 2"},
                        Case{"static", {CCX_STATIC}, nullptr}}) {
    SCOPED_TRACE(c.what);
    kvMat::MyMaterial steel{7, "Damped steel"};
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.0));
    steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    steel.addMatProperty(kvMat::MatPropertyType::ConstantDampingCoefficient, new kvMat::ConstantDampingCoefficient(0.2));
    Deck d(std::string("modal-damping-") + c.what, c.steps);
    d.set->dcSet->clear();
    d.set->dcSet->add(1, new CAEDC("Bar", &steel));
    const bool complex = c.steps.back() == CCX_COMPLEX_FREQUENCY;
    if (complex)
      d.modalBar(4, true);
    else
      d.axialBar(true);
    ASSERT_TRUE(d.write()) << d.writer.error();
    const std::string t = d.text();
    ASSERT_NE(t.find("*DAMPING, STRUCTURAL=0.2\n"), std::string::npos) << t;
    std::vector<std::string> named;
    for (const std::string& warning : d.writer.warnings())
      if (warning.find("damping") != std::string::npos) named.push_back(warning);
    if (!c.step) {
      EXPECT_TRUE(named.empty()) << named.front();
      continue;
    }
    ASSERT_EQ(named.size(), 1u) << ::testing::PrintToString(d.writer.warnings());
    for (const char* part : {"\"Damped steel\"", c.step, "undamped"})
      EXPECT_NE(named[0].find(part), std::string::npos) << part << ": " << named[0];
    // ccx moves the bar alike without the damping line, and finds the same modes.
    runCcx(d.folder);
    const fs::path bare = scratch("modal-damping-bare");
    std::string undamped = t;
    undamped.erase(undamped.find("*DAMPING, STRUCTURAL=0.2\n"), std::string("*DAMPING, STRUCTURAL=0.2\n").size());
    for (const char* name : {"/calculix_korvan.inp", "/mesh_korvan.inp"})
      writeFile(bare.string() + name, name[1] == 'c' ? undamped : readFile(d.folder / (name + 1)));
    runCcx(bare);
    const std::vector<FrdBlock> damped = readFrd(d.folder / "calculix_korvan.frd"), plain = readFrd(bare / "calculix_korvan.frd");
    const FrdBlock *a = lastBlock(damped, "DISP"), *b = lastBlock(plain, "DISP");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->values, b->values);
    const std::vector<double> modes = frequencies(d.folder / "calculix_korvan.dat");
    EXPECT_EQ(modes.size(), complex ? 8u : 4u);
    EXPECT_EQ(modes, frequencies(bare / "calculix_korvan.dat"));
  }
}

// ccx starts a modal dynamic step from rest: a bar given an initial velocity does not move in it
// (it does in a direct dynamic step). The deck says so instead of passing the card off as taken.
TEST(CalculixDeck, AnInitialVelocityBeforeAModalDynamicStepIsReportedAsIgnored) {
  Deck d("modal-velocity", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC});
  d.set->solvePart->modeCount = 4;
  d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
  d.set->icSet->addIC(3, new CAEIC(3, BC_INITIAL_VELOCITY, "Push", true, {}, {0, 0, -1}));
  writeBarMesh(d.folder, 0.1, 1.0, 10);
  ASSERT_TRUE(d.write()) << d.writer.error();
  EXPECT_NE(d.text().find("*INITIAL CONDITIONS, TYPE=VELOCITY"), std::string::npos);
  ASSERT_EQ(d.writer.warnings().size(), 1u);
  const std::string& w = d.writer.warnings()[0];
  EXPECT_NE(w.find("initial velocity \"Push\""), std::string::npos) << w;
  EXPECT_NE(w.find("modal dynamic step 2"), std::string::npos) << w;
  runCcx(d.folder);
}

// An initial velocity of six components on a model of solids alone: ccx aborts on the rotation
// lines (the nodes of solid elements have none), so the deck writes the three translations and
// names the rotations that it leaves out; a zero rotation is passed over in silence.
TEST(CalculixDeck, AnInitialVelocitysRotationsOnSolidsAreLeftOut) {
  struct Case {
    const char* what;
    std::vector<double> values;
    std::size_t warnings;
  };
  for (const Case& c : {Case{"turning", {0, 0, -1, 0, 0, 2}, 1}, Case{"still", {0, 0, -1, 0, 0, 0}, 0}}) {
    SCOPED_TRACE(c.what);
    Deck d(std::string("solid-velocity-") + c.what, {CCX_STATIC});
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    d.set->icSet->addIC(3, new CAEIC(3, BC_INITIAL_VELOCITY, "Push", true, {}, c.values));
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    ASSERT_TRUE(d.write()) << d.writer.error();
    const std::string t = d.text();
    EXPECT_NE(t.find("        Nall, 3, -1\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("Nall, 4,"), std::string::npos) << t;
    std::vector<std::string> rotations;
    for (const std::string& w : d.writer.warnings())
      if (w.find("rotations") != std::string::npos) rotations.push_back(w);
    ASSERT_EQ(rotations.size(), c.warnings);
    if (c.warnings) {
      EXPECT_NE(rotations[0].find("\"Push\""), std::string::npos) << rotations[0];
    }
    runCcx(d.folder);
  }
}

// ccx takes an initial velocity in a direct dynamic step only, and the deck writes none: a static
// step carries no inertia, and the bar given 1 m/s stays where its supports hold it (u = 0 where a
// dynamic step would give u = v t). The velocity went out as a card, with no word that it does
// nothing; it is named, in a transient study as in any other, while a velocity of 0 is not.
TEST(CalculixDeck, AnInitialVelocityThatNoStepTakesIsNamed) {
  struct Case {
    const char* what;
    std::vector<int> steps;
    eAnalysisType analysis;
    std::vector<double> values;
    const char* named;  // what the warning says of the steps; null: no warning
  };
  const std::vector<Case> table = {
      {"transient study of static steps", {CCX_STATIC, CCX_STATIC}, ANALYSIS_TRANSIENT, {0, 0, -1}, "no direct dynamic step"},
      {"frequency step", {CCX_FREQUENCY}, ANALYSIS_MODAL, {0, 1, 0}, "no direct dynamic step"},
      {"modal dynamic step", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, ANALYSIS_TRANSIENT, {0, 0, -1}, "modal dynamic step 2"},
      {"at rest", {CCX_STATIC}, ANALYSIS_TRANSIENT, {0, 0, 0}, nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("unused-velocity", c.steps, PHYSICS_STRUCTURAL, c.analysis);
    d.set->solvePart->modeCount = 4;
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    d.set->icSet->addIC(3, new CAEIC(3, BC_INITIAL_VELOCITY, "Push", true, {}, c.values));
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    ASSERT_TRUE(d.write()) << d.writer.error();
    std::vector<std::string> named;
    for (const std::string& w : d.writer.warnings())
      if (w.find("initial velocity \"Push\"") != std::string::npos) named.push_back(w);
    if (!c.named) {
      EXPECT_TRUE(named.empty()) << named.front();
      continue;
    }
    ASSERT_EQ(named.size(), 1u);
    EXPECT_NE(named[0].find(c.named), std::string::npos) << named[0];
  }
}

// ccx takes an initial pressure in a fluid study only: in a structural deck its card is read and
// does nothing (checked: the bar under its weight moves alike with and without it). A pressure of
// 2e5 Pa went out so with no word; it is named, and one of 0 is not.
TEST(CalculixDeck, AnInitialPressureOfAStructuralStudyIsNamedAsIgnored) {
  for (const double p : {2e5, 0.0}) {
    SCOPED_TRACE(p);
    Deck d("structural-pressure", {CCX_STATIC}, PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT);
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    d.set->icSet->addIC(4, new CAEIC(4, BC_INITIAL_PRESSURE, "Charge", true, {}, {p}));
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    ASSERT_TRUE(d.write()) << d.writer.error();
    bool named = false;
    for (const std::string& w : d.writer.warnings()) named = named || w.find("initial pressure \"Charge\"") != std::string::npos;
    EXPECT_EQ(named, p != 0.0) << ::testing::PrintToString(d.writer.warnings());
    runCcx(d.folder);
  }
}

// An initial velocity or pressure scoped to faces, edges or vertices: the mesh file holds the node
// sets of initial conditions on bodies only, and ccx stopped on the card naming the missing set
// ("*ERROR reading *INITIAL CONDITIONS: node set ID_5", exit 201). The deck is refused, naming the
// condition; where the mesh file holds the set (a condition on bodies) the card goes out and ccx
// reads it.
TEST(CalculixDeck, AnInitialConditionWhoseNodeSetTheMeshFileLacksIsRefused) {
  const struct {
    const char* what;
    BCType type;
    std::vector<double> values;
    const char* named;
  } cases[] = {
      {"velocity", BC_INITIAL_VELOCITY, {0, 0, -1}, "the initial velocity \"Start\" has no nodes in the mesh file"},
      {"pressure", BC_INITIAL_PRESSURE, {2e5}, "the initial pressure \"Start\" has no nodes in the mesh file"},
  };
  for (const auto& c : cases)
    for (const bool held : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (held ? ", set in the mesh file" : ", no set in the mesh file"));
      Deck d("initial-set", {CCX_STATIC}, PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT);
      d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
      d.set->icSet->addIC(5, new CAEIC(5, c.type, "Start", false, {1}, c.values));
      writeBarMesh(d.folder, 0.1, 1.0, 10);
      if (!held) {
        EXPECT_FALSE(d.write());
        EXPECT_NE(d.writer.error().find(c.named), std::string::npos) << d.writer.error();
        continue;
      }
      {
        std::ofstream mesh(d.folder / "mesh_korvan.inp", std::ios::app);
        mesh << "*NSET, NSET=ID_5\n1, 2, 3, 4\n";
      }
      ASSERT_TRUE(d.write()) << d.writer.error();
      EXPECT_NE(d.text().find("ID_5, "), std::string::npos) << d.text();
      runCcx(d.folder);
    }
}

// The node sets of the mesh file, GENERATE ranges included, are those of the file's nodes: a
// range that reaches past its last node or names more nodes than the file holds (a damaged or
// hostile file, whose "1, 4294967295" would take gigabytes to expand) gives no sets and says why,
// and the deck that needs them is refused.
TEST(CalculixDeck, MeshNodeSetRangesStayWithinTheFilesNodes) {
  const std::string nodes = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 2, 0, 0\n4, 3, 0, 0\n5, 4, 0, 0\n6, 5, 0, 0\n";
  const struct {
    const char* what;
    std::string text;
    std::vector<unsigned> set5;  // the set ID_5 read
    const char* error;           // what the error names, "" for none
  } cases[] = {
      {"a whole range", nodes + "*NSET, NSET=ID_5, GENERATE\n1, 6\n", {1, 2, 3, 4, 5, 6}, ""},
      {"a range with a step", nodes + "*NSET, NSET=ID_5, GENERATE\n2, 6, 2\n", {2, 4, 6}, ""},
      {"a range before the nodes", "*NSET, NSET=ID_5, GENERATE\n3, 5\n" + nodes, {3, 4, 5}, ""},
      {"a listed set", nodes + "*NODE OUTPUT\nU\n*NSET, NSET=ID_5\n6, 1\n", {1, 6}, ""},
      {"a range past the last node", nodes + "*NSET, NSET=ID_5, GENERATE\n1, 7\n", {}, "ID_5"},
      {"a range to the largest id", nodes + "*NSET, NSET=ID_5, GENERATE\n1, 4294967295\n", {}, "4294967295"},
      {"a range without nodes", "*NSET, NSET=ID_5, GENERATE\n1, 2\n", {}, "last node 0"},
      // A damaged node id made the last node huge, and the range within it took 16 GB.
      {"a range within a damaged node id", nodes + "1099511627776, 3, 0, 0\n*NSET, NSET=ID_5, GENERATE\n1, 4294967296\n",
       {}, "more than the file's 7 nodes"},
  };
  const fs::path folder = scratch("ccx-deck-node-set-ranges");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(folder / "mesh.inp", c.text);
    unsigned long long lastElement = 0;
    std::string error;
    const auto sets = CalculiXControl::readMeshNodeSets((folder / "mesh.inp").string(), lastElement, &error);
    const auto found = sets.find(5);
    EXPECT_EQ(found == sets.end() ? std::vector<unsigned>{} : found->second, c.set5);
    if (*c.error) EXPECT_NE(error.find(c.error), std::string::npos) << error;
    else EXPECT_EQ(error, "");
  }

  // A deck whose initial velocity lies on the damaged set is refused, saying which set it is.
  Deck d("initial-set-range", {CCX_STATIC}, PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT);
  d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
  d.set->icSet->addIC(5, new CAEIC(5, BC_INITIAL_VELOCITY, "Start", false, {1}, {0, 0, -1}));
  writeBarMesh(d.folder, 0.1, 1.0, 10);
  {
    std::ofstream mesh(d.folder / "mesh_korvan.inp", std::ios::app);
    mesh << "*NSET, NSET=ID_5, GENERATE\n1, 4294967295\n";
  }
  EXPECT_FALSE(d.write());
  EXPECT_NE(d.writer.error().find("node set ID_5"), std::string::npos) << d.writer.error();
}

// Damaged copies of a small mesh file with listed and generated node sets, beams and a beam
// section (cut, bytes flipped, numbers made huge or negative, words overwritten) and random
// mutants of it, each read in a child within the limits of its size: the node sets come back or
// are refused with a reason, and the parts and rotating nodes come back, never a crash, a hang
// or gigabytes for a range that a damaged number made huge.
TEST(CalculixDeck, DamagedMeshFilesGiveTheirNodeSetsOrARefusal) {
  const std::string valid =
      "*NODE, NSET=Nall\n1, 0, 0, 0\n2, 1, 0, 0\n3, 2, 0, 0\n4, 3, 0, 0\n5, 4, 0, 0\n6, 5, 0, 0\n"
      "*ELEMENT, TYPE=B31, ELSET=Eall\n1, 1, 2\n2, 2, 3\n"
      "*NSET, NSET=ID_5, GENERATE\n1, 6, 1\n*NSET, NSET=ID_7\n2, 4,\n6\n"
      "*BEAM SECTION, ELSET=ID_2, MATERIAL=ID_7, SECTION=RECT\n0.1, 0.2\n0, 0, 1\n";
  const std::string file = (scratch("ccx-deck-damaged-mesh-sets") / "mesh.inp").string();
  auto read = [](const std::string& path) -> std::string {
    unsigned long long lastElement = 0;
    std::string error;
    const auto sets = CalculiXControl::readMeshNodeSets(path, lastElement, &error);
    if (!error.empty()) return sets.empty() ? "refused" : "refused, yet sets were kept";
    std::string text = "read";
    for (const auto& [id, nodes] : sets) text += " " + std::to_string(id) + ":" + std::to_string(nodes.size());
    // The parts and the nodes of beams and shells come from the same file.
    if (const auto members = CalculiXControl::readMeshMembers(path))
      text += " sections:" + std::to_string(members->sectionSets.size()) +
              " rotating:" + std::to_string(members->rotationNodes.size());
    return text;
  };
  const MutationTest::Summary copies = MutationTest::runDamagedCopies(valid, file, read, true);
  EXPECT_TRUE(copies.failures.empty()) << MutationTest::joined(copies.failures);
  EXPECT_GT(copies.refused, 0);
  const MutationTest::Summary mutants = MutationTest::runMutants(valid, file, 51000, 200, [&read](const std::string& path) {
    const std::string outcome = read(path);
    return outcome.compare(0, 5, "read ") == 0 || outcome == "read" ? std::string("read") : outcome;
  });
  EXPECT_TRUE(mutants.failures.empty()) << MutationTest::joined(mutants.failures);
}

// CalculiX has no card for the self contact of one body: the deck leaves it out and says so,
// where the study solved as if the contact held, the bonded contact beside it written as usual.
TEST(CalculixDeck, ASelfContactIsReportedAsLeftOut) {
  Deck d("self-contact", {CCX_STATIC});
  d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
  d.set->dcSet->add(9, new CAEContact(9, "Skin", CONTACT_SELF, 0.2, FORMULATION_PENALTY, false));
  d.set->dcSet->add(11, new CAEContact(11, "Glue", CONTACT_BONDED));
  ASSERT_TRUE(d.write()) << d.writer.error();
  EXPECT_NE(d.text().find("*Tie, Name=ID_11"), std::string::npos) << d.text();
  ASSERT_EQ(d.writer.warnings().size(), 1u);
  const std::string& w = d.writer.warnings()[0];
  EXPECT_NE(w.find("self contact \"Skin\""), std::string::npos) << w;
  EXPECT_NE(w.find("left out"), std::string::npos) << w;
}

// A frictionless or frictional contact pair gives ccx no gap conductance: in a heat-transfer case
// the faces it joins stay insulated from each other (measured: 100 and 0 degrees on its two
// sides where a tie gives 50 and 50). The deck says so; a bonded contact, which ties the
// temperatures, and a structural case get no warning.
TEST(CalculixDeck, AContactPairInAHeatTransferCaseIsReportedAsPassingNoHeat) {
  const struct {
    const char* what;
    ePhysicsType physics;
    eContactType type;
    bool warned;
  } cases[] = {
      {"frictionless, thermal", PHYSICS_THERMAL, CONTACT_FRICTIONLESS, true},
      {"frictional, thermal", PHYSICS_THERMAL, CONTACT_FRICTIONAL, true},
      {"bonded, thermal", PHYSICS_THERMAL, CONTACT_BONDED, false},
      {"frictional, structural", PHYSICS_STRUCTURAL, CONTACT_FRICTIONAL, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool thermal = c.physics == PHYSICS_THERMAL;
    Deck d(thermal ? "heat-contact" : "structural-contact", {thermal ? CCX_HEAT_TRANSFER : CCX_STATIC}, c.physics);
    if (thermal)
      d.add(Base, BC_TEMPERATURE, {300});
    else
      d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    d.set->dcSet->add(9, new CAEContact(9, "Touch", c.type, 0.3, FORMULATION_PENALTY, false));
    ASSERT_TRUE(d.write()) << d.writer.error();
    bool warned = false;
    for (const std::string& w : d.writer.warnings())
      warned = warned || (w.find("contact \"Touch\" passes no heat") != std::string::npos);
    EXPECT_EQ(warned, c.warned);
  }
}

// ccx takes a contact pair's stiffness, where its cards state none, from the first material
// block per unit length of the deck: 50 times the Young's modulus, or for a hyperelastic block
// 50 times its first constant (C10 of a Neo-Hooke block: measured with ccx 2.20, the stack of two
// rubber blocks presses alike with no stiffness and with one of 50 C10). A deck in metres states
// the stiffness of one in millimetres from the modulus; a first material without a Young's
// modulus (a hyperelastic one) left the contact 1000 times softer in metres than in millimetres
// without a word. The deck now says so, naming the contact and the material; one in
// millimetres, a bonded contact (a tie takes no stiffness) and a first material with a modulus,
// whose stiffness is stated, warn of nothing.
TEST(CalculixDeck, AContactInMetresWithoutAModulusToTakeItsStiffnessFromSaysSo) {
  const struct {
    const char* what;
    bool modulus;
    eContactType type;
    unsigned unitSystem;
    bool warned;
  } cases[] = {
      {"frictional, no modulus, metres", false, CONTACT_FRICTIONAL, 1, true},
      {"frictionless, no modulus, metres", false, CONTACT_FRICTIONLESS, 1, true},
      {"frictional, no modulus, millimetres", false, CONTACT_FRICTIONAL, 3, false},
      {"bonded, no modulus, metres", false, CONTACT_BONDED, 1, false},
      {"frictional, a modulus, metres", true, CONTACT_FRICTIONAL, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Deck d("contact-without-modulus", {CCX_STATIC});
    if (c.modulus) {
      d.material.reset(new AnsweringMaterial(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5));
      d.set->dcSet->getDCs().at(Part)->materials = {d.material.get()};
    }
    d.set->systemPart->unitSystem = int(c.unitSystem);
    d.set->meshPart->lengthScale = c.unitSystem == 3 ? 0.001 : 1.0;
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    d.set->dcSet->add(9, new CAEContact(9, "Touch", c.type, 0.3, FORMULATION_PENALTY, false));
    ASSERT_TRUE(d.write()) << d.writer.error();
    std::vector<std::string> soft;
    for (const std::string& w : d.writer.warnings())
      if (w.find("stiffness") != std::string::npos) soft.push_back(w);
    ASSERT_EQ(soft.size(), c.warned ? 1u : 0u) << ::testing::PrintToString(d.writer.warnings());
    if (c.warned) {
      for (const char* named : {"contact \"Touch\"", "material \"Test material\"", "Young's modulus", "1000 times softer"})
        EXPECT_NE(soft[0].find(named), std::string::npos) << named << ": " << soft[0];
    }
    if (c.modulus) {
      EXPECT_NE(d.text().find("Pressure-overclosure=Hard\n1.05e+16\n"), std::string::npos) << d.text();
    }
  }
}

// A contact pair's stiffness in a deck in metres comes from the first material's Young's
// modulus: a modulus left blank holds the unset marker (a tiny number above 0), which must never
// become a stiffness. The material block refuses such a material first, naming it, and the
// previous deck stays.
TEST(CalculixDeck, AContactDoesNotTakeItsStiffnessFromABlankModulus) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial blank(7, "Blank steel");
    blank.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(kvUnit::dInvalidValue, kvUnit::UnitType(51), 0.3));
    Deck d("contact-blank-modulus", {CCX_STATIC});
    d.set->dcSet->getDCs().at(Part)->materials = {&blank};
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    d.set->dcSet->add(9, new CAEContact(9, "Touch", CONTACT_FRICTIONAL, 0.3, FORMULATION_PENALTY, false));
    writeFile(d.folder / "calculix_korvan.inp", "old\n");
    EXPECT_FALSE(d.write()) << d.text();
    EXPECT_NE(d.writer.error().find("\"Blank steel\""), std::string::npos) << d.writer.error();
    EXPECT_EQ(d.text(), "old\n");
  }
}

// ccx stops a transient heat-transfer step that has no initial temperatures ("please define
// initial conditions for the temperature"); the deck is refused with the reason before any run,
// and with an initial temperature the step runs and starts from it.
TEST(CalculixDeck, TransientHeatTransferNeedsAnInitialTemperature) {
  const struct {
    const char* what;
    eAnalysisType analysis;
    std::vector<double> start;  // the initial temperature's values; none: no initial condition
    bool refused;
  } cases[] = {
      {"transient without an initial temperature", ANALYSIS_TRANSIENT, {}, true},
      {"transient with an initial temperature", ANALYSIS_TRANSIENT, {293.15}, false},
      {"steady state without an initial temperature", ANALYSIS_STATIC, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Deck d("transient-heat", {CCX_HEAT_TRANSFER, CCX_HEAT_TRANSFER}, PHYSICS_THERMAL, c.analysis);
    d.add(Base, BC_TEMPERATURE, {373.15});
    // An initial temperature without a value writes no card and starts nothing.
    d.set->icSet->addIC(8, new CAEIC(8, BC_INITIAL_TEMPERATURE, "Empty", true, {}, {}));
    if (!c.start.empty()) d.set->icSet->addIC(9, new CAEIC(9, BC_INITIAL_TEMPERATURE, "T0", true, {}, c.start));
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    const std::string why = CalculiXControl::refusedSteps(*d.set);
    EXPECT_EQ(d.write(), !c.refused) << d.writer.error();
    if (c.refused) {
      EXPECT_NE(why.find("initial temperature"), std::string::npos) << why;
      EXPECT_NE(d.writer.error().find("load step 1 has none"), std::string::npos) << d.writer.error();
      EXPECT_FALSE(fs::exists(d.folder / "calculix_korvan.inp"));
      continue;
    }
    EXPECT_EQ(why, "");
    runCcx(d.folder);
    const std::vector<FrdBlock> blocks = readFrd(d.folder / "calculix_korvan.frd");
    const FrdBlock* t = lastBlock(blocks, "NDTEMP");
    ASSERT_NE(t, nullptr);
    // The base holds 373.15 K and heats the bar from its start (the steady bar is at 373.15 K
    // throughout); the coarse transient dips a few mK below the start far from the base.
    for (const auto& [node, values] : t->values) {
      ASSERT_FALSE(values.empty());
      EXPECT_GE(values[0], (c.start.empty() ? 373.15 : c.start[0]) - 0.1) << node;
      EXPECT_LE(values[0], 373.15 + 1e-6) << node;
    }
  }
}

// An initial temperature left blank (the unset marker) has no value: it went out as 273.15 K from
// a case in degrees Celsius and as 7.9e-31 K, near absolute zero, from one in kelvin, the start
// of a transient heat study or the strain-free temperature of a heated structure. The deck is
// refused, naming the condition, and the deck written before is kept.
TEST(CalculixDeck, AnInitialTemperatureLeftBlankIsRefused) {
  const struct {
    const char* what;
    unsigned units;
    double start;
    const char* line;  ///< the initial-condition data line; nullptr: refused
  } cases[] = {
      {"20 C", 3, 20.0, "Nall, 293.15\n"},
      {"300 K", 1, 300.0, "Nall, 300\n"},
      {"blank, Celsius case", 3, kvUnit::invalidValue(), nullptr},
      {"blank, kelvin case", 1, kvUnit::invalidValue(), nullptr},
  };
  for (ePhysicsType physics : {PHYSICS_THERMAL, PHYSICS_STRUCTURAL}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (physics == PHYSICS_THERMAL ? ", transient heat" : ", heated structure"));
      Deck d("initial-temperature-blank", {physics == PHYSICS_THERMAL ? CCX_HEAT_TRANSFER : CCX_STATIC}, physics,
             physics == PHYSICS_THERMAL ? ANALYSIS_TRANSIENT : ANALYSIS_STATIC);
      d.set->systemPart->unitSystem = int(c.units);
      d.set->meshPart->lengthScale = c.units == 3 ? 0.001 : 1.0;
      if (physics == PHYSICS_STRUCTURAL) d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
      d.add(physics == PHYSICS_THERMAL ? Base : AllNodes, BC_TEMPERATURE, {c.units == 3 ? 100.0 : 373.15});
      d.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "T0", true, {}, {c.start}));
      writeFile(d.folder / "calculix_korvan.inp", "old deck\n");
      if (c.line) {
        ASSERT_TRUE(d.write()) << d.writer.error();
        EXPECT_NE(d.text().find(std::string("*INITIAL CONDITIONS, TYPE=TEMPERATURE\n") + c.line), std::string::npos)
            << d.text();
        continue;
      }
      EXPECT_FALSE(d.write()) << d.text();
      EXPECT_NE(d.writer.error().find("initial temperature of initial condition 40"), std::string::npos)
          << d.writer.error();
      EXPECT_EQ(d.text(), "old deck\n");
    }
  }
}

// ccx starts every node that no initial temperature names at 0 K and says nothing: in a case of
// two parts whose initial temperatures on parts leave one out, that part would start at 0 K. The
// deck is refused, naming the part. An initial temperature on all bodies covers every part; one
// on faces names no part, and which parts its nodes lie in is not known to the deck, which takes it
// as it is where the mesh file holds its node set.
TEST(CalculixDeck, TransientInitialTemperaturesOnPartsCoverEveryPart) {
  const struct {
    const char* what;
    std::vector<std::vector<unsigned>> parts;  // one initial temperature per entry, on these parts
    bool allBodies;
    const char* refusedPart;  // nullptr: written
  } cases[] = {
      {"on the bar only", {{Part}}, false, "Lid"},
      {"on the lid only", {{2}}, false, "Bar"},
      {"on both parts in one condition", {{Part, 2}}, false, nullptr},
      {"on both parts in two conditions", {{Part}, {2}}, false, nullptr},
      {"on all bodies", {{}}, true, nullptr},
      {"on faces, naming no part", {{}}, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Deck d("transient-heat-parts", {CCX_HEAT_TRANSFER}, PHYSICS_THERMAL, ANALYSIS_TRANSIENT);
    d.set->dcSet->add(2, new CAEDC("Lid", d.material.get()));
    d.add(Base, BC_TEMPERATURE, {373.15});
    unsigned id = 30;
    for (const auto& parts : c.parts)
      d.set->icSet->addIC(id, new CAEIC(id, BC_INITIAL_TEMPERATURE, "T0", c.allBodies, parts, {293.15})), ++id;
    // A condition without a value starts nothing and covers nothing.
    d.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Empty", false, {2}, {}));
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    {
      // The node sets of the initial temperatures, which the card names.
      std::ofstream mesh(d.folder / "mesh_korvan.inp", std::ios::app);
      mesh << "*NSET, NSET=ID_30\n1, 2, 3, 4\n*NSET, NSET=ID_31\n5, 6, 7, 8\n";
    }
    const std::string why = CalculiXControl::refusedSteps(*d.set);
    if (!c.refusedPart) {
      EXPECT_EQ(why, "");
      EXPECT_TRUE(d.write()) << d.writer.error();
      continue;
    }
    const std::string named = std::string("the part \"") + c.refusedPart + "\" has none";
    EXPECT_NE(why.find(named), std::string::npos) << why;
    EXPECT_FALSE(d.write());
    EXPECT_NE(d.writer.error().find(named), std::string::npos) << d.writer.error();
    EXPECT_FALSE(fs::exists(d.folder / "calculix_korvan.inp"));
  }
}

TEST(CalculixDeck, ConstantsOneValueEachInDeckUnits) {
  Deck d("constants", {CCX_HEAT_TRANSFER}, PHYSICS_THERMAL);
  d.set->constantSet->add(kvUnit::PhysicalConstantType(9), {6.674e-11, 1.0});
  d.set->constantSet->add(kvUnit::PhysicalConstantType(3), {9.81});
  d.add(Top, BC_RADIATION, {0.8, 300.0});
  d.writer.setFaceSetSource([](unsigned id) { return id == Top ? std::vector<int>{2} : std::vector<int>{}; });
  ASSERT_TRUE(d.write()) << d.writer.error();
  CalculiXControl::setFaceSetSource({});
  // Radiation gets absolute zero and the Stefan-Boltzmann constant; deck temperatures are kelvin.
  EXPECT_NE(d.text().find("*PHYSICAL CONSTANTS, ABSOLUTE ZERO=0, STEFAN BOLTZMANN=5.670374419e-08, NEWTON GRAVITY=6.674e-11\n"),
            std::string::npos)
      << d.text();
  EXPECT_NE(d.steps().find("    *Radiate\n    ID_11_S2, R2, 300, 0.8\n"), std::string::npos);
  ASSERT_EQ(d.writer.warnings().size(), 2u);
}

// A Stefan-Boltzmann constant that overflows in the deck's units (1e305 BTU/(s in^2 degF^4) is no
// number of W/(m^2 K^4)) was refused as "a value" of the case: the deck names the constant, and
// the earlier deck stays.
TEST(CalculixDeck, AConstantThatOverflowsInTheDecksUnitsIsNamed) {
  Deck d("constant-overflow", {CCX_HEAT_TRANSFER}, PHYSICS_THERMAL);
  d.set->systemPart->unitSystem = 4;  // in, s, degF: the deck is SI
  d.set->meshPart->lengthScale = 0.0254;
  d.set->constantSet->add(kvUnit::PhysicalConstantType(4), {1e305});
  writeBarMesh(d.folder, 0.1, 1.0, 10);
  writeFile(d.folder / "calculix_korvan.inp", "old\n");
  const bool written = d.write();
  expectOverflowRefusal(written, d.writer.error(), "the physical constant STEFAN BOLTZMANN", d.text());
}

TEST(CalculixDeck, RefusedCasesKeepThePreviousDeck) {
  struct Case {
    const char* what;
    std::function<void(Deck&)> spoil;
    const char* reason;
  };
  const std::vector<Case> table = {
      {"steady-state dynamics", [](Deck& d) { d.set->solvePart->setAnalysisType({CCX_STEADY_STATE_DYNAMICS}); }, "frequency range"},
      {"unknown units", [](Deck& d) { d.set->systemPart->unitSystem = 0; }, "units"},
      {"unknown length scale", [](Deck& d) { d.set->meshPart->lengthScale = 0.0; }, "units"},
      {"material refused", [](Deck& d) { d.material->refuse = true; }, "material"},
      {"part without material", [](Deck& d) { d.set->dcSet->add(2, new CAEDC("Empty", nullptr)); }, "no material"},
      {"no eigenvalues", [](Deck& d) { d.set->solvePart->setAnalysisType({CCX_FREQUENCY}); d.set->solvePart->modeCount = 0; }, "eigenvalues"},
      {"initial acceleration", [](Deck& d) { d.set->icSet->addIC(3, new CAEIC(3, BC_INITIAL_ACCELERATION, "a", true, {}, {0, 0, 1})); }, "acceleration"},
      // The deck has no card for them: the study would be solved without their loads.
      {"remote force", [](Deck& d) { d.add(20, BC_REMOTE_FORCE, {0, 0, 5, 0, 0, 0}); }, "remote force \"C\" has no card in the CalculiX deck"},
      {"moment", [](Deck& d) { d.add(21, BCType(12), {0, 0, 2}); }, "moment \"C\" has no card in the CalculiX deck"},
      // Nor is there a reference node for the rigid body of a remote displacement, even one that
      // holds its faces still.
      {"remote displacement", [](Deck& d) { d.add(22, BC_REMOTE_DISPLACEMENT, {0, 0, 0, 0, 0, 0}, std::vector<bool>(6, true)); },
       "remote displacement \"C\" has no card in the CalculiX deck"},
      // Nor an equation tying the two sides of a periodic condition.
      {"periodic condition", [](Deck& d) { d.add(24, BC_PERIODIC, {}); }, "periodic condition \"C\" has no card in the CalculiX deck"},
      // A spring's elements go on the nodes of its set, and a spring whose constant was left
      // blank would hold with the unset marker.
      {"spring without nodes", [](Deck& d) { d.add(23, BC_SPRING, {1e3}); }, "spring \"C\" has no nodes in the mesh file"},
      {"blank spring", [](Deck& d) { d.add(23, BC_SPRING, {kvUnit::invalidValue()}); }, "spring \"C\" has no spring constant"},
      // A tie reaching 1e306 m is no number of millimetres: its tolerance went out as "inf".
      {"tie reach beyond the deck's length unit",
       [](Deck& d) {
         d.set->systemPart->unitSystem = 3;
         d.set->meshPart->lengthScale = 0.001;
         auto* glue = new CAEContact(5, "Glue", CONTACT_BONDED);
         glue->tieReach = 1e306;
         d.set->dcSet->add(5, glue);
       },
       "the tie reach of the contact \"Glue\" overflows in the deck's units"},
  };
  for (const Case& c : table) {
    Deck d("refused", {CCX_STATIC});
    const std::string before = "previous deck\n\x01 bytes \r\n";
    writeFile(d.folder / "calculix_korvan.inp", before);
    c.spoil(d);
    EXPECT_FALSE(d.write()) << c.what;
    EXPECT_NE(d.writer.error().find(c.reason), std::string::npos) << c.what << ": " << d.writer.error();
    EXPECT_EQ(readFile(d.folder / "calculix_korvan.inp"), before) << c.what;
    std::size_t files = 0;
    for (auto& e : fs::directory_iterator(d.folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << c.what << ": a temporary file was left";
  }
  // A write that fails on the device keeps the previous deck byte for byte.
  Deck d("full-device", {CCX_STATIC});
  const std::string before = "previous deck\n\x01 bytes \r\n";
  writeFile(d.folder / "calculix_korvan.inp", before);
  EXPECT_EQ(caseTest::writeUnderFileLimit([&] { return d.write(); }, 100), caseTest::LimitedWrite::Failed);
  EXPECT_EQ(readFile(d.folder / "calculix_korvan.inp"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(d.folder), fs::directory_iterator()), 1);
}

TEST(CalculixDeck, CaseHubWritesTheDeckAndSaysWhyNot) {
  CCaeHub hub;
  std::unique_ptr<DeckMaterial> material(new DeckMaterial(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5));
  CAESet* set = barCase(3, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STEADY_STATE_DYNAMICS}, material.get());
  hub.setCAE(1, set);
  hub.setActiveDocument(1, "Bar", "CalculiX");
  const fs::path folder = scratch("ccx-hub") / "study with blanks";
  CaeStatus status = hub.writeCalculiXScript(folder.string());
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find("steady-state dynamics"), std::string::npos) << status.message;
  set->solvePart->setAnalysisType({CCX_STATIC});
  status = hub.writeCalculiXScript(folder.string());
  ASSERT_TRUE(status.ok) << status.message;
  EXPECT_EQ(material->lastUnitId, 3u);
  // ccx reads the deck and its mesh in a folder whose name holds blanks.
  auto* fixed = new CAEBC(Base);
  fixed->setCombo(Base, "Fixed", BC_FIXED_SUPPORT, 3);
  fixed->addStep(1, 1.0, {true, true, true}, {0, 0, 0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(fixed);
  auto* pull = new CAEBC(Top);
  pull->setCombo(Top, "Pressure", BC_PRESSURE, 3);
  pull->addStep(1, 1.0, {true}, {-10.0}, kvGph::ConditionStepValue);  // MPa, pulling
  set->bcSet->addBC(pull);
  writeBarMesh(folder, 100.0, 1000.0, 10);
  CalculiXControl::setFaceSetSource([](unsigned id) { return id == Top ? std::vector<int>{2} : std::vector<int>{}; });
  status = hub.writeCalculiXScript(folder.string());
  CalculiXControl::setFaceSetSource({});
  ASSERT_TRUE(status.ok) << status.message;
  runCcx(folder);
  const auto results = readFrd(folder / "calculix_korvan.frd");
  const FrdBlock* disp = lastBlock(results, "DISP");
  ASSERT_TRUE(disp);
  const double expected = 10.0 * 1000.0 / 210000.0;  // p L / E in mm
  EXPECT_NEAR(disp->values.at(41)[2], expected, 2e-5 * expected);
}

// An eigenvalue step takes its mass from the densities: ccx stops when no material has one, and a
// part whose material has none is a body of stiffness without mass, on which ccx gives no
// frequencies (or crashes). A frequency or modal study with such a material is refused naming it
// and the previous deck kept; a static one, or the material given a density, is written.
TEST(CalculixDeck, AnEigenvalueStepRefusesAMaterialWithoutDensity) {
  kvMat::MaterialHub::initialize(0);
  {
    SteelAndMassless materials;
    kvMat::MyMaterial &steel = materials.steel, &bare = materials.bare;
    const struct {
      std::vector<int> steps;
      bool refused;
    } table[] = {{{CCX_FREQUENCY}, true}, {{CCX_STATIC, CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, true}, {{CCX_STATIC}, false}};
    for (const auto& c : table) {
      SCOPED_TRACE(c.steps.size());
      Deck d("massless", c.steps);
      d.set->solvePart->modeCount = 2;
      d.barAndCap(&steel, &bare);
      writeFile(d.folder / "calculix_korvan.inp", "old\n");
      EXPECT_EQ(d.write(), !c.refused) << d.writer.error();
      if (!c.refused) continue;
      EXPECT_NE(d.writer.error().find("\"Massless steel\""), std::string::npos) << d.writer.error();
      EXPECT_NE(d.writer.error().find("\"Cap\""), std::string::npos) << d.writer.error();
      EXPECT_NE(d.writer.error().find("density"), std::string::npos) << d.writer.error();
      EXPECT_EQ(d.text(), "old\n");
    }
    bare.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    Deck d("massless", {CCX_FREQUENCY});
    d.set->solvePart->modeCount = 2;
    d.barAndCap(&steel, &bare);
    EXPECT_TRUE(d.write()) << d.writer.error();
  }
  kvMat::MaterialHub::destruct();
}

// A gravity, a body acceleration or a rotation loads a part by its density: ccx 2.20 stops on
// "no density was assigned to any material" at any such card (even one of 0) where no material
// has one, and beside a material that has one solves the part without it as weightless, with a
// warning only. The deck is refused naming the material, the part and the load, the previous
// deck kept, whichever way the load reaches the part, and also where the material is written
// for another part the load does not reach; a body force (given per volume), a load on the
// other part alone, or a gravity or an acceleration of 0 or left blank (which goes out as no
// card), is written.
TEST(CalculixDeck, AMassLoadRefusesAPartWhoseMaterialHasNoDensity) {
  kvMat::MaterialHub::initialize(0);
  {
    const double blank = kvUnit::invalidValue();
    SteelAndMassless materials;
    kvMat::MyMaterial &steel = materials.steel, &bare = materials.bare;
    const struct {
      const char* what;
      kvMat::MyMaterial* bar;
      BCType type;
      std::vector<unsigned> parts;  // empty: all bodies
      std::vector<double> row;
      bool refused;
    } table[] = {
        {"gravity on all bodies", &steel, BC_EARTH_GRAVITY, {}, {0, 0, -9.807}, true},
        {"acceleration on the cap", &steel, BC_BODY_ACCELERATION, {2}, {0, 0, -1.0}, true},
        {"rotation on the cap", &steel, BC_ROTATIONAL_VELOCITY, {2}, {10, 0, 0, 0, 0, 0, 1}, true},
        {"rotation on the cap, its material also the bar's", &bare, BC_ROTATIONAL_VELOCITY, {2},
         {10, 0, 0, 0, 0, 0, 1}, true},
        {"rotation on the bar", &steel, BC_ROTATIONAL_VELOCITY, {1}, {10, 0, 0, 0, 0, 0, 1}, false},
        // Its CENTRIF card goes out at 0, and ccx stops on it where no material has a density.
        {"rotation of 0 on the cap", &steel, BC_ROTATIONAL_VELOCITY, {2}, {0, 0, 0, 0, 0, 0, 1}, true},
        {"body force on all bodies", &steel, BC_BODY_FORCE, {}, {0, 0, -1.0}, false},
        // No card goes out for a gravity or an acceleration of 0 in every step: nothing to take.
        {"gravity of 0 on all bodies", &steel, BC_EARTH_GRAVITY, {}, {0, 0, 0}, false},
        {"acceleration of 0 on the cap", &steel, BC_BODY_ACCELERATION, {2}, {0, 0, 0}, false},
        {"acceleration of 0 on the cap, x and y left blank", &steel, BC_BODY_ACCELERATION, {2}, {blank, blank, 0}, false},
        {"gravity left blank on all bodies", &steel, BC_EARTH_GRAVITY, {}, {blank, blank, blank}, false},
    };
    for (const auto& c : table) {
      SCOPED_TRACE(c.what);
      Deck d("mass-load", {CCX_STATIC});
      d.barAndCap(c.bar, &bare);
      d.set->dcSet->add(30, twoStepBodyLoad(c.type, c.parts, c.row));
      writeFile(d.folder / "calculix_korvan.inp", "old\n");
      EXPECT_EQ(d.write(), !c.refused) << d.writer.error();
      if (!c.refused) {
        if (c.type != BC_ROTATIONAL_VELOCITY && c.type != BC_BODY_FORCE) {
          EXPECT_EQ(d.steps().find("Grav"), std::string::npos) << d.steps();
        }
        continue;
      }
      for (const char* name : {"\"Massless steel\"", "\"Cap\"", "\"Load\"", "density"})
        EXPECT_NE(d.writer.error().find(name), std::string::npos) << name << ": " << d.writer.error();
      EXPECT_EQ(d.text(), "old\n");
    }
  }
  kvMat::MaterialHub::destruct();
}

// ccx solves a heat-transfer step on a material without a conductivity with a warning only: no
// heat flows through its part, whose nodes keep their start temperature however hot its faces
// are, and the run ends as solved. A heat-transfer step, steady or transient, with such a
// material (none at all, or one suppressed) is refused naming it and its part, and the previous
// deck kept; a structural study is written, and with a conductivity the heat runs up the bar.
TEST(CalculixDeck, AHeatTransferStepRefusesAMaterialWithoutConductivity) {
  kvMat::MaterialHub::initialize(0);
  {
    const kvUnit::UnitType pa = kvUnit::UnitType(51), wMK = kvUnit::UnitType(161), jKgK = kvUnit::UnitType(81);
    kvMat::MyMaterial bare(9, "Bare steel"), suppressed(7, "Suppressed steel");
    for (kvMat::MyMaterial* m : {&bare, &suppressed}) {
      m->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, new kvMat::IsotropicElasticity(210e9, pa, 0.3));
      m->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
      m->addMatProperty(kvMat::MatPropertyType::SpecificHeatCp, new kvMat::SpecificHeatCp(kvMat::Float, 460.0, jKgK));
    }
    auto* off = new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, wMK);
    suppressed.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity, off);
    off->getSuppressProperty()->setValueNoEvent(true);
    const struct {
      const char* what;
      kvMat::MyMaterial* material;
      ePhysicsType physics;
      eAnalysisType analysis;
      bool refused;
    } table[] = {
        {"steady heat, no conductivity", &bare, PHYSICS_THERMAL, ANALYSIS_STATIC, true},
        {"transient heat, no conductivity", &bare, PHYSICS_THERMAL, ANALYSIS_TRANSIENT, true},
        {"steady heat, conductivity suppressed", &suppressed, PHYSICS_THERMAL, ANALYSIS_STATIC, true},
        {"static structure, no conductivity", &bare, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, false},
    };
    for (const auto& c : table) {
      SCOPED_TRACE(c.what);
      const bool heat = c.physics == PHYSICS_THERMAL;
      Deck d("no-conductivity", {heat ? CCX_HEAT_TRANSFER : CCX_STATIC}, c.physics, c.analysis);
      d.set->dcSet->clear();
      d.set->dcSet->add(1, new CAEDC("Cap", c.material));
      d.add(Base, heat ? BC_TEMPERATURE : BC_FIXED_SUPPORT, heat ? std::vector<double>{373.15} : std::vector<double>{0, 0, 0});
      d.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "T0", true, {}, {293.15}));
      writeFile(d.folder / "calculix_korvan.inp", "old\n");
      EXPECT_EQ(d.write(), !c.refused) << d.writer.error();
      if (!c.refused) continue;
      EXPECT_NE(d.writer.error().find("\"" + c.material->getName().toStdString() + "\""), std::string::npos)
          << d.writer.error();
      EXPECT_NE(d.writer.error().find("\"Cap\""), std::string::npos) << d.writer.error();
      EXPECT_NE(d.writer.error().find("conductivity"), std::string::npos) << d.writer.error();
      EXPECT_EQ(d.text(), "old\n");
    }
    // Given back its conductivity (material 7, whose block the mesh file names), the steady bar is
    // at the base's 373.15 K throughout.
    off->getSuppressProperty()->setValueNoEvent(false);
    Deck d("no-conductivity", {CCX_HEAT_TRANSFER}, PHYSICS_THERMAL, ANALYSIS_STATIC);
    d.set->dcSet->clear();
    d.set->dcSet->add(1, new CAEDC("Cap", &suppressed));
    d.add(Base, BC_TEMPERATURE, {373.15});
    ASSERT_TRUE(d.write()) << d.writer.error();
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    runCcx(d.folder);
    const std::vector<FrdBlock> blocks = readFrd(d.folder / "calculix_korvan.frd");
    const FrdBlock* t = lastBlock(blocks, "NDTEMP");
    ASSERT_NE(t, nullptr) << d.text();
    EXPECT_NEAR(t->values.at(41)[0], 373.15, 1e-3) << d.text();
  }
  kvMat::MaterialHub::destruct();
}

// A transient heat-transfer step stores heat by the materials' densities and specific heats:
// ccx stops on "no density was assigned" or "no specific heat" after the run has started where
// no material has one, and solves a part whose material has none beside others with a warning
// only, its part storing no heat. Such a step of a heat study or of a structural one, with such
// a material (none at all, or one suppressed), is refused naming it, its part and the property,
// and the previous deck kept; a steady step needs neither, and ccx runs the decks written.
TEST(CalculixDeck, ATransientHeatTransferStepRefusesAMaterialWithoutDensityOrSpecificHeat) {
  kvMat::MaterialHub::initialize(0);
  {
    using Kind = kvMat::MatPropertyType;
    // Material 7, whose block the bar's mesh file names, with the properties flagged.
    const auto steel = [](const char* name, bool density, bool specificHeat) {
      auto m = std::make_unique<kvMat::MyMaterial>(7, name);
      m->addMatProperty(Kind::IsotropicElasticity, new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
      m->addMatProperty(Kind::IsotropicThermalConductivity,
                        new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, kvUnit::UnitType(161)));
      if (density) m->addMatProperty(Kind::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
      if (specificHeat)
        m->addMatProperty(Kind::SpecificHeatCp, new kvMat::SpecificHeatCp(kvMat::Float, 460.0, kvUnit::UnitType(81)));
      return m;
    };
    const auto full = steel("Steel", true, true), light = steel("Light steel", false, true),
               cold = steel("Cold steel", true, false), off = steel("Suppressed steel", true, true);
    off->getMatProperty(Kind::SpecificHeatCp)->getSuppressProperty()->setValueNoEvent(true);
    const struct {
      const char* what;
      kvMat::MyMaterial* material;
      ePhysicsType physics;
      eAnalysisType analysis;
      const char* lacking;  // null: written
    } table[] = {
        {"transient heat, no density", light.get(), PHYSICS_THERMAL, ANALYSIS_TRANSIENT, "density"},
        {"transient heat, no specific heat", cold.get(), PHYSICS_THERMAL, ANALYSIS_TRANSIENT, "specific heat"},
        {"transient heat, specific heat suppressed", off.get(), PHYSICS_THERMAL, ANALYSIS_TRANSIENT, "specific heat"},
        {"transient structure, its heat step without a density", light.get(), PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT,
         "density"},
        {"steady heat, no density", light.get(), PHYSICS_THERMAL, ANALYSIS_STATIC, nullptr},
        {"steady heat, no specific heat", cold.get(), PHYSICS_THERMAL, ANALYSIS_STATIC, nullptr},
        {"transient heat, both", full.get(), PHYSICS_THERMAL, ANALYSIS_TRANSIENT, nullptr},
    };
    for (const auto& c : table) {
      SCOPED_TRACE(c.what);
      Deck d("heat-capacity", {CCX_HEAT_TRANSFER}, c.physics, c.analysis);
      d.set->dcSet->clear();
      d.set->dcSet->add(1, new CAEDC("Cap", c.material));
      d.add(Base, BC_TEMPERATURE, {373.15});
      d.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "T0", true, {}, {293.15}));
      writeFile(d.folder / "calculix_korvan.inp", "old\n");
      EXPECT_EQ(d.write(), !c.lacking) << d.writer.error();
      if (c.lacking) {
        for (const std::string& word : {"\"" + c.material->getName().toStdString() + "\"", std::string("\"Cap\""),
                                        std::string("no active ") + c.lacking})
          EXPECT_NE(d.writer.error().find(word), std::string::npos) << word << ": " << d.writer.error();
        EXPECT_EQ(d.text(), "old\n");
        continue;
      }
      writeBarMesh(d.folder, 0.1, 1.0, 10);
      runCcx(d.folder);
      const std::vector<FrdBlock> blocks = readFrd(d.folder / "calculix_korvan.frd");
      const FrdBlock* t = lastBlock(blocks, "NDTEMP");
      ASSERT_NE(t, nullptr) << d.text();
      // The steady bar is at the base's temperature throughout; in the transient one the heat has
      // come some millimetres up the steel (diffusivity 1.4e-5 m^2/s) in the step's 1 s, and the
      // far end is still at its start.
      EXPECT_NEAR(t->values.at(41)[0], c.analysis == ANALYSIS_STATIC ? 373.15 : 293.15, 0.01) << d.text();
    }
  }
  kvMat::MaterialHub::destruct();
}

// ccx reads a film, a radiation, a surface or body heat flux and a nodal heat flux in a static
// step and does nothing with them: the step computes no temperatures (checked: the nodes keep
// their initial 293 K, exit 0, no word). A structural study without a heat-transfer step lost
// such a load without a word; each is named once as ignored. Before a heat-transfer step, or of
// 0 in every step, none is named.
TEST(CalculixDeck, AHeatLoadOfAStructuralStudyWithoutAHeatStepIsNamedAsIgnored) {
  const struct {
    const char* what;
    BCType type;
    unsigned group;
    std::vector<double> row;
  } loads[] = {
      {"convection", BC_CONVECTION, Top, {25.0, 400.0}},
      {"radiation", BC_RADIATION, Top, {0.5, 400.0}},
      {"heat flux", BC_HEAT_FLUX, Top, {1000.0}},
      {"heat flow", BC_HEAT_FLOW, Top, {1000.0}},
      {"nodal heat flux", BC_NODAL_HEAT_FLUX, AllNodes, {5.0}},
      {"internal heat generation", BC_INTERNAL_HEAT_GENERATION, 0, {1e5}},
  };
  const struct {
    const char* what;
    std::vector<int> steps;
    bool zero;
    bool named;
  } studies[] = {
      {"static step alone", {CCX_STATIC}, false, true},
      {"frequency step alone", {CCX_FREQUENCY}, false, true},
      {"heat-transfer step, then static", {CCX_HEAT_TRANSFER, CCX_STATIC}, false, false},
      {"static step, load of 0", {CCX_STATIC}, true, false},
  };
  for (const auto& load : loads)
    for (const auto& study : studies) {
      SCOPED_TRACE(std::string(load.what) + ", " + study.what);
      Deck d("ignored-heat-load", study.steps);
      d.set->solvePart->modeCount = 2;
      d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
      d.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "T0", true, {}, {293.0}));
      const std::vector<double> row = study.zero ? std::vector<double>(load.row.size(), 0.0) : load.row;
      if (load.type == BC_INTERNAL_HEAT_GENERATION) {
        CAEBodyC* body = twoStepBodyLoad(load.type, {}, row);
        body->name = "Warmth";
        if (study.steps.size() > 1) body->addStep(2, 2.0, {true}, row, kvGph::ConditionStepValue);
        d.set->dcSet->add(30, body);
      } else {
        d.add(load.group, load.type, row)->name = "Warmth";
      }
      writeBarMesh(d.folder, 0.1, 1.0, 10);
      ASSERT_TRUE(d.write()) << d.writer.error();
      std::vector<std::string> named;
      for (const std::string& w : d.writer.warnings())
        if (w.find("\"Warmth\"") != std::string::npos) named.push_back(w);
      ASSERT_EQ(named.size(), study.named ? 1u : 0u) << ::testing::PrintToString(d.writer.warnings());
      if (study.named) {
        EXPECT_NE(named[0].find(std::string("the ") + load.what + " \"Warmth\" is ignored by CalculiX"), std::string::npos)
            << named[0];
        EXPECT_NE(named[0].find("no heat-transfer step"), std::string::npos) << named[0];
      }
      if (!study.zero && study.steps.size() == 1) runCcx(d.folder);
    }
}

// ccx stops on a *TEMPERATURE card in a linear buckling step ("temperature loading is not
// allowed in a linear buckling step", exit 201), and the study was reported failed only after
// the run. A buckling step that would carry one, a temperature it imposes or one that a step
// before imposed and it lets go (a *TEMPERATURE, OP=NEW), refuses the deck naming the
// condition and the step, the previous deck kept; a buckling step after a temperature it keeps
// (no card of its own) runs.
TEST(CalculixDeck, ABucklingStepRefusesATemperatureLoad) {
  const struct {
    const char* what;
    std::vector<int> steps;
    std::vector<double> temperatures;  // per step from 0; one below 0 imposes none
    bool refused;
  } table[] = {
      {"buckling step heated", {CCX_BUCKLE}, {293.0, 393.0}, true},
      {"static preload heated, then buckling heated", {CCX_STATIC, CCX_BUCKLE}, {293.0, 393.0, 393.0}, true},
      {"heated in a heat step, then buckling", {CCX_HEAT_TRANSFER, CCX_BUCKLE}, {293.0, 393.0, 393.0}, true},
      {"static preload heated, let go in buckling", {CCX_STATIC, CCX_BUCKLE}, {293.0, 393.0, -1.0}, true},
      {"buckling heated, then static", {CCX_BUCKLE, CCX_STATIC}, {293.0, 393.0, 393.0}, true},
      {"static heated, no row in the buckling step", {CCX_STATIC, CCX_BUCKLE}, {293.0, 393.0}, false},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("buckling-temperature", c.steps);
    d.set->solvePart->modeCount = 2;
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    d.add(Top, BC_PRESSURE, {1e6});
    d.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "T0", true, {}, {293.0}));
    auto* heat = new CAEBC(AllNodes);
    heat->setCombo(AllNodes, "Heat", BC_TEMPERATURE, 3);
    for (std::size_t s = 0; s < c.temperatures.size(); ++s) {
      const bool imposed = c.temperatures[s] >= 0.0;
      heat->addStep(int(s), double(s), {imposed}, {imposed ? c.temperatures[s] : 0.0}, kvGph::ConditionStepValue);
    }
    d.set->bcSet->addBC(heat);
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    writeFile(d.folder / "calculix_korvan.inp", "old\n");
    EXPECT_EQ(d.write(), !c.refused) << d.writer.error() << "\n" << d.text();
    if (!c.refused) {
      runCcx(d.folder);
      continue;
    }
    for (const char* named : {"\"Heat\"", "buckling step", "temperature"})
      EXPECT_NE(d.writer.error().find(named), std::string::npos) << named << ": " << d.writer.error();
    EXPECT_EQ(d.text(), "old\n");
  }
}

// ccx scales the mechanical loads of the buckling step alone: a static step's load is no part of
// it, and a buckling step that states none ran and gave factors of no meaning as a success (a
// column of two unit bricks held at its base: 1.1e14 and 3.8e14, where pressed by 1000 at its top
// it buckles at 3.80). Such a step,
// loaded by nothing, by a force of zero, or only in the static step before it (by a force or by
// its weight), refuses the deck naming the step, the previous deck kept; a buckling step loaded
// by a force, a pressure or a body load of its own runs.
TEST(CalculixDeck, ABucklingStepWithoutALoadOfItsOwnIsRefused) {
  const struct {
    const char* what;
    std::vector<int> steps;
    std::vector<double> forces;  // the tip's force along z in each step from 0; none when empty
    BCType other;                // a further load in every step (BC_FIXED_SUPPORT: none)
    const char* refusal;         // null: the deck is written and runs
  } table[] = {
      {"no load at all", {CCX_BUCKLE}, {}, BC_FIXED_SUPPORT, "the buckling step 1"},
      {"a force of zero", {CCX_BUCKLE}, {0.0, 0.0}, BC_FIXED_SUPPORT, "the buckling step 1"},
      {"loaded in the static step only", {CCX_STATIC, CCX_BUCKLE}, {-1e3, -1e3, 0.0}, BC_FIXED_SUPPORT,
       "the buckling step 2"},
      {"a second buckling step unloaded", {CCX_BUCKLE, CCX_BUCKLE}, {-1e3, -1e3, 0.0}, BC_FIXED_SUPPORT,
       "the buckling step 2"},
      {"pressed in the buckling step", {CCX_STATIC, CCX_BUCKLE}, {-1e3, 0.0, -1e3}, BC_FIXED_SUPPORT, nullptr},
      {"pressed after two static steps", {CCX_STATIC, CCX_STATIC, CCX_BUCKLE}, {-1e3, -5e2, 0.0, -1e3},
       BC_FIXED_SUPPORT, nullptr},
      {"a pressure alone", {CCX_BUCKLE}, {}, BC_PRESSURE, nullptr},
      {"its own weight alone", {CCX_BUCKLE}, {}, BC_EARTH_GRAVITY, nullptr},
      {"its weight in the static step only", {CCX_STATIC, CCX_BUCKLE}, {}, BC_EARTH_GRAVITY, "the buckling step 2"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("buckling-unloaded", c.steps);
    d.set->solvePart->modeCount = 1;
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    if (!c.forces.empty()) {
      auto* press = new CAEBC(20);
      press->setCombo(20, "Press", BC_FORCE, 3);
      for (std::size_t s = 0; s < c.forces.size(); ++s)
        press->addStep(unsigned(s), double(s), {true, true, true}, {0.0, 0.0, c.forces[s]}, kvGph::ConditionStepValue);
      press->setNodalValues({{41, 1}, {42, 1}, {43, 1}, {44, 1}}, 4.0);
      d.set->bcSet->addBC(press);
    }
    if (c.other == BC_PRESSURE) d.add(Top, BC_PRESSURE, {1e6});
    if (c.other == BC_EARTH_GRAVITY) d.set->dcSet->add(30, twoStepBodyLoad(BC_EARTH_GRAVITY, {}, {0, 0, -9.81}));
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    writeFile(d.folder / "calculix_korvan.inp", "old\n");
    const std::string why = CalculiXControl::refusedSteps(*d.set);
    EXPECT_EQ(d.write(), !c.refusal) << d.writer.error() << "\n" << d.steps();
    if (!c.refusal) {
      EXPECT_TRUE(why.empty()) << why;
      runCcx(d.folder);
      continue;
    }
    for (const std::string& reason : {why, d.writer.error()})
      for (const char* named : {c.refusal, "no load"})
        EXPECT_NE(reason.find(named), std::string::npos) << named << ": " << reason;
    EXPECT_EQ(d.text(), "old\n");
  }
}

// A displacement that the buckling step prescribes, or keeps from a step before it, is a load
// that ccx scales: a column of unit bricks pressed down 0.001 at its top buckles at the same
// factor (40.96 for a 2 x 2 x 20 column) whether the buckling step states the displacement or
// keeps that of the static step before it. A displacement of zero only holds its nodes.
TEST(CalculixDeck, ADisplacementPrescribedOrKeptLoadsABucklingStep) {
  const struct {
    const char* what;
    std::vector<int> steps;
    std::vector<double> pressed;  // the displacement along z of each row from step 0
    bool refused;
  } table[] = {
      {"prescribed in the buckling step", {CCX_BUCKLE}, {0.0, -1e-3}, false},
      {"kept from the static step", {CCX_STATIC, CCX_BUCKLE}, {0.0, -1e-3}, false},
      {"let go in the buckling step", {CCX_STATIC, CCX_BUCKLE}, {0.0, -1e-3, 0.0}, true},
      {"of zero", {CCX_BUCKLE}, {0.0, 0.0}, true},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("buckling-displaced", c.steps);
    d.set->solvePart->modeCount = 1;
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    auto* press = new CAEBC(20);
    press->setCombo(20, "Press", BC_DISPLACEMENT, 3);
    for (std::size_t s = 0; s < c.pressed.size(); ++s)
      press->addStep(unsigned(s), double(s), {true, true, true}, {0.0, 0.0, c.pressed[s]}, kvGph::ConditionStepValue);
    d.set->bcSet->addBC(press);
    const std::string why = CalculiXControl::refusedSteps(*d.set);
    EXPECT_EQ(!why.empty(), c.refused) << why;
    if (c.refused) {
      EXPECT_NE(why.find("no load"), std::string::npos) << why;
    }
  }
}

// Unlike a force, a displacement that a static step prescribes and the buckling step after it
// keeps (it has no row of its own there) is part of what ccx scales: the column pressed by it
// buckles at the factor of the same displacement stated in the buckling step itself, not at
// factors of no meaning (4.10 both ways for a bar held at its base and pressed by 0.01 at its
// top in ccx 2.20, where a kept force gives 1e11). The deck is written and the writer warns that
// the factors scale the kept displacement, naming it and both steps; a displacement that the
// buckling step states itself warns of nothing.
TEST(CalculixDeck, ABucklingStepWarnsThatItsFactorsScaleADisplacementItKeeps) {
  const struct {
    const char* what;
    std::vector<int> steps;
    std::vector<double> pressed;  // the top's displacement along z in each step from 0
    bool warned;
  } table[] = {
      {"kept from the static step", {CCX_STATIC, CCX_BUCKLE}, {0.0, -1e-4}, true},
      {"stated in the buckling step", {CCX_BUCKLE}, {0.0, -1e-4}, false},
      {"stated again in the buckling step", {CCX_STATIC, CCX_BUCKLE}, {0.0, -1e-4, -1e-4}, false},
  };
  std::vector<double> first;  // the lowest factor of each row
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("buckling-kept-displacement", c.steps);
    d.set->solvePart->modeCount = 1;
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    auto* press = new CAEBC(18);
    press->setCombo(18, "Press", BC_DISPLACEMENT, 3);
    for (std::size_t s = 0; s < c.pressed.size(); ++s)
      press->addStep(unsigned(s), double(s), {false, false, true, false, false, false},
                     {0.0, 0.0, c.pressed[s], 0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
    d.set->bcSet->addBC(press);
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    {
      std::ofstream mesh(d.folder / "mesh_korvan.inp", std::ios::app);
      mesh << "*NSET, NSET=ID_18\n41, 42, 43, 44\n";
    }
    ASSERT_TRUE(d.write()) << d.writer.error();
    std::vector<std::string> scaled;
    for (const std::string& w : d.writer.warnings())
      if (w.find("buckling step") != std::string::npos) scaled.push_back(w);
    ASSERT_EQ(scaled.size(), c.warned ? 1u : 0u) << ::testing::PrintToString(d.writer.warnings());
    if (c.warned) {
      for (const char* named : {"\"Press\"", "load step 1", "buckling step 2", "scale"})
        EXPECT_NE(scaled[0].find(named), std::string::npos) << named << ": " << scaled[0];
    }
    runCcx(d.folder);
    const std::vector<double> factors = bucklingFactors(d.folder / "calculix_korvan.dat");
    ASSERT_FALSE(factors.empty()) << readFile(d.folder / "calculix_korvan.dat");
    first.push_back(factors[0]);
  }
  // The same buckling load each way, and a factor of meaning (of some tens).
  for (double factor : first) {
    EXPECT_NEAR(factor, first[0], 1e-4 * first[0]);
    EXPECT_LT(factor, 1e3);
  }
}

TEST(CalculixDeck, SharedMaterialOnceAndViscoPlasticOutput) {
  Deck d("materials", {CCX_STATIC, CCX_FREQUENCY});
  d.set->solvePart->modeCount = 2;
  auto* second = new CAEDC("Second", d.material.get());
  d.set->dcSet->add(2, second);
  d.material->visco = true;
  d.add(20, BC_NODAL_FORCE, {0, 0, 1});
  ASSERT_TRUE(d.write()) << d.writer.error();
  const std::string t = d.text();
  EXPECT_EQ(t.find("*Material, Name=ID_7"), t.rfind("*Material, Name=ID_7"));
  // Visco-plastic materials add the equivalent plastic strain, a frequency step never does.
  EXPECT_NE(t.find("    S, E, ENER, PEEQ\n"), std::string::npos) << t;
  const std::string frequency = t.substr(t.find("*FREQUENCY"));
  EXPECT_NE(frequency.find("    *EL FILE\n    S, E\n"), std::string::npos);
  EXPECT_EQ(frequency.find("PEEQ"), std::string::npos);
}

// The deck folder is made under the very bytes the deck is written under: a study folder in
// UTF-8 outside ASCII gets its deck, and no second folder under a misread name.
TEST(CalculixDeck, AFolderOutsideAsciiIsMadeUnderItsOwnName) {
  Deck d("non-ascii", {CCX_STATIC});
  d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
  EXPECT_TRUE(caseTest::writesIntoNonAsciiFolder(d.folder, "calculix_korvan.inp", [&](const fs::path& folder) {
    d.folder = folder;
    return d.write();
  })) << d.writer.error();
}

// A body force on all bodies is the total spread over the volume of the solid elements. ccx
// expands a shell into a volume of its thickness and would load it with the same force per
// volume, beyond that total: with a plate beside the column the force goes on the solid part's
// set only, the column sinks as under its weight and the plate, held at its foot, stays put.
TEST(CalculixDeck, BodyForceOnAllBodiesLoadsTheSolidsItWasSpreadOver) {
  const double g = 9.81, rho = 7850.0, E = 210e9;
  Deck d("bodyforce-shell", {CCX_STATIC});
  auto* plate = new CAEDC("Plate", d.material.get());
  plate->setTopoType(kvMsh::MeshTopoShell, false, false, 1.0);
  d.set->dcSet->add(2, plate);
  d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
  auto* body = new CAEBodyC(30);
  body->setCombo(30, "weight", BC_BODY_FORCE, 0);
  body->allBodies = true;
  for (unsigned s = 0; s < 2; ++s) body->addStep(s, double(s), {true, true, true}, {0.0, 0.0, -rho * g * s}, kvGph::ConditionStepValue);
  d.set->dcSet->add(30, body);
  writeBarMesh(d.folder, 0.1, 1.0, 10);
  {
    // A plate of 1 x 1 x 0.01 in the x-z plane, held along its foot.
    std::ofstream mesh(d.folder / "mesh_korvan.inp", std::ios::app);
    mesh << "*NODE, NSET=Nall\n5001, 5, 0, 0\n5002, 6, 0, 0\n5003, 6, 0, 1\n5004, 5, 0, 1\n"
            "*ELEMENT, TYPE=S4, ELSET=Eall\n5001, 5001, 5002, 5003, 5004\n"
            "*ELSET, ELSET=ID_2\n5001\n*SHELL SECTION, ELSET=ID_2, MATERIAL=ID_7\n0.01\n"
            "*BOUNDARY\n5001, 1, 6\n5002, 1, 6\n";
  }
  ASSERT_TRUE(d.write()) << d.writer.error();
  const std::string s = d.steps();
  EXPECT_NE(s.find("ID_1, BZ, -77008.5\n"), std::string::npos) << s;
  EXPECT_EQ(s.find("Eall, BZ"), std::string::npos) << s;
  EXPECT_EQ(s.find("ID_2, BZ"), std::string::npos) << s;
  runCcx(d.folder);
  const std::vector<FrdBlock> blocks = readFrd(d.folder / "calculix_korvan.frd");
  const FrdBlock* u = lastBlock(blocks, "DISP");
  ASSERT_NE(u, nullptr);
  const double w = -rho * g / (2.0 * E);
  EXPECT_NEAR(u->values.at(41)[2], w, 1e-3 * std::fabs(w));
  // The plate is written on ccx's expanded nodes, numbered after the mesh's last node.
  std::size_t plateNodes = 0;
  for (const auto& [node, v] : u->values) {
    if (node <= 5004) continue;
    ++plateNodes;
    EXPECT_NEAR(v[2], 0.0, 1e-6 * std::fabs(w)) << node;
  }
  EXPECT_GE(plateNodes, 8u);
}

// A load the case holds in its own units may overflow in the deck's: 1e308 lbf is no number of
// newtons, 1e306 psi no number of pascals. Such a deck is refused naming the condition, and the
// earlier deck stays, where the conversion's unset marker went out as the load (a tiny number
// that passes for one); a large value the deck's units still hold goes out converted.
TEST(CalculixDeck, ALoadThatOverflowsInTheDecksUnitsRefusesTheDeck) {
  const struct {
    const char* what;
    BCType type;
    std::vector<double> values;
    const char* refused;  // the name in the reason, null when written
    const char* written;  // a line of the deck when written
  } table[] = {
      // A force is spread over its nodes before it is converted: a quarter of 1e308 lbf a node fits.
      {"force that fits on its nodes", BC_FORCE, {0, 0, 1e308}, nullptr, "41, 3, 1.11205540382e+308"},
      {"pressure", BC_PRESSURE, {1e306}, "\"C\"", nullptr},
      {"nodal force", BC_NODAL_FORCE, {0, -1e308, 0, 0, 0, 0}, "\"C\"", nullptr},
      {"body force", BC_BODY_FORCE, {0, 0, 1e306}, "\"Load\"", nullptr},
      {"pressure that fits", BC_PRESSURE, {1e300}, nullptr, "P, 6.89475729317e+303"},
      // A spring constant is a force over a length: 1e308 lbf/in overflows in its force, 1e307
      // lbf/in only once it is over the metre.
      {"spring", BC_SPRING, {1e308}, "the spring \"C\"", nullptr},
      {"spring over its length", BC_SPRING, {1e307}, "the spring \"C\"", nullptr},
      {"spring that fits", BC_SPRING, {1e306}, nullptr, "1\n1.75126835246e+308\n"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("overflow", {CCX_STATIC});
    d.set->systemPart->unitSystem = 5;  // lbm, in, s, lbf: the deck is SI
    d.set->meshPart->lengthScale = 0.0254;
    d.add(Base, BC_FIXED_SUPPORT, {0, 0, 0});
    if (c.type == BC_BODY_FORCE) d.set->dcSet->add(30, twoStepBodyLoad(c.type, {}, c.values));
    else if (c.type == BC_FORCE) d.add(20, c.type, c.values)->setNodalValues({{41, 1}, {42, 1}, {43, 1}, {44, 1}}, 4.0);
    else if (c.type == BC_SPRING) d.add(AllNodes, c.type, c.values);
    else d.add(c.type == BC_NODAL_FORCE ? unsigned(AllNodes) : unsigned(Top), c.type, c.values);
    writeBarMesh(d.folder, 0.1, 1.0, 10);
    writeFile(d.folder / "calculix_korvan.inp", "old\n");
    if (!c.refused) {
      ASSERT_TRUE(d.write()) << d.writer.error();
      EXPECT_NE(d.text().find(c.written), std::string::npos) << d.text();
      continue;
    }
    const bool written = d.write();
    expectOverflowRefusal(written, d.writer.error(), c.refused, d.text());
  }
}

namespace {

/// Air, as a fluid study's material block gives it: density, specific heat and viscosity,
/// conductivity and the gas constant.
struct Air : DeckMaterial {
  Air() : DeckMaterial(7, 0.0, 0.0, 1.2, 0.025, 1000.0, 0.0) {}
  bool writeToSolver(std::ofstream& out, eSolverType, ePhysicsType, unsigned materialId, unsigned) override {
    out << "*Material, Name=ID_" << materialId << "\n*Density\n1.2\n*Fluid constants\n1000., 1.8e-5\n"
        << "*Conductivity\n0.025\n*Specific gas constant\n287.\n";
    return true;
  }
};

/// The nodes, elements and section of a column of two fluid bricks (part 1 of material 7), with
/// which each of its mesh files starts.
const char* const kTwoFluidBricks =
    "*NODE, NSET=Nall\n1, 0,0,0\n2, 1,0,0\n3, 1,1,0\n4, 0,1,0\n5, 0,0,1\n6, 1,0,1\n7, 1,1,1\n8, 0,1,1\n"
    "9, 0,0,2\n10, 1,0,2\n11, 1,1,2\n12, 0,1,2\n"
    "*ELEMENT, TYPE=F3D8, ELSET=Eall\n1, 1,2,3,4,5,6,7,8\n2, 5,6,7,8,9,10,11,12\n"
    "*ELSET, ELSET=ID_1\n1, 2\n*SOLID SECTION, ELSET=ID_1, MATERIAL=ID_7\n";

/// Runs ccx on the fluid deck `deck` written in the folder (a CFD step may warn), expecting exit
/// 0 and no error, and gives the blocks of its result file.
void runFluidDeck(const fs::path& folder, const std::string& deck, std::vector<FrdBlock>& blocks) {
  const caseTest::ProcessResult r = caseTest::run("ccx", {"-i", "calculix_korvan"}, folder, 120000);
  ASSERT_TRUE(r.started) << "ccx is not installed";
  EXPECT_EQ(r.exitCode, 0) << r.output << deck;
  EXPECT_EQ(r.output.find("*ERROR"), std::string::npos) << r.output << deck;
  blocks = readFrd(folder / "calculix_korvan.frd");
}

/// The mesh file of a column of two fluid bricks (part 1 of material 7): its sides held still
/// (node set ID_12, every node), air coming in at 1 along z at its base (ID_10), the pressure and
/// the temperature held by the mesh file at its top (ID_11) and everywhere, where the case holds
/// neither; and the case's wall, inlet and initial state of the air at rest.
void channel(const fs::path& folder, CAESet& set) {
  writeFile(folder / "mesh_korvan.inp",
            std::string(kTwoFluidBricks) +
            "*NSET, NSET=ID_10\n1, 2, 3, 4\n*NSET, NSET=ID_12\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12\n"
            "*NSET, NSET=ID_11\n9, 10, 11, 12\n*BOUNDARY\nID_11, 8, 8, 1.\nNall, 0, 0, 293.\n");
  auto row = [&](unsigned id, BCType type, const std::vector<double>& values) {
    auto* bc = new CAEBC(id);
    bc->setCombo(id, "C", type, 3);
    for (unsigned s = 0; s <= 1; ++s) bc->addStep(s, double(s), std::vector<bool>(values.size(), true), values, kvGph::ConditionStepValue);
    set.bcSet->addBC(bc);
  };
  row(12, BC_EULER_WALL, {0.0});
  row(10, BC_INLET, {0, 0, 0, 0, 0, 1.0});
  set.icSet->addIC(40, new CAEIC(40, BC_INITIAL_VELOCITY, "Still", true, {}, {0.0, 0.0, 0.0}));
  set.icSet->addIC(41, new CAEIC(41, BC_INITIAL_PRESSURE, "Pressure", true, {}, {1.0}));
  set.icSet->addIC(42, new CAEIC(42, BC_INITIAL_TEMPERATURE, "Warm", true, {}, {293.0}));
}

}  // namespace

// Air driven up a column of two fluid bricks by its inlet velocity at the base, its sides held
// still, the pressure and the temperature held by the mesh file (the case holds neither). A fluid study's steps are CFD steps whatever kind the step was left at: a step left
// static asked ccx for displacements, stresses and reactions, and its velocities and pressures
// were not written (the result file held DISP and STRESS alone). A transient study's step went
// out without a procedure, and ccx fell back on a static one and ended with exit code 201; it
// now runs the *CFD step over the step's time.
TEST(CalculixDeck, AFluidStudysStepsAreCfdStepsThatWriteTheFlow) {
  const struct {
    const char* what;
    eAnalysisType analysis;
    int step;
  } table[] = {
      {"steady, step left static", ANALYSIS_STATIC, CCX_STATIC},
      {"steady CFD step", ANALYSIS_STATIC, CCX_CFD},
      {"transient CFD step", ANALYSIS_TRANSIENT, CCX_CFD},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Air air;
    CAERep repository;
    CAESet* set = barCase(1, PHYSICS_FLUID, c.analysis, {c.step}, &air);
    repository.add(1, set);
    repository.setActiveDocument(1, "Channel", "CalculiX");
    if (c.analysis == ANALYSIS_TRANSIENT) fixedTimeSteps(*set, {1e-3}, 1e-5);
    const fs::path folder = scratch("ccx-deck-fluid");
    channel(folder, *set);
    CalculiXControl writer;
    ASSERT_TRUE(writer.writeScripts(folder.string(), &repository, false)) << writer.error();
    const std::string deck = readFile(folder / "calculix_korvan.inp");
    std::vector<FrdBlock> blocks;
    ASSERT_NO_FATAL_FAILURE(runFluidDeck(folder, deck, blocks));
    EXPECT_TRUE(lastBlock(blocks, "V3DF")) << deck;
    EXPECT_TRUE(lastBlock(blocks, "PS3DF")) << deck;
    EXPECT_FALSE(lastBlock(blocks, "DISP")) << deck;
  }
  // A fluid study of another analysis kind has no CFD step to go out as.
  Air air;
  CAERep repository;
  CAESet* set = barCase(1, PHYSICS_FLUID, ANALYSIS_MODAL, {CCX_CFD}, &air);
  repository.add(1, set);
  repository.setActiveDocument(1, "Channel", "CalculiX");
  CalculiXControl writer;
  EXPECT_FALSE(writer.writeScripts(scratch("ccx-deck-fluid-modal").string(), &repository, false));
  EXPECT_NE(writer.error().find("neither steady nor transient"), std::string::npos) << writer.error();
}

// The output requests of a static step write every f-th increment of the case's output
// frequency. At 0 ccx wrote no node results at all (the result file held stresses and strains,
// no displacements or reactions, exit 0), and beyond 2147483647 it stopped reading the deck
// ("*ERROR reading *NODE FILE"): such a frequency refuses the deck, naming the step, and the
// earlier deck stays. A frequency step asks for its modes without a frequency and is written.
// The largest frequency the case holds is also where the model's larger ones end up: it is not
// named as if the user had given it.
TEST(CalculixDeck, AnOutputFrequencyCcxWritesNoResultsAtIsRefused) {
  const struct {
    const char* what;
    int step;
    unsigned frequency;
    bool written;
    const char* said;
  } table[] = {
      {"every increment", CCX_STATIC, 1, true, ""},
      {"the largest frequency ccx reads", CCX_STATIC, 2147483647u, true, ""},
      {"none", CCX_STATIC, 0, false, "every 0 increments"},
      {"beyond ccx's integers", CCX_STATIC, 2147483648u, false, "at an interval above 2147483647 increments"},
      {"the case's largest", CCX_STATIC, 4294967295u, false, "at an interval above 2147483647 increments"},
      {"none in a frequency step", CCX_FREQUENCY, 0, true, ""},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Deck d("output-frequency", {c.step});
    if (c.step == CCX_FREQUENCY) d.axialBar(false);
    else d.pulledBar();
    d.set->resultPart->outputFrequency = c.frequency;
    writeFile(d.folder / "calculix_korvan.inp", "old\n");
    ASSERT_EQ(d.write(), c.written) << d.writer.error() << d.text();
    if (!c.written) {
      EXPECT_NE(d.writer.error().find("load step 1"), std::string::npos) << d.writer.error();
      EXPECT_NE(d.writer.error().find(c.said), std::string::npos) << d.writer.error();
      EXPECT_EQ(d.writer.error().find("4294967295"), std::string::npos) << d.writer.error();
      EXPECT_EQ(d.text(), "old\n");
      continue;
    }
    runCcx(d.folder);
    const std::vector<FrdBlock> blocks = readFrd(d.folder / "calculix_korvan.frd");
    EXPECT_TRUE(lastBlock(blocks, "DISP")) << d.text();
  }
}

// ccx's transient CFD step stops on a material without a specific gas constant ("*ERROR in
// initialcfd: specific gas constant for material ... is close to zero", exit 201, after the deck
// went out): a transient fluid study whose air has none is refused naming it, and the earlier
// deck stays. The air of the material library's properties with its gas constant runs.
TEST(CalculixDeck, ATransientFluidStudyRefusesAMaterialWithoutAGasConstant) {
  MaterialHubScope materials;
  for (const bool gas : {false, true}) {
    SCOPED_TRACE(gas ? "with a gas constant" : "without a gas constant");
    kvMat::MyMaterial air(7, "Air");
    air.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(1.2, kvUnit::UnitType(10)));
    air.addMatProperty(kvMat::MatPropertyType::SpecificHeatCp,
                       new kvMat::SpecificHeatCp(kvMat::Float, 1000.0, kvUnit::UnitType(81)));
    air.addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                       new kvMat::DynamicViscosity(kvMat::Float, 1.8e-5, kvUnit::UnitType(1301)));
    air.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                       new kvMat::IsotropicThermalConductivity(kvMat::Float, 0.025, kvUnit::UnitType(161)));
    if (gas)
      air.addMatProperty(kvMat::MatPropertyType::SpecificGasConstant,
                         new kvMat::SpecificGasConstant(kvMat::Float, 287.0, kvUnit::UnitType(81)));
    CAERep repository;
    CAESet* set = barCase(1, PHYSICS_FLUID, ANALYSIS_TRANSIENT, {CCX_CFD}, &air);
    repository.add(1, set);
    repository.setActiveDocument(1, "Channel", "CalculiX");
    fixedTimeSteps(*set, {1e-3}, 1e-5);
    const fs::path folder = scratch("ccx-deck-fluid-gas");
    channel(folder, *set);
    writeFile(folder / "calculix_korvan.inp", "old\n");
    CalculiXControl writer;
    const bool written = writer.writeScripts(folder.string(), &repository, false);
    const std::string deck = readFile(folder / "calculix_korvan.inp");
    if (!gas) {
      EXPECT_FALSE(written) << deck;
      EXPECT_NE(writer.error().find("the material \"Air\" of the part \"Bar\" has no active specific gas constant"),
                std::string::npos)
          << writer.error();
      EXPECT_EQ(deck, "old\n");
      continue;
    }
    ASSERT_TRUE(written) << writer.error();
    const caseTest::ProcessResult r = caseTest::run("ccx", {"-i", "calculix_korvan"}, folder, 120000);
    EXPECT_EQ(r.exitCode, 0) << r.output << deck;
    EXPECT_EQ(r.output.find("*ERROR"), std::string::npos) << r.output << deck;
    const std::vector<FrdBlock> blocks = readFrd(folder / "calculix_korvan.frd");
    EXPECT_TRUE(lastBlock(blocks, "V3DF")) << deck;
  }
}

// ccx keeps the boundaries of a step into the next unless that step starts them anew: a second
// fluid step whose inlet is taken off (its velocity 0) or turned from z to x kept the inlet's
// velocity of 1 along z at the base of the column (ccx's velocity there in step 2 was 1 along z),
// and the wall, whose row the second step follows, must hold there too. The second step starts
// the boundaries anew and states what it holds; the base then moves as the second step gives.
// Starting anew lets go of the pressure and temperature the mesh file holds as well (the case
// holds neither), so only the held velocities and the freed inlet are checked.
TEST(CalculixDeck, ALaterFluidStepHoldsTheInletItGivesAlone) {
  const struct {
    const char* what;
    std::vector<double> inlet;  // the inlet's row of step 2
    double x;                   // the velocity along x at the base in step 2 (NaN: free)
  } table[] = {
      {"inlet taken off", {0, 0, 0, 0, 0, 0}, NAN},
      {"inlet turned from z to x", {0, 0, 0, 2.0, 0, 0}, 2.0},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Air air;
    CAERep repository;
    CAESet* set = barCase(1, PHYSICS_FLUID, ANALYSIS_STATIC, {CCX_CFD, CCX_CFD}, &air);
    repository.add(1, set);
    repository.setActiveDocument(1, "Channel", "CalculiX");
    const fs::path folder = scratch("ccx-deck-fluid-steps");
    writeFile(folder / "mesh_korvan.inp",
              std::string(kTwoFluidBricks) +
              "*NSET, NSET=ID_10\n1, 2, 3, 4\n*NSET, NSET=ID_12\n5, 6, 7, 8\n"
              "*NSET, NSET=ID_11\n9, 10, 11, 12\n*BOUNDARY\nID_11, 8, 8, 1.\nNall, 0, 0, 293.\n");
    auto* wall = new CAEBC(12);
    wall->setCombo(12, "Wall", BC_EULER_WALL, 3);
    for (unsigned s = 0; s <= 1; ++s) wall->addStep(s, double(s), {true}, {0.0}, kvGph::ConditionStepValue);
    set->bcSet->addBC(wall);
    auto* inlet = new CAEBC(10);
    inlet->setCombo(10, "Inlet", BC_INLET, 3);
    for (unsigned s = 0; s <= 1; ++s)
      inlet->addStep(s, double(s), std::vector<bool>(6, true), {0, 0, 0, 0, 0, 1.0}, kvGph::ConditionStepValue);
    inlet->addStep(2, 2.0, std::vector<bool>(6, true), c.inlet, kvGph::ConditionStepValue);
    set->bcSet->addBC(inlet);
    set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_VELOCITY, "Still", true, {}, {0.0, 0.0, 0.0}));
    set->icSet->addIC(41, new CAEIC(41, BC_INITIAL_PRESSURE, "Pressure", true, {}, {1.0}));
    set->icSet->addIC(42, new CAEIC(42, BC_INITIAL_TEMPERATURE, "Warm", true, {}, {293.0}));
    CalculiXControl writer;
    ASSERT_TRUE(writer.writeScripts(folder.string(), &repository, false)) << writer.error();
    const std::string deck = readFile(folder / "calculix_korvan.inp");
    std::vector<FrdBlock> blocks;
    ASSERT_NO_FATAL_FAILURE(runFluidDeck(folder, deck, blocks));
    // ccx's CFD results name no step: the last velocities are those of the second step.
    const FrdBlock* second = lastBlock(blocks, "V3DF");
    ASSERT_TRUE(second && second->values.count(1) && second->values.count(5)) << deck;
    ASSERT_EQ(second->values.at(1).size(), 3u);
    // The wall holds its nodes still in both steps.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(second->values.at(5)[k], 0.0) << deck;
    const std::vector<double>& base = second->values.at(1);
    if (!std::isnan(c.x)) {
      EXPECT_DOUBLE_EQ(base[0], c.x) << deck;
    }
    EXPECT_NE(base[2], 1.0) << deck;
  }
}

// A fluid's temperature is a degree of freedom of ccx's CFD step, which refuses a temperature
// load there: a temperature condition of a fluid study went out as a *TEMPERATURE card and ccx
// stopped on it ("a *TEMPERATURE card is detected but no thermal *INITIAL CONDITIONS are given",
// exit 201) after the deck was reported written. It now holds the fluid's temperature at the
// condition's nodes as a boundary: air coming in at 350 K at the base of the column of two bricks
// (the pressure held by the mesh file at the top) stands at 350 K there, in a steady and a
// transient study, and at a second step's 320 K in that step.
TEST(CalculixDeck, AFluidStudysTemperatureHoldsTheFluidsTemperature) {
  const struct {
    const char* what;
    eAnalysisType analysis;
    std::vector<double> temperatures;  // the condition's rows of steps 1, 2, ...
  } table[] = {
      {"steady", ANALYSIS_STATIC, {350.0}},
      {"transient", ANALYSIS_TRANSIENT, {350.0}},
      {"a second step's temperature", ANALYSIS_STATIC, {350.0, 320.0}},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Air air;
    CAERep repository;
    CAESet* set = barCase(1, PHYSICS_FLUID, c.analysis, std::vector<int>(c.temperatures.size(), CCX_CFD), &air);
    repository.add(1, set);
    repository.setActiveDocument(1, "Channel", "CalculiX");
    if (c.analysis == ANALYSIS_TRANSIENT) fixedTimeSteps(*set, {1e-3}, 1e-5);
    const fs::path folder = scratch("ccx-deck-fluid-temperature");
    channel(folder, *set);
    // The mesh file holds the pressure at the top alone; the temperature is the case's.
    writeFile(folder / "mesh_korvan.inp",
              std::string(kTwoFluidBricks) +
              "*NSET, NSET=ID_10\n1, 2, 3, 4\n*NSET, NSET=ID_12\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12\n"
              "*NSET, NSET=ID_11\n9, 10, 11, 12\n*NSET, NSET=ID_13\n1, 2, 3, 4\n*BOUNDARY\nID_11, 8, 8, 1.\n");
    auto* hot = new CAEBC(13);
    hot->setCombo(13, "Hot air", BC_TEMPERATURE, 3);
    hot->addStep(0, 0.0, {true}, {c.temperatures[0]}, kvGph::ConditionStepValue);
    for (std::size_t s = 0; s < c.temperatures.size(); ++s)
      hot->addStep(unsigned(s + 1), double(s + 1), {true}, {c.temperatures[s]}, kvGph::ConditionStepValue);
    set->bcSet->addBC(hot);
    CalculiXControl writer;
    ASSERT_TRUE(writer.writeScripts(folder.string(), &repository, false)) << writer.error();
    const std::string deck = readFile(folder / "calculix_korvan.inp");
    std::vector<FrdBlock> blocks;
    ASSERT_NO_FATAL_FAILURE(runFluidDeck(folder, deck, blocks));
    const FrdBlock* t = lastBlock(blocks, "TS3DF");
    ASSERT_TRUE(t) << deck;
    for (unsigned node = 1; node <= 4; ++node) {
      ASSERT_TRUE(t->values.count(node)) << deck;
      EXPECT_NEAR(t->values.at(node)[0], c.temperatures.back(), 1e-9) << "node " << node << "\n" << deck;
    }
    // The air at the top, which nothing holds, is not held at the base's temperature.
    ASSERT_TRUE(t->values.count(9)) << deck;
    EXPECT_GT(std::abs(t->values.at(9)[0] - c.temperatures.back()), 1.0) << deck;
  }
}

// ccx ignores a pressure on the faces of fluid elements in a CFD step: the column of air with a
// pressure of 5 on its base face flowed exactly as without it (the pressure 2.2 at the base, 1 at
// the top that the mesh file holds), and without the mesh file's pressure its pressures ran to
// 1e16, while the deck was reported written. A fluid study's pressure condition refuses the deck,
// naming it and its step, and the earlier deck stays.
TEST(CalculixDeck, AFluidStudysPressureOnFacesIsRefused) {
  const struct {
    const char* what;
    unsigned steps;
    unsigned row;  // the one step the pressure has a row for
    const char* named;
  } table[] = {
      {"in the only step", 1, 1, "the pressure \"Outlet\" of load step 1"},
      {"in a second step", 2, 2, "the pressure \"Outlet\" of load step 2"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Air air;
    CAERep repository;
    CAESet* set = barCase(1, PHYSICS_FLUID, ANALYSIS_STATIC, std::vector<int>(c.steps, CCX_CFD), &air);
    repository.add(1, set);
    repository.setActiveDocument(1, "Channel", "CalculiX");
    const fs::path folder = scratch("ccx-deck-fluid-pressure");
    channel(folder, *set);
    // The base face of the column, as the mesh file gives a pressure condition.
    std::string mesh = readFile(folder / "mesh_korvan.inp");
    writeFile(folder / "mesh_korvan.inp", mesh + "*SURFACE, NAME=ID_14_S1, TYPE=ELEMENT\n1, S1\n");
    auto* outlet = new CAEBC(14);
    outlet->setCombo(14, "Outlet", BC_PRESSURE, 3);
    outlet->addStep(c.row, double(c.row), {true}, {5.0}, kvGph::ConditionStepValue);
    set->bcSet->addBC(outlet);
    writeFile(folder / "calculix_korvan.inp", "old\n");
    CalculiXControl writer;
    EXPECT_FALSE(writer.writeScripts(folder.string(), &repository, false)) << readFile(folder / "calculix_korvan.inp");
    EXPECT_NE(writer.error().find(c.named), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(folder / "calculix_korvan.inp"), "old\n");
  }
}
