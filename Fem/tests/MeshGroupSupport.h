#pragma once

// What the mesh-group tests share: a FEM project with the model's own mesh group, a project
// folder in the test's scratch folder, the built mesher from the build's program folder and
// the mesh preferences set per test (and put back afterwards).

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "Fem/FemMeshGroup.h"
#include "Fem/FemMeshGroupHelper.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "UnitsHub.h"

class KMDataMeshNode;

namespace Fem {
class FemPart;
class MaterialObject;
}  // namespace Fem

namespace kvMsh {
class MeshComponents;
}

namespace meshgroup {

class MeshGroupTest : public femstand::FemTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// The box "Box" of 4 x 2 x 2 meshed at 1.25 and the project saved as `model`: the group's
  /// element count, 0 where the save failed.
  long meshedBoxSavedAs(const std::string& model);
  /// Sets the geometry and mesh file formats of the preferences.
  void setFormats(const char* geometryFormat, const char* meshFormat);
  /// The session goes over to the unit system of the short label ("MKS", "NMMTON"), the project
  /// with it, as when the user switches; the system of the test's start comes back after it.
  void switchUnitsTo(const char* system);
  /// A material "Steel" in a library of its own, given to the part (the Nastran file takes a part
  /// of a material only); null with a failure.
  Fem::MaterialObject* giveSteel(Fem::FemPart* part);
  /// The square shell plate (squarePlate) of the thickness, of that material, meshed; null with a
  /// failure.
  Fem::FemPart* meshedSteelPlate(double thickness, Fem::MaterialObject*& steel);
  /// The project folder of the mesher's files.
  QString folder() const { return project->getProjectFolder(); }
  std::string folderPath() const { return folder().toStdString(); }
  std::string file(const std::string& name) const { return folderPath() + "/" + name; }
  bool exists(const std::string& name) const;
  /// A stand-in mesher "kvMesher" running the shell text, in a folder of its own.
  QString standInMesher(const std::string& name, const std::string& body);
  /// meshio's and json's reading of the folder: the script and the part meshes.
  QJsonObject check(const std::vector<unsigned int>& partIds) const;
  /// Readies the meshing project for a solve or an export: its study gets settings, and the
  /// fixture's project of stand-ins goes, as a solve collects every open project.
  void readyToSolve(Fem::FemStudy*& study, Fem::FemSolution*& solution);
  /// Solves, the parts and the study taken for valid and the console's errors and warnings
  /// cleared first, and gives the solution's solved state (28 when it ended well).
  int solvedStateAfterSolve(Fem::FemStudy* study, femtest::ConsoleCapture& console);
  /// The name of the part's sub-shape of `type` ("Face3" for the prefix "Face") every mesh node
  /// of whose elements passes `at`; empty when none.
  std::string subshapeWhere(const Obj::ProjectObject* part, kvMsh::kvShapeType type, const char* prefix,
                            const std::function<bool(const KMDataMeshNode&)>& at) const;
  /// The same for the sub-shape whose mesh lies at coordinate `axis` == level.
  std::string subshapeAt(const Obj::ProjectObject* part, kvMsh::kvShapeType type, const char* prefix, int axis,
                         double level) const;
  /// The part's face, or edge, whose mesh lies at coordinate `axis` == level; empty when none.
  std::string faceAt(const Obj::ProjectObject* part, int axis, double level) const {
    return subshapeAt(part, kvMsh::kvShapeFace, "Face", axis, level);
  }
  std::string edgeAt(const Obj::ProjectObject* part, int axis, double level) const {
    return subshapeAt(part, kvMsh::kvShapeEdge, "Edge", axis, level);
  }

  Fem::ProjectFem* project = nullptr;
  Fem::FemGeometryGroup* parts = nullptr;
  Fem::FemMeshGroup* group = nullptr;
  std::string application;

 private:
  kvUnit::UnitSystemsDS mUnitsAtStart{};
};

/// The open FEM project of that name (after a reopening), or null.
Fem::ProjectFem* reopened(const char* name);

/// A 2 x 2 square shell part "Plate" of the plane z = 0 in the parts, the group meshing at a
/// size of 0.5.
Fem::FemPart* squarePlate(Fem::ProjectFem* project, Fem::FemMeshGroup* group, Fem::FemGeometryGroup* parts);

/// Expects the mesh's tables of a part's sub-shapes to follow the part's own numbering: gmsh
/// reads each vertex, edge and face of the geometry file the mesher was handed under the number
/// the part gives it, and every node of the elements (the node, for a vertex) that the tables
/// put under a number lies on that entity of the shape.
void expectSubShapesNumberedAsThePart(const TopoDS_Shape& shape, const std::string& geometryFile,
                                      const kvMsh::MeshComponents& components, unsigned int partId);

/// Runs `run` (a mesh group's mesher run) with a stand-in for the mesher program that writes
/// "this run's" into `meshFile`, calls `remove` (the group's removal, as a host's event loop may
/// do while the program runs) and ends with `exitCode`, or is ended by `signal` when that is not
/// 0: the mesher is run once and the run ends saying the group was removed.
void expectRunEndsWhenItsGroupGoes(const std::function<void()>& run, const std::string& meshFile,
                                   const std::function<void()>& remove, int exitCode, int signal = 0);

}  // namespace meshgroup
