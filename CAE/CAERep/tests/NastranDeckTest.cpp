// The Nastran deck: executive and case control with one subcase, bulk data in small fields, the
// constraint sets of the mesh file that the mesh database's Nastran writer writes for the same
// case, the deck's own constraint and load cards on that file's nodes (read by a fixed-field
// reader, meshio and gmsh), solution numbers, refusals that keep the previous deck, and the
// helpers' FrontISTR-family cards.

#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEContact.h"
#include "CAEDC.h"
#include "CAEIC.h"
#include "CAEICS.h"
#include "CAESolve.h"
#include "CcxFixture.h"
#include "DeckSyntax.h"
#include "DriverNastranKMDataWriteMesh.h"
#include "FemNastranControl.h"
#include "FrontCtrlThermal.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropOrthotropicElasticity.h"
#include "MaterialHub.h"
#include "MutationSupport.h"
#include "MyMaterial.h"
#include "NastranCtrlStructural.h"
#include "NastranCtrlThermal.h"
#include "kvUnitSentinel.h"
#include "kvUnitTypes.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kvCAE;
using namespace caseTest;
using namespace ccxTest;

namespace {

/// The bar of hexahedra as the mesh database's Nastran writer writes it, with the node groups
/// Base (10), Top (11) and Corner (14) and the surface Bottom (13, the face at z = 0 of the first
/// hexahedron) as boundary groups. Without the part the file holds no surface, and the
/// hexahedra go under the property of a mesh without parts.
void writeNastranBar(const fs::path& folder, int n, bool withPart = true) {
  KMESHDataMesh mesh(1, true);
  const double xy[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int j = 0; j <= n; ++j)
    for (int c = 0; c < 4; ++c) mesh.add_node_and_id(xy[c][0], xy[c][1], 10.0 * j / n, 4 * j + c + 1);
  for (int e = 0; e < n; ++e) {
    const int b = 4 * e;
    mesh.add_volume_and_id(b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, e + 1);
  }
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();)
    const_cast<KMDataMeshElem*>(it->next())->setPrimary(true);
  KMESHDataGroup part(Part, &mesh, KMDataElem_Volume);
  for (int e = 1; e <= n; ++e) part.add_id(e);
  part.setPartTopoMatInfo(GUIGroupMaterial, Part, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
  part.set_internal_name("Bar");
  KMESHDataGroup base(Base, &mesh, KMDataElem_Node), top(Top, &mesh, KMDataElem_Node), corner(Corner, &mesh, KMDataElem_Node);
  for (int i = 1; i <= 4; ++i) base.add_id(i), top.add_id(4 * n + i);
  corner.add_id(1);
  const KMDataFace* face = mesh.add_face_and_id(1, 2, 3, 4, 1001);
  face->set_paired_volume(1);
  face->set_paired_face(1);
  KMESHDataGroup bottom(Bottom, &mesh, KMDataElem_Face);
  bottom.add_id(1001);
  bottom.is_surface = true;
  for (KMESHDataGroup* g : {&base, &top, &corner, &bottom}) {
    g->set_group_type(GUIGroupBoundary);
    g->set_internal_name("G");
  }
  DriverNastranKMDataWriteMesh writer;
  writer.set_file_name((folder / "nastran_korvan.bdf").string());
  writer.set_mesh(&mesh);
  if (withPart) writer.add_mesh_mat_group(&part);
  for (KMESHDataGroup* g : {&base, &top, &corner}) writer.add_mesh_bc_group(g);
  if (withPart) writer.add_mesh_bc_group(&bottom);  // its face lies on the part's element
  ASSERT_EQ(writer.Execute(false), withPart ? TRANSFER_OK : TRANSFER_WARN_SKIPPED);
}

CAEBC* condition(unsigned id, BCType type, const char* name, std::vector<bool> flags, std::vector<double> values) {
  auto* bc = new CAEBC(id);
  bc->setCombo(id, name, type, 3);
  bc->addStep(0, 0.0, std::vector<bool>(flags.size(), false), std::vector<double>(values.size(), 0.0),
              kvGph::ConditionStepValue);
  bc->addStep(1, 1.0, flags, values, kvGph::ConditionStepValue);
  return bc;
}

std::vector<std::vector<std::string>> cards(const deckSyntax::NastranDeck& deck, const std::string& name) {
  std::vector<std::vector<std::string>> found;
  for (const auto& c : deck.bulk)
    if (c.name == name) found.push_back(c.fields);
  return found;
}

struct Nastran {
  std::unique_ptr<DeckMaterial> material{new AnsweringMaterial(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5)};
  CAERep repository;
  CAESet* set;
  fs::path folder;
  FemNastranControl writer;
  Nastran(ePhysicsType physics, eAnalysisType analysis) {
    set = barCase(1, physics, analysis, {CCX_STATIC}, material.get());
    repository.add(1, set);
    repository.setActiveDocument(1, "Bar", "Nastran");
    folder = ownFolder("nastran-deck");
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  bool write() { return writer.write(folder.string(), "bar.dat", &repository, false); }
  std::string deck() const { return readFile(folder / "bar.dat"); }
  deckSyntax::NastranDeck parsed() const {
    deckSyntax::NastranDeck d;
    std::string error;
    EXPECT_TRUE(deckSyntax::parseNastran(folder.string(), "bar.dat", d, error)) << error << "\n" << deck();
    return d;
  }
};

// Asks whether the study can be written and writes it over the deck "old": without a reason it
// is written; with one both refuse it with the reason, and the old deck stays as it was.
void expectWrittenOrRefused(Nastran& d, const char* reason) {
  const std::string why = FemNastranControl::unwrittenStudy(*d.set);
  if (!reason) {
    EXPECT_EQ(why, "");
    EXPECT_TRUE(d.write()) << d.writer.error();
    return;
  }
  EXPECT_NE(why.find(reason), std::string::npos) << why;
  EXPECT_FALSE(d.write()) << d.deck();
  EXPECT_NE(d.writer.error().find(reason), std::string::npos) << d.writer.error();
  EXPECT_EQ(d.deck(), "old\n");
}

}  // namespace

TEST(NastranDeck, OneSubcaseWhoseConstraintSetsTheMeshDefines) {
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
  d.set->bcSet->addBC(condition(Corner, BC_DISPLACEMENT, "Corner", std::vector<bool>(6, true), std::vector<double>(6, 0)));
  d.set->bcSet->addBC(condition(Top, BC_FORCE, "Pull\nSOL 400", {true, true, true}, {0, 0, 100}));
  // Without the mesh file the force has no nodes: it is named in a warning and left out, and
  // the subcase requests no load set.
  ASSERT_TRUE(d.write()) << d.writer.error();
  bool named = false;
  for (const std::string& w : d.writer.warnings()) named = named || w.find("Pull") != std::string::npos;
  EXPECT_TRUE(named);
  writeNastranBar(d.folder, 3);
  EXPECT_TRUE(d.parsed().load.empty());

  // With the mesh file in the folder the force is shared by the four nodes of its group.
  ASSERT_TRUE(d.write()) << d.writer.error();
  const deckSyntax::NastranDeck deck = d.parsed();
  EXPECT_EQ(deck.sol, 101);
  EXPECT_EQ(deck.subcases, std::vector<unsigned>{1});
  ASSERT_EQ(deck.spc.count(1), 1u);
  const deckSyntax::NastranCard* spcadd = nullptr;
  std::vector<std::vector<std::string>> forces;
  for (const auto& c : deck.bulk) {
    if (c.name == "SPCADD") spcadd = &c;
    if (c.name == "FORCE") forces.push_back(c.fields);
  }
  ASSERT_NE(spcadd, nullptr);
  EXPECT_EQ(spcadd->fields, (std::vector<std::string>{std::to_string(deck.spc.at(1)), "10", "14"}));
  EXPECT_EQ(spcadd->file, "bar.dat");
  // The LOAD request names the LOAD card (the largest key plus 1), which adds the force set.
  ASSERT_EQ(deck.load.count(1), 1u);
  EXPECT_EQ(deck.load.at(1), 15u);
  EXPECT_EQ(cards(deck, "LOAD"), (std::vector<std::vector<std::string>>{{"15", "1.", "1.", "16"}}));
  EXPECT_EQ(forces, (std::vector<std::vector<std::string>>{{"16", "13", "0", "1.", "0.", "0.", "25."},
                                                           {"16", "14", "0", "1.", "0.", "0.", "25."},
                                                           {"16", "15", "0", "1.", "0.", "0.", "25."},
                                                           {"16", "16", "0", "1.", "0.", "0.", "25."}}));
  // The name stays on its comment line.
  EXPECT_EQ(d.deck().find("\nSOL 400"), std::string::npos);
  EXPECT_NE(d.deck().find("\n$ PullSOL 400\n"), std::string::npos);

  // meshio reads the included bulk data, gmsh reads it too.
  {
    std::ofstream bulk(d.folder / "bulk.bdf", std::ios::binary);
    bulk << "BEGIN BULK\n" << readFile(d.folder / "nastran_korvan.bdf");
  }
  ProcessResult r = run(python(),
                        {"-c", "import meshio; m = meshio.read('bulk.bdf', file_format='nastran'); "
                               "print(len(m.points), sum(len(c.data) for c in m.cells))"},
                        d.folder);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("16 3"), std::string::npos) << r.output;
  ProcessResult g = run("gmsh", {"-0", "nastran_korvan.bdf", "-o", "check.msh", "-format", "msh2"}, d.folder);
  ASSERT_TRUE(g.started);
  EXPECT_EQ(g.exitCode, 0) << g.output;
}

namespace {
/// meshio and gmsh read the deck with its include put in place (neither follows includes): the
/// deck's own cards stand where those readers expect bulk data, and the mesh comes through.
void peersRead(const fs::path& folder, const std::string& deck, const std::string& counts, const std::string& nodes) {
  std::string text = readFile(folder / deck);
  const std::string include = "include 'nastran_korvan.bdf'\n";
  const auto at = text.find(include);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, include.size(), readFile(folder / "nastran_korvan.bdf"));
  writeFile(folder / "flat.bdf", text);
  ProcessResult r = run(python(),
                        {"-c", "import meshio; m = meshio.read('flat.bdf', file_format='nastran'); "
                               "print(len(m.points), sum(len(c.data) for c in m.cells))"},
                        folder);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(counts), std::string::npos) << r.output;
  ProcessResult g = run("gmsh", {"-0", "flat.bdf", "-o", "flat.msh", "-format", "msh2"}, folder);
  ASSERT_TRUE(g.started);
  EXPECT_EQ(g.exitCode, 0) << g.output;
  EXPECT_NE(g.output.find(nodes), std::string::npos) << g.output;
}
}  // namespace

TEST(NastranDeck, ABodyConditionItDoesNotWriteIsNamedInAWarning) {
  // The deck carries no body loads: a heat generation of a heat study, and a gravity of a modal
  // study (which takes no loads), are left out, and the warnings say so.
  for (const auto& [physics, type, name] :
       {std::tuple{PHYSICS_THERMAL, BC_INTERNAL_HEAT_GENERATION, "Coil"}, std::tuple{PHYSICS_STRUCTURAL, BC_EARTH_GRAVITY, "Earth"}}) {
    SCOPED_TRACE(name);
    Nastran d(physics, physics == PHYSICS_THERMAL ? ANALYSIS_STATIC : ANALYSIS_MODAL);
    if (physics == PHYSICS_THERMAL) {  // a conduction between two held temperatures besides
      writeNastranBar(d.folder, 1);
      d.set->bcSet->addBC(condition(Base, BC_TEMPERATURE, "Cold", {true}, {300}));
      d.set->bcSet->addBC(condition(Top, BC_TEMPERATURE, "Hot", {true}, {400}));
    }
    auto* body = new CAEBodyC(8);
    body->setCombo(8, name, type, 3);
    body->allBodies = true;
    body->addStep(1, 1.0, {true, true, true}, {0, 0, 1e6}, kvGph::ConditionStepValue);
    d.set->dcSet->add(8u, body);
    ASSERT_TRUE(d.write()) << d.writer.error();
    bool named = false;
    for (const std::string& w : d.writer.warnings())
      named = named || (w.find(std::string("\"") + name + "\"") != std::string::npos && w.find("not written") != std::string::npos);
    EXPECT_TRUE(named) << ::testing::PrintToString(d.writer.warnings());
  }
}

// The heat deck holds fixed temperatures only: its convections, fluxes, heat flows and heat
// generations are named in warnings and left out. A heat study whose loads are all left out and
// whose deck holds no temperature, or one value of temperature, solves nothing (a conduction with
// no level, or that value everywhere) and was reported written: it is refused, naming the loads,
// and the previous deck stays. A deck whose temperatures differ still solves a conduction.
TEST(NastranDeck, AHeatDeckThatLosesItsLoadsAndSolvesNothingIsRefused) {
  struct Case {
    const char* what;
    BCType load;              // on the corner, BC_UNDEFINED for none
    double value;             // of the load
    std::vector<double> held;  // the temperatures of the base and the top groups
    bool written;
  };
  const std::vector<Case> table = {
      {"a flux and no temperature", BC_HEAT_FLUX, 1e4, {}, false},
      {"a convection and one temperature", BC_CONVECTION, 25.0, {300}, false},
      {"a heat flow and two faces at one temperature", BC_HEAT_FLOW, 50.0, {300, 300}, false},
      {"a heat generation and one temperature", BC_INTERNAL_HEAT_GENERATION, 1e6, {300}, false},
      {"a flux between two temperatures", BC_HEAT_FLUX, 1e4, {300, 400}, true},
      {"a flux of 0 and one temperature", BC_HEAT_FLUX, 0.0, {300}, true},
      {"one temperature alone", BC_UNDEFINED, 0.0, {300}, true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Nastran d(PHYSICS_THERMAL, ANALYSIS_STATIC);
    writeNastranBar(d.folder, 1);
    writeFile(d.folder / "bar.dat", "old\n");
    const unsigned groups[] = {Base, Top};
    for (std::size_t k = 0; k < c.held.size(); ++k)
      d.set->bcSet->addBC(condition(groups[k], BC_TEMPERATURE, k ? "Top" : "Base", {true}, {c.held[k]}));
    if (c.load == BC_INTERNAL_HEAT_GENERATION) {
      auto* body = new CAEBodyC(8);
      body->setCombo(8, "Coil", c.load, 3);
      body->allBodies = true;
      body->addStep(1, 1.0, {true}, {c.value}, kvGph::ConditionStepValue);
      d.set->dcSet->add(8u, body);
    } else if (c.load != BC_UNDEFINED) {
      d.set->bcSet->addBC(condition(Corner, c.load, "Coil", {true, true}, {c.value, 293.15}));
    }
    if (c.written) {
      ASSERT_TRUE(d.write()) << d.writer.error();
      EXPECT_EQ(d.parsed().sol, 153);
      continue;
    }
    EXPECT_FALSE(d.write()) << d.deck();
    EXPECT_NE(d.writer.error().find("\"Coil\""), std::string::npos) << d.writer.error();
    EXPECT_NE(d.writer.error().find("solve nothing"), std::string::npos) << d.writer.error();
    EXPECT_EQ(d.deck(), "old\n");
  }
}

// The heat solution iterates from the temperatures of the set its TEMPERATURE(INITIAL) request
// names and does not run without one, which the deck left out: its subcase requests a TEMPD set
// of the study's initial temperature where one holds every body, else of its ambient
// temperature, in kelvin whatever the case's unit; one that is blank refuses the deck.
TEST(NastranDeck, AHeatDeckStartsFromTheStudysInitialTemperature) {
  const struct {
    const char* what;
    unsigned system;
    double ambient;
    double initial;  // on every body; NaN: none
    const char* tempd;  // null: refused
  } table[] = {
      {"ambient in kelvin", 1, 293.15, std::nan(""), "293.15"},
      {"ambient in Fahrenheit", 4, 68.0, std::nan(""), "293.15"},
      {"initial temperature", 1, 293.15, 350.0, "350."},
      {"blank ambient", 1, kvUnit::invalidValue(), std::nan(""), nullptr},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Nastran d(PHYSICS_THERMAL, ANALYSIS_STATIC);
    d.set->systemPart->unitSystem = int(c.system);
    d.set->systemPart->ambientTemperature = c.ambient;
    if (!std::isnan(c.initial)) d.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Warm", true, {}, {c.initial}));
    const double held = c.system == 4 ? 80.33 : 300.0;  // 300 K either way
    d.set->bcSet->addBC(condition(Base, BC_TEMPERATURE, "Base", {true}, {held}));
    d.set->bcSet->addBC(condition(Top, BC_TEMPERATURE, "Top", {true}, {held + 100.0}));
    writeNastranBar(d.folder, 1);
    writeFile(d.folder / "bar.dat", "old\n");
    if (!c.tempd) {
      EXPECT_FALSE(d.write()) << d.deck();
      EXPECT_NE(d.writer.error().find("ambient temperature"), std::string::npos) << d.writer.error();
      EXPECT_EQ(d.deck(), "old\n");
      continue;
    }
    ASSERT_TRUE(d.write()) << d.writer.error();
    const deckSyntax::NastranDeck deck = d.parsed();
    EXPECT_EQ(deck.sol, 153);
    ASSERT_EQ(deck.initialTemperature.size(), 1u) << d.deck();
    const unsigned set = deck.initialTemperature.begin()->second;
    const auto tempd = cards(deck, "TEMPD");
    ASSERT_EQ(tempd.size(), 1u) << d.deck();
    EXPECT_EQ(tempd[0], (std::vector<std::string>{std::to_string(set), c.tempd})) << d.deck();
  }
}

// A condition of a kind the deck has no card for is named in a warning, where a heat flow or a
// velocity went out of the deck without a word (a spring or a remote displacement, which hold the
// structure, refuse it: below); an insulated face, the natural boundary of a heat solution, needs
// no card and is not named.
TEST(NastranDeck, AConditionOfAKindWithoutACardIsNamedInAWarning) {
  const struct {
    ePhysicsType physics;
    BCType type;
    bool named;
  } table[] = {{PHYSICS_THERMAL, BC_HEAT_FLOW, true},
               {PHYSICS_THERMAL, BC_PERFECTLY_INSULATED, false},
               {PHYSICS_STRUCTURAL, BC_VELOCITY, true},
               {PHYSICS_STRUCTURAL, BC_CONVECTION, true}};
  for (const auto& c : table) {
    SCOPED_TRACE(int(c.type));
    Nastran d(c.physics, ANALYSIS_STATIC);
    writeNastranBar(d.folder, 1);
    if (c.physics == PHYSICS_THERMAL) {  // a conduction between two held temperatures
      d.set->bcSet->addBC(condition(Base, BC_TEMPERATURE, "Cold", {true}, {300}));
      d.set->bcSet->addBC(condition(Top, BC_TEMPERATURE, "Hot", {true}, {400}));
    } else {
      d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
      d.set->bcSet->addBC(condition(Top, BC_FORCE, "Pull", {true, true, true}, {0, 0, 100}));
    }
    d.set->bcSet->addBC(condition(Corner, c.type, "Odd", {true, true, true}, {5, 5, 5}));
    ASSERT_TRUE(d.write()) << d.writer.error();
    bool named = false;
    for (const std::string& w : d.writer.warnings())
      named = named || (w.find("\"Odd\"") != std::string::npos && w.find("not written") != std::string::npos);
    EXPECT_EQ(named, c.named) << ::testing::PrintToString(d.writer.warnings());
  }
  // Nor are contacts written: the bodies a bonded contact joins are solved apart, and it is named.
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  writeNastranBar(d.folder, 1);
  d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
  d.set->dcSet->add(9, new CAEContact(9, "Glued", CONTACT_BONDED));
  ASSERT_TRUE(d.write()) << d.writer.error();
  EXPECT_EQ(d.parsed().sol, 101);
  bool named = false;
  for (const std::string& w : d.writer.warnings())
    named = named || (w.find("\"Glued\"") != std::string::npos && w.find("not written") != std::string::npos);
  EXPECT_TRUE(named) << ::testing::PrintToString(d.writer.warnings());
}

// The structural deck carries no thermal load: a bar held at both ends and heated would be solved
// without its thermal stress and reported written. A temperature imposed on the part, in any
// step, refuses the deck, naming the load, and the previous deck stays; one left free imposes
// nothing and the deck is written.
TEST(NastranDeck, AStructuralTemperatureLoadRefusesTheDeck) {
  for (eAnalysisType analysis : {ANALYSIS_STATIC, ANALYSIS_MODAL}) {
    SCOPED_TRACE(int(analysis));
    Nastran d(PHYSICS_STRUCTURAL, analysis);
    writeNastranBar(d.folder, 3);
    d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
    d.set->bcSet->addBC(condition(Corner, BC_TEMPERATURE, "Left free", {false}, {500.0}));
    // A temperature left free in its load step keeps its row of time 0 held at the study's
    // initial temperature, a row no step writes: the deck was refused for it.
    CAEBC* freed = condition(Bottom, BC_TEMPERATURE, "Freed in step 1", {false}, {500.0});
    freed->addStep(0, 0.0, {true}, {293.15}, kvGph::ConditionStepValue);
    d.set->bcSet->addBC(freed);
    ASSERT_TRUE(d.write()) << d.writer.error();
    for (const std::string& w : d.writer.warnings())
      for (const char* name : {"Left free", "Freed in step 1"}) EXPECT_EQ(w.find(name), std::string::npos) << w;
    const std::string before = d.deck();
    d.set->bcSet->addBC(condition(Top, BC_TEMPERATURE, "Heat", {true}, {393.15}));
    // Asked before the export writes the mesh file as well.
    EXPECT_NE(FemNastranControl::unwrittenStudy(*d.set).find("temperature load \"Heat\""), std::string::npos);
    EXPECT_FALSE(d.write());
    EXPECT_NE(d.writer.error().find("temperature load \"Heat\""), std::string::npos) << d.writer.error();
    EXPECT_EQ(d.deck(), before);
  }
}

// The deck's loads are the FORCE and MOMENT cards of forces and nodal forces and the mesh file's
// pressures. A moment, a remote force, a gravity, a body acceleration, a body force or a rotational
// velocity was left out with a warning: a bar held at its base and loaded by one of them was
// solved with no displacement, and the deck reported written. Such a load refuses the deck,
// naming it, before the mesh file is written (unwrittenStudy), and the previous deck stays; one
// that loads nothing (all 0, a spin of speed 0) is no load.
TEST(NastranDeck, AStructuralLoadWithoutACardRefusesTheDeck) {
  struct Case {
    const char* what;
    int type;
    bool body;
    std::vector<double> values;
    const char* reason;  // null: written
    bool beamBeside = false;  // a beam part elsewhere in the model
    bool onBeam = false;      // the load on the beam's own nodes
  };
  const std::vector<Case> table = {
      {"moment", 12, false, {0, 0, 40}, "the moment \"Load\" has no card in the Nastran deck"},
      {"remote force", BC_REMOTE_FORCE, false, {0, 0, 100, 0, 0, 0}, "the remote force \"Load\""},
      {"gravity", BC_EARTH_GRAVITY, true, {0, 0, -9.81}, "the gravity \"Load\" has no card in the Nastran deck"},
      {"body acceleration", BC_BODY_ACCELERATION, true, {3, 0, 0}, "the body acceleration \"Load\""},
      {"body force", BC_BODY_FORCE, true, {0, 0, -1e4}, "the body force \"Load\""},
      {"rotational velocity", BC_ROTATIONAL_VELOCITY, true, {100, 0, 0, 0, 0, 0, 1}, "the rotational velocity \"Load\""},
      {"a gravity of 0", BC_EARTH_GRAVITY, true, {0, 0, 0}, nullptr},
      {"a spin of speed 0", BC_ROTATIONAL_VELOCITY, true, {0, 0, 0, 0, 0, 0, 1}, nullptr},
      {"a moment left blank", 12, false, {kvUnit::invalidValue(), 0, 0}, nullptr},
      // The grid points of solid elements have no rotations: a MOMENT card there moves nothing.
      {"a nodal force's moment on solids", BC_NODAL_FORCE, false, {0, 0, 1, 0, 0, 2},
       "the nodal force \"Load\" puts a moment on nodes of solid elements, which Nastran cannot apply"},
      {"a nodal force without a moment", BC_NODAL_FORCE, false, {0, 0, 1, 0, 0, 0}, nullptr},
      // A beam elsewhere gives the solid's grid points no rotations.
      {"a nodal force's moment on solids beside a beam", BC_NODAL_FORCE, false, {0, 0, 1, 0, 0, 2},
       "the nodal force \"Load\" puts a moment on nodes of solid elements, which Nastran cannot apply", true},
      {"a nodal force's moment on a beam", BC_NODAL_FORCE, false, {0, 0, 1, 0, 0, 2}, nullptr, true, true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    writeNastranBar(d.folder, 1);
    writeFile(d.folder / "bar.dat", "old\n");
    d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
    if (c.body) {
      auto* body = new CAEBodyC(8);
      body->setCombo(8, "Load", BCType(c.type), 3);
      body->allBodies = true;
      body->addStep(1, 1.0, std::vector<bool>(c.values.size(), true), c.values, kvGph::ConditionStepValue);
      d.set->dcSet->add(8u, body);
    } else {
      CAEBC* load = condition(Top, BCType(c.type), "Load", std::vector<bool>(c.values.size(), true), c.values);
      load->onBeamBody = c.onBeam;
      d.set->bcSet->addBC(load);
    }
    if (c.beamBeside) {
      auto* frame = new CAEDC("Frame", d.material.get());
      frame->setTopoType(kvMsh::MeshTopoBeam, false, false, 1.0);
      d.set->dcSet->add(9, frame);
      ASSERT_TRUE(d.set->hasBeam());
    }
    expectWrittenOrRefused(d, c.reason);
  }
  // A modal study takes no loads: the gravity leaves its deck as it was.
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_MODAL);
  writeNastranBar(d.folder, 1);
  auto* body = new CAEBodyC(8);
  body->setCombo(8, "Load", BC_EARTH_GRAVITY, 3);
  body->addStep(1, 1.0, {true, true, true}, {0, 0, -9.81}, kvGph::ConditionStepValue);
  d.set->dcSet->add(8u, body);
  EXPECT_EQ(FemNastranControl::unwrittenStudy(*d.set), "");
  EXPECT_TRUE(d.write()) << d.writer.error();
}

TEST(NastranDeck, PartialAndPrescribedConstraintsAndForcesOnTheMeshNodes) {
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  writeNastranBar(d.folder, 3);  // Base: nodes 1 to 4, Top: 13 to 16, Corner: 1
  // Base held in z at 0.25, Corner fixed in x only, Top held at 0 in x and y and pushed.
  d.set->bcSet->addBC(condition(Base, BC_DISPLACEMENT, "Lift", {false, false, true, false, false, false}, {0, 0, 0.25, 0, 0, 0}));
  d.set->bcSet->addBC(condition(Corner, BC_FIXED_SUPPORT, "Pin", {true, false, false, false, false, false}, std::vector<double>(6, 0)));
  d.set->bcSet->addBC(condition(Top, BC_DISPLACEMENT, "Guide", {true, true, false, false, false, false}, std::vector<double>(6, 0)));
  // A nodal force with a moment, taken to act on a shell's nodes (those of solids have no rotations).
  CAEBC* each = condition(20, BC_NODAL_FORCE, "Each", std::vector<bool>(6, true), {1, 0, 0, 0, 0, 2});
  each->onShellBody = true;
  d.set->bcSet->addBC(each);
  d.set->bcSet->addBC(condition(Bottom, BC_PRESSURE, "Squeeze", {true}, {2.5e6}));
  auto* shares = condition(21, BC_FORCE, "Shared", {true, true, true}, {0, -300, 0});
  shares->setNodalValues({{13, 1.0}, {14, 2.0}}, 3.0);  // the condition's own node shares
  d.set->bcSet->addBC(shares);
  // The node group 20 in the mesh file.
  std::string text = readFile(d.folder / "nastran_korvan.bdf");
  text.insert(text.find("$ Referenced Coordinate Frames"), "SPC1          20  123456       5       6\n");
  writeFile(d.folder / "nastran_korvan.bdf", text);
  ASSERT_TRUE(d.write()) << d.writer.error();
  const deckSyntax::NastranDeck deck = d.parsed();
  // The largest key is 21: the SPCADD and the LOAD card are 22, the deck's own constraint set
  // and the force set 23. The LOAD card adds the forces and the mesh file's unit pressure set of
  // the surface, scaled by the pressure.
  const std::string own = "23", load = "23";
  EXPECT_EQ(deck.load.at(1), 22u);
  EXPECT_EQ(cards(deck, "LOAD"), (std::vector<std::vector<std::string>>{{"22", "1.", "1.", "23", "2500000.", "13"}}));
  EXPECT_EQ(cards(deck, "PLOAD4"), (std::vector<std::vector<std::string>>{{"13", "1", "1.", "", "", "", "1", "3"}}));
  EXPECT_EQ(cards(deck, "SPCADD"), (std::vector<std::vector<std::string>>{{"22", own}}));
  const std::vector<std::vector<std::string>> spc1 = cards(deck, "SPC1");
  // The deck's own SPC1 sets and the mesh file's (sets 10, 11, 14, 20).
  std::vector<std::vector<std::string>> mine;
  for (const auto& c : spc1)
    if (c[0] == own) mine.push_back(c);
  EXPECT_EQ(mine, (std::vector<std::vector<std::string>>{{own, "12", "13", "14", "15", "16"}, {own, "1", "1"}}));
  std::vector<std::vector<std::string>> prescribed;
  for (const auto& c : cards(deck, "SPC"))
    if (c[0] == own) prescribed.push_back(c);
  EXPECT_EQ(prescribed, (std::vector<std::vector<std::string>>{{own, "1", "3", "0.25", "2", "3", "0.25"},
                                                               {own, "3", "3", "0.25", "4", "3", "0.25"}}));
  EXPECT_EQ(cards(deck, "FORCE"), (std::vector<std::vector<std::string>>{{load, "5", "0", "1.", "1.", "0.", "0."},
                                                                          {load, "6", "0", "1.", "1.", "0.", "0."},
                                                                          {load, "13", "0", "1.", "0.", "-100.", "0."},
                                                                          {load, "14", "0", "1.", "0.", "-200.", "0."}}));
  EXPECT_EQ(cards(deck, "MOMENT"), (std::vector<std::vector<std::string>>{{load, "5", "0", "1.", "0.", "0.", "2."},
                                                                           {load, "6", "0", "1.", "0.", "0.", "2."}}));
  peersRead(d.folder, "bar.dat", "16 3", "16 nodes");

  // A heat study holds its temperatures at their values in kelvin, on the nodes of the group.
  Nastran h(PHYSICS_THERMAL, ANALYSIS_STATIC);
  writeNastranBar(h.folder, 1);
  h.set->bcSet->addBC(condition(Base, BC_TEMPERATURE, "Hot", {true}, {350.5}));
  h.set->bcSet->addBC(condition(Corner, BC_TEMPERATURE, "Free", {false}, {400}));  // left free: no SPC
  h.set->bcSet->addBC(condition(Top, BC_FORCE, "Pull", {true, true, true}, {0, 0, 1}));
  ASSERT_TRUE(h.write()) << h.writer.error();
  const deckSyntax::NastranDeck heat = h.parsed();
  // The set ids follow the largest condition id, the corner's 14.
  EXPECT_EQ(cards(heat, "SPCADD"), (std::vector<std::vector<std::string>>{{"15", "16"}}));
  EXPECT_EQ(cards(heat, "SPC"), (std::vector<std::vector<std::string>>{{"16", "1", "1", "350.5", "2", "1", "350.5"},
                                                                        {"16", "3", "1", "350.5", "4", "1", "350.5"}}));
  EXPECT_TRUE(heat.load.empty());  // no structural loads in a heat deck
  EXPECT_TRUE(cards(heat, "FORCE").empty());

  // A value that is not a number is refused and the previous deck stays.
  Nastran t(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  writeNastranBar(t.folder, 1);
  t.set->bcSet->addBC(condition(Top, BC_FORCE, "Pull", {true, true, true}, {0, 0, 1}));
  ASSERT_TRUE(t.write()) << t.writer.error();
  t.set->bcSet->addBC(condition(Base, BC_DISPLACEMENT, "Bad", {false, false, true}, {0, 0, std::nan("")}));
  const std::string before = t.deck();
  EXPECT_FALSE(t.write());
  EXPECT_NE(t.writer.error().find("Bad"), std::string::npos) << t.writer.error();
  EXPECT_EQ(t.deck(), before);
}

namespace {
/// A shell plate of one quadrilateral (element 3 of part 1, material 7) as the mesh database's
/// Nastran writer writes it, with the plate's face as the group of condition `key`: a group of
/// shell elements, whose nodes make its SPC1 set and which has no unit pressure set.
void writeNastranPlate(const fs::path& folder, unsigned key) {
  KMESHDataMesh mesh(1, true);
  mesh.add_node_and_id(0, 0, 0, 1);
  mesh.add_node_and_id(1, 0, 0, 2);
  mesh.add_node_and_id(1, 1, 0, 3);
  mesh.add_node_and_id(0, 1, 0, 4);
  mesh.add_face_and_id(1, 2, 3, 4, 3);
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();)
    const_cast<KMDataMeshElem*>(it->next())->setPrimary(true);
  KMESHDataGroup part(Part, &mesh, KMDataElem_Face);
  part.add_id(3);
  part.setPartTopoMatInfo(GUIGroupMaterial, Part, KMDataElem_Face, kvMsh::MeshTopoShell, 7);
  part.set_internal_name("Plate");
  part.set_shell_properties(0, {0.01}, 5);
  KMESHDataGroup face(int(key), &mesh, KMDataElem_Face);
  face.add_id(3);
  face.set_group_type(GUIGroupBoundary);
  face.set_internal_name("G");
  DriverNastranKMDataWriteMesh writer;
  writer.set_file_name((folder / "nastran_korvan.bdf").string());
  writer.set_mesh(&mesh);
  writer.add_mesh_mat_group(&part);
  writer.add_mesh_bc_group(&face);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
}
}  // namespace

// The deck loads a pressure through the mesh file's unit PLOAD4 set of its group, which the
// mesh file holds for the faces of solids. A pressure on a shell plate has none (its group is the
// plate's own elements): it was named in a warning, left out, and the deck reported written, so
// that the plate ran unloaded. Such a pressure, or one whose group the mesh file does not hold,
// refuses the deck, naming it; the previous deck stays. A pressure of 0 loads nothing and needs
// no faces.
// A load the case holds in its own units may overflow in the deck's: 1e308 lbf is no number of
// newtons, and 1e306 psi no number of pascals. Such a deck is refused naming the load, where the
// conversion's unset marker went out as the load (FORCE ... 1.972-31 for a quarter of 1e308 lbf);
// a large value that the deck's units still hold goes out in its field.
TEST(NastranDeck, ALoadThatOverflowsInTheDecksUnitsRefusesTheDeck) {
  const struct {
    BCType type;
    std::vector<bool> flags;
    std::vector<double> values;
    const char* refused;  // the name in the reason, null when written
  } table[] = {
      {BC_FORCE, {true, true, true}, {0, 0, 1e308}, "\"Pull\""},
      {BC_NODAL_FORCE, std::vector<bool>(6, true), {0, -1e308, 0, 0, 0, 0}, "\"Pull\""},
      {BC_PRESSURE, {true}, {1e306}, "\"Pull\""},
      {BC_FORCE, {true, true, true}, {0, 0, 1e300}, nullptr},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(int(c.type));
    Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    d.set->systemPart->unitSystem = 5;  // lb, in, s, lbf: the deck is SI
    writeNastranBar(d.folder, 1);
    d.set->bcSet->addBC(condition(c.type == BC_PRESSURE ? unsigned(Bottom) : unsigned(Top), c.type, "Pull", c.flags, c.values));
    writeFile(d.folder / "bar.dat", "old\n");
    if (!c.refused) {
      ASSERT_TRUE(d.write()) << d.writer.error();
      const std::vector<std::vector<std::string>> forces = cards(d.parsed(), "FORCE");
      ASSERT_FALSE(forces.empty()) << d.deck();
      // A Nastran real may leave out the E of its exponent ("1.11+300"); eight columns keep three digits.
      std::string z = forces[0][6];
      const std::size_t sign = z.find_first_of("+-", 1);
      if (sign != std::string::npos && z.find_first_of("eE") == std::string::npos) z.insert(sign, "E");
      EXPECT_NEAR(std::stod(z), 4.4482216152605e300 / 4, 5e-3 * 4.45e300 / 4) << d.deck();
      continue;
    }
    EXPECT_FALSE(d.write()) << d.deck();
    EXPECT_NE(d.writer.error().find(c.refused), std::string::npos) << d.writer.error();
    EXPECT_NE(d.writer.error().find("overflows"), std::string::npos) << d.writer.error();
    EXPECT_EQ(d.deck(), "old\n");
  }
}

// A card with a field of more than eight digits (a node of the condition's own shares, or the
// deck's own set ids above a condition id of eight digits) was refused as "a set or node id does
// not fit a Nastran field" alone: the refusal names the condition or the id the deck's sets
// follow, and the previous deck stays.
TEST(NastranDeck, AnIdBeyondAFieldIsNamedWithItsCondition) {
  const struct {
    const char* what;
    unsigned id;
    unsigned node;
    const char* why;
  } cases[] = {
      {"a node of nine digits", 11, 123456789u,
       "a set or node id does not fit a Nastran field: a node id of the condition \"Pull\" has more than the "
       "field's eight digits"},
      {"a condition id of eight digits", 99999999u, 5,
       "a set or node id does not fit a Nastran field: the deck's own set ids follow the largest condition or "
       "mesh-file set id, 99999999, and pass the field's eight digits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    CAEBC* pull = condition(c.id, BC_FORCE, "Pull", {true, true, true}, {0, 0, 10});
    pull->setNodalValues({{c.node, 1.0}}, 1.0);  // its own node shares: no mesh file needed
    d.set->bcSet->addBC(pull);
    writeFile(d.folder / "bar.dat", "old\n");
    EXPECT_FALSE(d.write()) << d.deck();
    EXPECT_NE(d.writer.error().find(c.why), std::string::npos) << d.writer.error();
    EXPECT_EQ(d.deck(), "old\n");
  }
}

TEST(NastranDeck, APressureWithoutFacesOfSolidsInTheMeshFileRefusesTheDeck) {
  const struct {
    const char* what;
    bool plate;  // the shell plate as the mesh file, else the bar of hexahedra
    unsigned key;
    double pressure;
    bool written;
  } cases[] = {{"on the faces of the bar's solids", false, Bottom, 2.5e6, true},
               {"on a shell plate", true, 13, 2.5e6, false},
               {"on a group the mesh file does not hold", false, 15, 1.0, false},
               {"of 0 on a shell plate", true, 13, 0.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    if (c.plate) writeNastranPlate(d.folder, c.key);
    else writeNastranBar(d.folder, 1);
    writeFile(d.folder / "bar.dat", "previous deck\n");
    d.set->bcSet->addBC(condition(c.key, BC_PRESSURE, "Press", {true}, {c.pressure}));
    if (c.written) {
      ASSERT_TRUE(d.write()) << d.writer.error();
      EXPECT_EQ(d.parsed().load.empty(), c.pressure == 0.0) << d.deck();
      continue;
    }
    EXPECT_FALSE(d.write()) << d.deck();
    EXPECT_NE(d.writer.error().find("the pressure \"Press\""), std::string::npos) << d.writer.error();
    EXPECT_NE(d.writer.error().find("shell"), std::string::npos) << d.writer.error();
    EXPECT_EQ(d.deck(), "previous deck\n");
  }
}

// A value left blank holds the unset marker. A blank force component carries no load, a free
// component of a displacement stays free; a blank value that a card needs (a fixed component,
// a pressure, a temperature) refuses the deck. The marker never reaches a field.
TEST(NastranDeck, BlankValuesNeverReachAField) {
  const double unset = kvUnit::dInvalidValue;
  {
    Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    writeNastranBar(d.folder, 1);  // Base: nodes 1 to 4, Top: 5 to 8, Corner: 1
    d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
    d.set->bcSet->addBC(condition(Corner, BC_DISPLACEMENT, "Shift", {false, true, false, false, false, false},
                                  {unset, 0.5, unset, unset, unset, unset}));
    d.set->bcSet->addBC(condition(Top, BC_FORCE, "Pull", {true, true, true}, {unset, 0, 100}));
    ASSERT_TRUE(d.write()) << d.writer.error();
    const deckSyntax::NastranDeck deck = d.parsed();
    const std::vector<std::vector<std::string>> forces = cards(deck, "FORCE");
    ASSERT_EQ(forces.size(), 4u) << d.deck();
    for (const auto& f : forces) {
      ASSERT_EQ(f.size(), 7u);
      EXPECT_EQ(std::stod(f[4]), 0.0) << d.deck();
      EXPECT_EQ(std::stod(f[6]), 25.0) << d.deck();
    }
    bool shifted = false;
    for (const auto& c : cards(deck, "SPC"))
      shifted = shifted || (c.size() >= 4 && c[2] == "2" && std::stod(c[3]) == 0.5);
    EXPECT_TRUE(shifted) << d.deck();
    // The marker (7.9e-31) would show as 7.9-31 in a field; the header's date can hold "-31" itself.
    for (const auto& card : deck.bulk)
      for (const auto& field : card.fields) EXPECT_EQ(field.find("-31"), std::string::npos) << card.name << " " << field;
  }
  struct Case {
    const char* what;
    ePhysicsType physics;
    BCType type;
    unsigned group;
    std::vector<bool> flags;
    std::vector<double> values;
  };
  const std::vector<Case> refused = {
      {"fixed component blank", PHYSICS_STRUCTURAL, BC_DISPLACEMENT, Corner, {false, true, false, false, false, false},
       {0, unset, 0, 0, 0, 0}},
      {"pressure blank", PHYSICS_STRUCTURAL, BC_PRESSURE, Bottom, {true}, {unset}},
      {"temperature blank", PHYSICS_THERMAL, BC_TEMPERATURE, Top, {true}, {unset}},
  };
  for (const Case& c : refused) {
    Nastran d(c.physics, ANALYSIS_STATIC);
    writeNastranBar(d.folder, 1);
    d.set->bcSet->addBC(condition(c.group, c.type, "Blank", c.flags, c.values));
    EXPECT_FALSE(d.write()) << c.what << "\n" << d.deck();
    EXPECT_NE(d.writer.error().find("Blank"), std::string::npos) << c.what << ": " << d.writer.error();
  }
}

TEST(NastranDeck, AConstraintOfTheTranslationsLeavesTheRotationsFree) {
  // The mesh file's set of a group holds all six degrees of freedom of its nodes; a constraint
  // that leaves the rotations free (a pinned shell edge) holds the translations alone.
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  writeNastranBar(d.folder, 1);  // Base: nodes 1 to 4, Top: 5 to 8, Corner: 1
  const std::vector<bool> translations{true, true, true, false, false, false};
  d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Pinned", translations, std::vector<double>(6, 0)));
  d.set->bcSet->addBC(condition(Top, BC_DISPLACEMENT, "Held", translations, std::vector<double>(6, 0)));
  d.set->bcSet->addBC(condition(Corner, BC_FIXED_SUPPORT, "Clamped", std::vector<bool>(6, true), std::vector<double>(6, 0)));
  ASSERT_TRUE(d.write()) << d.writer.error();
  const deckSyntax::NastranDeck deck = d.parsed();
  // The largest key is 14: the SPCADD is 15, the deck's own constraint set 16.
  EXPECT_EQ(cards(deck, "SPCADD"), (std::vector<std::vector<std::string>>{{"15", "14", "16"}}));
  std::vector<std::vector<std::string>> mine;
  for (const auto& c : cards(deck, "SPC1"))
    if (c[0] == "16") mine.push_back(c);
  EXPECT_EQ(mine, (std::vector<std::vector<std::string>>{{"16", "123", "1", "2", "3", "4"},
                                                         {"16", "123", "5", "6", "7", "8"}}));
}

TEST(NastranDeck, TheDecksOwnSetsStandAboveTheMeshFilesSets) {
  // A mesh file may hold sets of groups the case no longer has: the deck's own constraint, load
  // and force sets take ids above those too, so that no card of the mesh file joins them.
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  writeNastranBar(d.folder, 1);  // Base: nodes 1 to 4, Top: 5 to 8, Corner: 1
  std::string text = readFile(d.folder / "nastran_korvan.bdf");
  text.insert(text.find("$ Referenced Coordinate Frames"),
              "SPC1          16  123456       5       6       7       8\n"
              "PLOAD4        15       1      1.                               1       3\n");
  writeFile(d.folder / "nastran_korvan.bdf", text);
  d.set->bcSet->addBC(condition(Base, BC_DISPLACEMENT, "Lift", {false, false, true, false, false, false}, {0, 0, 0.5, 0, 0, 0}));
  d.set->bcSet->addBC(condition(Corner, BC_FORCE, "Pull", {true, true, true}, {0, 0, 10}));
  ASSERT_TRUE(d.write()) << d.writer.error();
  const deckSyntax::NastranDeck deck = d.parsed();
  // The largest id is the mesh file's 16: the SPCADD and LOAD card are 17, the own sets 18.
  EXPECT_EQ(cards(deck, "SPCADD"), (std::vector<std::vector<std::string>>{{"17", "18"}}));
  EXPECT_EQ(deck.spc.at(1), 17u);
  EXPECT_EQ(deck.load.at(1), 17u);
  EXPECT_EQ(cards(deck, "LOAD"), (std::vector<std::vector<std::string>>{{"17", "1.", "1.", "18"}}));
  EXPECT_EQ(cards(deck, "FORCE"), (std::vector<std::vector<std::string>>{{"18", "1", "0", "1.", "0.", "0.", "10."}}));
  for (const auto& c : cards(deck, "SPC1")) EXPECT_NE(c[0], "18") << c[1];
  EXPECT_EQ(cards(deck, "SPC").size(), 2u);
  for (const auto& c : cards(deck, "SPC")) EXPECT_EQ(c[0], "18");
}

TEST(NastranDeck, ARangeOfAMeshFileSetTakesTheGridPointsItSpans) {
  // "G1 THRU G2" of an SPC1 card spans the grid points between them that exist: loads and
  // constraints on the group go on those, however wide the range.
  for (const char* range : {"       5    THRU      12", "       1    THRU99999999"}) {
    Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    writeNastranBar(d.folder, 1);  // grid points 1 to 8
    std::string text = readFile(d.folder / "nastran_korvan.bdf");
    text.insert(text.find("$ Referenced Coordinate Frames"), std::string("SPC1          20  123456") + range + "\n");
    writeFile(d.folder / "nastran_korvan.bdf", text);
    d.set->bcSet->addBC(condition(20, BC_FORCE, "Pull", {true, true, true}, {0, 0, 40}));
    ASSERT_TRUE(d.write()) << d.writer.error();
    const deckSyntax::NastranDeck deck = d.parsed();
    std::set<std::string> grids;
    for (const auto& c : cards(deck, "GRID")) grids.insert(c[0]);
    ASSERT_EQ(grids.size(), 8u);
    const std::vector<std::vector<std::string>> forces = cards(deck, "FORCE");
    const bool all = std::string(range).find("99999999") != std::string::npos;
    EXPECT_EQ(forces.size(), all ? 8u : 4u) << range;
    for (const auto& f : forces) {
      EXPECT_TRUE(grids.count(f[1])) << "FORCE on the grid point " << f[1] << ", which the mesh file does not define";
      EXPECT_EQ(f[6], all ? "5." : "10.") << range;
    }
  }
}

TEST(NastranDeck, CompleteDecksAndSolutionNumbers) {
  struct Case {
    ePhysicsType physics;
    eAnalysisType analysis;
    bool nonlinear;
    int sol;
  };
  const std::vector<Case> table = {{PHYSICS_STRUCTURAL, ANALYSIS_STATIC, false, 101},
                                   {PHYSICS_STRUCTURAL, ANALYSIS_STATIC, true, 106},
                                   {PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT, false, 109},
                                   {PHYSICS_STRUCTURAL, ANALYSIS_TRANSIENT, true, 129},
                                   {PHYSICS_STRUCTURAL, ANALYSIS_MODAL, false, 103},
                                   {PHYSICS_THERMAL, ANALYSIS_STATIC, false, 153},
                                   {PHYSICS_THERMAL, ANALYSIS_STATIC, true, 153},
                                   {PHYSICS_THERMAL, ANALYSIS_TRANSIENT, false, 159}};
  for (const Case& c : table) {
    SCOPED_TRACE(c.sol);
    Nastran d(c.physics, c.analysis);
    d.set->solvePart->largeDeflection = c.nonlinear;
    // A temperature is a heat study's condition; in a structural one it would refuse the deck.
    d.set->bcSet->addBC(condition(Base, BC_TEMPERATURE, "T", {c.physics == PHYSICS_THERMAL}, {300}));
    EXPECT_EQ(d.writer.getNastranSolutionCode(d.set), c.sol);
    if (c.analysis == ANALYSIS_TRANSIENT) {
      // The deck writes no time steps (TSTEP) and no dynamic loads (TLOAD, DLOAD): a run of it
      // would compute nothing. It is refused, naming the study kind, and the previous deck stays.
      writeFile(d.folder / "bar.dat", "old\n");
      EXPECT_FALSE(d.write()) << d.deck();
      const std::string kind = c.physics == PHYSICS_THERMAL ? "transient heat study" : "transient structural study";
      EXPECT_NE(d.writer.error().find(kind), std::string::npos) << d.writer.error();
      EXPECT_NE(d.writer.error().find("TSTEP"), std::string::npos) << d.writer.error();
      EXPECT_EQ(d.deck(), "old\n");
      continue;
    }
    ASSERT_TRUE(d.write()) << d.writer.error();
    writeNastranBar(d.folder, 1);
    EXPECT_EQ(d.parsed().sol, c.sol);
  }
  // Without conditions, steps or parts the deck is still whole: bulk data, include, ENDDATA.
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  d.set->solvePart->loadStepCount = 0;
  delete d.set->dcSet;
  d.set->dcSet = nullptr;
  ASSERT_TRUE(d.write()) << d.writer.error();
  writeNastranBar(d.folder, 1, false);
  // The mesh without parts keeps its hexahedron under PSOLID 1 of material 1, which a study
  // without parts defines nowhere: the deck check names it, as Nastran would stop on it.
  deckSyntax::NastranDeck deck;
  std::string error;
  EXPECT_FALSE(deckSyntax::parseNastran(d.folder.string(), "bar.dat", deck, error));
  EXPECT_NE(error.find("PSOLID names the material 1,"), std::string::npos) << error;
  EXPECT_TRUE(deck.spc.empty());
  // Studies Nastran is not written for are refused, the previous deck kept.
  Nastran e(PHYSICS_ELECTROMAGNETICS, ANALYSIS_ELECTROSTATIC);
  writeFile(e.folder / "bar.dat", "old\n");
  EXPECT_FALSE(e.write());
  EXPECT_EQ(e.deck(), "old\n");
}

// The nonlinear static solutions 106 and 153 (every steady heat study) step the load in the
// increments of an NLPARM card that the subcase selects; a deck without one had no iteration
// parameters, and Nastran stops on it. The card carries the substeps of load step 1 as its NINC
// and the step's iteration limit as its MAXITER; a linear or modal deck selects none. A limit
// that no field holds refuses the deck and keeps the previous one.
TEST(NastranDeck, ANonlinearStaticDeckSelectsTheIncrementsOfLoadStep1) {
  const struct {
    ePhysicsType physics;
    eAnalysisType analysis;
    bool largeDeflection;
    unsigned substeps;  // 0: the program-controlled rules
    int iterations;
    int sol;
    std::vector<std::string> nlparm;  // empty: no card and no request
  } table[] = {
      {PHYSICS_STRUCTURAL, ANALYSIS_STATIC, true, 5, 40, 106, {"1", "5", "", "", "", "40"}},
      {PHYSICS_STRUCTURAL, ANALYSIS_STATIC, true, 0, 25, 106, {"1", "10", "", "", "", "25"}},
      {PHYSICS_THERMAL, ANALYSIS_STATIC, false, 3, 12, 153, {"1", "3", "", "", "", "12"}},
      {PHYSICS_THERMAL, ANALYSIS_STATIC, false, 0, 0, 153, {"1", "1"}},
      {PHYSICS_STRUCTURAL, ANALYSIS_STATIC, false, 5, 40, 101, {}},
      {PHYSICS_STRUCTURAL, ANALYSIS_MODAL, false, 5, 40, 103, {}},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(std::to_string(c.sol) + " " + std::to_string(c.substeps));
    Nastran d(c.physics, c.analysis);
    writeNastranBar(d.folder, 1);
    d.set->solvePart->largeDeflection = c.largeDeflection;
    if (c.substeps) {
      SubstepData steps;
      steps.autoTimeStepping = 2;
      steps.initialSubsteps = c.substeps;
      ASSERT_TRUE(d.set->solvePart->setSubstepSettings(steps));
    }
    d.set->solvePart->nlMaxIterations = {c.iterations};
    if (c.physics == PHYSICS_THERMAL) {
      d.set->bcSet->addBC(condition(Base, BC_TEMPERATURE, "Cold", {true}, {300}));
      d.set->bcSet->addBC(condition(Top, BC_TEMPERATURE, "Hot", {true}, {400}));
    } else {
      d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
    }
    ASSERT_TRUE(d.write()) << d.writer.error();
    const deckSyntax::NastranDeck deck = d.parsed();
    EXPECT_EQ(deck.sol, c.sol);
    const auto found = cards(deck, "NLPARM");
    if (c.nlparm.empty()) {
      EXPECT_TRUE(found.empty()) << d.deck();
      EXPECT_TRUE(deck.nlparm.empty()) << d.deck();
      continue;
    }
    EXPECT_EQ(found, std::vector<std::vector<std::string>>{c.nlparm}) << d.deck();
    EXPECT_EQ(deck.nlparm, (std::map<unsigned, unsigned>{{1u, 1u}})) << d.deck();
    // The bulk readers of meshio and gmsh pass over the card.
    peersRead(d.folder, "bar.dat", "8 1", "8 nodes");
  }
  // An iteration limit that is no count (a negative one) fits no field: refused, the deck kept.
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  writeNastranBar(d.folder, 1);
  d.set->solvePart->largeDeflection = true;
  d.set->solvePart->nlMaxIterations = {-1};
  writeFile(d.folder / "bar.dat", "old\n");
  EXPECT_FALSE(d.write());
  EXPECT_NE(d.writer.error().find("iteration limit of load step 1"), std::string::npos) << d.writer.error();
  EXPECT_EQ(d.deck(), "old\n");
}

// The mesh file's PSOLID and PSHELL cards name the material of their part by its id: the deck
// defines each material once, MAT1 (E, NU, RHO) for a structural study and MAT4 (K, CP, RHO) for
// a heat study, in the deck's units. Three parts of two materials give two cards; a part whose
// material has no elasticity of single values is refused by name and the previous deck kept.
TEST(NastranDeck, EachMaterialOfThePartsIsDefinedOnceInTheDecksUnits) {
  AnsweringMaterial aluminium(9, 70e9, 0.33, 2700.0, 237.0, 900.0, 2.3e-5);
  const struct {
    unsigned system;
    ePhysicsType physics;
    const char* steel;
    const char* alu;
  } table[] = {
      {1, PHYSICS_STRUCTURAL, "MAT1    7       2.1E+11         0.3     7850.", "MAT1    9       7.E+10          0.33    2700."},
      {3, PHYSICS_STRUCTURAL, "MAT1    7       210000.         0.3     7.85E-9", "MAT1    9       70000.          0.33    2.7E-9"},
      {1, PHYSICS_THERMAL, "MAT4    7       50.     460.    7850.", "MAT4    9       237.    900.    2700."},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(std::string(c.steel));
    Nastran d(c.physics, ANALYSIS_STATIC);
    d.set->systemPart->unitSystem = int(c.system);
    d.set->meshPart->lengthScale = c.system == 3 ? 0.001 : 1.0;
    for (unsigned id : {2u, 3u}) {
      auto* dc = new CAEDC(id == 2 ? "Strip" : "Cap", id == 2 ? static_cast<kvMat::MyMaterialBase*>(&aluminium) : d.material.get());
      dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
      d.set->dcSet->add(id, dc);
    }
    ASSERT_TRUE(d.write()) << d.writer.error();
    writeNastranBar(d.folder, 1);
    const deckSyntax::NastranDeck deck = d.parsed();
    const char* kind = c.physics == PHYSICS_THERMAL ? "MAT4" : "MAT1";
    const auto materials = cards(deck, kind);
    ASSERT_EQ(materials.size(), 2u) << d.deck();
    EXPECT_EQ(materials[0][0], "7");
    EXPECT_EQ(materials[1][0], "9");
    const std::string text = d.deck();
    EXPECT_NE(text.find(std::string("\n") + c.steel + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("\n") + c.alu + "\n"), std::string::npos) << text;
  }
  // A material without elasticity: the part is named and the previous deck kept.
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  DeckMaterial bare(11, 1.0, 0.3, 1.0, 1.0, 1.0, 0.0);
  auto* dc = new CAEDC("Loose\nSOL 400", &bare);
  dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
  d.set->dcSet->add(5, dc);
  writeFile(d.folder / "bar.dat", "old\n");
  EXPECT_FALSE(d.write());
  EXPECT_NE(d.writer.error().find("\"LooseSOL 400\""), std::string::npos) << d.writer.error();
  EXPECT_NE(d.writer.error().find("MAT1"), std::string::npos) << d.writer.error();
  EXPECT_EQ(d.deck(), "old\n");
}

// A material value that an 8-column field would round (an exponent of two digits leaves it four
// digits: 2.068+11 for 2.0684271879e11 Pa) puts the card into 16-column large fields, where it keeps
// its digits; a card whose values all fit stays in small fields.
TEST(NastranDeck, AMaterialValueThatSmallFieldsWouldRoundGoesOutInLargeFields) {
  // Nastran's columns: "MAT1*" in 8, four fields of 16, "*" in column 73, then the continuation.
  auto real = [](std::string f) {
    f.erase(0, f.find_first_not_of(' '));
    f.erase(f.find_last_not_of(' ') + 1);
    const std::size_t sign = f.find_first_of("+-", 1);
    if (f.find_first_of("eE") == std::string::npos && sign != std::string::npos) f.insert(sign, "E");
    return f.empty() ? std::nan("") : std::stod(f);
  };
  const struct {
    unsigned system;
    ePhysicsType physics;
    double E, k, cp;
    const char* name;
    std::vector<double> fields;  // the card's reals in deck units, NaN for an empty field
  } table[] = {
      // 30e6 psi, in pascals.
      {1, PHYSICS_STRUCTURAL, 2.0684271879e11, 50.0, 460.0, "MAT1", {2.0684271879e11, std::nan(""), 0.3, 7850.0}},
      // 502.416 J/(kg K) is 5.02416e8 mJ/(t K) in the millimetre deck.
      {3, PHYSICS_THERMAL, 210e9, 50.0, 502.416, "MAT4", {50.0, 5.02416e8, 7.85e-9}},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    Nastran d(c.physics, ANALYSIS_STATIC);
    d.set->systemPart->unitSystem = int(c.system);
    d.set->meshPart->lengthScale = c.system == 3 ? 0.001 : 1.0;
    AnsweringMaterial m(7, c.E, 0.3, 7850.0, c.k, c.cp, 1.2e-5);
    d.set->dcSet->clear();
    auto* dc = new CAEDC("Bar", &m);
    dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    d.set->dcSet->add(1, dc);
    writeNastranBar(d.folder, 1);
    ASSERT_TRUE(d.write()) << d.writer.error();
    const std::string text = d.deck();
    const std::string head = std::string("\n") + c.name + "*   ";
    const std::size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    std::istringstream in(text.substr(at + 1));
    std::string first, second;
    std::getline(in, first);
    std::vector<double> got;
    EXPECT_EQ(first.substr(8, 16), "               7") << first;
    for (std::size_t col = 24; col < 72; col += 16) got.push_back(real(first.size() > col ? first.substr(col, 16) : ""));
    if (c.fields.size() > 3) {
      EXPECT_EQ(first.substr(72), "*") << first;
      std::getline(in, second);
      EXPECT_EQ(second.substr(0, 8), "*       ") << second;
      got.push_back(real(second.substr(8, 16)));
    } else {
      EXPECT_EQ(first.size(), 72u) << first;
    }
    ASSERT_EQ(got.size(), c.fields.size()) << first << "\n" << second;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (std::isnan(c.fields[i])) {
        EXPECT_TRUE(std::isnan(got[i])) << first;
        continue;
      }
      EXPECT_NEAR(got[i], c.fields[i], 1e-12 * c.fields[i]) << first << "\n" << second;
    }
    // The deck's own reader takes the large fields, and the peers still read the deck.
    const auto materials = cards(d.parsed(), c.name);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0][0], "7");
    peersRead(d.folder, "bar.dat", "8 1", "8 nodes");
  }
}

// A density given as a table over temperature is its value at the case's reference (ambient)
// temperature, with a note; a density left blank leaves the MAT1 card's RHO field empty, never the
// blank marker's tiny number.
TEST(NastranDeck, ATableDensityIsItsValueAtTheReferenceTemperature) {
  kvMat::MaterialHub::initialize(0);
  const kvUnit::UnitType celsius = kvUnit::UnitType(32), kgM3 = kvUnit::UnitType(10);
  const struct {
    double kelvins;
    const char* card;
  } table[] = {{393.15, "MAT1    7       2.1E+11         0.3     7800."},
               {200.0, "MAT1    7       2.1E+11         0.3     7850."},
               {600.0, "MAT1    7       2.1E+11         0.3     7750."}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.kelvins);
    kvMat::MyMaterial steel(7, "Hot steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210.0, kvUnit::UnitType(65), 0.3));
    auto* density = new kvMat::Density(7850.0, kgM3);
    ASSERT_TRUE(density->setTable({20, 220}, celsius, {7850, 7750}, kgM3));
    steel.addMatProperty(kvMat::MatPropertyType::Density, density);
    Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    d.set->systemPart->ambientTemperature = c.kelvins;
    d.set->dcSet->clear();
    auto* dc = new CAEDC("Bar", &steel);
    dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    d.set->dcSet->add(1, dc);
    ASSERT_TRUE(d.write()) << d.writer.error();
    EXPECT_NE(d.deck().find(std::string("\n") + c.card + "\n"), std::string::npos) << d.deck();
    bool told = false;
    for (const std::string& note : d.writer.warnings()) told = told || note.find("table over temperature") != std::string::npos;
    EXPECT_TRUE(told);
  }
  kvMat::MyMaterial blank(8, "Blank");
  blank.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                       new kvMat::IsotropicElasticity(210.0, kvUnit::UnitType(65), 0.3));
  blank.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density);
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  d.set->dcSet->clear();
  auto* dc = new CAEDC("Bar", &blank);
  dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
  d.set->dcSet->add(1, dc);
  ASSERT_TRUE(d.write()) << d.writer.error();
  EXPECT_NE(d.deck().find("\nMAT1    8       2.1E+11         0.3\n"), std::string::npos) << d.deck();
}

// A suppressed density takes no part in the solve: the MAT1 card goes out without RHO (and a modal
// deck, which would get no mass from it, is refused), and the density once unsuppressed gives the
// deck it gave before.
TEST(NastranDeck, ASuppressedDensityGivesNoMass) {
  kvMat::MaterialHub::initialize(0);
  for (eAnalysisType analysis : {ANALYSIS_STATIC, ANALYSIS_MODAL}) {
    SCOPED_TRACE(int(analysis));
    kvMat::MyMaterial steel(7, "Steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210.0, kvUnit::UnitType(65), 0.3));
    auto* density = new kvMat::Density(7850.0, kvUnit::UnitType(10));
    steel.addMatProperty(kvMat::MatPropertyType::Density, density);
    // A modal study needs some mass: an aluminium cap beside the bar carries it.
    AnsweringMaterial aluminium(9, 70e9, 0.33, 2700.0, 237.0, 900.0, 2.3e-5);
    auto deck = [&](bool& ok) {
      Nastran d(PHYSICS_STRUCTURAL, analysis);
      d.set->dcSet->clear();
      auto* dc = new CAEDC("Bar", &steel);
      dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
      d.set->dcSet->add(1, dc);
      if (analysis == ANALYSIS_MODAL) {
        auto* cap = new CAEDC("Cap", &aluminium);
        cap->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
        d.set->dcSet->add(2, cap);
      }
      ok = d.write();
      return ok ? d.deck() : d.writer.error();
    };
    bool ok = false;
    const std::string before = deck(ok);
    ASSERT_TRUE(ok) << before;
    EXPECT_NE(before.find("\nMAT1    7       2.1E+11         0.3     7850.\n"), std::string::npos) << before;
    density->getSuppressProperty()->setValueNoEvent(true);
    const std::string suppressed = deck(ok);
    if (analysis == ANALYSIS_MODAL) {
      EXPECT_FALSE(ok);
      EXPECT_NE(suppressed.find("material 7 of the part \"Bar\" has no density"), std::string::npos) << suppressed;
    } else {
      ASSERT_TRUE(ok) << suppressed;
      EXPECT_NE(suppressed.find("\nMAT1    7       2.1E+11         0.3\n"), std::string::npos) << suppressed;
      EXPECT_EQ(suppressed.find("7850"), std::string::npos) << suppressed;
    }
    density->getSuppressProperty()->setValueNoEvent(false);
    // The same deck again, but for the time of writing, which the two stamp lines carry.
    auto unstamped = [](std::string text) {
      for (const char* stamp : {"$ translator on ", "TITLE = KORVAN Nastran input script created on "}) {
        const std::size_t at = text.find(stamp);
        if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
      }
      return text;
    };
    EXPECT_EQ(unstamped(deck(ok)), unstamped(before));
  }
  kvMat::MaterialHub::destruct();
}

// Solution 106 takes large displacements from PARAM LGDISP and plasticity from MATS1 cards; the
// deck writes neither, and a nonlinear static study went out as solution 106 without a word of
// what it leaves out. The large deflection and each part of a nonlinear material are named.
TEST(NastranDeck, TheNonlinearityANonlinearStaticDeckLeavesOutIsNamed) {
  struct PlasticMaterial : AnsweringMaterial {
    using AnsweringMaterial::AnsweringMaterial;
    bool hasProperty(const std::vector<kvMat::MatPropertyType>& kinds) const override {
      for (kvMat::MatPropertyType k : kinds)
        if (int(k) == 518) return true;
      return kvMat::MyMaterialBase::hasProperty(kinds);
    }
  };
  PlasticMaterial plastic(9, 70e9, 0.33, 2700.0, 237.0, 900.0, 2.3e-5);
  const struct {
    bool largeDeflection, plasticPart;
    int sol;
  } table[] = {{true, false, 106}, {false, true, 106}, {false, false, 101}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.sol);
    Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    writeNastranBar(d.folder, 1);
    d.set->solvePart->largeDeflection = c.largeDeflection;
    if (c.plasticPart) {
      auto* dc = new CAEDC("Yielding", &plastic);
      dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
      d.set->dcSet->add(2, dc);
    }
    d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
    ASSERT_TRUE(d.write()) << d.writer.error();
    EXPECT_EQ(d.parsed().sol, c.sol);
    bool large = false, material = false;
    for (const std::string& w : d.writer.warnings()) {
      large = large || w.find("LGDISP") != std::string::npos;
      material = material || (w.find("\"Yielding\"") != std::string::npos && w.find("not written") != std::string::npos);
    }
    EXPECT_EQ(large, c.largeDeflection) << ::testing::PrintToString(d.writer.warnings());
    EXPECT_EQ(material, c.plasticPart) << ::testing::PrintToString(d.writer.warnings());
  }
}

// The mass of a modal solution comes from the densities of the MAT1 cards. A modal study whose
// materials have no density has no mass to find modes of and was reported written: it is
// refused, naming the material, and the previous deck stays; so is a part without a density
// beside parts with one, which has stiffness and no mass and changes every frequency (it was
// written with a warning, where the other decks and the check before a solve refuse it). A static
// deck needs none.
TEST(NastranDeck, AModalDeckNeedsADensity) {
  AnsweringMaterial bare(11, 210e9, 0.3, 0.0, 50.0, 460.0, 1.2e-5);  // no density
  AnsweringMaterial aluminium(9, 70e9, 0.33, 2700.0, 237.0, 900.0, 2.3e-5);
  const struct {
    eAnalysisType analysis;
    bool withCap;  // a part of aluminium beside the bare one
    bool written, warned;
  } table[] = {{ANALYSIS_MODAL, false, false, false},
               {ANALYSIS_MODAL, true, false, false},
               {ANALYSIS_STATIC, false, true, false}};
  for (const auto& c : table) {
    SCOPED_TRACE(std::to_string(int(c.analysis)) + (c.withCap ? " with the cap" : ""));
    Nastran d(PHYSICS_STRUCTURAL, c.analysis);
    d.set->dcSet->clear();
    auto* dc = new CAEDC("Bare", &bare);
    dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    d.set->dcSet->add(1, dc);
    if (c.withCap) {
      auto* cap = new CAEDC("Cap", &aluminium);
      cap->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
      d.set->dcSet->add(2, cap);
    }
    writeFile(d.folder / "bar.dat", "old\n");
    if (!c.written) {
      EXPECT_FALSE(d.write()) << d.deck();
      EXPECT_NE(d.writer.error().find("material 11 of the part \"Bare\" has no density"), std::string::npos)
          << d.writer.error();
      EXPECT_NE(d.writer.error().find(c.withCap ? "stiffness and no mass" : "has no mass"), std::string::npos)
          << d.writer.error();
      EXPECT_EQ(d.deck(), "old\n");
      continue;
    }
    ASSERT_TRUE(d.write()) << d.writer.error();
    EXPECT_NE(d.deck().find("\nMAT1    11      2.1E+11         0.3\n"), std::string::npos) << d.deck();
    bool named = false;
    for (const std::string& w : d.writer.warnings()) named = named || w.find("\"Bare\" has no density") != std::string::npos;
    EXPECT_EQ(named, c.warned) << ::testing::PrintToString(d.writer.warnings());
  }
}

// A material of an isotropic and an orthotropic elasticity and conductivity, the isotropic ones
// suppressed or active, on the only part of a Nastran deck, whose write is refused naming the part,
// the card and the given text, and keeps the previous deck.
static void expectTheOrthotropicMaterialRefused(bool suppressIsotropic, const std::string& named) {
  kvMat::MaterialHub::initialize(0);
  const kvUnit::UnitType pa = kvUnit::UnitType(51), wMK = kvUnit::UnitType(161);
  const struct {
    ePhysicsType physics;
    const char* card;
  } table[] = {{PHYSICS_STRUCTURAL, "MAT1"}, {PHYSICS_THERMAL, "MAT4"}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.card);
    kvMat::MyMaterial wood(7, "Wood");
    auto* iso = new kvMat::IsotropicElasticity(210e9, pa, 0.3);
    wood.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, iso);
    wood.addMatProperty(kvMat::MatPropertyType::OrthotropicElasticity,
                        new kvMat::OrthotropicElasticity(12e9, 1e9, 0.5e9, 0.4, 0.3, 0.35, 0.7e9, 0.1e9, 0.6e9, pa, pa,
                                                         pa, pa, pa, pa));
    auto* k = new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, wMK);
    wood.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity, k);
    wood.addMatProperty(kvMat::MatPropertyType::OrthotropicThermalConductivity,
                        new kvMat::OrthotropicThermalConductivity(0.3, wMK, 0.1, wMK, 0.1, wMK));
    iso->getSuppressProperty()->setValueNoEvent(suppressIsotropic);
    k->getSuppressProperty()->setValueNoEvent(suppressIsotropic);
    Nastran d(c.physics, ANALYSIS_STATIC);
    d.set->dcSet->clear();
    auto* dc = new CAEDC("Beam", &wood);
    dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    d.set->dcSet->add(1, dc);
    writeFile(d.folder / "bar.dat", "old\n");
    EXPECT_FALSE(d.write()) << d.deck();
    EXPECT_NE(d.writer.error().find("\"Beam\""), std::string::npos) << d.writer.error();
    EXPECT_NE(d.writer.error().find(c.card), std::string::npos) << d.writer.error();
    EXPECT_NE(d.writer.error().find(named), std::string::npos) << d.writer.error();
    EXPECT_EQ(d.deck(), "old\n");
  }
  kvMat::MaterialHub::destruct();
}

// A suppressed property takes no part in the solve: a material whose isotropic elasticity (or
// conductivity) is suppressed in favour of an orthotropic one has no MAT1 (or MAT4) card, and the
// deck is refused naming the part, where the suppressed constants went out as the material's.
TEST(NastranDeck, ASuppressedIsotropicPropertyIsNoCardOfTheMaterial) {
  expectTheOrthotropicMaterialRefused(true, "has no isotropic");
}

// MAT1 and MAT4 take the isotropic constants alone: an orthotropic elasticity or conductivity
// active beside the isotropic one went out of the deck without a word. The deck is refused naming
// the material, as the CalculiX, FrontISTR and Elmer blocks refuse the same material.
TEST(NastranDeck, AnOrthotropicPropertyActiveBesideTheIsotropicOneRefusesTheDeck) {
  expectTheOrthotropicMaterialRefused(false, "\"Wood\" of the part \"Beam\" has an isotropic and an orthotropic");
}

// A Young's modulus, Poisson's ratio or conductivity left blank holds the unset marker, a tiny
// number: the MAT1 or MAT4 card took it as the material's value (E = 7.9E-31 and a deck reported
// written). The deck is refused naming the material and its part, and the previous deck kept.
TEST(NastranDeck, ABlankElasticityOrConductivityRefusesTheDeck) {
  kvMat::MaterialHub::initialize(0);
  const kvUnit::UnitType pa = kvUnit::UnitType(51), wMK = kvUnit::UnitType(161);
  const struct {
    ePhysicsType physics;
    bool blankElasticity;
    const char* card;
  } table[] = {{PHYSICS_STRUCTURAL, true, "MAT1"}, {PHYSICS_THERMAL, false, "MAT4"}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.card);
    kvMat::MyMaterial steel(7, "Blank steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         c.blankElasticity ? new kvMat::IsotropicElasticity : new kvMat::IsotropicElasticity(210e9, pa, 0.3));
    steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                         c.blankElasticity ? new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, wMK)
                                           : new kvMat::IsotropicThermalConductivity);
    Nastran d(c.physics, ANALYSIS_STATIC);
    d.set->dcSet->clear();
    auto* dc = new CAEDC("Beam", &steel);
    dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    d.set->dcSet->add(1, dc);
    writeFile(d.folder / "bar.dat", "old\n");
    EXPECT_FALSE(d.write()) << d.deck();
    EXPECT_NE(d.writer.error().find("\"Blank steel\""), std::string::npos) << d.writer.error();
    EXPECT_NE(d.writer.error().find("\"Beam\""), std::string::npos) << d.writer.error();
    EXPECT_NE(d.writer.error().find("blank"), std::string::npos) << d.writer.error();
    EXPECT_EQ(d.deck(), "old\n");
  }
  kvMat::MaterialHub::destruct();
}

TEST(NastranDeck, BulkCardsInSmallFields) {
  std::string text;
  EXPECT_TRUE(FemNastranControl::card({"SPCADD", "100", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, text));
  EXPECT_EQ(text, "SPCADD  100     1       2       3       4       5       6       7\n        8       9\n");
  EXPECT_FALSE(FemNastranControl::card({"SPCADD", "123456789"}, text));
  // Set ids follow the largest key: past eight digits (or past 32 bits) the deck is refused.
  for (unsigned key : {99999999u, 4294967295u}) {
    Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
    writeNastranBar(d.folder, 1);
    d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
    d.set->bcSet->addBC(condition(key, BC_FIXED_SUPPORT, "Far", std::vector<bool>(6, true), std::vector<double>(6, 0)));
    writeFile(d.folder / "bar.dat", "old\n");
    EXPECT_FALSE(d.write()) << key;
    EXPECT_NE(d.writer.error().find("does not fit"), std::string::npos) << d.writer.error();
    EXPECT_EQ(d.deck(), "old\n");
  }
  // So is a number of modes that does not fit the EIGRL card, which METHOD names; eight digits fit.
  for (unsigned modes : {123456789u, 99999999u}) {
    Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_MODAL);
    d.set->solvePart->modeCount = modes;
    writeFile(d.folder / "bar.dat", "old\n");
    if (modes > 99999999u) {
      EXPECT_FALSE(d.write()) << modes;
      EXPECT_NE(d.writer.error().find("does not fit"), std::string::npos) << d.writer.error();
      EXPECT_EQ(d.deck(), "old\n");
    } else {
      ASSERT_TRUE(d.write()) << d.writer.error();
      EXPECT_NE(d.deck().find("\nEIGRL   1                       999999990\n"), std::string::npos) << d.deck();
    }
  }
}

TEST(NastranDeck, FailedWriteKeepsThePreviousDeck) {
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  writeFile(d.folder / "bar.dat", "previous\n");
  EXPECT_EQ(writeUnderFileLimit([&] { return d.write(); }, 100), LimitedWrite::Failed);
  EXPECT_EQ(d.deck(), "previous\n");
  d.repository.setActiveDocument(8, "None", "Nastran");
  EXPECT_FALSE(d.write());
  EXPECT_EQ(d.deck(), "previous\n");
  // A file name that names a folder cannot be replaced: an error with the path, nothing written.
  d.repository.setActiveDocument(1, "Bar", "Nastran");
  fs::create_directories(d.folder / "sub");
  EXPECT_FALSE(d.writer.write(d.folder.string(), "sub", &d.repository, false));
  EXPECT_NE(d.writer.error().find((d.folder / "sub").string()), std::string::npos) << d.writer.error();
  EXPECT_TRUE(fs::is_empty(d.folder / "sub"));
  // The translator and title lines carry the same stamp.
  ASSERT_TRUE(d.write()) << d.writer.error();
  const std::string text = d.deck();
  const auto a = text.find("$ translator on "), b = text.find("TITLE = KORVAN Nastran input script created on ");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  EXPECT_EQ(text.substr(a + 16, 20), text.substr(b + 47, 20));

  CCaeHub hub;
  std::unique_ptr<DeckMaterial> material(new AnsweringMaterial(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5));
  hub.setCAE(1, barCase(1, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC}, material.get()));
  hub.setActiveDocument(1, "Bar", "Nastran");
  const fs::path folder = scratch("nastran-hub") / "new";
  ASSERT_TRUE(hub.writeNastranScript(folder.string(), "job.dat").ok);
  EXPECT_TRUE(fs::exists(folder / "job.dat"));
}

TEST(NastranHelpers, SubcaseBlocks) {
  const fs::path dir = ownFolder("nastran-helpers");
  NastranCtrlStructural s;
  NastranCtrlThermal t;
  {
    std::ofstream o(dir / "blocks");
    s.writeSubcaseFixed(0, 7, nullptr, o);
    s.writeSubcaseTemperature(5, 1, nullptr, o);
    t.writeSubcaseHeatFlux(5, 1, nullptr, o);
    t.writeSubcaseTemperature(12, 3, nullptr, o);
  }
  EXPECT_EQ(readFile(dir / "blocks"),
            "SUBCASE 7\n$ Subcase name : Default\n   SUBTITLE=lc7\n   METHOD = 1\n$  no constraint set\n$  no load set\n"
            "   VECTOR(SORT1,REAL)=ALL\n   SPCFORCES(SORT1,REAL)=ALL\n   STRESS(PLOT,SORT1,REAL,VONMISES,BILIN)=ALL\n"
            "SUBCASE 3\n$ Subcase name : Default\n   SUBTITLE=lc3\n   METHOD = 1\n   SPC = 12\n   LOAD = 12\n"
            "   THERMAL(SORT1,PRINT)=ALL\n   FLUX(SORT1,PRINT)=ALL\n");
}

TEST(NastranHelpers, OneRowCardsAreThoseOfTheFrontIstrWriters) {
  const fs::path dir = ownFolder("nastran-front");
  CcxDeckContext ctx;
  ctx.units = DeckUnitSystem::si();
  NastranCtrlStructural nas;
  NastranCtrlEigen eigen;
  NastranCtrlThermal heat;
  nas.setContext(&ctx);
  eigen.setContext(&ctx);
  heat.setContext(&ctx);
  FrontCtrlStructural front;
  FrontCtrlThermal frontHeat;
  front.setContext(&ctx);
  frontHeat.setContext(&ctx);
  BCEntry row(1.0, {true, false, true, false, false, false}, {0.5, 0, -2, 0, 0, 0}, kvGph::ConditionStepValue);
  std::unique_ptr<CAEBC> bc(condition(4, BC_DISPLACEMENT, "d", row.imposed, row.values));
  auto text = [&](const char* name, const std::function<void(std::ofstream&)>& write) {
    {
      std::ofstream o(dir / name);
      write(o);
    }
    return readFile(dir / name);
  };
  using Row = bool (NastranCtrlStructural::*)(unsigned, bool, const BCEntry*, std::ofstream&, std::vector<unsigned>&);
  using Whole = bool (FrontCtrlStructural::*)(unsigned, bool, CAEBC*, std::ofstream&, GroupMap&);
  const std::vector<std::tuple<const char*, Row, Whole>> table = {
      {"fixed", &NastranCtrlStructural::writeBCFixed, &FrontCtrlStructural::writeBCFixed},
      {"rotation", &NastranCtrlStructural::writeBCFixedRotation, &FrontCtrlStructural::writeBCFixedRotation},
      {"displacement", &NastranCtrlStructural::writeBCDisplacement, &FrontCtrlStructural::writeBCDisplacement},
      {"nodal force", &NastranCtrlStructural::writeBCNodalForce, &FrontCtrlStructural::writeBCNodalForce},
      {"force", &NastranCtrlStructural::writeBCForce, &FrontCtrlStructural::writeBCNodalForce},
      {"pressure", &NastranCtrlStructural::writeBCPressure, &FrontCtrlStructural::writeBCPressure}};
  for (const auto& [what, mine, theirs] : table)
    for (bool transient : {false, true}) {
      std::vector<unsigned> ids, eigenIds;
      GroupMap groups;
      const std::string a = text("a", [&, m = mine](std::ofstream& o) { (nas.*m)(4, transient, &row, o, ids); });
      const std::string e = text("e", [&, m = mine](std::ofstream& o) { (eigen.*m)(4, transient, &row, o, eigenIds); });
      const std::string b = text("b", [&, t = theirs](std::ofstream& o) { (front.*t)(4, transient, bc.get(), o, groups); });
      EXPECT_EQ(a, b) << what;
      EXPECT_EQ(e, b) << what;
      EXPECT_EQ(ids, groups[1]) << what;
    }
  // Rotations are the degrees of freedom 4 to 6.
  std::vector<unsigned> ids;
  EXPECT_NE(text("r", [&](std::ofstream& o) { eigen.writeBCFixedRotation(4, false, &row, o, ids); }).find("ID_4, 6, 6, 0.0"),
            std::string::npos);
  // Heat cards of one row are those of the FrontISTR heat writer.
  BCEntry film(1.0, {true, true}, {25.0, 300.0}, kvGph::ConditionStepValue);
  std::unique_ptr<CAEBC> filmBc(condition(9, BC_CONVECTION, "f", film.imposed, film.values));
  for (bool transient : {false, true}) {
    std::vector<unsigned> list;
    GroupMap groups;
    const std::string a = text("h1", [&](std::ofstream& o) { heat.writeBCHeatConvection(9, transient, &film, o, list); });
    const std::string b = text("h2", [&](std::ofstream& o) { frontHeat.writeBCHeatConvection(9, transient, filmBc.get(), o, groups); });
    EXPECT_EQ(a, b);
    EXPECT_EQ(list, groups[1]);
  }
  // A missing row is not read: nothing is written, with a warning.
  std::vector<unsigned> none;
  CcxDeckContext other;
  nas.setContext(&other);
  heat.setContext(&other);
  {
    std::ofstream o(dir / "null");
    EXPECT_TRUE(nas.writeBCFixed(4, false, nullptr, o, none));
    EXPECT_TRUE(heat.writeBCTemperature(4, true, nullptr, o, none));
    EXPECT_TRUE(nas.writeBCVelocity(4, true, nullptr, o));
  }
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(readFile(dir / "null"), "");
  EXPECT_EQ(other.warnings.size(), 3u);
  EXPECT_FALSE(other.failed());
}

TEST(NastranHelpers, SolutionControlsAreThoseOfTheFrontIstrWriters) {
  const fs::path dir = ownFolder("nastran-solution");
  std::unique_ptr<DeckMaterial> material(new DeckMaterial(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5));
  for (eAnalysisType analysis : {ANALYSIS_STATIC, ANALYSIS_TRANSIENT, ANALYSIS_MODAL}) {
    std::unique_ptr<CAESet> set(barCase(1, PHYSICS_STRUCTURAL, analysis, {CCX_STATIC}, material.get()));
    CcxDeckContext ctx;
    ctx.units = DeckUnitSystem::si();
    NastranCtrlStructural nas;
    NastranCtrlThermal heat;
    FrontCtrlStructural front;
    FrontCtrlThermal frontHeat;
    for (auto* w : {static_cast<NastranCtrlBase*>(&nas), static_cast<NastranCtrlBase*>(&heat)}) w->setContext(&ctx);
    front.setContext(&ctx);
    frontHeat.setContext(&ctx);
    bool t1 = false, t2 = false, h1 = false, h2 = false;
    {
      std::ofstream a(dir / "a"), b(dir / "b");
      EXPECT_EQ(nas.SolutionControlStructural(set.get(), analysis, a, t1, true),
                front.SolutionControlStructural(set.get(), analysis, b, t2, true));
      EXPECT_EQ(heat.SolutionControlThermal(set.get(), analysis, a, h1), frontHeat.SolutionControlThermal(set.get(), analysis, b, h2));
    }
    EXPECT_EQ(readFile(dir / "a"), readFile(dir / "b")) << analysis;
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(h1, h2);
  }
}

// The deck has one subcase, which takes the constraints and loads of load step 1. A study of
// two steps whose force grew in step 2 was written with a warning and reported written, and its
// second step was solved with the force of the first. A condition the deck writes that changes
// after step 1 refuses the deck (and the export, before the mesh file), naming it and the step;
// the previous deck stays. Conditions that hold in every step what they hold in step 1 (a step
// without a row keeps the row before it) are written as before, and so is a modal study, which
// takes no steps, and a condition the deck has no card for.
TEST(NastranDeck, AConditionThatChangesAfterLoadStep1RefusesTheDeck) {
  struct Case {
    const char* what;
    ePhysicsType physics;
    eAnalysisType analysis;
    int type;
    std::vector<bool> flags1, flags2;
    std::vector<double> values1, values2;
    bool secondRow;
    const char* reason;  // null: written
  };
  const std::vector<bool> all3(3, true), all6(6, true);
  const std::vector<Case> table = {
      {"a force that grows", PHYSICS_STRUCTURAL, ANALYSIS_STATIC, BC_FORCE, all3, all3, {0, 0, 100}, {0, 0, 200}, true,
       "the condition \"Load\" changes in load step 2"},
      {"a pressure that falls to 0", PHYSICS_STRUCTURAL, ANALYSIS_STATIC, BC_PRESSURE, {true}, {true}, {2e6}, {0}, true,
       "\"Load\" changes in load step 2"},
      {"a support released", PHYSICS_STRUCTURAL, ANALYSIS_STATIC, BC_DISPLACEMENT, {true, false, false},
       {false, false, false}, {0, 0, 0}, {0, 0, 0}, true, "\"Load\" changes in load step 2"},
      {"a temperature that rises", PHYSICS_THERMAL, ANALYSIS_STATIC, BC_TEMPERATURE, {true}, {true}, {300}, {350}, true,
       "\"Load\" changes in load step 2"},
      {"a force held in both steps", PHYSICS_STRUCTURAL, ANALYSIS_STATIC, BC_FORCE, all3, all3, {0, 0, 100},
       {0, 0, 100}, true, nullptr},
      {"a force without a row in step 2", PHYSICS_STRUCTURAL, ANALYSIS_STATIC, BC_FORCE, all3, all3, {0, 0, 100},
       {}, false, nullptr},
      {"a spring, which has no card", PHYSICS_STRUCTURAL, ANALYSIS_STATIC, BC_SPRING, {true}, {true}, {10}, {20}, true,
       "the spring \"Load\" has no card"},
      {"a modal study", PHYSICS_STRUCTURAL, ANALYSIS_MODAL, BC_DISPLACEMENT, {true, false, false},
       {false, false, false}, {0, 0, 0}, {0, 0, 0}, true, nullptr},
      {"a force in a heat study, which writes none", PHYSICS_THERMAL, ANALYSIS_STATIC, BC_FORCE, all3, all3,
       {0, 0, 100}, {0, 0, 200}, true, nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Nastran d(c.physics, c.analysis);
    ASSERT_TRUE(d.set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
    d.set->solvePart->setAnalysisType({CCX_STATIC, CCX_STATIC});
    writeNastranBar(d.folder, 1);
    writeFile(d.folder / "bar.dat", "old\n");
    if (c.physics == PHYSICS_STRUCTURAL)
      d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", all6, std::vector<double>(6, 0)));
    else
      d.set->bcSet->addBC(condition(Corner, BC_TEMPERATURE, "Cold", {true}, {280}));
    // The bottom face carries the pressure; the other kinds act on the top.
    CAEBC* bc = condition(c.type == BC_PRESSURE ? Bottom : Top, BCType(c.type), "Load", c.flags1, c.values1);
    if (c.secondRow) bc->addStep(2, 2.0, c.flags2, c.values2, kvGph::ConditionStepValue);
    d.set->bcSet->addBC(bc);
    expectWrittenOrRefused(d, c.reason);
    if (c.reason && std::string(c.reason).find("changes") != std::string::npos) {
      EXPECT_NE(d.writer.error().find("one load step"), std::string::npos) << d.writer.error();
    }
  }
}

// A spring, a remote displacement or a periodic condition has no card in the deck: a bar held by
// a spring alone went out free (a mechanism) and one held at its base and by a spring at its top
// without that spring, reported written with a warning. A structural study, modal ones included,
// that holds such a support is refused, naming it, and the previous deck stays; a spring of
// stiffness 0 and a remote displacement that holds no component hold nothing and are written.
TEST(NastranDeck, ASupportWithoutACardRefusesTheDeck) {
  struct Case {
    const char* what;
    BCType type;
    std::vector<bool> flags;
    std::vector<double> values;
    eAnalysisType analysis;
    const char* reason;  // null: written
  };
  const std::vector<Case> table = {
      {"spring", BC_SPRING, {true}, {2e5}, ANALYSIS_STATIC, "the spring \"Held\" has no card in the Nastran deck"},
      {"spring of a modal study", BC_SPRING, {true}, {2e5}, ANALYSIS_MODAL, "the spring \"Held\""},
      {"remote displacement", BC_REMOTE_DISPLACEMENT, {false, false, true, false, false, false}, std::vector<double>(6, 0),
       ANALYSIS_STATIC, "the remote displacement \"Held\""},
      {"periodic condition", BC_PERIODIC, {true}, {0}, ANALYSIS_STATIC, "the periodic condition \"Held\""},
      {"spring of stiffness 0", BC_SPRING, {true}, {0}, ANALYSIS_STATIC, nullptr},
      {"remote displacement holding nothing", BC_REMOTE_DISPLACEMENT, std::vector<bool>(6, false),
       std::vector<double>(6, 0), ANALYSIS_STATIC, nullptr},
      // The rotations of solids follow their translations; those of shells are their own.
      {"fixed rotation of a solid", BC_FIXED_ROTATION, std::vector<bool>(6, true), std::vector<double>(6, 0),
       ANALYSIS_STATIC, nullptr},
      {"fixed rotation of a shell", BC_FIXED_ROTATION, std::vector<bool>(6, true), std::vector<double>(6, 0),
       ANALYSIS_STATIC, "the fixed rotation \"Held\""},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    Nastran d(PHYSICS_STRUCTURAL, c.analysis);
    if (std::string(c.what).find("shell") != std::string::npos)
      for (const auto& [id, dc] : d.set->dcSet->getDCs()) dc->topoType = kvMsh::MeshTopoShell;
    writeNastranBar(d.folder, 1);
    writeFile(d.folder / "bar.dat", "old\n");
    d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
    d.set->bcSet->addBC(condition(Top, c.type, "Held", c.flags, c.values));
    expectWrittenOrRefused(d, c.reason);
  }
}

// A fixed support whose group the mesh file holds no SPC1 set of (a group of no nodes there)
// went into the SPCADD all the same: the constraint request named a set no card defines, and the
// support was lost without a word. Like a partial constraint without nodes it is left out and
// named in a warning; every set the SPCADD names is defined by the deck or the mesh file.
TEST(NastranDeck, TheSpcaddNamesOnlySetsTheMeshFileDefines) {
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  writeNastranBar(d.folder, 1);  // SPC1 sets 10, 11, 13 and 14
  d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
  d.set->bcSet->addBC(condition(12, BC_FIXED_SUPPORT, "Ghost", std::vector<bool>(6, true), std::vector<double>(6, 0)));
  ASSERT_TRUE(d.write()) << d.writer.error();
  const deckSyntax::NastranDeck deck = d.parsed();
  std::set<std::string> defined;
  for (const char* name : {"SPC", "SPC1"})
    for (const auto& c : cards(deck, name)) defined.insert(c[0]);
  const auto spcadd = cards(deck, "SPCADD");
  ASSERT_EQ(spcadd.size(), 1u);
  EXPECT_EQ(spcadd[0], (std::vector<std::string>{spcadd[0][0], "10"}));
  for (std::size_t k = 1; k < spcadd[0].size(); ++k) EXPECT_TRUE(defined.count(spcadd[0][k])) << spcadd[0][k];
  bool named = false;
  for (const std::string& w : d.writer.warnings()) named = named || w.find("\"Ghost\"") != std::string::npos;
  EXPECT_TRUE(named) << ::testing::PrintToString(d.writer.warnings());
}

// The deck reads the mesh file in its folder for the nodes of its conditions' sets and its
// pressure sets. Damaged copies of that file (cut, bytes flipped, numbers made huge or negative,
// words overwritten), random mutants of it and the hostile samples in its place, each met by the
// deck in a child within the limits of the file's size: the deck is written or refused, never a
// crash or a hang; a sample, which holds no pressure set of the pressure, refuses it.
TEST(NastranDeck, DamagedMeshFilesGiveTheDeckOrARefusal) {
  Nastran d(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
  d.set->bcSet->addBC(condition(Base, BC_FIXED_SUPPORT, "Base", std::vector<bool>(6, true), std::vector<double>(6, 0)));
  d.set->bcSet->addBC(condition(Corner, BC_DISPLACEMENT, "Corner", {true, false, true, false, false, false},
                                {0.5, 0, 0, 0, 0, 0}));
  d.set->bcSet->addBC(condition(Top, BC_FORCE, "Pull", {true, true, true}, {0, 0, 100}));
  d.set->bcSet->addBC(condition(Bottom, BC_PRESSURE, "Press", {true}, {2.5}));
  writeNastranBar(d.folder, 2);
  const std::string file = (d.folder / "nastran_korvan.bdf").string();
  const std::string valid = readFile(file);
  auto read = [&d](const std::string&) { return d.write() ? std::string("read") : std::string("refused"); };
  expectDamagedMeshFilesGiveTheDeckOrARefusal(valid, file, 62000, 200, KORVAN_HOSTILE_SAMPLES, read);
}
