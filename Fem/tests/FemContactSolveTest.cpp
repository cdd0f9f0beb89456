// Contacts between meshed parts, solved by ccx: two blocks pressed together pass the pressure
// F/A and the stack shortens by the sum of F L/(E A), in SI and in millimetres and with the
// sides either way round; a gap closes before the blocks press, and one wider than the push
// stays open; a frictional joint holds a sideways push below mu N and holds a dragged block
// back by mu N; a shaft bonded in a hole is tied along its whole face, and a beam tied at its
// middle bends as one in one piece; a face on both sides of a contact is refused; a frequency
// step that leaves a contact pair out says so, as does a heat-transfer step that passes no heat
// through one.

#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Application.h"
#include "CAEBC.h"
#include "CAEContact.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CalculiXControl.h"
#include "CCaeHub.h"
#include "CcxFixture.h"
#include "ContactCcxFixture.h"
#include "Fem/FemBCStructural.h"
#include "Fem/FemConnections.h"
#include "Fem/FemContact.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudySettings.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectFemHelper.h"
#include "Fem/ProjectMaterial.h"
#include "FemTestSupport.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "MatPropIsotropicElasticity.h"
#include "MaterialHub.h"
#include "MeshGroupSupport.h"
#include "MyMaterial.h"
#include "MyMaterialProperty.h"
#include "PreferenceManager.h"
#include "UnitsHub.h"

namespace {

using femtest::meshNodes;
using meshgroup::MeshGroupTest;

/// The node ids of the named node set of a ccx mesh file; empty when it has none.
std::vector<unsigned> nodeSet(const std::filesystem::path& file, const std::string& name) {
  std::istringstream in(femtest::fileText(file.string()));
  std::vector<unsigned> ids;
  bool inside = false, generate = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("**", 0) == 0) continue;
    if (!line.empty() && line[0] == '*') {
      const std::size_t at = line.rfind("*NSET", 0) == 0 ? line.find("NSET=", 5) : std::string::npos;
      inside = at != std::string::npos && line.substr(at + 5, line.find(',', at) - at - 5) == name;
      generate = line.find("GENERATE") != std::string::npos;
      continue;
    }
    if (!inside) continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    std::vector<unsigned> v;
    for (unsigned x; fields >> x;) v.push_back(x);
    if (generate && v.size() >= 2)
      for (unsigned n = v[0]; n <= v[1]; n += (v.size() > 2 && v[2] ? v[2] : 1)) ids.push_back(n);
    else
      ids.insert(ids.end(), v.begin(), v.end());
  }
  return ids;
}

class ContactSolveTest : public contacttest::ContactCcxTest {
 protected:
  void SetUp() override {
    ContactCcxTest::SetUp();
    if (HasFatalFailure()) return;
    // A density of no value, which the material check takes, for the steps that ask for one.
    steel->getMyMaterial()->addMatProperty(
        kvMat::MatPropertyType::Density, new kvMat::MyMaterialProperty(kvMat::MatPropertyType::Density, "rho", kvMat::Float));
  }
  /// A box of the fixture's material from the corner, dx by dy by dz.
  Fem::FemPart* addBox(const char* label, const gp_Pnt& corner, double dx, double dy, double dz) {
    auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", label));
    part->Shape.set_value(BRepPrimAPI_MakeBox(corner, dx, dy, dz).Shape());
    part->Material.set_valueId_no_event(steel->getObjectId());
    parts->addObject(part);
    return part;
  }
  Fem::FemPart* addBlock(const char* label, double z0, double height) {
    return addBox(label, gp_Pnt(0.0, 0.0, z0), a, a, height);
  }
  /// Two blocks of the fixture's material, h1 and h2 high, the upper one `gap` above the lower
  /// one, meshed in elements of `size`, and the names of their faces at the base, on either side
  /// of the joint and at the top; `complete` is false with a failure where one is missing.
  struct Stack {
    Fem::FemPart* lower = nullptr;
    Fem::FemPart* upper = nullptr;
    std::string base, below, above, top;
    bool complete() const { return !base.empty() && !below.empty() && !above.empty() && !top.empty(); }
  };
  Stack meshedStack(double h1, double h2, double gap, double size = 0.35) {
    Stack stack;
    stack.lower = addBlock("Lower", 0.0, h1);
    stack.upper = addBlock("Upper", h1 + gap, h2);
    group->MaximumSize.set_value(size);
    group->run_global_mesh();
    if (!group->isPartMeshed(stack.lower->getObjectId()) || !group->isPartMeshed(stack.upper->getObjectId())) {
      ADD_FAILURE() << errors();
      return stack;
    }
    stack.base = faceAt(stack.lower, 0.0);
    stack.below = faceAt(stack.lower, h1);
    stack.above = faceAt(stack.upper, h1 + gap);
    stack.top = faceAt(stack.upper, h1 + gap + h2);
    EXPECT_TRUE(stack.complete());
    return stack;
  }
  template <class T>
  T* addCondition(const char* cls, const char* label) {
    auto* object = dynamic_cast<T*>(project->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    object->setParent(study);
    study->Member.add_value(object);
    return object;
  }
  /// A displacement condition on the part's face: each component that has a value is imposed,
  /// the others are left free.
  Fem::FemBCDisplacement* displace(const char* label, Fem::FemPart* part, const std::string& face,
                                   std::optional<double> x, std::optional<double> y, std::optional<double> z) {
    auto* moved = addCondition<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", label);
    moved->Geometry.set_values_no_event({part}, {face});
    for (const auto& [component, value] : std::initializer_list<std::pair<Obj::PropertyBCLength*, std::optional<double>>>{
             {&moved->DisplacementX, x}, {&moved->DisplacementY, y}, {&moved->DisplacementZ, z}}) {
      if (!value) continue;
      component->setLoadValueType_NoEvent(kvGph::Constant);
      component->set_value(*value);
    }
    return moved;
  }
  Fem::FemContact* addContact(const char* label, long type) {
    auto* contact = dynamic_cast<Fem::FemContact*>(project->add_object("Fem::FemContact", label));
    contact->ContactType.set_value(type);
    connections->addObject(contact);
    return contact;
  }
  /// Makes the contact join the stack, its master side below the joint and its target side
  /// above it, and holds the stack at its base.
  void joinAndHold(const Stack& stack, Fem::FemContact* joint) {
    joint->MasterGeometry.set_values_no_event({stack.lower}, {stack.below});
    joint->TargetGeometry.set_values_no_event({stack.upper}, {stack.above});
    auto* fixed = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base");
    fixed->Geometry.set_values_no_event({stack.lower}, {stack.base});
  }
  /// Meshes the parts again in quadratic elements unless they are; false when they are not.
  bool meshQuadratic() {
    if (!group->getIsQuadratic()) {
      group->Quadratic.set_value(true);
      group->run_global_mesh();
    }
    return group->getIsQuadratic();
  }
  /// A pressure on the stack's top, whose value the caller sets.
  Fem::FemBCPressure* pressTop(const Stack& stack) {
    auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press");
    press->Geometry.set_values_no_event({stack.upper}, {stack.top});
    return press;
  }
  /// joinAndHold, with the stack's top kept from moving sideways and pressed: the pressure.
  Fem::FemBCPressure* joinHoldAndPress(const Stack& stack, Fem::FemContact* joint) {
    joinAndHold(stack, joint);
    auto* guide = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Guide");
    guide->Geometry.set_values_no_event({stack.upper}, {stack.top});
    guide->DisplacementConstraint.set_value(true, true, false);
    return pressTop(stack);
  }
  /// The name of the part's face whose mesh lies at level on the axis (2: z); empty when there
  /// is none.
  std::string faceAt(const Fem::FemPart* part, double level, int axis = 2) const {
    const KMESHDataMesh* mesh = group->getKMeshByPartId(part->getObjectId())->get_data_mesh();
    for (unsigned index = 1; index <= 16; ++index) {
      std::vector<unsigned> ids;
      group->getElemIdsBySubshapeIdx(part->getObjectId(), kvMsh::kvShapeFace, index, ids);
      bool all = !ids.empty();
      for (unsigned id : ids) {
        const KMDataMeshElem* e = mesh->get_elem_by_id(id);
        all = all && e;
        for (int i = 0; e && i < e->get_number_of_nodes(); ++i) {
          const KMDataMeshNode* node = e->get_mesh_node(i);
          const double at = axis == 0 ? node->X() : axis == 1 ? node->Y() : node->Z();
          all = all && std::abs(at - level) < 1e-9;
        }
      }
      if (all) return "Face" + std::to_string(index);
    }
    return "";
  }
  std::string errors() const {
    std::string all;
    for (const std::string& e : console.errors) all += e;
    return all;
  }
  std::filesystem::path folderPathFs() const { return project->getProjectFolder().toStdString(); }
  /// Solves and gives the solution's solved state (28 when it ended well).
  int attemptSolve() { return solvedStateAfterSolve(study, console); }
  /// Solves; false (and a test failure) when the solve does not end well.
  bool solve() {
    const int state = attemptSolve();
    EXPECT_EQ(state, 28) << errors();
    return state == 28;
  }
  using NodeTest = std::function<bool(const std::vector<double>&)>;
  /// The sum of one component of the last result block of that name ("DISP", "STRESS", "FORC")
  /// over the deck nodes whose coordinates pass `where`, and their count; NaN when the block is
  /// missing.
  double sumResult(const char* block, int component, const NodeTest& where, int* count = nullptr) const {
    const auto blocks = ccxTest::readFrd(folderPathFs() / "calculix_korvan.frd");
    const ccxTest::FrdBlock* values = ccxTest::lastBlock(blocks, block);
    if (count) *count = 0;
    if (!values) return std::nan("");
    double sum = 0.0;
    int n = 0;
    for (const auto& [id, xyz] : meshNodes(folderPathFs() / "mesh_korvan.inp")) {
      if (!where(xyz) || !values->values.count(id)) continue;
      sum += values->values.at(id)[std::size_t(component)];
      ++n;
    }
    if (count) *count = n;
    return sum;
  }
  /// The mean of the same; NaN when no node passes.
  double meanResult(const char* block, int component, const NodeTest& where, int* count = nullptr) const {
    int n = 0;
    const double sum = sumResult(block, component, where, &n);
    if (count) *count = n;
    return n ? sum / n : std::nan("");
  }
  /// The mean of one displacement component over the deck nodes at z == level.
  double meanDisplacement(double level, int component, int* count = nullptr) const {
    return meanResult(
        "DISP", component,
        [level](const std::vector<double>& xyz) {
          return std::abs(xyz[2] - level) <= 1e-9 * std::max(1.0, std::abs(level));
        },
        count);
  }

};

// Two blocks, 1 high and 1.5 high, stacked and meshed apart with different densities, joined by
// a frictionless contact, the lower one held at its base and the upper one pressed at its top
// and kept from moving sideways: the whole stack carries the pressure p and shortens by
// p (h1 + h2) / E, in SI (metres, pascals) and in millimetres (megapascals), with the contact's
// sides as chosen and switched.
TEST_F(ContactSolveTest, TwoBlocksPressedTogetherShortenBySumOfFLOverEA) {
  const double h1 = 1.0, h2 = 1.5;
  const Stack stack = meshedStack(h1, h2, 0.0);
  ASSERT_TRUE(stack.complete());
  Fem::FemContact* joint = addContact("Joint", 1);  // frictionless
  Fem::FemBCPressure* press = joinHoldAndPress(stack, joint);

  struct Case {
    const char* what;
    int system;       // 1 SI, 3 millimetres
    double pressure;  // in the system's unit
    double modulus;   // E in the system's unit
    bool switched;    // the sides the other way round
    bool quadratic;   // quadratic tetrahedra
  };
  const Case cases[] = {
      {"SI", 1, 2.1e6, E, false, false},
      {"millimetres", 3, 2.1, E * 1e-6, false, false},
      {"SI, sides switched", 1, 2.1e6, E, true, false},
      {"SI, quadratic tetrahedra", 1, 2.1e6, E, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(c.system);
    if (c.switched) joint->SwitchContact();
    if (c.quadratic) {
      ASSERT_TRUE(meshQuadratic());
    }
    press->NormalPressure.set_value(c.pressure);
    if (!solve()) continue;
    const std::string deck = femtest::fileText((folderPathFs() / "calculix_korvan.inp").string());
    const std::string id = std::to_string(joint->getObjectId());
    EXPECT_NE(deck.find("*Contact Pair, Interaction=SurfaceInteraction_" + id), std::string::npos) << deck;
    EXPECT_NE(deck.find("Target_Surface_" + id + ", Master_Surface_" + id), std::string::npos) << deck;
    const std::string mesh = femtest::fileText((folderPathFs() / "mesh_korvan.inp").string());
    EXPECT_NE(mesh.find(c.quadratic ? "TYPE=C3D10," : "TYPE=C3D4,"), std::string::npos);

    // The hard contact is a penalty of ccx's stiffness 50 E per millimetre: the target side
    // sinks into the master side by p / K, whatever length unit the deck is in.
    const double millimetre = c.system == 3 ? 1.0 : 1e-3;
    const double sink = c.pressure / (50.0 * c.modulus / millimetre);
    int n = 0;
    const double shortening = c.pressure * (h1 + h2) / c.modulus;
    EXPECT_NEAR(meanDisplacement(h1 + h2, 2, &n), -shortening - sink, 2e-3 * shortening);
    EXPECT_GE(n, 4);
    // The joint: both faces move by p h1 / E, the target face by the sink more.
    const double moved = -meanDisplacement(h1, 2);
    EXPECT_GT(moved, c.pressure * h1 / c.modulus * (1.0 - 2e-3));
    EXPECT_LT(moved, c.pressure * h1 / c.modulus * (1.0 + 2e-3) + sink);
    // Every element of both blocks carries the pressure through the joint.
    const auto blocks = ccxTest::readFrd(folderPathFs() / "calculix_korvan.frd");
    const ccxTest::FrdBlock* stress = ccxTest::lastBlock(blocks, "STRESS");
    ASSERT_NE(stress, nullptr);
    ASSERT_FALSE(stress->values.empty());
    for (const auto& [node, s] : stress->values) {
      ASSERT_GE(s.size(), 3u);
      EXPECT_NEAR(s[2], -c.pressure, 2e-2 * c.pressure) << "node " << node;
    }
    if (c.switched) joint->SwitchContact();
  }
}

// ccx takes a contact's stiffness (50 E per unit length of the deck) from the first row of the
// first material's elasticity when that is a table over temperature. The stack of two blocks
// pressed together, of a steel whose Young's modulus is given at 20 and 120 degrees Celsius,
// sinks into its joint by p / (50 E per millimetre) in SI as in millimetres, and the deck in
// metres states that stiffness, as it does for a modulus without a table.
TEST_F(ContactSolveTest, AContactBetweenPartsOfAnElasticityTableIsAsStiffInMetresAsInMillimetres) {
  const double h1 = 1.0, h2 = 1.5;
  auto* elasticity = dynamic_cast<kvMat::IsotropicElasticity*>(
      steel->getMyMaterial()->getMatProperty(kvMat::MatPropertyType::IsotropicElasticity));
  ASSERT_NE(elasticity, nullptr);
  ASSERT_TRUE(elasticity->setTable({20.0, 120.0}, kvUnit::UnitType(32), {E, E}, {0.0, 0.0}));
  const Stack stack = meshedStack(h1, h2, 0.0);
  ASSERT_TRUE(stack.complete());
  Fem::FemContact* joint = addContact("Joint", 1);  // frictionless
  Fem::FemBCPressure* press = joinHoldAndPress(stack, joint);
  const struct {
    const char* what;
    int system;
    double pressure, modulus, millimetre;
  } cases[] = {{"SI", 1, 2.1e6, E, 1e-3}, {"millimetres", 3, 2.1, E * 1e-6, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(c.system);
    press->NormalPressure.set_value(c.pressure);
    if (!solve()) continue;
    const std::string deck = femtest::fileText((folderPathFs() / "calculix_korvan.inp").string());
    if (c.system == 1) {
      EXPECT_NE(deck.find("Pressure-overclosure=Hard\n1.05e+16\n"), std::string::npos) << deck;
    }
    const double sink = c.pressure / (50.0 * c.modulus / c.millimetre);
    const double shortening = c.pressure * (h1 + h2) / c.modulus;
    EXPECT_NEAR(meanDisplacement(h1 + h2, 2), -shortening - sink, 2e-3 * shortening);
  }
}

// The upper block lifted by a gap and pushed down at its top by more than the gap: the gap
// closes, and then the stack shortens by the rest, so each block carries the stress
// E (d - g) / (h1 + h2).
TEST_F(ContactSolveTest, AGapClosesBeforeTheBlocksPress) {
  const double h1 = 1.0, h2 = 1.0, gap = 2e-4, d = 5e-4;
  const Stack stack = meshedStack(h1, h2, gap);
  ASSERT_TRUE(stack.complete());
  Fem::FemContact* joint = addContact("Joint", 1);
  joinAndHold(stack, joint);
  displace("Push", stack.upper, stack.top, 0.0, 0.0, -d);
  ASSERT_TRUE(solve());
  // The joint closes: the upper face moves down by the gap more than the lower one.
  const double strain = (d - gap) / (h1 + h2);
  EXPECT_NEAR(meanDisplacement(h1, 2), -strain * h1, 2e-2 * strain * h1);
  EXPECT_NEAR(meanDisplacement(h1 + gap, 2), -strain * h1 - gap, 2e-2 * strain * h1);
  const auto blocks = ccxTest::readFrd(folderPathFs() / "calculix_korvan.frd");
  const ccxTest::FrdBlock* stress = ccxTest::lastBlock(blocks, "STRESS");
  ASSERT_NE(stress, nullptr);
  for (const auto& [node, s] : stress->values) EXPECT_NEAR(s[2], -E * strain, 3e-2 * E * strain) << "node " << node;
}

// A frictional joint between two blocks, the upper one pressed by p and pushed sideways at its
// top by a shear of half mu p: the joint sticks, its two faces move sideways alike, and the
// push comes out as the shear stress of every element. Pushed by twice mu p, the upper block
// slides off, and the solve must not pass that off as a result.
TEST_F(ContactSolveTest, AFrictionalJointHoldsASidewaysPushBelowMuN) {
  const double h1 = 1.0, h2 = 1.0, p = 2.1e6, mu = 0.3;
  const Stack stack = meshedStack(h1, h2, 0.0);
  ASSERT_TRUE(stack.complete());
  Fem::FemContact* joint = addContact("Joint", 2);
  joint->FrictionCoefficient.set_value(mu);
  joinAndHold(stack, joint);
  Fem::FemBCPressure* press = pressTop(stack);
  press->NormalPressure.set_value(p);
  auto* push = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Push");
  push->Geometry.set_values_no_event({stack.upper}, {stack.top});

  push->ForceX.set_value(0.5 * mu * p * a * a);
  ASSERT_TRUE(solve());
  const std::string deck = femtest::fileText((folderPathFs() / "calculix_korvan.inp").string());
  EXPECT_NE(deck.find("*Friction\n0.3, "), std::string::npos) << deck;
  // The joint's nodes, of both faces, move sideways alike: the joint does not slip.
  const auto blocks = ccxTest::readFrd(folderPathFs() / "calculix_korvan.frd");
  const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
  ASSERT_NE(disp, nullptr);
  double low = 1e300, high = -1e300;
  for (const auto& [id, xyz] : meshNodes(folderPathFs() / "mesh_korvan.inp")) {
    if (std::abs(xyz[2] - h1) > 1e-9 || !disp->values.count(id)) continue;
    low = std::min(low, disp->values.at(id)[0]);
    high = std::max(high, disp->values.at(id)[0]);
  }
  const double topX = meanDisplacement(h1 + h2, 0);
  EXPECT_GT(topX, 0.0);
  EXPECT_LT(high - low, 0.05 * topX) << low << " to " << high;

  push->ForceX.set_value(2.0 * mu * p * a * a);
  EXPECT_NE(attemptSolve(), 28) << "a block pushed off its support solved";
}

// The upper block pressed by p and dragged sideways at its top by far more than the stack can
// shear or the joint can stick (1e-4 of its width, where the shear of mu p strains the blocks by
// 6e-6): the joint slides, and friction holds the block back by mu N, so that the base holds the
// stack against the drag by mu times the force it takes from the press, in SI and in millimetres,
// on linear and on quadratic tetrahedra. The upper block is thin, so that the couple of the drag
// and the friction tilts the contact pressure without lifting the face off anywhere.
TEST_F(ContactSolveTest, ABlockDraggedAlongItsSupportIsHeldBackByMuN) {
  const double h1 = 1.0, h2 = 0.35, mu = 0.3, slide = 1e-4;
  const Stack stack = meshedStack(h1, h2, 0.0);
  ASSERT_TRUE(stack.complete());
  Fem::FemContact* joint = addContact("Joint", 2);
  joint->FrictionCoefficient.set_value(mu);
  joinAndHold(stack, joint);
  Fem::FemBCPressure* press = pressTop(stack);
  displace("Drag", stack.upper, stack.top, slide, 0.0, std::nullopt);
  const struct {
    const char* what;
    int system;
    double pressure;
    bool quadratic;
  } cases[] = {{"SI", 1, 2.1e6, false}, {"millimetres", 3, 2.1, false}, {"SI, quadratic tetrahedra", 1, 2.1e6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(c.system);
    if (c.quadratic) {
      ASSERT_TRUE(meshQuadratic());
    }
    press->NormalPressure.set_value(c.pressure);
    if (!solve()) continue;
    // The joint slips by nearly the whole drag: the upper block moves along, the lower one
    // hardly at all.
    auto inUpper = [&](const std::vector<double>& xyz) { return xyz[2] > h1 + 1e-9; };
    auto inLower = [&](const std::vector<double>& xyz) { return xyz[2] < h1 - 1e-9; };
    int n = 0;
    EXPECT_GT(meanResult("DISP", 0, inUpper), 0.9 * slide);
    EXPECT_LT(meanResult("DISP", 0, inLower), 0.1 * slide);
    // Friction: the base's reactions, sideways and down.
    auto atBase = [](const std::vector<double>& xyz) { return std::abs(xyz[2]) < 1e-9; };
    const double sideways = sumResult("FORC", 0, atBase, &n), down = sumResult("FORC", 2, atBase);
    ASSERT_GT(n, 4);
    EXPECT_NEAR(down, c.pressure * a * a, 1e-3 * c.pressure * a * a);
    EXPECT_NEAR(sideways, -mu * down, 2e-3 * mu * down);
  }
}

// A shaft bonded in a hole of a block by the contact that the search finds, the two meshed
// apart, the block held at its base and the shaft pulled along its axis at its top. The nodes of
// the shaft's face lie off the flat cells of the hole by their sag, about 0.2 mm here and far
// more than 0.01 mm, but within the detection distance: ccx ties every one of them, and the
// shaft's face moves with the hole's.
TEST_F(ContactSolveTest, AShaftBondedInAHoleIsTiedAlongItsWholeFace) {
  const double R = 0.01, h = 0.02, F = 1e4;
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-0.02, -0.02, 0.0), 0.04, 0.04, h).Shape();
  const TopoDS_Shape bore = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -0.01), gp_Dir(0, 0, 1)), R, h + 0.02).Shape();
  auto* holed = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Block"));
  holed->Shape.set_value(BRepAlgoAPI_Cut(block, bore).Shape());
  holed->Material.set_valueId_no_event(steel->getObjectId());
  parts->addObject(holed);
  auto* shaft = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Shaft"));
  shaft->Shape.set_value(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), R, h).Shape());
  shaft->Material.set_valueId_no_event(steel->getObjectId());
  parts->addObject(shaft);
  group->MaximumSize.set_value(0.004);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(holed->getObjectId()) && group->isPartMeshed(shaft->getObjectId())) << errors();
  ASSERT_TRUE(connections->SearchContacts()) << errors();
  ASSERT_EQ(connections->getContacts().size(), 1u);
  auto* bond = dynamic_cast<Fem::FemContact*>(connections->getContacts().front());
  ASSERT_NE(bond, nullptr);
  ASSERT_EQ(bond->getContactType(), 1);  // bonded
  const std::string base = faceAt(holed, 0.0), top = faceAt(shaft, h);
  ASSERT_FALSE(base.empty() || top.empty());
  auto* fixed = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base");
  fixed->Geometry.set_values_no_event({holed}, {base});
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
  pull->Geometry.set_values_no_event({shaft}, {top});
  pull->ForceZ.set_value(F);
  ASSERT_TRUE(solve());
  for (const std::string& w : console.warnings) EXPECT_EQ(w.find("untied"), std::string::npos) << w;
  const std::string deck = femtest::fileText((folderPathFs() / "calculix_korvan.inp").string());
  const std::string id = std::to_string(bond->getObjectId());
  // The tie reaches as far as the search did: 1 mm, in the deck's metres.
  EXPECT_NE(deck.find("*Tie, Name=ID_" + id + ", Position tolerance=0.001, Adjust=No\n"), std::string::npos) << deck;

  // The joint holds: every node of the shaft's face moves along the axis as the nearest node of
  // the hole does, to within a small part of the shaft's own stretch.
  const std::filesystem::path meshFile = folderPathFs() / "mesh_korvan.inp";
  const auto nodes = meshNodes(meshFile);
  const auto blocks = ccxTest::readFrd(folderPathFs() / "calculix_korvan.frd");
  const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
  ASSERT_NE(disp, nullptr);
  auto onFace = [&](const std::vector<unsigned>& set) {
    std::vector<unsigned> face;
    for (unsigned n : set)
      if (nodes.count(n) && std::abs(std::hypot(nodes.at(n)[0], nodes.at(n)[1]) - R) < 1e-9 && disp->values.count(n))
        face.push_back(n);
    return face;
  };
  const std::vector<unsigned> hole = onFace(nodeSet(meshFile, "ID_" + std::to_string(holed->getObjectId())));
  const std::vector<unsigned> rim = onFace(nodeSet(meshFile, "ID_" + std::to_string(shaft->getObjectId())));
  ASSERT_GT(hole.size(), 50u);
  ASSERT_GT(rim.size(), 50u);
  double worst = 0.0, sum = 0.0;
  for (unsigned n : rim) {
    const std::vector<double>& p = nodes.at(n);
    unsigned nearest = hole.front();
    double best = 1e300;
    for (unsigned m : hole) {
      const std::vector<double>& q = nodes.at(m);
      const double d = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
      if (d < best) best = d, nearest = m;
    }
    const double slip = std::abs(disp->values.at(n)[2] - disp->values.at(nearest)[2]);
    worst = std::max(worst, slip);
    sum += slip;
  }
  // Measured: 7e-8 at worst with every node tied, 3e-5 with 119 of the 136 left free.
  const double stretch = F * h / (E * M_PI * R * R);
  EXPECT_LT(worst, 0.1 * stretch) << "mean " << sum / double(rim.size());
  // Held along its whole face, the shaft's top rises by less than a bar of its length held at
  // its far end stretches (measured 6.5e-7 of 3.0e-6; 3.9e-6 with the face mostly free).
  EXPECT_LT(meanDisplacement(h, 2), 0.5 * stretch);
  EXPECT_GT(meanDisplacement(h, 2), 0.0);
}

// The Abaqus deck of two stacked blocks, bonded or in frictional contact, names the two surfaces
// of its tie or contact pair, and its mesh file defines them by the elements under the joint's
// faces; ccx, which reads the deck's keywords, builds the tie or the pair on them and ties every
// node of the target face. A side that gives no face of a solid element refuses the deck as it
// refuses the CalculiX solve.
TEST_F(ContactSolveTest, AnAbaqusDeckDefinesTheSurfacesOfItsContacts) {
  const Stack stack = meshedStack(1.0, 1.0, 0.0);
  ASSERT_TRUE(stack.complete());
  Fem::FemContact* joint = addContact("Joint", 0);
  Fem::FemBCPressure* press = joinHoldAndPress(stack, joint);
  press->NormalPressure.set_value(2.1e6);
  auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  const std::string id = std::to_string(joint->getObjectId());
  for (long type : {0L, 2L}) {  // bonded, frictional
    SCOPED_TRACE(type ? "frictional" : "bonded");
    joint->ContactType.set_value(type);
    const std::filesystem::path folder = folderPathFs() / ("abaqus " + std::to_string(type));
    parts->setObjectState(Interface::Valid);
    study->setObjectState(Interface::Valid);
    console.errors.clear();
    ASSERT_TRUE(solution->exportAbaqusScripts(folder.string().c_str(), "calculix_korvan.inp")) << errors();
    const std::string deck = femtest::fileText((folder / "calculix_korvan.inp").string());
    EXPECT_NE(deck.find("Target_Surface_" + id + ", Master_Surface_" + id), std::string::npos) << deck;
    const std::string mesh = femtest::fileText((folder / "mesh_korvan.inp").string());
    for (const char* side : {"Target_Surface_", "Master_Surface_"})
      EXPECT_NE(mesh.find(std::string("*SURFACE, TYPE=ELEMENT, NAME=") + side + id + "\n"), std::string::npos) << side;
    const caseTest::ProcessResult run = caseTest::run("ccx", {"-i", "calculix_korvan"}, folder, 300000);
    ASSERT_TRUE(run.started) << "ccx is not installed";
    EXPECT_EQ(run.output.find("*ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no tied MPC"), std::string::npos) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
  }
  // An edge for the master side gives no surface: the deck is refused, naming the contact.
  joint->MasterGeometry.set_values_no_event({stack.lower}, {"Edge1"});
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  console.errors.clear();
  EXPECT_FALSE(solution->exportAbaqusScripts((folderPathFs() / "edge").string().c_str(), "calculix_korvan.inp"));
  EXPECT_NE(errors().find("the contact \"Joint\" has no face of a solid element on its master side"), std::string::npos)
      << errors();
}

// The upper block lifted by a gap and pushed down at its top by less than the gap: the gap stays
// open, the upper block moves down as a whole, and the lower block carries nothing, without
// friction or with it, in SI and in millimetres.
TEST_F(ContactSolveTest, AGapWiderThanThePushStaysOpenAndPassesNothing) {
  const double h1 = 1.0, h2 = 1.0, gap = 5e-4, d = 2e-4;
  const Stack stack = meshedStack(h1, h2, gap);
  ASSERT_TRUE(stack.complete());
  Fem::FemContact* joint = addContact("Joint", 1);
  joint->FrictionCoefficient.set_value(0.3);
  joinAndHold(stack, joint);
  displace("Push", stack.upper, stack.top, 0.0, 0.0, -d);
  const struct {
    const char* what;
    int system;
    long type;
    double modulus;
  } cases[] = {{"SI, frictionless", 1, 1, E}, {"SI, frictional", 1, 2, E}, {"millimetres, frictional", 3, 2, E * 1e-6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(c.system);
    joint->ContactType.set_value(c.type);
    if (!solve()) continue;
    EXPECT_NEAR(meanDisplacement(h1 + gap, 2), -d, 1e-6 * d);
    EXPECT_NEAR(meanDisplacement(h1 + gap + h2, 2), -d, 1e-6 * d);
    EXPECT_NEAR(meanDisplacement(h1, 2), 0.0, 1e-6 * d);
    // Closed, the same push would stress the blocks by E d / (h1 + h2).
    const auto blocks = ccxTest::readFrd(folderPathFs() / "calculix_korvan.frd");
    const ccxTest::FrdBlock* stress = ccxTest::lastBlock(blocks, "STRESS");
    ASSERT_NE(stress, nullptr);
    ASSERT_FALSE(stress->values.empty());
    double worst = 0.0;
    for (const auto& [node, s] : stress->values)
      for (double component : s) worst = std::max(worst, std::abs(component));
    EXPECT_LT(worst, 1e-6 * c.modulus * d / (h1 + h2));
  }
}

// A contact whose two sides share a face of one part would tie the face's nodes to themselves,
// which stops ccx ("zero coefficient on the dependent side of an equation"), or press the face
// on itself and join nothing while the study shows as solved. It is refused before ccx runs,
// naming the contact, the face and the part, where the face is the whole of both sides and
// where it lies beside the other block's face on the target side.
TEST_F(ContactSolveTest, AFaceOnBothSidesOfAContactIsRefusedBeforeCcxRuns) {
  const Stack stack = meshedStack(1.0, 1.0, 0.0);
  ASSERT_TRUE(stack.complete());
  Fem::FemContact* joint = addContact("Joint", 0);
  joinAndHold(stack, joint);
  displace("Push", stack.upper, stack.top, 0.0, 0.0, -1e-4);
  const struct {
    const char* what;
    long type;
    std::vector<Obj::ProjectObject*> target;
    std::vector<std::string> faces;
  } cases[] = {
      {"bonded", 0, {stack.lower}, {stack.below}},
      {"frictionless", 1, {stack.lower}, {stack.below}},
      {"frictional, beside the other face", 2, {stack.upper, stack.lower}, {stack.above, stack.below}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    joint->ContactType.set_value(c.type);
    joint->MasterGeometry.set_values_no_event({stack.lower}, {stack.below});
    joint->TargetGeometry.set_values_no_event(c.target, c.faces);
    ASSERT_EQ(connections->check_input(), Interface::Valid);
    EXPECT_NE(attemptSolve(), 28);
    EXPECT_NE(errors().find("the contact \"Joint\" has " + stack.below +
                            " of the part \"Lower\" on both its master and its target side"),
              std::string::npos)
        << errors();
    EXPECT_EQ(errors().find("*ERROR"), std::string::npos) << errors();
  }
}

// A contact whose master or target side was emptied after the study was solved leaves the
// connections not fully defined: the solve stops before ccx runs, for every kind of contact, and
// the results of the solve before it stay (obsolete); with the side given back it solves again.
TEST_F(ContactSolveTest, AContactWithAnEmptySideStopsTheSolve) {
  const Stack stack = meshedStack(1.0, 1.0, 0.0);
  ASSERT_TRUE(stack.complete());
  Fem::FemContact* joint = addContact("Joint", 0);
  joinAndHold(stack, joint);
  displace("Push", stack.upper, stack.top, 0.0, 0.0, -1e-4);
  ASSERT_EQ(connections->check_input(), Interface::Valid);
  ASSERT_TRUE(solve());
  const std::filesystem::path results = folderPathFs() / "calculix_korvan.frd";
  const std::string solved = femtest::fileText(results.string());
  ASSERT_FALSE(solved.empty());
  for (long type : {0L, 1L, 2L}) {
    for (Obj::PropertySelection* side : {&joint->TargetGeometry, &joint->MasterGeometry}) {
      SCOPED_TRACE(std::to_string(type) + (side == &joint->MasterGeometry ? ", master" : ", target"));
      joint->ContactType.set_value(type);
      const std::vector<Obj::ProjectObject*> objects = side->objects;
      const std::vector<std::string> names = side->names;
      side->set_values(std::vector<Obj::ProjectObject*>{}, std::vector<std::string>{});
      EXPECT_NE(attemptSolve(), 28);
      EXPECT_NE(errors().find("Connection object is not fully defined"), std::string::npos) << errors();
      EXPECT_EQ(femtest::fileText(results.string()), solved);
      side->set_values(objects, names);
    }
  }
  EXPECT_TRUE(solve());
}

// A cantilever of two halves, meshed apart and bonded where they meet, bends under a load at its
// tip as the same cantilever in one piece beside it does, with linear and with quadratic
// tetrahedra, in SI and in millimetres; on quadratic ones both bend as the closed form of a bent
// and sheared beam, P L^3 / (3 E I) + P L / (k G A).
TEST_F(ContactSolveTest, ABeamTiedAtItsMiddleBendsAsABeamInOnePiece) {
  const double L = 2.0, b = 0.2, side = 1.0;  // the whole beam lies `side` beside the tied one
  Fem::FemPart* root = addBox("Root", gp_Pnt(0.0, 0.0, 0.0), 0.5 * L, b, b);
  Fem::FemPart* tip = addBox("Tip", gp_Pnt(0.5 * L, 0.0, 0.0), 0.5 * L, b, b);
  Fem::FemPart* whole = addBox("Whole", gp_Pnt(0.0, side, 0.0), L, b, b);
  group->MaximumSize.set_value(0.1);
  group->run_global_mesh();
  for (Fem::FemPart* part : {root, tip, whole}) ASSERT_TRUE(group->isPartMeshed(part->getObjectId())) << errors();
  const std::string joined = faceAt(root, 0.5 * L, 0), joining = faceAt(tip, 0.5 * L, 0);
  const std::string rootEnd = faceAt(root, 0.0, 0), tipEnd = faceAt(tip, L, 0);
  const std::string wholeRoot = faceAt(whole, 0.0, 0), wholeTip = faceAt(whole, L, 0);
  ASSERT_FALSE(joined.empty() || joining.empty() || rootEnd.empty() || tipEnd.empty() || wholeRoot.empty() ||
               wholeTip.empty());
  Fem::FemContact* bond = addContact("Bond", 0);
  bond->MasterGeometry.set_values_no_event({root}, {joined});
  bond->TargetGeometry.set_values_no_event({tip}, {joining});
  auto* clamp = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp");
  clamp->Geometry.set_values_no_event({root, whole}, {rootEnd, wholeRoot});
  auto* load = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Load");
  load->Geometry.set_values_no_event({tip}, {tipEnd});
  auto* sameLoad = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Same load");
  sameLoad->Geometry.set_values_no_event({whole}, {wholeTip});
  const struct {
    const char* what;
    int system;
    double force, modulus;
    bool quadratic;
  } cases[] = {{"SI", 1, 1e4, E, false},
               {"millimetres", 3, 1e-2, E * 1e-6, false},
               {"SI, quadratic tetrahedra", 1, 1e4, E, true},
               {"millimetres, quadratic tetrahedra", 3, 1e-2, E * 1e-6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(c.system);
    if (c.quadratic) {
      ASSERT_TRUE(meshQuadratic());
    }
    load->ForceZ.set_value(-c.force);
    sameLoad->ForceZ.set_value(-c.force);
    if (!solve()) continue;
    for (const std::string& w : console.warnings) EXPECT_EQ(w.find("untied"), std::string::npos) << w;
    // The tie reaches the connections' detection distance, 1 mm, in the deck's length.
    const std::string deck = femtest::fileText((folderPathFs() / "calculix_korvan.inp").string());
    EXPECT_NE(deck.find("*Tie, Name=ID_" + std::to_string(bond->getObjectId()) +
                        (c.system == 3 ? ", Position tolerance=1, " : ", Position tolerance=0.001, ")),
              std::string::npos)
        << deck;
    auto tipOf = [&](double y0) {
      return [=](const std::vector<double>& xyz) {
        return std::abs(xyz[0] - L) < 1e-9 && xyz[1] > y0 - 1e-9 && xyz[1] < y0 + b + 1e-9;
      };
    };
    int n = 0, m = 0;
    const double tied = meanResult("DISP", 2, tipOf(0.0), &n), oneBeam = meanResult("DISP", 2, tipOf(side), &m);
    ASSERT_GT(n, 3);
    ASSERT_GT(m, 3);
    // Measured: the tied beam 1.4 % softer on linear tetrahedra (both bend half as far as a
    // beam does), 7e-5 on quadratic ones, where both are 3e-4 short of the closed form.
    EXPECT_NEAR(tied, oneBeam, (c.quadratic ? 2e-3 : 3e-2) * std::abs(oneBeam));
    if (!c.quadratic) continue;
    const double I = b * b * b * b / 12.0, G = 0.5 * c.modulus;  // no lateral contraction
    const double bending = c.force * L * L * L / (3.0 * c.modulus * I) + c.force * L / (5.0 / 6.0 * G * b * b);
    EXPECT_NEAR(oneBeam, -bending, 1e-2 * bending);
    EXPECT_NEAR(tied, -bending, 1e-2 * bending);
  }
}

// ccx builds the elements of a contact pair only in a nonlinear or a perturbation step. Measured
// on two stacked blocks, the lower one held at its base and the upper one guided sideways: a
// frequency step alone, or after a static step that pressed the blocks, gives the upper block
// modes of zero frequency (it comes out loose), while the same step with PERTURBATION gives
// 295, 295 and 651 Hz, alone or after the static step. The deck tells of the contact that
// holds nothing; a bonded contact (a tie, which holds in every step), a perturbation step and a
// static step need no word. A buckling step leaves the pair out even after a static step: a
// column of two blocks, 0.1 by 0.1 by 0.5 each, one on the other and pressed at its top, buckles
// at factors of 0.988 and 1.013 with a frictionless or frictional joint, alone or after a static
// step, where tied it buckles at 4289 (Euler's load over the force, 4318). A Green's function
// step leaves the pair out as a frequency step does, unless it is a perturbation step.
TEST(ContactDeck, AFrequencyOrBucklingStepThatLeavesAContactPairOutSaysSo) {
  using namespace kvCAE;
  const struct {
    const char* what;
    std::vector<int> steps;
    std::vector<int> options;
    eContactType type;
    unsigned warnedStep;  // 0: no warning
    const char* step = "frequency";  // the kind of the step warned
  } cases[] = {
      {"frequency alone", {CCX_FREQUENCY}, {CCX_OPTION_NONE}, CONTACT_FRICTIONLESS, 1},
      {"frequency after a static step", {CCX_STATIC, CCX_FREQUENCY}, {CCX_OPTION_NONE, CCX_OPTION_NONE},
       CONTACT_FRICTIONAL, 2},
      {"perturbation frequency", {CCX_STATIC, CCX_FREQUENCY}, {CCX_OPTION_NONE, CCX_OPTION_PERTURBATION},
       CONTACT_FRICTIONAL, 0},
      {"bonded", {CCX_FREQUENCY}, {CCX_OPTION_NONE}, CONTACT_BONDED, 0},
      {"static", {CCX_STATIC}, {CCX_OPTION_NONE}, CONTACT_FRICTIONLESS, 0},
      {"buckling alone", {CCX_BUCKLE}, {CCX_OPTION_NONE}, CONTACT_FRICTIONLESS, 1, "buckling"},
      {"buckling after a static step", {CCX_STATIC, CCX_BUCKLE}, {CCX_OPTION_NONE, CCX_OPTION_NONE},
       CONTACT_FRICTIONAL, 2, "buckling"},
      {"bonded, buckling", {CCX_BUCKLE}, {CCX_OPTION_NONE}, CONTACT_BONDED, 0},
      {"Green alone", {CCX_GREEN}, {CCX_OPTION_NONE}, CONTACT_FRICTIONLESS, 1, "Green's function"},
      {"Green after a static step", {CCX_STATIC, CCX_GREEN}, {CCX_OPTION_NONE, CCX_OPTION_NONE},
       CONTACT_FRICTIONAL, 2, "Green's function"},
      {"perturbation Green", {CCX_STATIC, CCX_GREEN}, {CCX_OPTION_NONE, CCX_OPTION_PERTURBATION},
       CONTACT_FRICTIONLESS, 0},
      {"bonded, Green", {CCX_GREEN}, {CCX_OPTION_NONE}, CONTACT_BONDED, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = femtest::freshFolder("contact-frequency");
    ccxTest::DeckMaterial material(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5);
    CAERep repository;
    CAESet* set = ccxTest::barCase(1, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, c.steps, &material);
    repository.add(1, set);
    repository.setActiveDocument(1, "Bar", "CalculiX");
    set->solvePart->setStepOption(c.options);
    set->dcSet->add(9, new CAEContact(9, "Touch", c.type, 0.3, FORMULATION_PENALTY, false));
    // A load of every step, which a buckling step scales.
    auto* push = new CAEBC(20);
    push->setCombo(20, "Push", BC_NODAL_FORCE, 3);
    for (unsigned s = 0; s <= set->getNumLoadSteps(); ++s)
      push->addStep(s, double(s), {true, true, true}, {0.0, 0.0, -1.0}, kvGph::ConditionStepValue);
    set->bcSet->addBC(push);
    CalculiXControl writer;
    ASSERT_TRUE(writer.writeScripts(folder.string(), &repository, false)) << writer.error();
    std::vector<std::string> said;
    for (const std::string& w : writer.warnings())
      if (w.find("contact \"Touch\" holds nothing") != std::string::npos) said.push_back(w);
    if (!c.warnedStep) {
      EXPECT_TRUE(said.empty()) << said.front();
      continue;
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said.front().find(std::string(c.step) + " step " + std::to_string(c.warnedStep) + ":"),
              std::string::npos)
        << said.front();
    EXPECT_EQ(said.front().find("Perturbation") != std::string::npos, std::string(c.step) != "buckling")
        << said.front();
  }
}

// ccx passes no heat through a contact pair, which has no gap conductance, in the heat-transfer
// step of a structural study as in a heat study (two blocks held at 393 K and 293 K: under the
// pair each stays at its own temperature, tied they meet at 343 K): the deck names the contact
// and the first such step. A tie passes the heat, and a study without a heat-transfer step needs
// no word; a frequency step after the heat step is still named as holding nothing.
TEST(ContactDeck, AHeatTransferStepOfAStructuralStudyThatPassesNoHeatThroughAContactSaysSo) {
  using namespace kvCAE;
  const struct {
    const char* what;
    std::vector<int> steps;
    eContactType type;
    unsigned heatStep;       // 0: no warning
    unsigned frequencyStep;  // 0: no warning
  } cases[] = {
      {"heat, then static", {CCX_HEAT_TRANSFER, CCX_STATIC}, CONTACT_FRICTIONAL, 1, 0},
      {"static, heat, heat", {CCX_STATIC, CCX_HEAT_TRANSFER, CCX_HEAT_TRANSFER}, CONTACT_FRICTIONLESS, 2, 0},
      {"heat, then frequency", {CCX_HEAT_TRANSFER, CCX_FREQUENCY}, CONTACT_FRICTIONLESS, 1, 2},
      {"bonded", {CCX_HEAT_TRANSFER, CCX_STATIC}, CONTACT_BONDED, 0, 0},
      {"static alone", {CCX_STATIC}, CONTACT_FRICTIONAL, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path folder = femtest::freshFolder("contact-heat-step");
    ccxTest::DeckMaterial material(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5);
    CAERep repository;
    CAESet* set = ccxTest::barCase(1, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, c.steps, &material);
    repository.add(1, set);
    repository.setActiveDocument(1, "Bar", "CalculiX");
    set->dcSet->add(9, new CAEContact(9, "Touch", c.type, 0.3, FORMULATION_PENALTY, false));
    auto* push = new CAEBC(20);
    push->setCombo(20, "Push", BC_NODAL_FORCE, 3);
    for (unsigned s = 0; s <= set->getNumLoadSteps(); ++s)
      push->addStep(s, double(s), {true, true, true}, {0.0, 0.0, -1.0}, kvGph::ConditionStepValue);
    set->bcSet->addBC(push);
    CalculiXControl writer;
    ASSERT_TRUE(writer.writeScripts(folder.string(), &repository, false)) << writer.error();
    std::vector<std::string> heat, frequency;
    for (const std::string& w : writer.warnings()) {
      if (w.find("contact \"Touch\" passes no heat") != std::string::npos) heat.push_back(w);
      if (w.find("contact \"Touch\" holds nothing") != std::string::npos) frequency.push_back(w);
    }
    ASSERT_EQ(heat.size(), c.heatStep ? 1u : 0u);
    if (c.heatStep) {
      EXPECT_NE(heat.front().find("heat-transfer step " + std::to_string(c.heatStep) + " "), std::string::npos)
          << heat.front();
    }
    ASSERT_EQ(frequency.size(), c.frequencyStep ? 1u : 0u);
    if (c.frequencyStep) {
      EXPECT_NE(frequency.front().find("frequency step " + std::to_string(c.frequencyStep) + ":"), std::string::npos)
          << frequency.front();
    }
  }
}

}  // namespace
