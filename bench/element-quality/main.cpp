// Inverse condition numbers and Jacobian ranges of a large second-order tetrahedral mesh
// made by gmsh: the element numerics of MeshHub (many elements of one type at once) beside
// gmsh's Plugin(AnalyseMeshQuality) on the same mesh. The plugin is timed without its views;
// run once more with them, its element count and range of min J / max J per element must be
// ours, or the exit status is 1. (Its inverse condition numbers are printed beside ours: the
// plugin refines its bounds where ours are the extremes of the values at the sampling nodes.)
//
//   element-quality [elements]     (default 1000000)

#include <gmsh.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "BasisFactory2.h"
#include "CondNumBasis.h"
#include "GradientBasis2.h"
#include "JacobianBasis2.h"

using kvMsh::fullMatrix;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Range {
  double min = std::numeric_limits<double>::max();
  double max = -std::numeric_limits<double>::max();
  void add(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const double target = argc > 1 ? std::atof(argv[1]) : 1e6;
  if (!(target >= 1000)) {
    std::fprintf(stderr, "usage: element-quality [elements >= 1000]\n");
    return 2;
  }
  gmsh::initialize(0, nullptr, false);
  gmsh::option::setNumber("General.Verbosity", 2);
  gmsh::option::setNumber("General.NumThreads", 1);

  // A unit sphere meshed to about the requested number of tetrahedra (about 4.5 per cube of
  // the mesh size), then made second order: the elements at the surface are curved.
  const auto meshing = Clock::now();
  gmsh::model::add("sphere");
  gmsh::model::occ::addSphere(0, 0, 0, 1);
  gmsh::model::occ::synchronize();
  const double size = std::cbrt(4.5 * 4.18879 / target);
  gmsh::option::setNumber("Mesh.MeshSizeMin", size);
  gmsh::option::setNumber("Mesh.MeshSizeMax", size);
  gmsh::model::mesh::generate(3);
  gmsh::model::mesh::setOrder(2);
  std::vector<std::size_t> elementTags, elementNodes;
  gmsh::model::mesh::getElementsByType(11, elementTags, elementNodes);
  std::vector<std::size_t> nodeTags;
  std::vector<double> coords, parametric;
  gmsh::model::mesh::getNodes(nodeTags, coords, parametric);
  const std::size_t numElements = elementTags.size();
  std::printf("mesh: %zu ten-node tetrahedra, %zu nodes (%.1f s)\n", numElements, nodeTags.size(),
              seconds(meshing));

  std::size_t maxTag = 0;
  for (std::size_t t : nodeTags) maxTag = std::max(maxTag, t);
  std::vector<std::size_t> position(maxTag + 1, 0);
  for (std::size_t i = 0; i < nodeTags.size(); ++i) position[nodeTags[i]] = i;

  // Ours: the Jacobian relative to the straight element and the signed inverse condition
  // number, block by block of elements, each block with a few dense products.
  const auto ours = Clock::now();
  const JacobianBasis2* jac = BasisFactory2::getJacobianBasis(11);
  const GradientBasis2* grad = jac->getGradientBasis();
  const kvMsh::CondNumBasis* cond = BasisFactory2::getCondNumBasis(11);
  const int nMap = jac->getNumMapNodes();
  const int nJac = jac->getNumJacNodes(), nCond = cond->getNumCondNumNodes();
  const std::size_t block = 4096;
  fullMatrix<double> x, y, z, jacobians, icn, noNormals;
  Range jacRange, ratioRange, icnRange;
  for (std::size_t first = 0; first < numElements; first += block) {
    const int count = static_cast<int>(std::min(block, numElements - first));
    x.resize(nMap, count, false);
    y.resize(nMap, count, false);
    z.resize(nMap, count, false);
    for (int e = 0; e < count; ++e)
      for (int i = 0; i < nMap; ++i) {
        const std::size_t node = position[elementNodes[(first + e) * nMap + i]];
        x(i, e) = coords[3 * node];
        y(i, e) = coords[3 * node + 1];
        z(i, e) = coords[3 * node + 2];
      }
    jac->getJacobianGeneral(nJac, grad->gradShapeMatX, grad->gradShapeMatY, grad->gradShapeMatZ, x,
                            y, z, false, true, jacobians);
    cond->getSignedInvCondNumGeneral(nCond, cond->getIdealGradShapeMatX(),
                                     cond->getIdealGradShapeMatY(), cond->getIdealGradShapeMatZ(),
                                     x, y, z, noNormals, icn);
    for (int e = 0; e < count; ++e) {
      Range j, c;
      for (int i = 0; i < nJac; ++i) j.add(jacobians(i, e));
      for (int i = 0; i < nCond; ++i) c.add(icn(i, e));
      jacRange.add(j.min);
      jacRange.add(j.max);
      ratioRange.add(j.max != 0.0 ? j.min / j.max : 0.0);
      icnRange.add(c.min);
    }
  }
  const double oursSeconds = seconds(ours);
  std::printf(
      "ours:   %.3f s  scaled Jacobian in [%.6f, %.6f], min/max J in [%.6f, %.6f], "
      "smallest SICN per element in [%.6f, %.6f]\n",
      oursSeconds, jacRange.min, jacRange.max, ratioRange.min, ratioRange.max, icnRange.min,
      icnRange.max);

  // The peer: the same two measures of every element.
  const char* plugin = "AnalyseMeshQuality";
  gmsh::plugin::setNumber(plugin, "JacobianDeterminant", 1);
  gmsh::plugin::setNumber(plugin, "IGEMeasure", 0);
  gmsh::plugin::setNumber(plugin, "ICNMeasure", 1);
  gmsh::plugin::setNumber(plugin, "CreateView", 0);
  gmsh::plugin::setNumber(plugin, "Recompute", 1);
  gmsh::plugin::setNumber(plugin, "DimensionOfElements", 3);
  const auto peer = Clock::now();
  gmsh::plugin::run(plugin);
  const double peerSeconds = seconds(peer);
  std::printf("gmsh Plugin(AnalyseMeshQuality): %.3f s\n", peerSeconds);

  // The plugin's own values, per element, from its views.
  gmsh::plugin::setNumber(plugin, "CreateView", 1);
  gmsh::plugin::run(plugin);
  std::vector<int> views;
  gmsh::view::getTags(views);
  Range gmshRatio, gmshIcn;
  std::size_t gmshElements = 0;
  for (int view : views) {
    std::string name, type;
    gmsh::option::getString("View[" + std::to_string(gmsh::view::getIndex(view)) + "].Name", name);
    std::vector<std::size_t> tags;
    std::vector<std::vector<double>> data;
    double time = 0;
    int components = 0;
    gmsh::view::getModelData(view, 0, type, tags, data, time, components);
      // "minJ/maxJ 3D" and "ICN 3D"
    const bool ratio = name.rfind("minJ/maxJ", 0) == 0, icn = name.rfind("ICN", 0) == 0;
    if (!ratio && !icn) continue;
    Range& range = ratio ? gmshRatio : gmshIcn;
    gmshElements = std::max(gmshElements, tags.size());
    for (const auto& d : data)
      if (!d.empty()) range.add(d[0]);
  }
  gmsh::finalize();
  auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-6; };
  const bool agree =
      gmshElements == numElements && near(gmshRatio.min, ratioRange.min) && near(gmshRatio.max, ratioRange.max);
  std::printf("gmsh: %zu elements, min/max J in [%.6g, %.6g], ICN per element in [%.6g, %.6g]\n", gmshElements,
              gmshRatio.min, gmshRatio.max, gmshIcn.min, gmshIcn.max);
  if (!agree) {
    std::printf("ours and gmsh's plugin do not agree: no ratio\n");
    return 1;
  }
  std::printf("ratio ours / gmsh: %.3f\n", oursSeconds / peerSeconds);
  return 0;
}
