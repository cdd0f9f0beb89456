#include "DriverVTKUnstructuredGrid_Write.h"

#include "DocumentInfo.h"
#include "KMDataCellUtility.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMESHDataMesh.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"
#include "TemporaryFiles.h"
#include "UtilityBox.h"

#include "VtkDrivers.h"

#include <vtkCellType.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <type_traits>

using namespace KMDataNodeOrder;

TransferFemMesh::Status DriverVTKUnstructuredGrid_Write::Execute(bool compress) {
  myCompression = compress;
  myMessages.clear();
  if (!myMesh) return add_mesh_message("NULL mesh", true);
  if (myMesh->get_num_elements() < 1) return add_mesh_message("Empty mesh (no elements)", true);
  if (const std::string why = SolverMesh::mesh_point_refusal(*myMesh, 3, "VTK"); !why.empty())
    return add_mesh_message("VTK export: " + why, true);
  // VTK's XML writer stores the range of the points' distances from the origin beside them, and
  // a distance beyond the largest double goes in as "inf", which VTK's XML reader cannot read
  // back: every VTK reader, ours among them, then fails on the file. Such a mesh is refused.
  if (!legacy)
    for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* n = it->next();
      if (std::isfinite(n->X() * n->X() + n->Y() * n->Y() + n->Z() * n->Z())) continue;
      return add_mesh_message("VTK export: node " + std::to_string(n->get_id()) + " is at (" + MeshVaultUtils::real(n->X()) +
                                  ", " + MeshVaultUtils::real(n->Y()) + ", " + MeshVaultUtils::real(n->Z()) +
                                  "), too far from the origin for a VTK XML file: VTK could not read back the range of "
                                  "the points' distances it writes there.",
                              true);
    }
  if (write_nodal_data(myFile, number_of_pieces) != 1)
    return add_mesh_message("VTK export: cannot write " + myFile + (myWriteError.empty() ? "" : ": " + myWriteError), true);
  if (mySkipped > 0)
    return add_mesh_message("VTK export: " + std::to_string(mySkipped) + " element(s) without a VTK cell type were written as empty cells",
                            false);
  return TRANSFER_OK;
}

long long DriverVTKUnstructuredGrid_Write::point_of(long long id) const {
  if (id >= 1 && id <= (long long)myNodeMap.size()) return myNodeMap[std::size_t(id - 1)];
  const auto far = myFarNodes.find(id);
  return far == myFarNodes.end() ? -1 : far->second;
}

void DriverVTKUnstructuredGrid_Write::map_point(long long id, long long point) {
  if (id < 1) return;
  if (id <= (long long)myNodeMap.size())
    myNodeMap[std::size_t(id - 1)] = point;
  else
    myFarNodes[id] = point;
}

void DriverVTKUnstructuredGrid_Write::nodes_to_vtk() {
  std::vector<double>& points = myGrid.points;
  points.clear();
  points.reserve(3 * std::size_t(std::max(0, myMesh->get_number_of_nodes())));
  const long long largest = myMesh->get_max_node_id();
  const long long nodes = myMesh->get_number_of_nodes();
  myNodeMap.assign(largest > 0 && largest <= 2 * nodes + 1024 ? std::size_t(largest) : 0, -1);
  myFarNodes.clear();
  long long k = 0;
  for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more(); ++k) {
    const KMDataMeshNode* node = it->next();
    map_point(node->get_id(), k);
    points.insert(points.end(), {node->X(), node->Y(), node->Z()});
  }
  myPoints = k;
}

void DriverVTKUnstructuredGrid_Write::cells(bool parallel) {
  const std::size_t count = std::size_t(std::max(0, myMesh->get_num_elements()));
  kvMsh::VtkGridToWrite& g = myGrid;
  g.types.clear();
  g.offsets.assign(1, 0);
  g.ids.clear();
  g.faceStart.clear();
  g.faces.clear();
  g.cellArrays.clear();
  g.types.reserve(count);
  g.offsets.reserve(count + 1);
  g.ids.reserve(count * 4);
  std::vector<int> elementId, subdomain, processor;
  for (std::vector<int>* a : {&elementId, &subdomain, &processor}) a->reserve(count);
  mySkipped = 0;
  bool polyhedra = false;
  auto point = [&](const KMDataMeshNode* n) {
    long long p = n ? point_of(n->get_id()) : -1;
    if (p < 0 && n) {
      p = (long long)(g.points.size() / 3);
      g.points.insert(g.points.end(), {n->X(), n->Y(), n->Z()});
      map_point(n->get_id(), p);
    }
    return p;
  };
  for (KMDataElemIteratorPtr it = myMesh->get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    const long long type = DriverVTKIO::vtk_type_of(e);
    const std::size_t first = g.ids.size();
    if (type == VTK_POLYHEDRON) {
      KMDataCellUtility tool;
      tool.set_cell(e, false);
      tool.set_external_face_normal();
      if (!polyhedra) g.faceStart.assign(g.types.size(), -1);
      polyhedra = true;
      g.faceStart.push_back((long long)g.faces.size());
      g.faces.push_back(tool.get_number_of_faces());
      for (int f = 0; f < tool.get_number_of_faces(); ++f) {
        const int nn = tool.get_facenodes_count(f);
        const KMDataMeshNode** fn = tool.get_nodes_of_face(f);
        g.faces.push_back(nn);
        // VTK wants the face nodes so that the normal points out of the cell.
        for (int k = 0; k < nn; ++k) g.faces.push_back(point(fn[k]));
      }
      for (int i = 0; i < e->get_number_of_nodes(); ++i) {
        const long long p = point(e->get_mesh_node(i));
        if (std::find(g.ids.begin() + std::ptrdiff_t(first), g.ids.end(), p) == g.ids.end()) g.ids.push_back(p);
      }
    } else {
      if (polyhedra) g.faceStart.push_back(-1);
      const Shape s = shape_of(e);
      const std::vector<int>& order = to_file(Vtk, s);
      if (!order.empty()) {
        for (int k : order) g.ids.push_back(point(e->get_mesh_node(k)));
      } else {
        for (int i = 0; i < e->get_number_of_nodes(); ++i) g.ids.push_back(point(e->get_mesh_node(i)));
      }
      if (type == VTK_EMPTY_CELL) ++mySkipped;
    }
    g.types.push_back(int(type));
    g.offsets.push_back((long long)g.ids.size());
    elementId.push_back(int(e->get_id() - 1));
    subdomain.push_back(e->get_subdomain_id());
    processor.push_back(e->get_processor_id());
  }
  if (parallel)
    g.cellArrays = {{"element_id", std::move(elementId)}, {"subdomain_id", std::move(subdomain)}, {"processor_id", std::move(processor)}};
  else
    g.cellArrays = {{"subdomain_id", std::move(subdomain)}, {"element_id", std::move(elementId)}};
}

namespace {

const char* const kStagingPrefix = ".korvan-vtk-";

// A new directory beside `target` for the files of one write, held (`hold`, to be closed when
// the write is done with it) while the write runs; empty on failure. The folders that writes
// killed meanwhile left there go, never one of a write that still runs.
std::string tempDirBeside(const std::string& target, int& hold) {
  hold = -1;
  const std::size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : target.substr(0, slash);
  return Viraz::TemporaryFiles::makeHeldFolder(dir, kStagingPrefix, hold);
}

void removeDir(const std::string& dir) {
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string p = dir + "/" + name;
      struct stat st;
      if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        removeDir(p);
      else
        ::unlink(p.c_str());
    }
    ::closedir(d);
  }
  ::rmdir(dir.c_str());
}

// The names in a folder (without "." and "..").
std::vector<std::string> entriesOf(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  return names;
}

// Whether a file VTK wrote is whole and on disk: a regular file whose text ends with the
// closing "</VTKFile>" (a write cut short by a full disk or a file size limit stops before
// it, and VTK's writers may still answer success), flushed to its device.
bool completeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    std::string tail(std::size_t(std::min<off_t>(st.st_size, 256)), '\0');
    ok = ::pread(fd, tail.data(), tail.size(), st.st_size - off_t(tail.size())) == ssize_t(tail.size());
    while (!tail.empty() && std::isspace(static_cast<unsigned char>(tail.back()))) tail.pop_back();
    const std::string end = "</VTKFile>";
    ok = ok && tail.size() >= end.size() && tail.compare(tail.size() - end.size(), end.size(), end) == 0;
  }
  if (ok) ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Whether every file below `dir` (piece folders included) is whole.
bool completeFiles(const std::string& dir) {
  const std::vector<std::string> names = entriesOf(dir);
  if (names.empty()) return false;
  for (const std::string& name : names) {
    const std::string p = dir + "/" + name;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode) ? !completeFiles(p) : !completeFile(p)) return false;
  }
  return true;
}

// Whether the written entry `name` may take the place of what is at `target`: a file only a
// file or nothing (never a folder, device, pipe or socket), a piece folder only a folder or
// nothing.
bool mayReplace(const std::string& written, const std::string& target) {
  struct stat w, t;
  if (::lstat(written.c_str(), &w) != 0) return false;
  if (!S_ISDIR(w.st_mode)) return Viraz::DocumentInfo::may_replace_by_save(target);
  if (::lstat(target.c_str(), &t) != 0) return errno == ENOENT;
  return S_ISDIR(t.st_mode);
}

// The name VTK's parallel writer gets for the summary, in the temporary folder: it takes a
// backslash in a name for a folder separator (making a folder of what stands before it and
// placing the pieces there), and names the pieces in the summary as they are, so that a name
// holding an ampersand, a quote or an angle bracket made XML that no reader takes.
const char* const kPlainStem = "korvan-set";

// The summary `base` and its pieces "<stem>_<k>.vtu" in `folder` from the plain names VTK wrote
// them under, the summary naming the pieces with XML's entities where the name needs them (the
// readers turn them back into the name); false with the reason otherwise. A byte of the stem
// that starts no character (a Latin-1 name) cannot stand in XML: the pieces take the stem's
// file name form (UtilityBox::xml_file_name), which the summary names, so that no two names give
// the same pieces (a "_" in the place of the byte made the sets "Br\xfccke" and "Br_cke" in one
// folder write each other's pieces); other names keep VTK's piece names.
bool namePieces(const std::string& folder, const std::string& base, const std::string& given, unsigned pieces,
                std::string& why) {
  const std::string stem = Viraz::UtilityBox::xml_file_name(given);
  std::string escaped;
  for (char c : stem) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      // A reader takes a tab or a line break in an attribute for a blank: as references they stay.
      case '\t': escaped += "&#9;"; break;
      case '\n': escaped += "&#10;"; break;
      case '\r': escaped += "&#13;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          why = "the file name holds a control character, which the summary cannot name its pieces by";
          return false;
        }
        escaped += c;
    }
  }
  const std::string summary = folder + "/" + base;
  if (::rename((folder + "/" + kPlainStem + ".pvtu").c_str(), summary.c_str()) != 0) {
    why = std::string("the summary could not be named: ") + std::strerror(errno);
    return false;
  }
  std::string text;
  {
    std::ifstream in(summary, std::ios::binary);
    if (!in) {
      why = "the summary could not be read back";
      return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  for (unsigned k = 0; k < pieces; ++k) {
    const std::string piece = "_" + std::to_string(k) + ".vtu";
    const std::string raw = "Source=\"" + std::string(kPlainStem) + piece + "\"";
    const std::size_t at = text.find(raw);
    if (at == std::string::npos ||
        ::rename((folder + "/" + kPlainStem + piece).c_str(), (folder + "/" + stem + piece).c_str()) != 0) {
      why = "piece " + std::to_string(k) + " could not be named";
      return false;
    }
    text.replace(at, raw.size(), "Source=\"" + escaped + piece + "\"");
  }
  std::ofstream out(summary, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return !out.fail();
}

}  // namespace

int DriverVTKUnstructuredGrid_Write::write_nodal_data(const std::string& path, unsigned pieces) {
  const std::size_t dot = path.find_last_of('.');
  const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
  bool parallel = false;
  if (!legacy && ext == ".pvtu")
    parallel = true;
  else if ((legacy || ext != ".vtu") && pieces != 1)
    throw std::runtime_error("The file extension is not supported.");
  myParallel = parallel;
  myWriteError.clear();
  if (legacy) {
    myGrid = kvMsh::VtkGridToWrite();
    myNodeMap.clear();
    nodes_to_vtk();
    cells(false);
    return write_legacy(path);
  }
  if (parallel && pieces == 0) {
    // VTK's parallel writer never finishes a set of no pieces.
    myWriteError = "a parallel file needs at least one piece";
    return 0;
  }
  myGrid = kvMsh::VtkGridToWrite();
  myNodeMap.clear();
  nodes_to_vtk();
  cells(parallel);
  // VTK's writers come with the first file written.
  const kvMsh::VtkDriverFunctions* vtk = kvMsh::vtkDrivers(myWriteError);
  if (!vtk) return 0;

  const std::size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return 0;
  int hold = -1;
  errno = 0;
  const std::string temp = tempDirBeside(path, hold);
  if (temp.empty()) {
    myWriteError = errno ? std::strerror(errno) : "no folder can be made beside it";
    return 0;
  }
  // The folder and whatever is still in it go however the write ends (a thrown error too).
  struct Removal {
    const std::string& dir;
    int hold;
    ~Removal() {
      removeDir(dir);
      if (hold >= 0) ::close(hold);
    }
  } removal{temp, hold};
  kvMsh::VtkWriteRequest request;
  request.grid = &myGrid;
  request.file = temp + "/" + base;
  // A set goes into the temporary folder under a plain name, by a path of the folder that holds
  // no backslash (its own descriptor's), and is named after the file once written.
  struct Folder {
    int fd = -1;
    ~Folder() {
      if (fd >= 0) ::close(fd);
    }
  } folder;
  if (parallel) {
    folder.fd = ::open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd < 0) {
      myWriteError = std::string("its temporary folder cannot be opened: ") + std::strerror(errno);
      return 0;
    }
    request.file = "/proc/self/fd/" + std::to_string(folder.fd) + "/" + kPlainStem + ".pvtu";
  }
  request.parallel = parallel;
  request.pieces = pieces;
  request.compress = myCompression;
  int ok = vtk->write(request, grid, myWriteError) ? 1 : 0;
  if (ok == 1 && parallel && !namePieces(temp, base, base.substr(0, base.size() - ext.size()), pieces, myWriteError))
    ok = 0;
  // Nothing moves unless every file is whole and every target may be replaced.
  std::vector<std::string> names = entriesOf(temp);
  if (ok == 1 && !completeFiles(temp)) ok = 0;
  for (const std::string& name : names)
    if (ok == 1 && !mayReplace(temp + "/" + name, dir + "/" + name)) ok = 0;
  if (ok == 1) {
    // Every file that was written (the summary last) takes its place as one change: where one
    // cannot, the summary and its pieces stay as they were.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
      return (a == base) < (b == base) || ((a == base) == (b == base) && a < b);
    });
    std::vector<MeshVaultUtils::Replacement> moves;
    for (const std::string& name : names) {
      ::chmod((temp + "/" + name).c_str(), 0644);
      moves.push_back({temp + "/" + name, dir + "/" + name});
    }
    std::string why;
    if (!MeshVaultUtils::replace_together(moves, {}, why)) {
      ok = 0;
      myWriteError = why;
    }
  }
  return ok == 1 ? 1 : 0;
}

namespace {

// The values of one section of a legacy VTK file: as text, `perLine` to a line (reals that read
// back bit for bit), or in the binary form as big-endian values of type T after which the
// section's line ends.
template <class T, class V>
void writeLegacyValues(std::ostream& out, const std::vector<V>& values, bool binary, std::size_t perLine) {
  std::string chunk;
  auto flush = [&] {
    out.write(chunk.data(), std::streamsize(chunk.size()));
    chunk.clear();
  };
  for (std::size_t k = 0; k < values.size(); ++k) {
    const T v = static_cast<T>(values[k]);
    if (binary) {
      char bytes[sizeof(T)];
      std::memcpy(bytes, &v, sizeof(T));
      if constexpr (std::endian::native == std::endian::little) std::reverse(bytes, bytes + sizeof(T));
      chunk.append(bytes, sizeof(T));
    } else {
      if constexpr (std::is_floating_point_v<T>)
        MeshVaultUtils::append_real(chunk, v);
      else
        chunk += std::to_string(v);
      chunk += (k + 1) % perLine == 0 || k + 1 == values.size() ? '\n' : ' ';
    }
    if (chunk.size() > 65536) flush();
  }
  if (binary) chunk += '\n';
  flush();
}

}  // namespace

int DriverVTKUnstructuredGrid_Write::write_legacy(const std::string& path) {
  const kvMsh::VtkGridToWrite& g = myGrid;
  const bool binary = myCompression;
  // A polyhedron's points are its face list (the face count, then of each face its point
  // count and points), as VTK's legacy readers take it.
  std::vector<long long> offsets(1, 0), connectivity;
  connectivity.reserve(g.ids.size());
  for (std::size_t c = 0; c + 1 < g.offsets.size(); ++c) {
    const long long at = c < g.faceStart.size() ? g.faceStart[c] : -1;
    if (at >= 0) {
      std::size_t k = std::size_t(at);
      const long long faces = g.faces[k++];
      connectivity.push_back(faces);
      for (long long f = 0; f < faces; ++f) {
        const long long n = g.faces[k++];
        connectivity.push_back(n);
        connectivity.insert(connectivity.end(), g.faces.begin() + std::ptrdiff_t(k), g.faces.begin() + std::ptrdiff_t(k + std::size_t(n)));
        k += std::size_t(n);
      }
    } else {
      connectivity.insert(connectivity.end(), g.ids.begin() + std::ptrdiff_t(g.offsets[c]), g.ids.begin() + std::ptrdiff_t(g.offsets[c + 1]));
    }
    offsets.push_back((long long)connectivity.size());
  }
  const std::size_t cellCount = offsets.size() - 1;
  // The title is one line of at most 256 characters.
  std::string title = myMeshName.empty() ? std::string("Korvan mesh") : myMeshName.substr(0, 255);
  for (char& c : title)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';

  errno = 0;
  MeshVaultUtils::SafeFile file(path);
  if (!file.valid()) {
    myWriteError = file.reason();
    return 0;
  }
  // A write that fails leaves the system's reason in errno.
  const auto failed = [this] {
    if (errno) myWriteError = std::strerror(errno);
    return 0;
  };
  std::ofstream out(file.path(), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out.good()) return failed();
  out << "# vtk DataFile Version 5.1\n" << title << '\n' << (binary ? "BINARY" : "ASCII") << "\nDATASET UNSTRUCTURED_GRID\n";
  out << "POINTS " << g.points.size() / 3 << " double\n";
  writeLegacyValues<double>(out, g.points, binary, 3);
  out << "CELLS " << offsets.size() << ' ' << connectivity.size() << "\nOFFSETS vtktypeint64\n";
  writeLegacyValues<std::int64_t>(out, offsets, binary, 1);
  out << "CONNECTIVITY vtktypeint64\n";
  writeLegacyValues<std::int64_t>(out, connectivity, binary, 20);
  out << "CELL_TYPES " << cellCount << '\n';
  writeLegacyValues<std::int32_t>(out, g.types, binary, 1);
  if (cellCount > 0 && !g.cellArrays.empty()) {
    out << "CELL_DATA " << cellCount << "\nFIELD FieldData " << g.cellArrays.size() << '\n';
    for (const kvMsh::VtkGridToWrite::IntArray& a : g.cellArrays) {
      out << a.name << " 1 " << a.values.size() << " int\n";
      writeLegacyValues<std::int32_t>(out, a.values, binary, 1);
    }
  }
  out.close();
  if (out.fail()) return failed();
  if (!file.commit()) {
    myWriteError = file.reason();
    return 0;
  }
  return 1;
}

void DriverVTKUnstructuredGrid_Write::node_values_to_vtk(const std::string& name, const std::vector<double>& values) {
  if ((long long)values.size() != myPoints) return;
  myGrid.pointArrays.push_back({name, values});
}

void DriverVTKUnstructuredGrid_Write::get_local_node_values(std::vector<int>& out, unsigned long column,
                                                            const std::vector<int>& values,
                                                            const std::vector<std::string>& names) {
  out.assign(std::size_t(myPoints), 0);
  if (names.empty() || column >= names.size()) return;
  const std::size_t width = names.size();
  const int n = myMesh ? myMesh->get_number_of_nodes() : 0;
  for (int i = 0; i < n; ++i) {
    const long long p = point_of(i + 1);
    const std::size_t at = column + std::size_t(i) * width;
    if (p >= 0 && p < myPoints && at < values.size()) out[std::size_t(p)] = values[at];
  }
}
