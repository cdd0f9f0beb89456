// The library MeshVaultVtk: VTK's XML reader of unstructured grids, its VTU and PVTU writers
// and the filling of polygonal data, for MeshVault and the mesh hub, which load it on demand
// (see VtkDrivers.h). It shares only plain structures with them and links VTK alone.

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCellType.h>
#include <vtkDataArray.h>
#include <vtkDataSetAttributes.h>
#include <vtkDoubleArray.h>
#include <vtkErrorCode.h>
#include <vtkExtractUnstructuredGridPiece.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkIntArray.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridAlgorithm.h>
#include <vtkXMLPUnstructuredGridWriter.h>
#include <vtkXMLUnstructuredGridReader.h>
#include <vtkXMLUnstructuredGridWriter.h>
#include <vtkZLibDataCompressor.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>
#include <locale>
#include <system_error>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>

#include "VtkDrivers.h"

static_assert(sizeof(vtkIdType) == sizeof(long long), "the plain grids hold VTK's 64-bit ids");

namespace {

using kvMsh::VtkGridView;

// A VTK object held by a shared pointer: the reference is given back with the last owner.
template <class T>
std::shared_ptr<T> shared(T* object) {
  object->Register(nullptr);
  return std::shared_ptr<T>(object, [](T* o) { o->UnRegister(nullptr); });
}

// ---------------------------------------------------------------------------------------------
// Reading

// Collects the errors that VTK reports while reading.
struct ErrorCatcher {
  bool failed = false;
  std::string text;
  static void callback(vtkObject*, unsigned long, void* self, void* data) {
    ErrorCatcher* c = static_cast<ErrorCatcher*>(self);
    c->failed = true;
    if (data && c->text.empty()) c->text = static_cast<const char*>(data);
  }
};

// A cell array's ids as 64-bit values: VTK's own when it stores them so, else a copy.
template <class Array>
const std::int64_t* ids64(Array* ids, std::size_t n, std::vector<std::int64_t>& copy) {
  if (sizeof(*ids->GetPointer(0)) == sizeof(std::int64_t)) return reinterpret_cast<const std::int64_t*>(ids->GetPointer(0));
  copy.assign(ids->GetPointer(0), ids->GetPointer(0) + n);
  return copy.data();
}

// The arrays of the grid VTK read; empty when they are all there (their contents are checked
// by the caller).
std::string view(vtkUnstructuredGrid* grid, VtkGridView& v) {
  const vtkIdType nPoints = grid->GetNumberOfPoints();
  const vtkIdType nCells = grid->GetNumberOfCells();
  if (nPoints < 0 || nCells < 0 || nPoints >= INT_MAX || nCells >= INT_MAX) return "more than 2147483646 points or cells";
  v.nPoints = std::size_t(nPoints);
  v.nCells = std::size_t(nCells);
  vtkDataArray* pointData = grid->GetPoints() ? grid->GetPoints()->GetData() : nullptr;
  if (nPoints > 0) {
    if (!pointData || pointData->GetNumberOfTuples() < nPoints) return "VTK gives fewer points than the piece declares";
    if (pointData->GetDataType() == VTK_DOUBLE && pointData->GetNumberOfComponents() == 3) {
      v.points = static_cast<const double*>(pointData->GetVoidPointer(0));
    } else {
      v.pointCopy.resize(3 * v.nPoints);
      for (vtkIdType k = 0; k < nPoints; ++k) grid->GetPoint(k, v.pointCopy.data() + 3 * k);
      v.points = v.pointCopy.data();
    }
  }
  if (nCells == 0) return std::string();
  vtkCellArray* cells = grid->GetCells();
  vtkUnsignedCharArray* types = grid->GetCellTypesArray();
  if (!cells || !types || types->GetNumberOfValues() < nCells || cells->GetNumberOfCells() != nCells)
    return "VTK gives fewer cells than the piece declares";
  v.types = types->GetPointer(0);
  if (cells->IsStorage64Bit()) {
    v.nConnectivity = std::size_t(cells->GetConnectivityArray64()->GetNumberOfValues());
    v.offsets = ids64(cells->GetOffsetsArray64(), v.nCells + 1, v.offsetCopy);
    v.connectivity = ids64(cells->GetConnectivityArray64(), v.nConnectivity, v.connectivityCopy);
  } else {
    v.nConnectivity = std::size_t(cells->GetConnectivityArray32()->GetNumberOfValues());
    v.offsets = ids64(cells->GetOffsetsArray32(), v.nCells + 1, v.offsetCopy);
    v.connectivity = ids64(cells->GetConnectivityArray32(), v.nConnectivity, v.connectivityCopy);
  }
  vtkIdTypeArray* faces = grid->GetFaces();
  vtkIdTypeArray* locations = grid->GetFaceLocations();
  if (faces && locations && locations->GetNumberOfValues() >= nCells) {
    v.nFaces = std::size_t(faces->GetNumberOfValues());
    v.faces = ids64(faces, v.nFaces, v.faceCopy);
    v.faceLocations = ids64(locations, v.nCells, v.locationCopy);
  }
  vtkDataArray* subdomain = grid->GetCellData()->GetArray("subdomain_id");
  if (subdomain && subdomain->GetNumberOfTuples() >= nCells && subdomain->GetNumberOfComponents() >= 1) {
    v.hasSubdomain = true;
    v.subdomain.resize(v.nCells);
    for (vtkIdType c = 0; c < nCells; ++c) v.subdomain[std::size_t(c)] = subdomain->GetComponent(c, 0);
  }
  vtkDataArray* elementId = grid->GetCellData()->GetArray("element_id");
  if (elementId && elementId->GetNumberOfTuples() >= nCells && elementId->GetNumberOfComponents() >= 1) {
    v.hasElementId = true;
    v.elementId.resize(v.nCells);
    for (vtkIdType c = 0; c < nCells; ++c) v.elementId[std::size_t(c)] = elementId->GetComponent(c, 0);
  }
  return std::string();
}

bool readGrid(const std::string& path, VtkGridView& v, std::string& error) {
  vtkNew<vtkXMLUnstructuredGridReader> reader;
  ErrorCatcher catcher;
  vtkNew<vtkCallbackCommand> cb;
  cb->SetClientData(&catcher);
  cb->SetCallback(&ErrorCatcher::callback);
  reader->AddObserver(vtkCommand::ErrorEvent, cb);
  if (!reader->CanReadFile(path.c_str())) {
    error = "VTU import: " + path + " is no VTK XML unstructured grid";
    return false;
  }
  reader->SetFileName(path.c_str());
  reader->Update();
  vtkUnstructuredGrid* out = reader->GetOutput();
  if (catcher.failed || !out) {
    error = "VTU import of " + path + ": " + (catcher.text.empty() ? std::string("VTK cannot read it") : catcher.text);
    return false;
  }
  v.grid = shared(out);
  const std::string wrong = view(out, v);
  if (!wrong.empty()) {
    error = "VTU import of " + path + ": " + wrong;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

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

// Keeps the points the cells use, in the order of their first use, with their point data; the
// cells and their data stay as they are, their points (a polyhedron's faces too) renumbered.
// VTK's filter for this renumbers a polyhedron's count of faces as if it were a point.
class KeepUsedPoints : public vtkUnstructuredGridAlgorithm {
 public:
  static KeepUsedPoints* New();
  vtkTypeMacro(KeepUsedPoints, vtkUnstructuredGridAlgorithm);

 protected:
  int RequestData(vtkInformation*, vtkInformationVector** inputs, vtkInformationVector* outputs) override {
    vtkUnstructuredGrid* in = vtkUnstructuredGrid::GetData(inputs[0]);
    vtkUnstructuredGrid* out = vtkUnstructuredGrid::GetData(outputs);
    if (!in || !out) return 0;
    if (!in->GetPoints()) {
      out->ShallowCopy(in);
      return 1;
    }
    const vtkIdType cells = in->GetNumberOfCells();
    std::vector<vtkIdType> to(std::size_t(in->GetNumberOfPoints()), -1);
    vtkNew<vtkIdList> from;  // the kept points by their new ids
    vtkNew<vtkIdList> ids;
    for (vtkIdType c = 0; c < cells; ++c) {
      in->GetCellPoints(c, ids);
      for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k) {
        vtkIdType& id = to[std::size_t(ids->GetId(k))];
        if (id < 0) id = from->InsertNextId(ids->GetId(k));
      }
    }
    const vtkIdType kept = from->GetNumberOfIds();
    vtkNew<vtkPoints> points;
    points->SetDataType(in->GetPoints()->GetDataType());
    points->SetNumberOfPoints(kept);
    for (vtkIdType k = 0; k < kept; ++k) points->SetPoint(k, in->GetPoint(from->GetId(k)));
    out->SetPoints(points);
    vtkNew<vtkIdList> toIds;
    toIds->SetNumberOfIds(kept);
    for (vtkIdType k = 0; k < kept; ++k) toIds->SetId(k, k);
    out->GetPointData()->CopyAllocate(in->GetPointData(), kept);
    out->GetPointData()->CopyData(in->GetPointData(), from, toIds);
    out->AllocateExact(cells, in->GetCells() ? in->GetCells()->GetNumberOfConnectivityIds() : 0);
    vtkNew<vtkIdList> stream;
    for (vtkIdType c = 0; c < cells; ++c) {
      const int type = in->GetCellType(c);
      in->GetCellPoints(c, ids);
      for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k) ids->SetId(k, to[std::size_t(ids->GetId(k))]);
      if (type == VTK_POLYHEDRON) {
        // The stream: the number of faces, then each face as its number of points and points.
        in->GetFaceStream(c, stream);
        const vtkIdType faces = stream->GetNumberOfIds() > 0 ? stream->GetId(0) : 0;
        for (vtkIdType at = 1, f = 0; f < faces && at < stream->GetNumberOfIds(); ++f) {
          const vtkIdType n = stream->GetId(at++);
          for (vtkIdType k = 0; k < n && at < stream->GetNumberOfIds(); ++k, ++at)
            stream->SetId(at, to[std::size_t(stream->GetId(at))]);
        }
        out->InsertNextCell(type, ids->GetNumberOfIds(), ids->GetPointer(0), faces, stream->GetPointer(0) + 1);
      } else {
        out->InsertNextCell(type, ids);
      }
    }
    out->GetCellData()->ShallowCopy(in->GetCellData());
    out->GetFieldData()->ShallowCopy(in->GetFieldData());
    return 1;
  }
};
vtkStandardNewMacro(KeepUsedPoints);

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

// The grid of a plain description, cell after cell as the writer's own loop gave them.
vtkSmartPointer<vtkUnstructuredGrid> buildGrid(const kvMsh::VtkGridToWrite& g) {
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  const vtkIdType nPoints = vtkIdType(g.points.size() / 3);
  vtkNew<vtkPoints> points;
  vtkNew<vtkDoubleArray> data;
  data->SetNumberOfComponents(3);
  data->SetNumberOfTuples(nPoints);
  if (nPoints > 0) std::memcpy(data->GetPointer(0), g.points.data(), sizeof(double) * 3 * std::size_t(nPoints));
  points->SetData(data);
  grid->SetPoints(points);
  const vtkIdType count = vtkIdType(g.types.size());
  grid->AllocateExact(count, count * 4);
  for (std::size_t c = 0; c < g.types.size(); ++c) {
    const vtkIdType* ids = g.ids.data() + g.offsets[c];
    const vtkIdType n = vtkIdType(g.offsets[c + 1] - g.offsets[c]);
    const long long at = c < g.faceStart.size() ? g.faceStart[c] : -1;
    if (at >= 0)
      grid->InsertNextCell(g.types[c], n, ids, vtkIdType(g.faces[std::size_t(at)]), g.faces.data() + at + 1);
    else
      grid->InsertNextCell(g.types[c], n, ids);
  }
  for (const kvMsh::VtkGridToWrite::IntArray& a : g.cellArrays) {
    vtkNew<vtkIntArray> array;
    array->SetName(a.name.c_str());
    array->SetNumberOfValues(vtkIdType(a.values.size()));
    std::copy(a.values.begin(), a.values.end(), array->GetPointer(0));
    grid->GetCellData()->AddArray(array);
  }
  for (const kvMsh::VtkGridToWrite::DoubleArray& a : g.pointArrays) {
    vtkNew<vtkDoubleArray> array;
    array->SetName(a.name.c_str());
    array->SetNumberOfComponents(1);
    array->SetNumberOfTuples(vtkIdType(a.values.size()));
    std::copy(a.values.begin(), a.values.end(), array->GetPointer(0));
    grid->GetPointData()->AddArray(array);
  }
  return grid;
}

unsigned long writeFiles(const kvMsh::VtkWriteRequest& request, vtkUnstructuredGrid* grid);

// VTK's XML writers do not survive every failed write: one stopped by a full disk or a file size
// limit deletes position arrays it never set, which crashes or corrupts the heap of the process
// that asked for the file. The files are therefore written by a child process, which leaves by
// _exit; its exit status tells whether every file was written whole.
bool writeGrid(const kvMsh::VtkWriteRequest& request, std::shared_ptr<vtkUnstructuredGrid>& built,
               std::string& error) {
  vtkSmartPointer<vtkUnstructuredGrid> grid = buildGrid(*request.grid);
  built = shared(grid.Get());
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::string("no writing process could be started: ") + std::strerror(errno);
    return false;
  }
  if (child == 0) {
    // VTK writes the information keys of its arrays (the range of the points, for one) through
    // streams of the process's C++ locale: a user's locale with a decimal comma and digit
    // grouping put 37.111,861407 for 37111.861407 into the file. The child, which only writes,
    // takes the C locale for its C library and its C++ streams alike.
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    // A file the system refused (a full disk, a file size limit) hands the system's reason back as
    // the exit status: the error code VTK took from the system, or errno where VTK's own code says
    // the disk or the file refused it. Any other failure ends with 1.
    errno = 0;
    const unsigned long code = writeFiles(request, grid);
    const bool refused = code == vtkErrorCode::OutOfDiskSpaceError || code == vtkErrorCode::CannotOpenFileError;
    const unsigned long reason = code < vtkErrorCode::FirstVTKErrorCode ? code : refused ? (unsigned long)errno : 0;
    ::_exit(code == vtkErrorCode::NoError ? 0 : reason > 1 && reason < 256 ? int(reason) : 1);
  }
  int status = 0;
  pid_t waited;
  do waited = ::waitpid(child, &status, 0);
  while (waited < 0 && errno == EINTR);
  if (waited != child || !WIFEXITED(status)) return false;
  if (WEXITSTATUS(status) > 1) error = std::strerror(WEXITSTATUS(status));
  return WEXITSTATUS(status) == 0;
}

// What the writer's Write() came to: vtkErrorCode::NoError when every file was written.
unsigned long outcome(vtkXMLWriter* w) {
  const bool done = w->Write() == 1;
  const unsigned long code = w->GetErrorCode();
  if (code != vtkErrorCode::NoError) return code;
  return done ? code : (unsigned long)vtkErrorCode::UnknownError;
}

unsigned long writeFiles(const kvMsh::VtkWriteRequest& request, vtkUnstructuredGrid* grid) {
  const bool compress = request.compress;
  if (!request.parallel) {
    vtkNew<vtkXMLUnstructuredGridWriter> w;
    w->SetFileName(request.file.c_str());
    w->SetInputData(grid);
    w->SetDataMode(compress ? vtkXMLWriter::Binary : vtkXMLWriter::Ascii);
    if (compress) {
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
    return outcome(w);
  }
  vtkNew<vtkXMLPUnstructuredGridWriter> w;
  w->SetNumberOfPieces(int(request.pieces));
  w->SetStartPiece(0);
  w->SetEndPiece(int(request.pieces) - 1);
  w->SetGhostLevel(1);
  w->SetFileName(request.file.c_str());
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
  vtkNew<KeepUsedPoints> used;
  used->SetInputConnection(pieceOf->GetOutputPort());
  vtkNew<RestoreExactPoints> restore;
  restore->SetInputConnection(used->GetOutputPort());
  w->SetInputConnection(restore->GetOutputPort());
  w->SetDataMode(compress ? vtkXMLWriter::Binary : vtkXMLWriter::Ascii);
  if (compress) w->SetCompressorTypeToZLib();
  return outcome(w);
}

// ---------------------------------------------------------------------------------------------
// Polygonal data

void fillPolyData(const kvMsh::VtkPolyDataArrays& a, vtkPolyData* out) {
  vtkNew<vtkPoints> points;
  for (std::size_t k = 0; k + 2 < a.points.size(); k += 3) points->InsertNextPoint(a.points[k], a.points[k + 1], a.points[k + 2]);
  vtkNew<vtkCellArray> lines, polys;
  for (std::size_t k = 0; k + 1 < a.lines.size(); k += 2) lines->InsertNextCell(2, a.lines.data() + k);
  for (std::size_t k = 0; k + 2 < a.triangles.size(); k += 3) polys->InsertNextCell(3, a.triangles.data() + k);
  out->SetPoints(points);
  out->SetLines(lines);
  out->SetPolys(polys);
}

}  // namespace

extern "C" const kvMsh::VtkDriverFunctions* korvanVtkDrivers() {
  static const kvMsh::VtkDriverFunctions functions = [] {
    kvMsh::VtkDriverFunctions f;
    f.version = kvMsh::VtkDriverFunctionsVersion;
    f.read = &readGrid;
    f.write = &writeGrid;
    f.fillPolyData = &fillPolyData;
    return f;
  }();
  return &functions;
}
