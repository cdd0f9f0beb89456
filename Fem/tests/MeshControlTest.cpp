// The mesh controls: what they hand to the mesher (read back from the script by Python's
// json), what they change in a real run, their checks, names, copies and storage.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <functional>
#include <utility>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <hdf5.h>
#include <json/json.h>

#include "Application.h"
#include "Fem/FemMeshControls.h"
#include "Fem/FemMeshEdit.h"
#include "Fem/FemMeshFace.h"
#include "Fem/FemMeshInflation.h"
#include "Fem/FemMeshMethod.h"
#include "Fem/FemMeshRefinement.h"
#include "Fem/FemMeshSizing.h"
#include "Fem/FemMeshSettings.h"
#include "Fem/FemPart.h"
#include "Fem/FemSurfaceMesh.h"
#include "Geom/ShapeBox.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "MeshHypSettings.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "MeshGroupSupport.h"
#include "MeshTestSupport.h"
#include "MeshSettingInflation.h"
#include "MeshSettingSizing.h"
#include "PreferenceManager.h"
#include "ProgramRunRecorder.h"
#include "UnitsHub.h"

using meshgroup::MeshGroupTest;
using meshgroup::squarePlate;

namespace {

template <class Control>
Control* addControl(Fem::ProjectFem* project, Fem::FemMeshGroup* group, const char* cls, const char* label) {
  auto* control = dynamic_cast<Control*>(project->add_object(cls, label));
  group->addObject(control);
  return control;
}

// The controls of each kind, each once after a part's removal and once after its suppression.
struct FollowCase {
  const char* cls;
  bool removal;  // false: suppressed and brought back
};
const FollowCase followCases[] = {
    {"Fem::FemMeshSizing", true},     {"Fem::FemMeshSizing", false},    {"Fem::FemMeshRefinement", true},
    {"Fem::FemMeshRefinement", false}, {"Fem::FemMeshInflation", true}, {"Fem::FemMeshInflation", false},
    {"Fem::FemMeshFace", true},       {"Fem::FemMeshFace", false},
};

using PointList = std::vector<Viraz::Vector3<double>>;
void expectPointsAlike(const PointList& got, const PointList& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR((got[i] - want[i]).Length(), 0.0, 1e-12) << i;
}

// Meshes the group, which must go without an error and make some elements, and gives their number.
void meshCountingElements(Fem::FemMeshGroup* group, long* elements) {
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  *elements = group->Elements.get_value();
  ASSERT_GT(*elements, 0);
}

// meshio's reading of the boundary layers grown from the side y = 2 of the square plate, and of
// the plate's meshed area.
QJsonObject layersOfPlate(const std::string& mesh) {
  return femtest::runPythonJson("layer_levels.py", {QString::fromStdString(mesh), QStringLiteral("2")});
}

QJsonObject regionOf(const QJsonObject& read, unsigned int id) {
  for (const QJsonValue& r : read["script"].toObject()["regions"].toArray())
    if (r.toObject()["id"].toInt() == static_cast<int>(id)) return r.toObject();
  return {};
}

}  // namespace

TEST_F(MeshGroupTest, ControlsReachTheScriptOfThePartsTheyScope) {
  Fem::FemPart* a = addBox(project, 4, 4, 4, "A");
  Fem::FemPart* b = addBox(project, 3, 3, 3, "B");
  group->MaximumSize.set_value(1.0);
  auto* faces = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Sizing");
  faces->Geometry.set_values({a, a}, {"Face1", "Face2"});
  faces->MaximumSize.set_value(0.5);
  auto* edge = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Sizing");
  edge->Geometry.set_value(a, "Edge3");
  edge->MaximumSize.set_value(0.8);
  auto* off = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Sizing");
  off->Geometry.set_value(b, "Face1");
  off->suppress();
  auto* layers = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Inflation");
  layers->Geometry.set_value(a, "Face4");
  layers->NumberOfLayers.set_value(3);
  auto* first = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Refinement");
  first->Geometry.set_value(b, "Face2");
  first->Refinement.set_value(3.0);
  auto* second = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Refinement");
  second->Geometry.set_value(b, "Face5");
  second->Refinement.set_value(1.5);
  auto* named = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Refinement");
  named->Geometry.set_value(a, "Face1");
  named->ScopingMethod.set_value(1L);
  named->Refinement.set_value(9.0);
  auto* method = addControl<Fem::FemMeshMethod>(project, group, "Fem::FemMeshMethod", "Method");
  method->Geometry.set_value(a, "Body1");
  method->Method.set_value(1L);
  auto* face = addControl<Fem::FemMeshFace>(project, group, "Fem::FemMeshFace", "Face Meshing");
  face->Geometry.set_values({a, b}, {"Face1", "Face1"});

  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  const QJsonObject read = check({a->getObjectId(), b->getObjectId()});
  const QJsonObject ra = regionOf(read, a->getObjectId());
  const QJsonObject rb = regionOf(read, b->getObjectId());

  const QJsonArray sizings = ra["sizings"].toArray();
  ASSERT_EQ(sizings.size(), 2);
  EXPECT_EQ(sizings[0].toObject()["objId"].toInt(), static_cast<int>(faces->getObjectId()));
  EXPECT_DOUBLE_EQ(sizings[0].toObject()["sizeMax"].toDouble(), 0.5);
  EXPECT_EQ(sizings[1].toObject()["objId"].toInt(), static_cast<int>(edge->getObjectId()));
  EXPECT_DOUBLE_EQ(sizings[1].toObject()["sizeMax"].toDouble(), 0.8);
  const QJsonArray inflations = ra["inflations"].toArray();
  ASSERT_EQ(inflations.size(), 1);
  EXPECT_EQ(inflations[0].toObject()["objId"].toInt(), static_cast<int>(layers->getObjectId()));
  EXPECT_DOUBLE_EQ(ra["refinement"].toDouble(), 1.0);  // the named selection reaches nothing
  EXPECT_TRUE(rb["sizings"].toArray().isEmpty());        // the suppressed sizing gives nothing
  EXPECT_DOUBLE_EQ(rb["refinement"].toDouble(), 1.5);   // the later refinement wins
  EXPECT_GT(group->Elements.get_value(), 0);
}

// A sizing of one edge of a box primitive refines that edge: the one that the part's shape, and
// with it the conditions' shape-to-mesh tables, name so. Its entity reaches the script under the
// name it was picked by, as for any other part; the box's edges and vertices were renamed on the
// way (Edge2 as Edge4), and the fourth edge was refined in its place.
TEST_F(MeshGroupTest, ASizingOfABoxPrimitivesEdgeRefinesThatEdge) {
  auto* box = dynamic_cast<Geom::ShapeBox*>(project->add_object("Geom::ShapeBox", "Box"));
  ASSERT_NE(box, nullptr);
  box->Length.set_value(Viraz::Vector3<double>(1.0, 2.0, 3.0));
  box->execute();
  parts->addObject(box);
  group->MaximumSize.set_value(1.0);
  group->Mesher.set_value(1L);  // the standard mesher takes local sizes
  const double size = 0.1;
  auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Sizing");
  sizing->Geometry.set_value(box, "Edge2");
  sizing->MaximumSize.set_value(size);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId()));
  const QJsonArray sizings = regionOf(check({box->getObjectId()}), box->getObjectId())["sizings"].toArray();
  ASSERT_EQ(sizings.size(), 1);
  EXPECT_EQ(sizings[0].toObject()["entityIds"].toArray(), QJsonArray({2}));

  // The segments of each box edge and the edge's length, from the shape and from the mesh.
  const KMESHDataMesh* data = group->getKMeshByPartId(box->getObjectId())->get_data_mesh();
  auto segments = [&](unsigned index, double& length) {
    std::vector<unsigned> ids;
    group->getElemIdsBySubshapeIdx(box->getObjectId(), kvMsh::kvShapeEdge, index, ids);
    length = 0.0;
    for (unsigned id : ids)
      if (const KMDataMeshElem* e = data->get_elem_by_id(id)) {
        const KMDataMeshNode* p = e->get_mesh_node(0);
        const KMDataMeshNode* q = e->get_mesh_node(1);
        length += std::sqrt(std::pow(p->X() - q->X(), 2) + std::pow(p->Y() - q->Y(), 2) + std::pow(p->Z() - q->Z(), 2));
      }
    return ids.size();
  };
  double length = 0.0;
  const std::size_t refined = segments(2, length);
  EXPECT_GE(double(refined), 0.9 * length / size) << "Edge2 is " << length << " long";
  for (unsigned other : {4u, 6u, 8u}) {
    double l = 0.0;
    const std::size_t n = segments(other, l);
    // The size grows away from the refined edge: its neighbours take some of it, never all
    // (gmsh's grading gives them about 0.7 of the refined count).
    EXPECT_LT(double(n), 0.85 * l / size) << "Edge" << other << " is " << l << " long";
  }
}

TEST_F(MeshGroupTest, MethodAndFaceMeshingLeaveTheScriptAlone) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  group->MaximumSize.set_value(1.0);
  group->run_global_mesh();
  const QJsonObject plain = regionOf(check({a->getObjectId()}), a->getObjectId());
  auto* method = addControl<Fem::FemMeshMethod>(project, group, "Fem::FemMeshMethod", "Method");
  method->Geometry.set_value(a, "Body1");
  method->Method.set_value(1L);
  auto* face = addControl<Fem::FemMeshFace>(project, group, "Fem::FemMeshFace", "Face Meshing");
  face->Geometry.set_value(a, "Face1");
  group->run_global_mesh();
  EXPECT_EQ(regionOf(check({a->getObjectId()}), a->getObjectId()), plain);
}

TEST_F(MeshGroupTest, AFaceSizingOrARefinementMakesMoreElements) {
  Fem::FemPart* a = addBox(project, 6, 6, 6, "A");
  group->MaximumSize.set_value(2.0);
  group->Mesher.set_value(1L);  // the standard mesher takes local sizes and refinements
  long plain = 0;
  ASSERT_NO_FATAL_FAILURE(meshCountingElements(group, &plain));

  auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Sizing");
  sizing->Geometry.set_value(a, "Face1");
  sizing->MaximumSize.set_value(0.5);
  group->run_global_mesh();
  const long sized = group->Elements.get_value();
  EXPECT_GT(sized, plain);

  sizing->suppress();
  auto* refinement = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Refinement");
  refinement->Geometry.set_value(a, "Face1");
  refinement->Refinement.set_value(2.0);
  group->run_global_mesh();
  EXPECT_GT(group->Elements.get_value(), plain);
}

TEST_F(MeshGroupTest, ControlChecksGradeTheirValues) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  auto* refinement = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Refinement");
  struct Case {
    double refinement;
    bool selected;
    int state;
  };
  for (const Case& c : {Case{0.0, false, 2}, Case{-1.0, true, 2}, Case{std::nan(""), true, 2}, Case{0.5, false, 0},
                        Case{0.5, true, 3}}) {
    refinement->Refinement.set_value(c.refinement);
    refinement->Geometry.set_values(c.selected ? std::vector<Obj::ProjectObject*>{a} : std::vector<Obj::ProjectObject*>{},
                                    c.selected ? std::vector<std::string>{"Face1"} : std::vector<std::string>{});
    EXPECT_EQ(refinement->check_input(), c.state) << c.refinement << " " << c.selected;
    EXPECT_EQ(refinement->getObjectState(), c.state);
  }
  auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Sizing");
  sizing->Geometry.set_value(a, "Face1");
  EXPECT_EQ(sizing->check_input(), Interface::Valid);
  for (double size : {0.0, -2.0, std::nan(""), HUGE_VAL}) {
    sizing->MaximumSize.set_value(size);
    EXPECT_EQ(sizing->check_input(), Interface::Error) << size;
    EXPECT_EQ(group->check_input(), Interface::Error);
  }
  sizing->MaximumSize.set_value(0.5);
  sizing->ScopingMethod.set_value(1L);
  EXPECT_EQ(sizing->getScopingMethod(), 0);
  std::vector<unsigned int> ids{1, 2};
  sizing->getScopedPartIds(ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(sizing->check_input(), Interface::Undefined);
  EXPECT_EQ(refinement->getScopingMethod(), 1);
  refinement->ScopingMethod.set_value(1L);
  EXPECT_EQ(refinement->getScopingMethod(), 3);
}

TEST_F(MeshGroupTest, ControlsNameThemselvesUntilTheyAreNamed) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  auto* method = addControl<Fem::FemMeshMethod>(project, group, "Fem::FemMeshMethod", "Method");
  auto* other = addControl<Fem::FemMeshMethod>(project, group, "Fem::FemMeshMethod", "Method");
  method->Method.set_value(3L);
  other->Method.set_value(3L);
  EXPECT_EQ(std::string(method->Label.get_value()), project->get_unique_object_name("Sweep Method").substr(0, 5) +
                                                        std::string(method->Label.get_value()).substr(5));
  EXPECT_NE(std::string(method->Label.get_value()), std::string(other->Label.get_value()));
  EXPECT_NE(std::string(method->Label.get_value()).find("Sweep"), std::string::npos);
  // Choosing the method it already has (an editor committing an unchanged row, a script
  // setting every value) keeps the name that callers hold.
  const std::string sweepLabel = method->Label.get_value();
  method->Method.set_value(3L);
  EXPECT_EQ(method->Label.get_value(), sweepLabel);
  method->Method.set_value(0L);
  EXPECT_NE(std::string(method->Label.get_value()).find("Automatic"), std::string::npos);
  method->setObjectName("Mine");
  method->Method.set_value(2L);
  EXPECT_STREQ(method->Label.get_value(), "Mine");
  Json::Value json;
  method->save_jsonDB(json);
  EXPECT_EQ(json["method"].asUInt(), 2u);
  EXPECT_EQ(json["class"].asString(), "Fem::FemMeshMethod");

  struct Case {
    const char* entity;
    const char* expected;  // part of the new label; null: unchanged
  };
  for (const Case& c : {Case{"Face2", "Face"}, Case{"Vertex1", "Vertex"}, Case{"Edge1", "Edge"}, Case{"Body1", "Body"},
                        Case{"Fac", nullptr}}) {
    auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Plain");
    sizing->Geometry.set_value(a, c.entity);
    const std::string label = sizing->Label.get_value();
    if (c.expected) {
      EXPECT_NE(label.find(c.expected), std::string::npos) << label;
      EXPECT_NE(label.find("Sizing"), std::string::npos) << label;
      // The same entity again, or another of its kind, keeps the name that callers hold.
      sizing->Geometry.set_value(a, c.entity);
      EXPECT_EQ(sizing->Label.get_value(), label);
    } else {
      EXPECT_EQ(label, "Plain");
    }
  }
}

TEST_F(MeshGroupTest, InflationShowsTheValuesOfItsOption) {
  auto* inflation = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Inflation");
  auto hidden = [](const Obj::Property& p) { return p.testStatus(Obj::Property::Hidden); };
  EXPECT_FALSE(hidden(inflation->TransitionRatio));
  EXPECT_FALSE(hidden(inflation->NumberOfLayers));
  EXPECT_FALSE(hidden(inflation->QuadPrismElement));
  EXPECT_TRUE(hidden(inflation->FirstLayerHeight));
  EXPECT_TRUE(hidden(inflation->MaximumThickness));
  EXPECT_TRUE(hidden(inflation->InflationAlgorithm));
  inflation->InflationOption.set_value(0L);
  EXPECT_FALSE(hidden(inflation->MaximumThickness));
  EXPECT_TRUE(hidden(inflation->TransitionRatio));
  inflation->InflationOption.set_value(1L);
  EXPECT_FALSE(hidden(inflation->FirstLayerHeight));
  inflation->InflationOption.set_value(7L);
  EXPECT_EQ(inflation->getInflationOption(), 2);
  EXPECT_FALSE(hidden(inflation->TransitionRatio));

  Fem::FemMeshInflation fresh;
  kvMsh::MeshSettingInflation record(4);
  fresh.getInflationOptions(record);
  EXPECT_EQ(record.option, 2);
  EXPECT_DOUBLE_EQ(record.firstLayerHeight, 0.1);
  EXPECT_DOUBLE_EQ(record.transitionRatio, 0.272);
  EXPECT_EQ(record.maxLayers, 5u);
  EXPECT_DOUBLE_EQ(record.growthRate, 1.2);
  EXPECT_DOUBLE_EQ(record.maxHeightOverBase, 1.0);
  EXPECT_EQ(record.autoInflationType, 1);
  EXPECT_FALSE(record.advancedOptions);
  EXPECT_TRUE(record.quad);
  fresh.NumberOfLayers.set_value_no_event(-3);
  fresh.getInflationOptions(record);
  EXPECT_EQ(record.maxLayers, 0u);
  // A count beyond the record's range (a damaged file) does not wrap round to a small one.
  fresh.NumberOfLayers.set_value_no_event(4294967301L);  // 2^32 + 5
  fresh.getInflationOptions(record);
  EXPECT_EQ(record.maxLayers, std::numeric_limits<unsigned int>::max());
}

TEST_F(MeshGroupTest, ControlsReopenWithTheirValuesAndSelections) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Sizing");
  sizing->Geometry.set_value(a, "Face3");
  sizing->MaximumSize.set_value(0.25);
  auto* inflation = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Inflation");
  inflation->InflationOption.set_value(1L);
  inflation->FirstLayerHeight.set_value(0.02);
  inflation->Geometry.set_value(a, "Face1");
  auto* method = addControl<Fem::FemMeshMethod>(project, group, "Fem::FemMeshMethod", "Method");
  method->Method.set_value(4L);
  auto* refinement = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Refinement");
  refinement->Refinement.set_value(2.5);
  auto* face = addControl<Fem::FemMeshFace>(project, group, "Fem::FemMeshFace", "Face Meshing");
  face->Geometry.set_value(a, "Face6");
  auto* named = addControl<Fem::FemMeshMethod>(project, group, "Fem::FemMeshMethod", "Method");
  named->setObjectName("Inlet cells");
  named->Method.set_value(1L);
  auto* namedSizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Sizing");
  namedSizing->setObjectName("Top cells");
  namedSizing->Geometry.set_value(a, "Face6");
  const std::vector<unsigned int> order{sizing->getObjectId(),     inflation->getObjectId(), method->getObjectId(),
                                        refinement->getObjectId(), face->getObjectId(),      named->getObjectId(),
                                        namedSizing->getObjectId()};
  const unsigned int groupId = group->getObjectId();
  const unsigned int partId = a->getObjectId();
  const std::string model = application + "/controls.kvdb";
  ASSERT_TRUE(saveAs(model));
  ASSERT_TRUE(reopen(model));
  Fem::ProjectFem* fem = nullptr;
  for (Obj::Project* p : Obj::Application::_pcSingleton->get_projects())
    if (std::string(p->get_name()) == "Meshing") fem = dynamic_cast<Fem::ProjectFem*>(p);
  ASSERT_NE(fem, nullptr);
  auto* reread = dynamic_cast<Fem::FemMeshGroup*>(fem->get_object(groupId));
  ASSERT_NE(reread, nullptr);
  std::vector<unsigned int> ids;
  for (Obj::ProjectObject* m : reread->Member.get_values()) ids.push_back(m->getObjectId());
  EXPECT_EQ(ids, order);
  auto* s = dynamic_cast<Fem::FemMeshSizing*>(fem->get_object(order[0]));
  ASSERT_NE(s, nullptr);
  EXPECT_DOUBLE_EQ(s->MaximumSize.get_value(), 0.25);
  ASSERT_EQ(s->Geometry.objects.size(), 1u);
  EXPECT_EQ(s->Geometry.objects[0], fem->get_object(partId));
  EXPECT_EQ(s->Geometry.names[0], "Face3");
  auto* i = dynamic_cast<Fem::FemMeshInflation*>(fem->get_object(order[1]));
  ASSERT_NE(i, nullptr);
  EXPECT_DOUBLE_EQ(i->FirstLayerHeight.get_value(), 0.02);
  EXPECT_FALSE(i->FirstLayerHeight.testStatus(Obj::Property::Hidden));
  EXPECT_TRUE(i->TransitionRatio.testStatus(Obj::Property::Hidden));
  ASSERT_EQ(i->Geometry.objects.size(), 1u);
  EXPECT_EQ(i->Geometry.objects[0], fem->get_object(partId));
  auto* m = dynamic_cast<Fem::FemMeshMethod*>(fem->get_object(order[2]));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Method.get_value(), 4);
  // The reopened method keeps its name when its own method is chosen again.
  const std::string methodLabel = m->Label.get_value();
  m->Method.set_value(4L);
  EXPECT_EQ(m->Label.get_value(), methodLabel);
  // A name the user gave survives the reopening as a name: another method keeps it, where the
  // name a method gave itself follows the method.
  auto* n = dynamic_cast<Fem::FemMeshMethod*>(fem->get_object(order[5]));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Method.get_value(), 1);
  n->Method.set_value(3L);
  EXPECT_STREQ(n->Label.get_value(), "Inlet cells");
  m->Method.set_value(2L);
  EXPECT_NE(std::string(m->Label.get_value()).find("Hex Dominant"), std::string::npos) << m->Label.get_value();
  // So do sizings: the user's name stays through another selection, and a reopened sizing's own
  // name follows its kind of selection without changing for one of the same kind.
  auto* ns = dynamic_cast<Fem::FemMeshSizing*>(fem->get_object(order[6]));
  ASSERT_NE(ns, nullptr);
  ns->Geometry.set_value(fem->get_object(partId), "Edge1");
  EXPECT_STREQ(ns->Label.get_value(), "Top cells");
  const std::string sizingLabel = s->Label.get_value();
  EXPECT_NE(sizingLabel.find("Face Sizing"), std::string::npos) << sizingLabel;
  s->Geometry.set_value(fem->get_object(partId), "Face2");
  EXPECT_EQ(s->Label.get_value(), sizingLabel);
  s->Geometry.set_value(fem->get_object(partId), "Edge2");
  EXPECT_NE(std::string(s->Label.get_value()).find("Edge Sizing"), std::string::npos) << s->Label.get_value();
  EXPECT_DOUBLE_EQ(dynamic_cast<Fem::FemMeshRefinement*>(fem->get_object(order[3]))->Refinement.get_value(), 2.5);
  auto* f = dynamic_cast<Fem::FemMeshFace*>(fem->get_object(order[4]));
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->Geometry.objects.size(), 1u);
  EXPECT_EQ(f->Geometry.objects[0], fem->get_object(partId));
  EXPECT_EQ(f->getParent(), reread);

  Fem::FemMeshSizing copy;
  copy.deepCopy(*s);
  EXPECT_DOUBLE_EQ(copy.MaximumSize.get_value(), 0.25);
  EXPECT_EQ(copy.Geometry.names, s->Geometry.names);
}

TEST_F(MeshGroupTest, ChangesThatMatterPutTheMeshOutOfDate) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Sizing");
  sizing->Geometry.set_value(a, "Face1");
  auto* inflation = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Inflation");
  inflation->Geometry.set_value(a, "Face2");
  auto* refinement = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Refinement");
  refinement->Geometry.set_value(a, "Face3");
  auto* method = addControl<Fem::FemMeshMethod>(project, group, "Fem::FemMeshMethod", "Method");
  method->Geometry.set_value(a, "Body1");
  group->run_global_mesh();
  ASSERT_EQ(group->getObjectState(), Interface::Valid);

  struct Case {
    const char* name;
    std::function<void()> change;
    bool obsolete;
  };
  const Case cases[] = {
      {"sizing size", [&] { sizing->MaximumSize.set_value(0.7); }, true},
      {"sizing suppressed", [&] { sizing->suppress(); }, true},
      {"inflation option", [&] { inflation->InflationOption.set_value(0L); }, true},
      {"inflation layers", [&] { inflation->NumberOfLayers.set_value(9); }, true},
      {"inflation first height", [&] { inflation->FirstLayerHeight.set_value(0.05); }, true},
      {"inflation growth", [&] { inflation->GrowthRate.set_value(1.5); }, true},
      {"inflation quad", [&] { inflation->QuadPrismElement.set_value(false); }, true},
      {"inflation transition", [&] { inflation->TransitionRatio.set_value(0.4); }, true},
      {"inflation thickness", [&] { inflation->MaximumThickness.set_value(0.3); }, true},
      {"inflation automatic", [&] { inflation->InflationAlgorithm.set_value(0L); }, true},
      {"inflation symbol scale", [&] { inflation->Scale.set_value(3); }, false},
      {"sizing renamed", [&] { sizing->Label.set_value("Top Sizing"); }, false},
      {"refinement value", [&] { refinement->Refinement.set_value(2.0); }, true},
      {"refinement renamed", [&] { refinement->Label.set_value("Top Refinement"); }, false},
      {"inflation renamed", [&] { inflation->Label.set_value("Layers"); }, false},
      {"refinement selection", [&] { refinement->Geometry.set_value(a, "Face4"); }, true},
      {"method suppressed", [&] { method->suppress(); }, true},
      {"refinement suppressed", [&] { refinement->suppress(); }, true},
      {"inflation suppressed", [&] { inflation->suppress(); }, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(group->check_input(), Interface::Valid) << c.name;
    c.change();
    EXPECT_EQ(group->getObjectState(), c.obsolete ? Interface::Obsolete : Interface::Valid) << c.name;
  }

  // The sizing's report on its parts.
  sizing->unsuppress();
  femtest::ConsoleCapture console;
  sizing->updateProperties();
  ASSERT_FALSE(console.logs.empty());
  EXPECT_EQ(console.logs.back(), "Load mesh successfully.\n");
  sizing->Geometry.set_values(std::vector<Obj::ProjectObject*>{}, std::vector<std::string>{});
  sizing->updateProperties();
  ASSERT_FALSE(console.warnings.empty());
  EXPECT_EQ(console.warnings.back(), "No scoped geometries.\n");
  EXPECT_TRUE(sizing->isPartMeshed(a->getObjectId()));

  const Gui::vtkScalarBarData legend = group->getScalarBarData();
  EXPECT_EQ(legend.projectName, project->getProjectName());
  EXPECT_EQ(legend.objectLabel, "Mesh");
  EXPECT_EQ(legend.unitText, "-");
  EXPECT_EQ(legend.setNumber, -1);
}

// A box whose shape becomes a triangular prism (5 faces, 9 edges, 6 vertices) after its controls
// were scoped: a control left on "Face6", "Edge12" or "Vert8" names an entity the shape no
// longer has. The mesher takes such a tag without a word (gmsh's size and boundary-layer fields
// skip a curve or surface they do not hold) and the part came out meshed as if the control were
// not there. Each control in turn: the run stops before the mesher, naming the control, the
// entity and the part; no mesher runs.
TEST_F(MeshGroupTest, AControlOnAnEntityTheChangedShapeNoLongerHasStopsTheRunNamingIt) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  group->MaximumSize.set_value(1.0);
  group->Mesher.set_value(1L);  // the standard mesher takes local sizes and boundary layers
  auto* face = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Top Sizing");
  face->MaximumSize.set_value(0.5);
  auto* edge = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Edge Sizing");
  edge->MaximumSize.set_value(0.5);
  auto* vertex = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Corner Sizing");
  vertex->MaximumSize.set_value(0.5);
  auto* refinement = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Top Refinement");
  refinement->Refinement.set_value(2.0);
  auto* inflation = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Edge Layers");
  const std::vector<std::pair<Fem::FemConditionBase*, std::string>> controls{
      {face, "Face6"}, {edge, "Edge12"}, {vertex, "Vert8"}, {refinement, "Face6"}, {inflation, "Edge12"}};
  for (const auto& [control, name] : controls) {
    control->Geometry.set_value(a, name.c_str());
  }
  // The boundary layers of the standard mesher are two-dimensional: the box is meshed without
  // the inflation, which stays scoped.
  inflation->suppress();
  {
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
    ASSERT_EQ(group->getObjectState(), Interface::Valid);
  }

  BRepBuilderAPI_MakePolygon triangle(gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(0, 2, 0), true);
  a->Shape.set_value(
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(triangle.Wire()).Face(), gp_Vec(0, 0, 2)).Shape());
  ASSERT_EQ(a->Shape.get_shape().get_number_of_subshapes("Face"), 5u);
  ASSERT_EQ(a->Shape.get_shape().get_number_of_subshapes("Edge"), 9u);
  ASSERT_EQ(a->Shape.get_shape().get_number_of_subshapes("Vertex"), 6u);
  for (const auto& [control, name] : controls) {
    SCOPED_TRACE(control->Label.get_value());
    for (const auto& [other, unused] : controls) other == control ? other->unsuppress() : other->suppress();
    // The script of the last run goes, so that a new one shows a mesher run.
    QFile::remove(QString::fromStdString(file("minput.json")));
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("\"" + std::string(control->Label.get_value()) + "\"")) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains(name)) << console.transcript();
    EXPECT_TRUE(console.anyErrorContains("\"A\"")) << console.transcript();
    EXPECT_FALSE(exists("minput.json"));
  }
  // A name that is no entity at all (a damaged project file) is refused as well, where the
  // sizing's conversion of the name threw out of the run.
  for (const auto& [control, name] : controls) control == face ? control->unsuppress() : control->suppress();
  for (const char* name : {"Facex", "Face", "Edge99999999999"}) {
    SCOPED_TRACE(name);
    face->Geometry.set_values_no_event({a}, {name});
    QFile::remove(QString::fromStdString(file("minput.json")));
    femtest::ConsoleCapture console;
    EXPECT_NO_THROW(group->run_global_mesh());
    EXPECT_TRUE(console.anyErrorContains("the mesh control \"" + std::string(face->Label.get_value()) +
                                         "\" is applied to \"" + name + "\""))
        << console.transcript();
    EXPECT_FALSE(exists("minput.json"));
  }
  // Also on a part without a shape, whose entities cannot be counted.
  {
    auto* empty = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Empty"));
    ASSERT_NE(empty, nullptr);
    parts->addObject(empty);
    face->Geometry.set_values_no_event({empty}, {"Facex"});
    femtest::ConsoleCapture console;
    EXPECT_NO_THROW(group->run_global_mesh());
    EXPECT_TRUE(console.anyErrorContains("is applied to \"Facex\" of the part \"Empty\"")) << console.transcript();
    project->removeObject(empty->getObjectId());
    face->Geometry.set_values_no_event({a}, {"Face5"});
  }
  // The controls on entities the prism has mesh it.
  for (const auto& [control, name] : controls) control->unsuppress();
  inflation->suppress();
  face->Geometry.set_value(a, "Face5");
  edge->Geometry.set_value(a, "Edge9");
  vertex->Geometry.set_value(a, "Vert6");
  refinement->Geometry.set_value(a, "Face5");
  inflation->Geometry.set_value(a, "Edge9");
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_TRUE(exists("minput.json"));
  EXPECT_EQ(group->getObjectState(), Interface::Valid);
}

// A sizing scoped to a face and an edge of one part together: the mesher's size control takes
// the kind of the first name for every number, and "Edge3" sized the box's third face. The run
// stops, naming the sizing, both entities and the part; faces of one part and edges of another
// are each a control of their own kind and mesh.
TEST_F(MeshGroupTest, ASizingOnFacesAndEdgesOfOnePartTogetherIsRefused) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  Fem::FemPart* b = addBox(project, 1, 1, 1, "B");
  group->MaximumSize.set_value(1.0);
  auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Sizing");
  sizing->MaximumSize.set_value(0.5);
  const struct {
    std::vector<std::string> names;
    const char* first;
    const char* other;
  } mixes[] = {{{"Face1", "Edge3"}, "Face1", "Edge3"}, {{"Vert2", "Face4"}, "Vert2", "Face4"},
               {{"Body1", "Face2"}, "Body1", "Face2"}};
  for (const auto& mix : mixes) {
    SCOPED_TRACE(mix.first);
    sizing->Geometry.set_values_no_event({a, a}, mix.names);
    QFile::remove(QString::fromStdString(file("minput.json")));
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("the mesh control \"" + std::string(sizing->Label.get_value()) +
                                         "\" is applied to " + mix.first + " and to " + mix.other +
                                         " of the part \"A\" together"))
        << console.transcript();
    EXPECT_FALSE(exists("minput.json"));
  }
  sizing->Geometry.set_values_no_event({a, b}, {"Face1", "Edge3"});
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  const QJsonObject read = check({a->getObjectId(), b->getObjectId()});
  const QJsonArray ofA = regionOf(read, a->getObjectId())["sizings"].toArray();
  const QJsonArray ofB = regionOf(read, b->getObjectId())["sizings"].toArray();
  ASSERT_EQ(ofA.size(), 1);
  ASSERT_EQ(ofB.size(), 1);
  EXPECT_EQ(ofA[0].toObject()["entityType"].toString(), "Face");
  EXPECT_EQ(ofB[0].toObject()["entityType"].toString(), "Edge");
  EXPECT_EQ(ofB[0].toObject()["entityIds"].toArray(), QJsonArray({3}));
}

// The mesh input script takes a local size of 0 as one never set: a face sizing left at 0 was
// meshed without, the run ending as a success. It now stops the run before the mesher, naming
// the control; with a size above zero the same sizing reaches the script.
TEST_F(MeshGroupTest, ASizingWithoutASizeAboveZeroStopsTheRunNamingIt) {
  Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
  group->MaximumSize.set_value(1.0);
  auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Sizing");
  sizing->Geometry.set_value(a, "Face1");
  for (double size : {0.0, -0.5, std::nan("")}) {
    SCOPED_TRACE(size);
    sizing->MaximumSize.set_value(size);
    QFile::remove(QString::fromStdString(file("minput.json")));
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("the mesh control \"" + std::string(sizing->Label.get_value()) +
                                         "\" has the maximum size"))
        << console.transcript();
    EXPECT_FALSE(exists("minput.json"));
  }
  sizing->MaximumSize.set_value(0.5);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  const QJsonArray sizings = regionOf(check({a->getObjectId()}), a->getObjectId())["sizings"].toArray();
  ASSERT_EQ(sizings.size(), 1);
  EXPECT_DOUBLE_EQ(sizings[0].toObject()["sizeMax"].toDouble(), 0.5);
}

// A triangle-surface (STL) part has no faces, edges or vertices of its own for the meshers:
// netgen meshes its surface as one and left a size on "Face1" out (584 tetrahedra with and
// without it), and the standard mesher took the name for one of the surfaces it makes of the
// triangles, which no size reached (a unit cube sized at 0.1 on "Face1" gave 295 tetrahedra,
// fewer than the 1105 of no sizing). A sizing or inflation on such a name stops the run before
// the mesher, naming the control, the name and the part; a size on its body still meshes.
TEST_F(MeshGroupTest, ASizingOrInflationOnAFaceEdgeOrVertexOfAnStlPartStopsTheRun) {
  auto* skin = dynamic_cast<Fem::FemSurfaceMesh*>(project->add_object("Fem::FemSurfaceMesh", "Skin"));
  ASSERT_NE(skin, nullptr);
  skin->Mesh.set_value(*femtest::unitCube());
  parts->addObject(skin);
  group->MaximumSize.set_value(0.5);
  auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Skin Sizing");
  sizing->MaximumSize.set_value(0.1);
  auto* inflation = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Skin Layers");
  const struct {
    Fem::FemConditionBase* control;
    const char* name;
    long mesher;
  } cases[] = {{sizing, "Face1", 0}, {sizing, "Face1", 1}, {sizing, "Edge1", 1}, {sizing, "Vert1", 2},
               {inflation, "Edge1", 1}, {inflation, "Face1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control->Label.get_value()) + " on " + c.name + ", mesher " + std::to_string(c.mesher));
    group->Mesher.set_value(c.mesher);
    sizing->suppress();
    inflation->suppress();
    c.control->Geometry.set_value(skin, c.name);
    c.control->unsuppress();
    QFile::remove(QString::fromStdString(file("minput.json")));
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("the mesh control \"" + std::string(c.control->Label.get_value()) +
                                         "\" is applied to " + c.name + " of the part \"Skin\", a triangle surface"))
        << console.transcript();
    EXPECT_FALSE(exists("minput.json"));
    EXPECT_FALSE(group->IsAllMeshed());
  }
  // Sized on its body, the part is meshed at that size, finer than without.
  inflation->suppress();
  sizing->unsuppress();
  sizing->Geometry.set_value(skin, "Body1");
  for (long mesher : {0L, 1L}) {
    SCOPED_TRACE(mesher);
    group->Mesher.set_value(mesher);
    sizing->MaximumSize.set_value(0.5);
    long coarse = 0, fine = 0;
    meshCountingElements(group, &coarse);
    sizing->MaximumSize.set_value(0.1);
    meshCountingElements(group, &fine);
    EXPECT_GT(fine, 2 * coarse);
  }
}

// The mesh input script holds no number that is not finite: a refinement, first layer height or
// growth rate that was no number went in as none, the mesher took its own default for it (a
// refinement of 1, a first height of 0.01, a growth of 1.2) and the run ended as a success; a
// count of no layers gave a mesh without layers. Such values, and those of 0 or below that the
// mesher stops on with no more than its exit code, now stop the run before the mesher, naming
// the control and the value; the values an option does not use are not looked at.
TEST_F(MeshGroupTest, AControlValueTheMesherCannotTakeStopsTheRunNamingIt) {
  Fem::FemPart* plate = squarePlate(project, group, parts);
  ASSERT_NE(plate, nullptr);
  group->Mesher.set_value(1L);  // the standard mesher, which makes boundary layers
  auto* refinement = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Plate Refinement");
  refinement->Geometry.set_value(plate, "Face1");
  auto* layers = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Wall Layers");
  layers->Geometry.set_value(plate, "Edge3");
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* said;  // the start of the error, after the control's name
  };
  const Case cases[] = {
      {"no refinement", [&] { refinement->Refinement.set_value(nan); }, "\"Plate Refinement\" has the refinement nan"},
      {"refinement 0", [&] { refinement->Refinement.set_value(0.0); }, "\"Plate Refinement\" has the refinement 0"},
      {"endless refinement", [&] { refinement->Refinement.set_value(HUGE_VAL); },
       "\"Plate Refinement\" has the refinement inf"},
      {"no first height", [&] { layers->FirstLayerHeight.set_value(nan); },
       "\"Wall Layers\" has the first layer height nan"},
      {"first height 0", [&] { layers->FirstLayerHeight.set_value(0.0); },
       "\"Wall Layers\" has the first layer height 0"},
      {"no growth", [&] { layers->GrowthRate.set_value(nan); }, "\"Wall Layers\" has the growth rate nan"},
      {"growth -1", [&] { layers->GrowthRate.set_value(-1.0); }, "\"Wall Layers\" has the growth rate -1"},
      {"no layers", [&] { layers->NumberOfLayers.set_value(0); }, "\"Wall Layers\" has 0 layers"},
      {"no thickness", [&] { layers->InflationOption.set_value(0L), layers->MaximumThickness.set_value(nan); },
       "\"Wall Layers\" has the maximum thickness nan"},
      {"no transition", [&] { layers->InflationOption.set_value(2L), layers->TransitionRatio.set_value(nan); },
       "\"Wall Layers\" has the transition ratio nan"},
  };
  const auto repair = [&] {
    refinement->Refinement.set_value(1.5);
    layers->InflationOption.set_value(1L);
    layers->FirstLayerHeight.set_value(0.01);
    layers->GrowthRate.set_value(1.2);
    layers->NumberOfLayers.set_value(4);
    layers->MaximumThickness.set_value(0.1);
    layers->TransitionRatio.set_value(0.272);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    repair();
    c.damage();
    QFile::remove(QString::fromStdString(file("minput.json")));
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("Error: the mesh control " + std::string(c.said))) << console.transcript();
    EXPECT_FALSE(exists("minput.json"));
  }
  // The values of the options not chosen are not handed on: a first layer height that is no
  // number, or not above 0, does not stop a smooth transition. Repaired, the plate gets its four
  // layers along Edge3 (y = 2), as meshio reads the mesh: four rows of quadrangles on five
  // levels, the last layer 0.272 of the plate's size of 0.5 and each 1.2 times the one below it.
  for (const double unused : {nan, 0.0, -1.0}) {
    SCOPED_TRACE(unused);
    repair();
    layers->InflationOption.set_value(2L);
    layers->FirstLayerHeight.set_value(unused);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
  }
  const QJsonObject read = regionOf(check({}), plate->getObjectId());
  EXPECT_DOUBLE_EQ(read["refinement"].toDouble(), 1.5);
  ASSERT_EQ(read["inflations"].toArray().size(), 1);
  EXPECT_EQ(read["inflations"].toArray()[0].toObject()["maxLayers"].toInt(), 4);
  EXPECT_EQ(group->getObjectState(), Interface::Valid);
  const QJsonObject grown = layersOfPlate(file("Mesh" + std::to_string(plate->getObjectId()) + ".vtu"));
  EXPECT_EQ(grown["levels"].toInt(), 5);
  const double last = 0.5 * 0.272;
  EXPECT_NEAR(grown["thickness"].toDouble(), last * (1 + 1 / 1.2 + 1 / 1.44 + 1 / 1.728), 1e-6);
  EXPECT_EQ(grown["quads"].toInt() % 4, 0);
  EXPECT_GT(grown["quads"].toInt(), 0);
}

// The standard mesher grows boundary layers from curves and read each name of an inflation as a
// curve number: a layer on the face "Face1" or on the corner "Vert1" of a square plate grew from
// its first edge, one on "Vert3" from its third, and the run ended as a success. Such a scoping
// now stops the run before the mesher, naming the control, the entity and the part; a layer on
// an edge grows from that edge, as meshio reads the mesh.
TEST_F(MeshGroupTest, AnInflationOnAFaceOrVertexStopsTheRunAndOneOnAnEdgeGrowsFromIt) {
  Fem::FemPart* plate = squarePlate(project, group, parts);
  ASSERT_NE(plate, nullptr);
  group->Mesher.set_value(1L);  // the standard mesher, which makes boundary layers
  auto* layers = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Wall Layers");
  layers->InflationOption.set_value(1L);
  layers->FirstLayerHeight.set_value(0.01);
  for (const char* name : {"Face1", "Vert1", "Vert3"}) {
    SCOPED_TRACE(name);
    layers->Geometry.set_value(plate, name);
    QFile::remove(QString::fromStdString(file("minput.json")));
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("the mesh control \"Wall Layers\" is applied to " + std::string(name) +
                                         " of the part \"Plate\""))
        << console.transcript();
    EXPECT_FALSE(exists("minput.json"));
  }

  layers->Geometry.set_value(plate, "Edge3");
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  ASSERT_EQ(group->getObjectState(), Interface::Valid);
  const femtest::ToolResult read = femtest::runTool(
      QStringLiteral(KORVAN_PYTHON3), {QStringLiteral(KORVAN_TEST_DATA "/points_off_sides.py"),
                                       QString::fromStdString(file("Mesh" + std::to_string(plate->getObjectId()) + ".vtu")),
                                       QStringLiteral("2"), QStringLiteral("0.1")});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const QByteArray out = QByteArray::fromStdString(read.out).trimmed();
  const QJsonObject near = QJsonDocument::fromJson(out.mid(out.lastIndexOf('\n') + 1)).object();
  // Edge3 runs from (2, 2) to (0, 2): its layers lie along y = 2, no other side has any.
  EXPECT_GT(near["y=L"].toInt(), 10) << read.out;
  EXPECT_EQ(near["y=0"].toInt(), 0) << read.out;
  EXPECT_EQ(near["x=0"].toInt(), 0) << read.out;
  EXPECT_EQ(near["x=L"].toInt(), 0) << read.out;
}

// Two inflations on one edge of a plate: the mesher grew the edge's layers twice, said "The 1D
// mesh seems not to be forming a closed loop" in its log and ended as a success with 6 % of the
// 2 x 2 plate meshed (an area of 0.24). The run now stops before the mesher, naming both
// controls, the edge and the part; inflations on edges of their own (neighbours too) mesh the
// whole plate, as meshio reads it.
TEST_F(MeshGroupTest, TwoInflationsOnOneEdgeStopTheRunNamingBoth) {
  Fem::FemPart* plate = squarePlate(project, group, parts);
  ASSERT_NE(plate, nullptr);
  group->Mesher.set_value(1L);  // the standard mesher, which makes boundary layers
  auto* wall = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Wall Layers");
  auto* inlet = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Inlet Layers");
  for (Fem::FemMeshInflation* layers : {wall, inlet}) {
    layers->InflationOption.set_value(1L);
    layers->FirstLayerHeight.set_value(0.01);
  }
  inlet->NumberOfLayers.set_value(3);
  wall->Geometry.set_values({plate, plate}, {"Edge1", "Edge2"});
  inlet->Geometry.set_values({plate, plate}, {"Edge3", "Edge2"});
  {
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains(
        "the mesh controls \"Wall Layers\" and \"Inlet Layers\" are both applied to Edge2 of the part \"Plate\""))
        << console.transcript();
    EXPECT_FALSE(exists("minput.json"));
  }
  inlet->Geometry.set_values({plate, plate}, {"Edge3", "Edge4"});
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  const QJsonObject grown = layersOfPlate(file("Mesh" + std::to_string(plate->getObjectId()) + ".vtu"));
  EXPECT_NEAR(grown["area"].toDouble(), 4.0, 1e-9);
  EXPECT_GT(grown["quads"].toInt(), 0);
}

// The standard mesher grows boundary layers from an edge into the one face it bounds; every edge
// of a solid lies between two faces. An inflation on a solid's edge ran the mesher, which gave
// up on it in its own log, and the console said only that the mesher ended with an exit code.
// The run now stops before the mesher, naming the control and the part; on a shell it still
// grows (the test above).
TEST_F(MeshGroupTest, AnInflationOnASolidStopsTheRunNamingTheControlAndThePart) {
  Fem::FemPart* box = addBox(project, 2, 2, 2, "A");
  group->MaximumSize.set_value(1.0);
  group->Mesher.set_value(1L);  // the standard mesher, which makes boundary layers
  auto* layers = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Wall Layers");
  layers->InflationOption.set_value(1L);
  layers->FirstLayerHeight.set_value(0.01);
  layers->Geometry.set_value(box, "Edge1");
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  EXPECT_TRUE(console.anyErrorContains("the mesh control \"Wall Layers\" is applied to the solid part \"A\""))
      << console.transcript();
  EXPECT_TRUE(console.anyErrorContains("never into the volume of a solid")) << console.transcript();
  EXPECT_FALSE(exists("minput.json"));
  EXPECT_FALSE(group->isPartMeshed(box->getObjectId()));
}

// The netgen mesher, the mesh group's choice unless told otherwise, makes no boundary layers:
// an inflation under it is said to be left out, and the run goes on without it. (The run ended
// as a success without a word, the mesh taken for one with its layers.)
TEST_F(MeshGroupTest, AnInflationTheMesherCannotMakeIsSaidToBeLeftOut) {
  Fem::FemPart* plate = squarePlate(project, group, parts);
  ASSERT_NE(plate, nullptr);
  auto* layers = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Wall Layers");
  layers->Geometry.set_value(plate, "Edge3");
  const auto warnedOf = [](const femtest::ConsoleCapture& console) {
    for (const std::string& w : console.warnings)
      if (w.find("\"Wall Layers\" is left out") != std::string::npos) return true;
    return false;
  };
  for (long mesher : {0L, 2L}) {  // program controlled and netgen
    SCOPED_TRACE(mesher);
    group->Mesher.set_value(mesher);
    ASSERT_EQ(group->getMesherType(), kvMsh::MesherNetgen);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(warnedOf(console)) << console.transcript();
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    EXPECT_EQ(group->getObjectState(), Interface::Valid);
  }
  // The standard mesher makes them: nothing to say.
  group->Mesher.set_value(1L);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  EXPECT_FALSE(warnedOf(console)) << console.transcript();
  EXPECT_EQ(group->getObjectState(), Interface::Valid);
}

// A control that no mesher takes is said to be left out, naming it, and the parts are meshed
// without it: one scoped by a named selection (the project holds none for it to reach), a method
// other than tetrahedra (every mesher makes tetrahedra, triangles on shells) and a face-meshing
// control. They were left out without a word, the run a success. A method of tetrahedra, an
// automatic one and a control scoped by geometry have nothing to say.
TEST_F(MeshGroupTest, AControlNoMesherTakesIsSaidToBeLeftOut) {
  Fem::FemPart* box = addBox(project, 2, 2, 2, "Box");
  group->MaximumSize.set_value(1.0);
  auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Named Sizing");
  sizing->Geometry.set_value(box, "Face1");
  sizing->MaximumSize.set_value(0.5);
  auto* refinement = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Named Refinement");
  refinement->Geometry.set_value(box, "Face1");
  refinement->Refinement.set_value(2.0);
  auto* inflation = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Named Layers");
  inflation->Geometry.set_value(box, "Edge1");
  auto* method = addControl<Fem::FemMeshMethod>(project, group, "Fem::FemMeshMethod", "Box Method");
  method->Geometry.set_value(box, "Body1");
  auto* face = addControl<Fem::FemMeshFace>(project, group, "Fem::FemMeshFace", "Mapped Face");
  face->Geometry.set_value(box, "Face1");
  Fem::FemConditionBase* controls[] = {sizing, refinement, inflation, method, face};
  const struct {
    Fem::FemConditionBase* control;
    long scoping;  // 0 geometry selection, 1 named selection
    long method;
    const char* said;  // after "is left out: ", or null for nothing said
  } cases[] = {{sizing, 1, 0, "it is scoped by a named selection"},
               {refinement, 1, 0, "it is scoped by a named selection"},
               {inflation, 1, 0, "it is scoped by a named selection"},
               {method, 1, 3, "it is scoped by a named selection"},
               {face, 1, 0, "it is scoped by a named selection"},
               {method, 0, 2, "the meshers make no Hex Dominant mesh"},
               {method, 0, 3, "the meshers make no Sweep mesh"},
               {method, 0, 5, "the meshers make no Cartesian mesh"},
               {face, 0, 0, "the meshers take no face-meshing control"},
               {method, 0, 0, nullptr},
               {method, 0, 1, nullptr},
               {sizing, 0, 0, nullptr},
               {refinement, 0, 0, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control->Label.get_value()) + ", scoping " + std::to_string(c.scoping) + ", method " +
                 std::to_string(c.method));
    for (Fem::FemConditionBase* other : controls) other->suppress();
    c.control->ScopingMethod.set_value(c.scoping);
    method->Method.set_value(c.method);
    c.control->unsuppress();
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
    EXPECT_TRUE(group->isPartMeshed(box->getObjectId()));
    const std::string leftOut = "\"" + std::string(c.control->Label.get_value()) + "\" is left out";
    std::string warned;
    for (const std::string& w : console.warnings)
      if (w.find(leftOut) != std::string::npos) warned += w;
    if (c.said)
      EXPECT_NE(warned.find(leftOut + ": " + c.said), std::string::npos) << console.transcript() << warned;
    else
      EXPECT_EQ(warned, "");
    c.control->ScopingMethod.set_value(0L);
  }
}

// The mesh settings' density, optimisation and, for a density of their own, growth and segment
// counts reach the script of every part and the mesh follows them; left at their defaults, or
// suppressed, the script holds the defaults it held without them. (They reached no mesher: a "Very Fine" density put the mesh out of
// date and the next run made the same mesh.)
TEST_F(MeshGroupTest, TheMeshSettingsDensityReachesTheMesher) {
  Fem::FemPart* a = addBox(project, 6, 6, 6, "A");
  Fem::FemPart* b = addBox(project, 3, 3, 3, "B");
  group->MaximumSize.set_value(2.0);  // netgen, the default mesher, reads the density
  auto* mesh = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  ASSERT_NE(mesh, nullptr);
  group->addObject(mesh);
  struct Case {
    const char* name;
    std::function<void()> set;
    int fineness;
    bool optimize;
    double growth;
    int perEdge, perRadius;
  };
  const Case cases[] = {
      {"defaults", [] {}, 2, true, 0.3, 1, 2},
      {"very fine", [&] { mesh->MeshDensity.set_value(4L); }, 4, true, 0.3, 1, 2},
      {"very coarse", [&] { mesh->MeshDensity.set_value(0L); }, 0, true, 0.3, 1, 2},
      {"very coarse, not optimised", [&] { mesh->Optimize.set_value(false); }, 0, false, 0.3, 1, 2},
      {"own density",
       [&] {
         mesh->MeshDensity.set_value(5L);
         mesh->GrowthRate.set_value(0.2);
         mesh->SegmentsPerEdge.set_value(3.0);
         mesh->SegmentsPerRadius.set_value(4.0);
       },
       5, false, 0.2, 3, 4},
      {"suppressed", [&] { mesh->suppress(); }, 2, true, 0.3, 1, 2},
  };
  std::map<std::string, long> elements;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
    elements[c.name] = group->Elements.get_value();
    const QJsonObject read = check({a->getObjectId(), b->getObjectId()});
    for (const Fem::FemPart* part : {a, b}) {
      const QJsonObject r = regionOf(read, part->getObjectId());
      EXPECT_EQ(r["fineness"].toInt(), c.fineness);
      EXPECT_EQ(r["optimize"].toBool(), c.optimize);
      // The script holds growth and segments for a density of its own only.
      if (c.fineness != 5) {
        EXPECT_FALSE(r.contains("growthRate"));
        continue;
      }
      EXPECT_DOUBLE_EQ(r["growthRate"].toDouble(), c.growth);
      EXPECT_EQ(r["segPerEdge"].toInt(), c.perEdge);
      EXPECT_EQ(r["segPerRadius"].toInt(), c.perRadius);
    }
  }
  EXPECT_GT(elements["very fine"], elements["defaults"]);
  EXPECT_LT(elements["very coarse"], elements["defaults"]);
  // netgen leaves its optimisation steps out: another mesh of the same density.
  EXPECT_NE(elements["very coarse, not optimised"], elements["very coarse"]);
  EXPECT_EQ(elements["suppressed"], elements["defaults"]);
}

// Segment counts of a density of the settings' own are rounded and held to 1 .. 1000000. A count
// beyond a long's range (1e19) overflowed its rounding and came out as 1 segment, the coarsest
// mesh for the finest asked.
TEST_F(MeshGroupTest, SegmentCountsAreRoundedAndHeldToTheirRange) {
  auto* mesh = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  ASSERT_NE(mesh, nullptr);
  group->addObject(mesh);
  mesh->MeshDensity.set_value(5L);
  const struct {
    double given;
    unsigned int used;
  } cases[] = {{0.2, 1u}, {2.5, 3u}, {7.4, 7u}, {999999.6, 1000000u}, {3e9, 1000000u},
               {1e19, 1000000u}, {1e300, 1000000u}, {-1e19, 1u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    mesh->SegmentsPerEdge.set_value(c.given);
    mesh->SegmentsPerRadius.set_value(c.given);
    kvMsh::MeshHypSettings part;
    std::map<unsigned int, kvMsh::MeshHypSettings*> settings{{1u, &part}};
    femtest::ConsoleCapture console;
    ASSERT_TRUE(Fem::applyMeshControls(*group, settings)) << console.transcript();
    EXPECT_EQ(part.segPerEdge, c.used);
    EXPECT_EQ(part.segPerRadius, c.used);
  }
  // The gmsh program's run takes a count that is no number without refusing it: it stays 1.
  group->Mesher.set_value(3L);
  ASSERT_EQ(group->getMesherType(), kvMsh::MesherGmsh);
  mesh->SegmentsPerEdge.set_value(std::nan(""));
  kvMsh::MeshHypSettings part;
  std::map<unsigned int, kvMsh::MeshHypSettings*> settings{{1u, &part}};
  femtest::ConsoleCapture console;
  ASSERT_TRUE(Fem::applyMeshControls(*group, settings)) << console.transcript();
  EXPECT_EQ(part.segPerEdge, 1u);
}

// A density of the mesh settings' own with a growth rate that is no number went into the script
// as null, the mesher took its default growth of 0.3 and the run ended as a success; segment
// counts that were no number went in as 1. Those, and a growth of 0 or below that the mesher
// stopped on with no more than its exit code, now stop the run before the mesher, naming the
// control; a density of a level of its own does not use them and meshes.
TEST_F(MeshGroupTest, MeshSettingsValuesTheMesherCannotTakeStopTheRunNamingThem) {
  addBox(project, 6, 6, 6, "A");
  group->MaximumSize.set_value(2.0);
  auto* mesh = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  ASSERT_NE(mesh, nullptr);
  group->addObject(mesh);
  mesh->MeshDensity.set_value(5L);
  const double nan = std::nan("");
  struct Case {
    const char* name;
    double growth, perEdge, perRadius;
    const char* said;
  };
  for (const Case& c : {Case{"no growth", nan, 1, 2, "the growth rate nan"}, Case{"growth 0", 0, 1, 2, "the growth rate 0"},
                        Case{"no segments per edge", 0.3, nan, 2, "the segments per edge nan"},
                        Case{"no segments per radius", 0.3, 1, nan, "the segments per radius nan"}}) {
    SCOPED_TRACE(c.name);
    mesh->GrowthRate.set_value(c.growth);
    mesh->SegmentsPerEdge.set_value(c.perEdge);
    mesh->SegmentsPerRadius.set_value(c.perRadius);
    QFile::remove(QString::fromStdString(file("minput.json")));
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.anyErrorContains("Error: the mesh control \"Mesh Settings\" has " + std::string(c.said)))
        << console.transcript();
    EXPECT_FALSE(exists("minput.json"));
  }
  mesh->MeshDensity.set_value(3L);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_GT(group->Elements.get_value(), 0);
}

// Of two body sizings of one part the gmsh program takes the smaller, whichever comes first in
// the group, as the meshers of the mesher program do: the later one was handed on, so sizes of
// 0.25 and 0.5 meshed at 0.5.
TEST_F(MeshGroupTest, TheGmshProgramTakesTheSmallerOfTwoBodySizes) {
  Fem::FemPart* part = addBox(project, 2, 2, 2, "Box");
  group->Mesher.set_value(3L);
  group->MaximumSize.set_value(1.0);
  Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  auto* first = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Body Sizing");
  first->Geometry.set_value(part, "Body1");
  auto* second = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Body Sizing");
  second->Geometry.set_value(part, "Body1");
  for (const auto& [a, b] : {std::pair{0.25, 0.5}, std::pair{0.5, 0.25}}) {
    SCOPED_TRACE(std::to_string(a) + " then " + std::to_string(b));
    first->MaximumSize.set_value(a);
    second->MaximumSize.set_value(b);
    femtest::ProgramRunRecorder recorder;
    group->run_global_mesh();
    ASSERT_EQ(recorder.runs.size(), 1u);
    const std::vector<std::string>& arguments = recorder.runs[0].arguments;
    const auto at = std::find(arguments.begin(), arguments.end(), "-clmax");
    ASSERT_TRUE(at != arguments.end() && at + 1 != arguments.end());
    EXPECT_EQ(at[1], "0.25");
  }
}

// The gmsh program meshes a part at its body size and refinement, as the standard mesher does:
// it was handed the group's maximum size alone, so a body sizing of 0.5 and a refinement of 2
// on a 2 x 2 x 2 box meshed at size 1 and the run reported success. Sizes on faces, edges and
// vertices, which its command line cannot carry, are named as left out.
TEST_F(MeshGroupTest, TheGmshProgramTakesTheBodySizeAndRefinementAndNamesTheSizesItLeavesOut) {
  Fem::FemPart* part = addBox(project, 2, 2, 2, "Box");
  group->Mesher.set_value(3L);
  group->MaximumSize.set_value(1.0);
  Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, KORVAN_GMSH_PROGRAM);
  const auto warnings = [](const femtest::ConsoleCapture& console) {
    std::string all;
    for (const std::string& w : console.warnings) all += w;
    return all;
  };
  const auto argument = [](const std::vector<std::string>& arguments, const char* option) {
    const auto at = std::find(arguments.begin(), arguments.end(), option);
    return at != arguments.end() && at + 1 != arguments.end() ? at[1] : std::string("none");
  };
  long plain = 0;
  ASSERT_NO_FATAL_FAILURE(meshCountingElements(group, &plain));

  auto* body = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Body Sizing");
  body->Geometry.set_value(part, "Body1");
  body->MaximumSize.set_value(0.5);
  auto* refinement = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Refinement");
  refinement->Geometry.set_value(part, "Body1");
  refinement->Refinement.set_value(2.0);
  auto* face = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Top Sizing");
  face->Geometry.set_value(part, "Face6");
  face->MaximumSize.set_value(0.1);
  {
    femtest::ProgramRunRecorder recorder;
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_EQ(recorder.runs.size(), 1u);
    EXPECT_EQ(argument(recorder.runs[0].arguments, "-clmax"), "0.5");
    EXPECT_EQ(argument(recorder.runs[0].arguments, "-clscale"), "0.5");
    const std::string faceLabel = std::string("\"") + face->Label.get_value() + "\"";
    EXPECT_EQ(std::count_if(console.warnings.begin(), console.warnings.end(),
                            [&](const std::string& w) {
                              return w.find(faceLabel + " is left out") != std::string::npos;
                            }),
              1)
        << warnings(console);
    EXPECT_EQ(warnings(console).find(body->Label.get_value()), std::string::npos) << warnings(console);
  }
  // The program meshes the box at its body size, halved: some seven times the elements it makes
  // at size 1.
  {
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
    EXPECT_GT(group->Elements.get_value(), 4 * plain) << plain;
  }
  // Its command line carries no mesh density either: a density other than "Regular" is named as
  // left out (the same mesh came back without a word), with a mesher that takes it: netgen for a
  // level, the standard mesher too for a density of the settings' own ("Fine" sent the user to
  // the standard mesher, which leaves a level out as well).
  auto* mesh = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  ASSERT_NE(mesh, nullptr);
  group->addObject(mesh);
  for (long density : {2L, 4L, 5L}) {
    SCOPED_TRACE(density);
    mesh->MeshDensity.set_value(density);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    const auto said = std::find_if(console.warnings.begin(), console.warnings.end(), [](const std::string& w) {
      return w.find("\"Mesh Settings\" is left out") != std::string::npos;
    });
    ASSERT_EQ(said != console.warnings.end(), density != 2) << warnings(console);
    if (density != 2) {
      EXPECT_NE(said->find("netgen mesher"), std::string::npos) << *said;
      EXPECT_EQ(said->find("standard") != std::string::npos, density == 5) << *said;
    }
  }
}

// The standard mesher takes no density level of the mesh settings: one other than "Regular" is
// named as left out, where "Very Fine" gave the mesh of "Regular" without a word; a density of
// their own, whose segments per edge it takes, is not named.
TEST_F(MeshGroupTest, TheStandardMesherNamesTheDensityLevelItLeavesOut) {
  addBox(project, 2, 2, 2, "Box");
  group->Mesher.set_value(1L);
  group->MaximumSize.set_value(1.0);
  auto* mesh = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  ASSERT_NE(mesh, nullptr);
  group->addObject(mesh);
  for (long density : {0L, 2L, 4L, 5L}) {
    SCOPED_TRACE(density);
    mesh->MeshDensity.set_value(density);
    femtest::ProgramRunRecorder recorder;
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    std::string warnings;
    for (const std::string& w : console.warnings) warnings += w;
    EXPECT_EQ(warnings.find("\"Mesh Settings\" is left out") != std::string::npos, density != 2 && density != 5)
        << warnings;
  }
}

// A sizing's size is a length of the project's unit and reaches the mesher as one: a 10 x 10 x 10
// cube meshed at 5 with a body sizing of 2 has tetrahedron edges near 2 long, and a face sizing
// of 1 on Face1 (the side x = 0) edges near 1 in that side, whether the project measures in
// millimetres or in metres (the same cube, 0.01 long, sized at 0.002 and 0.001), under the
// standard mesher and netgen; meshio reads the lengths off the part's mesh file.
TEST_F(MeshGroupTest, ASizingMeshesAtItsSizeInTheProjectsLengthUnit) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  struct Restore {
    kvUnit::UnitsHub* hub;
    kvUnit::UnitSystemsDS systems;
    ~Restore() { hub->systems = systems; }
  } restore{hub, saved};
  // Adds a sizing of the entity, meshes the group and reads the part's mesh.
  const auto sizeAndMesh = [&](Fem::FemPart* part, const char* label, const char* entity, double size) {
    auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", label);
    sizing->Geometry.set_value(part, entity);
    sizing->MaximumSize.set_value(size);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    const std::string mesh = file("Mesh" + std::to_string(part->getObjectId()) + ".vtu");
    return std::make_pair(sizing, femtest::runPythonJson("edge_lengths.py", {QString::fromStdString(mesh)}));
  };
  struct Case {
    const char* system;
    double unit;  // the cube's side of 10 mm in the system's length unit, over 10
    long mesher;
  };
  const Case cases[] = {{"MMKS", 1.0, 1L}, {"MMKS", 1.0, 2L}, {"MKS", 0.001, 1L}, {"MKS", 0.001, 2L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + (c.mesher == 1 ? " standard" : " netgen"));
    hub->setSystemUnits(QString(c.system));
    project->onUnitsChanged(hub->systems);
    Fem::FemPart* cube = addBox(project, 10 * c.unit, 10 * c.unit, 10 * c.unit, "Cube");
    group->Mesher.set_value(c.mesher);
    group->MaximumSize.set_value(5 * c.unit);
    const auto [body, read] = sizeAndMesh(cube, "Body Sizing", "Body1", 2 * c.unit);
    for (const QJsonValue& v : read["extent"].toArray()) EXPECT_NEAR(v.toDouble() / c.unit, 10.0, 1e-6);
    EXPECT_NEAR(read["median"].toDouble() / c.unit, 2.0, 0.6) << QJsonDocument(read).toJson().toStdString();

    const auto [face, faced] = sizeAndMesh(cube, "Face Sizing", "Face1", 1 * c.unit);
    EXPECT_NEAR(faced["x0"].toDouble() / c.unit, 1.0, 0.3) << QJsonDocument(faced).toJson().toStdString();
    // Under netgen the far side grades back towards the body's size; the standard mesher's
    // far side comes out anywhere between the two sizes from one run to the next.
    if (c.mesher == 2) {
      EXPECT_GT(faced["x1"].toDouble(), 1.15 * faced["x0"].toDouble()) << QJsonDocument(faced).toJson().toStdString();
    }

    for (const unsigned int id : {face->getObjectId(), body->getObjectId(), cube->getObjectId()})
      project->removeObject(id);
  }
}

// Two refinements reaching one part: the mesher takes one ratio per part, that of the one later
// in the group's members, and the earlier one is said to be left out, naming both controls, the
// part and the two ratios; it went without a word, and the part was meshed at the other ratio.
// Two of the same ratio, or one of them suppressed or on another part, are no conflict.
TEST_F(MeshGroupTest, TwoRefinementsOfOnePartNameTheOneLeftOut) {
  Fem::FemPart* a = addBox(project, 4, 4, 4, "A");
  Fem::FemPart* b = addBox(project, 3, 3, 3, "B");
  group->MaximumSize.set_value(1.0);
  auto* first = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Coarse Refinement");
  auto* second = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Fine Refinement");
  first->Label.set_value("Coarse Refinement");
  second->Label.set_value("Fine Refinement");
  struct Case {
    const char* name;
    Fem::FemPart* secondPart;
    double secondRatio;
    bool suppressed;
    bool warned;
    double ratioOfA;
  };
  const Case cases[] = {
      {"two ratios on one part", a, 3.0, false, true, 3.0},
      {"one ratio twice", a, 2.0, false, false, 2.0},
      {"the later suppressed", a, 3.0, true, false, 2.0},
      {"another part", b, 3.0, false, false, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    first->Geometry.set_value(a, "Face1");
    first->Refinement.set_value(2.0);
    second->Geometry.set_value(c.secondPart, "Face2");
    second->Refinement.set_value(c.secondRatio);
    if (c.suppressed != second->isSuppressed()) c.suppressed ? second->suppress() : second->unsuppress();
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
    const std::string said = "Warning: the mesh control \"Coarse Refinement\" is left out on the part \"A\": "
                             "\"Fine Refinement\", later in the mesh group, refines it too, and the mesher takes "
                             "one refinement of a part, 3 in place of 2.";
    const auto warned = [&](const std::string& text) {
      return std::any_of(console.warnings.begin(), console.warnings.end(),
                         [&](const std::string& w) { return w.find(text) != std::string::npos; });
    };
    EXPECT_EQ(warned(said), c.warned) << console.transcript();
    EXPECT_EQ(warned("left out on the part"), c.warned) << console.transcript();
    const QJsonObject read = check({a->getObjectId(), b->getObjectId()});
    EXPECT_DOUBLE_EQ(regionOf(read, a->getObjectId())["refinement"].toDouble(), c.ratioOfA);
  }
}

// A choice that a damaged file stores outside its list (a mesher of number 99, a density of 9)
// is passed over with a warning naming it, and the object keeps its own: the group meshed with
// netgen for a mesher it did not know, and the parts at the "Regular" density, without a word.
TEST_F(MeshGroupTest, StoredChoicesOutsideTheirListsKeepTheObjectsOwn) {
  auto* mesh = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  ASSERT_NE(mesh, nullptr);
  group->addObject(mesh);
  auto* inflation = addControl<Fem::FemMeshInflation>(project, group, "Fem::FemMeshInflation", "Inflation");
  auto* method = addControl<Fem::FemMeshMethod>(project, group, "Fem::FemMeshMethod", "Method");
  const std::string projectPath = "/Tree/Proj" + std::to_string(project->getProjectId());
  const std::string groupPath = projectPath + "/Obj" + std::to_string(group->getObjectId());
  const auto pathOf = [&](const Obj::ProjectObject* o) { return groupPath + "/Obj" + std::to_string(o->getObjectId()); };
  const struct {
    std::string path;
    const char* name;
    long stored;
  } damaged[] = {{groupPath, "Mesher", 99},          {groupPath, "GrowthRateType", -1},
                 {pathOf(mesh), "MeshDensity", 9},    {pathOf(inflation), "InflationAlgorithm", 5},
                 {pathOf(method), "Method", 12}};
  const unsigned int groupId = group->getObjectId(), meshId = mesh->getObjectId(),
                     inflationId = inflation->getObjectId(), methodId = method->getObjectId();
  const std::string model = application + "/choices.kvdb";
  ASSERT_TRUE(saveAs(model));
  {
    const hid_t file = H5Fopen(model.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    ASSERT_GE(file, 0);
    for (const auto& d : damaged) {
      ASSERT_GE(H5Adelete_by_name(file, d.path.c_str(), d.name, H5P_DEFAULT), 0) << d.path << " " << d.name;
      const hid_t space = H5Screate(H5S_SCALAR);
      const hid_t attribute = H5Acreate_by_name(file, d.path.c_str(), d.name, H5T_NATIVE_INT64, space, H5P_DEFAULT,
                                                H5P_DEFAULT, H5P_DEFAULT);
      EXPECT_GE(H5Awrite(attribute, H5T_NATIVE_INT64, &d.stored), 0);
      H5Aclose(attribute);
      H5Sclose(space);
    }
    H5Fclose(file);
  }
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(model));
  Fem::ProjectFem* fem = meshgroup::reopened("Meshing");
  ASSERT_NE(fem, nullptr);
  auto* g = dynamic_cast<Fem::FemMeshGroup*>(fem->get_object(groupId));
  auto* s = dynamic_cast<Fem::FemMeshSettings*>(fem->get_object(meshId));
  auto* i = dynamic_cast<Fem::FemMeshInflation*>(fem->get_object(inflationId));
  auto* m = dynamic_cast<Fem::FemMeshMethod*>(fem->get_object(methodId));
  ASSERT_TRUE(g && s && i && m);
  EXPECT_EQ(g->Mesher.get_value(), 0);
  EXPECT_EQ(g->GrowthRateType.get_value(), 0);
  EXPECT_EQ(s->MeshDensity.get_value(), 2);
  EXPECT_EQ(i->InflationAlgorithm.get_value(), 1);
  EXPECT_EQ(m->Method.get_value(), 0);
  for (const auto& d : damaged) {
    const bool warned = std::any_of(console.warnings.begin(), console.warnings.end(), [&](const std::string& w) {
      return w.find(std::string("\"") + d.name + "\"") != std::string::npos &&
             w.find("none of its choices") != std::string::npos;
    });
    EXPECT_TRUE(warned) << d.name;
  }

  // The mesher of number 3, which has no item of its own, is the gmsh program: it is kept.
  g->Mesher.set_value(3L);
  ASSERT_TRUE(saveAs(model));
  console.warnings.clear();
  ASSERT_TRUE(reopen(model));
  fem = meshgroup::reopened("Meshing");
  ASSERT_NE(fem, nullptr);
  g = dynamic_cast<Fem::FemMeshGroup*>(fem->get_object(groupId));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Mesher.get_value(), 3);
  EXPECT_EQ(g->getMesherType(), kvMsh::MesherGmsh);
  EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
}

// The meshes of a run are read back whatever the controls hold by then: a control changed after
// the run into one no run takes (a sizing of size 0, a refinement below zero) left every part of
// a later import or reopening without its display mesh, the group meshed with no node and no
// element, and the control's fault said again by the reading. The counts, the display and the
// consolidated mesh are the run's, read by meshio from the part's file, and the reading says
// nothing of the controls; a run still refuses the control.
TEST_F(MeshGroupTest, MeshesAreReadBackWhateverTheControlsHoldNow) {
  Fem::FemPart* cube = addBox(project, 10, 10, 10, "Cube");
  group->MaximumSize.set_value(5);
  auto* sizing = addControl<Fem::FemMeshSizing>(project, group, "Fem::FemMeshSizing", "Face Sizing");
  sizing->Geometry.set_value(cube, "Face1");
  sizing->Label.set_value("Face Sizing");
  auto* refinement = addControl<Fem::FemMeshRefinement>(project, group, "Fem::FemMeshRefinement", "Refinement");
  refinement->Geometry.set_value(cube, "Face2");
  refinement->Label.set_value("Refinement");
  struct Case {
    const char* name;
    double size, ratio;
    const char* refused;
  };
  const Case cases[] = {
      {"a sizing of size 0", 0.0, 1.0, "\"Face Sizing\" has the maximum size 0"},
      {"a refinement below zero", 2.0, -1.0, "\"Refinement\" has the refinement -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sizing->MaximumSize.set_value(2.0);
    refinement->Refinement.set_value(1.0);
    {
      femtest::ConsoleCapture console;
      group->run_global_mesh();
      ASSERT_TRUE(console.errors.empty()) << console.transcript();
    }
    const long nodes = group->Nodes.get_value(), elements = group->Elements.get_value();
    ASSERT_GT(elements, 0);
    const QJsonObject read = check({cube->getObjectId()});
    const QJsonObject cells = read["meshes"].toObject()[QString::number(cube->getObjectId())].toObject();
    sizing->MaximumSize.set_value(c.size);
    refinement->Refinement.set_value(c.ratio);

    const auto expectTheRunsMesh = [&](Fem::FemMeshGroup* g, const femtest::ConsoleCapture& console) {
      EXPECT_TRUE(console.errors.empty()) << console.transcript();
      EXPECT_FALSE(std::any_of(console.warnings.begin(), console.warnings.end(),
                               [](const std::string& w) { return w.find("has no node") != std::string::npos; }))
          << console.transcript();
      EXPECT_TRUE(g->IsAllMeshed());
      EXPECT_EQ(g->Nodes.get_value(), nodes);
      EXPECT_EQ(g->Elements.get_value(), elements);
      EXPECT_EQ(static_cast<long>(g->getDisplayElementsCount()), elements);
      EXPECT_EQ(g->Elements.get_value(), cells["tetra"].toInt()) << QJsonDocument(read).toJson().toStdString();
    };
    {
      femtest::ConsoleCapture console;
      group->importFEMesh(folder());
      expectTheRunsMesh(group, console);
    }
    {
      femtest::ConsoleCapture console;
      group->run_global_mesh();
      EXPECT_TRUE(console.anyErrorContains(c.refused)) << console.transcript();
      EXPECT_EQ(group->Elements.get_value(), elements);
    }
  }
  // Saved so, the project reopens with the run's mesh.
  const long elements = group->Elements.get_value();
  const unsigned int groupId = group->getObjectId();
  const std::string model = application + "/controls.kvdb";
  ASSERT_TRUE(saveAs(model));
  femtest::ConsoleCapture console;
  ASSERT_TRUE(reopen(model));
  auto* fem = meshgroup::reopened("Meshing");
  ASSERT_NE(fem, nullptr);
  auto* reread = dynamic_cast<Fem::FemMeshGroup*>(fem->get_object(groupId));
  ASSERT_NE(reread, nullptr);
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_TRUE(reread->IsAllMeshed());
  EXPECT_EQ(static_cast<long>(reread->getDisplayElementsCount()), elements);
}

// The size and the order of the parts are the mesh group's: a maximum size or quadratic elements
// that the mesh settings hold of their own (which put the mesh out of date when changed) are
// said to be left out, naming the control, its value and the group's, where the parts were
// meshed as the group asks without a word. Values equal to the group's, or settings suppressed,
// say nothing. The script meshes at the group's size and order either way.
TEST_F(MeshGroupTest, TheMeshSettingsSizeAndOrderOfTheirOwnAreSaidToBeLeftOut) {
  Fem::FemPart* a = addBox(project, 4, 4, 4, "A");
  group->MaximumSize.set_value(2.0);
  auto* mesh = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Mesh Settings"));
  ASSERT_NE(mesh, nullptr);
  group->addObject(mesh);
  const std::string size = "Warning: the maximum size 0.5 of the mesh control \"Mesh Settings\" is left out: the "
                           "parts are meshed at the maximum size 2 of the mesh group \"" +
                           std::string(group->Label.get_value()) + "\"";
  const std::string order = "Warning: the quadratic elements of the mesh control \"Mesh Settings\" are left out: "
                            "the parts are meshed with linear elements";
  struct Case {
    const char* name;
    double size;
    bool quadratic, suppressed, sizeSaid, orderSaid;
  };
  const Case cases[] = {
      {"the group's values", 2.0, false, false, false, false},
      {"a size of their own", 0.5, false, false, true, false},
      {"quadratic elements", 2.0, true, false, false, true},
      {"both", 0.5, true, false, true, true},
      {"both, suppressed", 0.5, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mesh->MaximumSize.set_value(c.size);
    mesh->Quadratic.set_value(c.quadratic);
    if (c.suppressed != mesh->isSuppressed()) c.suppressed ? mesh->suppress() : mesh->unsuppress();
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
    const auto said = [&](const std::string& text) {
      return std::count_if(console.warnings.begin(), console.warnings.end(),
                           [&](const std::string& w) { return w.find(text) != std::string::npos; });
    };
    EXPECT_EQ(said(size), c.sizeSaid ? 1 : 0) << console.transcript();
    EXPECT_EQ(said(order), c.orderSaid ? 1 : 0) << console.transcript();
    EXPECT_EQ(said("Mesh Settings"), (c.sizeSaid ? 1 : 0) + (c.orderSaid ? 1 : 0));
    const QJsonObject region = regionOf(check({a->getObjectId()}), a->getObjectId());
    EXPECT_DOUBLE_EQ(region["maxElemSize"].toDouble(), 2.0);
    EXPECT_EQ(region["order"].toInt(), 1);
    EXPECT_TRUE(group->IsAllMeshed());
  }
}

// The mesh controls draw their symbols at the entities of the parts they still act on: a part
// removed from the project or suppressed is no longer drawn, and a part brought back is drawn
// again. They went on showing the symbols of both parts until their selection changed (a sizing
// on a face of each of two boxes kept two points after one box was removed or suppressed).
TEST_F(MeshGroupTest, ControlsDrawOnlyThePartsTheyStillActOn) {
  for (const FollowCase& c : followCases) {
    SCOPED_TRACE(std::string(c.cls) + (c.removal ? " removal" : " suppression"));
    Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
    Fem::FemPart* b = addBox(project, 4, 4, 4, "B");
    auto* kept = addControl<Fem::FemConditionBase>(project, group, c.cls, "OnA");
    ASSERT_NE(kept, nullptr);
    kept->Geometry.set_values({a}, {"Face1"});
    const PointList onA = kept->Points.values;
    ASSERT_EQ(onA.size(), 1u);
    auto* both = addControl<Fem::FemConditionBase>(project, group, c.cls, "OnBoth");
    both->Geometry.set_values({a, b}, {"Face1", "Face1"});
    const PointList onBoth = both->Points.values;
    ASSERT_EQ(onBoth.size(), 2u);
    ASSERT_GT((onBoth[1] - onA[0]).Length(), 0.5);
    if (c.removal) {
      project->removeObject(b->getObjectId());
      ASSERT_EQ(both->Geometry.objects, std::vector<Obj::ProjectObject*>{a});
      expectPointsAlike(both->Points.values, onA);
      EXPECT_EQ(both->Normals.values.size(), 1u);
    } else {
      b->suppress();
      expectPointsAlike(both->Points.values, onA);
      EXPECT_EQ(both->Normals.values.size(), 1u);
      b->unsuppress();
      expectPointsAlike(both->Points.values, onBoth);
      EXPECT_EQ(both->Normals.values.size(), 2u);
      project->removeObject(b->getObjectId());
    }
    expectPointsAlike(kept->Points.values, onA);
    for (Obj::ProjectObject* object : {static_cast<Obj::ProjectObject*>(both), static_cast<Obj::ProjectObject*>(kept),
                                       static_cast<Obj::ProjectObject*>(a)})
      project->removeObject(object->getObjectId());
  }
}

// The controls a mesh edit group lists follow the parts they are scoped to as those of the mesh
// group do: a part removed from the project or suppressed is no longer drawn, one brought back
// is drawn again. The edit group's members kept the symbols of both boxes (two points) after
// one went, since only the mesh group's own members were told. The edit group's check follows a
// member left scoped to nothing.
TEST_F(MeshGroupTest, ControlsOfAMeshEditGroupDrawOnlyThePartsTheyStillActOn) {
  for (const FollowCase& c : followCases) {
    SCOPED_TRACE(std::string(c.cls) + (c.removal ? " removal" : " suppression"));
    auto* edit = dynamic_cast<Fem::FemMeshEdit*>(project->add_object("Fem::FemMeshEdit", "Edits"));
    ASSERT_NE(edit, nullptr);
    Fem::FemPart* a = addBox(project, 2, 2, 2, "A");
    Fem::FemPart* b = addBox(project, 4, 4, 4, "B");
    auto* kept = dynamic_cast<Fem::FemConditionBase*>(project->add_object(c.cls, "OnA"));
    ASSERT_NE(kept, nullptr);
    edit->addObject(kept);
    kept->Geometry.set_values({a}, {"Face1"});
    const PointList onA = kept->Points.values;
    ASSERT_EQ(onA.size(), 1u);
    auto* both = dynamic_cast<Fem::FemConditionBase*>(project->add_object(c.cls, "OnBoth"));
    edit->addObject(both);
    both->Geometry.set_values({a, b}, {"Face1", "Face1"});
    const PointList onBoth = both->Points.values;
    ASSERT_EQ(onBoth.size(), 2u);
    auto* onlyB = dynamic_cast<Fem::FemConditionBase*>(project->add_object(c.cls, "OnB"));
    edit->addObject(onlyB);
    onlyB->Geometry.set_values({b}, {"Face1"});
    ASSERT_EQ(onlyB->Points.values.size(), 1u);
    edit->check_input();
    const int checked = onlyB->getObjectState();
    if (c.removal) {
      project->removeObject(b->getObjectId());
      ASSERT_EQ(both->Geometry.objects, std::vector<Obj::ProjectObject*>{a});
      expectPointsAlike(both->Points.values, onA);
      EXPECT_EQ(both->Normals.values.size(), 1u);
      // The control scoped to the removed box alone acts on nothing, and draws nothing.
      EXPECT_TRUE(onlyB->Geometry.objects.empty());
      EXPECT_TRUE(onlyB->Points.values.empty());
      EXPECT_NE(checked, Interface::Undefined);
      EXPECT_EQ(onlyB->getObjectState(), Interface::Undefined);
    } else {
      b->suppress();
      expectPointsAlike(both->Points.values, onA);
      EXPECT_EQ(both->Normals.values.size(), 1u);
      EXPECT_TRUE(onlyB->Points.values.empty());
      b->unsuppress();
      expectPointsAlike(both->Points.values, onBoth);
      EXPECT_EQ(both->Normals.values.size(), 2u);
      EXPECT_EQ(onlyB->Points.values.size(), 1u);
      project->removeObject(b->getObjectId());
    }
    expectPointsAlike(kept->Points.values, onA);
    for (Obj::ProjectObject* object : {static_cast<Obj::ProjectObject*>(onlyB), static_cast<Obj::ProjectObject*>(both),
                                       static_cast<Obj::ProjectObject*>(kept), static_cast<Obj::ProjectObject*>(a),
                                       static_cast<Obj::ProjectObject*>(edit)})
      project->removeObject(object->getObjectId());
  }
}
