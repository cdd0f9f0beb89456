#include "HighOrderRepair.h"

#include <gmsh.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <unordered_map>

#include "BasisFactory2.h"
#include "GaussIntegration.h"
#include "nodalBasis.h"

namespace kvMsh {

namespace {

// A quadratic element kind of the library, with its straight kind and Gauss rule.
struct Kind {
  int type;
  int dim;
  int straightType;
  int corners;
};

const Kind kKinds[] = {{11, 3, 4, 4}, {17, 3, 5, 8}, {9, 2, 2, 3}, {16, 2, 3, 4}, {10, 2, 3, 4}};

constexpr int kGaussOrder = 4;

// Reference points at which the Jacobian is sampled: the corners, then the Gauss points.
std::vector<std::array<double, 3>> samplePoints(const Kind& kind, const nodalBasis& basis) {
  std::vector<std::array<double, 3>> points;
  const fullMatrix<double>& ref = basis.getReferenceNodes();
  for (int i = 0; i < kind.corners; ++i) {
    std::array<double, 3> p{0.0, 0.0, 0.0};
    for (int c = 0; c < ref.size2() && c < 3; ++c) p[c] = ref(i, c);
    points.push_back(p);
  }
  int n = 0;
  IntPt* rule = nullptr;
  switch (kind.type) {
    case 11: n = getNGQTetPts(kGaussOrder); rule = getGQTetPts(kGaussOrder); break;
    case 17: n = getNGQHPts(kGaussOrder); rule = getGQHPts(kGaussOrder); break;
    case 9: n = getNGQTPts(kGaussOrder); rule = getGQTPts(kGaussOrder); break;
    default: n = getNGQQPts(kGaussOrder); rule = getGQQPts(kGaussOrder); break;
  }
  for (int i = 0; rule && i < n; ++i) points.push_back({rule[i].pt[0], rule[i].pt[1], rule[i].pt[2]});
  return points;
}

struct Model {
  std::vector<double> xyz;  // by node tag, three values each
  std::vector<bool> known;

  void load() {
    std::vector<std::size_t> tags;
    std::vector<double> coord, param;
    gmsh::model::mesh::getNodes(tags, coord, param, -1, -1, false, false);
    std::size_t maxTag = 0;
    for (std::size_t t : tags) maxTag = std::max(maxTag, t);
    xyz.assign(3 * (maxTag + 1), 0.0);
    known.assign(maxTag + 1, false);
    for (std::size_t i = 0; i < tags.size(); ++i) {
      for (int c = 0; c < 3; ++c) xyz[3 * tags[i] + c] = coord[3 * i + c];
      known[tags[i]] = true;
    }
  }
  const double* at(std::size_t tag) const { return &xyz[3 * tag]; }
};

// The elements of one kind with their nodes.
struct Elements {
  const Kind* kind = nullptr;
  const nodalBasis* basis = nullptr;
  const nodalBasis* straight = nullptr;
  std::vector<std::size_t> tags, nodes;
  std::size_t perElement = 0;
  // Gradients of the shape functions at the sample points, and of the straight shape
  // functions at the centre (for the normal of surface elements).
  std::vector<std::vector<std::array<double, 3>>> gradients;
  std::vector<std::array<double, 3>> centreGradients;
};

std::vector<Elements> elementsOf(int dim) {
  std::vector<Elements> all;
  for (const Kind& kind : kKinds) {
    if (kind.dim != dim) continue;
    Elements e;
    e.kind = &kind;
    gmsh::model::mesh::getElementsByType(kind.type, e.tags, e.nodes);
    if (e.tags.empty()) continue;
    e.basis = BasisFactory2::getNodalBasis(kind.type);
    e.straight = BasisFactory2::getNodalBasis(kind.straightType);
    if (!e.basis || !e.straight) continue;
    e.perElement = e.nodes.size() / e.tags.size();
    const int n = e.basis->getNumShapeFunctions();
    if (e.perElement != static_cast<std::size_t>(n)) continue;
    const auto g = std::make_unique<double[][3]>(static_cast<std::size_t>(n));
    for (const std::array<double, 3>& p : samplePoints(kind, *e.basis)) {
      e.basis->df(p[0], p[1], p[2], g.get());
      std::vector<std::array<double, 3>> row(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) row[i] = {g[i][0], g[i][1], g[i][2]};
      e.gradients.push_back(row);
    }
    // The centre of the reference element: the mean of its corners.
    std::array<double, 3> centre{0.0, 0.0, 0.0};
    const fullMatrix<double>& ref = e.basis->getReferenceNodes();
    for (int i = 0; i < kind.corners; ++i)
      for (int c = 0; c < ref.size2() && c < 3; ++c) centre[c] += ref(i, c) / kind.corners;
    const auto sg = std::make_unique<double[][3]>(static_cast<std::size_t>(kind.corners));
    e.straight->df(centre[0], centre[1], centre[2], sg.get());
    for (int i = 0; i < kind.corners; ++i) e.centreGradients.push_back({sg[i][0], sg[i][1], sg[i][2]});
    all.push_back(std::move(e));
  }
  return all;
}

void cross(const double a[3], const double b[3], double r[3]) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}

// Whether the element's Jacobian is positive at every sample point.
bool valid(const Elements& e, std::size_t k, const Model& model) {
  const std::size_t* nodes = &e.nodes[k * e.perElement];
  for (std::size_t i = 0; i < e.perElement; ++i)
    if (nodes[i] >= model.known.size() || !model.known[nodes[i]]) return false;
  // Columns of the Jacobian: derivatives of x along u, v, w.
  auto derivatives = [&](const std::vector<std::array<double, 3>>& grads, std::size_t count,
                         double d[3][3]) {
    for (int a = 0; a < 3; ++a)
      for (int c = 0; c < 3; ++c) d[a][c] = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
      const double* x = model.at(nodes[i]);
      for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) d[a][c] += grads[i][a] * x[c];
    }
  };
  double normal[3] = {0.0, 0.0, 0.0};
  if (e.kind->dim == 2) {
    double d[3][3];
    derivatives(e.centreGradients, static_cast<std::size_t>(e.kind->corners), d);
    cross(d[0], d[1], normal);
    if (!(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2] > 0.0))
      return false;
  }
  for (const std::vector<std::array<double, 3>>& grads : e.gradients) {
    double d[3][3];
    derivatives(grads, e.perElement, d);
    double j = 0.0;
    double n[3];
    cross(d[0], d[1], n);
    if (e.kind->dim == 3)
      j = n[0] * d[2][0] + n[1] * d[2][1] + n[2] * d[2][2];
    else
      j = n[0] * normal[0] + n[1] * normal[1] + n[2] * normal[2];
    if (!(j > 0.0)) return false;
  }
  return true;
}

struct Invalid {
  const Elements* elements;
  std::size_t index;
};

std::vector<Invalid> invalidOf(const std::vector<Elements>& all, const Model& model) {
  std::vector<Invalid> invalid;
  for (const Elements& e : all)
    for (std::size_t k = 0; k < e.tags.size(); ++k)
      if (!valid(e, k, model)) invalid.push_back({&e, k});
  return invalid;
}

// The nodes of every entity of the model with their parameters on it, to undo an optimisation.
struct NodeSnapshot {
  struct Entity {
    std::vector<std::size_t> tags;
    std::vector<double> coord, param;
  };
  std::vector<Entity> entities;

  void take() {
    gmsh::vectorpair dimTags;
    gmsh::model::getEntities(dimTags);
    entities.clear();
    for (const auto& [d, t] : dimTags) {
      Entity e;
      gmsh::model::mesh::getNodes(e.tags, e.coord, e.param, d, t, false, true);
      entities.push_back(std::move(e));
    }
  }
  void restore() const {
    for (const Entity& e : entities) {
      const std::size_t np = e.tags.empty() ? 0 : e.param.size() / e.tags.size();
      for (std::size_t i = 0; i < e.tags.size(); ++i)
        gmsh::model::mesh::setNode(
            e.tags[i], {e.coord[3 * i], e.coord[3 * i + 1], e.coord[3 * i + 2]},
            std::vector<double>(e.param.begin() + static_cast<std::ptrdiff_t>(np * i),
                                e.param.begin() + static_cast<std::ptrdiff_t>(np * (i + 1))));
    }
  }
};

// The curve or surface (dimension, tag) that each node of a curve or surface lies on.
using NodeEntities = std::unordered_map<std::size_t, std::pair<int, int>>;
NodeEntities nodeEntities() {
  NodeEntities on;
  gmsh::vectorpair dimTags;
  gmsh::model::getEntities(dimTags);
  for (const auto& [d, t] : dimTags) {
    if (d != 1 && d != 2) continue;
    std::vector<std::size_t> tags;
    std::vector<double> coord, param;
    gmsh::model::mesh::getNodes(tags, coord, param, d, t, false, false);
    for (std::size_t tag : tags) on[tag] = {d, t};
  }
  return on;
}

// Moves a node to `xyz`. A node on a curve or surface that has parameters there gets those of
// its nearest point on it: the old ones would still give its place before the move, and the
// mesh database takes a node's place on a face or edge from them.
void setNodeWithParameters(std::size_t tag, const std::vector<double>& xyz, const NodeEntities& on) {
  std::vector<double> fresh;
  const auto it = on.find(tag);
  if (it != on.end()) {
    std::vector<double> coord, param;
    gmsh::model::mesh::getNode(tag, coord, param);
    const auto [dim, entity] = it->second;
    if (param.size() == std::size_t(dim)) {
      try {
        gmsh::model::getParametrization(dim, entity, xyz, fresh);
      } catch (...) {
        fresh.clear();
      }
      if (fresh.size() != param.size()) fresh.clear();
    }
  }
  gmsh::model::mesh::setNode(tag, xyz, fresh);
}

}  // namespace

std::vector<std::size_t> invalidHighOrderElements(int dim) {
  Model model;
  model.load();
  const std::vector<Elements> all = elementsOf(dim);
  std::vector<std::size_t> tags;
  for (const Invalid& i : invalidOf(all, model)) tags.push_back(i.elements->tags[i.index]);
  return tags;
}

HighOrderRepairReport repairHighOrderElements(int dim, bool optimise) {
  HighOrderRepairReport report;
  Model model;
  model.load();
  const std::vector<Elements> all = elementsOf(dim);
  for (const Elements& e : all) report.checked += e.tags.size();
  std::vector<Invalid> invalid = invalidOf(all, model);
  report.invalidAfterMeshing = invalid.size();
  // The quadratic triangles and quadrangles of a solid's boundary: gmsh puts their mid-nodes on
  // the curved surface and may fold them there while the volumes that hold them stay valid.
  const std::vector<Elements> surface = dim == 3 ? elementsOf(2) : std::vector<Elements>();
  const std::size_t surfaceInvalidBefore = invalidOf(surface, model).size();
  report.boundaryFoldedAfterMeshing = surfaceInvalidBefore;
  if (invalid.empty() && surfaceInvalidBefore == 0) return report;

  // The library's own optimisation first, for folded volumes; it reports with an exception
  // when it cannot reach its target everywhere, which is what the straightening below is for.
  // It also moves the nodes of the boundary along the geometry, and may leave boundary faces
  // folded while the volumes come out valid: the part then has a boundary that overlaps itself
  // and less than its volume. A step that does so is undone, each of the two on its own, and
  // the folded volumes are given straight edges instead.
  const bool optimising = optimise && !invalid.empty();
  report.optimisationRan = optimising;
  for (const char* method : {"HighOrderElastic", "HighOrder"}) {
    if (!optimising) break;
    NodeSnapshot before;
    before.take();
    const std::size_t foldedBefore = invalidOf(surface, model).size();
    try {
      gmsh::model::mesh::optimize(method);
    } catch (const std::string& e) {
      if (report.optimisationError.empty()) report.optimisationError = e;
    } catch (const std::exception& e) {
      if (report.optimisationError.empty()) report.optimisationError = e.what();
    }
    model.load();
    const std::size_t folded = invalidOf(surface, model).size();
    if (folded > foldedBefore) {
      report.surfaceFoldedByOptimisation += folded - foldedBefore;
      report.optimisationUndone = true;
      before.restore();
      model.load();
    }
  }
  invalid = invalidOf(all, model);
  report.invalidAfterOptimisation = invalid.size();
  // Folded boundary faces are given straight edges with the volumes; a volume that a moved
  // mid-node folds is checked in the next round.
  const auto withFoldedBoundary = [&](std::vector<Invalid> list) {
    const std::vector<Invalid> faces = invalidOf(surface, model);
    list.insert(list.end(), faces.begin(), faces.end());
    return list;
  };
  invalid = withFoldedBoundary(std::move(invalid));

  // Straight edges for what is left; moving a shared node may fold a neighbour, which then
  // gets straight edges too. Elements once straight stay so: their edges' nodes are the
  // midpoints of corners no step moves.
  std::set<std::pair<const Elements*, std::size_t>> straight;
  const NodeEntities on = invalid.empty() ? NodeEntities() : nodeEntities();
  while (!invalid.empty()) {
    std::unordered_map<std::size_t, std::array<double, 3>> moved;
    for (const Invalid& i : invalid) {
      if (!straight.insert({i.elements, i.index}).second) continue;
      const Elements& e = *i.elements;
      const std::size_t* nodes = &e.nodes[i.index * e.perElement];
      const fullMatrix<double>& ref = e.basis->getReferenceNodes();
      std::vector<double> f(static_cast<std::size_t>(e.kind->corners));
      for (std::size_t n = static_cast<std::size_t>(e.kind->corners); n < e.perElement; ++n) {
        double uvw[3] = {0.0, 0.0, 0.0};
        for (int c = 0; c < ref.size2() && c < 3; ++c) uvw[c] = ref(static_cast<int>(n), c);
        e.straight->f(uvw[0], uvw[1], uvw[2], f.data());
        std::array<double, 3> p{0.0, 0.0, 0.0};
        for (int c = 0; c < e.kind->corners; ++c) {
          const double* x = model.at(nodes[c]);
          for (int a = 0; a < 3; ++a) p[a] += f[static_cast<std::size_t>(c)] * x[a];
        }
        moved[nodes[n]] = p;
      }
    }
    if (moved.empty()) break;  // only elements whose straight form is invalid too
    for (const auto& [tag, p] : moved) {
      setNodeWithParameters(tag, {p[0], p[1], p[2]}, on);
      for (int a = 0; a < 3; ++a) model.xyz[3 * tag + a] = p[a];
    }
    invalid = withFoldedBoundary(invalidOf(all, model));
  }
  report.straightened = straight.size();
  report.invalidLeft = invalid.size();
  return report;
}

}  // namespace kvMsh
