// The mesh properties, the mesh feature with its stored mesh, what an edit of a mesh part makes
// obsolete in a solved FEM project, the curvature and the primitives.

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <typeinfo>

#include <QDir>
#include <QFile>

#include "Application.h"
#include "ExceptionHandler.h"
#include "../../Mesher/meshing/tests/MeshTestSupport.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "Hdf5Utilities.h"
#include "Mesh/MeshFeature.h"
#include "Mesh/MeshPrimitives.h"
#include "MeshCore/MeshDefinitions.h"
#include "MeshTestSupport.h"
#include "MutationSupport.h"
#include "Project.h"
#include "UnitsHub.h"

using femtest::MeshRef;
using Vector3d = Viraz::Vector3<double>;

namespace {

/// A container that counts the announcements and reports of its properties.
class Recorder : public Obj::PropertyDS {
 public:
  void on_change_before(const Obj::Property*) override { ++before; }
  void on_changed(const Obj::Property*) override { ++after; }
  int before = 0;
  int after = 0;
};

Obj::Application& app() { return *Obj::Application::_pcSingleton; }

/// The stored triangles of a kernel as the raw bits of their corners, each turned to start at
/// its smallest corner and all in a fixed order: an STL file keeps the triangles and their
/// orientation, not the numbering of points and corners.
std::vector<std::vector<std::uint32_t>> pointBits(const MeshCore::MeshKernel& kernel) {
  std::vector<std::vector<std::uint32_t>> triangles;
  for (unsigned long i = 0; i < kernel.CountFacets(); ++i) {
    const MeshCore::MeshGeomFacet facet = kernel.GetFacet(i);
    std::vector<std::uint32_t> bits;
    for (const Viraz::Vector3<float>& p : facet.points) {
      for (float f : {p.x, p.y, p.z}) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        bits.push_back(b);
      }
    }
    std::vector<std::uint32_t> turned = bits;
    for (int k = 1; k < 3; ++k) {
      std::vector<std::uint32_t> candidate(bits.begin() + 3 * k, bits.end());
      candidate.insert(candidate.end(), bits.begin(), bits.begin() + 3 * k);
      turned = std::min(turned, candidate);
    }
    triangles.push_back(turned);
  }
  std::sort(triangles.begin(), triangles.end());
  return triangles;
}

Viraz::SpaceLocation placementOf(double x, double y, double z, double angle) {
  Viraz::Matrix4D turn = femtest::translation(x, y, z);
  turn[0][0] = std::cos(angle);
  turn[0][1] = -std::sin(angle);
  turn[1][0] = std::sin(angle);
  turn[1][1] = std::cos(angle);
  return Viraz::SpaceLocation(turn);
}

class MeshFeatureTest : public femtest::ModelTest {};
class MeshFemTest : public femstand::FemTest {};

/// An edit of a mesh part and whether it makes the mesh group (and with it the solution) or
/// only the solution obsolete.
struct MeshPartEdit {
  const char* what;
  std::function<void(Mesh::MeshFeature&)> apply;
  bool mesh;
  bool solution;
};

const std::vector<MeshPartEdit>& meshPartEdits() {
  static const std::vector<MeshPartEdit> edits = {
      {"Material", [](Mesh::MeshFeature& p) { p.Material.set_valueId(7); }, false, true},
      {"Structure Type", [](Mesh::MeshFeature& p) { p.StructureType.set_value(1L); }, true, true},
      {"Spatial Parameters", [](Mesh::MeshFeature& p) { p.Placement.set_value(placementOf(2, 0, 0, 0.5)); },
       true, true},
      {"Mesh Data", [](Mesh::MeshFeature& p) { p.Mesh.set_value(*femtest::unitCube()); }, true, true},
      {"Rigid Body", [](Mesh::MeshFeature& p) { p.RigidBody.set_value(true); }, true, true},
      {"Label", [](Mesh::MeshFeature& p) { p.Label.set_value("Renamed"); }, false, false}};
  return edits;
}

}  // namespace

TEST(MeshProperties, TheMeshPropertySharesItsMeshAndCopiesOnlyWhenAsked) {
  Recorder owner;
  Mesh::PropertyMeshKernel property;
  property.set_container(&owner);
  EXPECT_EQ(property.get_value().countPoints(), 0u);
  EXPECT_EQ(property.get_bounding_box()[0], 1.0000000150474662e30);
  EXPECT_EQ(property.Copy(), nullptr);

  Mesh::PropertyMeshKernel sharing(property);
  Mesh::MeshObject* edited = property.startEditing();
  EXPECT_THROW(edited->addFacets(std::vector<MeshCore::MeshFacet>{MeshCore::MeshFacet(0, 1, 2)}),
               Viraz::ExceptionHandler);
  MeshRef cube = femtest::unitCube();
  *edited = *cube;
  property.finishEditing();
  EXPECT_EQ(owner.before, 1);
  EXPECT_EQ(owner.after, 1);
  EXPECT_EQ(sharing.get_value().countFacets(), 12u);

  MeshRef source = femtest::unitCube();
  Mesh::PropertyMeshKernel copied;
  copied.set_value(*source);
  source->clear();
  EXPECT_EQ(copied.get_value().countFacets(), 12u);

  copied.get_value().set_tranformation(femtest::translation(5, 0, 0));
  copied.setPointIndices({{0, Viraz::Vector3<float>(1, 2, 3)}});
  const Vector3d moved = copied.get_value().getPoint(0);
  EXPECT_NEAR(moved.x, 6.0, 1e-6);
  EXPECT_NEAR(moved.z, 3.0, 1e-6);
  EXPECT_THROW(copied.setPointIndices({{8, Viraz::Vector3<float>()}}), Viraz::ExceptionHandler);
  EXPECT_THROW(copied.set_valuePtr(nullptr), Viraz::ExceptionHandler);
  EXPECT_EQ(copied.get_value().countFacets(), 12u);

  Mesh::PropertyNormalList normals;
  EXPECT_THROW(property.Paste(normals), std::bad_cast);
  EXPECT_EQ(owner.before, 1);  // refused before any announcement
  EXPECT_STREQ(property.get_editor_name(), "MeshGui::PropertyMeshKernelItem");
}

TEST(MeshProperties, NormalsAndCurvaturesTurnAndEvaluate) {
  Mesh::PropertyNormalList normals;
  normals.set_values({{1, 0, 0}, {0, 0, 1}});
  Viraz::Matrix4D scale;
  scale[0][0] = scale[1][1] = scale[2][2] = 2.0;
  normals.transform(scale);
  EXPECT_FLOAT_EQ(normals.get_values()[0].x, 1.0f);
  Viraz::Matrix4D quarter;
  quarter[0][0] = 0;
  quarter[0][1] = -1;
  quarter[1][0] = 1;
  quarter[1][1] = 0;
  normals.transform(quarter);
  EXPECT_NEAR(normals.get_values()[0].y, 1.0f, 1e-7);
  EXPECT_NEAR(normals.get_values()[0].x, 0.0f, 1e-7);
  normals.set_size(5);
  EXPECT_EQ(normals.get_size(), 5);

  Mesh::PropertyCurvatureList curvatures;
  Mesh::CurvatureInfo info;
  info.fMaxCurvature = 2;
  info.fMinCurvature = 4;
  curvatures.set_value(info);
  EXPECT_EQ(curvatures.getCurvature(0), std::vector<float>{3});
  EXPECT_EQ(curvatures.getCurvature(1), std::vector<float>{8});
  EXPECT_TRUE(curvatures.getCurvature(5).empty());
  info.fMaxCurvature = -5;
  curvatures.set_value(info);
  EXPECT_EQ(curvatures.getCurvature(4), std::vector<float>{-5});
  info.fMaxCurvature = 3;
  info.fMinCurvature = -3;
  curvatures.set_value(info);
  EXPECT_EQ(curvatures.getCurvature(4), std::vector<float>{-3});
  curvatures.Paste(normals);  // takes nothing
  EXPECT_EQ(curvatures.get_size(), 1);
  EXPECT_EQ(curvatures.Copy(), nullptr);
}

TEST_F(MeshFeatureTest, PlacementFollowsBothWays) {
  Obj::Project* project = app().create_project("Meshes", nullptr);
  auto* feature = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Mesh"));
  ASSERT_NE(feature, nullptr);
  EXPECT_STREQ(feature->Source.get_value(), "Internal");
  EXPECT_EQ(feature->getStructureType(), 6);
  feature->StructureType.set_value(1L);
  EXPECT_EQ(feature->getStructureType(), 12);

  MeshRef cube = femtest::unitCube();
  feature->Mesh.set_value(*cube);
  feature->Placement.set_value(placementOf(10, 0, 0, 0));
  EXPECT_NEAR(feature->Mesh.get_value().getPoint(0).x, 10.0, 1e-9);
  // The bounding box is placed.
  EXPECT_NEAR(feature->getBoundingBox()[0], 10.0, 1e-6);

  MeshRef moved = femtest::unitCube();
  moved->set_tranformation(femtest::translation(0, 4, 0));
  feature->Mesh.swapMesh(*moved);
  EXPECT_NEAR(feature->Placement.get_value().getPosition().y, 4.0, 1e-12);
  EXPECT_EQ(feature->execute(), Obj::ProjectObject::StdReturn);
}

TEST_F(MeshFeatureTest, AMeshFeatureReopensBitForBitWithItsPlacement) {
  const std::string folder = femtest::freshFolder("mesh-feature-reopen");
  Obj::Project* project = app().create_project("Meshes", nullptr);
  auto* imported = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Imported"));
  auto* internal = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Internal"));
  auto* empty = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Empty"));

  // An imported mesh: a file of its own, made from a cube with odd coordinates.
  MeshRef cube = femtest::unitCube();
  Viraz::Matrix4D odd;
  odd[0][0] = 0.1;
  odd[1][1] = 1.0 / 3.0;
  odd[2][2] = 7.0;
  cube->transform_topology(odd);
  const std::string source = folder + "/source.stl";
  cube->save(source.c_str(), MeshCore::MeshIO::BinarySTL);
  ASSERT_TRUE(imported->importSTLFile(QString::fromStdString(source)));
  EXPECT_EQ(std::string(imported->Source.get_value()), source);
  imported->Placement.set_value(placementOf(1.5, -2.25, 1e-5, 0.3));
  internal->Mesh.set_value(*femtest::strip(5));
  internal->Placement.set_value(placementOf(0, 0, 5.0e-5, 0));
  const unsigned int importedId = imported->getObjectId(), internalId = internal->getObjectId();
  const auto importedBits = pointBits(imported->Mesh.get_value().getKernel());
  const auto internalBits = pointBits(internal->Mesh.get_value().getKernel());
  const Viraz::Matrix4D importedPlacement = imported->Mesh.get_value().get_tranformation();

  const std::string file = folder + "/meshes.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  const std::string stored = folder + "/meshes/SHAPE/Geom" + std::to_string(importedId) + ".stl";
  EXPECT_TRUE(QFile::exists(QString::fromStdString(stored)));
  const std::string none = folder + "/meshes/SHAPE/Geom" + std::to_string(empty->getObjectId()) + ".stl";
  EXPECT_FALSE(QFile::exists(QString::fromStdString(none)));

  // meshio reads the stored mesh: the unplaced points of the cube.
  const QJsonObject read = femtest::runPythonJson("read_mesh.py", {QString::fromStdString(stored)});
  EXPECT_EQ(read["points"].toInt(), 8);
  EXPECT_EQ(read["triangles"].toInt(), 12);
  EXPECT_NEAR(read["max_z"].toDouble(), 7.0, 1e-6);

  app().close_all_projects();
  app().setApplicationFile("");
  femtest::ConsoleCapture console;
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  Obj::Project* reopened = app().get_project("Meshes");
  ASSERT_NE(reopened, nullptr);
  auto* back = dynamic_cast<Mesh::MeshFeature*>(reopened->get_object(importedId));
  auto* backInternal = dynamic_cast<Mesh::MeshFeature*>(reopened->get_object(internalId));
  ASSERT_TRUE(back && backInternal);
  EXPECT_EQ(pointBits(back->Mesh.get_value().getKernel()), importedBits);
  EXPECT_EQ(pointBits(backInternal->Mesh.get_value().getKernel()), internalBits);
  const Viraz::Matrix4D placed = back->Mesh.get_value().get_tranformation();
  for (unsigned short r = 0; r < 3; ++r)
    for (unsigned short c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(placed[r][c], importedPlacement[r][c]) << r << c;
  EXPECT_NEAR(back->Placement.get_value().getPosition().z, 1e-5, 1e-18);
  EXPECT_NEAR(backInternal->Placement.get_value().getPosition().z, 5.0e-5, 1e-18);
  EXPECT_STREQ(backInternal->Source.get_value(), "Internal");

  // A damaged stored mesh is reported and leaves the feature empty.
  app().close_all_projects();
  app().setApplicationFile("");
  femtest::writeText(stored, "solid broken\nfacet normal 0 0\n");
  femtest::ConsoleCapture damaged;
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_TRUE(damaged.anyErrorContains("Error: Cannot read the mesh of Imported")) << damaged.errors.size();
}

// A stored mesh comes back with the points it had, however small its triangles: corners the
// reader's tolerance would join (those of a part of half a micrometre in metres, or of a fine
// grid of 0.2 micrometre cells) stay apart. meshio, which joins only equal corners, finds as
// many points in the stored file.
TEST_F(MeshFeatureTest, AStoredMeshOfTrianglesBelowTheReadersToleranceReopensWhole) {
  struct Case {
    const char* name;
    MeshRef mesh;
  };
  const auto scaled = [](MeshRef mesh, double size) {
    Viraz::Matrix4D scale;
    scale[0][0] = scale[1][1] = scale[2][2] = size;
    mesh->transform_topology(scale);
    return mesh;
  };
  // A wavy grid of 120 x 120 points, 28322 triangles, over the bulk reading of the builder.
  MeshRef grid(new Mesh::MeshObject());
  {
    std::vector<Vector3d> points;
    std::vector<Data::AdvancedTopoData::Facet> facets;
    const unsigned int n = 120;
    for (unsigned int i = 0; i < n; ++i)
      for (unsigned int j = 0; j < n; ++j) points.emplace_back(1e-3 + 2e-7 * i, 2e-3 + 2e-7 * j, 1e-7 * ((i * j) % 3));
    for (unsigned int i = 0; i + 1 < n; ++i)
      for (unsigned int j = 0; j + 1 < n; ++j) {
        const unsigned int a = i * n + j;
        facets.push_back({a, a + n, a + n + 1});
        facets.push_back({a, a + n + 1, a + 1});
      }
    grid->setFacets(facets, points);
  }
  const std::vector<Case> cases = {{"millimetre cube", scaled(femtest::unitCube(), 1e-3)},
                                   {"cube of 0.4 micrometres", scaled(femtest::unitCube(), 4e-7)},
                                   {"grid of 0.2 micrometre cells", grid}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = femtest::freshFolder("mesh-feature-tiny");
    Obj::Project* project = app().create_project("Tiny", nullptr);
    auto* part = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Part"));
    part->Mesh.set_value(*c.mesh);
    const unsigned int id = part->getObjectId();
    const auto bits = pointBits(part->Mesh.get_value().getKernel());
    const unsigned long points = part->Mesh.get_value().countPoints();
    const std::string file = folder + "/tiny.kvdb";
    ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
    app().close_all_projects();
    app().setApplicationFile("");
    ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
    auto* back = dynamic_cast<Mesh::MeshFeature*>(app().get_project("Tiny")->get_object(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Mesh.get_value().countPoints(), points);
    EXPECT_EQ(pointBits(back->Mesh.get_value().getKernel()) == bits, true);
    const std::string stored = folder + "/tiny/SHAPE/Geom" + std::to_string(id) + ".stl";
    const QJsonObject read = femtest::runPythonJson("read_mesh.py", {QString::fromStdString(stored)});
    EXPECT_EQ(read["points"].toInt(), static_cast<int>(points));
    EXPECT_EQ(read["triangles"].toInt(), static_cast<int>(c.mesh->countFacets()));
    app().close_all_projects();
    app().setApplicationFile("");
  }
  // The readers' own tolerance is back for every other file.
  EXPECT_EQ(MeshCore::MeshDefinitions::_fMinPointDistanceD1, 1.0e-6f);
}

// A feature whose mesh came from a file and was emptied stores an STL of no triangle, which
// meshio reads as such: it reopens empty without an error, where no file was stored and the
// reopen reported its mesh missing. An emptied internal mesh still leaves no file.
TEST_F(MeshFeatureTest, AnEmptiedMeshReopensEmptyWithoutAnError) {
  const std::string folder = femtest::freshFolder("mesh-feature-emptied");
  Obj::Project* project = app().create_project("Meshes", nullptr);
  auto* imported = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Imported"));
  auto* internal = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Internal"));
  const std::string cube = folder + "/cube.stl";
  femtest::unitCube()->save(cube.c_str(), MeshCore::MeshIO::BinarySTL);
  ASSERT_TRUE(imported->importSTLFile(QString::fromStdString(cube)));
  internal->Mesh.set_value(*femtest::unitCube());
  const unsigned int importedId = imported->getObjectId(), internalId = internal->getObjectId();
  const std::string file = folder + "/meshes.kvdb";
  const std::string storedImported = folder + "/meshes/SHAPE/Geom" + std::to_string(importedId) + ".stl";
  const std::string storedInternal = folder + "/meshes/SHAPE/Geom" + std::to_string(internalId) + ".stl";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  ASSERT_TRUE(QFile::exists(QString::fromStdString(storedImported)));
  ASSERT_TRUE(QFile::exists(QString::fromStdString(storedInternal)));

  imported->Mesh.set_value(Mesh::MeshObject());
  internal->Mesh.set_value(Mesh::MeshObject());
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(storedInternal)));
  ASSERT_TRUE(QFile::exists(QString::fromStdString(storedImported)));
  const QJsonObject read = femtest::runPythonJson("read_mesh.py", {QString::fromStdString(storedImported)});
  EXPECT_EQ(read["points"].toInt(-1), 0);
  EXPECT_EQ(read["triangles"].toInt(-1), 0);

  app().close_all_projects();
  app().setApplicationFile("");
  femtest::ConsoleCapture console;
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  Obj::Project* reopened = app().get_project("Meshes");
  ASSERT_NE(reopened, nullptr);
  for (unsigned int id : {importedId, internalId}) {
    auto* back = dynamic_cast<Mesh::MeshFeature*>(reopened->get_object(id));
    ASSERT_NE(back, nullptr) << id;
    EXPECT_EQ(back->Mesh.get_value().countFacets(), 0u) << id;
  }
}

// A mesh with a corner that is not a finite number would be stored in a file that no reader
// takes, and the feature would reopen empty: the save fails naming the mesh and writes nothing;
// without its invalid point the mesh is saved and comes back.
TEST_F(MeshFeatureTest, AMeshWithANonFiniteCornerFailsTheSave) {
  const std::string folder = femtest::freshFolder("mesh-feature-nan");
  Obj::Project* project = app().create_project("Broken", nullptr);
  auto* part = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Part"));
  MeshRef cube = femtest::unitCube();
  cube->setPoint(3, Vector3d(std::numeric_limits<double>::quiet_NaN(), 0, 0));
  part->Mesh.set_value(*cube);
  const unsigned int id = part->getObjectId();
  const std::string file = folder + "/broken.kvdb";
  const std::string stored = folder + "/broken/SHAPE/Geom" + std::to_string(id) + ".stl";
  EXPECT_EQ(femtest::errorOf([&] { app().save_as_file(Obj::AppDPHdf5DB, file.c_str()); }),
            "Error: Cannot save the mesh of Part: a triangle has a corner that is not a finite number.");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(stored)));

  MeshRef repaired(new Mesh::MeshObject(part->Mesh.get_value()));
  repaired->removeInvalidPoints();
  part->Mesh.set_value(*repaired);
  const unsigned long facets = part->Mesh.get_value().countFacets();
  ASSERT_GT(facets, 0u);
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  app().close_all_projects();
  app().setApplicationFile("");
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  auto* back = dynamic_cast<Mesh::MeshFeature*>(app().get_project("Broken")->get_object(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Mesh.get_value().countFacets(), facets);
}

// A stored structure type outside its list (a newer or a damaged file) is passed over with a
// warning naming it: the reopened feature keeps the solid structure it is made with, which the
// mesh then takes as solid triangles, rather than a structure of no topology.
TEST_F(MeshFeatureTest, AStoredStructureTypeOutsideItsListKeepsTheSolidOneWithAWarning) {
  const std::string folder = femtest::freshFolder("mesh-feature-choice");
  const std::string file = folder + "/meshes.kvdb";
  struct Stored {
    std::uint32_t index;
    long read;
    int structure;
  };
  for (const Stored s : {Stored{2, 0, 6}, Stored{7, 0, 6}, Stored{1, 1, 12}}) {
    SCOPED_TRACE(s.index);
    app().close_all_projects();
    app().setApplicationFile("");
    Obj::Project* project = app().create_project("Meshes", nullptr);
    auto* feature = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Shell"));
    feature->StructureType.set_value(1L);
    const unsigned int id = feature->getObjectId();
    ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
    {
      const std::string group = "/Tree/Proj" + std::to_string(project->getProjectId()) + "/Obj" + std::to_string(id);
      const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
      const hid_t g = H5Gopen2(handle, group.c_str(), H5P_DEFAULT);
      ASSERT_GE(g, 0) << group;
      H5Adelete(g, "StructureType");
      HdfUtilities::writeAttribute(g, "StructureType", s.index);
      H5Gclose(g);
      H5Fclose(handle);
    }
    app().close_all_projects();
    app().setApplicationFile("");
    femtest::ConsoleCapture console;
    ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
    Obj::Project* reopened = app().get_project("Meshes");
    ASSERT_NE(reopened, nullptr);
    auto* back = dynamic_cast<Mesh::MeshFeature*>(reopened->get_object(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->StructureType.get_value(), s.read);
    EXPECT_EQ(back->getStructureType(), s.structure);
    const std::string said =
        "'Shell' stores " + std::to_string(s.index) + " as \"StructureType\", which is none of its choices";
    EXPECT_EQ(std::any_of(console.warnings.begin(), console.warnings.end(),
                          [&](const std::string& w) { return w.find(said) != std::string::npos; }),
              s.read != static_cast<long>(s.index))
        << console.transcript();
  }
}

TEST_F(MeshFeatureTest, ImportsThatCannotBeTakenChangeNothing) {
  const std::string folder = femtest::freshFolder("mesh-feature-import");
  Obj::Project* project = app().create_project("Meshes", nullptr);
  auto* feature = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Mesh"));
  const std::string parts = folder + "/parts.obj";
  femtest::writeText(parts, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 1 1 0\nf 2 4 3\n");
  EXPECT_FALSE(feature->importSTLFile(QString::fromStdString(parts)));
  EXPECT_EQ(feature->Mesh.get_value().countFacets(), 0u);
  EXPECT_STREQ(feature->Source.get_value(), "Internal");
  EXPECT_THROW(feature->importSTLFile(QString::fromStdString(folder + "/missing.stl")), Viraz::ExceptionFiles);

  feature->Mesh.set_value(*femtest::unitCube());
  const std::string exported = folder + "/exported.stl";
  feature->exportSTLFile(QString::fromStdString(exported));
  EXPECT_NE(femtest::fileText(exported).find("solid Mesh"), std::string::npos);
  std::vector<unsigned int> ids{1};
  feature->getMemberIds(ids);
  EXPECT_TRUE(ids.empty());
}

namespace {

/// A binary STL of the given triangles (corners as given), counted in its header.
std::string binaryStl(const std::vector<std::array<float, 9>>& triangles) {
  std::string bytes(80, ' ');
  const auto put = [&](const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); };
  const std::uint32_t count = static_cast<std::uint32_t>(triangles.size());
  put(&count, 4);
  for (const std::array<float, 9>& t : triangles) {
    const float normal[3] = {0, 0, 1};
    put(normal, sizeof normal);
    put(t.data(), 36);
    bytes.append(2, '\0');
  }
  return bytes;
}

/// A mesh feature of a new project holding the unit cube, imported from the binary STL `cube`
/// that this writes; null with a failure where the import fails.
Mesh::MeshFeature* featureOfACube(const std::string& cube) {
  Obj::Project* project = app().create_project("Meshes", nullptr);
  auto* feature = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Part"));
  femtest::unitCube()->save(cube.c_str(), MeshCore::MeshIO::BinarySTL);
  if (!feature->importSTLFile(QString::fromStdString(cube)) || feature->Mesh.get_value().countFacets() != 12u) {
    ADD_FAILURE() << "the cube " << cube << " was not imported";
    return nullptr;
  }
  return feature;
}

}  // namespace

// A file that reads but leaves no triangle (only triangles whose corners meet, which the reader
// drops, or none at all) is refused with an error naming it: the feature keeps the mesh and the
// source it had, where it was emptied and its import reported done.
TEST_F(MeshFeatureTest, AnImportThatYieldsNoTriangleKeepsTheMeshItHad) {
  const std::string folder = femtest::freshFolder("mesh-feature-no-triangle");
  const std::string cube = folder + "/cube.stl";
  Mesh::MeshFeature* feature = featureOfACube(cube);
  ASSERT_NE(feature, nullptr);
  const auto before = pointBits(feature->Mesh.get_value().getKernel());

  const std::string degenerateText =
      "solid meeting\n"
      " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 0 0 0\n   vertex 1 0 0\n  endloop\n endfacet\n"
      " facet normal 0 0 1\n  outer loop\n   vertex 2 2 2\n   vertex 2 2 2\n   vertex 2 2 2\n  endloop\n endfacet\n"
      "endsolid meeting\n";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"meeting-binary.stl", binaryStl({{0, 0, 0, 0, 0, 0, 1, 0, 0}, {2, 2, 2, 2, 2, 2, 2, 2, 2}})},
      {"meeting-text.stl", degenerateText},
      {"empty-binary.stl", binaryStl({})},
      {"empty-text.stl", "solid empty\nendsolid empty\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder + "/" + c.name;
    femtest::writeText(file, c.bytes);
    femtest::ConsoleCapture console;
    EXPECT_FALSE(feature->importSTLFile(QString::fromStdString(file)));
    EXPECT_EQ(pointBits(feature->Mesh.get_value().getKernel()), before);
    EXPECT_EQ(std::string(feature->Source.get_value()), cube);
    // The error names the file: the path between its two fixed parts is the file imported.
    const std::string head = "Cannot import the mesh file ", tail = ": it holds no triangle";
    bool named = false;
    for (const std::string& error : console.errors) {
      const std::size_t from = error.find(head), to = error.rfind(tail);
      if (from == std::string::npos || to == std::string::npos || to < from + head.size()) continue;
      named = named || std::filesystem::equivalent(error.substr(from + head.size(), to - from - head.size()), file);
    }
    EXPECT_TRUE(named) << console.transcript();
  }
}

namespace {

/// What importing `file` into `feature` did: "read" when it took the file (a mesh of triangles
/// with finite corners, the file as its source), "refused" when it refused it and kept `before`
/// and `source`; anything else says what went wrong.
std::string importOutcome(Mesh::MeshFeature& feature, const std::string& file,
                          const std::vector<std::vector<std::uint32_t>>& before, const std::string& source) {
  bool taken = false;
  try {
    taken = feature.importSTLFile(QString::fromStdString(file));
  } catch (const Viraz::ExceptionHandler&) {
    taken = false;
  }
  const MeshCore::MeshKernel& kernel = feature.Mesh.get_value().getKernel();
  if (!taken) {
    if (pointBits(kernel) != before) return "refused, but the mesh changed";
    if (std::string(feature.Source.get_value()) != source) return "refused, but the source changed";
    return "refused";
  }
  if (kernel.CountFacets() == 0) return "read a mesh without a triangle";
  if (std::string(feature.Source.get_value()) != file) return "read, but the source is not the file";
  for (const MeshCore::MeshFacet& facet : kernel.GetFacetArray())
    for (unsigned long p : facet.pointIndices) {
      if (p >= kernel.CountPoints()) return "read a triangle with a corner out of range";
      const MeshCore::MeshPoint& c = kernel.GetPoint(p);
      if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return "read a corner that is no number";
    }
  return "read";
}

}  // namespace

// Damaged copies of a binary and an ASCII STL, and the hostile samples given as STL and PLY
// files, imported in a child process into a feature that holds a cube: each is taken whole or
// refused with the cube and its source kept, never a crash, a hang or a mesh without triangles.
TEST_F(MeshFeatureTest, DamagedAndHostileFilesAreImportedWholeOrChangeNothing) {
  const std::string folder = femtest::freshFolder("mesh-feature-mutants");
  const std::string cube = folder + "/cube.stl";
  Mesh::MeshFeature* feature = featureOfACube(cube);
  ASSERT_NE(feature, nullptr);
  const auto before = pointBits(feature->Mesh.get_value().getKernel());
  const auto outcome = [&](const std::string& file) { return importOutcome(*feature, file, before, cube); };

  const Mesh::MeshObject sphere(meshtest::sphere(1, 1.0f));
  struct Format {
    const char* name;
    MeshCore::MeshIO::Format format;
    std::uint64_t seed;
  };
  for (const Format& f : {Format{"binary", MeshCore::MeshIO::BinarySTL, 16100}, Format{"ascii", MeshCore::MeshIO::AsciiSTL, 16400}}) {
    SCOPED_TRACE(f.name);
    const std::string valid = folder + "/valid-" + f.name + ".stl";
    sphere.save(valid.c_str(), f.format);
    const std::string bytes = femtest::fileText(valid);
    const MutationTest::Summary s = MutationTest::runMutants(bytes, folder + "/mutant.stl", f.seed, 200, outcome);
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.read, 0);
    EXPECT_GT(s.refused, 0);
    ASSERT_EQ(outcome(valid), "read");
    ASSERT_TRUE(feature->importSTLFile(QString::fromStdString(cube)));
  }

  const std::string samples = std::string(KORVAN_RESULT_TEST_DATA) + "/mutation/hostile";
  for (const char* copy : {"hostile.stl", "hostile.ply"}) {
    SCOPED_TRACE(copy);
    const MutationTest::SampleRun run = MutationTest::readHostileSamples(samples, folder + "/" + copy, outcome);
    EXPECT_GT(run.tried, 0u) << "no sample in " << samples;
    EXPECT_TRUE(run.failures.empty()) << MutationTest::joined(run.failures);
  }
}

TEST_F(MeshFeatureTest, CurvatureOfAMeshFeature) {
  // The model does not register the curvature feature, so no project can make or read one; the
  // test keeps its own (registering the type here would leave it to every later test).
  Obj::Project* project = app().create_project("Meshes", nullptr);
  EXPECT_TRUE(Viraz::TypeInfo::get_type_from_name("Mesh::Curvature").is_bad());
  EXPECT_EQ(project->add_object("Mesh::Curvature", "Curvature"), nullptr);
  auto held = std::make_unique<Mesh::Curvature>();
  Mesh::Curvature* curvature = held.get();
  std::unique_ptr<Obj::ProjectObjectExecReturn> failed(curvature->execute());
  ASSERT_NE(failed.get(), Obj::ProjectObject::StdReturn);
  EXPECT_EQ(failed->reason, "No mesh object attached.");
  failed.release();

  auto* feature = static_cast<Mesh::MeshFeature*>(project->add_object("Mesh::MeshFeature", "Mesh"));
  feature->Mesh.set_value(*femtest::unitCube());
  curvature->Source.set_value(feature);
  EXPECT_TRUE(curvature->always_run());
  EXPECT_EQ(curvature->execute(), Obj::ProjectObject::StdReturn);
  EXPECT_EQ(curvature->CurvInfo.get_size(), 8);

  // A sphere gives -1/R at every point (its facets face out), at the size of a small part in
  // metres as well as in millimetres.
  for (float R : {0.005f, 5.0f}) {
    SCOPED_TRACE(R);
    feature->Mesh.set_value(Mesh::MeshObject(meshtest::sphere(4, R)));
    EXPECT_EQ(curvature->execute(), Obj::ProjectObject::StdReturn);
    const std::vector<Mesh::CurvatureInfo>& records = curvature->CurvInfo.get_values();
    ASSERT_EQ(records.size(), feature->Mesh.get_value().countPoints());
    for (const Mesh::CurvatureInfo& c : records) {
      ASSERT_NEAR(c.fMaxCurvature * R, -1.0f, 0.05f);
      ASSERT_NEAR(c.fMinCurvature * R, -1.0f, 0.05f);
    }
  }
}

TEST_F(MeshFeatureTest, PrimitivesFailWithTheirTextAndKeepTheirMesh) {
  EXPECT_TRUE(Viraz::TypeInfo::get_type_from_name("Mesh::Sphere").is_bad());
  Mesh::Sphere sphere;
  EXPECT_EQ(sphere.Radius.get_value(), 5.0);
  EXPECT_EQ(sphere.Sampling.get_value(), 50);
  EXPECT_EQ(sphere.Radius.get_ranges()->UpperBound, 1000.0);
  sphere.Radius.set_value(2.0);
  EXPECT_TRUE(sphere.always_run());
  std::unique_ptr<Obj::ProjectObjectExecReturn> result(sphere.execute());
  EXPECT_EQ(result->reason, "Cannot create sphere");
  EXPECT_EQ(result->object, &sphere);
  EXPECT_EQ(sphere.Mesh.get_value().countFacets(), 0u);

  Mesh::Cube cube;
  std::unique_ptr<Obj::ProjectObjectExecReturn> cubeResult(cube.execute());
  EXPECT_EQ(cubeResult->reason, "Cannot create cube");
  EXPECT_STREQ(cube.get_property_group("Width"), "Cube");
  EXPECT_STREQ(cube.get_property_description("Height"), "The height of the cube");
  Mesh::Cone cone;
  EXPECT_TRUE(cone.Closed.get_value());
  EXPECT_EQ(std::unique_ptr<Obj::ProjectObjectExecReturn>(cone.execute())->reason, "Cannot create cone");
}

TEST_F(MeshFemTest, AnEditThatReachesTheCaseOrTheMeshMakesASolvedProjectObsolete) {
  auto* surface = dynamic_cast<Fem::FemSurfaceMesh*>(fem->add_object("Fem::FemSurfaceMesh", "Skin"));
  ASSERT_TRUE(surface && mesh && solution);
  surface->Mesh.set_value(*femtest::unitCube());
  geometry->addObject(surface);
  for (const MeshPartEdit& edit : meshPartEdits()) {
    mesh->setObjectState(Interface::Valid);
    solution->setObjectState(Interface::Valid);
    solution->SetSolvedState(28);
    edit.apply(*surface);
    EXPECT_EQ(mesh->getObjectState(), edit.mesh ? Interface::Obsolete : Interface::Valid) << edit.what;
    EXPECT_EQ(solution->getObjectState(), edit.solution ? Interface::Obsolete : Interface::Valid) << edit.what;
    EXPECT_EQ(solution->getSolvedState(), edit.solution ? 2 : 28) << edit.what;
  }

  // A recompute pokes the mesh the part already has: mesh and solution stand.
  surface->Material.set_valueId(3);
  ASSERT_TRUE(surface->always_run());
  mesh->setObjectState(Interface::Valid);
  solution->setObjectState(Interface::Valid);
  solution->SetSolvedState(28);
  Obj::ProjectObjectExecReturn* result = surface->refresh();
  EXPECT_EQ(result, Obj::ProjectObject::StdReturn);
  if (result != Obj::ProjectObject::StdReturn) delete result;
  EXPECT_EQ(mesh->getObjectState(), Interface::Valid);
  EXPECT_EQ(solution->getObjectState(), Interface::Valid);
  EXPECT_EQ(solution->getSolvedState(), 28);

  // A unit switch re-expresses the placement: mesh and solution stand.
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  kvUnit::UnitSystemsDS metres = hub->systems;
  metres.system = kvUnit::UnitSystemType(1);
  mesh->setObjectState(Interface::Valid);
  solution->setObjectState(Interface::Valid);
  solution->SetSolvedState(28);
  surface->onUnitsChanged(metres);
  EXPECT_EQ(mesh->getObjectState(), Interface::Valid);
  EXPECT_EQ(solution->getObjectState(), Interface::Valid);
  EXPECT_EQ(solution->getSolvedState(), 28);
}

TEST_F(MeshFemTest, ASurfaceMeshScalesItsImportedTrianglesWithoutAddingUpScales) {
  auto* surface = dynamic_cast<Fem::FemSurfaceMesh*>(fem->add_object("Fem::FemSurfaceMesh", "Skin"));
  ASSERT_TRUE(surface && mesh && solution);
  Mesh::MeshObject cube = *femtest::unitCube();
  cube.addSegment(std::vector<unsigned long>{0, 1});
  surface->Mesh.set_value(cube);
  geometry->addObject(surface);
  const auto boxAt = [](const Mesh::MeshFeature& part, double size) {
    const std::vector<double> box = part.getBoundingBox();
    ASSERT_EQ(box.size(), 6u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(box[k], 0.0, 1e-12);
      EXPECT_NEAR(box[k + 3], size, size * 1e-6) << k;
    }
  };
  // An STL read in millimetres turned into metres, then scaled on from the imported size.
  struct Step {
    double scale;
    double size;
  };
  for (const Step& step : {Step{0.001, 0.001}, Step{2.0, 2.0}, Step{0.5, 0.5}}) {
    mesh->setObjectState(Interface::Valid);
    surface->Scale.set_value(step.scale);
    boxAt(*surface, step.size);
    EXPECT_EQ(mesh->getObjectState(), Interface::Obsolete) << step.scale;
  }
  EXPECT_EQ(surface->Mesh.get_value().countFacets(), 12u);
  EXPECT_EQ(surface->Mesh.get_value().countSegments(), 1u);
  // A scale of zero or less leaves the triangles as they are.
  surface->Scale.set_value(0.0);
  boxAt(*surface, 0.5);
  surface->Scale.set_value(0.5);

  // A copy scales on from the imported size too.
  auto* copy = dynamic_cast<Fem::FemSurfaceMesh*>(fem->add_object("Fem::FemSurfaceMesh", "Copy"));
  ASSERT_TRUE(copy);
  copy->deepCopy(*surface);
  boxAt(*copy, 0.5);
  copy->Scale.set_value(3.0);
  boxAt(*copy, 3.0);
  boxAt(*surface, 0.5);

  // A mesh put in at scale 0.5 is taken as carrying it.
  surface->Mesh.set_value(*femtest::unitCube());
  surface->Scale.set_value(1.0);
  boxAt(*surface, 2.0);
}
