// Contacts the project's search finds between the parts of an assembly read from a STEP file:
// the pair joins the touching faces, named after its parts, master side first; the deck's
// surfaces are the element faces that lie on those faces; ccx ties the two blocks into one that
// shortens as a single block does; the contact comes back with the project. A gap just inside
// the detection distance gives the pair, one just beyond it gives none, and the search says so;
// a block between two others is joined to each by a contact of its own.

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Application.h"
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
#include "Geom/GeometryShape.h"
#include "Geom/ImportStepIges.h"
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

/// The elements of a ccx mesh file: id to node ids.
std::map<unsigned, std::vector<unsigned>> meshElements(const std::filesystem::path& file) {
  std::istringstream in(femtest::fileText(file.string()));
  std::map<unsigned, std::vector<unsigned>> elements;
  bool inside = false;
  unsigned current = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("**", 0) == 0) continue;
    if (!line.empty() && line[0] == '*') {
      inside = line.rfind("*ELEMENT", 0) == 0 && line.rfind("*ELEMENT OUTPUT", 0) != 0;
      current = 0;
      continue;
    }
    if (!inside) continue;
    const bool continued = !line.empty() && line.back() == ',';
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    std::vector<unsigned> v;
    for (unsigned x; fields >> x;) v.push_back(x);
    if (v.empty()) continue;
    if (current) {
      elements[current].insert(elements[current].end(), v.begin(), v.end());
    } else {
      current = v[0];
      elements[current].assign(v.begin() + 1, v.end());
    }
    if (!continued) current = 0;
  }
  return elements;
}

/// The (element, face number) entries of the named element surface of a ccx mesh file.
std::vector<std::pair<unsigned, int>> surfaceFaces(const std::filesystem::path& file, const std::string& name) {
  std::istringstream in(femtest::fileText(file.string()));
  std::vector<std::pair<unsigned, int>> faces;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("**", 0) == 0) continue;
    if (!line.empty() && line[0] == '*') {
      inside = line.rfind("*SURFACE", 0) == 0 && line.find("NAME=" + name) != std::string::npos &&
               line.size() == line.find("NAME=" + name) + 5 + name.size();
      continue;
    }
    if (!inside) continue;
    unsigned element = 0;
    int face = 0;
    if (std::sscanf(line.c_str(), "%u , S%d", &element, &face) == 2 || std::sscanf(line.c_str(), "%u,S%d", &element, &face) == 2)
      faces.emplace_back(element, face);
  }
  return faces;
}

/// The corner nodes of face `face` (1 to 4) of a tetrahedron, in ccx's numbering.
std::vector<unsigned> tetFace(const std::vector<unsigned>& nodes, int face) {
  static const int corners[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
  if (nodes.size() < 4 || face < 1 || face > 4) return {};
  return {nodes[corners[face - 1][0]], nodes[corners[face - 1][1]], nodes[corners[face - 1][2]]};
}

class ContactDetectionTest : public contacttest::ContactCcxTest {
 protected:
  /// Writes two blocks, a by a by h1 at the origin and a by a by h2 `gap` above it, as one STEP
  /// file, imports it and meshes the parts it gives; the parts, lower one first, or none with a
  /// failure.
  std::vector<Fem::FemPart*> importStack(double h1, double h2, double gap, double size) {
    BRep_Builder builder;
    TopoDS_Compound stack;
    builder.MakeCompound(stack);
    builder.Add(stack, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), a, a, h1).Shape());
    builder.Add(stack, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, h1 + gap), a, a, h2).Shape());
    const std::string path = application + "/stack.step";
    Geom::GeometryShape(stack).write(path.c_str());
    int imported = -1;
    const std::string refusal = femtest::errorOf([&] { imported = Geom::import_step_geom(project, path.c_str()); });
    if (imported != 0) {
      ADD_FAILURE() << refusal << errors();
      return {};
    }
    std::vector<Fem::FemPart*> found;
    for (Obj::ProjectObject* object : project->get_objects_of_type_string("Fem::FemPart")) {
      auto* part = dynamic_cast<Fem::FemPart*>(object);
      part->Material.set_valueId_no_event(steel->getObjectId());
      found.push_back(part);
    }
    if (found.size() != 2u) {
      ADD_FAILURE() << found.size() << " parts";
      return {};
    }
    group->MaximumSize.set_value(size);
    group->run_global_mesh();
    for (Fem::FemPart* part : found)
      if (!group->isPartMeshed(part->getObjectId())) {
        ADD_FAILURE() << errors();
        return {};
      }
    // The lower block is the one whose mesh has a face at z = 0.
    if (faceAt(found[0], 2, 0.0).empty()) std::swap(found[0], found[1]);
    return found;
  }
  template <class T>
  T* addCondition(const char* cls, const char* label) {
    auto* object = dynamic_cast<T*>(project->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    object->setParent(study);
    study->Member.add_value(object);
    return object;
  }
  std::string errors() const {
    std::string all;
    for (const std::string& e : console.errors) all += e;
    return all;
  }
  std::filesystem::path folderPathFs() const { return project->getProjectFolder().toStdString(); }
  double meanDisplacementZ(double level) const {
    const auto blocks = ccxTest::readFrd(folderPathFs() / "calculix_korvan.frd");
    const ccxTest::FrdBlock* values = ccxTest::lastBlock(blocks, "DISP");
    if (!values) return std::nan("");
    double sum = 0.0;
    int n = 0;
    for (const auto& [id, xyz] : meshNodes(folderPathFs() / "mesh_korvan.inp"))
      if (std::abs(xyz[2] - level) < 1e-9 && values->values.count(id)) sum += values->values.at(id)[2], ++n;
    return n ? sum / n : std::nan("");
  }

};

// Two blocks, 1 and 1.5 high, one on the other, read from one STEP file and meshed: the search
// finds one bonded contact, named after its two parts, the lower block's top face on one side
// and the upper block's bottom face on the other. The deck's surfaces of the tie are element
// faces of the sides' own parts whose corners all lie on the joint; ccx ties the blocks, held at
// the base and pressed at the top, into a stack that shortens by p (h1 + h2) / E. Saved and
// reopened, the project holds the same contact.
TEST_F(ContactDetectionTest, TheSearchJoinsTheTouchingFacesOfAnImportedAssembly) {
  if (!std::filesystem::exists(KORVAN_CCX)) GTEST_SKIP() << "ccx is not installed";
  const double h1 = 1.0, h2 = 1.5, p = 2.1e6;
  const std::vector<Fem::FemPart*> stack = importStack(h1, h2, 0.0, 0.35);
  ASSERT_EQ(stack.size(), 2u);
  Fem::FemPart *lower = stack[0], *upper = stack[1];
  const std::string below = faceAt(lower, 2, h1), above = faceAt(upper, 2, h1);
  const std::string base = faceAt(lower, 2, 0.0), top = faceAt(upper, 2, h1 + h2);
  ASSERT_FALSE(below.empty() || above.empty() || base.empty() || top.empty());

  ASSERT_TRUE(connections->SearchContacts()) << errors();
  ASSERT_EQ(connections->getContacts().size(), 1u);
  auto* bond = dynamic_cast<Fem::FemContact*>(connections->getContacts().front());
  ASSERT_NE(bond, nullptr);
  EXPECT_EQ(bond->getContactType(), 1);  // bonded
  const std::vector<unsigned> masterIds = bond->MasterGeometry.get_valueIds();
  const std::vector<unsigned> targetIds = bond->TargetGeometry.get_valueIds();
  ASSERT_EQ(masterIds.size(), 1u);
  ASSERT_EQ(targetIds.size(), 1u);
  Fem::FemPart* master = masterIds[0] == lower->getObjectId() ? lower : masterIds[0] == upper->getObjectId() ? upper : nullptr;
  Fem::FemPart* target = targetIds[0] == lower->getObjectId() ? lower : targetIds[0] == upper->getObjectId() ? upper : nullptr;
  ASSERT_TRUE((master == lower && target == upper) || (master == upper && target == lower));
  EXPECT_EQ(bond->MasterGeometry.names, std::vector<std::string>{master == lower ? below : above});
  EXPECT_EQ(bond->TargetGeometry.names, std::vector<std::string>{target == lower ? below : above});
  EXPECT_EQ(std::string(bond->Label.get_value()),
            std::string(master->Label.get_value()) + "_to_" + target->Label.get_value());

  auto* fixed = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base");
  fixed->Geometry.set_values_no_event({lower}, {base});
  auto* guide = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Guide");
  guide->Geometry.set_values_no_event({upper}, {top});
  guide->DisplacementConstraint.set_value(true, true, false);
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press");
  press->Geometry.set_values_no_event({upper}, {top});
  press->NormalPressure.set_value(p);
  ASSERT_EQ(solvedStateAfterSolve(study, console), 28) << errors();

  const std::string deck = femtest::fileText((folderPathFs() / "calculix_korvan.inp").string());
  const std::string id = std::to_string(bond->getObjectId());
  EXPECT_NE(deck.find("*Tie, Name=ID_" + id), std::string::npos) << deck;
  EXPECT_NE(deck.find("Target_Surface_" + id + ", Master_Surface_" + id), std::string::npos) << deck;
  // Each side's surface: element faces of its own part's elements, every corner on the joint.
  const std::filesystem::path meshFile = folderPathFs() / "mesh_korvan.inp";
  const auto nodes = meshNodes(meshFile);
  const auto elements = meshElements(meshFile);
  for (const auto& [side, part] : {std::pair<std::string, Fem::FemPart*>{"Master_Surface_", master},
                                   std::pair<std::string, Fem::FemPart*>{"Target_Surface_", target}}) {
    SCOPED_TRACE(side);
    const auto faces = surfaceFaces(meshFile, side + id);
    ASSERT_FALSE(faces.empty());
    // The part's own nodes: those above the joint for the upper block, below it for the lower.
    const bool isUpper = part == upper;
    double area = 0.0;
    for (const auto& [element, face] : faces) {
      ASSERT_TRUE(elements.count(element)) << element;
      const std::vector<unsigned> corners = tetFace(elements.at(element), face);
      ASSERT_EQ(corners.size(), 3u) << element << " S" << face;
      for (unsigned n : corners) EXPECT_NEAR(nodes.at(n)[2], h1, 1e-9) << element << " S" << face;
      // The element's fourth corner lies inside the side's own block.
      for (unsigned n : std::vector<unsigned>(elements.at(element).begin(), elements.at(element).begin() + 4))
        EXPECT_TRUE(isUpper ? nodes.at(n)[2] >= h1 - 1e-9 : nodes.at(n)[2] <= h1 + 1e-9) << element;
      const auto& A = nodes.at(corners[0]);
      const auto& B = nodes.at(corners[1]);
      const auto& C = nodes.at(corners[2]);
      area += 0.5 * std::abs((B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0]));
    }
    // The faces cover the joint once.
    EXPECT_NEAR(area, a * a, 1e-9);
  }
  // Tied, the two blocks shorten as one: p (h1 + h2) / E at the top (measured 0.13 % more on
  // these linear tetrahedra, whose joint nodes ccx ties to within 3 % of p h1 / E).
  EXPECT_NEAR(meanDisplacementZ(h1 + h2), -p * (h1 + h2) / E, 3e-3 * p * (h1 + h2) / E);
  EXPECT_NEAR(meanDisplacementZ(h1), -p * h1 / E, 1e-2 * p * h1 / E);

  const std::string name = bond->Label.get_value();
  const std::string below0 = below, above0 = above;
  const bool masterIsLower = master == lower;
  const std::string file = application + "/stack.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  project = meshgroup::reopened("Meshing");
  ASSERT_NE(project, nullptr);
  auto* again = dynamic_cast<Fem::FemConnections*>(project->getConnections());
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->getContacts().size(), 1u);
  auto* back = dynamic_cast<Fem::FemContact*>(again->getContacts().front());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(back->Label.get_value()), name);
  EXPECT_EQ(back->getContactType(), 1);
  EXPECT_EQ(back->MasterGeometry.get_valueIds(), masterIds);
  EXPECT_EQ(back->TargetGeometry.get_valueIds(), targetIds);
  EXPECT_EQ(back->MasterGeometry.names, std::vector<std::string>{masterIsLower ? below0 : above0});
  EXPECT_EQ(back->TargetGeometry.names, std::vector<std::string>{masterIsLower ? above0 : below0});
  // The reopened project solves to the same stack.
  parts = dynamic_cast<Fem::FemGeometryGroup*>(project->getGeometryGroup());
  group = dynamic_cast<Fem::FemMeshGroup*>(project->getMeshGroup());
  study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
  ASSERT_TRUE(parts && group && study);
  std::filesystem::remove(folderPathFs() / "calculix_korvan.frd");
  ASSERT_EQ(solvedStateAfterSolve(study, console), 28) << errors();
  EXPECT_NE(femtest::fileText((folderPathFs() / "calculix_korvan.inp").string()).find("*Tie, Name=ID_" + id),
            std::string::npos);
  EXPECT_NEAR(meanDisplacementZ(h1 + h2), -p * (h1 + h2) / E, 3e-3 * p * (h1 + h2) / E);
}

// The upper block lifted off the lower one by a gap just inside or just beyond the detection
// distance of 1 mm: the search finds the pair across the one and none across the other, saying
// so, and adds no contact.
struct GapCase {
  double gapOverDistance;
  std::size_t pairs;
};

class ContactDetectionGapTest : public ContactDetectionTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(ContactDetectionGapTest, AGapBeyondTheDetectionDistanceGivesNoPair) {
  const double distance = connections->ContactDetectionDistance.get_value();
  ASSERT_NEAR(distance, 1e-3, 1e-12);  // 1 mm in metres
  const std::vector<Fem::FemPart*> stack = importStack(1.0, 1.0, GetParam().gapOverDistance * distance, 0.35);
  ASSERT_EQ(stack.size(), 2u);
  console.logs.clear();
  ASSERT_TRUE(connections->SearchContacts()) << errors();
  EXPECT_EQ(connections->getContacts().size(), GetParam().pairs);
  EXPECT_EQ(std::count(console.logs.begin(), console.logs.end(), std::string("No contact pairs found.\n")),
            GetParam().pairs ? 0 : 1)
      << console.transcript();
}

INSTANTIATE_TEST_SUITE_P(JustInsideAndJustBeyond, ContactDetectionGapTest,
                         ::testing::Values(GapCase{0.8, 1u}, GapCase{1.2, 0u}),
                         [](const ::testing::TestParamInfo<GapCase>& info) {
                           return std::string(info.param.pairs ? "Inside" : "Beyond");
                         });

// Three blocks stacked in one STEP file: the middle one touches both others, and the search
// gives one contact per joint, each between the faces of that joint alone, its master side on
// the part read first.
TEST_F(ContactDetectionTest, AMiddleBlockIsJoinedToEachNeighbourByAContactOfItsOwn) {
  BRep_Builder builder;
  TopoDS_Compound column;
  builder.MakeCompound(column);
  for (int k = 0; k < 3; ++k) builder.Add(column, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, k), a, a, 1.0).Shape());
  const std::string path = application + "/column.step";
  Geom::GeometryShape(column).write(path.c_str());
  ASSERT_EQ(Geom::import_step_geom(project, path.c_str()), 0) << errors();
  std::vector<Fem::FemPart*> blocks(3, nullptr);
  for (Obj::ProjectObject* object : project->get_objects_of_type_string("Fem::FemPart")) {
    auto* part = dynamic_cast<Fem::FemPart*>(object);
    part->Material.set_valueId_no_event(steel->getObjectId());
  }
  group->MaximumSize.set_value(0.35);
  group->run_global_mesh();
  for (Obj::ProjectObject* object : project->get_objects_of_type_string("Fem::FemPart")) {
    auto* part = dynamic_cast<Fem::FemPart*>(object);
    ASSERT_TRUE(group->isPartMeshed(part->getObjectId())) << errors();
    for (int k = 0; k < 3; ++k)
      if (!faceAt(part, 2, double(k)).empty() && !faceAt(part, 2, double(k + 1)).empty()) blocks[std::size_t(k)] = part;
  }
  ASSERT_TRUE(blocks[0] && blocks[1] && blocks[2]);
  ASSERT_TRUE(blocks[0]->getObjectId() < blocks[1]->getObjectId() && blocks[1]->getObjectId() < blocks[2]->getObjectId());
  ASSERT_TRUE(connections->SearchContacts()) << errors();
  const std::vector<Obj::ProjectObject*> found = connections->getContacts();
  ASSERT_EQ(found.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    auto* joint = dynamic_cast<Fem::FemContact*>(found[k]);
    ASSERT_NE(joint, nullptr);
    Fem::FemPart *below = blocks[k], *above = blocks[k + 1];
    EXPECT_EQ(joint->MasterGeometry.get_valueIds(), std::vector<unsigned>{below->getObjectId()});
    EXPECT_EQ(joint->TargetGeometry.get_valueIds(), std::vector<unsigned>{above->getObjectId()});
    EXPECT_EQ(joint->MasterGeometry.names, std::vector<std::string>{faceAt(below, 2, double(k + 1))});
    EXPECT_EQ(joint->TargetGeometry.names, std::vector<std::string>{faceAt(above, 2, double(k + 1))});
    EXPECT_EQ(std::string(joint->Label.get_value()),
              std::string(below->Label.get_value()) + "_to_" + above->Label.get_value());
  }
}

}  // namespace
