// Studies of other physics set up through the engine's methods as a script sets them up (the
// study's type, its modes, temperatures and supports given by name in the session's units),
// meshed and solved by the host with ccx and checked against closed-form answers, their
// results exported for VTK and meshio to read; and studies
// that lack what a solve needs, refused with a message that names what is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pnt.hxx>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CResultHub.h"
#include "EditorCoreData.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemResultObject.h"
#include "Fem/FemResultSupport.h"
#include "EngineFemStudyFixture.h"
#include "FEDisplayMesh.h"
#include "FemTestSupport.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshComponents.h"
#include "MatPropIsotropicExpansion.h"
#include "UnitsHub.h"

namespace {

namespace fs = std::filesystem;
using enginefem::call;
using enginefem::kE;
using enginefem::kNu;
using enginefem::kRho;

class EngineFemPhysics : public enginefem::EngineFemStudySolve {
 protected:
  /// A quarter of a tube of radii ri and ro and height H about the z axis, in the first quadrant,
  /// as the part "Tube" of the steel, added by the engine.
  Fem::FemPart* addQuarterTube(double ri, double ro, double H) {
    const TopoDS_Shape ring = BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(ro, H, M_PI / 2).Shape(),
                                              BRepPrimAPI_MakeCylinder(ri, H, M_PI / 2).Shape())
                                  .Shape();
    const QString name = add("Fem::FemPart", "Tube", "Geometry");
    auto* tube = dynamic_cast<Fem::FemPart*>(object(doc, name));
    EXPECT_NE(tube, nullptr);
    if (!tube) return nullptr;
    tube->Source.set_value_no_event("BREP");
    tube->Shape.set_value(ring);
    set(name, "Material", qint64(steel->getObjectId()));
    return tube;
  }
  /// A condition of the type added by the engine under the study on the part's round face of
  /// the radius.
  QString addOnRoundFace(const char* type, const char* name, Fem::FemPart* part, double radius) {
    const QString added = add(type, name, "Study");
    auto* condition = dynamic_cast<Fem::FemConditionBase*>(object(doc, added));
    EXPECT_NE(condition, nullptr) << type;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(part->Shape.get_value(), TopAbs_FACE, faces);
    std::string face;
    for (int i = 1; i <= faces.Extent(); ++i) {
      const BRepAdaptor_Surface surface(TopoDS::Face(faces(i)));
      if (surface.GetType() == GeomAbs_Cylinder && std::abs(surface.Cylinder().Radius() - radius) < 1e-9 * radius)
        face = "Face" + std::to_string(i);
    }
    EXPECT_FALSE(face.empty()) << radius;
    if (condition) condition->Geometry.set_values_no_event({part}, {face});
    return added;
  }
  /// Whether the peers' Python has the module that reads our files.
  static bool peerReads(const char* module) {
    static std::map<std::string, bool> known;
    const auto found = known.find(module);
    if (found != known.end()) return found->second;
    const femtest::ToolResult run = femtest::runTool(QStringLiteral(KORVAN_PYTHON3),
                                                     {QStringLiteral("-c"), QStringLiteral("import %1").arg(module)});
    return known[module] = run.finished && run.exitCode == 0;
  }
  /// What VTK's readers find in an exported collection: each data set's time step, its number
  /// of points, the largest sideways sway sqrt(U^2 + V^2) of its points, the largest
  /// displacement of its points at the lowest z, and the least and the sum of its cells'
  /// volumes as VTK measures them.
  static QJsonObject readCollection(const fs::path& pvd) {
    static const char* const script = R"(
import json, os, sys, math
import xml.etree.ElementTree as ET
import vtk
from vtk.util.numpy_support import vtk_to_numpy
out = {"times": [], "points": [], "sway": [], "root": [], "volume_min": [], "volume_sum": []}
folder = os.path.dirname(sys.argv[1])
for ds in ET.parse(sys.argv[1]).getroot().iter("DataSet"):
    r = vtk.vtkXMLPUnstructuredGridReader()
    r.SetFileName(os.path.join(folder, ds.get("file")))
    r.Update()
    g = r.GetOutput()
    xyz = vtk_to_numpy(g.GetPoints().GetData())
    pd = g.GetPointData()
    u, v, w = (vtk_to_numpy(pd.GetArray(n)) for n in "UVW")
    low = xyz[:, 2] <= xyz[:, 2].min() + 1e-9 * (xyz[:, 2].max() - xyz[:, 2].min())
    out["times"].append(float(ds.get("timestep")))
    out["points"].append(int(g.GetNumberOfPoints()))
    out["sway"].append(float(max(math.hypot(a, b) for a, b in zip(u, v))))
    out["root"].append(float(max(abs(x) for x in list(u[low]) + list(v[low]) + list(w[low]))))
    sizes = vtk.vtkCellSizeFilter()
    sizes.SetInputData(g)
    sizes.Update()
    volume = vtk_to_numpy(sizes.GetOutput().GetCellData().GetArray("Volume"))
    out["volume_min"].append(float(volume.min()))
    out["volume_sum"].append(float(volume.sum()))
print(json.dumps(out))
)";
    const femtest::ToolResult run =
        femtest::runTool(QStringLiteral(KORVAN_PYTHON3), {QStringLiteral("-c"), QString::fromUtf8(script),
                                                          QString::fromStdString(pvd.string())});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t brace = run.out.rfind('{');
    if (run.exitCode != 0 || brace == std::string::npos) return QJsonObject();
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.out.substr(brace))).object();
  }
  /// The frequencies of the run's modes set by set, as the result hub holds them (in the deck's
  /// unit).
  std::vector<double> deckFrequencies() const {
    std::vector<unsigned> sets;
    std::vector<double> frequencies;
    EXPECT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, frequencies));
    return frequencies;
  }
  /// The value of the quantity given in the unit `from` in the unit of the solution's deck.
  double inDeck(kvUnit::kvQuantity quantity, double value, int from) const {
    return Fem::unitValueInDeck(solution, quantity, kvUnit::UnitType(from), value);
  }
  /// The per-set table of the result, built again from the run.
  static kvGph::EditorCoreData* reloadedTable(Fem::FemResultObject& result) {
    result.SetIsEvaluated(true);
    result.setResultTableDirty();
    result.loadGphEditorDataIfNeed();
    return result.getCoreTableData();
  }
  /// What meshio finds in a VTU file: its number of points, the range of the points' z, the
  /// least and largest value of each point array ("<name>_min", "<name>_max"), the number of its
  /// tetrahedra and of its other cells, and the least and the sum of the tetrahedra's volumes
  /// from their corners (exact for straight-sided quadratic ones too).
  static QJsonObject readVtu(const fs::path& vtu) {
    static const char* const script = R"(
import json, sys
import meshio
import numpy as np
m = meshio.read(sys.argv[1])
out = {"points": int(len(m.points)), "z_min": float(m.points[:, 2].min()), "z_max": float(m.points[:, 2].max())}
volumes, others = [], 0
for block in m.cells:
    if block.type not in ("tetra", "tetra10"):
        others += len(block.data)
        continue
    p = m.points[block.data[:, :4]]
    volumes.extend(np.linalg.det(np.stack([p[:, 1] - p[:, 0], p[:, 2] - p[:, 0], p[:, 3] - p[:, 0]], axis=1)) / 6.0)
out.update({"tetrahedra": len(volumes), "other_cells": others,
            "volume_min": float(min(volumes)) if volumes else 0.0, "volume_sum": float(sum(volumes))})
for name, values in m.point_data.items():
    out[name + "_min"] = float(values.min())
    out[name + "_max"] = float(values.max())
print(json.dumps(out))
)";
    const femtest::ToolResult run = femtest::runTool(
        QStringLiteral(KORVAN_PYTHON3), {QStringLiteral("-c"), QString::fromUtf8(script), QString::fromStdString(vtu.string())});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t brace = run.out.rfind('{');
    if (run.exitCode != 0 || brace == std::string::npos) return QJsonObject();
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.out.substr(brace))).object();
  }
};

// A steel cantilever of section a x 1.5 a and length L clamped at its base, its study made a
// frequency study of three modes through the engine, by ccx and by our FrontISTR program in
// unit systems of metres, millimetres, centimetres and microseconds, micrometres and inches
// and millimetres and nanoseconds (the part drawn in the session's length): Euler-Bernoulli
// gives f = (beta L)^2 / (2 pi L^2) sqrt(E I / (rho A)) for each direction of bending,
// sqrt(I / A) = t / sqrt(12) for the thickness t it bends across: beta L = 1.8751 across a,
// then across 1.5 a at 1.5 times that, then 4.6941 across a (the first twist comes after it),
// in hertz whatever the session's time unit. Quadratic tetrahedra two across the thinner side;
// the shear and rotary inertia that the closed form leaves out lower the third mode by about
// 4 % at L = 10 a: 1.5 % and 5 %. The modes exported as a collection and read by VTK carry the
// frequencies as their time steps and the shapes in the units of the deck (which need not be
// the session's): ccx and our program scale a mode to a unit modal mass, so each of the first
// two modes sways the tip by 2 / sqrt(rho A L) (0.184 m in SI, 5.83 mm in mm-t-s with rho in
// t/mm^3), and the root does not move. The export found no mesh to write the results on where
// no result view had lent the hub one, and failed.
TEST_F(EngineFemPhysics, ACantileversModesAreEulerBernoulliFrequenciesAndExportedAsACollection) {
  const double a = 0.1, b = 1.5 * a, L = 1.0;
  project->AnalysisType.set_value(2L);  // modal
  set("Mesh", "Quadratic", true);
  set("Settings", "Solver", 1);      // CalculiX
  set("Settings", "Study Type", 1);  // frequency
  set("Settings", "Number of Modes", 3);
  ASSERT_FALSE(HasFailure());
  const double base = std::sqrt(kE * a * a / (12 * kRho)) / (2 * M_PI * L * L);
  const double expected[] = {1.8751 * 1.8751 * base, 1.5 * 1.8751 * 1.8751 * base, 4.6941 * 4.6941 * base};

  struct Run {
    const char* what;
    int system;
    int solver;  // 1 CalculiX, 3 our FrontISTR program
  };
  const bool front = fs::exists(KORVAN_PROGRAM_DIR "/KorvanFemSolver2");
  if (front) Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_PROGRAM_DIR "/KorvanFemSolver2"));
  for (const Run& run : {Run{"ccx, SI", 1, 1}, Run{"ccx, mm-t-s", 3, 1}, Run{"ccx, g-cm-us", 16, 1},
                        Run{"ccx, kg-um-s", 8, 1}, Run{"ccx, in", 4, 1}, Run{"FrontISTR, SI", 1, 3},
                        Run{"FrontISTR, kg-mm-ns", 17, 3}}) {
    SCOPED_TRACE(run.what);
    if (run.solver == 3 && !front) continue;  // our FrontISTR program is not built
    useSystem(run.system);
    set("Settings", "Solver", run.solver);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    Fem::FemPart* beam = addBar(a * metre, L * metre, b * metre);
    ASSERT_NE(beam, nullptr);
    addCondition("Fem::FemBCFixed", "Root", beam, 2, 0.0);
    ASSERT_EQ(meshAndSolve(a * metre / 2), run.solver == 1 ? 28 : 12) << errors();
    const std::vector<double> f = deckFrequencies();
    ASSERT_EQ(f.size(), 3u) << errors();
    for (std::size_t k = 0; k < f.size(); ++k) {
      const double hertz = Fem::deckValueInUnit(solution, kvUnit::kvqFrequency, kvUnit::UnitType(841), f[k]);
      EXPECT_NEAR(hertz, expected[k], (k < 2 ? 0.015 : 0.05) * expected[k]) << "mode " << k + 1;
    }

    const fs::path out = fs::path(runFolder) / (std::string("export, ") + run.what);
    ASSERT_TRUE(solution->exportEntireResults(kvRst::RST_PVD_ASCII, QString::fromStdString(out.string()), "modes"))
        << errors();
    // Where VTK is missing, the exported files have no reader to check them.
    if (peerReads("vtk")) {
      const QJsonObject read = readCollection(out / "modes" / "modes.pvd");
      const QJsonArray times = read["times"].toArray(), points = read["points"].toArray(), sway = read["sway"].toArray(),
                       root = read["root"].toArray();
      ASSERT_EQ(times.size(), 3);
      ASSERT_EQ(points.size(), 3);
      ASSERT_EQ(sway.size(), 3);
      ASSERT_EQ(root.size(), 3);
      // The unit modal mass is the deck's, as are the lengths of its files.
      const double tip = 2 / std::sqrt(inDeck(kvUnit::kvqDensity, kRho, 10) * inDeck(kvUnit::kvqLength, a, 202) *
                                       inDeck(kvUnit::kvqLength, b, 202) * inDeck(kvUnit::kvqLength, L, 202));
      // Every cell turned the right way, together the beam's volume exactly, in the deck's lengths.
      const double volume = inDeck(kvUnit::kvqLength, a, 202) * inDeck(kvUnit::kvqLength, b, 202) *
                            inDeck(kvUnit::kvqLength, L, 202);
      const QJsonArray least = read["volume_min"].toArray(), total = read["volume_sum"].toArray();
      ASSERT_EQ(least.size(), 3);
      ASSERT_EQ(total.size(), 3);
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("mode " + std::to_string(k + 1));
        EXPECT_GT(least[k].toDouble(), 0.0);
        EXPECT_NEAR(total[k].toDouble(), volume, 1e-9 * volume);
        EXPECT_NEAR(times[k].toDouble(), f[std::size_t(k)], 1e-5 * f[std::size_t(k)]);
        EXPECT_EQ(points[k].toInt(), int(number("Mesh", "Nodes")));
        if (k < 2) {
          EXPECT_NEAR(sway[k].toDouble(), tip, 0.02 * tip);
        }
        EXPECT_LT(root[k].toDouble(), 1e-6 * sway[k].toDouble());
      }
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    ASSERT_EQ(call("obj.remove", {{"doc", doc}, {"name", "Root"}}).rc, 0);
    ASSERT_EQ(call("obj.remove", {{"doc", doc}, {"name", "Bar"}}).rc, 0);
  }
}

// A bar on rollers at its three faces through the origin, started at 20 degC and brought to
// 120 degC by a temperature on its body, both given through the engine in the session's
// temperature unit: free, it grows by alpha dT in every direction and carries no stress; held
// also at its top, it cannot grow along its length and carries sigma_zz = -E alpha dT there
// (-252 MPa), nothing across, read in the session's stress unit. The run's result exported by a
// result object of the solution as a VTU file, which meshio reads, holds the same numbers in
// the deck's units: the points span the bar's length, and the stress along it is -252e6 in SI
// and -252 (N/mm^2) in mm-t-s; the result's table gives the largest total deformation in the
// session's length, in a session of centimetres and microseconds as well.
TEST_F(EngineFemPhysics, AHeatedBarGrowsByAlphaDeltaTOrHeldAtBothEndsCarriesMinusEAlphaDeltaT) {
  const double a = 0.5, L = 2.0, alpha = 1.2e-5, dT = 100.0;
  steel->getMyMaterial()->addMatProperty(
      kvMat::MatPropertyType::IsotropicThermalExpansion,
      new kvMat::IsotropicThermalExpansion(alpha, kvUnit::UnitType(36), 20.0, kvUnit::UnitType(32)));
  Fem::FemPart* bar = addBar(a, L);
  ASSERT_NE(bar, nullptr);
  addRollers(bar);
  const QString start = add("Fem::FemInitialTemperature", "Start", "Study");
  set(start, "Scoping Method", 1);  // all bodies
  const QString heat = addOnBody("Fem::FemBCTemperature", "Heat", bar);
  const QString top = addCondition("Fem::FemBCDisplacement", "Top", bar, 2, L);
  set("Settings", "Solver", 1);  // CalculiX
  auto* shown = dynamic_cast<Fem::FemResultObject*>(object(doc, add("Fem::FemRstDeformation", "Shape", "Answers")));
  ASSERT_NE(shown, nullptr);
  ASSERT_FALSE(HasFailure());

  struct Case {
    const char* what;
    int system;
    bool held;
  };
  for (const Case& c : {Case{"free, SI", 1, false}, Case{"free, mm-t-s", 3, false}, Case{"free, g-cm-us", 16, false},
                        Case{"held, SI", 1, true}, Case{"held, mm-t-s", 3, true}, Case{"held, g-cm-us", 16, true}}) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    set(start, "Initial Temperature", celsius(20.0));
    set(heat, "Temperature", celsius(20.0 + dT));
    set(top, "Suppressed", !c.held);
    if (c.held) set(top, "Displacement Z", 0.0);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    ASSERT_EQ(meshAndSolve(0.5 * metre), 28) << errors();
    const std::map<unsigned, std::vector<double>> nodes = readRun();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> u = nodalInSession("U", kvUnit::kvqLength), v = nodalInSession("V", kvUnit::kvqLength),
                              w = nodalInSession("W", kvUnit::kvqLength);
    const std::vector<double> sxx = nodalInSession("SIG00", kvUnit::kvqPressure),
                              syy = nodalInSession("SIG11", kvUnit::kvqPressure),
                              szz = nodalInSession("SIG22", kvUnit::kvqPressure);
    for (const std::vector<double>* values : {&u, &v, &w, &sxx, &syy, &szz}) ASSERT_EQ(values->size(), nodes.size());
    const double length = barLength(nodes);
    ASSERT_GT(length, 0.0);
    const double scale = L * metre / length, strain = alpha * dT, growth = strain * L * metre;
    const double sigma = c.held ? inSession(kvUnit::kvqPressure, -kE * alpha * dT, 51) : 0.0;
    const double stressScale = inSession(kvUnit::kvqPressure, kE * alpha * dT, 51);
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      // Held at both ends, the bar is free across and spreads by nu alpha dT more.
      const double across = c.held ? strain * (1 + kNu) : strain;
      EXPECT_NEAR(w[i], c.held ? 0.0 : strain * xyz[2] * scale, 1e-5 * growth) << "node " << id;
      EXPECT_NEAR(u[i], across * xyz[0] * scale, 1e-5 * growth) << "node " << id;
      EXPECT_NEAR(v[i], across * xyz[1] * scale, 1e-5 * growth) << "node " << id;
      EXPECT_NEAR(szz[i], sigma, 1e-4 * stressScale) << "node " << id;
      EXPECT_NEAR(sxx[i], 0.0, 1e-4 * stressScale) << "node " << id;
      EXPECT_NEAR(syy[i], 0.0, 1e-4 * stressScale) << "node " << id;
      ++i;
    }

    const fs::path vtu = fs::path(runFolder) / (std::string("exported, ") + c.what + ".vtu");
    shown->exportResult(kvRst::RST_SU2_VTU, QString::fromStdString(vtu.string()));
    ASSERT_TRUE(fs::exists(vtu)) << errors();
    // Where meshio is missing, the exported file has no reader to check it.
    if (peerReads("meshio")) {
      const QJsonObject read = readVtu(vtu);
      EXPECT_EQ(read["points"].toInt(), int(nodes.size()));
      EXPECT_NEAR(read["z_min"].toDouble(), 0.0, 1e-9 * length);
      EXPECT_NEAR(read["z_max"].toDouble(), length, 1e-9 * length);
      // Every cell a tetrahedron turned the right way, together the bar's volume exactly.
      const double deckVolume = std::pow(inDeck(kvUnit::kvqLength, a, 202), 2) * inDeck(kvUnit::kvqLength, L, 202);
      EXPECT_GT(read["tetrahedra"].toInt(), 0);
      EXPECT_EQ(read["other_cells"].toInt(), 0);
      EXPECT_GT(read["volume_min"].toDouble(), 0.0);
      EXPECT_NEAR(read["volume_sum"].toDouble(), deckVolume, 1e-9 * deckVolume);
      const double deckSigma = c.held ? inDeck(kvUnit::kvqPressure, -kE * alpha * dT, 51) : 0.0,
                   deckScale = inDeck(kvUnit::kvqPressure, kE * alpha * dT, 51);
      ASSERT_TRUE(read.contains("SIG22_min") && read.contains("W_max")) << QJsonDocument(read).toJson().constData();
      EXPECT_NEAR(read["SIG22_min"].toDouble(), deckSigma, 1e-4 * deckScale);
      EXPECT_NEAR(read["SIG22_max"].toDouble(), deckSigma, 1e-4 * deckScale);
      const double deckGrowth = inDeck(kvUnit::kvqLength, strain * L, 202);
      EXPECT_NEAR(read["W_max"].toDouble(), c.held ? 0.0 : deckGrowth, 1e-5 * deckGrowth);
    }

    // The result's table gives the set's least and largest total deformation in the session's
    // length: none at the corner on the three rollers, the most at the corner opposite it.
    kvGph::EditorCoreData* table = reloadedTable(*shown);
    ASSERT_NE(table, nullptr);
    // Its columns: the set, its time, the least and the largest deformation.
    ASSERT_EQ(table->columnCount(), 4);
    ASSERT_GE(table->rowCount(), 2);
    EXPECT_EQ(table->getQuantityByColumn(2), kvUnit::kvqDeformation_443);
    EXPECT_EQ(table->getQuantityByColumn(3), kvUnit::kvqDeformation_444);
    const double farthest = inSession(
        kvUnit::kvqLength, c.held ? std::sqrt(2.0) * a * (1 + kNu) * strain : std::sqrt(2 * a * a + L * L) * strain, 202);
    EXPECT_NEAR(table->getDblValByRowColumn(1, 2), 0.0, 1e-5 * farthest);
    EXPECT_NEAR(table->getDblValByRowColumn(1, 3), farthest, 1e-4 * farthest);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// A quarter of a thick tube (radii ri and ro = 2 ri, height H) on rollers at its two cuts and
// its base, pressed on its bore by p given through the engine in the session's unit: free at
// its top, it is in plane stress and widens as Lame says, u_r = ((1 - nu) A r + (1 + nu) B / r)
// / E with A = p ri^2 / (ro^2 - ri^2) and B = A ro^2, in SI, in a session of centimetres and
// microseconds (whose deck is in metres) and in inches, read in the session's length.
// Quadratic tetrahedra four across the wall: 1 % of the bore's widening.
TEST_F(EngineFemPhysics, AThickTubePressedOnItsBoreWidensAsLameSays) {
  const double ri = 0.1, ro = 0.2, H = 0.05, p = 10e6;
  set("Mesh", "Quadratic", true);
  set("Settings", "Solver", 1);  // CalculiX
  const double A = p * ri * ri / (ro * ro - ri * ri), B = A * ro * ro;
  const auto widening = [&](double r) { return ((1 - kNu) * A * r + (1 + kNu) * B / r) / kE; };
  for (const auto& [what, system] : {std::pair{"SI", 1}, std::pair{"g-cm-us", 16}, std::pair{"in", 4}}) {
    SCOPED_TRACE(what);
    useSystem(system);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    Fem::FemPart* tube = addQuarterTube(ri * metre, ro * metre, H * metre);
    ASSERT_NE(tube, nullptr);
    const char* components[] = {"Displacement X", "Displacement Y", "Displacement Z"};
    for (int axis : {0, 1, 2}) {
      const QString roller = addCondition("Fem::FemBCDisplacement", ("Roller " + std::to_string(axis)).c_str(), tube, axis, 0.0);
      set(roller, components[axis], 0.0);
    }
    const QString press = addOnRoundFace("Fem::FemBCPressure", "Press", tube, ri * metre);
    set(press, "Normal Pressure", inSession(kvUnit::kvqPressure, p, 51));
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(meshAndSolve((ro - ri) / 4 * metre), 28) << errors();
    const std::map<unsigned, std::vector<double>> nodes = readRun();
    const std::vector<double> u = nodalInSession("U", kvUnit::kvqLength), v = nodalInSession("V", kvUnit::kvqLength);
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    double outer = 0.0;
    for (const auto& node : nodes) outer = std::max(outer, std::hypot(node.second[0], node.second[1]));
    ASSERT_GT(outer, 0.0);
    const double bored = widening(ri) * metre;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double r = std::hypot(xyz[0], xyz[1]) * ro / outer;  // in metres
      EXPECT_NEAR(std::hypot(u[i], v[i]), widening(r) * metre, 0.01 * bored) << "node " << id << " at r " << r;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    for (const char* gone : {"Press", "Roller 0", "Roller 1", "Roller 2", "Tube"}) {
      ASSERT_EQ(call("obj.remove", {{"doc", doc}, {"name", gone}}).rc, 0) << gone;
    }
  }
}

// The quarter tube of radii ri and ro = 2 ri held at 100 degC on its bore and cooled on its rim
// by a film of h towards 20 degC, its ends and cuts insulated, the conditions given through
// the engine in the session's units: the heat runs out radially, T = 100 - Q ln(r / ri) / kappa
// with kappa = k pi H / 2 the quarter's conductance per logarithm of radius and Q = 80 /
// (ln(ro / ri) / kappa + 1 / (h pi ro H / 2)) passing through both in series, read in the
// session's temperature unit at each node's radius, in SI, centimetres and microseconds and
// inches. Quadratic tetrahedra four across the wall: 1 % of the drop across it.
TEST_F(EngineFemPhysics, AThickTubeCooledOnItsRimConductsWithALogarithmicProfile) {
  const double ri = 0.1, ro = 0.2, H = 0.05, h = 500.0, Ti = 100.0, Ta = 20.0;
  project->PhysicsType.set_value(1L);  // thermal
  set("Mesh", "Quadratic", true);
  set("Settings", "Solver", 1);      // CalculiX
  set("Settings", "Study Type", 7);  // heat transfer
  const double kappa = enginefem::kConductivity * M_PI * H / 2;
  const double Q = (Ti - Ta) / (std::log(ro / ri) / kappa + 1 / (h * M_PI * ro * H / 2));
  const auto expected = [&](double r) { return Ti - Q * std::log(r / ri) / kappa; };
  for (const auto& [what, system] : {std::pair{"SI", 1}, std::pair{"g-cm-us", 16}, std::pair{"in", 4}}) {
    SCOPED_TRACE(what);
    useSystem(system);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    Fem::FemPart* tube = addQuarterTube(ri * metre, ro * metre, H * metre);
    ASSERT_NE(tube, nullptr);
    const QString bore = addOnRoundFace("Fem::FemBCTemperature", "Bore", tube, ri * metre);
    set(bore, "Temperature", inSession(kvUnit::kvqTemperature, Ti, 32));
    const QString film = addOnRoundFace("Fem::FemBCHeatConvection", "Film", tube, ro * metre);
    set(film, "Film Coefficient", inSession(kvUnit::kvqFilmCoefficient, h, 561));
    set(film, "Ambient Temperature", inSession(kvUnit::kvqTemperature, Ta, 32));
    ASSERT_FALSE(HasFailure());
    std::map<unsigned, std::vector<double>> nodes;
    std::vector<double> t;
    ASSERT_NO_FATAL_FAILURE(solveForTemperatures((ro - ri) / 4 * metre, nodes, t));
    double outer = 0.0;
    for (const auto& node : nodes) outer = std::max(outer, std::hypot(node.second[0], node.second[1]));
    ASSERT_GT(outer, 0.0);
    const double drop = std::abs(inSession(kvUnit::kvqTemperature, expected(ri), 32) -
                                 inSession(kvUnit::kvqTemperature, expected(ro), 32));
    ASSERT_GT(drop, 1.0);
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double r = std::hypot(xyz[0], xyz[1]) * ro / outer;  // in metres
      EXPECT_NEAR(t[i], inSession(kvUnit::kvqTemperature, expected(r), 32), 0.01 * drop) << "node " << id << " at r " << r;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    for (const char* gone : {"Bore", "Film", "Tube"}) {
      ASSERT_EQ(call("obj.remove", {{"doc", doc}, {"name", gone}}).rc, 0) << gone;
    }
  }
}

// A pulled bar solved on a coarse mesh and meshed again finer without a solve: the export of
// its results, which hold one value per node of the coarse mesh, is refused in every format
// rather than written on the finer mesh the group now shows, and writes no file.
TEST_F(EngineFemPhysics, AnExportAfterTheMeshChangedIsRefusedAndWritesNothing) {
  Fem::FemPart* bar = addBar(0.5, 2.0);
  ASSERT_NE(bar, nullptr);
  addRollers(bar);
  const QString pull = addCondition("Fem::FemBCForce", "Pull", bar, 2, 2.0);
  set(pull, "Force Z", 1000.0);
  set("Settings", "Solver", 1);  // CalculiX
  ASSERT_EQ(meshAndSolve(0.5), 28) << errors();
  const double solvedNodes = number("Mesh", "Nodes");
  set("Mesh", "Maximum Size", 0.2);
  group->run_global_mesh();
  ASSERT_GT(number("Mesh", "Nodes"), solvedNodes);
  for (const kvRst::ResultFormat format : {kvRst::RST_PVD_ASCII, kvRst::RST_SU2_VTU, kvRst::RST_VTK_LEGACY}) {
    SCOPED_TRACE(int(format));
    const fs::path out = fs::path(runFolder) / ("out " + std::to_string(int(format)));
    console.errors.clear();
    EXPECT_FALSE(solution->exportEntireResults(format, QString::fromStdString(out.string()), "run"));
    EXPECT_TRUE(console.anyErrorContains("Failed to export results")) << errors();
    EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out)) << out;
  }
}

// A steel strip of square section a x a and length L clamped at its root and pressed by q on one
// side, the pressure given through the engine in the session's unit: it bends as a cantilever
// under the load w = q a per length, u(z) = w z^2 (6 L^2 - 4 L z + z^2) / (24 E I) with
// I = a^4 / 12 (5.7 mm at the tip), in SI, centimetres and microseconds and inches, read in the
// session's length. Quadratic tetrahedra two across the section; the shear the closed form
// leaves out adds 0.3 % at L = 20 a: 2 % of the tip's deflection.
TEST_F(EngineFemPhysics, AStripPressedOnOneSideBendsAsACantileverUnderItsLoad) {
  const double a = 0.05, L = 1.0, q = 1e5;
  set("Mesh", "Quadratic", true);
  set("Settings", "Solver", 1);  // CalculiX
  const double I = a * a * a * a / 12, load = q * a;
  const auto bend = [&](double z) { return load * z * z * (6 * L * L - 4 * L * z + z * z) / (24 * kE * I); };
  for (const auto& [what, system] : {std::pair{"SI", 1}, std::pair{"g-cm-us", 16}, std::pair{"in", 4}}) {
    SCOPED_TRACE(what);
    useSystem(system);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    Fem::FemPart* strip = addBar(a * metre, L * metre);
    ASSERT_NE(strip, nullptr);
    addCondition("Fem::FemBCFixed", "Root", strip, 2, 0.0);
    const QString press = addCondition("Fem::FemBCPressure", "Press", strip, 0, a * metre);
    set(press, "Normal Pressure", inSession(kvUnit::kvqPressure, q, 51));
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(meshAndSolve(a / 2 * metre), 28) << errors();
    const std::map<unsigned, std::vector<double>> nodes = readRun();
    const std::vector<double> u = nodalInSession("U", kvUnit::kvqLength);
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(u.size(), nodes.size());
    const double length = barLength(nodes);
    ASSERT_GT(length, 0.0);
    const double tip = bend(L) * metre;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double z = xyz[2] / length * L;  // in metres
      EXPECT_NEAR(-u[i], bend(z) * metre, 0.02 * tip) << "node " << id << " at z " << z;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    for (const char* gone : {"Press", "Root", "Bar"}) {
      ASSERT_EQ(call("obj.remove", {{"doc", doc}, {"name", gone}}).rc, 0) << gone;
    }
  }
}

// A bar held at 100 degC at its base and heated through its top by a flux q, or cooled there by
// a film of h towards 20 degC, solved by our FrontISTR program, its conditions given through the
// engine in the session's units: the temperatures run from 100 degC at the base to
// 100 + q L / k (or to where k (T0 - T) / L meets h (T - Ta)) at the top, read in the session's
// temperature unit, in SI, millimetres and tonnes, centimetres and microseconds, millimetres
// and nanoseconds and inches.
TEST_F(EngineFemPhysics, AHeatedOrCooledBarSolvedByOurFrontIstrProgramSpansItsClosedFormTemperatures) {
  if (!fs::exists(KORVAN_PROGRAM_DIR "/KorvanFemSolver2")) GTEST_SKIP() << "our FrontISTR program is not built";
  Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_PROGRAM_DIR "/KorvanFemSolver2"));
  const double a = 0.2, L = 1.0, T0 = 100.0, q = 2500.0, h = 10.0, Ta = 20.0;
  Fem::FemPart* bar = addBar(a, L);
  ASSERT_NE(bar, nullptr);
  project->PhysicsType.set_value(1L);  // thermal
  set("Settings", "Solver", 3);        // FrontISTR
  const QString wall = addCondition("Fem::FemBCTemperature", "Wall", bar, 2, 0.0);
  const QString flux = addCondition("Fem::FemBCHeatFlux", "Flux", bar, 2, L);
  const QString film = addCondition("Fem::FemBCHeatConvection", "Film", bar, 2, L);
  ASSERT_FALSE(HasFailure());
  const double filmTop = (enginefem::kConductivity / L * T0 + h * Ta) / (enginefem::kConductivity / L + h);
  struct Case {
    const char* what;
    int system;
    bool film;
  };
  for (const Case& c : {Case{"flux, SI", 1, false}, Case{"film, SI", 1, true}, Case{"flux, mm-t-s", 3, false},
                        Case{"film, mm-t-s", 3, true}, Case{"flux, g-cm-us", 16, false}, Case{"film, g-cm-us", 16, true},
                        Case{"flux, kg-mm-ns", 17, false}, Case{"film, in", 4, true}}) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    heatOrCool(wall, flux, film, c.film, T0, Ta, h, q);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    const int state = meshAndSolve(a * metre);
    ASSERT_NE(state, 0) << errors();
    fs::path results;
    for (const auto& e : fs::directory_iterator(project->getProjectFolder().toStdString()))
      if (e.path().filename().string().rfind("file_rst.0.", 0) == 0) results = std::max(results, e.path());
    ASSERT_FALSE(results.empty()) << errors();
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_FRONT_ASCII, QString::fromStdString(results.string()), 1));
    const std::vector<double> t = nodalInSession("TEMP", kvUnit::kvqTemperature);
    ASSERT_FALSE(t.empty());
    const auto [low, high] = std::minmax_element(t.begin(), t.end());
    const double base = inSession(kvUnit::kvqTemperature, T0, 32);
    const double top = inSession(kvUnit::kvqTemperature, c.film ? filmTop : T0 + q * L / enginefem::kConductivity, 32);
    const double span = std::abs(top - base);
    EXPECT_NEAR(std::min(base, top), *low, 1e-4 * span);
    EXPECT_NEAR(std::max(base, top), *high, 1e-4 * span);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// Studies that lack what their solve needs, each set up through the engine: a part without a
// material (the refusal names the part) and a part left unmeshed (the refusal names the mesh)
// are refused before ccx runs, and the solution stays unsolved; a bar pulled but held by
// nothing is solved with a warning that names it as free to move.
TEST_F(EngineFemPhysics, AStudyWithoutAMaterialOrAMeshIsRefusedAndOneWithoutASupportWarnedNamingThePart) {
  struct Case {
    const char* what;
    bool material, support, meshed;
    const char* says;  // what the refusal or the warning holds
    bool named;        // whether it names the part
  };
  const Case cases[] = {
      {"no material", false, true, true, "material", true},
      {"unmeshed", true, true, false, "Mesh object is not fully defined", false},
      {"no support", true, false, true, "held by no support", true},
  };
  set("Settings", "Solver", 1);  // CalculiX
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fem::FemPart* bar = addBar(0.5, 2.0);
    ASSERT_NE(bar, nullptr);
    if (!c.material) set("Bar", "Material", qint64(0));
    if (c.support) addRollers(bar);
    const QString pull = addCondition("Fem::FemBCForce", "Pull", bar, 2, 2.0);
    set(pull, "Force Z", 1000.0);
    set("Mesh", "Maximum Size", 0.5);
    if (c.meshed) group->run_global_mesh();
    console.errors.clear();
    console.warnings.clear();
    solution->solve();
    const bool refused = c.support;
    const fs::path results = fs::path(project->getProjectFolder().toStdString()) / "calculix_korvan.frd";
    std::string said;
    for (const std::string& line : refused ? console.errors : console.warnings) said += line;
    if (c.named) {
      EXPECT_NE(said.find("\"Bar\""), std::string::npos) << errors();
    }
    EXPECT_NE(said.find(c.says), std::string::npos) << errors();
    if (refused) {
      EXPECT_NE(solution->getSolvedState(), 28) << errors();
      EXPECT_FALSE(fs::exists(results)) << errors();
    } else {
      EXPECT_EQ(solution->getSolvedState(), 28) << errors();
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    for (const char* name : {"Pull", "Roller 0", "Roller 1", "Roller 2", "Bar"})
      if (object(doc, name)) {
        ASSERT_EQ(call("obj.remove", {{"doc", doc}, {"name", name}}).rc, 0) << name;
      }
  }
}

}  // namespace

// Two bars side by side, each on its rollers and pulled at its top, solved by CalculiX, the
// first bar's mesh holding a node past a gap in its ids that no element uses: the solver's node
// ids are not the shown mesh's positions plus one (the second bar's ids start past the gap), and
// ccx leaves the free node out of its result file. The shown result exported as a VTU file gives
// each point, as VTK's reader finds it, the displacements the .frd gives the node of the deck at
// that point, and the free node none (NaN). The export refused the results, which hold fewer
// nodes than the mesh.
TEST_F(EngineFemPhysics, AnExportedResultGivesEachPointItsOwnSolverNodesValues) {
  const double a = 0.5, L = 2.0, x0 = 3.0;
  Fem::FemPart* first = addBar(a, L);
  Fem::FemPart* second = addBar(a, L);
  ASSERT_TRUE(first && second);
  second->Shape.set_value(BRepPrimAPI_MakeBox(gp_Pnt(x0, 0, 0), a, a, L).Shape());
  addRollers(first);
  const char* components[] = {"Displacement X", "Displacement Y", "Displacement Z"};
  for (int axis : {0, 1, 2}) {
    const QString roller = addCondition("Fem::FemBCDisplacement", ("Second roller " + std::to_string(axis)).c_str(),
                                        second, axis, axis == 0 ? x0 : 0.0);
    set(roller, components[axis], 0.0);
  }
  for (Fem::FemPart* bar : {first, second}) {
    const QString pull = addCondition("Fem::FemBCForce", bar == first ? "Pull" : "Second pull", bar, 2, L);
    set(pull, "Force Z", bar == first ? 1.0e6 : 2.0e6);
  }
  set("Settings", "Solver", 1);  // CalculiX
  auto* shown = dynamic_cast<Fem::FemResultObject*>(object(doc, add("Fem::FemRstDeformation", "Shape", "Answers")));
  ASSERT_NE(shown, nullptr);
  useSystem(1);
  set("Mesh", "Maximum Size", 0.5);
  group->run_global_mesh();
  ASSERT_FALSE(HasFailure());
  // The free node two past the first bar's highest id, and the shown mesh made again with it.
  kvMsh::MeshComponents* meshes = group->getHelper()->getMeshComponents();
  ASSERT_NE(meshes, nullptr);
  kvMsh::KorvanMesh* firstMesh = group->getKorvanMesh(first->getObjectId());
  ASSERT_TRUE(firstMesh && firstMesh->kmesh);
  const unsigned highest = firstMesh->getMaxNodeId();
  ASSERT_NE(firstMesh->kmesh->get_data_mesh()->add_node_and_id(-1.0, -1.0, -1.0, int(highest + 2)), nullptr);
  std::vector<unsigned> ids;
  for (const kvMsh::FEDisplayMesh* part : meshes->consolidatedMeshParts) ids.push_back(part->getId());
  ASSERT_EQ(ids, (std::vector<unsigned>{first->getObjectId(), second->getObjectId()}));
  ASSERT_TRUE(meshes->createDisplayFEMeshes(ids) && meshes->consolidateDisplayFEMeshes(ids));
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const fs::path folder = project->getProjectFolder().toStdString();
  const fs::path vtu = fs::path(runFolder) / "two bars.vtu";
  console.errors.clear();
  ASSERT_TRUE(shown->exportResult(kvRst::RST_SU2_VTU, QString::fromStdString(vtu.string()))) << errors();
  // Per point of the file: the deck's node at its place (0 for none), its U, V and W as VTK
  // reads them, and the .frd's of that node (null where it gives none).
  static const char* const script = R"(
import json, math, sys
import vtk
vtu, frd, inp = sys.argv[1:4]
nodes, block = {}, False
for line in open(inp):
    if line.startswith('*'):
        block = line.upper().startswith('*NODE') and 'FILE' not in line.upper() and 'PRINT' not in line.upper()
        continue
    if block and line.strip():
        f = [float(x) for x in line.split(',')[:4]]
        nodes[(round(f[1], 9), round(f[2], 9), round(f[3], 9))] = int(f[0])
disp, block = {}, None
for line in open(frd):
    if line.startswith(' -4'):
        block = line.split()[1]
    elif line.startswith(' -3'):
        block = None
    elif line.startswith(' -1') and block == 'DISP':
        disp[int(line[3:13])] = [float(line[13 + 12 * k:25 + 12 * k]) for k in range(3)]
r = vtk.vtkXMLUnstructuredGridReader()
r.SetFileName(vtu)
r.Update()
g = r.GetOutput()
arrays = [g.GetPointData().GetArray(n) for n in 'UVW']
out = []
for i in range(g.GetNumberOfPoints()):
    p = g.GetPoint(i)
    node = nodes.get((round(p[0], 9), round(p[1], 9), round(p[2], 9)), 0)
    values = [a.GetValue(i) for a in arrays]
    out.append([node, [None if math.isnan(v) else v for v in values], disp.get(node)])
print(json.dumps(out))
)";
  const femtest::ToolResult run = femtest::runTool(
      QStringLiteral(KORVAN_PYTHON3),
      {QStringLiteral("-c"), QString::fromUtf8(script), QString::fromStdString(vtu.string()),
       QString::fromStdString((folder / "calculix_korvan.frd").string()),
       QString::fromStdString((folder / "mesh_korvan.inp").string())});
  ASSERT_TRUE(run.finished && run.exitCode == 0) << run.err;
  const QJsonArray points = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).array();
  ASSERT_EQ(points.size(), int(number("Mesh", "Nodes")) + 1);
  int free = 0, shifted = 0;
  for (int i = 0; i < points.size(); ++i) {
    const QJsonArray p = points[i].toArray();
    const int node = p[0].toInt();
    const QJsonArray got = p[1].toArray(), frd = p[2].toArray();
    if (node == 0 || frd.isEmpty()) {
      // The free node alone has no element, so no value.
      ++free;
      EXPECT_TRUE(got[0].isNull() && got[1].isNull() && got[2].isNull()) << "point " << i;
      continue;
    }
    shifted += node != i + 1 ? 1 : 0;
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(got[k].toDouble(), frd[k].toDouble(), 1e-6 * std::abs(frd[k].toDouble()) + 1e-15)
          << "point " << i << ", node " << node << ", component " << k;
  }
  EXPECT_EQ(free, 1);
  EXPECT_GT(shifted, 0);  // the second bar's nodes are not at their id less one
}
