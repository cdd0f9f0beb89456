#include "DriverVTKUnstructuredGrid_Write.h"

#include "DocumentInfo.h"
#include "KMDataCellUtility.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMESHDataMesh.h"
#include "MeshVaultUtils.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCellType.h>
#include <vtkDataSetAttributes.h>
#include <vtkDoubleArray.h>
#include <vtkErrorCode.h>
#include <vtkExtractUnstructuredGridPiece.h>
#include <vtkIdList.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkIntArray.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkRemoveUnusedPoints.h>
#include <vtkUnstructuredGridAlgorithm.h>
#include <vtkXMLPUnstructuredGridWriter.h>
#include <vtkXMLUnstructuredGridWriter.h>
#include <vtkZLibDataCompressor.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>

using namespace KMDataNodeOrder;

namespace {

// The piece extractor makes single-precision points. The exact coordinates travel beside them
// as a point array under this name and become the points again before a piece is written.
const char* const kExactPoints = "korvan_exact_points";

class RestoreExactPoints : public vtkUnstructuredGridAlgorithm {
 public:
  static RestoreExactPoints* New();
  vtkTypeMacro(RestoreExactPoints, vtkUnstructuredGridAlgorithm);

 protected:
  int RequestData(vtkInformation*, vtkInformationVector** inputs, vtkInformationVector* outputs) override {
    vtkUnstructuredGrid* in = vtkUnstructuredGrid::GetData(inputs[0]);
    vtkUnstructuredGrid* out = vtkUnstructuredGrid::GetData(outputs);
    if (!in || !out) return 0;
    out->ShallowCopy(in);
    if (vtkDataArray* exact = in->GetPointData()->GetArray(kExactPoints)) {
      vtkNew<vtkDoubleArray> data;
      data->ShallowCopy(exact);
      data->SetName("Points");
      vtkNew<vtkPoints> points;
      points->SetData(data);
      out->SetPoints(points);
      out->GetPointData()->RemoveArray(kExactPoints);
    }
    return 1;
  }
};
vtkStandardNewMacro(RestoreExactPoints);

// VTK's XML writer compresses its blocks one after the other. This compressor compresses the
// blocks that the writer will ask for (the grid's arrays cut into blocks of the writer's size)
// ahead, on several threads, with the very zlib compressor and level the writer uses. A block
// asked for is looked up by its content: the one prepared is handed out when its bytes are the
// same, anything else is compressed as the writer's own compressor would, so the file is the
// same byte for byte.
class AheadZLibCompressor : public vtkZLibDataCompressor {
 public:
  static AheadZLibCompressor* New();
  // No type macro of its own: the file names the compressor by its class name, and this is
  // the zlib compressor for whoever reads it.
  using Superclass = vtkZLibDataCompressor;

  /// Compresses the regions (address and size), each cut into blocks of `block` bytes from its
  /// start, on up to `threads` threads.
  void prepare(const std::vector<std::pair<const unsigned char*, std::size_t>>& regions, std::size_t block,
               unsigned threads) {
    myBlocks.clear();
    std::vector<Block> all;
    for (const auto& [data, size] : regions)
      for (std::size_t at = 0; data && at < size; at += block) all.push_back({data + at, std::min(block, size - at), {}});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      for (std::size_t k; (k = next++) < all.size();) {
        Block& b = all[k];
        b.packed.resize(GetMaximumCompressionSpace(b.size));
        const std::size_t n = vtkZLibDataCompressor::CompressBuffer(b.raw, b.size, b.packed.data(), b.packed.size());
        b.packed.resize(n);
      }
    };
    std::vector<std::thread> pool;
    try {
      for (unsigned t = 1; t < threads && t < all.size(); ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
      // No more threads: the ones there are (this one at least) do the work.
    }
    work();
    for (std::thread& t : pool) t.join();
    myBlocks.reserve(all.size());
    for (Block& b : all)
      if (!b.packed.empty()) myBlocks.emplace(key(b.raw, b.size), std::move(b));
  }

 protected:
  std::size_t CompressBuffer(unsigned char const* in, std::size_t size, unsigned char* out, std::size_t space) override {
    const auto range = myBlocks.equal_range(key(in, size));
    for (auto it = range.first; it != range.second; ++it) {
      const Block& b = it->second;
      if (b.size == size && b.packed.size() <= space && std::memcmp(b.raw, in, size) == 0) {
        std::memcpy(out, b.packed.data(), b.packed.size());
        return b.packed.size();
      }
    }
    return vtkZLibDataCompressor::CompressBuffer(in, size, out, space);
  }

 private:
  struct Block {
    const unsigned char* raw;
    std::size_t size;
    std::vector<unsigned char> packed;
  };
  // The size and a few bytes of each end: equal blocks get equal keys.
  static std::uint64_t key(const unsigned char* data, std::size_t size) {
    std::uint64_t h = 1469598103934665603ull ^ size;
    const std::size_t edge = std::min<std::size_t>(size, 64);
    for (std::size_t k = 0; k < edge; ++k) h = (h ^ data[k]) * 1099511628211ull;
    for (std::size_t k = size - edge; k < size; ++k) h = (h ^ data[k]) * 1099511628211ull;
    return h;
  }
  std::unordered_multimap<std::uint64_t, Block> myBlocks;
};
vtkStandardNewMacro(AheadZLibCompressor);

// The grid's arrays as the writer may cut them: points, cell arrays (offsets also without their
// leading zero, as the file lists them) and point and cell data.
std::vector<std::pair<const unsigned char*, std::size_t>> arraysOf(vtkUnstructuredGrid* grid) {
  std::vector<std::pair<const unsigned char*, std::size_t>> regions;
  auto add = [&](vtkDataArray* a, std::size_t skip = 0) {
    if (!a) return;
    const std::size_t bytes = std::size_t(a->GetNumberOfValues()) * std::size_t(a->GetDataTypeSize());
    const std::size_t cut = skip * std::size_t(a->GetDataTypeSize());
    if (bytes > cut) regions.emplace_back(static_cast<const unsigned char*>(a->GetVoidPointer(0)) + cut, bytes - cut);
  };
  if (grid->GetPoints()) add(grid->GetPoints()->GetData());
  if (vtkCellArray* cells = grid->GetCells()) {
    add(cells->GetConnectivityArray());
    add(cells->GetOffsetsArray(), 1);
  }
  add(grid->GetCellTypesArray());
  for (vtkDataSetAttributes* d : {static_cast<vtkDataSetAttributes*>(grid->GetPointData()),
                                  static_cast<vtkDataSetAttributes*>(grid->GetCellData())})
    for (int k = 0; k < d->GetNumberOfArrays(); ++k) add(d->GetArray(k));
  return regions;
}

}  // namespace

TransferFemMesh::Status DriverVTKUnstructuredGrid_Write::Execute(bool compress) {
  myCompression = compress;
  myMessages.clear();
  if (!myMesh) return add_mesh_message("NULL mesh", true);
  if (myMesh->get_num_elements() < 1) return add_mesh_message("Empty mesh (no elements)", true);
  if (write_nodal_data(myFile, number_of_pieces) != 1) return add_mesh_message("VTK export: cannot write " + myFile, true);
  if (mySkipped > 0)
    return add_mesh_message("VTK export: " + std::to_string(mySkipped) + " element(s) without a VTK cell type were written as empty cells",
                            false);
  return TRANSFER_OK;
}

long long DriverVTKUnstructuredGrid_Write::point_of(long long id) const {
  if (id < 1 || id > (long long)myNodeMap.size()) return -1;
  return myNodeMap[std::size_t(id - 1)];
}

void DriverVTKUnstructuredGrid_Write::nodes_to_vtk() {
  const int n = myMesh->get_number_of_nodes();
  vtkNew<vtkPoints> points;
  vtkNew<vtkDoubleArray> data;
  data->SetNumberOfComponents(3);
  data->SetNumberOfTuples(n);
  myNodeMap.assign(std::size_t(myMesh->get_max_node_id() > 0 ? myMesh->get_max_node_id() : 0), -1);
  long long k = 0;
  for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* node = it->next();
    if (node->get_id() >= 1 && node->get_id() <= (long)myNodeMap.size()) myNodeMap[std::size_t(node->get_id() - 1)] = k;
    const double p[3] = {node->X(), node->Y(), node->Z()};
    data->SetTypedTuple(k++, p);
  }
  myPoints = k;
  points->SetData(data);
  grid->SetPoints(points);
}

void DriverVTKUnstructuredGrid_Write::cells(bool parallel) {
  const vtkIdType count = myMesh->get_num_elements();
  grid->AllocateExact(count, count * 4);
  vtkNew<vtkIntArray> elementId, subdomain, processor;
  elementId->SetName("element_id");
  subdomain->SetName("subdomain_id");
  processor->SetName("processor_id");
  for (vtkIntArray* a : {elementId.Get(), subdomain.Get(), processor.Get()}) a->Allocate(count);
  std::vector<vtkIdType> ids;
  std::vector<vtkIdType> faces;
  mySkipped = 0;
  auto point = [&](const KMDataMeshNode* n) {
    long long p = n ? point_of(n->get_id()) : -1;
    if (p < 0 && n) {
      p = grid->GetPoints()->InsertNextPoint(n->X(), n->Y(), n->Z());
      if (n->get_id() >= 1) {
        if ((long long)myNodeMap.size() < n->get_id()) myNodeMap.resize(std::size_t(n->get_id()), -1);
        myNodeMap[std::size_t(n->get_id() - 1)] = p;
      }
    }
    return vtkIdType(p);
  };
  for (KMDataElemIteratorPtr it = myMesh->get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    const long long type = DriverVTKIO::vtk_type_of(e);
    ids.clear();
    if (type == VTK_POLYHEDRON) {
      KMDataCellUtility tool;
      tool.set_cell(e, false);
      tool.set_external_face_normal();
      faces.clear();
      std::vector<const KMDataMeshNode*> distinct;
      for (int f = 0; f < tool.get_number_of_faces(); ++f) {
        const int nn = tool.get_facenodes_count(f);
        const KMDataMeshNode** fn = tool.get_nodes_of_face(f);
        faces.push_back(nn);
        // VTK wants the face nodes so that the normal points out of the cell.
        for (int k = 0; k < nn; ++k) faces.push_back(point(fn[k]));
      }
      for (int i = 0; i < e->get_number_of_nodes(); ++i) {
        const vtkIdType p = point(e->get_mesh_node(i));
        if (std::find(ids.begin(), ids.end(), p) == ids.end()) ids.push_back(p);
      }
      grid->InsertNextCell(VTK_POLYHEDRON, vtkIdType(ids.size()), ids.data(), tool.get_number_of_faces(), faces.data());
    } else {
      const Shape s = shape_of(e);
      const std::vector<int>& order = to_file(Vtk, s);
      if (!order.empty()) {
        for (int k : order) ids.push_back(point(e->get_mesh_node(k)));
      } else {
        for (int i = 0; i < e->get_number_of_nodes(); ++i) ids.push_back(point(e->get_mesh_node(i)));
      }
      if (type == VTK_EMPTY_CELL) ++mySkipped;
      grid->InsertNextCell(int(type), vtkIdType(ids.size()), ids.data());
    }
    elementId->InsertNextValue(int(e->get_id() - 1));
    subdomain->InsertNextValue(e->get_subdomain_id());
    processor->InsertNextValue(e->get_processor_id());
  }
  if (parallel) {
    grid->GetCellData()->AddArray(elementId);
    grid->GetCellData()->AddArray(subdomain);
    grid->GetCellData()->AddArray(processor);
  } else {
    grid->GetCellData()->AddArray(subdomain);
    grid->GetCellData()->AddArray(elementId);
  }
}

namespace {

// A new directory beside `target` for the files of one write; empty on failure.
std::string tempDirBeside(const std::string& target) {
  const std::size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : target.substr(0, slash);
  std::string tmpl = dir + "/.korvan-vtk-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return std::string();
  return std::string(buf.data());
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

}  // namespace

int DriverVTKUnstructuredGrid_Write::write_nodal_data(const std::string& path, unsigned pieces) {
  const std::size_t dot = path.find_last_of('.');
  const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
  bool parallel = false;
  if (ext == ".pvtu")
    parallel = true;
  else if (ext != ".vtu" && pieces != 1)
    throw std::runtime_error("The file extension is not supported.");
  myParallel = parallel;
  grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  myNodeMap.clear();
  nodes_to_vtk();
  cells(parallel);

  const std::size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return 0;
  const std::string temp = tempDirBeside(path);
  if (temp.empty()) return 0;
  // The folder and whatever is still in it go however the write ends (a thrown error too).
  struct Removal {
    const std::string& dir;
    ~Removal() { removeDir(dir); }
  } removal{temp};
  int ok = 0;
  if (!parallel) {
    vtkNew<vtkXMLUnstructuredGridWriter> w;
    w->SetFileName((temp + "/" + base).c_str());
    w->SetInputData(grid);
    w->SetDataMode(myCompression ? vtkXMLWriter::Binary : vtkXMLWriter::Ascii);
    if (myCompression) {
      w->SetCompressorTypeToZLib();
      // A large grid has its blocks compressed ahead on several threads, by the same
      // compressor at the same level.
      const unsigned threads = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
      vtkDataCompressor* own = w->GetCompressor();
      if (threads > 1 && own && own->IsA("vtkZLibDataCompressor") && grid->GetNumberOfCells() >= 20000) {
        vtkNew<AheadZLibCompressor> ahead;
        ahead->SetCompressionLevel(own->GetCompressionLevel());
        ahead->prepare(arraysOf(grid), std::size_t(w->GetBlockSize()), threads);
        w->SetCompressor(ahead);
      }
    }
    ok = w->Write() == 1 && w->GetErrorCode() == vtkErrorCode::NoError ? 1 : 0;
  } else {
    vtkNew<vtkXMLPUnstructuredGridWriter> w;
    w->SetNumberOfPieces(int(pieces));
    w->SetStartPiece(0);
    w->SetEndPiece(int(pieces) - 1);
    w->SetGhostLevel(1);
    w->SetFileName((temp + "/" + base).c_str());
    // Each piece file holds its share of the cells (and one layer of ghost cells), not the
    // whole grid.
    vtkNew<vtkUnstructuredGrid> withExact;
    withExact->ShallowCopy(grid);
    vtkNew<vtkDoubleArray> exact;
    exact->DeepCopy(grid->GetPoints()->GetData());
    exact->SetName(kExactPoints);
    withExact->GetPointData()->AddArray(exact);
    vtkNew<vtkExtractUnstructuredGridPiece> pieceOf;
    pieceOf->SetInputData(withExact);
    // The extractor also keeps points that no cell of the piece uses.
    vtkNew<vtkRemoveUnusedPoints> used;
    used->GenerateOriginalPointIdsOff();
    used->SetInputConnection(pieceOf->GetOutputPort());
    vtkNew<RestoreExactPoints> restore;
    restore->SetInputConnection(used->GetOutputPort());
    w->SetInputConnection(restore->GetOutputPort());
    w->SetDataMode(myCompression ? vtkXMLWriter::Binary : vtkXMLWriter::Ascii);
    if (myCompression) w->SetCompressorTypeToZLib();
    ok = w->Write() == 1 && w->GetErrorCode() == vtkErrorCode::NoError ? 1 : 0;
  }
  // Nothing moves unless every file is whole and every target may be replaced.
  std::vector<std::string> names = entriesOf(temp);
  if (ok == 1 && !completeFiles(temp)) ok = 0;
  for (const std::string& name : names)
    if (ok == 1 && !mayReplace(temp + "/" + name, dir + "/" + name)) ok = 0;
  if (ok == 1) {
    // Move every file that was written (the summary last) into place.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
      return (a == base) < (b == base) || ((a == base) == (b == base) && a < b);
    });
    for (const std::string& name : names) {
      struct stat st;
      if (::lstat((temp + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        removeDir(dir + "/" + name);
      }
      ::chmod((temp + "/" + name).c_str(), 0644);
      if (std::rename((temp + "/" + name).c_str(), (dir + "/" + name).c_str()) != 0) ok = 0;
    }
  }
  return ok == 1 ? 1 : 0;
}

void DriverVTKUnstructuredGrid_Write::node_values_to_vtk(const std::string& name, const std::vector<double>& values) {
  vtkNew<vtkDoubleArray> a;
  a->SetName(name.c_str());
  a->SetNumberOfComponents(1);
  if ((long long)values.size() != myPoints) return;
  a->SetNumberOfTuples(vtkIdType(values.size()));
  for (std::size_t k = 0; k < values.size(); ++k) a->SetValue(vtkIdType(k), values[k]);
  grid->GetPointData()->AddArray(a);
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
