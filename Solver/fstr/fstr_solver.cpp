#include "fstr_solver.h"

#include "fstr_element.h"
#include "fstr_shell.h"
#include "fstr_text.h"
#include "hecmw_ctrl.h"

#include <Eigen/CholmodSupport>
#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <Spectra/SymGEigsShiftSolver.h>
#include <Spectra/MatOp/SparseSymMatProd.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <set>

namespace {

using SpMat = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
using Triplet = Eigen::Triplet<double, int>;
using Vec = Eigen::VectorXd;
// CHOLMOD's supernodal Cholesky factorisation.
using Solver = Eigen::CholmodSupernodalLLT<SpMat, Eigen::Lower>;

FstrStatus stop(int code, const std::string& message) { return FstrStatus{code, message}; }

// Phase times in the debug file.
void phase(const FstrRun& run, const char* what, std::chrono::steady_clock::time_point& t0) {
  const auto now = std::chrono::steady_clock::now();
  if (run.dbg) std::fprintf(run.dbg, " %-28s %10.3f s\n", what, std::chrono::duration<double>(now - t0).count());
  t0 = now;
}

// ---------------------------------------------------------------------------------------------
// Materials

struct Material {
  bool elastic = false;
  double E = 0, nu = 0;
  bool orthotropic = false;  // E1, E2, E3, nu12, nu13, nu23, G12, G13, G23 along x, y, z
  double ortho[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  bool orthotropic_expansion = false;
  double expansion3[3] = {0, 0, 0};
  bool has_density = false;
  double rho = 0;
  bool density_over_temperature = false;  // the control file's density is a table over temperature
  std::vector<std::pair<double, double>> conductivity;  // (value, temperature), ascending temperature
  std::vector<std::pair<double, double>> specific_heat;  // (value, temperature), ascending temperature
  std::vector<std::pair<double, double>> expansion;      // secant about the reference, ascending temperature
  std::string name;
};

// The analyses read no temperatures, so a density over temperature has none to be read at.
FstrStatus density_read_at_no_temperature(const Material& m) {
  return stop(kExitUnsupported, "### Error: material " + m.name +
                                    " gives its density over temperature (!DENSITY, DEPENDENCIES), which this solver has no "
                                    "temperature to read at");
}

double interpolate(const std::vector<std::pair<double, double>>& t, double T) {
  if (t.empty()) return 0.0;
  if (t.size() == 1 || T <= t.front().second) return t.front().first;
  if (T >= t.back().second) return t.back().first;
  for (std::size_t i = 1; i < t.size(); ++i)
    if (T <= t[i].second) {
      const double a = t[i - 1].second, b = t[i].second;
      const double s = b > a ? (T - a) / (b - a) : 0.0;
      return t[i - 1].first + s * (t[i].first - t[i - 1].first);
    }
  return t.back().first;
}

// The material of each mesh section: a control-file material of the same name, else (when the
// control file names its materials after the parts, "ID_<part>") the control file's materials
// in order for the mesh's materials that no name matched, when both counts agree.
FstrStatus resolve_materials(FstrRun& run, std::vector<Material>& bySection) {
  const HecmwMesh& mesh = run.mesh;
  const FstrControl& c = run.ctrl;
  std::vector<int> cntOf(mesh.materials.size(), -1);
  std::set<int> used;
  for (std::size_t m = 0; m < mesh.materials.size(); ++m)
    for (std::size_t k = 0; k < c.materials.size(); ++k)
      if (c.materials[k].name == mesh.materials[m].name) {
        cntOf[m] = int(k);
        used.insert(int(k));
      }
  std::vector<int> freeMesh, freeCnt;
  for (std::size_t m = 0; m < mesh.materials.size(); ++m)
    if (cntOf[m] < 0) freeMesh.push_back(int(m));
  for (std::size_t k = 0; k < c.materials.size(); ++k)
    if (!used.count(int(k))) freeCnt.push_back(int(k));
  if (!freeCnt.empty()) {
    if (freeCnt.size() != freeMesh.size())
      return stop(kExitSetup, "### Error: material " + c.materials[std::size_t(freeCnt[0])].name +
                                  " of the control file matches no material of the mesh");
    for (std::size_t i = 0; i < freeCnt.size(); ++i) cntOf[std::size_t(freeMesh[i])] = freeCnt[i];
  }
  bySection.assign(mesh.sections.size(), Material());
  for (std::size_t s = 0; s < mesh.sections.size(); ++s) {
    const int mi = mesh.sections[s].material_index;
    const HecmwMaterial& hm = mesh.materials[std::size_t(mi)];
    Material& m = bySection[s];
    m.name = hm.name;
    // A shell section's material gives 0, E, nu and the thickness.
    const bool shell = mesh.sections[s].type == "SHELL";
    // What the mesh gives depends on the analysis, not on how many items the material holds: a
    // heat analysis reads density, specific heat and conductivity tables (items 1 to 3), the
    // others elastic values (item 1), density (item 2) and expansion coefficient (item 3).
    const auto item = [&](int k) -> const std::vector<std::vector<double>>* {
      const auto it = hm.items.find(k);
      return it == hm.items.end() ? nullptr : &it->second;
    };
    const auto density = [&](int k) {
      if (!item(k) || item(k)->empty() || (*item(k))[0].empty()) return;
      m.rho = (*item(k))[0][0];
      m.has_density = true;
      for (const auto& row : *item(k))
        if (!row.empty() && row[0] != m.rho) m.density_over_temperature = true;
    };
    const auto table = [&](int k, std::vector<std::pair<double, double>>& to) {
      if (item(k))
        for (const auto& row : *item(k))
          if (!row.empty()) to.emplace_back(row[0], row.size() > 1 ? row[1] : 0.0);
    };
    if (c.solution == kHeat) {
      density(1);
      table(2, m.specific_heat);
      table(3, m.conductivity);
    } else {
      if (item(1) && !item(1)->empty() && (*item(1))[0].size() >= (shell ? 4u : 2u)) {
        m.E = (*item(1))[0][shell ? 1 : 0];
        m.nu = (*item(1))[0][shell ? 2 : 1];
        m.elastic = true;
      }
      density(2);
      table(3, m.expansion);
    }
    if (shell && item(1) && !item(1)->empty() && (*item(1))[0].size() > 4)
      return stop(kExitUnsupported, "### Error: material " + hm.name + " is a layered shell section, which this solver does not support");
    const int k = cntOf[std::size_t(mi)];
    if (k >= 0) {
      const FstrMaterialCnt& cm = c.materials[std::size_t(k)];
      if (!cm.unsupported.empty())
        return stop(kExitUnsupported, "### Error: material " + cm.name + " uses " + cm.unsupported +
                                          ", which the linear analyses do not support");
      if (cm.has_elastic) {
        m.elastic = true;
        m.E = cm.E;
        m.nu = cm.nu;
        m.orthotropic = cm.orthotropic;
        std::copy(cm.ortho, cm.ortho + 9, m.ortho);
      }
      if (cm.orthotropic_expansion || !cm.expansion.empty()) {
        m.orthotropic_expansion = cm.orthotropic_expansion;
        std::copy(cm.expansion3, cm.expansion3 + 3, m.expansion3);
        m.expansion = cm.expansion;
      }
      if (cm.has_density) {
        m.has_density = true;
        m.rho = cm.density;
        m.density_over_temperature = cm.density_over_temperature;
      }
      if (!cm.conductivity.empty()) m.conductivity = cm.conductivity;
      if (!cm.specific_heat.empty()) m.specific_heat = cm.specific_heat;
    }
    for (auto* table : {&m.conductivity, &m.specific_heat, &m.expansion})
      std::stable_sort(table->begin(), table->end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  }
  return FstrStatus();
}

// ---------------------------------------------------------------------------------------------
// Element geometry

struct Jac {
  double det = 0;
  double dNdx[20][3];
  double N[20];
};

// Shape functions, Jacobian determinant and global derivatives at a natural point.
void jacobian(const HecmwMesh& mesh, const HecmwElement& e, const double xi[3], Jac& j) {
  const int n = int(e.nodes.size());
  double dN[20][3];
  fstr::shape(e.type, xi, j.N, dN);
  double J[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (int a = 0; a < n; ++a) {
    const double* x = &mesh.xyz[3 * std::size_t(e.nodes[std::size_t(a)])];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) J[r][c] += dN[a][r] * x[c];
  }
  const double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                     J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
  j.det = det;
  if (det == 0) return;
  double inv[3][3];
  inv[0][0] = (J[1][1] * J[2][2] - J[1][2] * J[2][1]) / det;
  inv[0][1] = (J[0][2] * J[2][1] - J[0][1] * J[2][2]) / det;
  inv[0][2] = (J[0][1] * J[1][2] - J[0][2] * J[1][1]) / det;
  inv[1][0] = (J[1][2] * J[2][0] - J[1][0] * J[2][2]) / det;
  inv[1][1] = (J[0][0] * J[2][2] - J[0][2] * J[2][0]) / det;
  inv[1][2] = (J[0][2] * J[1][0] - J[0][0] * J[1][2]) / det;
  inv[2][0] = (J[1][0] * J[2][1] - J[1][1] * J[2][0]) / det;
  inv[2][1] = (J[0][1] * J[2][0] - J[0][0] * J[2][1]) / det;
  inv[2][2] = (J[0][0] * J[1][1] - J[0][1] * J[1][0]) / det;
  // dN/dx = J^-1 dN/dxi (J rows: d/dxi of x, y, z).
  for (int a = 0; a < n; ++a)
    for (int c = 0; c < 3; ++c) j.dNdx[a][c] = inv[c][0] * dN[a][0] + inv[c][1] * dN[a][1] + inv[c][2] * dN[a][2];
}

// The frame of a shell element from its nodes; false when they span no plane.
bool shell_frame_of(const HecmwMesh& mesh, const HecmwElement& e, fstr::ShellFrame& f) {
  double xyz[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  const int n = int(e.nodes.size());
  for (int a = 0; a < n && a < 4; ++a)
    for (int c = 0; c < 3; ++c) xyz[a][c] = mesh.xyz[3 * std::size_t(e.nodes[std::size_t(a)]) + std::size_t(c)];
  return fstr::shell_frame(n, xyz, f);
}

double shell_thickness(const HecmwMesh& mesh, const HecmwElement& e) {
  return e.section >= 0 ? mesh.sections[std::size_t(e.section)].thickness : 0.0;
}

// Degrees of freedom a node: three translations in a model of solids, with shells also their
// three rotations (held at 0 at the nodes that no shell reaches, which have none).
int dofs_per_node(const HecmwMesh& mesh) { return mesh.has_shells() ? 6 : 3; }

std::vector<char> rotating_nodes(const HecmwMesh& mesh) {
  std::vector<char> r(mesh.node_count(), 0);
  for (const HecmwElement& e : mesh.elements)
    if (fstr::is_shell(e.type))
      for (int n : e.nodes) r[std::size_t(n)] = 1;
  return r;
}

// The smallest Jacobian determinant over the integration points and nodes of an element; a
// shell's of its plane mapping, its volume its area times its section's thickness.
double min_jacobian(const HecmwMesh& mesh, const HecmwElement& e, double& volume) {
  double low = std::numeric_limits<double>::infinity();
  volume = 0;
  if (fstr::is_shell(e.type)) {
    fstr::ShellFrame f;
    if (!shell_frame_of(mesh, e, f)) return 0.0;
    double area = 0;
    low = fstr::shell_min_jacobian(f, area);
    volume = area * shell_thickness(mesh, e);
    return low;
  }
  Jac j;
  for (const fstr::GaussPoint& g : fstr::stiffness_rule(e.type)) {
    jacobian(mesh, e, g.xi, j);
    low = std::min(low, j.det);
    volume += j.det * g.w;
  }
  for (const auto& p : fstr::node_coords(e.type)) {
    const double xi[3] = {p[0], p[1], p[2]};
    jacobian(mesh, e, xi, j);
    low = std::min(low, j.det);
  }
  return low;
}

FstrStatus check_jacobians(const FstrRun& run) {
  for (const HecmwElement& e : run.mesh.elements) {
    double v;
    const double low = min_jacobian(run.mesh, e, v);
    if (!(low > 0)) {
      char b[160];
      std::snprintf(b, sizeof(b), "### Error: element %lld (type %d) has a non-positive Jacobian determinant (%.6E)", e.id, e.type, low);
      return stop(kExitNumerical, b);
    }
  }
  return FstrStatus();
}

// The outward area vector and nodes of face `face` at the face's integration points.
struct FacePoint {
  double N[8];
  double w;      // weight times area scale
  double n[3];   // unit outward normal
};

// Whether the face's own normal (its r x s) points out of the element: the same for every
// element of a type whose Jacobian determinant is positive, so it is found once on the
// reference element, which is convex. (The side of the element's centre that a point of a
// curved face lies on does not tell it: a face bulged inward by more than a quarter of the
// element's height passes the centre.)
bool face_normal_points_out(int type, int face) {
  static std::map<std::pair<int, int>, bool> cache;
  const auto key = std::make_pair(type, face);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  int faceType = 0;
  const std::vector<int> local = fstr::face_nodes(type, face, faceType);
  const auto& ref = fstr::node_coords(type);
  const int corners = fstr::element_corners(type);
  double centre[3] = {0, 0, 0};
  for (int a = 0; a < corners; ++a)
    for (int c = 0; c < 3; ++c) centre[c] += ref[std::size_t(a)][std::size_t(c)] / corners;
  const double rs[2] = {faceType == 731 || faceType == 732 ? 1.0 / 3 : 0.0, faceType == 731 || faceType == 732 ? 1.0 / 3 : 0.0};
  double N[8], dN[8][2];
  fstr::face_shape(faceType, rs, N, dN);
  double tr[3] = {0, 0, 0}, ts[3] = {0, 0, 0}, x[3] = {0, 0, 0};
  for (std::size_t a = 0; a < local.size(); ++a)
    for (int c = 0; c < 3; ++c) {
      const double v = ref[std::size_t(local[a])][std::size_t(c)];
      tr[c] += dN[a][0] * v;
      ts[c] += dN[a][1] * v;
      x[c] += N[a] * v;
    }
  const double n[3] = {tr[1] * ts[2] - tr[2] * ts[1], tr[2] * ts[0] - tr[0] * ts[2], tr[0] * ts[1] - tr[1] * ts[0]};
  const bool out = (x[0] - centre[0]) * n[0] + (x[1] - centre[1]) * n[1] + (x[2] - centre[2]) * n[2] > 0;
  cache.emplace(key, out);
  return out;
}

std::vector<FacePoint> face_points(const HecmwMesh& mesh, const HecmwElement& e, int face, std::vector<int>& nodes) {
  int faceType = 0;
  const std::vector<int> local = fstr::face_nodes(e.type, face, faceType);
  nodes.clear();
  for (int l : local) nodes.push_back(e.nodes[std::size_t(l)]);
  const double sign = face_normal_points_out(e.type, face) ? 1.0 : -1.0;
  std::vector<FacePoint> pts;
  for (const fstr::GaussPoint& g : fstr::face_rule(faceType)) {
    FacePoint p;
    double dN[8][2];
    const double rs[2] = {g.xi[0], g.xi[1]};
    fstr::face_shape(faceType, rs, p.N, dN);
    double tr[3] = {0, 0, 0}, ts[3] = {0, 0, 0};
    for (std::size_t a = 0; a < nodes.size(); ++a)
      for (int c = 0; c < 3; ++c) {
        const double v = mesh.xyz[3 * std::size_t(nodes[a]) + std::size_t(c)];
        tr[c] += dN[a][0] * v;
        ts[c] += dN[a][1] * v;
      }
    double n[3] = {tr[1] * ts[2] - tr[2] * ts[1], tr[2] * ts[0] - tr[0] * ts[2], tr[0] * ts[1] - tr[1] * ts[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len == 0) continue;
    for (int c = 0; c < 3; ++c) p.n[c] = sign * n[c] / len;
    p.w = g.w * len;
    pts.push_back(p);
  }
  return pts;
}

// ---------------------------------------------------------------------------------------------
// Conditions

// Whether a card takes part in a step: a constraint by the step's BOUNDARY groups, a load by its
// LOAD groups, a spring (a part of the model, which the control writer lists as a boundary) by
// either.
enum class CardKind { Boundary, Load, Spring };

bool active(const FstrRun& run, const FstrCard& card, int step, CardKind kind) {
  if (run.ctrl.steps.empty() || step < 0 || !run.ctrl.steps[std::size_t(step)].has_groups) return true;
  const FstrStepCnt& s = run.ctrl.steps[std::size_t(step)];
  const int g = card.grpid == 0 ? 1 : card.grpid;
  const bool boundary = s.boundary_groups.count(g) > 0, load = s.load_groups.count(g) > 0;
  return kind == CardKind::Boundary ? boundary : kind == CardKind::Load ? load : boundary || load;
}

FstrStatus target_nodes(const FstrRun& run, const std::string& target, std::vector<int>& nodes) {
  long long id;
  nodes.clear();
  if (fstr::to_long(target, id)) {
    const auto it = run.mesh.node_index.find(id);
    if (it == run.mesh.node_index.end()) return stop(kExitSetup, "### Error: node " + target + " of the control file is not in the mesh");
    nodes.push_back(it->second);
    return FstrStatus();
  }
  if (!run.mesh.nodes_of(target, nodes)) return stop(kExitSetup, "### Error: group " + target + " of the control file is not in the mesh");
  return FstrStatus();
}

FstrStatus target_faces(const FstrRun& run, const std::string& target, std::vector<std::pair<int, int>>& faces) {
  const auto it = run.mesh.sgroups.find(hecmw::upper(target));
  if (it == run.mesh.sgroups.end())
    return stop(kExitSetup, "### Error: surface group " + target + " of the control file is not in the mesh");
  faces = it->second;
  return FstrStatus();
}

FstrStatus target_elements(const FstrRun& run, const std::string& target, std::vector<int>& elems) {
  elems.clear();
  if (hecmw::upper(target) == "ALL" || hecmw::upper(target) == "EGALL") {
    for (std::size_t i = 0; i < run.mesh.elements.size(); ++i) elems.push_back(int(i));
    return FstrStatus();
  }
  long long id;
  if (fstr::to_long(target, id)) {
    const auto it = run.mesh.element_index.find(id);
    if (it == run.mesh.element_index.end()) return stop(kExitSetup, "### Error: element " + target + " is not in the mesh");
    elems.push_back(it->second);
    return FstrStatus();
  }
  const auto it = run.mesh.egroups.find(hecmw::upper(target));
  if (it == run.mesh.egroups.end()) return stop(kExitSetup, "### Error: element group " + target + " is not in the mesh");
  elems = it->second;
  return FstrStatus();
}

// ---------------------------------------------------------------------------------------------
// Nodes of no element

// The nodes of the elements.
std::vector<char> element_nodes(const HecmwMesh& mesh) {
  std::vector<char> held(mesh.node_count(), 0);
  for (const HecmwElement& e : mesh.elements)
    for (int n : e.nodes) held[std::size_t(n)] = 1;
  return held;
}

// Nodes that nothing holds, neither an element nor (in the structural analyses) a spring of the
// step: the face and centre nodes of complete quadratic elements that the mesh holds in their
// 20- and 15-node forms, points a mesher left over. They take no equations and keep 0, and what
// the control file prescribes or loads there acts on nothing.
struct LeftOut {
  std::vector<char> node;  // 1: left out
  std::size_t count = 0;
  long long first = 0;  // the first in the mesh's order
};

LeftOut left_out_nodes(const FstrRun& run, int step, bool springs) {
  LeftOut l;
  std::vector<char> held = element_nodes(run.mesh);
  std::vector<int> nodes;
  if (springs)
    for (const FstrCard& c : run.ctrl.spring)
      if (c.dof1 >= 1 && c.dof1 <= 3 && active(run, c, step, CardKind::Spring) && target_nodes(run, c.target, nodes).ok())
        for (int n : nodes) held[std::size_t(n)] = 1;
  l.node.assign(held.size(), 0);
  for (std::size_t i = 0; i < held.size(); ++i)
    if (!held[i]) {
      l.node[i] = 1;
      if (l.count++ == 0) l.first = run.mesh.node_id[i];
    }
  return l;
}

void note_left_out(const FstrRun& run, const LeftOut& l) {
  if (l.count == 0) return;
  char b[200];
  std::snprintf(b, sizeof(b), " %zu node(s) belong to no element and take no equations; their results are written as 0 (the first: node %lld)\n",
                l.count, l.first);
  if (run.log) std::fputs(b, run.log);
  if (run.msg) std::fputs(b, run.msg);
}

// The left-out nodes that a card acts on, for its warning.
struct ActsOnNothing {
  std::size_t count = 0;
  long long first = 0;
  void add(long long id) {
    if (count++ == 0) first = id;
  }
};

void warn_acts_on_nothing(const FstrRun& run, const ActsOnNothing& a, const char* what) {
  if (a.count == 0) return;
  char b[300];
  std::snprintf(b, sizeof(b), " ### Warning: %s %zu node(s) that belong to no element, where it acts on nothing (the first: node %lld)\n",
                what, a.count, a.first);
  if (run.log) std::fputs(b, run.log);
  if (run.msg) std::fputs(b, run.msg);
}

// ---------------------------------------------------------------------------------------------
// Output

const char* kLogName[] = {"U1", "U2", "U3"};

void write_all(std::FILE* f, const std::string& text) {
  if (f) std::fputs(text.c_str(), f);
}

struct NodalLabel {
  std::string label;
  int components;
  const std::vector<double>* values;  // node-major, `components` per node
};

FstrStatus write_result(FstrRun& run, int step, double time, const std::vector<NodalLabel>& labels) {
  if (run.result_header.empty()) return FstrStatus();
  const std::string name = run.result_header + ".0." + std::to_string(step);
  // Written beside the file it replaces, which stays as it was until the run is done; a stop
  // before then (here or in a later step) removes the new file.
  std::string error, temp;
  const int fd = hecmw::open_replacement(name, temp, error);
  if (fd < 0) return stop(kExitOutput, "### Error: cannot write the result file " + name + " (" + error + ")");
  run.pending_results.emplace_back(temp, name);
  std::FILE* f = ::fdopen(fd, "w");
  if (!f) {
    ::close(fd);
    return stop(kExitOutput, "### Error: cannot write the result file " + name);
  }
  const std::size_t n = run.mesh.node_count();
  std::fprintf(f, "*fstrresult 2.0\n*comment\nkorvan_result\n*global\n1\n1\nTOTALTIME\n %.16E\n*data\n", time);
  std::fprintf(f, " %zu %zu\n %zu 0\n", n, run.mesh.elements.size(), labels.size());
  for (const NodalLabel& l : labels) std::fprintf(f, " %d", l.components);
  std::fputs("\n", f);
  for (const NodalLabel& l : labels) std::fprintf(f, "%s\n", l.label.c_str());
  std::string line;
  char b[64];
  for (std::size_t i = 0; i < n; ++i) {
    std::fprintf(f, "%lld\n", run.mesh.node_id[i]);
    line.clear();
    for (const NodalLabel& l : labels)
      for (int c = 0; c < l.components; ++c) {
        std::snprintf(b, sizeof(b), " %.16E", (*l.values)[i * std::size_t(l.components) + std::size_t(c)]);
        line += b;
      }
    line += '\n';
    std::fputs(line.c_str(), f);
  }
  const bool bad = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || bad) return stop(kExitOutput, "### Error: cannot write the result file " + name);
  return FstrStatus();
}

// One "//name max node min node" line of a log summary.
// The nodes of `skip` (those left out of the equations) take no part, unless every node is one.
void log_minmax(std::FILE* log, const HecmwMesh& mesh, const std::string& name, const std::vector<double>& v, int stride, int comp,
                const std::vector<char>& skip) {
  const std::size_t n = mesh.node_count();
  if (n == 0) return;
  std::size_t first = 0;
  while (first < n && skip[first]) ++first;
  const bool all = first == n;
  if (all) first = 0;
  std::size_t imax = first, imin = first;
  for (std::size_t i = first + 1; i < n; ++i) {
    if (!all && skip[i]) continue;
    if (v[i * std::size_t(stride) + std::size_t(comp)] > v[imax * std::size_t(stride) + std::size_t(comp)]) imax = i;
    if (v[i * std::size_t(stride) + std::size_t(comp)] < v[imin * std::size_t(stride) + std::size_t(comp)]) imin = i;
  }
  std::fprintf(log, "  //%-4s%12.4E%10lld%12.4E%10lld\n", name.c_str(), v[imax * std::size_t(stride) + std::size_t(comp)],
               mesh.node_id[imax], v[imin * std::size_t(stride) + std::size_t(comp)], mesh.node_id[imin]);
}

// ---------------------------------------------------------------------------------------------
// Structural matrices

void elasticity(double E, double nu, double D[6][6]) {
  std::memset(D, 0, sizeof(double) * 36);
  const double f = E / ((1 + nu) * (1 - 2 * nu));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) D[i][j] = f * nu;
    D[i][i] = f * (1 - nu);
    D[3 + i][3 + i] = f * (1 - 2 * nu) / 2;
  }
}

// A material's elasticity matrix: isotropic, or orthotropic along the global axes (the inverse
// of its compliance; strain order xx, yy, zz, xy, yz, zx). False for an orthotropic one whose
// compliance is not positive definite.
bool material_elasticity(const Material& m, double D[6][6]) {
  if (!m.orthotropic) {
    elasticity(m.E, m.nu, D);
    return true;
  }
  const double* c = m.ortho;
  const double E1 = c[0], E2 = c[1], E3 = c[2], n12 = c[3], n13 = c[4], n23 = c[5], G12 = c[6], G13 = c[7], G23 = c[8];
  Eigen::Matrix<double, 6, 6> S = Eigen::Matrix<double, 6, 6>::Zero();
  S(0, 0) = 1 / E1, S(1, 1) = 1 / E2, S(2, 2) = 1 / E3;
  S(0, 1) = S(1, 0) = -n12 / E1;
  S(0, 2) = S(2, 0) = -n13 / E1;
  S(1, 2) = S(2, 1) = -n23 / E2;
  S(3, 3) = 1 / G12, S(4, 4) = 1 / G23, S(5, 5) = 1 / G13;
  Eigen::LLT<Eigen::Matrix<double, 6, 6>> llt(S);
  if (!S.allFinite() || llt.info() != Eigen::Success) return false;
  const Eigen::Matrix<double, 6, 6> C = llt.solve(Eigen::Matrix<double, 6, 6>::Identity());
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) D[i][j] = 0.5 * (C(i, j) + C(j, i));
  return true;
}

// Strain-displacement rows of node a: strain order xx, yy, zz, xy, yz, zx (engineering shears).
void bmatrix(const Jac& j, int a, double B[6][3]) {
  const double* d = j.dNdx[a];
  const double b[6][3] = {{d[0], 0, 0}, {0, d[1], 0}, {0, 0, d[2]}, {d[1], d[0], 0}, {0, d[2], d[1]}, {d[2], 0, d[0]}};
  std::memcpy(B, b, sizeof(b));
}

void assemble_structure(const FstrRun& run, const std::vector<Material>& mats, std::vector<Triplet>* K, std::vector<Triplet>* M) {
  const HecmwMesh& mesh = run.mesh;
  const int per = dofs_per_node(mesh);
  Jac j;
  for (const HecmwElement& e : mesh.elements) {
    const Material& m = mats[std::size_t(e.section)];
    if (fstr::is_shell(e.type)) {
      fstr::ShellFrame f;
      if (!shell_frame_of(mesh, e, f)) continue;
      const double thickness = shell_thickness(mesh, e);
      if (K) {
        double ke[24][24];
        fstr::shell_stiffness(f, m.E, m.nu, thickness, ke);
        const int nd = 6 * f.n;
        for (int a = 0; a < nd; ++a)
          for (int b = 0; b < nd; ++b)
            if (ke[a][b] != 0)
              K->emplace_back(6 * e.nodes[std::size_t(a / 6)] + a % 6, 6 * e.nodes[std::size_t(b / 6)] + b % 6, ke[a][b]);
      }
      if (M) {
        // Lumped at the nodes by their shares of the area: rho t in each translation, the
        // section's rho t^3 / 12 in each rotation.
        const std::array<double, 4> w = fstr::shell_shape_areas(f);
        for (int a = 0; a < f.n; ++a) {
          const double mass = m.rho * thickness * w[std::size_t(a)];
          for (int c = 0; c < 6; ++c) {
            const int d = 6 * e.nodes[std::size_t(a)] + c;
            M->emplace_back(d, d, c < 3 ? mass : mass * thickness * thickness / 12);
          }
        }
      }
      continue;
    }
    const int n = int(e.nodes.size());
    const int nd = 3 * n;
    Eigen::MatrixXd ke = Eigen::MatrixXd::Zero(nd, nd);
    if (K) {
      double D[6][6];
      material_elasticity(m, D);
      Eigen::Map<Eigen::Matrix<double, 6, 6, Eigen::RowMajor>> Dm(&D[0][0]);
      Eigen::MatrixXd B(6, nd);
      for (const fstr::GaussPoint& g : fstr::stiffness_rule(e.type)) {
        jacobian(mesh, e, g.xi, j);
        for (int a = 0; a < n; ++a) {
          double b[6][3];
          bmatrix(j, a, b);
          for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 3; ++c) B(r, 3 * a + c) = b[r][c];
        }
        ke.noalias() += (B.transpose() * Dm * B) * (g.w * j.det);
      }
      for (int a = 0; a < nd; ++a)
        for (int b = 0; b < nd; ++b)
          if (ke(a, b) != 0)
            K->emplace_back(per * e.nodes[std::size_t(a / 3)] + a % 3, per * e.nodes[std::size_t(b / 3)] + b % 3, ke(a, b));
    }
    if (M) {
      Eigen::MatrixXd me = Eigen::MatrixXd::Zero(n, n);
      for (const fstr::GaussPoint& g : fstr::mass_rule(e.type)) {
        jacobian(mesh, e, g.xi, j);
        Eigen::Map<Eigen::VectorXd> N(j.N, n);
        me.noalias() += (N * N.transpose()) * (m.rho * g.w * j.det);
      }
      for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
          for (int c = 0; c < 3; ++c)
            M->emplace_back(per * e.nodes[std::size_t(a)] + c, per * e.nodes[std::size_t(b)] + c, me(a, b));
    }
  }
}

// Constraints of a step: value per degree of freedom (NaN: free).
FstrStatus constraints(FstrRun& run, int step, std::vector<double>& fixed, int& ignoredRotations) {
  const int per = dofs_per_node(run.mesh);
  const std::vector<char> rotating = rotating_nodes(run.mesh);
  fixed.assign(std::size_t(per) * run.mesh.node_count(), std::numeric_limits<double>::quiet_NaN());
  ignoredRotations = 0;
  std::vector<int> nodes;
  for (const FstrCard& b : run.ctrl.boundary) {
    if (!active(run, b, step, CardKind::Boundary)) continue;
    if (b.dof1 > b.dof2) return stop(kExitSetup, "### Error: !BOUNDARY of " + b.target + ": the first degree of freedom exceeds the last");
    if (FstrStatus s = target_nodes(run, b.target, nodes); !s.ok()) return s;
    for (int d = b.dof1; d <= b.dof2; ++d) {
      bool ignored = d > per;
      for (int n : nodes) {
        if (d > per) break;
        if (d > 3 && !rotating[std::size_t(n)]) {
          ignored = true;
          continue;
        }
        fixed[std::size_t(per) * std::size_t(n) + std::size_t(d - 1)] = b.values[0];
      }
      if (ignored) ++ignoredRotations;
    }
  }
  // The nodes of solids have no rotations to solve for.
  for (std::size_t n = 0; per == 6 && n < rotating.size(); ++n)
    if (!rotating[n])
      for (int d = 3; d < 6; ++d) fixed[6 * n + std::size_t(d)] = 0.0;
  return FstrStatus();
}

// What the solid elements cannot take: constraints, moments and springs on rotations.
struct IgnoredRotations {
  int constraints = 0, loads = 0, springs = 0;
};

// One line of the message file for each kind of rotational entry that was left out, so that a
// moment or a rotational spring that had no effect does not pass unnoticed.
void note_rotations(const FstrRun& run, const IgnoredRotations& r) {
  if (!run.msg) return;
  if (r.constraints > 0) std::fprintf(run.msg, " %d rotational constraint(s) ignored: solid elements have no rotations\n", r.constraints);
  if (r.loads > 0)
    std::fprintf(run.msg, " %d rotational load(s) (!CLOAD on degrees of freedom 4 to 6) ignored: solid elements have no rotations, "
                          "the moments are not applied\n", r.loads);
  if (r.springs > 0)
    std::fprintf(run.msg, " %d rotational spring(s) (!SPRING on degrees of freedom 4 to 6) ignored: solid elements have no rotations\n",
                 r.springs);
}

// The loads of a step into `f` and its springs into `springs`; with `springsOnly` (the
// eigenvalue analysis, where loads play no part) the springs alone, the load cards left unread.
FstrStatus loads(FstrRun& run, int step, const std::vector<Material>& mats, Vec& f, std::vector<Triplet>& springs,
                 IgnoredRotations& ignored, bool springsOnly = false) {
  const HecmwMesh& mesh = run.mesh;
  const int per = dofs_per_node(mesh);
  const std::vector<char> rotating = rotating_nodes(mesh);
  f = Vec::Zero(Eigen::Index(per) * Eigen::Index(mesh.node_count()));
  std::vector<int> nodes;
  // The nodes of the card that have its degree of freedom (rotations: the nodes of shells); false
  // when some have not.
  auto takes = [&](int dof, std::vector<int>& list) {
    if (dof <= 3) return true;
    if (dof > per) {
      list.clear();
      return false;
    }
    const std::size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(), [&](int n) { return !rotating[std::size_t(n)]; }), list.end());
    return list.size() == before;
  };
  for (const FstrCard& c : run.ctrl.cload) {
    if (springsOnly) break;
    if (!active(run, c, step, CardKind::Load)) continue;
    if (c.dof1 > per) {
      ++ignored.loads;
      continue;
    }
    if (FstrStatus s = target_nodes(run, c.target, nodes); !s.ok()) return s;
    if (!takes(c.dof1, nodes)) ++ignored.loads;
    for (int n : nodes) f[per * n + c.dof1 - 1] += c.values[0];
  }
  for (const FstrCard& c : run.ctrl.spring) {
    if (!active(run, c, step, CardKind::Spring)) continue;
    if (c.dof1 > per) {
      ++ignored.springs;
      continue;
    }
    if (FstrStatus s = target_nodes(run, c.target, nodes); !s.ok()) return s;
    if (!takes(c.dof1, nodes)) ++ignored.springs;
    for (int n : nodes) springs.emplace_back(per * n + c.dof1 - 1, per * n + c.dof1 - 1, c.values[0]);
  }
  Jac j;
  for (const FstrCard& c : run.ctrl.dload) {
    if (springsOnly) break;
    if (!active(run, c, step, CardKind::Load)) continue;
    const std::string& t = c.type;
    if (t == "S" || (t.size() == 2 && t[0] == 'P' && t[1] >= '1' && t[1] <= '6')) {
      if (c.values.empty()) return stop(kExitSetup, "### Error: !DLOAD " + t + " of " + c.target + " without a pressure");
      std::vector<std::pair<int, int>> faces;
      if (t == "S") {
        if (FstrStatus s = target_faces(run, c.target, faces); !s.ok()) return s;
      } else {
        std::vector<int> elems;
        if (FstrStatus s = target_elements(run, c.target, elems); !s.ok()) return s;
        for (int e : elems) {
          const HecmwElement& el = mesh.elements[std::size_t(e)];
          if (fstr::is_shell(el.type))
            return stop(kExitSetup, "### Error: !DLOAD " + t + " of " + c.target + ": element " + std::to_string(el.id) +
                                        " is a shell (type " + std::to_string(el.type) + "), whose pressure is of type P0");
          int faceType = 0;
          if (fstr::face_nodes(el.type, t[1] - '0', faceType).empty())
            return stop(kExitSetup, "### Error: !DLOAD " + t + " of " + c.target + ": element " + std::to_string(el.id) + " (type " +
                                        std::to_string(el.type) + ") has no face " + t.substr(1));
          faces.emplace_back(e, t[1] - '0');
        }
      }
      const double p = c.values[0];
      for (const auto& [ei, face] : faces) {
        const HecmwElement& e = mesh.elements[std::size_t(ei)];
        std::vector<int> fn;
        for (const FacePoint& q : face_points(mesh, e, face, fn))
          for (std::size_t a = 0; a < fn.size(); ++a)
            for (int d = 0; d < 3; ++d) f[per * fn[a] + d] -= p * q.N[a] * q.n[d] * q.w;
      }
    } else if (t == "P0") {
      // A pressure on shells, against the normal of each element's node order.
      if (c.values.empty()) return stop(kExitSetup, "### Error: !DLOAD P0 of " + c.target + " without a pressure");
      std::vector<int> elems;
      if (FstrStatus s = target_elements(run, c.target, elems); !s.ok()) return s;
      const double p = c.values[0];
      for (int ei : elems) {
        const HecmwElement& e = mesh.elements[std::size_t(ei)];
        if (!fstr::is_shell(e.type))
          return stop(kExitSetup, "### Error: !DLOAD P0 of " + c.target + ": element " + std::to_string(e.id) + " (type " +
                                      std::to_string(e.type) + ") is no shell; a solid's faces take P1 to P6 or S");
        fstr::ShellFrame sf;
        if (!shell_frame_of(mesh, e, sf)) continue;
        const std::array<double, 4> w = fstr::shell_shape_areas(sf);
        for (std::size_t a = 0; a < e.nodes.size(); ++a)
          for (int d = 0; d < 3; ++d) f[per * e.nodes[a] + d] -= p * w[a] * sf.R[2][d];
      }
    } else if (t == "BX" || t == "BY" || t == "BZ" || t == "GRAV") {
      double body[3] = {0, 0, 0};
      if (t == "GRAV") {
        if (c.values.size() < 4) return stop(kExitSetup, "### Error: !DLOAD GRAV needs the acceleration and its direction");
        // The acceleration pulls along the direction, whatever the direction vector's length.
        const double x = c.values[1], y = c.values[2], z = c.values[3];
        const double length = std::sqrt(x * x + y * y + z * z);
        if (!(length > 0) || !std::isfinite(length)) {
          char b[128];
          std::snprintf(b, sizeof(b), "%g, %g, %g", x, y, z);
          return stop(kExitSetup, "### Error: !DLOAD GRAV of " + c.target + ": the direction " + b + " has no length");
        }
        for (int d = 0; d < 3; ++d) body[d] = c.values[0] * c.values[std::size_t(1 + d)] / length;
      } else {
        if (c.values.empty()) return stop(kExitSetup, "### Error: !DLOAD " + t + " without a value");
        body[t[1] - 'X'] = c.values[0];
      }
      std::vector<int> elems;
      if (FstrStatus s = target_elements(run, c.target, elems); !s.ok()) return s;
      for (int ei : elems) {
        const HecmwElement& e = mesh.elements[std::size_t(ei)];
        const double rho = t == "GRAV" ? mats[std::size_t(e.section)].rho : 1.0;
        if (t == "GRAV" && !mats[std::size_t(e.section)].has_density)
          return stop(kExitSetup, "### Error: gravity on material " + mats[std::size_t(e.section)].name + ", which has no density");
        if (t == "GRAV" && mats[std::size_t(e.section)].density_over_temperature)
          return density_read_at_no_temperature(mats[std::size_t(e.section)]);
        // A density of 0 or below would give a part no weight or make gravity lift it.
        if (t == "GRAV" && !(rho > 0)) {
          char b[64];
          std::snprintf(b, sizeof(b), "%g", rho);
          return stop(kExitSetup, "### Error: gravity on material " + mats[std::size_t(e.section)].name + ", whose density " + b +
                                      " is not positive");
        }
        if (fstr::is_shell(e.type)) {
          fstr::ShellFrame sf;
          if (!shell_frame_of(mesh, e, sf)) continue;
          const std::array<double, 4> w = fstr::shell_shape_areas(sf);
          const double th = shell_thickness(mesh, e);
          for (std::size_t a = 0; a < e.nodes.size(); ++a)
            for (int d = 0; d < 3; ++d) f[per * e.nodes[a] + d] += rho * body[d] * th * w[a];
          continue;
        }
        for (const fstr::GaussPoint& g : fstr::mass_rule(e.type)) {
          jacobian(mesh, e, g.xi, j);
          for (std::size_t a = 0; a < e.nodes.size(); ++a)
            for (int d = 0; d < 3; ++d) f[per * e.nodes[a] + d] += rho * body[d] * j.N[a] * g.w * j.det;
        }
      }
    } else if (t == "CENT") {
      // The centrifugal load of a turn at the angular velocity w about the axis through a point
      // along a direction: rho w^2 times the distance vector from the axis.
      if (c.values.size() < 7) return stop(kExitSetup, "### Error: !DLOAD CENT of " + c.target + " needs the angular velocity, a point of the axis and its direction");
      const double w2 = c.values[0] * c.values[0];
      const double p0[3] = {c.values[1], c.values[2], c.values[3]};
      double axis[3] = {c.values[4], c.values[5], c.values[6]};
      const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
      if (!(length > 0) || !std::isfinite(length))
        return stop(kExitSetup, "### Error: !DLOAD CENT of " + c.target + ": the axis has no direction");
      for (double& a : axis) a /= length;
      auto away = [&](const double x[3], double out[3]) {
        const double r[3] = {x[0] - p0[0], x[1] - p0[1], x[2] - p0[2]};
        const double along = r[0] * axis[0] + r[1] * axis[1] + r[2] * axis[2];
        for (int d = 0; d < 3; ++d) out[d] = r[d] - along * axis[d];
      };
      std::vector<int> elems;
      if (FstrStatus s = target_elements(run, c.target, elems); !s.ok()) return s;
      for (int ei : elems) {
        const HecmwElement& e = mesh.elements[std::size_t(ei)];
        const Material& m = mats[std::size_t(e.section)];
        if (!m.has_density) return stop(kExitSetup, "### Error: a rotation (!DLOAD CENT) on material " + m.name + ", which has no density");
        if (m.density_over_temperature) return density_read_at_no_temperature(m);
        if (!(m.rho > 0)) return stop(kExitSetup, "### Error: a rotation (!DLOAD CENT) on material " + m.name + ", whose density is not positive");
        double r[3];
        if (fstr::is_shell(e.type)) {
          fstr::ShellFrame sf;
          if (!shell_frame_of(mesh, e, sf)) continue;
          const std::array<double, 4> w = fstr::shell_shape_areas(sf);
          const double th = shell_thickness(mesh, e);
          for (std::size_t a = 0; a < e.nodes.size(); ++a) {
            away(&mesh.xyz[3 * std::size_t(e.nodes[a])], r);
            for (int d = 0; d < 3; ++d) f[per * e.nodes[a] + d] += m.rho * w2 * r[d] * th * w[a];
          }
          continue;
        }
        for (const fstr::GaussPoint& g : fstr::mass_rule(e.type)) {
          jacobian(mesh, e, g.xi, j);
          double x[3] = {0, 0, 0};
          for (std::size_t a = 0; a < e.nodes.size(); ++a)
            for (int d = 0; d < 3; ++d) x[d] += j.N[a] * mesh.xyz[3 * std::size_t(e.nodes[a]) + std::size_t(d)];
          away(x, r);
          for (std::size_t a = 0; a < e.nodes.size(); ++a)
            for (int d = 0; d < 3; ++d) f[per * e.nodes[a] + d] += m.rho * w2 * r[d] * j.N[a] * g.w * j.det;
        }
      }
    } else {
      return stop(kExitUnsupported, "### Error: the load type " + t + " of !DLOAD is not supported by the linear static analysis");
    }
  }
  return FstrStatus();
}

// Splits K into the free block and the coupling with prescribed values.
struct Reduced {
  std::vector<int> eq;  // dof -> equation, -1 when prescribed
  int neq = 0;
  SpMat Kff;
  Vec rhs;
};

void reduce(const SpMat& K, const std::vector<double>& fixed, const Vec& f, Reduced& r) {
  const std::size_t n = fixed.size();
  r.eq.assign(n, -1);
  r.neq = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (std::isnan(fixed[i])) r.eq[i] = r.neq++;
  r.rhs = Vec::Zero(r.neq);
  std::vector<Triplet> t;
  t.reserve(std::size_t(K.nonZeros()));
  for (int col = 0; col < K.outerSize(); ++col)
    for (SpMat::InnerIterator it(K, col); it; ++it) {
      const int i = r.eq[std::size_t(it.row())], k = r.eq[std::size_t(col)];
      if (i >= 0 && k >= 0) t.emplace_back(i, k, it.value());
      else if (i >= 0) r.rhs[i] -= it.value() * fixed[std::size_t(col)];
    }
  for (std::size_t d = 0; d < n; ++d)
    if (r.eq[d] >= 0) r.rhs[r.eq[d]] += f[Eigen::Index(d)];
  r.Kff.resize(r.neq, r.neq);
  r.Kff.setFromTriplets(t.begin(), t.end());
}

// Nodal strains and stresses, averaged over the elements at each node; a shell's those of its
// surface on the side of its normal.
// The temperature field of a structural analysis (!TEMPERATURE), which strains each solid by
// alpha(T) (T - Tref) - alpha(T0) (T0 - Tref) about the reference temperature (!REFTEMP), T0 the
// initial temperature (the reference where none is given).
struct ThermalField {
  bool active = false;
  double reference = 0;
  std::vector<double> T, T0;  // by node
  double strain(const Material& m, double t, double t0) const {
    if (m.expansion.empty()) return 0.0;
    return interpolate(m.expansion, t) * (t - reference) - interpolate(m.expansion, t0) * (t0 - reference);
  }
  // Along x, y and z: an orthotropic material's constant coefficients, else the isotropic one.
  void strains(const Material& m, double t, double t0, double out[3]) const {
    for (int d = 0; d < 3; ++d) out[d] = m.orthotropic_expansion ? m.expansion3[d] * (t - t0) : strain(m, t, t0);
  }
};

void nodal_stress(const FstrRun& run, const std::vector<Material>& mats, const std::vector<double>& u, std::vector<double>& strain,
                  std::vector<double>& stress, const ThermalField* thermal = nullptr) {
  const HecmwMesh& mesh = run.mesh;
  const std::size_t nn = mesh.node_count();
  const std::size_t per = std::size_t(dofs_per_node(mesh));
  strain.assign(6 * nn, 0.0);
  stress.assign(6 * nn, 0.0);
  std::vector<int> count(nn, 0);
  Jac j;
  for (const HecmwElement& e : mesh.elements) {
    const Material& m = mats[std::size_t(e.section)];
    if (fstr::is_shell(e.type)) {
      fstr::ShellFrame sf;
      if (!shell_frame_of(mesh, e, sf)) continue;
      double ue[24] = {0};
      for (int a = 0; a < sf.n; ++a)
        for (int c = 0; c < 6; ++c) ue[6 * a + c] = u[per * std::size_t(e.nodes[std::size_t(a)]) + std::size_t(c)];
      for (int a = 0; a < sf.n; ++a) {
        double eps[6], sig[6];
        fstr::shell_surface_state(sf, m.E, m.nu, shell_thickness(mesh, e), ue, a, eps, sig);
        const std::size_t node = std::size_t(e.nodes[std::size_t(a)]);
        for (int r = 0; r < 6; ++r) {
          strain[6 * node + std::size_t(r)] += eps[r];
          stress[6 * node + std::size_t(r)] += sig[r];
        }
        ++count[node];
      }
      continue;
    }
    double D[6][6];
    material_elasticity(m, D);
    const auto& nat = fstr::node_coords(e.type);
    for (std::size_t k = 0; k < e.nodes.size(); ++k) {
      const double xi[3] = {nat[k][0], nat[k][1], nat[k][2]};
      jacobian(mesh, e, xi, j);
      double eps[6] = {0, 0, 0, 0, 0, 0};
      for (std::size_t a = 0; a < e.nodes.size(); ++a) {
        double B[6][3];
        bmatrix(j, int(a), B);
        for (int r = 0; r < 6; ++r)
          for (int c = 0; c < 3; ++c) eps[r] += B[r][c] * u[per * std::size_t(e.nodes[a]) + std::size_t(c)];
      }
      const std::size_t node = std::size_t(e.nodes[k]);
      // The stress of the strain beyond the thermal one.
      double elastic[6] = {eps[0], eps[1], eps[2], eps[3], eps[4], eps[5]};
      if (thermal && thermal->active) {
        double th[3];
        thermal->strains(m, thermal->T[node], thermal->T0[node], th);
        for (int r = 0; r < 3; ++r) elastic[r] -= th[r];
      }
      for (int r = 0; r < 6; ++r) {
        double s = 0;
        for (int c = 0; c < 6; ++c) s += D[r][c] * elastic[c];
        strain[6 * node + std::size_t(r)] += eps[r];
        stress[6 * node + std::size_t(r)] += s;
      }
      ++count[node];
    }
  }
  for (std::size_t i = 0; i < nn; ++i)
    if (count[i] > 0)
      for (int r = 0; r < 6; ++r) {
        strain[6 * i + std::size_t(r)] /= count[i];
        stress[6 * i + std::size_t(r)] /= count[i];
      }
}

double mises(const double* s) {
  const double a = s[0] - s[1], b = s[1] - s[2], c = s[2] - s[0];
  return std::sqrt(0.5 * (a * a + b * b + c * c) + 3 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
}

// Principal values (descending) of a symmetric tensor given as xx, yy, zz, xy, yz, zx; `shear`
// scales the off-diagonal entries (0.5 for engineering strains).
void principal(const double* s, double shear, double* out) {
  Eigen::Matrix3d m;
  m << s[0], shear * s[3], shear * s[5], shear * s[3], s[1], shear * s[4], shear * s[5], shear * s[4], s[2];
  Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> es(m, Eigen::EigenvaluesOnly);
  const Eigen::Vector3d v = es.eigenvalues();
  out[0] = v[2];
  out[1] = v[1];
  out[2] = v[0];
}

// An item of !OUTPUT_RES switches that item on or off; the items it does not name keep their
// defaults, so that turning one item off or an extra one on loses none of the others.
bool output_on(const FstrControl& c, const std::string& key, bool fallback) {
  const auto it = c.output_res.find(key);
  return it == c.output_res.end() ? fallback : it->second;
}

// Nested-dissection ordering (METIS) alone: CHOLMOD's default of trying several orderings costs
// more than it saves on solid meshes.
void configure(Solver& solver) {
  solver.cholmod().nmethods = 1;
  solver.cholmod().method[0].ordering = CHOLMOD_METIS;
  solver.cholmod().postorder = 1;
}

// The residual b - A x, each product and sum carried with its rounding error (Ogita, Rump and
// Oishi's compensated dot product): as exact as in twice the precision, which keeps what is left
// of b visible below the rounding of the products in double (some 1e-16 of |A| |x|, as much as
// b itself in an ill-conditioned model).
Vec residual(const SpMat& A, const Vec& x, const Vec& b) {
  Vec s = b, c = Vec::Zero(b.size());
  for (int col = 0; col < A.outerSize(); ++col) {
    const double xc = x[col];
    for (SpMat::InnerIterator it(A, col); it; ++it) {
      const Eigen::Index i = it.row();
      const double p = -it.value() * xc;
      const double pe = std::fma(-it.value(), xc, -p);
      const double t = s[i] + p;
      const double z = t - s[i];
      c[i] += ((s[i] - (t - z)) + (p - z)) + pe;
      s[i] = t;
    }
  }
  return s + c;
}

// The stiffness that the weakest motion of the model keeps, v'Av / v'Dv (D the diagonal of A),
// with v from inverse iteration with the factor: a fraction of the stiffness of its degrees of
// freedom taken one by one. A motion that nothing resists (a part free to move or to turn, a
// mechanism) keeps only what the rounding of the element matrices leaves, some 1e-16; a held
// part keeps far more, however small the pivots of its factor (some 1e-13 for a solid plate of
// aspect 1000 in one layer of elements, whose pivots fall to 1e-12 of their diagonal entries and
// below, where those of a hinged part may stay at 1e-10).
double weakest_stiffness(const Solver& solver, const SpMat& A) {
  const Eigen::Index n = A.rows();
  Vec v(n);
  std::uint64_t seed = 0x9e3779b97f4a7c15ull;
  for (Eigen::Index i = 0; i < n; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    v[i] = double(seed >> 11) / double(1ull << 53) - 0.5;
  }
  const Vec diag = A.diagonal();
  double weakest = std::numeric_limits<double>::infinity();
  for (int it = 0; it < 3; ++it) {
    v = solver.solve(v);
    const double size = v.cwiseAbs().maxCoeff();
    if (!std::isfinite(size) || !(size > 0)) return 0.0;
    v /= size;
    const Vec Av = -residual(A, v, Vec::Zero(n));
    long double num = 0, den = 0;
    for (Eigen::Index i = 0; i < n; ++i) {
      num += static_cast<long double>(v[i]) * Av[i];
      den += static_cast<long double>(v[i]) * v[i] * diag[i];
    }
    if (!(den > 0)) return 0.0;
    weakest = std::min(weakest, double(num / den));
  }
  return weakest;
}

// A weakest motion that keeps no more than eight units of rounding is one that nothing resists
// (free motions keep some 1e-16), or one that the rounding of the element matrices hides (a solid
// plate of aspect 3000 in one layer keeps some 1e-15, and its displacements are off by 10 %).
constexpr double kSingularStiffness = 8 * std::numeric_limits<double>::epsilon();

// Factors A, refusing a matrix that does not factor or is singular; `hint` says what a model of
// that matrix may lack (supports, a fixed temperature), which both refusals name.
FstrStatus factor(Solver& solver, const SpMat& A, const std::string& what, const std::string& hint) {
  configure(solver);
  solver.compute(A);
  if (solver.info() != Eigen::Success)
    return stop(kExitNumerical, "### Error: the " + what + " matrix is not positive definite (" + hint +
                                    "; or a part is too thin or too slender for double precision, or a material is invalid)");
  // A singular matrix (a part free to move or to turn, a mechanism, a body without a fixed
  // temperature) often factorises on rounding errors alone and solves to nonsense. Small pivots
  // do not tell it from a thin or slender part that is held, nor large ones from a hinged part:
  // the weakest motion itself shows whether anything resists it.
  const double weakest = weakest_stiffness(solver, A);
  if (!(weakest > kSingularStiffness)) {
    char b[200];
    std::snprintf(b, sizeof(b), "; or a part is too thin or too slender for double precision: its weakest mode keeps %.3E of "
                  "the stiffness of its degrees of freedom, at most %.1E", weakest, kSingularStiffness);
    return stop(kExitNumerical, "### Error: the " + what + " matrix is singular (" + hint + b + ")");
  }
  return FstrStatus();
}

// The solution of A x = b by the factor of A, refined with exact residuals while the corrections
// shrink. A thin or slender part leaves the first solution of a direct solver few digits (3e-4 of
// the largest displacement wrong for a plate of aspect 1000 in one quadratic hexahedron), which
// the refinement restores to those of the matrix.
struct Refinement {
  int steps = 0;
  double change = 0;    // the last correction, as a fraction of the solution
  double residual = 0;  // the largest entry of b - A x over the largest of b
};
constexpr int kRefinementSteps = 10;
// A solution still changing by more than this fraction of itself has not settled.
constexpr double kUnsettled = 1e-8;
// Even the solution rounded to double leaves some rounding of |A| |x| of the loads unbalanced;
// more than this fraction of the largest load is worth a warning (1e-3 for the plate of aspect
// 1000, 1e-7 for aspect 100, 1e-11 for a stocky part).
constexpr double kUnbalanced = 1e-6;

Vec solve_refined(const Solver& solver, const SpMat& A, const Vec& b, Refinement& out) {
  out = Refinement();
  Vec x = solver.solve(b);
  if (!x.allFinite()) return x;
  double last = x.cwiseAbs().maxCoeff();
  for (int step = 0; step < kRefinementSteps && last > 0; ++step) {
    const Vec dx = solver.solve(residual(A, x, b));
    const double size = dx.cwiseAbs().maxCoeff();
    // A correction that does not shrink would take the solution away from the answer.
    if (!std::isfinite(size) || !(size < last)) break;
    x += dx;
    last = size;
    ++out.steps;
    const double xmax = x.cwiseAbs().maxCoeff();
    out.change = xmax > 0 ? size / xmax : 0.0;
    if (out.change <= std::numeric_limits<double>::epsilon()) break;
  }
  const double bmax = b.cwiseAbs().maxCoeff();
  out.residual = bmax > 0 ? residual(A, x, b).cwiseAbs().maxCoeff() / bmax : 0.0;
  return x;
}

// A solution that leaves a part of the loads unbalanced, or whose refinement did not settle, is
// written with a warning rather than as accurate.
void note_refinement(const FstrRun& run, const std::string& what, const Refinement& r) {
  if (!(r.change > kUnsettled) && !(r.residual > kUnbalanced)) return;
  char b[400];
  std::snprintf(b, sizeof(b),
                " ### Warning: the %s equations are ill-conditioned: after %d refinement step(s) the solution changes by %.3E of "
                "itself and leaves %.3E of the largest load unbalanced at a node; the results hold fewer digits\n",
                what.c_str(), r.steps, r.change, r.residual);
  write_all(run.log, b);
  write_all(run.msg, b);
}

// A free degree of freedom without any stiffness (a node that a spring holds along another
// direction only; the nodes that nothing holds take no equations) leaves the matrix singular; it
// is named, rather than reported as a model that is not supported enough.
FstrStatus check_connected(const FstrRun& run, const Reduced& r, int dofsPerNode) {
  const Vec diag = r.Kff.diagonal();
  std::vector<char> inElement;
  for (std::size_t d = 0; d < r.eq.size(); ++d) {
    if (r.eq[d] < 0 || diag[r.eq[d]] != 0) continue;
    const std::size_t node = d / std::size_t(dofsPerNode);
    const long long id = run.mesh.node_id[node];
    if (inElement.empty()) inElement = element_nodes(run.mesh);
    std::string what = "node " + std::to_string(id) + (inElement[node] ? " has no stiffness" : " belongs to no element");
    if (inElement[node] && dofsPerNode == 1) what = "node " + std::to_string(id) + " has no conductivity";
    if (dofsPerNode > 1) what += " and its degree of freedom " + std::to_string(d % std::size_t(dofsPerNode) + 1) + " is free";
    else what += " and has no fixed temperature";
    return stop(kExitNumerical, "### Error: " + what + ": constrain the node or remove it from the mesh");
  }
  return FstrStatus();
}

FstrStatus check_structural_materials(const FstrRun& run, const std::vector<Material>& mats, bool density) {
  // A shell section takes one Young's modulus and one Poisson's ratio.
  for (const HecmwElement& e : run.mesh.elements)
    if (fstr::is_shell(e.type) && e.section >= 0 && mats[std::size_t(e.section)].orthotropic)
      return stop(kExitUnsupported, "### Error: material " + mats[std::size_t(e.section)].name +
                                        " is orthotropic on shell elements, which this solver does not support");
  for (const Material& m : mats) {
    if (!m.elastic) return stop(kExitSetup, "### Error: material " + m.name + " has no elastic values (!ELASTIC)");
    if (m.orthotropic) {
      double D[6][6];
      bool positive = true;
      for (int i : {0, 1, 2, 6, 7, 8}) positive = positive && m.ortho[i] > 0;
      if (!positive || !material_elasticity(m, D))
        return stop(kExitSetup, "### Error: material " + m.name + " has orthotropic constants that give no positive definite stiffness");
    } else if (!(m.E > 0) || !(m.nu > -1 && m.nu < 0.5)) {
      return stop(kExitSetup, "### Error: material " + m.name + " has an invalid Young's modulus or Poisson's ratio");
    }
    if (density && (!m.has_density || !(m.rho > 0)))
      return stop(kExitSetup, "### Error: material " + m.name + " has no positive density (!DENSITY), which the eigenvalue analysis needs");
    if (density && m.density_over_temperature) return density_read_at_no_temperature(m);
  }
  return FstrStatus();
}

}  // namespace

// =============================================================================================

FstrStatus fstr_check_setup(FstrRun& run) {
  const FstrControl& c = run.ctrl;
  if (!c.unsupported.empty())
    return stop(kExitUnsupported, "### Error: " + c.unsupported.front() + " is not supported by this solver (linear static, eigenvalue and heat analyses only)");
  if (run.mesh.contact_pairs > 0 && c.solution != kElemCheck && c.solution != kNzProf)
    return stop(kExitUnsupported, "### Error: contact pairs are not supported by this solver");
  if (run.mesh.equations > 0 && c.solution != kElemCheck && c.solution != kNzProf)
    return stop(kExitUnsupported, "### Error: constraint equations (!EQUATION) are not supported by this solver");
  for (const HecmwElement& e : run.mesh.elements)
    if (e.section < 0 && c.solution != kElemCheck && c.solution != kNzProf)
      return stop(kExitSetup, "### Error: element " + std::to_string(e.id) + " has no section");
  if (run.mesh.has_shells() && c.solution != kElemCheck && c.solution != kNzProf && c.solution != kStatic && c.solution != kEigen)
    return stop(kExitUnsupported, "### Error: shell elements (731, 741) are supported by the linear static and eigenvalue analyses only");
  // A transient heat analysis takes its heat cards' histories from their amplitudes.
  const bool transientHeat = c.solution == kHeat && c.heat_dt > 0;
  for (const auto* list :
       {&c.boundary, &c.cload, &c.dload, &c.spring, &c.fixtemp, &c.cflux, &c.sflux, &c.sfilm, &c.dflux, &c.sradiate}) {
    const bool heatCard = list == &c.fixtemp || list == &c.cflux || list == &c.sflux || list == &c.sfilm ||
                          list == &c.dflux || list == &c.sradiate;
    for (const FstrCard& card : *list)
      for (const std::string& amp : {card.amp, card.amp2}) {
        if (amp.empty()) continue;
        if (!transientHeat || !heatCard)
          return stop(kExitUnsupported, "### Error: amplitude " + amp + " of " + card.target + ": time-dependent loads need a transient analysis, which this solver does not support");
        const auto found = run.mesh.amplitudes.find(amp);
        if (found == run.mesh.amplitudes.end() || found->second.empty())
          return stop(kExitSetup, "### Error: amplitude " + amp + " of " + card.target + " is not defined in the mesh (!AMPLITUDE)");
        // Its rows are joined in their order: a time that falls below the one before would take
        // a value of the wrong rows. A time given twice is a jump at that time.
        const std::vector<std::pair<double, double>>& rows = found->second;
        for (std::size_t i = 0; i < rows.size(); ++i)
          if (!std::isfinite(rows[i].second) || (i > 0 && rows[i].second < rows[i - 1].second)) {
            char b[96];
            std::snprintf(b, sizeof(b), "time %.17g of its point %zu", rows[i].second, i + 1);
            return stop(kExitSetup, "### Error: amplitude " + amp + " of " + card.target + ": " + b +
                                        (std::isfinite(rows[i].second) ? " comes before the time of the point before it"
                                                                       : " is no number") +
                                        "; an amplitude's times must rise");
          }
      }
  }
  return FstrStatus();
}

FstrStatus fstr_commit_results(FstrRun& run) {
  FstrStatus status;
  std::string error;
  std::size_t done = 0;
  for (; done < run.pending_results.size(); ++done) {
    const auto& [temp, name] = run.pending_results[done];
    if (!hecmw::commit_replacement(temp, name, error)) {
      status = stop(kExitOutput, "### Error: cannot write the result file " + name + " (" + error + ")");
      ++done;
      break;
    }
  }
  run.pending_results.erase(run.pending_results.begin(), run.pending_results.begin() + std::ptrdiff_t(done));
  fstr_discard_results(run);
  return status;
}

void fstr_discard_results(FstrRun& run) {
  for (const auto& pending : run.pending_results) hecmw::discard_replacement(pending.first);
  run.pending_results.clear();
}

FstrStatus fstr_write_vis_ini(FstrRun& run) {
  for (const std::vector<std::string>& block : run.ctrl.visual_blocks) {
    std::string error;
    const int fd = hecmw::open_write("hecmw_vis.ini", error);
    if (fd < 0)
      return stop(kExitOutput, "Error: cannot create file:\"" + hecmw::compose("hecmw_vis.ini") + "\" for visualization (" + error + ")");
    std::FILE* f = ::fdopen(fd, "w");
    if (!f) {
      ::close(fd);
      return stop(kExitOutput, "Error: cannot create file:\"" + hecmw::compose("hecmw_vis.ini") + "\" for visualization");
    }
    for (const std::string& l : block) std::fprintf(f, "%s\n", l.c_str());
    if (std::fclose(f) != 0)
      return stop(kExitOutput, "Error: cannot create file:\"" + hecmw::compose("hecmw_vis.ini") + "\" for visualization");
  }
  return FstrStatus();
}

void static_echo(FstrRun& run) {
  if (!run.msg) return;
  std::fprintf(run.msg, " Number of nodes: %zu\n Number of elements: %zu\n", run.mesh.node_count(), run.mesh.elements.size());
  std::fprintf(run.msg, " Boundary conditions: %zu, concentrated loads: %zu, distributed loads: %zu\n", run.ctrl.boundary.size(),
               run.ctrl.cload.size(), run.ctrl.dload.size());
}

void heat_echo(FstrRun& run) {
  if (!run.msg) return;
  std::fprintf(run.msg, " DT    = %12.4E\n ETIME = %12.4E\n ITMAX = %d\n EPS   = %12.4E\n", run.ctrl.heat_dt, run.ctrl.heat_etime,
               run.ctrl.heat_itmax, run.ctrl.heat_eps);
}

FstrStatus fstr_precheck(FstrRun& run) {
  const HecmwMesh& mesh = run.mesh;
  std::size_t bad = 0;
  double total = 0, vmin = std::numeric_limits<double>::infinity(), vmax = 0;
  std::string report;
  char b[256];
  for (const HecmwElement& e : mesh.elements) {
    double v;
    const double low = min_jacobian(mesh, e, v);
    total += v;
    vmin = std::min(vmin, v);
    vmax = std::max(vmax, v);
    if (!(low > 0)) {
      ++bad;
      std::snprintf(b, sizeof(b), " ### ELEMCHECK: element %lld (type %d) is inverted or degenerate: Jacobian determinant %.6E, volume %.6E\n",
                    e.id, e.type, low, v);
      report += b;
    }
  }
  std::snprintf(b, sizeof(b), " ### ELEMCHECK: %zu elements, %zu inverted or degenerate; total volume %.6E, element volumes %.6E to %.6E\n",
                mesh.elements.size(), bad, total, vmin, vmax);
  report += b;
  std::fputs(report.c_str(), stdout);
  write_all(run.msg, report);
  write_all(run.log, report);
  return FstrStatus();
}

namespace {

// The nodal temperatures of the !TEMPERATURE cards and the forces of their thermal strains.
FstrStatus thermal_field(FstrRun& run, const std::vector<Material>& mats, ThermalField& tf, Vec& f) {
  const FstrControl& c = run.ctrl;
  const HecmwMesh& mesh = run.mesh;
  const std::size_t nn = mesh.node_count();
  if (c.temperature.empty()) return FstrStatus();
  if (mesh.initial_conditions > 0)
    return stop(kExitUnsupported, "### Error: the mesh file's !INITIAL CONDITION is not read by this solver: give the initial "
                                  "temperatures of the temperature field in the control file (!INITIAL_CONDITION)");
  tf.active = true;
  tf.reference = c.reftemp;
  tf.T0.assign(nn, c.reftemp);
  std::vector<int> nodes;
  for (const auto& [target, value] : c.initial_temperature) {
    if (FstrStatus s = target_nodes(run, target, nodes); !s.ok()) return s;
    for (int n : nodes) tf.T0[std::size_t(n)] = value;
  }
  tf.T = tf.T0;
  for (const auto& [target, value] : c.temperature) {
    if (FstrStatus s = target_nodes(run, target, nodes); !s.ok()) return s;
    for (int n : nodes) tf.T[std::size_t(n)] = value;
  }
  const std::size_t per = std::size_t(dofs_per_node(mesh));
  f = Vec::Zero(Eigen::Index(per * nn));
  Jac j;
  for (const HecmwElement& e : mesh.elements) {
    const Material& m = mats[std::size_t(e.section)];
    if (m.expansion.empty() && !m.orthotropic_expansion) continue;
    if (fstr::is_shell(e.type))
      return stop(kExitUnsupported, "### Error: the thermal strain of the shell elements of material " + m.name +
                                        " (!TEMPERATURE with !EXPANSION_COEFF) is not supported by this solver");
    double D[6][6];
    material_elasticity(m, D);
    for (const fstr::GaussPoint& g : fstr::stiffness_rule(e.type)) {
      jacobian(mesh, e, g.xi, j);
      double t = 0, t0 = 0;
      for (std::size_t a = 0; a < e.nodes.size(); ++a) {
        t += j.N[a] * tf.T[std::size_t(e.nodes[a])];
        t0 += j.N[a] * tf.T0[std::size_t(e.nodes[a])];
      }
      double th[3];
      tf.strains(m, t, t0, th);
      if (th[0] == 0 && th[1] == 0 && th[2] == 0) continue;
      double sigma[6];
      for (int r = 0; r < 6; ++r) sigma[r] = D[r][0] * th[0] + D[r][1] * th[1] + D[r][2] * th[2];
      for (std::size_t a = 0; a < e.nodes.size(); ++a) {
        double B[6][3];
        bmatrix(j, int(a), B);
        for (int d = 0; d < 3; ++d) {
          double v = 0;
          for (int r = 0; r < 6; ++r) v += B[r][d] * sigma[r];
          f[Eigen::Index(per * std::size_t(e.nodes[a]) + std::size_t(d))] += v * g.w * j.det;
        }
      }
    }
  }
  return FstrStatus();
}

}  // namespace

FstrStatus fstr_solve_static(FstrRun& run) {
  std::vector<Material> mats;
  if (FstrStatus s = resolve_materials(run, mats); !s.ok()) return s;
  if (FstrStatus s = check_structural_materials(run, mats, false); !s.ok()) return s;
  if (FstrStatus s = check_jacobians(run); !s.ok()) return s;
  const std::size_t per = std::size_t(dofs_per_node(run.mesh));
  const std::size_t ndof = per * run.mesh.node_count();
  auto t0 = std::chrono::steady_clock::now();
  std::vector<Triplet> t;
  assemble_structure(run, mats, &t, nullptr);
  const std::size_t elementTriplets = t.size();
  phase(run, "element matrices", t0);
  const int steps = std::max<int>(1, int(run.ctrl.steps.size()));
  ThermalField thermal;
  Vec thermalLoad;
  if (FstrStatus s = thermal_field(run, mats, thermal, thermalLoad); !s.ok()) return s;
  std::size_t noted = 0;
  for (int step = 0; step < steps; ++step) {
    t.resize(elementTriplets);
    std::vector<double> fixed;
    IgnoredRotations rotations;
    if (FstrStatus s = constraints(run, run.ctrl.steps.empty() ? -1 : step, fixed, rotations.constraints); !s.ok()) return s;
    Vec f;
    if (FstrStatus s = loads(run, run.ctrl.steps.empty() ? -1 : step, mats, f, t, rotations); !s.ok()) return s;
    // The temperature field holds through every step.
    if (thermal.active) f += thermalLoad;
    note_rotations(run, rotations);
    // The nodes that nothing holds keep 0, whatever is prescribed or loaded there.
    const LeftOut leftOut = left_out_nodes(run, run.ctrl.steps.empty() ? -1 : step, true);
    if (step == 0 || leftOut.count != noted) note_left_out(run, leftOut);
    noted = leftOut.count;
    {
      ActsOnNothing prescribed, loaded;
      for (std::size_t i = 0; i < run.mesh.node_count(); ++i) {
        if (!leftOut.node[i]) continue;
        bool value = false, load = false;
        for (std::size_t d = per * i; d < per * (i + 1); ++d) {
          value = value || (!std::isnan(fixed[d]) && fixed[d] != 0);
          load = load || f[Eigen::Index(d)] != 0;
          fixed[d] = 0.0;
          f[Eigen::Index(d)] = 0.0;
        }
        if (value) prescribed.add(run.mesh.node_id[i]);
        if (load) loaded.add(run.mesh.node_id[i]);
      }
      warn_acts_on_nothing(run, prescribed, "!BOUNDARY prescribes a value other than 0 at");
      warn_acts_on_nothing(run, loaded, "!CLOAD loads");
    }
    SpMat K{Eigen::Index(ndof), Eigen::Index(ndof)};
    K.setFromTriplets(t.begin(), t.end());
    Reduced r;
    reduce(K, fixed, f, r);
    phase(run, "assembly and constraints", t0);
    std::vector<double> u(ndof, 0.0);
    if (FstrStatus s = check_connected(run, r, int(per)); !s.ok()) return s;
    if (r.neq > 0) {
      Solver solver;
      if (FstrStatus s = factor(solver, r.Kff, "stiffness", "the model is not supported enough: a part can move or turn freely, or parts are joined only at a node or an edge");
          !s.ok())
        return s;
      phase(run, "factorisation", t0);
      Refinement refinement;
      const Vec x = solve_refined(solver, r.Kff, r.rhs, refinement);
      if (solver.info() != Eigen::Success || !x.allFinite()) return stop(kExitNumerical, "### Error: the static solution failed");
      note_refinement(run, "stiffness", refinement);
      for (std::size_t d = 0; d < ndof; ++d) u[d] = r.eq[d] >= 0 ? x[r.eq[d]] : fixed[d];
    } else {
      for (std::size_t d = 0; d < ndof; ++d) u[d] = fixed[d];
    }
    // Reactions at the prescribed degrees of freedom.
    Eigen::Map<const Vec> uv(u.data(), Eigen::Index(ndof));
    const Vec Ku = K * uv;
    std::vector<double> reaction(ndof, 0.0);
    for (std::size_t d = 0; d < ndof; ++d)
      if (r.eq[d] < 0) reaction[d] = Ku[Eigen::Index(d)] - f[Eigen::Index(d)];
    std::vector<double> strain, stress, vm(run.mesh.node_count()), pstress(3 * run.mesh.node_count()), pstrain(3 * run.mesh.node_count());
    phase(run, "solution and reactions", t0);
    nodal_stress(run, mats, u, strain, stress, &thermal);
    for (std::size_t i = 0; i < run.mesh.node_count(); ++i) {
      vm[i] = mises(&stress[6 * i]);
      principal(&stress[6 * i], 1.0, &pstress[3 * i]);
      principal(&strain[6 * i], 0.5, &pstrain[3 * i]);
    }
    const int number = step + 1;
    const double time = double(number);
    // Log summary.
    if (run.log) {
      std::fprintf(run.log, "#### Result step=%6d\n#### Result time=%14.6E\n ### Summary ###\n", number, time);
      const std::vector<char>& skip = leftOut.node;
      for (int c = 0; c < 3; ++c) log_minmax(run.log, run.mesh, kLogName[c], u, int(per), c, skip);
      static const char* comp[6] = {"11", "22", "33", "12", "23", "13"};
      for (int c = 0; c < 6; ++c) log_minmax(run.log, run.mesh, std::string("E") + comp[c], strain, 6, c, skip);
      for (int c = 0; c < 6; ++c) log_minmax(run.log, run.mesh, std::string("S") + comp[c], stress, 6, c, skip);
      log_minmax(run.log, run.mesh, "SMS", vm, 1, 0, skip);
      std::fprintf(run.log, " ### End ###\n");
      std::fflush(run.log);
    }
    // Translations, and the rotations of a model with shells, each a label of three.
    std::vector<double> disp(3 * run.mesh.node_count()), rot, force(3 * run.mesh.node_count());
    if (per == 6) rot.resize(3 * run.mesh.node_count());
    for (std::size_t i = 0; i < run.mesh.node_count(); ++i)
      for (std::size_t k = 0; k < 3; ++k) {
        disp[3 * i + k] = u[per * i + k];
        force[3 * i + k] = reaction[per * i + k];
        if (per == 6) rot[3 * i + k] = u[per * i + 3 + k];
      }
    std::vector<NodalLabel> labels;
    const FstrControl& c = run.ctrl;
    if (output_on(c, "DISP", true)) labels.push_back({"DISPLACEMENT", 3, &disp});
    if (per == 6 && output_on(c, "ROT", true)) labels.push_back({"ROTATION", 3, &rot});
    if (output_on(c, "REACTION", true)) labels.push_back({"REACTION_FORCE", 3, &force});
    if (output_on(c, "NSTRAIN", true)) labels.push_back({"NodalSTRAIN", 6, &strain});
    if (output_on(c, "NSTRESS", true)) labels.push_back({"NodalSTRESS", 6, &stress});
    if (output_on(c, "NMISES", true)) labels.push_back({"NodalMISES", 1, &vm});
    if (output_on(c, "PRINC_NSTRESS", false)) labels.push_back({"NodalPrincipalSTRESS", 3, &pstress});
    if (output_on(c, "PRINC_NSTRAIN", false)) labels.push_back({"NodalPrincipalSTRAIN", 3, &pstrain});
    phase(run, "nodal stresses and log", t0);
    if (FstrStatus s = write_result(run, number, time, labels); !s.ok()) return s;
    phase(run, "result file", t0);
    if (run.sta) std::fprintf(run.sta, " STEP %6d  LINEAR STATIC  EQUATIONS %d  DONE\n", number, r.neq);
    if (run.msg) {
      double rsum[3] = {0, 0, 0};
      for (std::size_t d = 0; d < ndof; ++d)
        if (d % per < 3) rsum[d % per] += reaction[d];
      std::fprintf(run.msg, " Step %d: %d equations; reaction force sum %.16E %.16E %.16E\n", number, r.neq, rsum[0], rsum[1], rsum[2]);
    }
  }
  return FstrStatus();
}

namespace {

// (K - sigma M)^-1 by a CHOLMOD factorisation, for the shift-invert mode.
class CholmodShiftInvert {
public:
  using Scalar = double;
  CholmodShiftInvert(const SpMat& K, const SpMat& M) : myK(K), myM(M) {}
  Eigen::Index rows() const { return myK.rows(); }
  Eigen::Index cols() const { return myK.cols(); }
  void set_shift(double sigma) {
    const SpMat A = myK - sigma * myM;
    configure(mySolver);
    mySolver.compute(A);
    myOk = mySolver.info() == Eigen::Success;
  }
  void perform_op(const double* x, double* y) const {
    Eigen::Map<const Vec> in(x, rows());
    Eigen::Map<Vec> out(y, rows());
    out = mySolver.solve(in);
  }
  bool ok() const { return myOk; }

private:
  const SpMat& myK;
  const SpMat& myM;
  Solver mySolver;
  bool myOk = false;
};

}  // namespace

namespace {

// The dense solver's reduction by the Cholesky factor of the mass needs a mass matrix whose
// pivots stay above this share of the largest: the consistent mass of a cube of quadratic
// hexahedra keeps 0.2 of it, of linear tetrahedra 0.28, and elements a thousand times smaller
// than others some 1e-9 less; a singular mass fails the factorisation or keeps its rounding.
constexpr double kSoundMassPivot = 1e-13;
// Of the inverted problem's mu, those below this share of the largest belong to massless fields
// (the rounding leaves them some 1e-16 of it; a mode 1e10 times the lowest eigenvalue keeps 1e-10).
constexpr double kMasslessShare = 1e-12;

}  // namespace

FstrStatus fstr_solve_eigen(FstrRun& run) {
  std::vector<Material> mats;
  if (FstrStatus s = resolve_materials(run, mats); !s.ok()) return s;
  if (FstrStatus s = check_structural_materials(run, mats, true); !s.ok()) return s;
  if (FstrStatus s = check_jacobians(run); !s.ok()) return s;
  if (run.ctrl.nget < 1) return stop(kExitSetup, "### Error: the eigenvalue analysis needs !EIGEN with the number of modes");
  // Six degrees of freedom a node where the model has shells.
  const std::size_t per = std::size_t(dofs_per_node(run.mesh));
  const std::size_t ndof = per * run.mesh.node_count();
  std::vector<Triplet> tk, tm;
  assemble_structure(run, mats, &tk, &tm);
  std::vector<double> fixed;
  IgnoredRotations rotations;
  if (FstrStatus s = constraints(run, -1, fixed, rotations.constraints); !s.ok()) return s;
  Vec f;
  // The loads play no part in the eigenvalue analysis; only springs and constraints count. A load
  // card of a kind the static analysis cannot take (a centrifugal load of a spinning part) does
  // not stop the run either.
  if (FstrStatus s = loads(run, -1, mats, f, tk, rotations, true); !s.ok()) return s;
  note_rotations(run, rotations);
  if (const std::size_t unused = run.ctrl.cload.size() + run.ctrl.dload.size(); unused > 0 && run.msg)
    std::fprintf(run.msg, " %zu load card(s) (!CLOAD, !DLOAD) not applied: loads play no part in the eigenvalue analysis\n", unused);
  SpMat Kfull{Eigen::Index(ndof), Eigen::Index(ndof)}, Mfull{Eigen::Index(ndof), Eigen::Index(ndof)};
  Kfull.setFromTriplets(tk.begin(), tk.end());
  Mfull.setFromTriplets(tm.begin(), tm.end());
  // Constrained degrees of freedom are held at zero, and so are those of the nodes that nothing
  // holds.
  for (double& v : fixed)
    if (!std::isnan(v)) v = 0.0;
  const LeftOut leftOut = left_out_nodes(run, -1, true);
  note_left_out(run, leftOut);
  for (std::size_t i = 0; i < run.mesh.node_count(); ++i)
    if (leftOut.node[i])
      for (std::size_t d = per * i; d < per * i + per; ++d) fixed[d] = 0.0;
  Reduced rk, rm;
  reduce(Kfull, fixed, Vec::Zero(Eigen::Index(ndof)), rk);
  reduce(Mfull, fixed, Vec::Zero(Eigen::Index(ndof)), rm);
  if (FstrStatus s = check_connected(run, rk, int(per)); !s.ok()) return s;
  const int n = rk.neq;
  // The dense solver finds every mode; the Lanczos iteration fewer than the model has. A request
  // for a large share of the modes goes to the dense solver as well: the subspace iteration on a
  // quarter of the degrees of freedom and more costs more than it (all the modes of 1500 free
  // degrees of freedom: 707 s, where the dense solver takes 11 s), and it finds them all.
  constexpr int kDenseEquations = 600;
  constexpr int kDenseShareEquations = 3000;
  const int sparseModes = std::min(run.ctrl.nget, n - 1);
  const bool denseSolve = n <= kDenseEquations || (n <= kDenseShareEquations && 4 * (sparseModes + std::max(sparseModes, 10)) >= n);
  int nev = std::min(run.ctrl.nget, denseSolve ? n : n - 1);
  if (nev < 1) return stop(kExitSetup, "### Error: the model has too few free degrees of freedom for an eigenvalue analysis");
  // A shift below the spectrum keeps K - sigma M positive definite, free bodies included.
  double ratio = 0;
  for (int i = 0; i < n; ++i)
    if (rm.Kff.coeff(i, i) > 0) ratio += rk.Kff.coeff(i, i) / rm.Kff.coeff(i, i);
  const double sigma = -1e-6 * ratio / n;
  Vec lambda(nev);
  Eigen::MatrixXd phi(n, nev);
  if (denseSolve) {
    // Small models: the dense generalised problem, which the solver reduces with the Cholesky
    // factor of the mass. A mass matrix that is singular or nearly so (the four-point mass of
    // quadratic tetrahedra leaves quadratic fields that vanish at every integration point
    // without mass: a cube of six of them has six along each axis) gives that
    // reduction nothing to stand on, and its eigenvalues are noise. Such a model is solved as
    // the shift-invert iteration solves it: M x = mu (K - sigma M) x, whose largest mu are the
    // lowest eigenvalues sigma + 1 / mu and whose massless fields have mu = 0.
    const Eigen::MatrixXd K(rk.Kff), M(rm.Kff);
    const Eigen::LLT<Eigen::MatrixXd> massFactor(M);
    double lowPivot = std::numeric_limits<double>::infinity(), highPivot = 0;
    if (massFactor.info() == Eigen::Success)
      for (int i = 0; i < n; ++i) {
        const double d = massFactor.matrixLLT()(i, i) * massFactor.matrixLLT()(i, i);
        lowPivot = std::min(lowPivot, d);
        highPivot = std::max(highPivot, d);
      }
    if (massFactor.info() == Eigen::Success && lowPivot > kSoundMassPivot * highPivot) {
      Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> dense(K, M);
      if (dense.info() != Eigen::Success) return stop(kExitNumerical, "### Error: the eigenvalue problem could not be solved (is the mass positive?)");
      lambda = dense.eigenvalues().head(nev);
      phi = dense.eigenvectors().leftCols(nev);
    } else {
      Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> inverted(M, K - sigma * M);
      if (inverted.info() != Eigen::Success)
        return stop(kExitNumerical, "### Error: the eigenvalue problem could not be solved (is the mass positive?)");
      const Vec mu = inverted.eigenvalues();
      // The massless fields keep a mu of the rounding of the largest one: no mode of theirs.
      int finite = 0;
      while (finite < n && mu[n - 1 - finite] > kMasslessShare * mu[n - 1]) ++finite;
      if (finite < nev) {
        if (run.msg)
          std::fprintf(run.msg, " The model has %d mode(s) of finite frequency; its other %d field(s) have no mass\n", finite, n - finite);
        nev = finite;
      }
      if (nev < 1) return stop(kExitNumerical, "### Error: the eigenvalue problem has no mode of finite frequency (is the mass positive?)");
      lambda.resize(nev);
      phi.resize(n, nev);
      for (int k = 0; k < nev; ++k) {
        lambda[k] = sigma + 1.0 / mu[n - 1 - k];
        phi.col(k) = inverted.eigenvectors().col(n - 1 - k);
      }
    }
  } else {
    // Shift-invert Lanczos for more vectors than asked, then subspace iteration with
    // Rayleigh-Ritz on them: Lanczos alone resolves the second vector of a repeated
    // eigenvalue (symmetric bodies) poorly.
    const int p = std::min(n - 1, nev + std::max(nev, 10));
    const int ncv = std::min(n, std::max(2 * p + 1, p + 20));
    CholmodShiftInvert op(rk.Kff, rm.Kff);
    Spectra::SparseSymMatProd<double> bop(rm.Kff);
    Spectra::SymGEigsShiftSolver<CholmodShiftInvert, Spectra::SparseSymMatProd<double>, Spectra::GEigsMode::ShiftInvert> eigs(op, bop, p, ncv,
                                                                                                                        sigma);
    if (!op.ok()) return stop(kExitNumerical, "### Error: the shifted stiffness matrix could not be factorised");
    eigs.init();
    // The eigenvalues nearest the shift are the largest of the shifted inverse.
    const Eigen::Index converged = eigs.compute(Spectra::SortRule::LargestMagn, std::max(run.ctrl.lczmax, 1000),
                                                std::max(run.ctrl.lctol, 1e-14), Spectra::SortRule::LargestMagn);
    if (eigs.info() != Spectra::CompInfo::Successful || converged < p)
      return stop(kExitNumerical, "### Error: the Lanczos iteration did not converge (" + std::to_string(converged) + " of " + std::to_string(p) + " vectors)");
    Eigen::MatrixXd V = eigs.eigenvectors();
    Vec previous = Vec::Constant(p, 0.0);
    // An eigenvalue has converged when its change falls below 1e-12 of itself, or below 1e-13 of
    // the spectrum's scale (the mean ratio of stiffness to mass on the diagonal, about the largest
    // eigenvalue of the mesh): rounding moves every eigenvalue by some 1e-16 of that scale on each
    // step, more than 1e-12 of the low ones, so a test against the value alone never passes for
    // rigid-body modes (near 0) nor for the low modes of a fine mesh, and the iteration ran out.
    const double scale = ratio / n;
    constexpr int kMaxSubspaceIterations = 100;
    bool settled = false;
    int iterations = 0;
    double worst = 0;
    int worstMode = 0;
    for (int it = 0; it < kMaxSubspaceIterations; ++it) {
      Eigen::MatrixXd W(n, p);
      const Eigen::MatrixXd MV = rm.Kff * V;
      for (int k = 0; k < p; ++k) op.perform_op(MV.col(k).data(), W.col(k).data());
      const Eigen::MatrixXd Kr = W.transpose() * (rk.Kff * W), Mr = W.transpose() * (rm.Kff * W);
      Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> ritz(0.5 * (Kr + Kr.transpose()), 0.5 * (Mr + Mr.transpose()));
      if (ritz.info() != Eigen::Success) return stop(kExitNumerical, "### Error: the subspace iteration failed");
      V = W * ritz.eigenvectors();
      const Vec values = ritz.eigenvalues();
      // The largest change of an eigenvalue over its tolerance (at most 1 once all converged).
      worst = 0;
      for (int k = 0; k < nev; ++k) {
        const double r = std::fabs(values[k] - previous[k]) / (1e-12 * std::fabs(values[k]) + 1e-13 * scale);
        if (!(r <= worst)) worst = r, worstMode = k + 1;
      }
      previous = values;
      iterations = it + 1;
      if (it > 0 && worst <= 1.0) {
        settled = true;
        break;
      }
    }
    if (!settled) {
      char b[256];
      std::snprintf(b, sizeof(b),
                    "### Error: the subspace iteration of the eigenvalue analysis did not converge in %d iterations "
                    "(eigenvalue %d still changes by %.3E of its tolerance)",
                    iterations, worstMode, worst);
      return stop(kExitNumerical, b);
    }
    if (run.msg) std::fprintf(run.msg, " Subspace iteration converged in %d iterations\n", iterations);
    lambda = previous.head(nev);
    phi = V.leftCols(nev);
  }
  // The eigenvalue of each mode is the Rayleigh quotient of its vector, with exact products. The
  // dense solver's values and the Ritz values carry the rounding of the largest eigenvalue, and
  // of the products of the largest stiffnesses, which for a thin part is much of the lowest (a
  // plate 10 x 10 x 0.01 of quadratic hexahedra: 2e19 and 3.7e5, which came out 0.56 % high);
  // the quotient is exact to the square of the error of the vector.
  for (int k = 0; k < nev; ++k) {
    const Vec v = phi.col(k);
    const Vec Kv = -residual(rk.Kff, v, Vec::Zero(n)), Mv = -residual(rm.Kff, v, Vec::Zero(n));
    long double num = 0, den = 0;
    for (int i = 0; i < n; ++i) {
      num += static_cast<long double>(v[i]) * Kv[i];
      den += static_cast<long double>(v[i]) * Mv[i];
    }
    if (den > 0) lambda[k] = double(num / den);
  }
  std::vector<int> order(static_cast<std::size_t>(nev));
  for (int k = 0; k < nev; ++k) order[std::size_t(k)] = k;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lambda[a] < lambda[b]; });
  {
    const Vec values = lambda;
    const Eigen::MatrixXd vectors = phi;
    for (int k = 0; k < nev; ++k) {
      lambda[k] = values[order[std::size_t(k)]];
      phi.col(k) = vectors.col(order[std::size_t(k)]);
    }
  }
  // Participation factors and effective masses of the mass-normalised modes.
  std::vector<Vec> r(3, Vec::Zero(n));
  for (std::size_t d = 0; d < ndof; ++d)
    if (rk.eq[d] >= 0 && d % per < 3) r[d % per][rk.eq[d]] = 1.0;
  std::vector<std::array<double, 3>> pf(static_cast<std::size_t>(nev)), em(static_cast<std::size_t>(nev));
  // The model's mass along each axis, from the whole mass matrix: the share of the constrained
  // nodes belongs to it too.
  double totalMass[3] = {0, 0, 0};
  for (int d = 0; d < 3; ++d) {
    Vec all = Vec::Zero(Eigen::Index(ndof));
    for (std::size_t i = std::size_t(d); i < ndof; i += per) all[Eigen::Index(i)] = 1.0;
    totalMass[d] = all.dot(Mfull * all);
  }
  for (int k = 0; k < nev; ++k) {
    const Vec Mphi = rm.Kff * phi.col(k);
    const double norm = phi.col(k).dot(Mphi);
    for (int d = 0; d < 3; ++d) {
      const double g = r[std::size_t(d)].dot(Mphi) / std::sqrt(norm);
      pf[std::size_t(k)][std::size_t(d)] = g;
      em[std::size_t(k)][std::size_t(d)] = g * g;
    }
  }
  const double pi = 3.14159265358979323846;
  if (run.log) {
    std::fprintf(run.log, "\n *----------------------------------------------*\n");
    std::fprintf(run.log, " |   R E S U L T S   of   E I G E N V A L U E   |\n");
    std::fprintf(run.log, " *----------------------------------------------*\n");
    std::fprintf(run.log, "\n  Number of modes: %d\n", nev);
    std::fprintf(run.log, "\n  PARTICIPATION FACTOR   and   EFFECTIVE MASS\n\n");
    std::fprintf(run.log, "  NO.  EIGENVALUE  FREQUENCY   (HZ)        X           Y           Z           X           Y           Z\n");
    std::fprintf(run.log, "  ---");
    for (int i = 0; i < 9; ++i) std::fprintf(run.log, "  ----------");
    std::fprintf(run.log, "\n");
    for (int k = 0; k < nev; ++k) {
      const double w = std::sqrt(std::max(lambda[k], 0.0));
      std::fprintf(run.log, "%5d%12.4E%12.4E%12.4E", k + 1, lambda[k], w, w / (2 * pi));
      for (int d = 0; d < 3; ++d) std::fprintf(run.log, "%12.4E", pf[std::size_t(k)][std::size_t(d)]);
      for (int d = 0; d < 3; ++d) std::fprintf(run.log, "%12.4E", em[std::size_t(k)][std::size_t(d)]);
      std::fprintf(run.log, "\n");
    }
    std::fprintf(run.log, "\n");
    std::fflush(run.log);
  }
  if (run.msg) {
    std::fprintf(run.msg, " EIGENVALUE TABLE (mode, eigenvalue, angular frequency, frequency in Hz)\n");
    for (int k = 0; k < nev; ++k) {
      const double w = std::sqrt(std::max(lambda[k], 0.0));
      std::fprintf(run.msg, " MODE %6d %.16E %.16E %.16E\n", k + 1, lambda[k], w, w / (2 * pi));
    }
    std::fprintf(run.msg, " TOTAL MASS %.16E %.16E %.16E\n", totalMass[0], totalMass[1], totalMass[2]);
  }
  // One result file per mode: the mass-normalised shape.
  for (int k = 0; k < nev; ++k) {
    const Vec Mphi = rm.Kff * phi.col(k);
    const double scale = 1.0 / std::sqrt(phi.col(k).dot(Mphi));
    std::vector<double> u(3 * run.mesh.node_count(), 0.0), rot(per == 6 ? u.size() : 0, 0.0);
    for (std::size_t d = 0; d < ndof; ++d)
      if (rk.eq[d] >= 0) (d % per < 3 ? u[3 * (d / per) + d % per] : rot[3 * (d / per) + d % per - 3]) = scale * phi(rk.eq[d], k);
    std::vector<NodalLabel> labels = {{"DISPLACEMENT", 3, &u}};
    if (per == 6) labels.push_back({"ROTATION", 3, &rot});
    if (FstrStatus s = write_result(run, k + 1, lambda[k], labels); !s.ok()) return s;
  }
  if (run.sta) std::fprintf(run.sta, " EIGEN  MODES %d  EQUATIONS %d  DONE\n", nev, n);
  return FstrStatus();
}

namespace {

// The value of an amplitude at a time: its (value, time) rows joined by straight lines, the
// first value before its first time and the last after its last.
double amplitude_at(const std::vector<std::pair<double, double>>& rows, double t) {
  if (rows.empty()) return 1.0;
  if (t <= rows.front().second) return rows.front().first;
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (t <= rows[i].second) {
      const double a = rows[i - 1].second, b = rows[i].second;
      const double s = b > a ? (t - a) / (b - a) : 1.0;
      return rows[i - 1].first + s * (rows[i].first - rows[i - 1].first);
    }
  return rows.back().first;
}

// A card's factor at a time: 1 without an amplitude.
double card_factor(const FstrRun& run, const std::string& amp, double t) {
  if (amp.empty()) return 1.0;
  const auto it = run.mesh.amplitudes.find(amp);
  return it == run.mesh.amplitudes.end() ? 1.0 : amplitude_at(it->second, t);
}

// The radiation of the !SRADIATE cards, f (T^4 - Ta^4) out of each face in absolute temperatures
// (the mesh's !ZERO below the temperatures), linearised about the temperatures T: its tangent
// 4 f T^3 goes into the triplets, the rest into q.
struct Radiation {
  const FstrCard* card = nullptr;
  std::vector<std::pair<int, int>> faces;
};

FstrStatus radiation_faces(const FstrRun& run, std::vector<Radiation>& out) {
  out.clear();
  for (const FstrCard& card : run.ctrl.sradiate) {
    out.push_back({&card, {}});
    if (FstrStatus s = target_faces(run, card.target, out.back().faces); !s.ok()) return s;
  }
  return FstrStatus();
}

void radiate(const FstrRun& run, const std::vector<Radiation>& rs, double time, const std::vector<double>& T,
             std::vector<Triplet>& t, Vec& q) {
  const HecmwMesh& mesh = run.mesh;
  const double zero = mesh.zero_temp;
  for (const Radiation& r : rs) {
    const double f = r.card->values[0] * card_factor(run, r.card->amp, time);
    const double ambient = r.card->values[1] * card_factor(run, r.card->amp2, time) - zero;
    const double ambient4 = ambient * ambient * ambient * ambient;
    for (const auto& [ei, face] : r.faces) {
      std::vector<int> fn;
      for (const FacePoint& p : face_points(mesh, mesh.elements[std::size_t(ei)], face, fn)) {
        double Tp = 0;
        for (std::size_t a = 0; a < fn.size(); ++a) Tp += p.N[a] * T[std::size_t(fn[a])];
        Tp -= zero;
        const double tangent = 4 * f * Tp * Tp * Tp;
        const double rest = f * (ambient4 - Tp * Tp * Tp * Tp) + tangent * Tp;
        for (std::size_t a = 0; a < fn.size(); ++a) {
          q[fn[a]] += (rest + tangent * zero) * p.N[a] * p.w;
          for (std::size_t b = 0; b < fn.size(); ++b) t.emplace_back(fn[a], fn[b], tangent * p.N[a] * p.N[b] * p.w);
        }
      }
    }
  }
}

// The control file's initial temperatures put into T, with a warning naming the nodes it gives
// them to that no element holds.
FstrStatus initial_temperatures(const FstrRun& run, const LeftOut& leftOut, std::vector<double>& T) {
  std::vector<int> nodes;
  ActsOnNothing given;
  for (const auto& [target, value] : run.ctrl.initial_temperature) {
    if (FstrStatus s = target_nodes(run, target, nodes); !s.ok()) return s;
    for (int n : nodes) {
      T[std::size_t(n)] = value;
      if (leftOut.node[std::size_t(n)]) given.add(run.mesh.node_id[std::size_t(n)]);
    }
  }
  warn_acts_on_nothing(run, given, "!INITIAL_CONDITION gives a temperature to");
  return FstrStatus();
}

// The nodes of the highest and the lowest temperature among those solved for (among all, when
// no element holds any).
void hottest_and_coolest(const std::vector<double>& T, const LeftOut& leftOut, std::size_t& imax, std::size_t& imin) {
  const std::size_t nn = T.size();
  std::size_t first = 0;
  while (first < nn && leftOut.node[first]) ++first;
  const bool all = first == nn;
  if (all) first = 0;
  imax = imin = first;
  for (std::size_t i = first + 1; i < nn; ++i) {
    if (!all && leftOut.node[i]) continue;
    if (T[i] > T[imax]) imax = i;
    if (T[i] < T[imin]) imin = i;
  }
}

// One solve of a heat system: reduced by the fixed temperatures, factored and solved, giving the
// temperatures of every node (the fixed ones as given) and their change from `before`, relative
// to the size of the new ones (absolute where they are all 0).
FstrStatus solve_temperatures(const FstrRun& run, const SpMat& A, const std::vector<double>& fixed, const Vec& rhs,
                              const std::string& what, const std::string& hint, Refinement& refinement,
                              const std::vector<double>& before, std::vector<double>& solved, double& change) {
  const std::size_t nn = std::size_t(A.rows());
  Reduced r;
  reduce(A, fixed, rhs, r);
  if (FstrStatus s = check_connected(run, r, 1); !s.ok()) return s;
  solved.assign(nn, 0.0);
  if (r.neq > 0) {
    Solver solver;
    if (FstrStatus s = factor(solver, r.Kff, what, hint); !s.ok()) return s;
    const Vec x = solve_refined(solver, r.Kff, r.rhs, refinement);
    if (!x.allFinite()) return stop(kExitNumerical, "### Error: the heat solution failed");
    for (std::size_t i = 0; i < nn; ++i) solved[i] = r.eq[i] >= 0 ? x[r.eq[i]] : fixed[i];
  } else {
    solved = fixed;
  }
  double dn = 0, tn = 0;
  for (std::size_t i = 0; i < nn; ++i) {
    dn += (solved[i] - before[i]) * (solved[i] - before[i]);
    tn += solved[i] * solved[i];
  }
  change = tn > 0 ? std::sqrt(dn / tn) : std::sqrt(dn);
  return FstrStatus();
}

// The heat analysis takes the temperatures, fluxes, films and radiation of the deck alone: the
// supports, loads, springs and temperature field of a structure that a hand-written deck holds
// are passed over, and the message file says so, as the eigenvalue analysis does of its loads.
void note_structural_cards(const FstrRun& run) {
  const FstrControl& c = run.ctrl;
  const std::pair<const char*, std::size_t> kinds[] = {{"!BOUNDARY", c.boundary.size()},
                                                       {"!CLOAD", c.cload.size()},
                                                       {"!DLOAD", c.dload.size()},
                                                       {"!SPRING", c.spring.size()},
                                                       {"!TEMPERATURE", c.temperature.size()}};
  std::size_t unused = 0;
  std::string names;
  for (const auto& [name, count] : kinds) {
    if (count == 0) continue;
    unused += count;
    names += (names.empty() ? "" : ", ") + std::string(name);
  }
  if (unused > 0 && run.msg)
    std::fprintf(run.msg, " %zu structural card(s) (%s) not applied: the supports, loads, springs and temperature field of a structure play no part in the heat analysis\n",
                 unused, names.c_str());
}

// The transient heat analysis: rho c dT/dt = div(k grad T) + sources, backward Euler in the
// increments of the !HEAT card from the initial temperatures, each card's values times its
// amplitude at the end of the increment; conductivity and specific heat over temperature are
// iterated within each increment.
FstrStatus solve_heat_transient(FstrRun& run, const std::vector<Material>& mats) {
  const FstrControl& c = run.ctrl;
  const HecmwMesh& mesh = run.mesh;
  const std::size_t nn = mesh.node_count();
  if (!c.heat_etime_given || !(c.heat_etime > 0) || !std::isfinite(c.heat_etime) || !std::isfinite(c.heat_dt))
    return stop(kExitSetup, "### Error: !HEAT: a transient heat analysis needs an end time above 0");
  // Whole increments up to the end time, and one more for what is left beyond them, unless that
  // is within a millionth of an increment: an increment written in 12 digits is a little under
  // or over the end time's share, and the last increment ends at the end time.
  const double steps_real = std::ceil(c.heat_etime / c.heat_dt - 1e-6);
  if (!(steps_real <= 1e7))
    return stop(kExitSetup, "### Error: !HEAT: the time increment gives more than 10000000 increments up to the end time");
  const int steps = std::max(1, int(steps_real));
  for (const Material& m : mats) {
    if (!m.has_density || !(m.rho > 0))
      return stop(kExitSetup, "### Error: material " + m.name + " has no positive density, which the transient heat analysis needs");
    if (m.density_over_temperature)
      return stop(kExitUnsupported, "### Error: material " + m.name +
                                        " gives its density over temperature, which the transient heat analysis of this solver does not support");
    if (m.specific_heat.empty())
      return stop(kExitSetup, "### Error: material " + m.name + " has no specific heat, which the transient heat analysis needs");
    for (const auto& [cp, T] : m.specific_heat)
      if (!(cp > 0)) return stop(kExitSetup, "### Error: material " + m.name + " has a specific heat that is not positive");
  }
  for (const FstrCard& card : c.dflux)
    if (card.type != "BF") return stop(kExitUnsupported, "### Error: the heat load type " + card.type + " of !DFLUX is not supported");
  if (mesh.initial_conditions > 0)
    return stop(kExitUnsupported, "### Error: the mesh file's !INITIAL CONDITION is not read by this solver: give the initial "
                                  "temperatures of the transient heat analysis in the control file (!INITIAL_CONDITION)");
  const LeftOut leftOut = left_out_nodes(run, -1, false);
  note_left_out(run, leftOut);
  // The groups once: nodes of the fixed temperatures and point fluxes, faces of the surface
  // cards, elements of the sources.
  std::vector<std::vector<int>> fixNodes(c.fixtemp.size()), fluxNodes(c.cflux.size()), sourceElems(c.dflux.size());
  std::vector<std::vector<std::pair<int, int>>> fluxFaces(c.sflux.size()), filmFaces(c.sfilm.size());
  for (std::size_t i = 0; i < c.fixtemp.size(); ++i)
    if (FstrStatus s = target_nodes(run, c.fixtemp[i].target, fixNodes[i]); !s.ok()) return s;
  for (std::size_t i = 0; i < c.cflux.size(); ++i)
    if (FstrStatus s = target_nodes(run, c.cflux[i].target, fluxNodes[i]); !s.ok()) return s;
  for (std::size_t i = 0; i < c.sflux.size(); ++i)
    if (FstrStatus s = target_faces(run, c.sflux[i].target, fluxFaces[i]); !s.ok()) return s;
  for (std::size_t i = 0; i < c.sfilm.size(); ++i)
    if (FstrStatus s = target_faces(run, c.sfilm[i].target, filmFaces[i]); !s.ok()) return s;
  for (std::size_t i = 0; i < c.dflux.size(); ++i)
    if (FstrStatus s = target_elements(run, c.dflux[i].target, sourceElems[i]); !s.ok()) return s;
  // The initial temperatures; the nodes that no element holds keep 0.
  std::vector<double> T(nn, 0.0);
  if (FstrStatus s = initial_temperatures(run, leftOut, T); !s.ok()) return s;
  for (std::size_t i = 0; i < nn; ++i)
    if (leftOut.node[i]) T[i] = 0.0;
  std::vector<Radiation> radiation;
  if (FstrStatus s = radiation_faces(run, radiation); !s.ok()) return s;
  bool dependent = !radiation.empty();
  for (const Material& m : mats) dependent = dependent || m.conductivity.size() > 1 || m.specific_heat.size() > 1;
  const int itmax = dependent ? std::max(c.heat_itmax, 1) : 1;
  const int frequency = std::max(c.result_frequency, 1);
  Refinement refinement;
  Jac j;
  double time = 0.0;
  for (int step = 1; step <= steps; ++step) {
    const double next = step == steps ? c.heat_etime : std::min(c.heat_etime, c.heat_dt * step);
    const double dt = next - time;
    // What the cards give at the end of the increment. A fixed node is held at its card's
    // value from the start of the increment too, the initial temperature included.
    std::vector<double> fixed(nn, std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < c.fixtemp.size(); ++i) {
      const double v = c.fixtemp[i].values[0] * card_factor(run, c.fixtemp[i].amp, next);
      const double before = c.fixtemp[i].values[0] * card_factor(run, c.fixtemp[i].amp, time);
      for (int n : fixNodes[i]) {
        fixed[std::size_t(n)] = v;
        if (!leftOut.node[std::size_t(n)]) T[std::size_t(n)] = before;
      }
    }
    Vec q = Vec::Zero(Eigen::Index(nn));
    std::vector<Triplet> film;
    for (std::size_t i = 0; i < c.cflux.size(); ++i) {
      const double v = c.cflux[i].values[0] * card_factor(run, c.cflux[i].amp, next);
      for (int n : fluxNodes[i]) q[n] += v;
    }
    for (std::size_t i = 0; i < c.sflux.size(); ++i) {
      const double v = c.sflux[i].values[0] * card_factor(run, c.sflux[i].amp, next);
      for (const auto& [ei, face] : fluxFaces[i]) {
        std::vector<int> fn;
        for (const FacePoint& p : face_points(mesh, mesh.elements[std::size_t(ei)], face, fn))
          for (std::size_t a = 0; a < fn.size(); ++a) q[fn[a]] += v * p.N[a] * p.w;
      }
    }
    for (std::size_t i = 0; i < c.sfilm.size(); ++i) {
      const double h = c.sfilm[i].values[0] * card_factor(run, c.sfilm[i].amp, next);
      const double sink = c.sfilm[i].values[1] * card_factor(run, c.sfilm[i].amp2, next);
      for (const auto& [ei, face] : filmFaces[i]) {
        std::vector<int> fn;
        for (const FacePoint& p : face_points(mesh, mesh.elements[std::size_t(ei)], face, fn))
          for (std::size_t a = 0; a < fn.size(); ++a) {
            q[fn[a]] += h * sink * p.N[a] * p.w;
            for (std::size_t b = 0; b < fn.size(); ++b) film.emplace_back(fn[a], fn[b], h * p.N[a] * p.N[b] * p.w);
          }
      }
    }
    for (std::size_t i = 0; i < c.dflux.size(); ++i) {
      const double v = c.dflux[i].values[0] * card_factor(run, c.dflux[i].amp, next);
      for (int ei : sourceElems[i]) {
        const HecmwElement& e = mesh.elements[std::size_t(ei)];
        for (const fstr::GaussPoint& g : fstr::mass_rule(e.type)) {
          jacobian(mesh, e, g.xi, j);
          for (std::size_t a = 0; a < e.nodes.size(); ++a) q[e.nodes[a]] += v * j.N[a] * g.w * j.det;
        }
      }
    }
    for (std::size_t i = 0; i < nn; ++i)
      if (leftOut.node[i]) {
        fixed[i] = 0.0;
        q[Eigen::Index(i)] = 0.0;
      }
    const std::vector<double> previous = T;
    std::vector<double> iterate = previous;
    for (std::size_t i = 0; i < nn; ++i)
      if (!std::isnan(fixed[i])) iterate[i] = fixed[i];
    double change = 0;
    int iterations = 0;
    for (int it = 0; it < itmax; ++it) {
      // (C / dt + K + H) T = C / dt T_previous + q, with k and c at the iterate's temperatures.
      std::vector<Triplet> t(film);
      Vec rhs = q;
      radiate(run, radiation, next, iterate, t, rhs);
      for (const HecmwElement& e : mesh.elements) {
        const Material& m = mats[std::size_t(e.section)];
        const int n = int(e.nodes.size());
        Eigen::MatrixXd ke = Eigen::MatrixXd::Zero(n, n), ce = Eigen::MatrixXd::Zero(n, n);
        for (const fstr::GaussPoint& g : fstr::stiffness_rule(e.type)) {
          jacobian(mesh, e, g.xi, j);
          double Tg = 0;
          for (int a = 0; a < n; ++a) Tg += j.N[a] * iterate[std::size_t(e.nodes[std::size_t(a)])];
          Eigen::Map<Eigen::Matrix<double, Eigen::Dynamic, 3, Eigen::RowMajor>> G(&j.dNdx[0][0], n, 3);
          ke.noalias() += (G * G.transpose()) * (interpolate(m.conductivity, Tg) * g.w * j.det);
        }
        for (const fstr::GaussPoint& g : fstr::mass_rule(e.type)) {
          jacobian(mesh, e, g.xi, j);
          double Tg = 0;
          for (int a = 0; a < n; ++a) Tg += j.N[a] * iterate[std::size_t(e.nodes[std::size_t(a)])];
          const double rc = m.rho * interpolate(m.specific_heat, Tg) * g.w * j.det / dt;
          for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) ce(a, b) += rc * j.N[a] * j.N[b];
        }
        for (int a = 0; a < n; ++a) {
          const int na = e.nodes[std::size_t(a)];
          for (int b = 0; b < n; ++b) {
            const int nb = e.nodes[std::size_t(b)];
            t.emplace_back(na, nb, ke(a, b) + ce(a, b));
            rhs[na] += ce(a, b) * previous[std::size_t(nb)];
          }
        }
      }
      SpMat A{Eigen::Index(nn), Eigen::Index(nn)};
      A.setFromTriplets(t.begin(), t.end());
      std::vector<double> solved;
      if (FstrStatus s = solve_temperatures(run, A, fixed, rhs, "heat capacity and conductivity", "check the materials' values",
                                            refinement, iterate, solved, change);
          !s.ok())
        return s;
      iterate = solved;
      iterations = it + 1;
      if (!dependent || change < c.heat_eps) break;
    }
    if (dependent && change >= c.heat_eps)
      return stop(kExitNumerical, "### Error: the heat iteration of increment " + std::to_string(step) + " did not converge in " +
                                      std::to_string(itmax) + " iterations");
    T = iterate;
    time = next;
    if (run.sta) std::fprintf(run.sta, " HEAT STEP %6d  TIME %14.6E  ITERATIONS %4d\n", step, time, iterations);
    if (step % frequency != 0 && step != steps) continue;
    std::size_t imax = 0, imin = 0;
    hottest_and_coolest(T, leftOut, imax, imin);
    if (run.log && nn > 0) {
      // The time in full: it is the set's time when the log is read, and seven digits would put
      // a set of 1/7 s at 0.1428571.
      std::fprintf(run.log, "\n ISTEP =%6d\n Time  =%24.16E\n", step, time);
      std::fprintf(run.log, " Maximum Temperature :%14.6E\n Maximum Node No.    :%10lld\n", T[imax], mesh.node_id[imax]);
      std::fprintf(run.log, " Minimum Temperature :%14.6E\n Minimum Node No.    :%10lld\n", T[imin], mesh.node_id[imin]);
      std::fprintf(run.log, " Maximum Temperature(global) :%14.6E\n Minimum Temperature(global) :%14.6E\n ISTEP_END\n", T[imax], T[imin]);
      std::fflush(run.log);
    }
    if (FstrStatus s = write_result(run, step, time, {{"TEMPERATURE", 1, &T}}); !s.ok()) return s;
  }
  note_refinement(run, "heat capacity and conductivity", refinement);
  if (run.msg) std::fprintf(run.msg, " Transient heat: %d increment(s) to time %.16E\n", steps, time);
  return FstrStatus();
}

}  // namespace

FstrStatus fstr_solve_heat(FstrRun& run) {
  const FstrControl& c = run.ctrl;
  std::vector<Material> mats;
  if (FstrStatus s = resolve_materials(run, mats); !s.ok()) return s;
  for (const Material& m : mats) {
    if (m.conductivity.empty()) return stop(kExitSetup, "### Error: material " + m.name + " has no conductivity");
    for (const auto& [k, T] : m.conductivity)
      if (!(k > 0)) return stop(kExitSetup, "### Error: material " + m.name + " has a conductivity that is not positive");
  }
  if (FstrStatus s = check_jacobians(run); !s.ok()) return s;
  note_structural_cards(run);
  if (c.has_heat && c.heat_dt > 0) return solve_heat_transient(run, mats);
  const HecmwMesh& mesh = run.mesh;
  const std::size_t nn = mesh.node_count();
  // Fixed temperatures.
  std::vector<double> fixed(nn, std::numeric_limits<double>::quiet_NaN());
  std::vector<int> nodes;
  for (const FstrCard& card : c.fixtemp) {
    if (FstrStatus s = target_nodes(run, card.target, nodes); !s.ok()) return s;
    for (int n : nodes) fixed[std::size_t(n)] = card.values[0];
  }
  // The nodes that no element holds keep 0, whatever is fixed, given or heated there.
  const LeftOut leftOut = left_out_nodes(run, -1, false);
  note_left_out(run, leftOut);
  {
    ActsOnNothing held;
    for (std::size_t i = 0; i < nn; ++i)
      if (leftOut.node[i] && !std::isnan(fixed[i]) && fixed[i] != 0) held.add(mesh.node_id[i]);
    warn_acts_on_nothing(run, held, "!FIXTEMP fixes a temperature other than 0 at");
  }
  // Loads and film terms, independent of the temperature.
  Vec q = Vec::Zero(Eigen::Index(nn));
  std::vector<Triplet> film;
  for (const FstrCard& card : c.cflux) {
    if (FstrStatus s = target_nodes(run, card.target, nodes); !s.ok()) return s;
    for (int n : nodes) q[n] += card.values[0];
  }
  {
    ActsOnNothing heated;
    for (std::size_t i = 0; i < nn; ++i)
      if (leftOut.node[i] && q[Eigen::Index(i)] != 0) heated.add(mesh.node_id[i]);
    warn_acts_on_nothing(run, heated, "!CFLUX heats");
  }
  auto surface = [&](const FstrCard& card, bool isFilm) -> FstrStatus {
    std::vector<std::pair<int, int>> faces;
    if (FstrStatus s = target_faces(run, card.target, faces); !s.ok()) return s;
    for (const auto& [ei, face] : faces) {
      std::vector<int> fn;
      for (const FacePoint& p : face_points(mesh, mesh.elements[std::size_t(ei)], face, fn))
        for (std::size_t a = 0; a < fn.size(); ++a) {
          if (isFilm) {
            q[fn[a]] += card.values[0] * card.values[1] * p.N[a] * p.w;
            for (std::size_t b = 0; b < fn.size(); ++b) film.emplace_back(fn[a], fn[b], card.values[0] * p.N[a] * p.N[b] * p.w);
          } else {
            q[fn[a]] += card.values[0] * p.N[a] * p.w;
          }
        }
    }
    return FstrStatus();
  };
  for (const FstrCard& card : c.sflux)
    if (FstrStatus s = surface(card, false); !s.ok()) return s;
  for (const FstrCard& card : c.sfilm)
    if (FstrStatus s = surface(card, true); !s.ok()) return s;
  Jac j;
  for (const FstrCard& card : c.dflux) {
    if (card.type != "BF") return stop(kExitUnsupported, "### Error: the heat load type " + card.type + " of !DFLUX is not supported");
    std::vector<int> elems;
    if (FstrStatus s = target_elements(run, card.target, elems); !s.ok()) return s;
    for (int ei : elems) {
      const HecmwElement& e = mesh.elements[std::size_t(ei)];
      for (const fstr::GaussPoint& g : fstr::mass_rule(e.type)) {
        jacobian(mesh, e, g.xi, j);
        for (std::size_t a = 0; a < e.nodes.size(); ++a) q[e.nodes[a]] += card.values[0] * j.N[a] * g.w * j.det;
      }
    }
  }
  std::vector<Radiation> radiation;
  if (FstrStatus s = radiation_faces(run, radiation); !s.ok()) return s;
  bool dependent = !radiation.empty();
  for (const Material& m : mats) dependent = dependent || m.conductivity.size() > 1;
  // Initial temperatures: the initial condition, else the fixed temperatures' mean.
  std::vector<double> T(nn, 0.0);
  {
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < nn; ++i)
      if (!std::isnan(fixed[i]) && !leftOut.node[i]) sum += fixed[i], ++count;
    // Without a fixed temperature, a radiating model starts from the ambient it radiates to,
    // where the radiation's tangent is not 0.
    std::fill(T.begin(), T.end(), count ? sum / count : !radiation.empty() ? radiation.front().card->values[1] : 0.0);
    if (FstrStatus s = initial_temperatures(run, leftOut, T); !s.ok()) return s;
    for (std::size_t i = 0; i < nn; ++i)
      if (leftOut.node[i]) {
        fixed[i] = 0.0;
        q[Eigen::Index(i)] = 0.0;
      }
    for (std::size_t i = 0; i < nn; ++i)
      if (!std::isnan(fixed[i])) T[i] = fixed[i];
  }
  const int itmax = dependent ? std::max(c.heat_itmax, 1) : 1;
  int iterations = 0;
  double change = 0;
  Refinement refinement;
  for (int it = 0; it < itmax; ++it) {
    std::vector<Triplet> t(film);
    Vec qi = q;
    radiate(run, radiation, 0.0, T, t, qi);
    for (const HecmwElement& e : mesh.elements) {
      const Material& m = mats[std::size_t(e.section)];
      const int n = int(e.nodes.size());
      Eigen::MatrixXd ke = Eigen::MatrixXd::Zero(n, n);
      for (const fstr::GaussPoint& g : fstr::stiffness_rule(e.type)) {
        jacobian(mesh, e, g.xi, j);
        // The conductivity at the integration point's temperature.
        double Tg = 0;
        for (int a = 0; a < n; ++a) Tg += j.N[a] * T[std::size_t(e.nodes[std::size_t(a)])];
        const double k = interpolate(m.conductivity, Tg);
        Eigen::Map<Eigen::Matrix<double, Eigen::Dynamic, 3, Eigen::RowMajor>> G(&j.dNdx[0][0], n, 3);
        ke.noalias() += (G * G.transpose()) * (k * g.w * j.det);
      }
      for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) t.emplace_back(e.nodes[std::size_t(a)], e.nodes[std::size_t(b)], ke(a, b));
    }
    SpMat K{Eigen::Index(nn), Eigen::Index(nn)};
    K.setFromTriplets(t.begin(), t.end());
    std::vector<double> next;
    if (FstrStatus s = solve_temperatures(run, K, fixed, qi, "conductivity",
                                          "a part has no fixed temperature (!FIXTEMP), no film (!SFILM) and no radiation (!SRADIATE)",
                                          refinement, T, next, change);
        !s.ok())
      return s;
    T = next;
    iterations = it + 1;
    if (run.sta) std::fprintf(run.sta, " HEAT ITERATION %4d  RESIDUAL %12.4E\n", iterations, change);
    if (!dependent || change < c.heat_eps) break;
  }
  if (dependent && change >= c.heat_eps)
    return stop(kExitNumerical, "### Error: the steady heat iteration did not converge in " + std::to_string(itmax) + " iterations");
  note_refinement(run, "conductivity", refinement);
  // The extremes of the nodes solved for (of all, when no element holds any).
  std::size_t imax = 0, imin = 0;
  hottest_and_coolest(T, leftOut, imax, imin);
  if (run.log) {
    std::fprintf(run.log, "\n ISTEP =%6d\n Time  =%10.3f\n", 1, 0.0);
    std::fprintf(run.log, " Maximum Temperature :%14.6E\n Maximum Node No.    :%10lld\n", T[imax], mesh.node_id[imax]);
    std::fprintf(run.log, " Minimum Temperature :%14.6E\n Minimum Node No.    :%10lld\n", T[imin], mesh.node_id[imin]);
    std::fprintf(run.log, " Maximum Temperature(global) :%14.6E\n Minimum Temperature(global) :%14.6E\n ISTEP_END\n", T[imax], T[imin]);
    std::fflush(run.log);
  }
  if (run.msg) std::fprintf(run.msg, " Steady heat: %d iteration(s), temperatures %.16E to %.16E\n", iterations, T[imin], T[imax]);
  return write_result(run, 1, 0.0, {{"TEMPERATURE", 1, &T}});
}
