#pragma once

// Shared fixtures of the mesher-driver tests: small OCCT bodies written to scratch files,
// a fresh mesh of the mesh database, and measures of a mesh (signed volumes, elements on
// their faces, mid-nodes on their edges).

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHCreator.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"

namespace MesherTest {

inline std::filesystem::path scratch() {
#ifdef KORVAN_TEST_SCRATCH
  std::filesystem::path p = KORVAN_TEST_SCRATCH;
#else
  std::filesystem::path p = std::filesystem::temp_directory_path();
#endif
  p /= "meshers_" + std::to_string(getpid());
  std::filesystem::create_directories(p);
  return p;
}

inline std::string writeBrep(const TopoDS_Shape& shape, const std::string& name) {
  const std::string path = (scratch() / name).string();
  BRepTools::Write(shape, path.c_str());
  return path;
}

/// A 10 cube as an ASCII STL of 12 outward triangles, or of its bottom face only when open.
inline std::string writeTextStl(const std::string& name, bool closed) {
  const double p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int t[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  const std::string path = (scratch() / name).string();
  std::ofstream out(path);
  out << "solid cube\n";
  for (int i = 0; i < (closed ? 12 : 2); ++i) {
    out << "facet normal 0 0 0\nouter loop\n";
    for (int k = 0; k < 3; ++k)
      out << "vertex " << p[t[i][k]][0] * 10 << ' ' << p[t[i][k]][1] * 10 << ' '
          << p[t[i][k]][2] * 10 << '\n';
    out << "endloop\nendfacet\n";
  }
  out << "endsolid cube\n";
  return path;
}

inline TopoDS_Shape box(double x = 10, double y = 20, double z = 30) {
  return BRepPrimAPI_MakeBox(x, y, z).Shape();
}
inline TopoDS_Shape cylinder(double r = 5, double h = 12) {
  return BRepPrimAPI_MakeCylinder(r, h).Shape();
}
inline double volumeOf(const TopoDS_Shape& s) {
  GProp_GProps p;
  BRepGProp::VolumeProperties(s, p);
  return p.Mass();
}

/// A new mesh of the mesh database in a study of its own.
inline KMESHMesh* newMesh(int id = 1) {
  static std::atomic<int> study{7000};
  return KMESHCreator::get()->generate_mesh(++study, id, false);
}

inline gp_Pnt pnt(const KMDataMeshNode* n) { return gp_Pnt(n->X(), n->Y(), n->Z()); }

/// Positive for a forward tetrahedron of the mesh database (node 3 below the right-hand normal
/// of 0-1-2).
inline double forwardTetVolume(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c,
                              const gp_Pnt& d) {
  const gp_Vec ab(a, b), ac(a, c), ad(a, d);
  return -ab.Dot(ac.Crossed(ad)) / 6.0;
}

struct VolumeStats {
  int tets = 0, others = 0;
  double volume = 0, minVolume = 1e300;
  double maxMidGap = 0;  // largest distance of a mid-node from its straight edge's middle
};

/// Sum and minimum of the forward volumes of the corner tetrahedra, in the database's order.
inline VolumeStats volumeStats(const KMESHMesh& mesh) {
  VolumeStats s;
  auto it = mesh.get_data_mesh()->get_volumes_iterator();
  static const int mid[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  while (it->more()) {
    const KMDataVolume* v = it->next();
    if (v->get_corner_nodes_count() != 4) {
      ++s.others;
      continue;
    }
    ++s.tets;
    const double vol = forwardTetVolume(pnt(v->get_mesh_node(0)), pnt(v->get_mesh_node(1)),
                                       pnt(v->get_mesh_node(2)), pnt(v->get_mesh_node(3)));
    s.volume += vol;
    s.minVolume = std::min(s.minVolume, vol);
    if (v->get_number_of_nodes() == 10)
      for (int e = 0; e < 6; ++e) {
        const gp_Pnt a = pnt(v->get_mesh_node(mid[e][0])), b = pnt(v->get_mesh_node(mid[e][1]));
        const gp_Pnt m((a.XYZ() + b.XYZ()) / 2);
        const double len = a.Distance(b);
        s.maxMidGap = std::max(s.maxMidGap, pnt(v->get_mesh_node(4 + e)).Distance(m) / len);
      }
  }
  return s;
}

/// Mean length of the corner edges of the tetrahedra whose centroid lies in `from` <= x < `to`;
/// 0 when there is none.
inline double meanTetEdgeLength(const KMESHMesh& mesh, double from = -1e300, double to = 1e300) {
  static const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  double sum = 0;
  long n = 0;
  for (auto it = mesh.get_data_mesh()->get_volumes_iterator(); it->more();) {
    const KMDataVolume* v = it->next();
    if (v->get_corner_nodes_count() != 4) continue;
    double x = 0;
    for (int i = 0; i < 4; ++i) x += v->get_mesh_node(i)->X() / 4;
    if (x < from || x >= to) continue;
    for (const auto& e : edges)
      sum += pnt(v->get_mesh_node(e[0])).Distance(pnt(v->get_mesh_node(e[1])));
    n += 6;
  }
  return n ? sum / static_cast<double>(n) : 0.0;
}

/// Largest distance of a face element's nodes from the sub-shape its element is bound to;
/// -1 when a face element is bound to no shape.
inline double faceElementsOffTheirFaces(const KMESHMesh& mesh) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  double worst = 0;
  auto it = dm->get_faces_iterator();
  while (it->more()) {
    const KMDataMeshElem* f = static_cast<const KMDataMeshElem*>(it->next());
    const TopoDS_Shape& face = dm->get_shape_by_index(f->get_shape_id());
    if (face.IsNull() || face.ShapeType() != TopAbs_FACE) return -1;
    for (int i = 0; i < f->get_number_of_nodes(); ++i) {
      BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(pnt(f->get_mesh_node(i))).Vertex(),
                                   face);
      if (d.IsDone()) worst = std::max(worst, d.Value());
    }
  }
  return worst;
}

}  // namespace MesherTest
