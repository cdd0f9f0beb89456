// Mesher runs of the mesh group with the built mesher (and the gmsh program), checked by
// Python's json and meshio reading the files the run left.

#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "Application.h"
#include "FEDisplayMesh.h"
#include "Fem/FemMeshSettings.h"
#include "Fem/FemPart.h"
#include "KMESHMesh.h"
#include "MeshComponents.h"
#include "MeshGroupSupport.h"
#include "ParticleHub.h"
#include "PreferenceManager.h"

using meshgroup::MeshGroupTest;

namespace {

Viraz::PreferenceManager& preferences() { return *Obj::Application::getPrefMgr(); }

}  // namespace

TEST_F(MeshGroupTest, TwoBoxesAreMeshedAndTheCountsAreThoseOfTheFiles) {
  Fem::FemPart* a = addBox(project, 10, 10, 10, "Cube");
  Fem::FemPart* b = addBox(project, 20, 10, 5, "Plate");
  group->MaximumSize.set_value(3.0);
  preferences().set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, false);
  preferences().set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, 2);
  group->PropFemMesh.setStatus(Obj::Property::Touched, false);

  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.errors.front();

  const QJsonObject read = check({a->getObjectId(), b->getObjectId()});
  const QJsonObject script = read["script"].toObject();
  EXPECT_EQ(script["outputMesh"].toString(), "vtu");
  EXPECT_EQ(script["inputShape"].toString(), "brep");
  EXPECT_EQ(script["nThreads"].toInt(), 2);
  EXPECT_EQ(script["meshId"].toInt(), static_cast<int>(group->getObjectId()));
  const QJsonArray regions = script["regions"].toArray();
  ASSERT_EQ(regions.size(), 2);
  EXPECT_EQ(regions[0].toObject()["id"].toInt(), static_cast<int>(a->getObjectId()));
  EXPECT_EQ(regions[1].toObject()["id"].toInt(), static_cast<int>(b->getObjectId()));
  for (const QJsonValue& region : regions) {
    const QJsonObject r = region.toObject();
    EXPECT_DOUBLE_EQ(r["maxElemSize"].toDouble(), 3.0);
    EXPECT_EQ(r["order"].toInt(), 1);
    EXPECT_DOUBLE_EQ(r["refinement"].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(r["angleTolFacetOverlap"].toDouble(), 0.1);
    EXPECT_TRUE(exists(r["shapeFile"].toString().toStdString()));
  }

  const QJsonObject meshes = read["meshes"].toObject();
  long points = 0, tetra = 0;
  const double volumes[] = {1000.0, 1000.0};
  int i = 0;
  for (unsigned int id : {a->getObjectId(), b->getObjectId()}) {
    const QJsonObject m = meshes[QString::number(id)].toObject();
    points += m["points"].toInt();
    tetra += m["tetra"].toInt();
    EXPECT_NEAR(m["volume"].toDouble(), volumes[i++], 1e-9 * 1000.0);
    EXPECT_TRUE(group->isPartMeshed(id));
    EXPECT_NE(group->getKMeshByPartId(id), nullptr);
  }
  EXPECT_GT(tetra, 0);
  EXPECT_EQ(group->Nodes.get_value(), points);
  EXPECT_EQ(group->Elements.get_value(), tetra);
  EXPECT_EQ(group->Particles.get_value(), 0);
  EXPECT_TRUE(group->getIsMeshed());
  EXPECT_FALSE(group->getIsQuadratic());
  EXPECT_TRUE(group->IsAllMeshed());
  EXPECT_EQ(group->getObjectState(), Interface::Valid);
  EXPECT_TRUE(group->PropFemMesh.testStatus(Obj::Property::Touched));
  EXPECT_EQ(group->getPath(), folder());
}
