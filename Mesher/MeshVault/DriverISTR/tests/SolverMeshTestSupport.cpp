/*
 * Builds small box meshes for the solver-mesh tests and checks what those tests write or read
 * back. makeBox() runs an embedded gmsh script through python(), parses its text rows with lines()
 * and tokens(), fills a mesh, pairs faces with volumes and sorts nodes and faces by box side. Part
 * groups and side groups are then made on that mesh. The expect functions call a writer supplied
 * by the test and compare its status, messages and volume count. The remaining helpers turn cells
 * into coordinates, so that meshes can be compared whatever their numbering, node order or source.
 */
#include "SolverMeshTestSupport.h"

#include "../../Driver/tests/DriverTestSupport.h"

#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MeshEnums.h"
#include "MeshVaultUtils.h"
#include "TransferFemMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unistd.h>
#include <cstdio>
#include <set>
#include <sstream>

namespace SolverMeshTest {

namespace {

// Arguments are the kind, the order, the output path and an optional '1' for a complete
// second-order mesh. Rows are "n tag x y z" for nodes and "e dim type nodes..." for elements, with
// nodes first, then volumes, then faces; makeBox() relies on that order. The box spans 2 x 1 x 1.
// For 'hex', three nodes per curve give two intervals each way, so 8 hexahedra and 24 boundary
// quadrangles.
const char* kBoxScript = R"PY(
import sys, gmsh
kind, order, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
complete = len(sys.argv) > 4 and sys.argv[4] == '1'
gmsh.initialize(readConfigFiles=False)
gmsh.option.setNumber('General.Terminal', 0)
gmsh.model.add('box')
gmsh.option.setNumber('Mesh.SecondOrderIncomplete', 0 if complete else 1)
occ = gmsh.model.occ
if kind == 'prism':
    s = occ.addRectangle(0, 0, 0, 2, 1)
    occ.extrude([(2, s)], 0, 0, 1, numElements=[2], recombine=True)
    occ.synchronize()
    gmsh.option.setNumber('Mesh.MeshSizeMax', 0.5)
else:
    occ.addBox(0, 0, 0, 2, 1, 1)
    occ.synchronize()
    if kind == 'hex':
        for d, c in gmsh.model.getEntities(1):
            gmsh.model.mesh.setTransfiniteCurve(c, 3)
        for d, s in gmsh.model.getEntities(2):
            gmsh.model.mesh.setTransfiniteSurface(s)
            gmsh.model.mesh.setRecombine(2, s)
        for d, v in gmsh.model.getEntities(3):
            gmsh.model.mesh.setTransfiniteVolume(v)
    else:
        gmsh.option.setNumber('Mesh.MeshSizeMax', 0.45)
gmsh.model.mesh.generate(3)
if order == 2:
    gmsh.option.setNumber('Mesh.SecondOrderIncomplete', 0 if complete else 1)
    gmsh.model.mesh.setOrder(2)
tags, coords, _ = gmsh.model.mesh.getNodes()
with open(out, 'w') as f:
    for k, t in enumerate(tags):
        f.write('n %d %r %r %r\n' % (t, coords[3 * k], coords[3 * k + 1], coords[3 * k + 2]))
    for dim in (3, 2):
        types, etags, enodes = gmsh.model.mesh.getElements(dim)
        for t, et, en in zip(types, etags, enodes):
            nn = gmsh.model.mesh.getElementProperties(t)[3]
            # Without face centres: 18-node prisms keep their first 15 nodes, 9-node quadrangles 8
            # (the volumes of a complete mesh keep all theirs).
            keep, code = {18: (15, 13), 10: (8, 16)}.get(t, (nn, t))
            for k in range(len(et)):
                f.write('e %d %d %s\n' % (dim, code, ' '.join(str(int(x)) for x in en[k * nn:k * nn + keep])))
gmsh.finalize()
)PY";

// The numbers are the element type codes in the script's "e" rows. A code not listed gives
// NoShape, which makeBox() turns into an error instead of guessing a node order.
KMDataNodeOrder::Shape gmshShape(int type) {
  using namespace KMDataNodeOrder;
  switch (type) {
    case 2: return Tri3;
    case 3: return Quad4;
    case 9: return Tri6;
    // Nine-node quadrangles, gmsh type 10, also arrive under this code, because the script cuts
    // them to eight nodes and writes 16.
    case 16: return Quad8;
    case 4: return Tet4;
    case 11: return Tet10;
    case 5: return Hex8;
    case 17: return Hex20;
    case 12: return Hex27;
    case 6: return Penta6;
    case 13: return Penta15;
    case 7: return Pyr5;
    case 19: return Pyr13;
    default: return NoShape;
  }
}

P sub(const P& a, const P& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P cross(const P& a, const P& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double dot(const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// The script goes through a scratch file that is removed after the run. On success the result is
// standard output alone, so callers can parse it; on failure the error output is appended and the
// text serves as a message.
std::string python(const std::string& script, const std::vector<std::string>& args, bool& ok, int timeout) {
  static int counter = 0;
  // One file per process and script: tests run side by side.
  const std::string file =
      DriverTest::scratch("python", "script-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".py");
  DriverTest::writeFile(file, script);
  std::vector<std::string> argv = {KORVAN_PYTHON3, file};
  argv.insert(argv.end(), args.begin(), args.end());
  const DriverTest::Run r = DriverTest::run(argv, timeout);
  ::unlink(file.c_str());
  ok = r.ok;
  return r.ok ? r.out : r.out + r.err;
}

// A final newline adds no extra entry, but blank lines inside the text are kept as empty strings:
// "a\n\nb\n" gives three entries.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> r;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) r.push_back(line);
  return r;
}

// With commas set, commas count as blanks and runs of separators collapse. "1, 2,,3" gives three
// tokens, so an empty field vanishes and later tokens move up one position.
std::vector<std::string> tokens(const std::string& line, bool commas) {
  std::string s = line;
  if (commas) std::replace(s.begin(), s.end(), ',', ' ');
  std::istringstream in(s);
  std::vector<std::string> r;
  std::string t;
  while (in >> t) r.push_back(t);
  return r;
}

// Uses node ids firstNode to firstNode + 3 and element id id, so a second tetrahedron in the same
// mesh needs a firstNode at least four away.
void addUnitTetrahedron(KMESHDataMesh& mesh, int firstNode, int id) {
  mesh.add_node_and_id(0, 0, 0, firstNode);
  mesh.add_node_and_id(1, 0, 0, firstNode + 1);
  mesh.add_node_and_id(0, 1, 0, firstNode + 2);
  mesh.add_node_and_id(0, 0, 1, firstNode + 3);
  // The second and third nodes are swapped on purpose of the mesh's own node order: the corners
  // run (0,0,0), (0,1,0), (1,0,0), (0,0,1). cornerVolume() would give -1/6 for this sequence, so
  // mesh order must not be passed to it unconverted.
  const KMDataVolume* v = mesh.add_volume_and_id(firstNode, firstNode + 2, firstNode + 1, firstNode + 3, id);
  // meshCornerKeys() leaves out elements without this flag when asked for primary ones. The cast
  // is needed because the mesh hands out const elements.
  const_cast<KMDataVolume*>(v)->setPrimary(true);
  // The element group the solver-mesh assembly gives the elements of a solid part.
  v->set_elem_group(kvMsh::CcxGroupContinuumSolid);
}

// Nodes 10 and 11 and elements 2 and 3 must stay clear of the ids the tetrahedron takes by
// default. The two balls sit apart from it, near (5,5,5), and share no node with it.
void addTetrahedronAndTwoParticles(KMESHDataMesh& mesh) {
  addUnitTetrahedron(mesh);
  mesh.add_node_and_id(5, 5, 5, 10);
  mesh.add_node_and_id(6, 5, 5, 11);
  mesh.add_ball_and_id(10, 2);
  mesh.add_ball_and_id(11, 3);
}

// Stores in each matched face the id of a volume and the number of the side it lies on. Volumes
// are indexed by corner node first, so a face is compared only with volumes touching its lowest
// corner. The first match wins, and a face that matches no side is left as it was.
void pairFaces(KMESHDataMesh& mesh) {
  std::map<long, std::vector<const KMDataMeshElem*>> byNode;
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) {
    const KMDataMeshElem* v = it->next();
    for (unsigned id : v->getCornerNodeIds()) byNode[long(id)].push_back(v);
  }
  for (KMDataFaceIteratorPtr it = mesh.get_faces_iterator(false); it->more();) {
    const KMDataMeshElem* f = it->next();
    std::vector<unsigned> corners = f->getCornerNodeIds();
    // std::includes() below needs sorted input, and corners[0] then is the lowest node id.
    std::sort(corners.begin(), corners.end());
    bool done = false;
    for (const KMDataMeshElem* v : byNode[long(corners[0])]) {
      const std::vector<std::vector<unsigned>> sides = v->getSubmeshCornerNodes();
      for (std::size_t i = 0; i < sides.size() && !done; ++i)
        if (std::includes(sides[i].begin(), sides[i].end(), corners.begin(), corners.end())) {
          f->set_paired_volume(std::uint64_t(v->get_id()));
          // Side numbers are one-based: a match with sides[0] is stored as 1.
          f->set_paired_face((unsigned short)(i + 1));
          done = true;
        }
      if (done) break;
    }
  }
}

// On failure box.error is set and the box returned early; after a gmsh failure it has no mesh at
// all, so callers must test error before using mesh. With gaps, node and element ids are spread
// out, which shows up code that takes ids for consecutive indices.
Box makeBox(const std::string& kind, int order, bool gaps, const std::string& dir, bool complete) {
  Box box;
  (void)dir;
  // gmsh's meshes are kept (under the script's hash) for the other tests of the run.
  const std::string file = DriverTest::scratch("boxes", kind + std::to_string(order) + (complete ? "c" : "") + "-" +
                                                            std::to_string(std::hash<std::string>()(kBoxScript)) + ".txt");
  if (!DriverTest::fileExists(file)) {
    // Each process writes to a name of its own and then renames it. The rename replaces the target
    // in one step, so a test running alongside sees either no file or a whole one.
    const std::string part = file + "." + std::to_string(::getpid());
    bool ok = false;
    const std::string out = python(kBoxScript, {kind, std::to_string(order), part, complete ? "1" : "0"}, ok);
    if (!ok || std::rename(part.c_str(), file.c_str()) != 0) {
      box.error = "gmsh failed: " + out;
      return box;
    }
  }
  box.file = file;
  box.mesh.reset(new KMESHDataMesh(1, true));
  box.mesh->set_dimension(3);
  KMESHDataMesh& mesh = *box.mesh;
  std::map<long, long> nodeId;
  int k = 0;
  struct FaceRow {
    int id;
    std::vector<int> nodes;
  };
  // Faces are remembered here because sorting them by side needs their node ids after the whole
  // file is read.
  std::vector<FaceRow> faces;
  for (const std::string& line : lines(DriverTest::readFile(file))) {
    const std::vector<std::string> t = tokens(line, false);
    if (t.empty()) continue;
    if (t[0] == "n") {
      const long tag = std::stol(t[1]);
      // With gaps, tags 1, 2, 3 become ids 7, 10, 13. The map keeps the link, since element rows
      // still name gmsh's tags.
      const long id = gaps ? 3 * tag + 4 : tag;
      nodeId[tag] = id;
      mesh.add_node_and_id(std::stod(t[2]), std::stod(t[3]), std::stod(t[4]), int(id));
      continue;
    }
    const KMDataNodeOrder::Shape shape = gmshShape(std::stoi(t[2]));
    if (shape == KMDataNodeOrder::NoShape) {
      box.error = "unexpected gmsh element type " + t[2];
      return box;
    }
    std::vector<int> fileIds;
    // The node rows must already have been read: a tag absent from the map would come out as id 0.
    for (std::size_t i = 3; i < t.size(); ++i) fileIds.push_back(int(nodeId[std::stol(t[i])]));
    // From here on the node ids are in the mesh's order for this shape, not gmsh's.
    const std::vector<int> ids = KMDataNodeOrder::mesh_node_ids(KMDataNodeOrder::Gmsh, shape, fileIds);
    ++k;
    // k runs on over volumes and faces alike, so their ids never clash. In the hex box the volumes
    // get 1 to 8 and the faces 9 to 32; with gaps the first ids are 7 and 12.
    const int id = gaps ? 5 * k + 2 : k;
    const KMDataMeshElem* e = MeshVaultUtils::add_element(&mesh, shape, ids.data(), id);
    if (!e) {
      box.error = "element " + line + " refused";
      return box;
    }
    if (t[1] == "3") const_cast<KMDataMeshElem*>(e)->setPrimary(true);
    else faces.push_back({id, ids});
  }
  pairFaces(mesh);
  // Each row is an axis and the coordinate of the plane: sides 1 and 2 are x = 0 and x = 2, 3 and
  // 4 are y = 0 and y = 1, 5 and 6 are z = 0 and z = 1. pointsOutOfBoxSide() depends on this
  // numbering.
  const double where[6][2] = {{0, 0}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
  for (const FaceRow& f : faces) {
    for (int side = 0; side < 6; ++side) {
      // A face belongs to a side only if all its nodes lie on the plane, mid-side nodes included.
      bool on = true;
      for (int n : f.nodes) {
        const KMDataMeshNode* p = mesh.look_for_node(n);
        const double c = where[side][0] == 0 ? p->X() : where[side][0] == 1 ? p->Y() : p->Z();
        on = on && std::fabs(c - where[side][1]) < 1e-12;
      }
      if (on) box.sideFaces[side + 1].push_back(f.id);
    }
  }
  // A node on a box edge or corner is listed under several sides: (2,0,1) goes to sides 2, 3 and
  // 6.
  for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* p = it->next();
    for (int side = 0; side < 6; ++side) {
      const double c = where[side][0] == 0 ? p->X() : where[side][0] == 1 ? p->Y() : p->Z();
      if (std::fabs(c - where[side][1]) < 1e-12) box.sideNodes[side + 1].push_back(int(p->get_id()));
    }
  }
  // Makes the node lists independent of the mesh's iteration order. The face lists need no
  // sorting, as they were filled in rising id order.
  for (auto& [side, ids] : box.sideNodes) std::sort(ids.begin(), ids.end());
  return box;
}

// Takes the volumes with odd ids and counts the others in outside. For the hex box with ids 1 to
// 8, the part gets 1, 3, 5 and 7 and outside becomes 4.
std::unique_ptr<KMESHDataGroup> halfOfTheVolumes(KMESHDataMesh& mesh, int material, int& outside) {
  auto part = std::make_unique<KMESHDataGroup>(1, &mesh, KMDataElem_Volume);
  part->setPartTopoMatInfo(GUIGroupMaterial, material, KMDataElem_Volume, kvMsh::MeshTopoSolid, 3);
  part->set_internal_name("Half");
  outside = 0;
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(); it->more();)
    if (const KMDataMeshElem* v = it->next(); v->get_id() % 2 == 1)
      part->add_id(int(v->get_id()));
    else
      ++outside;
  return part;
}

std::unique_ptr<KMESHDataGroup> allOfTheVolumes(KMESHDataMesh& mesh, int id, int material) {
  auto part = std::make_unique<KMESHDataGroup>(id, &mesh, KMDataElem_Volume);
  part->setPartTopoMatInfo(GUIGroupMaterial, material, KMDataElem_Volume, kvMsh::MeshTopoSolid, 3);
  part->set_internal_name("All");
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(); it->more();) part->add_id(int(it->next()->get_id()));
  return part;
}

std::string joined(const std::list<std::string>& messages) {
  std::string text;
  for (const std::string& m : messages) text += m + "\n";
  return text;
}

// Writes twice, first with the part as given and then with every volume added to it. With 8
// volumes and 4 outside, the first run must warn, name the 4 and write 4; the second must return
// TRANSFER_OK without that message and write 8. The part stays changed afterwards.
void expectVolumesOfNoPartNamed(KMESHDataMesh& mesh, KMESHDataGroup& part, int outside,
                                const std::function<Written()>& write,
                                const std::function<std::size_t()>& writtenVolumes) {
  // With nothing outside, the first run would have no warning to check. A failed ASSERT leaves
  // this function only, not the calling test.
  ASSERT_GT(outside, 0);
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "all in the part" : "half in the part");
    if (all)
      for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(); it->more();) part.add_id(int(it->next()->get_id()));
    const Written w = write();
    EXPECT_EQ(w.status, all ? TRANSFER_OK : TRANSFER_WARN_SKIPPED);
    const std::string messages = joined(w.messages);
    // One comparison covers both runs: the message has to be present in the first and absent in
    // the second.
    EXPECT_EQ(messages.find(std::to_string(outside) + " volume(s) of the mesh belong to no part and are not written") !=
                  std::string::npos,
              !all)
        << messages;
    // Must come after write(), whose result this callback counts.
    EXPECT_EQ(writtenVolumes(), std::size_t(all ? mesh.get_volumes_count() : mesh.get_volumes_count() - outside));
  }
}

// The part exists but holds no ids, so the message must name the mesh's full volume count, and the
// status must be a warning.
void expectVolumesBesideAnEmptyPartNamed(KMESHDataMesh& mesh, int material,
                                         const std::function<Written(KMESHDataGroup& part)>& write) {
  KMESHDataGroup empty(1, &mesh, KMDataElem_Volume);
  empty.setPartTopoMatInfo(GUIGroupMaterial, material, KMDataElem_Volume, kvMsh::MeshTopoSolid, 3);
  empty.set_internal_name("Empty");
  const Written w = write(empty);
  EXPECT_EQ(w.status, TRANSFER_WARN_SKIPPED);
  const std::string messages = joined(w.messages);
  EXPECT_NE(messages.find(std::to_string(mesh.get_volumes_count()) + " volume(s) of the mesh belong to no part and are not written"),
            std::string::npos)
      << messages;
}

// Gives names such as "plain-hex1-surface", which differ for every entry of plainBoxes().
std::string PlainBox::name() const {
  return "plain-" + kind + std::to_string(order) + (surface ? "-surface" : "");
}

const std::vector<PlainBox>& plainBoxes() {
  static const std::vector<PlainBox> cases = {
      {"tet", 1, false}, {"tet", 2, false}, {"hex", 2, false}, {"prism", 1, false}, {"hex", 1, true}};
  return cases;
}

// For a surface case the volumes are removed after makeBox() has finished, so the side lists are
// the same as for the solid box.
Box makePlainBox(const PlainBox& c, bool gaps, const std::string& dir) {
  Box box = makeBox(c.kind, c.order, gaps, dir);
  // The error test has to come first, because a failed box may have no mesh to take volumes from.
  if (!box.error.empty() || !c.surface) return box;
  std::vector<const KMDataMeshElem*> volumes;
  // Collected before removal, so that the mesh is not changed while its iterator is in use.
  for (KMDataVolumeIteratorPtr it = box.mesh->get_volumes_iterator(); it->more();) volumes.push_back(it->next());
  for (const KMDataMeshElem* v : volumes) box.mesh->RemoveFreeElement(v);
  return box;
}


// Group ids follow the side number: with firstId 10, side 1 gets 10 and side 6 gets 15. A side
// without faces has no map entry and so yields no group, while the other ids stay the same.
std::vector<std::unique_ptr<KMESHDataGroup>> sideGroups(Box& box, int firstId) {
  std::vector<std::unique_ptr<KMESHDataGroup>> groups;
  for (const auto& [side, faces] : box.sideFaces) {
    std::unique_ptr<KMESHDataGroup> g(new KMESHDataGroup(firstId + side - 1, box.mesh.get(), KMDataElem_Face));
    for (int f : faces) g->add_id(f);
    g->is_surface = true;
    g->set_group_type(GUIGroupBoundary);
    g->set_internal_name(("Side " + std::to_string(side)).c_str());
    groups.push_back(std::move(g));
  }
  return groups;
}

// Reads a written mesh with meshio as an independent check. Each cell comes back as one row with
// its type, tag and the coordinates of its nodes, so node numbers play no part. The tag is -1 if
// the file carries neither of the two known tag arrays. On failure, ok is false, error holds the
// output and the list is empty.
std::vector<PeerCell> meshioCells(const std::string& file, const std::string& format, bool& ok, std::string& error) {
  static const char* script = R"PY(
import sys, meshio
m = meshio.read(sys.argv[1], file_format=sys.argv[2])
tags = None
for key in ('su2:tag', 'nastran:ref'):
    if key in m.cell_data:
        tags = m.cell_data[key]
for b, block in enumerate(m.cells):
    t = tags[b] if tags is not None else None
    for k, c in enumerate(block.data):
        print('c %s %d %s' % (block.type, int(t[k]) if t is not None else -1, ' '.join(repr(float(v)) for p in c for v in m.points[p])))
)PY";
  std::vector<PeerCell> cells;
  const std::string out = python(script, {file, format}, ok);
  if (!ok) {
    error = out;
    return cells;
  }
  for (const std::string& line : lines(out)) {
    const std::vector<std::string> t = tokens(line, false);
    // Skips anything else printed to the output.
    if (t.size() < 3 || t[0] != "c") continue;
    PeerCell c;
    c.type = t[1];
    c.tag = std::stoi(t[2]);
    // Takes three numbers per point; the bound i + 2 keeps the last read inside the row.
    for (std::size_t i = 3; i + 2 < t.size(); i += 3) c.points.push_back({std::stod(t[i]), std::stod(t[i + 1]), std::stod(t[i + 2])});
    cells.push_back(c);
  }
  return cells;
}

// Two cells get the same key when their corners agree to nine decimals, whatever their node
// numbers or order. Points beyond corners, such as mid-side nodes, are ignored. The key therefore
// says nothing about orientation; that is left to cornerVolume() and pointsOutOfBoxSide().
std::string cornerKey(const std::vector<P>& pts, int corners) {
  std::vector<std::string> keys;
  char b[96];
  for (int k = 0; k < corners && k < int(pts.size()); ++k) {
    std::snprintf(b, sizeof(b), "%.9f %.9f %.9f", pts[std::size_t(k)][0], pts[std::size_t(k)][1], pts[std::size_t(k)][2]);
    keys.push_back(b);
  }
  std::sort(keys.begin(), keys.end());
  std::string s;
  for (const std::string& k : keys) s += k + ";";
  return s;
}

// A multiset keeps repeated elements, so a cell written twice does not compare equal to one
// written once. Any dim other than 3 or 2 selects edges.
std::multiset<std::string> meshCornerKeys(const KMESHDataMesh& mesh, int dim, bool primaryOnly) {
  std::multiset<std::string> keys;
  const KMDataElemType type = dim == 3 ? KMDataElem_Volume : dim == 2 ? KMDataElem_Face : KMDataElem_Edge;
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_element_type() != type || (primaryOnly && !e->isPrimary())) continue;
    std::vector<P> p;
    for (unsigned id : e->getCornerNodeIds()) {
      const KMDataMeshNode* n = mesh.look_for_node(int(id));
      p.push_back({n->X(), n->Y(), n->Z()});
    }
    keys.insert(cornerKey(p, int(p.size())));
  }
  return keys;
}

// Converts ids starting at position from, which lets a caller pass a whole row with leading
// fields. An unknown id becomes a NaN point instead of being dropped, so later points keep their
// positions.
std::vector<P> pointsOf(const std::map<long, P>& nodes, const std::vector<long>& ids, std::size_t from) {
  std::vector<P> p;
  for (std::size_t k = from; k < ids.size(); ++k) {
    const auto at = nodes.find(ids[k]);
    p.push_back(at == nodes.end() ? P{NAN, NAN, NAN} : at->second);
  }
  return p;
}

// Does the same as pointsOf(), looking the nodes up in a mesh instead of a map.
std::vector<P> meshPoints(const KMESHDataMesh& mesh, const std::vector<long>& ids, std::size_t from) {
  std::vector<P> p;
  for (std::size_t k = from; k < ids.size(); ++k) {
    const KMDataMeshNode* n = mesh.look_for_node(int(ids[k]));
    p.push_back(n ? P{n->X(), n->Y(), n->Z()} : P{NAN, NAN, NAN});
  }
  return p;
}

// True if the normal of a, b, c, by the right-hand rule, points out of the given box side. Points
// in one line give a zero normal and so false.
bool pointsOutOfBoxSide(const P& a, const P& b, const P& c, int side) {
  const P u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const P n = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  // Sides 1 to 6 pair up per axis, the odd one at the lower end. Side 3 gives axis 1 and -1, so
  // the normal's y must be negative; side 4 gives axis 1 and +1.
  const int axis = (side - 1) / 2;
  const double out = side % 2 ? -1.0 : 1.0;
  return n[std::size_t(axis)] * out > 0;
}

// Adds up signed tetrahedra between the origin and the triangles of the cell's surface. Because
// the faces close the cell, the origin's position cancels out. For a unit cube with a corner at
// the origin, the three far faces give 2 each and the others 0, so 6 / 6 = 1. The result is
// negative when the corners run the other way round.
double cornerVolume(const std::vector<P>& p, int corners, const std::string& handed) {
  typedef std::vector<std::vector<int>> Faces;
  static const Faces tet = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  static const Faces pyr = {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
  static const Faces prism = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
  // The same prism with each face reversed, so identical points give the opposite sign. It applies
  // when handed is "vtk"; the other shapes ignore handed.
  static const Faces wedge = {{0, 1, 2}, {3, 5, 4}, {0, 3, 4, 1}, {1, 4, 5, 2}, {2, 5, 3, 0}};
  static const Faces hex = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  const Faces* faces = corners == 4 ? &tet : corners == 5 ? &pyr : corners == 6 ? (handed == "vtk" ? &wedge : &prism)
                                                                    : corners == 8 ? &hex : nullptr;
  // Zero stands for a corner count without a face table or for too few points, and checkCell()
  // reports it as a bad volume.
  if (!faces || int(p.size()) < corners) return 0;
  double v = 0;
  for (const std::vector<int>& f : *faces)
    for (std::size_t i = 1; i + 1 < f.size(); ++i) v += dot(p[std::size_t(f[0])], cross(p[std::size_t(f[i])], p[std::size_t(f[i + 1])]));
  return v / 6.0;
}

// Expects corners, then mid-side nodes, then centres, and returns an empty string if nothing was
// found. Node numbers in the layout and in the messages are one-based.
std::string checkCell(const std::vector<P>& p, const Layout& l) {
  std::ostringstream problems;
  // The checks below index p by the layout, so a wrong count ends the check here.
  if (int(p.size()) != l.corners + int(l.mids.size()) + int(l.centres.size())) {
    problems << p.size() << " nodes instead of " << l.corners + l.mids.size() + l.centres.size() << "; ";
    return problems.str();
  }
  if (l.solid) {
    const double v = cornerVolume(p, l.corners, l.handed);
    // Written as a negation so that a NaN volume, from an unknown corner node, is reported along
    // with zero and negative ones.
    if (!(v > 0)) problems << "volume " << v << "; ";
  }
  for (std::size_t k = 0; k < l.mids.size(); ++k) {
    const P& a = p[std::size_t(l.mids[k].first - 1)];
    const P& b = p[std::size_t(l.mids[k].second - 1)];
    // With four corners, the first mid-side node is p[4], reported as node 5. It must lie at the
    // mean of its two end nodes, which holds as the box has straight edges.
    const P& m = p[std::size_t(l.corners) + k];
    const P d = sub(m, {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
    if (std::sqrt(dot(d, d)) > 1e-9) problems << "node " << l.corners + k + 1 << " off its edge; ";
  }
  for (std::size_t k = 0; k < l.centres.size(); ++k) {
    P c = {0, 0, 0};
    for (int i : l.centres[k])
      for (int j = 0; j < 3; ++j) c[std::size_t(j)] += p[std::size_t(i - 1)][std::size_t(j)] / double(l.centres[k].size());
    // Centres follow the mid-side nodes: with 8 corners and 12 of those, the first is p[20],
    // reported as node 21, and is compared with the mean of its listed nodes.
    const P d = sub(p[std::size_t(l.corners) + l.mids.size() + k], c);
    if (std::sqrt(dot(d, d)) > 1e-9) problems << "node " << l.corners + l.mids.size() + k + 1 << " off its centre; ";
  }
  return problems.str();
}

}  // namespace SolverMeshTest
