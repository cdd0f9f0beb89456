#include "MesherStandard.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <BRep_Builder.hxx>
#include <gmsh.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CADImportExport.h"
#include "Console.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHCreator.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"
#include "Kernel_Utils.h"
#include "KorvanMesh.h"
#include "MeshInputEntry.h"
#include "MeshRepository.h"
#include "FemMeshErrorType.h"
#include "HighOrderRepair.h"
#include "MeshTools.h"
#include "MesherFactory.h"
#include "NgProxySTLMesher.h"
#include "MeshCore/MeshBuilder.h"
#include "MeshCore/MeshInput.h"
#include "MeshCore/MeshKernel.h"
#include "TriangleMesh/MeshObject.h"
#include "KorvanConfig.h"

namespace kvMsh {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Runs a library call; the library reports errors by throwing its last error text.
template <class F>
bool gmshCall(F&& f, std::string* error = nullptr) {
  try {
    f();
    return true;
  } catch (const std::string& e) {
    if (error) *error = e;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  } catch (...) {
    if (error) *error = "unknown error of the gmsh library";
  }
  return false;
}

void setNumber(const char* name, double value) {
  std::string error;
  if (!gmshCall([&] { gmsh::option::setNumber(name, value); }, &error))
    std::cerr << "Warning: gmsh option " << name << ": " << error << std::endl;
}

std::optional<std::string> getEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

void restoreEnv(const char* name, const std::optional<std::string>& value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

// The mesh database's tetrahedra and hexahedra have their forward faces pointing outwards;
// gmsh's are mirrored, and its 10-node tetrahedron puts nodes 8 and 9 on edges 2-3 and 1-3.
const int kTet4[] = {0, 2, 1, 3};
const int kTet10[] = {0, 2, 1, 3, 6, 5, 4, 7, 8, 9};
const int kHex8[] = {0, 3, 2, 1, 4, 7, 6, 5};
const int kHex20[] = {0, 3, 2, 1, 4, 7, 6, 5, 9, 13, 11, 8, 17, 19, 18, 16, 10, 15, 14, 12};

// Nodes of an element in the order the mesh database takes them.
const KMDataMeshElem* addElement(KMESHDataMesh& dm, int type,
                                 const std::vector<const KMDataMeshNode*>& n) {
  auto p = [&](int i) { return n[static_cast<std::size_t>(i)]; };
  switch (type) {
    case 1:  // 2-node line
      return dm.add_edge(p(0), p(1));
    case 8:  // 3-node line
      return dm.add_edge(p(0), p(1), p(2));
    case 2:
      return dm.add_face(p(0), p(1), p(2));
    case 3:
      return dm.add_face(p(0), p(1), p(2), p(3));
    case 9:
      return dm.add_face(p(0), p(1), p(2), p(3), p(4), p(5));
    case 16:
    case 10:  // 9-node quadrangle: the centre node is dropped
      return dm.add_face(p(0), p(1), p(2), p(3), p(4), p(5), p(6), p(7));
    case 4: {
      const int* m = kTet4;
      return dm.add_volume(p(m[0]), p(m[1]), p(m[2]), p(m[3]));
    }
    case 11: {
      const int* m = kTet10;
      return dm.add_volume(p(m[0]), p(m[1]), p(m[2]), p(m[3]), p(m[4]), p(m[5]), p(m[6]),
                           p(m[7]), p(m[8]), p(m[9]));
    }
    case 5: {
      const int* m = kHex8;
      return dm.add_volume(p(m[0]), p(m[1]), p(m[2]), p(m[3]), p(m[4]), p(m[5]), p(m[6]),
                           p(m[7]));
    }
    case 17: {
      const int* m = kHex20;
      return dm.add_volume(p(m[0]), p(m[1]), p(m[2]), p(m[3]), p(m[4]), p(m[5]), p(m[6]),
                           p(m[7]), p(m[8]), p(m[9]), p(m[10]), p(m[11]), p(m[12]), p(m[13]),
                           p(m[14]), p(m[15]), p(m[16]), p(m[17]), p(m[18]), p(m[19]));
    }
    default:
      return nullptr;
  }
}

bool typeOfDimension(int type, int dim) {
  switch (dim) {
    case 1:
      return type == 1 || type == 8;
    case 2:
      return type == 2 || type == 3 || type == 9 || type == 16 || type == 10;
    case 3:
      return type == 4 || type == 11 || type == 5 || type == 17;
    default:
      return false;
  }
}

int nodesOfType(int type) {
  switch (type) {
    case 1: return 2;
    case 8: return 3;
    case 2: return 3;
    case 3: return 4;
    case 9: return 6;
    case 16: return 8;
    case 10: return 9;
    case 4: return 4;
    case 11: return 10;
    case 5: return 8;
    case 17: return 20;
    default: return 0;
  }
}

const TopAbs_ShapeEnum kKindOfDim[] = {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_FACE, TopAbs_SOLID};

// The current model's mesh, copied out of the library entity by entity in the library's order.
struct ModelMesh {
  struct Entity {
    int dim = 0, tag = 0;
    std::vector<std::size_t> nodeTags;
    std::vector<double> coord, param;
    std::vector<int> types;
    std::vector<std::vector<std::size_t>> elementNodes;  // per type
  };
  std::vector<Entity> entities;
  std::size_t maxNodeTag = 0;
};

// Copies the arrays of the current model, one call per entity for its nodes and one for its
// elements; the library's element tags are let go at once. With `parametric` the nodes of
// curves and surfaces come with their parameters.
ModelMesh copyModelMesh(bool parametric) {
  ModelMesh m;
  gmsh::vectorpair entities;
  gmsh::model::getEntities(entities);
  m.entities.resize(entities.size());
  for (std::size_t e = 0; e < entities.size(); ++e) {
    ModelMesh::Entity& en = m.entities[e];
    en.dim = entities[e].first;
    en.tag = entities[e].second;
    gmsh::model::mesh::getNodes(en.nodeTags, en.coord, en.param, en.dim, en.tag, false, parametric);
    for (std::size_t t : en.nodeTags) m.maxNodeTag = std::max(m.maxNodeTag, t);
    if (en.dim < 1) continue;
    std::vector<std::vector<std::size_t>> elementTags;
    gmsh::model::mesh::getElements(en.types, elementTags, en.elementNodes, en.dim, en.tag);
  }
  return m;
}

// The corners of a triangle, in ascending order: the key of a face whichever way it turns.
using TriangleKey = std::array<std::size_t, 3>;
TriangleKey triangleKey(std::size_t a, std::size_t b, std::size_t c) {
  TriangleKey k{a, b, c};
  std::sort(k.begin(), k.end());
  return k;
}

// For every triangle of the model's surfaces that is the face of exactly one tetrahedron of
// its volumes, the opposite corner of that tetrahedron (by node tag); triangles inside a
// volume, or beside none, are left out.
std::map<TriangleKey, std::size_t> oppositeCornersOfBoundaryTriangles(const ModelMesh& model) {
  std::map<TriangleKey, std::pair<std::size_t, int>> faces;  // opposite corner, tetrahedra
  for (const ModelMesh::Entity& en : model.entities)
    if (en.dim == 2)
      for (std::size_t k = 0; k < en.types.size(); ++k) {
        if (en.types[k] != 2 && en.types[k] != 9) continue;
        const std::size_t nn = en.types[k] == 2 ? 3 : 6;
        const std::vector<std::size_t>& t = en.elementNodes[k];
        for (std::size_t i = 0; i + nn <= t.size(); i += nn)
          faces.emplace(triangleKey(t[i], t[i + 1], t[i + 2]), std::make_pair(std::size_t(0), 0));
      }
  if (faces.empty()) return {};
  static const int sides[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};
  for (const ModelMesh::Entity& en : model.entities)
    if (en.dim == 3)
      for (std::size_t k = 0; k < en.types.size(); ++k) {
        if (en.types[k] != 4 && en.types[k] != 11) continue;
        const std::size_t nn = en.types[k] == 4 ? 4 : 10;
        const std::vector<std::size_t>& t = en.elementNodes[k];
        for (std::size_t i = 0; i + nn <= t.size(); i += nn)
          for (const auto& s : sides) {
            const auto it = faces.find(triangleKey(t[i + s[0]], t[i + s[1]], t[i + s[2]]));
            if (it == faces.end()) continue;
            it->second.first = t[i + s[3]];
            ++it->second.second;
          }
      }
  std::map<TriangleKey, std::size_t> opposite;
  for (const auto& [key, face] : faces)
    if (face.second == 1) opposite.emplace(key, face.first);
  return opposite;
}

// Whether the triangle (a, b, c) turns its normal, by the right-hand rule, towards `inner`.
bool facesTowards(const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshNode* c,
                  const KMDataMeshNode* inner) {
  const double u[3] = {b->X() - a->X(), b->Y() - a->Y(), b->Z() - a->Z()};
  const double v[3] = {c->X() - a->X(), c->Y() - a->Y(), c->Z() - a->Z()};
  const double w[3] = {inner->X() - a->X(), inner->Y() - a->Y(), inner->Z() - a->Z()};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
  return n[0] * w[0] + n[1] * w[1] + n[2] * w[2] > 0.0;
}

// Fills `mesh` from a copied model. With `shape` the entities of dimension d and tag t are the
// t-th sub-shapes of the shape's map of that kind. Nodes are added entity by entity and then
// the elements of the curves, surfaces and volumes, each entity's arrays let go once added.
// With `facesOut` every triangle on the boundary of the model's tetrahedra is turned, where
// needed, to face away from its tetrahedron: a volume made from an STL surface keeps the turn
// of the file's facets, which may face inwards, all of them or some.
int fillFromModel(KMESHMesh& mesh, const TopoDS_Shape* shape, ModelMesh& model,
                  std::vector<const KMDataMeshNode*>& nodes, bool facesOut = false) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  if (!dm) return -1;
  std::array<TopTools_IndexedMapOfShape, 4> maps;
  if (shape)
    for (int d = 0; d < 4; ++d) TopExp::MapShapes(*shape, kKindOfDim[d], maps[d]);
  auto subShape = [&](int d, int tag) -> TopoDS_Shape {
    if (!shape || tag < 1 || tag > maps[d].Extent()) return TopoDS_Shape();
    return maps[d](tag);
  };

  // The centre node of a 9-node quadrangle belongs to no element of the mesh database, which
  // takes the quadrangle by its corner and edge nodes: it is not made a node.
  std::vector<bool> centres(model.maxNodeTag + 1, false);
  for (const ModelMesh::Entity& en : model.entities)
    for (std::size_t k = 0; k < en.types.size(); ++k)
      if (en.types[k] == 10)
        for (std::size_t i = 8; i < en.elementNodes[k].size(); i += 9)
          if (en.elementNodes[k][i] < centres.size()) centres[en.elementNodes[k][i]] = true;
  nodes.assign(model.maxNodeTag + 1, nullptr);
  for (ModelMesh::Entity& en : model.entities) {
    const int d = en.dim;
    const TopoDS_Shape sub = subShape(d, en.tag);
    const int index = sub.IsNull() ? 0 : dm->get_index_by_shape(sub);
    const std::size_t np = en.nodeTags.empty() ? 0 : en.param.size() / en.nodeTags.size();
    for (std::size_t i = 0; i < en.nodeTags.size(); ++i) {
      if (en.nodeTags[i] < centres.size() && centres[en.nodeTags[i]]) continue;
      const KMDataMeshNode* node =
          dm->add_node(en.coord[3 * i], en.coord[3 * i + 1], en.coord[3 * i + 2]);
      if (!node) return -1;
      nodes[en.nodeTags[i]] = node;
      if (sub.IsNull()) continue;
      const double u = np > 0 ? en.param[np * i] : 0.0;
      const double v = np > 1 ? en.param[np * i + 1] : 0.0;
      switch (d) {
        case 0: dm->set_node_to_vertex(node, index); break;
        case 1: dm->set_node_to_edge(node, index, u); break;
        case 2: dm->set_node_to_face(node, index, u, v); break;
        default: dm->set_node_to_volume(node, index); break;
      }
    }
    en.coord = {};
    en.param = {};
  }

  const std::map<TriangleKey, std::size_t> opposite =
      facesOut ? oppositeCornersOfBoundaryTriangles(model) : std::map<TriangleKey, std::size_t>();

  // Elements of the curves, surfaces and volumes.
  std::vector<const KMDataMeshNode*> en;
  for (ModelMesh::Entity& entity : model.entities) {
    const int d = entity.dim, tag = entity.tag;
    if (d < 1) continue;
    const TopoDS_Shape sub = subShape(d, tag);
    KMESHDataSubmesh* submesh = nullptr;  // made with the entity's first element
    for (std::size_t k = 0; k < entity.types.size(); ++k) {
      const int type = entity.types[k];
      if (!typeOfDimension(type, d)) {
        if (d == 2)
          std::cerr << "Error: Cannot create an unsupported face element in surface " << tag
                    << std::endl;
        else
          std::cerr << "Error: Cannot transfer elements of gmsh type " << type
                    << (d == 1 ? " in curve " : " in volume ") << tag << std::endl;
        return -1;
      }
      const std::size_t nn = static_cast<std::size_t>(nodesOfType(type));
      // The nodes the database's element takes: all but the centre of a 9-node quadrangle.
      const std::size_t used = type == 10 ? 8 : nn;
      const std::vector<std::size_t>& nt = entity.elementNodes[k];
      en.assign(nn, nullptr);
      for (std::size_t i = 0; i + nn <= nt.size(); i += nn) {
        for (std::size_t j = 0; j < used; ++j) {
          const std::size_t t = nt[i + j];
          if (t >= nodes.size() || !nodes[t]) return -1;
          en[j] = nodes[t];
        }
        if (!opposite.empty() && (type == 2 || type == 9)) {
          const auto it = opposite.find(triangleKey(nt[i], nt[i + 1], nt[i + 2]));
          if (it != opposite.end() && it->second < nodes.size() && nodes[it->second] &&
              facesTowards(en[0], en[1], en[2], nodes[it->second])) {
            // Corners 0 2 1; the mid-nodes of the edges 02, 21 and 10.
            std::swap(en[1], en[2]);
            if (type == 9) std::swap(en[3], en[5]);
          }
        }
        const KMDataMeshElem* elem = addElement(*dm, type, en);
        if (!elem) {
          std::cerr << "Error: the mesh database refused an element of entity (" << d << ", "
                    << tag << ")" << std::endl;
          return -1;
        }
        if (sub.IsNull()) continue;
        if (!submesh) submesh = dm->new_submesh(dm->get_index_by_shape(sub));
        dm->add(elem, submesh, -1);
      }
      entity.elementNodes[k] = {};
    }
  }
  dm->setComponentIdToAllElements(static_cast<unsigned>(mesh.get_id()));
  return 0;
}

// Copies the current model into `mesh` and lets the library's mesh go in between, so that the
// library's mesh and the mesh database never hold the whole mesh at the same time.
int transferModel(KMESHMesh& mesh, const TopoDS_Shape* shape,
                  std::vector<const KMDataMeshNode*>& nodes) {
  if (!mesh.get_data_mesh()) return -1;
  ModelMesh model = copyModelMesh(shape != nullptr);
  gmshCall([] { gmsh::model::mesh::clear(); });
  // A shape's faces give the library their side in the solid; an STL surface only the turn of
  // its facets.
  return fillFromModel(mesh, shape, model, nodes, shape == nullptr);
}

// Whether every OpenCASCADE entity of the model is the sub-shape of the same tag in the
// shape's maps (compared by bounding box).
bool entitiesMatchShape(const TopoDS_Shape& shape) {
  Bnd_Box whole;
  BRepBndLib::Add(shape, whole, false);
  if (whole.IsVoid()) return false;
  const double tol = 1e-3 * std::sqrt(whole.SquareExtent()) + 1e-7;
  for (int d = 0; d < 4; ++d) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kKindOfDim[d], map);
    gmsh::vectorpair ents;
    gmsh::model::getEntities(ents, d);
    if (static_cast<int>(ents.size()) != map.Extent()) return false;
    for (const auto& [dim, tag] : ents) {
      if (tag < 1 || tag > map.Extent()) return false;
      double x0, y0, z0, x1, y1, z1;
      gmsh::model::getBoundingBox(dim, tag, x0, y0, z0, x1, y1, z1);
      Bnd_Box b;
      BRepBndLib::Add(map(tag), b, false);
      if (b.IsVoid()) continue;
      double a0, b0, c0, a1, b1, c1;
      b.Get(a0, b0, c0, a1, b1, c1);
      const double gap = b.GetGap();
      const double dc = std::abs((x0 + x1) - (a0 + a1)) + std::abs((y0 + y1) - (b0 + b1)) +
                        std::abs((z0 + z1) - (c0 + c1));
      if (dc > 2 * (tol + 2 * gap)) return false;
    }
  }
  return true;
}

// Whether the file holds STL triangles (ASCII or binary); `why` says what it holds otherwise.
// The library picks its reader by the file's suffix and takes any model it can read, so the
// STL path checks the content itself before handing the file over.
bool isStlFile(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot be opened";
    return false;
  }
  MeshCore::MeshKernel kernel;
  MeshCore::MeshInput reader(kernel);
  bool read = false;
  try {
    // The region's file holds the kernel's own points (see NgSTLFeature::read_STL): with the
    // readers' tolerance every triangle of a part under a micrometre would collapse.
    const MeshCore::ExactCorners exact;
    read = reader.LoadSTL(in);
  } catch (...) {
    read = false;
  }
  if (!read || kernel.CountFacets() == 0) {
    why = "is not an STL file";
    if (!reader.GetError().empty()) why += " (" + reader.GetError() + ")";
    return false;
  }
  std::string suffix = std::filesystem::path(path).extension().string();
  for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (suffix != ".stl") {
    why = "holds STL triangles but its name does not end in \".stl\"";
    return false;
  }
  return true;
}

// Merges an STL file into the current model. The library picks its reader by the file's suffix
// and knows ".stl" and ".STL" only: a file named otherwise (".Stl") it read as a geometry script,
// which failed with a syntax error. Such a file is merged through a link to it that is named
// "surface.stl", in a private temporary folder that goes with the link.
bool mergeStl(const std::string& path, std::string& error) {
  const std::string suffix = std::filesystem::path(path).extension().string();
  if (suffix == ".stl" || suffix == ".STL") return gmshCall([&] { gmsh::merge(path); }, &error);
  const std::string folder = Kernel_Utils::GetTmpDirByEnv("KORVAN_TMP_DIR");
  if (folder.empty()) {
    error = "no temporary folder for a link to it can be made";
    return false;
  }
  std::error_code ec;
  const std::filesystem::path link = std::filesystem::path(folder) / "surface.stl";
  const std::filesystem::path target = std::filesystem::absolute(path, ec);
  if (!ec) std::filesystem::create_symlink(target, link, ec);
  bool merged = false;
  if (ec)
    error = "no link to it can be made: " + ec.message();
  else
    merged = gmshCall([&] { gmsh::merge(link.string()); }, &error);
  std::filesystem::remove_all(folder, ec);
  return merged;
}

// The elements of the kind the region's topology is made of; an empty text when the mesh has
// some (or the topology names no kind).
std::string missingPrimaryElements(MeshTopoType topology, int dim, const KMESHMesh& mesh) {
  bool volume = false, face = false, line = false;
  try {
    MeshTools::getPrimaryElementType(topology, dim, volume, face, line);
  } catch (const Viraz::ExceptionHandler&) {
    return std::string();
  }
  if (volume && mesh.get_volumes_count() == 0) return "volume";
  if (face && mesh.get_number_of_faces() == 0) return "face";
  if (line && mesh.get_number_of_edges() == 0) return "line";
  return std::string();
}

// The first volume (or surface) of the model that holds no element after meshing, when the
// region's elements are volumes (or faces) and the run meshed that far; {0, 0} when there is
// none. The library reports a volume or surface it could not mesh in its log only and goes on
// with the others. Curves are not checked: degenerated ones never hold elements.
std::pair<int, int> unmeshedPrimaryEntity(MeshTopoType topology, int dim) {
  bool volume = false, face = false, line = false;
  try {
    MeshTools::getPrimaryElementType(topology, dim, volume, face, line);
  } catch (const Viraz::ExceptionHandler&) {
    return {0, 0};
  }
  const int d = volume ? 3 : face ? 2 : 0;
  if (d == 0 || d > dim) return {0, 0};
  gmsh::vectorpair entities;
  gmshCall([&] { gmsh::model::getEntities(entities, d); });
  for (const auto& [ed, tag] : entities) {
    std::vector<int> types;
    gmshCall([&, &ed = ed, &tag = tag] { gmsh::model::mesh::getElementTypes(types, ed, tag); });
    if (types.empty()) return {ed, tag};
  }
  return {0, 0};
}

// The length the library's samples of a curve or surface have to cover: the curve's length,
// or the longest of the surface's lines of constant parameter, each measured along 32 chords;
// 0 when the entity has no parametrisation.
double parameterLineLength(int dim, int tag) {
  std::vector<double> lo, hi;
  if (!gmshCall([&] { gmsh::model::getParametrizationBounds(dim, tag, lo, hi); }) ||
      lo.size() != static_cast<std::size_t>(dim) || hi.size() != lo.size())
    return 0.0;
  constexpr int chords = 32;
  const auto polyline = [&](const std::vector<double>& params) {
    std::vector<double> xyz;
    if (!gmshCall([&] { gmsh::model::getValue(dim, tag, params, xyz); }) ||
        xyz.size() != 3 * (chords + 1))
      return 0.0;
    double length = 0;
    for (int i = 0; i < chords; ++i)
      length += std::hypot(xyz[3 * i + 3] - xyz[3 * i], xyz[3 * i + 4] - xyz[3 * i + 1],
                           xyz[3 * i + 5] - xyz[3 * i + 2]);
    return length;
  };
  double longest = 0;
  std::vector<double> params;
  if (dim == 1) {
    for (int i = 0; i <= chords; ++i) params.push_back(lo[0] + (hi[0] - lo[0]) * i / chords);
    return polyline(params);
  }
  for (int along = 0; along < 2; ++along)
    for (int k = 0; k <= 8; ++k) {
      params.clear();
      const int across = 1 - along;
      const double fixed = lo[across] + (hi[across] - lo[across]) * k / 8;
      for (int i = 0; i <= chords; ++i) {
        double uv[2];
        uv[along] = lo[along] + (hi[along] - lo[along]) * i / chords;
        uv[across] = fixed;
        params.push_back(uv[0]);
        params.push_back(uv[1]);
      }
      longest = std::max(longest, polyline(params));
    }
  return longest;
}

// The library's distance to a curve or surface is the distance to points it samples on it,
// "NumPointsPerCurve" of them across each parameter range, the ends left out (on a surface a
// grid of that many squared). The count an entity of the given dimension and tag needs to lie
// everywhere within the size of a sample: `least` doubled as often as that takes, so that
// entities of about one length share a count, and at most 2000 on a surface (4 million points).
int samplesFor(int dim, int tag, double size, int least) {
  const double needed = std::ceil(parameterLineLength(dim, tag) / size) + 2.0;
  const double most = dim == 2 ? 2000.0 : 1e6;
  double samples = least;
  while (samples < needed && samples < most) samples *= 2;
  return static_cast<int>(std::min(samples, most));
}

// Checks the quadratic elements that gmsh made and repairs those that fold (see
// repairHighOrderElements); says in the log and on the console what was found and done. False
// when an invalid element is left.
bool quadraticElementsValid(const MeshInputEntry& entry, int dim) {
  const HighOrderRepairReport r = repairHighOrderElements(dim);
  const unsigned part = entry.getSettings().id;
  auto say = [](const std::string& text, const char* level) {
    gmshCall([&] { gmsh::logger::write(text, level); });
  };
  if (r.boundaryFoldedAfterMeshing > 0)
    say("Part " + std::to_string(part) + ": " + std::to_string(r.boundaryFoldedAfterMeshing) +
            " quadratic boundary faces are folded after meshing",
        "info");
  if (r.invalidAfterMeshing > 0 || r.boundaryFoldedAfterMeshing > 0) {
    say("Part " + std::to_string(part) + ": " + std::to_string(r.invalidAfterMeshing) + " of " +
            std::to_string(r.checked) +
            " quadratic elements have a non-positive Jacobian after meshing, " +
            std::to_string(r.invalidAfterOptimisation) +
            (r.optimisationUndone
                 ? " after the high-order optimisation, a step of which folded " +
                       std::to_string(r.surfaceFoldedByOptimisation) +
                       " boundary faces and was undone"
                 : " after the high-order optimisation") +
            (r.optimisationError.empty() ? std::string() : " (" + r.optimisationError + ")"),
        "info");
    say("Part " + std::to_string(part) + ": " + std::to_string(r.straightened) +
            " quadratic elements straightened (mid-nodes on the straight edges)",
        "info");
  }
  if (r.invalidLeft > 0) {
    std::cerr << "Error: meshing failed: " << r.invalidLeft << " quadratic elements of part "
              << part << " have a non-positive Jacobian even with straight edges" << std::endl;
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct MesherStandard::SavedEnvironment {
  std::optional<std::string> path, pythonPath;
  std::string locale;
};

namespace {
const MesherFactory::Builtin registration(MesherType::MesherStandard,
                                          [] { return new class MesherStandard; });
}  // namespace

MesherStandard::MesherStandard() = default;

MesherStandard::~MesherStandard() {
  if (initialised) GmshFinalize();
}

void MesherStandard::removeAllMeshData(int id) {
  KMESHCreator::get()->removeAllMeshData(static_cast<unsigned>(id));
}

int MesherStandard::GmshInitialize(bool, bool) {
  if (initialised) return 1;
  initialised = true;
  saved = new SavedEnvironment;
  saved->path = getEnv("PATH");
  saved->pythonPath = getEnv("PYTHONPATH");
  const char* loc = std::setlocale(LC_ALL, nullptr);
  saved->locale = loc ? loc : "C";
  // No arguments but the log file: the library's argument parser would end the process on
  // options it does not know. Configuration files are never read. The library writes its log
  // file itself: its in-memory logger is not safe when several threads mesh.
  std::vector<std::string> arguments{"kvMesher"};
  if (!logFileName.empty()) {
    arguments.push_back("-log");
    arguments.push_back(logFileName);
  }
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  gmshCall([&] { gmsh::initialize(static_cast<int>(arguments.size()), argv.data(), false); });
  // The library adds its program folder to PATH and PYTHONPATH: give them back now. Numbers
  // are read and written by the library in the C locale while it is open.
  restoreEnv("PATH", saved->path);
  restoreEnv("PYTHONPATH", saved->pythonPath);
  std::setlocale(LC_NUMERIC, "C");
  gmshCall([] { gmsh::option::setNumber("General.AbortOnError", 0); });
  return 1;
}

int MesherStandard::GmshFinalize() {
  if (!initialised) return 1;
  gmshCall([] { gmsh::finalize(); });
  logFileName.clear();
  if (saved) {
    restoreEnv("PATH", saved->path);
    restoreEnv("PYTHONPATH", saved->pythonPath);
    std::setlocale(LC_ALL, saved->locale.c_str());
    delete saved;
    saved = nullptr;
  }
  initialised = false;
  return 1;
}

void MesherStandard::GoodbyeMessage() {}

std::string MesherStandard::startupMessage() const {
  double n = 0;
  if (initialised) gmshCall([&] { gmsh::option::getNumber("General.NumThreads", n); });
  int threads = static_cast<int>(n);
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  char text[128];
  std::snprintf(text, sizeof text, "Running kvMesher %s(%d) [max. %d thread%s]", KORVAN_VERSION, KORVAN_REVISION_NUMBER,
                threads, threads >= 2 ? "s" : "");
  return text;
}

int MesherStandard::getGmshFormatByType(MeshFileFormat format) {
  switch (static_cast<int>(format)) {
    case 1: return 2;
    case 8: return 16;
    case 14: return 45;
    case 15: return 58;
    default: return 10;
  }
}

int MesherStandard::getGmshFormatByType(const std::string& suffix) {
  if (suffix.size() != 3) return 10;
  if (suffix == "unv") return 2;
  if (suffix == "vtk") return 16;
  if (suffix == "vtu") return 58;
  return 10;
}

std::vector<std::string> MesherStandard::SplitFileName(const std::string& path) {
  std::vector<std::string> parts(3);
  if (path.empty()) return parts;
  std::size_t end = path.size();
  const std::size_t dot = path.find_last_of('.');
  const std::size_t sep = path.find_last_of("/\\");
  if (dot != std::string::npos && dot != 0 && (sep == std::string::npos || dot > sep)) {
    parts[2] = path.substr(dot);
    end = dot;
  }
  std::size_t start = 0;
  if (sep != std::string::npos && sep != 0) {
    parts[0] = path.substr(0, sep + 1);
    start = sep + 1;
  }
  if (start <= end) parts[1] = path.substr(start, end - start);
  return parts;
}

bool MesherStandard::isTriFaceOfTet(const std::size_t tet[4], const std::size_t tri[3],
                                    unsigned& face) {
  static const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
  for (unsigned f = 0; f < 4; ++f) {
    bool all = true;
    for (int i = 0; i < 3 && all; ++i) {
      bool found = false;
      for (int j = 0; j < 3; ++j) found = found || tet[faces[f][j]] == tri[i];
      all = found;
    }
    if (all) {
      face = f;
      return true;
    }
  }
  face = static_cast<unsigned>(-1);
  return false;
}

bool MesherStandard::isQuadFaceOfHex(const std::size_t hex[8], const std::size_t quad[4],
                                     unsigned& face) {
  static const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 7, 3},
                                  {1, 5, 6, 2}, {0, 1, 5, 4}, {3, 2, 6, 7}};
  for (unsigned f = 0; f < 6; ++f) {
    bool all = true;
    for (int i = 0; i < 4 && all; ++i) {
      bool found = false;
      for (int j = 0; j < 4; ++j) found = found || hex[faces[f][j]] == quad[i];
      all = found;
    }
    if (all) {
      face = f;
      return true;
    }
  }
  face = static_cast<unsigned>(-1);
  return false;
}

bool MesherStandard::setParametersFromInputScript(const std::string& directory, bool binary,
                                                  int dim, MeshFileFormat format,
                                                  unsigned nThreads,
                                                  const MeshInputEntry& entry) {
  const MeshHypSettings& s = entry.getSettings();
  const double refinement = entry.getRefinement();
  if (!(refinement > 0.0) || !std::isfinite(refinement)) {
    std::cerr << "Error: the refinement of part " << s.id << " must be a positive number"
              << std::endl;
    return false;
  }
  setNumber("General.NumThreads", nThreads);
  // The library meshes curves and surfaces on several threads with state they share: the
  // distance to a sized face or edge came back wrong while another thread asked (the small
  // size then reached far into the body) and the surface mesher's random perturbation came in
  // another order, so that one region gave a different mesh from run to run. Curves and
  // surfaces are meshed on one thread; the volume mesher keeps the thread count.
  setNumber("Mesh.MaxNumThreads1D", 1);
  setNumber("Mesh.MaxNumThreads2D", 1);
  const bool stl = s.topoType == MeshTopoStl3d || s.topoType == MeshTopoStlShell;
  batchMode = stl ? 10 : dim;
  batchArgument = stl ? s.angleTolFacetOverlap : 0.0;
  // The library gives the points it makes of an STL surface sizes of its own, about a fifth of
  // the surface's extent, and meshes no coarser than those: a unit cube came out with the same
  // 1105 tetrahedra at every size from 1 down to 0.2. The sizes of an STL region are the
  // region's alone.
  setNumber("Mesh.MeshSizeFromPoints", stl ? 0 : 1);
  homeDirectory = directory;
  fileList.assign(1, directory + "/" + entry.getGeomFileName());
  outputFile = directory + "/" + entry.getMeshFileName();
  setNumber("Mesh.Binary", binary ? 1 : 0);
  setNumber("Mesh.Format", getGmshFormatByType(format));
  setNumber("Mesh.ElementOrder", entry.IsSecondOrder() ? 2 : 1);
  // gmsh 4.8 makes no boundary layer under a size factor above 1 (a refinement of 0.5 gave a
  // plate without its layers, the run a success): a region with boundary layers has its sizes
  // divided by the refinement instead.
  bool layered = false;
  for (const auto& [key, inflation] : entry.getInflations()) layered = layered || inflation;
  sizeDivisor = layered ? refinement : 1.0;
  setNumber("Mesh.MeshSizeFactor", layered ? 1.0 : 1.0 / refinement);
  setNumber("Mesh.MeshSizeMax", entry.getMaxSize() / sizeDivisor);
  double growth = 0;
  unsigned perEdge = 0, perRadius = 0;
  entry.getMeshGrowthData(growth, perEdge, perRadius);
  // The curvature's count of elements per turn is refined with the sizes: outside the size
  // factor, a layered region's curved edges kept their elements at every refinement.
  const double perTurn =
      perEdge == 0 ? 0.0 : std::clamp(std::round(perEdge * sizeDivisor), 1.0, 2147483647.0);
  setNumber("Mesh.MeshSizeFromCurvature", perTurn);
  setNumber("Mesh.Optimize", entry.IsOptimized() ? 1 : 0);
  setNumber("Mesh.RefineSteps", 5);
  setNumber("Mesh.AngleToleranceFacetOverlap", s.angleTolFacetOverlap);
  modelFileName = fileList.front();
  gmshCall([&] { gmsh::model::setFileName(modelFileName); });
  topoType = s.topoType;
  return true;
}

int MesherStandard::run_mesh(unsigned id, const std::string& directory, bool binary, int dim,
                             MeshFileFormat format, unsigned nThreads, const std::string& logFile,
                             const MeshInputEntry& entry, MeshRepBase* repository) {
  auto* repo = dynamic_cast<MeshRepository*>(repository);
  if (!repo) return 8;
  const MeshHypSettings& s = entry.getSettings();
  meshId = id;
  repo->remove_smesh(id, s.id);
  // In batch mode: the part mesh keeps no log of its commands, which would hold every node and
  // element a second time and which nothing replays.
  KMESHMesh* mesh =
      KMESHCreator::get()->generate_mesh(static_cast<int>(id), static_cast<int>(s.id), true);
  if (!mesh) {
    Viraz::MsgConsoleSingleton::Instance().Warning("Cannot create mesh data for PartID %u.\n", s.id);
    return 8;
  }
  auto* record = new KorvanMesh(mesh);
  record->topoType = s.topoType;
  record->particleType = s.particleType;
  record->boundingBox = entry.getBoundingBox();
  repo->add_mesh(MESH_DATA_SMESH, id, s.id, record);
  return meshEntry(id, directory, binary, dim, format, nThreads, logFile, entry, mesh);
}

int MesherStandard::meshEntry(unsigned id, const std::string& directory, bool binary, int dim,
                              MeshFileFormat format, unsigned nThreads,
                              const std::string& logFile, const MeshInputEntry& entry,
                              KMESHMesh* mesh) {
  if (!mesh || !mesh->get_data_mesh()) return 8;
  meshId = id;
  logFileName.clear();
  if (!logFile.empty())
    logFileName = directory + "/" + logFile + "_" + std::to_string(entry.getSettings().id) +
                  ".log";
  GmshInitialize(true, true);
  int result = 9;
  if (setParametersFromInputScript(directory, binary, dim, format, nThreads, entry)) {
    setNumber("General.Terminal", 1);
    setNumber("General.NoPopup", 1);
    result = GmshBatch(entry, mesh);
  }
  GmshFinalize();
  return result;
}

int MesherStandard::GmshBatch(const MeshInputEntry& entry, KMESHMesh* mesh) {
  std::cout << startupMessage() << std::endl;
  if (!mesh || !mesh->get_data_mesh()) return 8;
  const bool stl = batchMode == 10;
  std::string error;
  TopoDS_Shape shape;

  // Geometry.
  if (!gmshCall([] { gmsh::model::add(""); }, &error)) return 0;
  gmshCall([&] { gmsh::model::setFileName(modelFileName); });
  if (stl) {
    if (std::string why; !isStlFile(modelFileName, why)) {
      std::cerr << "Error: " << modelFileName << " " << why << std::endl;
      return FEM_MESH_READ_SHAPE_FAILED;
    }
    if (!mergeStl(modelFileName, error)) {
      std::cerr << "Error: cannot read " << modelFileName << ": " << error << std::endl;
      return 0;
    }
    gmsh::vectorpair tris;
    gmsh::model::getEntities(tris, 2);
    if (tris.empty()) {
      std::cerr << "Error: no surface read from " << modelFileName << std::endl;
      return 0;
    }
  } else {
    std::vector<TopoDS_Shape*> shapes;
    try {
      importer(modelFileName.c_str(), shapes);
    } catch (const Viraz::ExceptionHandler& e) {
      // Missing, damaged or in a format the importer does not know: unreadable, as for the
      // other mesher.
      for (TopoDS_Shape* s : shapes) delete s;
      std::cerr << "Error: " << e.what() << std::endl;
      return FEM_MESH_READ_SHAPE_FAILED;
    }
    if (shapes.size() == 1) {
      shape = *shapes.front();
    } else if (!shapes.empty()) {
      TopoDS_Compound c;
      BRep_Builder b;
      b.MakeCompound(c);
      for (TopoDS_Shape* s : shapes) b.Add(c, *s);
      shape = c;
    }
    for (TopoDS_Shape* s : shapes) delete s;
    // A shape without a vertex (an empty compound) holds nothing to mesh either.
    if (shape.IsNull() || !TopExp_Explorer(shape, TopAbs_VERTEX).More()) {
      std::cerr << "Error: no shape in " << modelFileName << std::endl;
      return 0;
    }
    gmsh::vectorpair out;
    if (!gmshCall([&] { gmsh::model::occ::importShapesNativePointer(&shape, out, false); },
                  &error) ||
        !gmshCall([] { gmsh::model::occ::synchronize(); }, &error)) {
      std::cerr << "Error: " << error << std::endl;
      return 0;
    }
    if (!entitiesMatchShape(shape)) {
      std::cerr << "Error: the gmsh model does not match the shape of " << modelFileName
                << std::endl;
      return 0;
    }
    // The library takes a size or a layer on a sub-shape the model lacks without a word, or
    // with an error in its log only, and meshes without it.
    if (const std::string why = missingControlledSubShape(shape, entry, true); !why.empty()) {
      std::cerr << "Error: " << why << std::endl;
      return FEM_MESH_INVALID_INPUT;
    }
  }

  // Local size controls.
  std::vector<int> thresholds;
  std::set<int> usedFields;
  // Field ids are the library's own: a boundary layer takes its control's object id where that
  // is a field id no other control has, and the size fields take ids that no boundary layer
  // takes, so that no object id of the script can collide with a size field.
  std::set<int> layerIds;
  std::map<const MeshSettingInflation*, int> layerField;
  for (const auto& [key, inf] : entry.getInflations())
    if (inf && inf->objId >= 1 && inf->objId <= 0x7fffffffu &&
        layerIds.insert(static_cast<int>(inf->objId)).second)
      layerField[inf] = static_cast<int>(inf->objId);
  const auto newFieldId = [&] {
    int id = 1;
    while (usedFields.count(id) || layerIds.count(id)) ++id;
    usedFields.insert(id);
    return id;
  };
  const double maxSize = entry.getMaxSize() / sizeDivisor;
  // A body size is the region's size, the smallest one given where there are several (the last
  // one won, so a body sized at 4 and at 12 was meshed at 12): the other sizes grow back to it,
  // not to the global size, which held a whole body at the global size beside a face of its own
  // size.
  double regionSize = maxSize;
  bool bodySized = false;
  for (const auto& [key, sizing] : entry.getSizings())
    if (sizing && sizing->sizeMax > 0.0 && sizing->entityType == "Body") {
      const double size = sizing->sizeMax / sizeDivisor;
      regionSize = bodySized ? std::min(regionSize, size) : size;
      bodySized = true;
    }
  if (bodySized) setNumber("Mesh.MeshSizeMax", regionSize);
  for (const auto& [key, sizing] : entry.getSizings()) {
    // A control still at size 0 was never given a size (the input check lets it through as
    // such): it leaves the sizes as they are.
    if (!sizing || !(sizing->sizeMax > 0.0) || sizing->entityType == "Body") continue;
    const char* list = sizing->entityType == "Face"   ? "SurfacesList"
                       : sizing->entityType == "Edge" ? "CurvesList"
                       : sizing->entityType == "Vert" ? "PointsList"
                                                      : nullptr;
    if (!list) {
      const int distance = newFieldId();
      if (!gmshCall([&] { gmsh::model::mesh::field::add("Distance", distance); }, &error))
        return 0;
      continue;
    }
    const double size = sizing->sizeMax / sizeDivisor;
    const double distMin = 3.0 * size;
    // Beyond DistMax the size is the region's maximum, reached at a growth of about one
    // half per unit length; the library's own defaults (10 and 1) are in model units and would
    // turn everything farther than 10 into elements of size 1.
    const double sizeMax = std::max(regionSize, size);
    const double distMax = distMin + 2.0 * (sizeMax - size);
    // Sampled 20 times, an edge of 100 sized at 0.5 got 173 segments of up to 1.51 and a face
    // of 100 x 100 sized at 0.25 edges of 0.48 on average: every curve and surface is sampled
    // at most its size apart. Entities that need about as many samples share a field, so that
    // a small face beside a large one is not sampled as densely as the large one.
    const int dim = sizing->entityType == "Face" ? 2 : sizing->entityType == "Edge" ? 1 : 0;
    const int least = static_cast<int>(std::clamp(sizing->nSampling, 20u, 1000000u));
    std::map<int, std::vector<double>> bySamples;
    for (int tag : sizing->getEntityTags())
      bySamples[dim > 0 ? samplesFor(dim, tag, size, least) : least].push_back(tag);
    for (const auto& [samples, tags] : bySamples) {
      const int distance = newFieldId();
      const int threshold = newFieldId();
      if (!gmshCall(
              [&, &samples = samples, &tags = tags] {
                gmsh::model::mesh::field::add("Distance", distance);
                gmsh::model::mesh::field::setNumbers(distance, list, tags);
                if (dim > 0)
                  gmsh::model::mesh::field::setNumber(distance, "NumPointsPerCurve", samples);
                gmsh::model::mesh::field::add("Threshold", threshold);
                gmsh::model::mesh::field::setNumber(threshold, "InField", distance);
                gmsh::model::mesh::field::setNumber(threshold, "DistMin", distMin);
                gmsh::model::mesh::field::setNumber(threshold, "SizeMin", size);
                gmsh::model::mesh::field::setNumber(threshold, "DistMax", distMax);
                gmsh::model::mesh::field::setNumber(threshold, "SizeMax", sizeMax);
              },
              &error)) {
        std::cerr << "Error: " << error << std::endl;
        return 0;
      }
      thresholds.push_back(threshold);
    }
  }
  if (!thresholds.empty()) {
    if (!gmshCall(
            [&] {
              const int minField = newFieldId();
              gmsh::model::mesh::field::add("Min", minField);
              gmsh::model::mesh::field::setNumbers(
                  minField, "FieldsList", std::vector<double>(thresholds.begin(), thresholds.end()));
              gmsh::model::mesh::field::setAsBackgroundMesh(minField);
              // The sizes inside faces and volumes are the field's: extended from the
              // boundary, the library interpolated them between a finely and a coarsely meshed
              // face, and a local size reached across the whole body.
              gmsh::option::setNumber("Mesh.MeshSizeExtendFromBoundary", 0);
            },
            &error))
      return 0;
  }

  // Boundary layers.
  for (const auto& [key, inf] : entry.getInflations()) {
    if (!inf) continue;
    const auto own = layerField.find(inf);
    const int field = own != layerField.end() ? own->second : newFieldId();
    const unsigned int id = inf->objId;
    const double n = inf->maxLayers, r = inf->growthRate;
    // Layers grow away from their edge. With a ratio below 1 they thin out instead, and the
    // library, which adds layers until their running total reaches the thickness, never
    // returned from a small one while its memory grew (1e-6).
    if (!(r >= 1.0)) {
      std::cerr << "Error: boundary-layer control " << id << " of part " << entry.getSettings().id
                << " has the growth rate " << r << "; boundary layers grow away from their edge: "
                << "it must be 1 or more" << std::endl;
      return FEM_MESH_INVALID_INPUT;
    }
    double h = inf->firstLayerHeight;
    double thickness = -1, far = -1;
    if (inf->option == 0) {
      thickness = inf->maxHeightOverBase;
      h = r == 1.0 ? thickness / n : (r - 1.0) * thickness / (std::pow(r, n) - 1.0);
    } else if (inf->option == 2) {
      // The transition is to the size of the elements beyond the layers: the body's, where it
      // has one, as given (the refinement left out, as under the size factor).
      far = regionSize * sizeDivisor * inf->transitionRatio;
      h = far / std::pow(r, n - 1.0);
    }
    // The library never returns from a layer whose first height is not a positive number:
    // no layers, a thickness or far size of 0 or below, or a growth that overflows.
    if (!(h > 0.0) || !std::isfinite(h)) {
      std::cerr << "Error: boundary-layer control " << id << " of part " << entry.getSettings().id
                << " gives the first layer height " << h
                << "; its layer count, thickness, transition ratio and growth rate must give a "
                   "finite height above 0"
                << std::endl;
      return FEM_MESH_INVALID_INPUT;
    }
    // The library stops the layers at its "Thickness", 0.01 in the model's unit unless given:
    // without it a first height or a smooth transition gave no layers at all in a model in
    // millimetres and layers cut short at 10 mm in one in metres. It is the total of the n
    // layers.
    if (thickness < 0) thickness = r == 1.0 ? h * n : h * (std::pow(r, n) - 1.0) / (r - 1.0);
    // The library reads no layer count: it adds layers while their running sum stays below the
    // thickness, so a thickness of exactly the n layers lost the last one whenever that sum
    // came out a rounding above it (five layers of 0.2 growing by 1.2 gave four). Half of the
    // next layer on top keeps all n and admits no further one.
    thickness += 0.5 * h * std::pow(r, n);
    const std::vector<int> edges = inf->getEdgeTags();
    // The library grows layers from an edge into the one face it borders. An edge between two
    // faces, as every edge of a solid is, stops it with "Only 2D Boundary Layers are
    // supported": the faces or the solid's volume then hold no elements, the reason only in
    // the library's log.
    for (int edge : edges) {
      std::vector<int> faces, ends;
      if (!gmshCall([&] { gmsh::model::getAdjacencies(1, edge, faces, ends); })) continue;
      if (faces.size() < 2) continue;
      gmsh::vectorpair volumes;
      gmsh::model::getEntities(volumes, 3);
      std::cerr << "Error: boundary-layer control " << id << " of part " << entry.getSettings().id
                << " cannot be made: its edge " << edge << " borders " << faces.size()
                << " faces, and the mesher grows boundary layers only from an edge into the one face it "
                   "bounds"
                << (volumes.empty() ? "" : ", never into the volume of a solid")
                << "; scope the control to free edges of a face or remove it" << std::endl;
      return FEM_MESH_INVALID_INPUT;
    }
    if (!gmshCall(
            [&, &inf = inf] {
              const int f = gmsh::model::mesh::field::add("BoundaryLayer", field);
              if (std::isfinite(thickness) && thickness > 0)
                gmsh::model::mesh::field::setNumber(f, "Thickness", thickness);
              if (far >= 0) gmsh::model::mesh::field::setNumber(f, "SizeFar", far);
              gmsh::model::mesh::field::setNumbers(f, "CurvesList",
                                                   std::vector<double>(edges.begin(), edges.end()));
              gmsh::model::mesh::field::setNumber(f, "Size", h);
              gmsh::model::mesh::field::setNumber(f, "Ratio", r);
              gmsh::model::mesh::field::setNumber(f, "Quads", inf->quad ? 1 : 0);
              gmsh::model::mesh::field::setNumber(f, "NbLayers", n);
              gmsh::model::mesh::field::setAsBoundaryLayer(f);
            },
            &error)) {
      std::cerr << "Error: " << error << std::endl;
      return 0;
    }
    usedFields.insert(field);
  }

  // Meshing. The library goes on past a surface or volume it meshes only in part (a boundary
  // that is no closed loop left a sliver of a face) and says so in its log only; each of its
  // meshing calls starts without an error, so what it holds afterwards came from that call.
  bool meshed = false;
  std::string meshingError;
  const auto generate = [&](int d) {
    gmsh::model::mesh::generate(d);
    gmsh::logger::getLastError(meshingError);
  };
  if (batchMode >= 1 && batchMode <= 3) {
    meshed = gmshCall([&] { generate(batchMode); }, &error);
  } else if (batchMode == 10) {
    meshed = gmshCall(
        [&] {
          gmsh::model::mesh::classifySurfaces(batchArgument * kPi / 180.0, true, false, kPi);
          gmsh::model::mesh::createGeometry();
        },
        &error);
    if (meshed) {
      gmsh::vectorpair surfaces;
      gmsh::model::getEntities(surfaces, 2);
      std::vector<int> tags;
      for (const auto& dt : surfaces) tags.push_back(dt.second);
      if (!gmshCall(
              [&] {
                const int loop = gmsh::model::geo::addSurfaceLoop(tags, -1);
                gmsh::model::geo::addVolume({loop}, -1);
                gmsh::model::geo::synchronize();
              },
              &error)) {
        std::cerr << "Error: " << error << std::endl;
        return 8;
      }
      meshed = gmshCall(
          [&] { generate(topoType == MeshTopoStlShell ? 2 : 3); }, &error);
    }
  } else {
    std::cerr << "Error: batch mode " << batchMode << " is not supported" << std::endl;
    return 0;
  }
  if (!meshed) {
    std::cerr << "Error: meshing failed: " << error << std::endl;
    return 0;
  }
  const int meshDim = stl ? (topoType == MeshTopoStlShell ? 2 : 3) : batchMode;
  if (const auto [d, tag] = unmeshedPrimaryEntity(MeshTopoType(topoType), meshDim); d != 0) {
    std::cerr << "Error: meshing failed: " << (d == 3 ? "volume " : "surface ") << tag
              << " of part " << entry.getSettings().id << " holds no elements (" << modelFileName
              << ")" << std::endl;
    return 0;
  }
  if (!meshingError.empty()) {
    std::cerr << "Error: meshing failed: gmsh reported an error while meshing part "
              << entry.getSettings().id << " (" << modelFileName << "): " << meshingError
              << std::endl;
    return 0;
  }
  if (entry.IsSecondOrder() && meshDim >= 2 && !quadraticElementsValid(entry, meshDim))
    return 0;

  // Transfer.
  KMESHMesherHelper helper(*mesh);
  std::vector<const KMDataMeshNode*> nodes;
  int transferred = 0;
  if (stl) {
    transferred = FillSMesh_STL(*mesh, nodes, &helper);
  } else {
    transferred = FillSMesh(shape, *mesh, nodes, &helper);
  }
  GoodbyeMessage();
  if (transferred != 0) return 0;
  // The library meshes what the geometry holds: a single face as a solid gives triangles and
  // no volume, which is a failed run for that region.
  const std::string missing =
      missingPrimaryElements(MeshTopoType(topoType), stl ? (topoType == MeshTopoStlShell ? 2 : 3) : batchMode,
                             *mesh);
  if (!missing.empty()) {
    std::cerr << "Error: meshing failed: the mesh of part " << entry.getSettings().id
              << " has no " << missing << " elements (" << modelFileName << ")" << std::endl;
    return 0;
  }
  return 1;
}

int MesherStandard::FillSMesh(const TopoDS_Shape& shape, KMESHMesh& mesh,
                              std::vector<const KMDataMeshNode*>& nodes, KMESHMesherHelper*) {
  if (shape.IsNull() || !mesh.get_data_mesh()) return -1;
  mesh.set_mesh_shape(shape);
  return transferModel(mesh, &shape, nodes);
}

int MesherStandard::FillSMesh_STL(KMESHMesh& mesh, std::vector<const KMDataMeshNode*>& nodes,
                                  KMESHMesherHelper*) {
  if (!mesh.get_data_mesh()) return -1;
  return transferModel(mesh, nullptr, nodes);
}

namespace {

// The file suffix by which the library picks its writer for a gmsh format number; null for a
// number it has no writer for here.
const char* suffixOfFormat(int format) {
  switch (format) {
    case 2: return ".unv";
    case 15: return ".opt";
    case 16: return ".vtk";
    case 26: return ".pos";
    case 27: return ".stl";
    case 30: return ".mesh";
    case 31: return ".bdf";
    case 35: return ".brep";
    case 36: return ".step";
    case 37: return ".igs";
    case 38: return ".ir3";
    case 39: return ".inp";
    case 42: return ".su2";
    case 52: return ".x_t";
    case 55: return ".rad";
    case 56: return ".xao";
    default: return nullptr;
  }
}

/// Whether the disk had room for the file at `path` once the library wrote it: the library
/// takes no note of a write that fails, so a file it cut short on a full disk (or beyond the
/// process's file-size limit) would pass for whole. Such a write leaves the disk without room
/// for one byte more at the file's end, which a trial byte there finds; the byte is taken away
/// again. Empty when there was room, or the reason.
std::string roomAfterWrite(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::strerror(errno);
  std::string reason;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = std::strerror(errno);
  } else {
    const char probe = '\n';
    ssize_t put = -1;
    do {
      put = ::pwrite(fd, &probe, 1, info.st_size);
    } while (put < 0 && errno == EINTR);
    if (put != 1) {
      reason = std::string("the disk took it only in part (") + std::strerror(put < 0 ? errno : ENOSPC) + ")";
    } else if (::ftruncate(fd, info.st_size) != 0 || ::fsync(fd) != 0) {
      reason = std::strerror(errno);
    }
  }
  if (::close(fd) != 0 && reason.empty()) reason = std::strerror(errno);
  return reason;
}

}  // namespace

bool MesherStandard::CreateOutputFile2(const std::string& fileName, int format, bool status) {
  if (!initialised) return false;
  namespace fs = std::filesystem;
  const fs::path target(fileName);
  // The library chooses its writer by the name it is given: the file is written under a name
  // with the format's suffix in a private folder beside the target and moved over the target
  // once complete, so that a refused or failed write leaves an earlier file as it was.
  const std::string suffix = format == 10 ? target.extension().string()
                             : suffixOfFormat(format) ? std::string(suffixOfFormat(format))
                                                      : std::string();
  if (fileName.empty() || target.filename().empty() || suffix.empty()) {
    std::cerr << "Error: cannot write " << fileName << ": "
              << (fileName.empty() ? std::string("no file name")
                                   : "no writer of gmsh format " + std::to_string(format))
              << std::endl;
    return false;
  }
  // Only a regular file (or nothing) is replaced: a folder, device, named pipe or socket stays.
  std::string refusal;
  if (!Viraz::DocumentInfo::may_replace_by_save(fileName, &refusal)) {
    std::cerr << "Error: cannot write " << fileName << ": " << refusal << std::endl;
    return false;
  }
  if (status) std::cout << "Writing '" << fileName << "'..." << std::endl;
  // A symbolic link at the target stays: the file it leads to is replaced.
  const fs::path replaced(Viraz::DocumentInfo::save_target(fileName));
  const fs::path parent = replaced.has_parent_path() ? replaced.parent_path() : fs::path(".");
  std::string pattern = (parent / ".kvwrite_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::cerr << "Error: cannot write " << fileName << ": " << std::strerror(errno) << std::endl;
    return false;
  }
  const fs::path folder(pattern);
  fs::path staged = folder / target.filename();
  if (staged.extension().string() != suffix) {
    // The suffix may not make the name longer than a name can be (255 bytes).
    staged = Viraz::DocumentInfo::temporary_beside(staged.string(), "", suffix);
  }
  std::string error;
  // The writer is the suffix's; the run's output format ("Mesh.Format") stays as it is. The
  // library reports a refused write (no data of the kind, no writer) in its log only, unless
  // its errors are thrown. An options file holds the options as they stand while it is
  // written: it keeps the run's error handling (the library writes it or no file at all).
  const bool optionsFile = suffix == ".opt";
  double abort = 0;
  gmshCall([&] { gmsh::option::getNumber("General.AbortOnError", abort); });
  if (!optionsFile) setNumber("General.AbortOnError", 2);
  bool ok = gmshCall([&] { gmsh::write(staged.string()); }, &error);
  if (!optionsFile) setNumber("General.AbortOnError", abort);
  std::error_code ec;
  if (ok && !fs::is_regular_file(staged, ec)) {
    ok = false;
    error = "the library wrote no file";
  }
  if (ok) {
    error = roomAfterWrite(staged.string());
    ok = error.empty();
  }
  if (ok && !Viraz::DocumentInfo::may_replace_by_save(fileName, &refusal)) {
    ok = false;
    error = refusal;
  }
  if (ok) {
    // The file keeps the group and permissions of the one it replaces; a new one gets what the
    // umask leaves.
    Viraz::DocumentInfo::take_save_rights(staged.string(), replaced.string());
    fs::rename(staged, replaced, ec = {});
    if (ec) {
      ok = false;
      error = ec.message();
    }
  }
  fs::remove_all(folder, ec);
  if (!ok) std::cerr << "Error: cannot write " << fileName << ": " << error << std::endl;
  if (status && ok) std::cout << "Completed writing '" << fileName << "'" << std::endl;
  return ok;
}

int MesherStandard::runMeshSTLFileWS(const std::string& path) {
  std::cout << "Reading STL file: " << path << std::endl;
  if (!NgSTLFeature::read_STL(path)) return 7;
  std::cout << "KorvanMesher: Meshing..." << std::endl;
  return 1;
}

}  // namespace kvMsh
