// The contact search over the surfaces of one part (self contact) and over a part list that
// names a part more than once.

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp_Pln.hxx>

#include <set>
#include <string>
#include <vector>

#include "../../../../Base/tests/TestScratch.h"
#include "ContactSearch.h"
#include "KorvanMesh.h"
#include "MeshComponents.h"
#include "MeshHub.h"
#include "MeshManagerTestSupport.h"
#include "MeshRepository.h"

using namespace kvMsh;

namespace {

// A meshed group of the parts, searched in the order of `order` (part ids, repeats allowed).
struct SearchGroup {
  SearchGroup(const std::vector<KorvanMesh*>& parts, std::vector<unsigned int> order = {}) {
    const std::string dir = freshScratch();
    auto& rep = *dynamic_cast<MeshRepository*>(hub.getRepository());
    std::vector<unsigned int> meshed;
    std::vector<std::string> meshedNames;
    for (KorvanMesh* p : parts) {
      meshed.push_back(p->partObjId);
      meshedNames.push_back("Part" + std::to_string(p->partObjId));
      rep.add_mesh(MESH_DATA_SMESH, 1, p->partObjId, p);
    }
    const std::string path = dir + "/s2m.json";
    EXPECT_TRUE(hub.writeShape2MeshConnection(3, 1, path, meshed, meshedNames, MeshFileVtu, false));
    components = hub.getMeshComponents(1);
    EXPECT_TRUE(components->ReadS2MFile(path.c_str()));
    EXPECT_TRUE(components->createDisplayFEMeshes(meshed));
    ids = order.empty() ? meshed : order;
    for (unsigned int id : ids) names.push_back("Part" + std::to_string(id));
  }
  MeshHub hub;
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  MeshComponents* components = nullptr;
};

// The face numbers of a shape whose centres pass the test.
std::vector<int> facesWhere(const TopoDS_Shape& shape, bool (*test)(const gp_Pnt&)) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  std::vector<int> out;
  for (int i = 1; i <= faces.Extent(); ++i) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(faces(i), props);
    if (test(props.CentreOfMass())) out.push_back(i);
  }
  return out;
}

// Each item as its name and the sub-shape names of its master and slave sides.
std::vector<std::string> described(const std::vector<MasterSlaveItem*>& items) {
  std::vector<std::string> out;
  for (const MasterSlaveItem* item : items) {
    std::string text = item->getName();
    for (int side : {0, 1}) {
      std::vector<unsigned int> parts;
      std::vector<std::string> subs;
      item->getMasterSlaveGeometries(side, parts, subs);
      text += side == 0 ? " |" : " ->";
      for (std::size_t k = 0; k < parts.size(); ++k)
        text += " " + std::to_string(parts[k]) + ":" + subs[k];
    }
    out.push_back(text);
  }
  return out;
}

}  // namespace

TEST(ContactSelfContact, ASurfaceIsNoContactOfItselfWhileFacingPartsOfItAre) {
  // A shell bent into a U: two arms 0.06 apart, facing each other, joined by a wall at x = 0.
  BRepBuilderAPI_MakePolygon outline(gp_Pnt(1, 0, 0), gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 0.06),
                                     gp_Pnt(1, 0, 0.06));
  const TopoDS_Shape bent = BRepPrimAPI_MakePrism(outline.Wire(), gp_Vec(0, 1, 0)).Shape();
  const std::vector<int> arms = facesWhere(bent, [](const gp_Pnt& c) { return c.X() > 0.1; });
  ASSERT_EQ(arms.size(), 2u);
  const std::string a = std::to_string(arms[0]), b = std::to_string(arms[1]);
  const std::string armsFacing = " | 4:Face" + a + " -> 4:Face" + b;
  const TopoDS_Shape flat =
      BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape();

  struct Case {
    const char* what;
    TopoDS_Shape shape;
    bool selfContact;
    unsigned int groupMode;
    std::vector<std::string> expected;
  };
  for (const Case& c :
       {Case{"flat plate, by surfaces", flat, true, 0, {}},
        Case{"flat plate, by parts", flat, true, 2, {}},
        Case{"bent plate, by parts", bent, true, 2, {"Part4_to_Part4" + armsFacing}},
        Case{"bent plate, by surfaces", bent, true, 0, {"Part4_Sub" + a + "_to_Part4_Sub" + b + armsFacing}},
        Case{"bent plate without self contact", bent, false, 2, {}}}) {
    SCOPED_TRACE(c.what);
    SearchGroup g({mm_test::meshedShape(c.shape, 0.3, 4, MeshTopoShell)});
    ContactSearch search(g.ids, g.names, g.components);
    search.selfContact = c.selfContact;
    search.groupMode = c.groupMode;
    EXPECT_EQ(described(search.FindContactPairs(0.1, 10.0, true)), c.expected);
  }
}

TEST(ContactSelfContact, TheArmsOfASolidClampFaceEachOther) {
  // A block with a slot 0.05 wide cut into it from x = 2 to x = 0.5: the slot's two long
  // faces face each other; every other face meets its neighbours at right angles or lies
  // beside them.
  BRepBuilderAPI_MakePolygon outline;
  for (const auto& [x, z] : std::vector<std::pair<double, double>>{
           {0, 0}, {2, 0}, {2, 0.5}, {0.5, 0.5}, {0.5, 0.55}, {2, 0.55}, {2, 1.05}, {0, 1.05}})
    outline.Add(gp_Pnt(x, 0, z));
  outline.Close();
  const TopoDS_Shape face = BRepBuilderAPI_MakeFace(outline.Wire()).Shape();
  const TopoDS_Shape clamp = BRepPrimAPI_MakePrism(face, gp_Vec(0, 1, 0)).Shape();
  const std::vector<int> slot = facesWhere(
      clamp, [](const gp_Pnt& c) { return c.X() > 1 && c.Z() > 0.4 && c.Z() < 0.6; });
  ASSERT_EQ(slot.size(), 2u);
  for (bool selfContact : {true, false}) {
    SCOPED_TRACE(selfContact ? "self contact" : "no self contact");
    SearchGroup g({mm_test::meshedShape(clamp, 0.3, 5, MeshTopoSolid)});
    ContactSearch search(g.ids, g.names, g.components);
    search.selfContact = selfContact;
    const std::vector<std::string> expected{"Part5_to_Part5 | 5:Face" + std::to_string(slot[0]) +
                                            " -> 5:Face" + std::to_string(slot[1])};
    EXPECT_EQ(described(search.FindContactPairs(0.1, 10.0, true)),
              selfContact ? expected : std::vector<std::string>{});
  }
}

TEST(ContactSearchPartList, APartNamedTwiceIsSearchedOnce) {
  // The faces x = 1 of part 3 and x = 0 of part 8 face each other 0.05 apart.
  const std::vector<std::string> expected{"Part3_to_Part8 | 3:Face2 -> 8:Face1"};
  for (const std::vector<unsigned int>& order :
       {std::vector<unsigned int>{3, 8}, {3, 8, 3}, {8, 3, 8, 3}, {3, 3, 8}}) {
    SCOPED_TRACE(::testing::PrintToString(order));
    SearchGroup g({mm_test::meshedBox(0, 0, 0, 1, 1, 1, 0.3, 3), mm_test::meshedBox(1.05, 0, 0, 1, 1, 1, 0.3, 8)},
                  order);
    ContactSearch search(g.ids, g.names, g.components);
    EXPECT_EQ(described(search.FindContactPairs(0.1, 10.0, true)), expected);
  }
}

TEST(ContactSearchPartList, APartWithoutMeshIsNamedInAWarning) {
  // Parts 3 and 8 are meshed and face each other 0.05 apart; part 12 is listed but has no
  // mesh in the group (added after meshing, or its meshing failed): the search cannot look at
  // it and says so, and still joins the other two.
  const std::vector<std::string> expected{"Part3_to_Part8 | 3:Face2 -> 8:Face1"};
  struct Case {
    std::vector<unsigned int> order;
    bool warned;
  };
  for (const Case& c : {Case{{3, 8}, false}, Case{{3, 12, 8}, true}, Case{{12, 3, 12, 8}, true}}) {
    SCOPED_TRACE(::testing::PrintToString(c.order));
    SearchGroup g({mm_test::meshedBox(0, 0, 0, 1, 1, 1, 0.3, 3), mm_test::meshedBox(1.05, 0, 0, 1, 1, 1, 0.3, 8)},
                  c.order);
    for (std::size_t k = 0; k < g.ids.size(); ++k)
      if (g.ids[k] == 12) g.names[k] = "Lid, upper";
    mm_test::WarningCatcher catcher;
    ContactSearch search(g.ids, g.names, g.components);
    EXPECT_EQ(described(search.FindContactPairs(0.1, 10.0, true)), expected);
    if (!c.warned) {
      EXPECT_EQ(catcher.warnings, "");
      continue;
    }
    // Once, however often the part is listed.
    const std::string line =
        "Warning: The contact search leaves out part Lid, upper (ID=12), which has no mesh in the mesh group.\n";
    EXPECT_EQ(catcher.warnings, line);
  }
}
