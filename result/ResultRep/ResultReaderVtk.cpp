// The VTK half of the result reader: legacy, partitioned and collection files.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <vtkCell.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCellType.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkOutputWindow.h>
#include <vtkIdTypeArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkPolyDataReader.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridReader.h>
#include <vtkXMLGenericDataObjectReader.h>
#include <vtkXMLPUnstructuredGridReader.h>

#include "BaseReader.h"
#include "ReaderTools.h"
#include "DriverVTKUnstructuredGrid_Read.h"
#include "FEDisplayMesh.h"
#include "IsolatedRead.h"
#include "KMDataNodeOrder.h"
#include "ResultObject.h"
#include "ResultReader.h"
#include "SharedWork.h"
#include "VtkIsolatedLoad.h"

namespace kvRst {

namespace {

/// Notes whether a VTK reader reported an error: such a reader's output (arrays dropped,
/// pieces missing) is not taken.
class ErrorFlag : public vtkCommand {
 public:
  static ErrorFlag* New() { return new ErrorFlag; }
  void Execute(vtkObject*, unsigned long, void* text) override {
    raised = true;
    if (text) message = static_cast<const char*>(text);
  }
  bool raised = false;
  std::string message;
};

template <class Reader>
vtkSmartPointer<ErrorFlag> watch(Reader* reader) {
  auto flag = vtkSmartPointer<ErrorFlag>::New();
  reader->AddObserver(vtkCommand::ErrorEvent, flag);
  reader->GetExecutive();  // errors of the pipeline reach the reader's observers too
  return flag;
}

/// VTK's legacy readers report a file that ends early or holds fewer values than it declares
/// only as a warning ("Error reading binary data!", "Error reading ascii data. Possible
/// mismatch of datasize with declaration.", "Premature EOF."), mostly through the output
/// window rather than the reader's events, and hand on what they got. While a legacy file is
/// read, an output window of ours notes such warnings and passes every text on to the window
/// the process had.
class DamageWindow : public vtkOutputWindow {
 public:
  static DamageWindow* New() {
    auto* w = new DamageWindow;
    w->InitializeObjectBase();
    return w;
  }
  vtkTypeMacro(DamageWindow, vtkOutputWindow);
  void DisplayText(const char* t) override {
    if (hostWindow()) previous->DisplayText(t);
    else vtkOutputWindow::DisplayText(t);
  }
  void DisplayErrorText(const char* t) override {
    note(t);
    if (hostWindow()) previous->DisplayErrorText(t);
    else vtkOutputWindow::DisplayErrorText(t);
  }
  void DisplayWarningText(const char* t) override {
    note(t);
    if (hostWindow()) previous->DisplayWarningText(t);
    else vtkOutputWindow::DisplayWarningText(t);
  }
  void DisplayGenericWarningText(const char* t) override {
    note(t);
    if (hostWindow()) previous->DisplayGenericWarningText(t);
    else vtkOutputWindow::DisplayGenericWarningText(t);
  }
  void DisplayDebugText(const char* t) override {
    if (hostWindow()) previous->DisplayDebugText(t);
    else vtkOutputWindow::DisplayDebugText(t);
  }
  void note(const char* text) {
    if (!text || !damage.empty()) return;
    const std::string t = text;
    for (const char* sign : {"Error reading", "Cannot read", "Premature EOF", "ends prematurely"})
      if (t.find(sign) != std::string::npos) {
        // Without VTK's "Generic Warning: In <source>, line <n>" line.
        const std::size_t line = t.find('\n');
        damage = t.substr(line == std::string::npos || t.find(sign) < line ? 0 : line + 1);
        while (!damage.empty() && (damage.back() == '\n' || damage.back() == ' ')) damage.pop_back();
        return;
      }
  }
  /// A window the host installed gets every text; VTK's own is our base class.
  bool hostWindow() const { return previous && std::strcmp(previous->GetClassName(), "vtkOutputWindow") != 0; }
  vtkSmartPointer<vtkOutputWindow> previous;
  std::string damage;
};

/// Our output window for the time of one legacy read (one at a time: the window is the
/// process's).
class LegacyReadWatch {
 public:
  LegacyReadWatch() : lock(mutex()), window(vtkSmartPointer<DamageWindow>::New()) {
    window->previous = vtkOutputWindow::GetInstance();
    vtkOutputWindow::SetInstance(window);
  }
  ~LegacyReadWatch() { vtkOutputWindow::SetInstance(window->previous); }
  LegacyReadWatch(const LegacyReadWatch&) = delete;
  LegacyReadWatch& operator=(const LegacyReadWatch&) = delete;
  const std::string& damage() const { return window->damage; }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  std::lock_guard<std::mutex> lock;
  vtkSmartPointer<DamageWindow> window;
};

// VTK's readers trust the file: counts, offsets and connectivity of a damaged file make them
// crash, loop or allocate without bound, and no check made before calling them covers every
// case. They read in a child process (Viraz::runIsolated); what the result reader takes of the
// data set (points, cells of the kinds the display mesh knows, numeric point arrays) comes back
// as bytes that the parent checks before it builds a grid of its own from them.

// Points, cells and point arrays of a data set as bytes. Cells of other kinds keep their place
// as empty cells (a cell's index is its element's id); arrays other than scalars and vectors
// keep their name and component count only, and the cell arrays their names.
void encodeDataSet(vtkDataSet* ds, std::string& out) {
  Viraz::ByteWriter w(out);
  const vtkIdType np = ds->GetNumberOfPoints();
  {
    // The points and the scalar and vector arrays make most of it: one allocation.
    std::size_t values = 3 * static_cast<std::size_t>(np);
    vtkPointData* pd = ds->GetPointData();
    for (int a = 0; pd && a < pd->GetNumberOfArrays(); ++a)
      if (vtkDataArray* arr = pd->GetArray(a))
        if (arr->GetNumberOfComponents() == 1 || arr->GetNumberOfComponents() == 3)
          values += static_cast<std::size_t>(arr->GetNumberOfComponents()) * static_cast<std::size_t>(np);
    out.reserve(out.size() + 8 * values + 9 * static_cast<std::size_t>(ds->GetNumberOfCells()) + 4096);
  }
  // Double points and arrays go as they are stored; others value by value.
  vtkPointSet* ps = vtkPointSet::SafeDownCast(ds);
  vtkDoubleArray* storedPoints =
      ps && ps->GetPoints() ? vtkDoubleArray::SafeDownCast(ps->GetPoints()->GetData()) : nullptr;
  if (storedPoints && storedPoints->GetNumberOfTuples() == np && storedPoints->GetNumberOfComponents() == 3) {
    w.putArray(storedPoints->GetPointer(0), static_cast<std::size_t>(np) * 3);
  } else {
    std::vector<double> xyz(static_cast<std::size_t>(np) * 3);
    for (vtkIdType i = 0; i < np; ++i) ds->GetPoint(i, xyz.data() + 3 * i);
    w.putVector(xyz);
  }
  const vtkIdType nc = ds->GetNumberOfCells();
  std::vector<std::uint8_t> types(static_cast<std::size_t>(nc), VTK_EMPTY_CELL);
  std::vector<std::int64_t> offsets(static_cast<std::size_t>(nc) + 1, 0), ids;
  auto list = vtkSmartPointer<vtkIdList>::New();
  for (vtkIdType c = 0; c < nc; ++c) {
    const int type = ds->GetCellType(c);
    if (ResultReader::convertVTKCell2KMeshElem(type) >= 0) {
      types[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(type);
      ds->GetCellPoints(c, list);
      for (vtkIdType k = 0; k < list->GetNumberOfIds(); ++k) ids.push_back(list->GetId(k));
    }
    offsets[static_cast<std::size_t>(c) + 1] = static_cast<std::int64_t>(ids.size());
  }
  w.putVector(types);
  w.putVector(offsets);
  w.putVector(ids);
  struct Named {
    vtkDataArray* array;
    const char* name;
  };
  std::vector<Named> arrays;
  vtkPointData* pd = ds->GetPointData();
  for (int a = 0; pd && a < pd->GetNumberOfArrays(); ++a)
    if (pd->GetArray(a) && pd->GetArrayName(a)) arrays.push_back({pd->GetArray(a), pd->GetArrayName(a)});
  w.put<std::uint64_t>(arrays.size());
  for (const Named& n : arrays) {
    const int comps = n.array->GetNumberOfComponents();
    w.putString(n.name);
    w.put<std::int32_t>(comps);
    std::vector<double> values;
    // The reader needs no tuple beyond the points.
    const vtkIdType tuples = comps == 1 || comps == 3 ? std::min(n.array->GetNumberOfTuples(), np) : 0;
    const std::size_t count = static_cast<std::size_t>(tuples) * static_cast<std::size_t>(comps);
    if (auto* d = vtkDoubleArray::SafeDownCast(n.array)) {
      w.putArray(d->GetPointer(0), count);
      continue;
    }
    values.resize(count);
    if (auto* f = vtkFloatArray::SafeDownCast(n.array)) {
      const float* from = f->GetPointer(0);
      for (std::size_t k = 0; k < count; ++k) values[k] = static_cast<double>(from[k]);
    } else {
      for (vtkIdType t = 0; t < tuples; ++t)
        for (int k = 0; k < comps; ++k)
          values[static_cast<std::size_t>(t * comps + k)] = n.array->GetComponent(t, k);
    }
    w.putVector(values);
  }
  std::vector<std::pair<std::string, std::int32_t>> cellArrays;
  vtkCellData* cd = ds->GetCellData();
  for (int a = 0; cd && a < cd->GetNumberOfArrays(); ++a) {
    const char* n = cd->GetArrayName(a);
    vtkDataArray* arr = cd->GetArray(a);
    cellArrays.emplace_back(n ? n : "", arr ? arr->GetNumberOfComponents() : 0);
  }
  w.put<std::uint64_t>(cellArrays.size());
  for (const auto& [name, comps] : cellArrays) {
    w.putString(name);
    w.put<std::int32_t>(comps);
  }
}

// The grid the bytes of encodeDataSet describe; null, with the reason, when they do not hold
// together (cut short, offsets out of order, a point index out of range).
vtkSmartPointer<vtkDataSet> decodeDataSet(const std::string& bytes, std::string& why) {
  Viraz::ByteReader r(bytes);
  std::vector<double> xyz;
  std::vector<std::uint8_t> types;
  std::vector<std::int64_t> offsets, ids;
  if (!r.getVector(xyz) || xyz.size() % 3 != 0 || !r.getVector(types) || !r.getVector(offsets) ||
      !r.getVector(ids) || offsets.size() != types.size() + 1) {
    why = "the reading handed back an incomplete data set";
    return nullptr;
  }
  const auto np = static_cast<std::int64_t>(xyz.size() / 3);
  if (offsets.front() != 0 || offsets.back() != static_cast<std::int64_t>(ids.size())) {
    why = "the reading handed back inconsistent cells";
    return nullptr;
  }
  for (std::size_t c = 0; c + 1 < offsets.size(); ++c)
    if (offsets[c + 1] < offsets[c]) {
      why = "the reading handed back inconsistent cells";
      return nullptr;
    }
  for (std::int64_t id : ids)
    if (id < 0 || id >= np) {
      why = "a cell names a point the data set does not hold";
      return nullptr;
    }
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetDataTypeToDouble();
  points->SetNumberOfPoints(np);
  if (np) std::memcpy(points->GetVoidPointer(0), xyz.data(), xyz.size() * sizeof(double));
  grid->SetPoints(points);
  auto offsetArray = vtkSmartPointer<vtkIdTypeArray>::New();
  static_assert(sizeof(vtkIdType) == sizeof(std::int64_t));
  offsetArray->SetNumberOfValues(static_cast<vtkIdType>(offsets.size()));
  std::memcpy(offsetArray->GetPointer(0), offsets.data(), offsets.size() * sizeof(std::int64_t));
  auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
  connectivity->SetNumberOfValues(static_cast<vtkIdType>(ids.size()));
  if (!ids.empty()) std::memcpy(connectivity->GetPointer(0), ids.data(), ids.size() * sizeof(std::int64_t));
  auto cells = vtkSmartPointer<vtkCellArray>::New();
  cells->SetData(offsetArray, connectivity);
  auto typeArray = vtkSmartPointer<vtkUnsignedCharArray>::New();
  typeArray->SetNumberOfValues(static_cast<vtkIdType>(types.size()));
  for (std::size_t k = 0; k < types.size(); ++k) typeArray->SetValue(static_cast<vtkIdType>(k), types[k]);
  grid->SetCells(typeArray, cells);
  std::uint64_t arrays = 0;
  if (!r.get(arrays) || arrays > r.left()) {
    why = "the reading handed back an incomplete data set";
    return nullptr;
  }
  for (std::uint64_t a = 0; a < arrays; ++a) {
    std::string name;
    std::int32_t comps = 0;
    std::vector<double> values;
    if (!r.getString(name) || !r.get(comps) || !r.getVector(values) || comps < 1 ||
        (values.size() % static_cast<std::size_t>(comps)) != 0) {
      why = "the reading handed back an incomplete point array";
      return nullptr;
    }
    auto array = vtkSmartPointer<vtkDoubleArray>::New();
    array->SetName(name.c_str());
    array->SetNumberOfComponents(comps);
    array->SetNumberOfTuples(static_cast<vtkIdType>(values.size() / static_cast<std::size_t>(comps)));
    if (!values.empty()) std::memcpy(array->GetPointer(0), values.data(), values.size() * sizeof(double));
    grid->GetPointData()->AddArray(array);
  }
  std::uint64_t cellArrays = 0;
  if (!r.get(cellArrays) || cellArrays > r.left()) {
    why = "the reading handed back an incomplete data set";
    return nullptr;
  }
  for (std::uint64_t a = 0; a < cellArrays; ++a) {
    std::string name;
    std::int32_t comps = 0;
    if (!r.getString(name) || !r.get(comps) || comps < 0) {
      why = "the reading handed back an incomplete cell array";
      return nullptr;
    }
    auto array = vtkSmartPointer<vtkDoubleArray>::New();
    if (!name.empty()) array->SetName(name.c_str());
    array->SetNumberOfComponents(std::max(comps, 1));
    grid->GetCellData()->AddArray(array);
  }
  if (!r.atEnd()) {
    why = "the reading handed back more than a data set";
    return nullptr;
  }
  return grid;
}

unsigned long long sizeOf(const QString& path) {
  const long long n = BaseReader::fileSize(path);
  return n > 0 ? static_cast<unsigned long long>(n) : 0;
}

// The cells VTK marks as ghosts in the cell array "vtkGhostType" (the copies of a neighbouring
// piece's cells that the pieces of a partitioned grid carry, and hidden cells) are no cells of
// the data set, and the marks are no values of it: the cells go, with the points that only they
// use, and so do the marks. A grid of another kind keeps them.
void removeGhosts(vtkDataSet* ds) {
  const char* marks = vtkDataSetAttributes::GhostArrayName();
  if (auto* grid = vtkUnstructuredGrid::SafeDownCast(ds)) {
    if (grid->GetCellData()->GetArray(marks)) grid->RemoveGhostCells();
  } else if (auto* poly = vtkPolyData::SafeDownCast(ds)) {
    if (poly->GetCellData()->GetArray(marks)) poly->RemoveGhostCells();
  } else {
    return;
  }
  ds->GetCellData()->RemoveArray(marks);
  ds->GetPointData()->RemoveArray(marks);
}

/// Runs `load` in a child process within limits for `bytes` of input. The data set it returns,
/// checked and without ghost cells, or null with the reason in `why`.
vtkSmartPointer<vtkDataSet> loadIsolated(const std::function<vtkSmartPointer<vtkDataSet>(std::string&)>& load,
                                         unsigned long long bytes, std::string& why) {
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        std::string reason;
        vtkSmartPointer<vtkDataSet> ds = load(reason);
        if (!ds) {
          out = reason;
          return false;
        }
        removeGhosts(ds);
        encodeDataSet(ds, out);
        return true;
      },
      Viraz::IsolatedLimits::forFile(bytes));
  if (o.kind == Viraz::IsolatedOutcome::Refused) {
    why = o.data;
    return nullptr;
  }
  if (!o.ok()) {
    why = "the file " + o.describe();
    return nullptr;
  }
  return decodeDataSet(o.data, why);
}

// VTK's legacy reader hands on a grid without its cells, and without the point data after them,
// when the cell list holds fewer cells than it declares or a cell of more nodes than the list
// holds, and gives cells types it never read when the type list is shorter, all without a word.
// The fault, with the counts that the CELLS and CELL_TYPES lines declare (the CELLS line counts
// offsets from version 5 on, one more than the cells), or empty when they agree with the `cells`
// read.
std::string legacyCellFault(const std::string& file, int version, vtkIdType cells) {
  long long declared = -1, types = -1;
  std::ifstream is;
  ReaderTools::openRegular(is, file, std::ios::binary);
  // The version line and the title (free text) come first.
  for (int k = 0; k < 2; ++k) is.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  char line[256];
  while (declared < 0 || types < 0) {
    if (!is.getline(line, sizeof line)) {
      if (is.eof() || is.bad()) break;
      // A longer line is data (binary values), not one of these lines.
      is.clear();
      is.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      continue;
    }
    for (char* c = line; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    long long a = 0, b = 0;
    char rest = 0;
    if (declared < 0 && std::sscanf(line, " cells %lld %lld %c", &a, &b, &rest) == 2 && a >= 0)
      declared = version >= 5 ? std::max(a - 1, 0LL) : a;
    else if (types < 0 && std::sscanf(line, " cell_types %lld %c", &a, &rest) == 1 && a >= 0)
      types = a;
  }
  if (declared < 0 && types < 0) return std::string();
  if (declared == cells && types == cells) return std::string();
  return "its cell list declares " + std::to_string(std::max(declared, 0LL)) + " cells and " +
         std::to_string(std::max(types, 0LL)) + " cell types, and " + std::to_string(cells) + " cells were read";
}

// The readers themselves, as they run in the child: null with the reason.
vtkSmartPointer<vtkDataSet> read_vtk_dataset(const std::string& file, std::string& why) {
  {
    auto reader = vtkSmartPointer<vtkUnstructuredGridReader>::New();
    reader->SetFileName(file.c_str());
    if (reader->IsFileValid("unstructured_grid")) {
      reader->ReadAllScalarsOn();
      reader->ReadAllVectorsOn();
      reader->ReadAllTensorsOn();
      auto flag = watch(reader.Get());
      LegacyReadWatch legacy;
      reader->Update();
      vtkDataSet* out = vtkDataSet::SafeDownCast(reader->GetOutputDataObject(0));
      if (flag->raised || !legacy.damage().empty()) {
        why = "is damaged: " + (flag->raised ? flag->message : legacy.damage());
        return nullptr;
      }
      const std::string cells = out ? legacyCellFault(file, reader->GetFileMajorVersion(), out->GetNumberOfCells()) : "";
      if (!cells.empty()) {
        why = "is damaged: " + cells;
        return nullptr;
      }
      if (out && out->GetNumberOfPoints() > 0) return out;
    }
  }
  {
    auto reader = vtkSmartPointer<vtkPolyDataReader>::New();
    reader->SetFileName(file.c_str());
    if (reader->IsFileValid("polydata")) {
      reader->ReadAllScalarsOn();
      reader->ReadAllVectorsOn();
      reader->ReadAllTensorsOn();
      auto flag = watch(reader.Get());
      LegacyReadWatch legacy;
      reader->Update();
      vtkDataSet* out = vtkDataSet::SafeDownCast(reader->GetOutputDataObject(0));
      if (flag->raised || !legacy.damage().empty()) {
        why = "is damaged: " + (flag->raised ? flag->message : legacy.damage());
        return nullptr;
      }
      if (out && out->GetNumberOfPoints() > 0) return out;
    }
  }
  why = "is not recognized as a legacy vtk unstructured grid nor as polydata.";
  return nullptr;
}

vtkSmartPointer<vtkDataSet> load_vtk_dataset(const QString& path) {
  const std::string file = path.toUtf8().toStdString();
  std::string why;
  auto ds = loadIsolated([&](std::string& reason) { return read_vtk_dataset(file, reason); }, sizeOf(path), why);
  if (!ds) std::cerr << "Error: file \"" << file << "\" " << why << std::endl;
  return ds;
}

// The index's component counts and its pieces' headers, checked before VTK reads them (a
// component count beyond what the format allows makes VTK loop); the first fault, or empty.
// `bytes` is the size of the index and of the pieces it names, each once, wherever they lie,
// which the reading's limits follow.
std::string checkPvtu(const QString& path, unsigned long long& bytes) {
  bytes = sizeOf(path);
  if (const std::string what = ReaderTools::notARegularFile(path.toStdString()); !what.empty())
    return "the index " + what;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "the index cannot be opened";
  QXmlStreamReader xml(&file);
  const QDir folder = QFileInfo(path).absoluteDir();
  QSet<QString> counted;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto attrs = xml.attributes();
    if (xml.name() == QLatin1String("PDataArray") && attrs.hasAttribute("NumberOfComponents")) {
      bool ok = false;
      const long long n = attrs.value("NumberOfComponents").toLongLong(&ok);
      if (!ok || n < 1 || n > 65536)
        return "the index declares " + attrs.value("NumberOfComponents").toString().toStdString() + " components";
    } else if (xml.name() == QLatin1String("Piece")) {
      const QString piece = folder.filePath(attrs.value("Source").toString());
      const QFileInfo info(piece);
      if (!info.isFile()) continue;  // VTK names the piece it misses
      const std::string bad = DriverVTKUnstructuredGrid_Read::checkXmlFile(piece.toUtf8().toStdString());
      if (!bad.empty()) return "the piece " + piece.toStdString() + ": " + bad;
      const QString name = info.canonicalFilePath();
      if (!name.isEmpty() && !counted.contains(name)) {
        counted.insert(name);
        bytes += static_cast<unsigned long long>(info.size());
      }
    }
  }
  if (xml.hasError()) return "the index is no XML (" + xml.errorString().toStdString() + ")";
  return std::string();
}

vtkSmartPointer<vtkDataSet> load_pvtu_dataset(const QString& path) {
  const std::string file = path.toUtf8().toStdString();
  unsigned long long bytes = 0;
  std::string why = checkPvtu(path, bytes);
  auto ds = !why.empty() ? nullptr : loadIsolated(
      [&](std::string& reason) -> vtkSmartPointer<vtkDataSet> {
        auto reader = vtkSmartPointer<vtkXMLPUnstructuredGridReader>::New();
        reader->SetFileName(file.c_str());
        auto flag = watch(reader.Get());
        reader->Update();
        vtkDataSet* out = reader->GetOutputAsDataSet(0);
        if (!flag->raised && out && out->GetNumberOfPoints() > 0) return out;
        reason = flag->raised ? flag->message : "no points";
        return nullptr;
      },
      bytes, why);
  if (ds) return ds;
  std::cerr << "Error: cannot read parallel vtu file \"" << file
            << "\" (the .pvtu index and all its .vtu pieces must sit in the same folder): " << why
            << std::endl;
  return nullptr;
}

/// The data set of one time step of a collection. The collection is read as the XML it is;
/// its data sets must lie in the collection's folder or below it.
vtkSmartPointer<vtkDataSet> load_collection_step(const QString& path, long long index) {
  if (index < 0) {
    std::cout << "Error: no time step before the first of " << path.toStdString() << std::endl;
    return nullptr;
  }
  if (const std::string what = ReaderTools::notARegularFile(path.toStdString()); !what.empty()) {
    std::cout << "Error: " << path.toStdString() << " " << what << std::endl;
    return nullptr;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::cout << "Error: cannot open " << path.toStdString() << std::endl;
    return nullptr;
  }
  QXmlStreamReader xml(&file);
  struct Listed {
    QString file;
    QString part;
  };
  std::multimap<double, Listed> steps;  // stable for equal times
  bool collection = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("Collection")) collection = true;
    if (xml.name() != QLatin1String("DataSet")) continue;
    const auto attrs = xml.attributes();
    bool ok = true;
    const double t = attrs.hasAttribute("timestep") ? attrs.value("timestep").toDouble(&ok) : 0.0;
    const QString name = attrs.value("file").toString();
    if (name.isEmpty()) continue;
    // A data set left out for its time would give every later set the step after its own.
    if (!ok || std::isnan(t)) {
      std::cout << "Error: " << path.toStdString() << " lists " << name.toStdString() << " at the time step \""
                << attrs.value("timestep").toString().toStdString() << "\", which is no number" << std::endl;
      return nullptr;
    }
    steps.emplace(t, Listed{name, attrs.value("part").toString()});
  }
  if (xml.hasError() || !collection) {
    std::cout << "Error: " << path.toStdString() << " is not a readable collection ("
              << xml.errorString().toStdString() << ")" << std::endl;
    return nullptr;
  }
  // The data sets of one time are the parts of one step, read by the first listed; a data set
  // whose part that step already has is a step of its own (steps closer than the digits their
  // writer kept share a written time), so that none is dropped and later sets keep their place.
  std::vector<QString> files;
  std::vector<QStringList> otherParts;  // of each step, the files of its parts after the first
  double last = 0.0;
  QSet<QString> parts;
  for (const auto& [t, listed] : steps) {
    if (!files.empty() && t == last && !parts.contains(listed.part)) {
      parts.insert(listed.part);
      otherParts.back().push_back(listed.file);
      continue;
    }
    files.push_back(listed.file);
    otherParts.emplace_back();
    last = t;
    parts = {listed.part};
  }
  if (static_cast<unsigned long long>(index) >= files.size()) {
    std::cout << "Error: " << path.toStdString() << " has no time step " << index << std::endl;
    return nullptr;
  }
  const QString name = files[static_cast<std::size_t>(index)];
  // Only the first part of a step is read: the others' values are not shown, which is said.
  if (const QStringList& others = otherParts[static_cast<std::size_t>(index)]; !others.isEmpty())
    std::cout << "Warning: " << path.toStdString() << " lists " << others.size() + 1 << " parts of time step "
              << index << "; only the first, " << name.toStdString()
              << ", is read, not " << others.join(", ").toStdString() << std::endl;
  const QString clean = QDir::cleanPath(name);
  if (QDir::isAbsolutePath(name) || clean == ".." || clean.startsWith("../") ||
      name.split('/').contains("..")) {
    std::cout << "Error: the collection " << path.toStdString() << " names a data set outside its folder: "
              << name.toStdString() << std::endl;
    return nullptr;
  }
  const QString full = QFileInfo(path).absoluteDir().filePath(clean);
  if (!QFileInfo(full).isFile()) {
    std::cout << "Error: cannot find " << full.toStdString() << std::endl;
    return nullptr;
  }
  const std::string fullName = full.toUtf8().toStdString();
  std::string why = DriverVTKUnstructuredGrid_Read::checkXmlFile(fullName);
  // A partitioned data set (the collections of this system and of Palace hold one per step) is
  // read with its pieces: their headers are checked as a partitioned file's are, and the reading
  // may take what the pieces need, not only what their small index does.
  const bool partitioned = QFileInfo(full).suffix().compare(QLatin1String("pvtu"), Qt::CaseInsensitive) == 0;
  unsigned long long bytes = sizeOf(full);
  if (why.empty() && partitioned) why = checkPvtu(full, bytes);
  auto ds = !why.empty() ? nullptr : loadIsolated(
      [&](std::string& reason) -> vtkSmartPointer<vtkDataSet> {
        auto reader = vtkSmartPointer<vtkXMLGenericDataObjectReader>::New();
        reader->SetFileName(fullName.c_str());
        auto flag = watch(reader.Get());
        reader->Update();
        vtkDataSet* out = vtkDataSet::SafeDownCast(reader->GetOutputDataObject(0));
        if (!flag->raised && out && out->GetNumberOfPoints() > 0) return out;
        reason = flag->raised ? flag->message : "no points";
        return nullptr;
      },
      bytes, why);
  if (!ds) std::cout << "Error: cannot read " << fullName << ": " << why << std::endl;
  return ds;
}

long long collectionIndex(unsigned setNumber, kvCAE::eAnalysisType analysis) {
  const int a = static_cast<int>(analysis);
  return (a == 8 || a == 10) ? static_cast<long long>(setNumber) - 1 : setNumber;
}

KMDataNodeOrder::Shape shapeOfMsh(int msh) {
  using namespace KMDataNodeOrder;
  switch (msh) {
    case 1: return Line2;
    case 8: return Line3;
    case 2: return Tri3;
    case 9: return Tri6;
    case 3: return Quad4;
    case 16: return Quad8;
    case 4: return Tet4;
    case 11: return Tet10;
    case 5: return Hex8;
    case 17: return Hex20;
    default: return NoShape;
  }
}

void print_dataset_summary(vtkDataSet* ds) {
  std::cout << "points: " << ds->GetNumberOfPoints() << ", cells: " << ds->GetNumberOfCells()
            << std::endl;
  vtkPointData* pd = ds->GetPointData();
  for (int a = 0; pd && a < pd->GetNumberOfArrays(); ++a) {
    vtkDataArray* arr = pd->GetArray(a);
    const char* n = pd->GetArrayName(a);
    std::cout << "  point data: " << (n ? n : "NULL") << " ("
              << (arr ? arr->GetNumberOfComponents() : 0) << " comps)" << std::endl;
  }
  vtkCellData* cd = ds->GetCellData();
  for (int a = 0; cd && a < cd->GetNumberOfArrays(); ++a) {
    vtkDataArray* arr = cd->GetArray(a);
    const char* n = cd->GetArrayName(a);
    std::cout << "  cell data: " << (n ? n : "NULL") << " ("
              << (arr ? arr->GetNumberOfComponents() : 0) << " comps)" << std::endl;
  }
}

}  // namespace

vtkSmartPointer<vtkDataSet> loadVtkIsolated(const std::function<vtkSmartPointer<vtkDataSet>(std::string&)>& load,
                                            unsigned long long bytes, std::string& why) {
  return loadIsolated(load, bytes, why);
}

int ResultReader::convertVTKCell2KMeshElem(int t) {
  switch (t) {
    case 3: return 1;
    case 5: return 2;
    case 9: return 3;
    case 10: return 4;
    case 12: return 5;
    case 13: return 6;
    case 14: return 7;
    case 21: return 8;
    case 22: return 9;
    case 23: return 16;
    case 24: return 11;
    case 25: return 17;
    case 26: return 18;
    case 69: return 2;
    case 71: return 4;
    default: return -1;
  }
}

bool ResultReader::read() const { return BaseReader::pathExists(mFileName); }

namespace {

// The entries of one point array, in the order they go into the set.
using ArrayEntries = std::vector<std::unique_ptr<ResultDataEntry>>;

// Converts one point array into its entries: one component gives `name`, three give the
// components and the length as name + "_x", "_y", "_z" and "_t"; other arrays give none. False,
// with the reason in `error`, for an array shorter than `count` tuples.
bool convertPointArray(long long count, vtkDataArray* array, const std::string& name,
                       ArrayEntries& entries, std::string& error) {
  if (!array) return true;
  const int nc = array->GetNumberOfComponents();
  if (nc != 1 && nc != 3) return true;
  if (count > 0 && array->GetNumberOfTuples() < count) {
    error = "Error: the point array " + name + " holds " + std::to_string(array->GetNumberOfTuples()) +
            " values for " + std::to_string(count) + " points";
    return false;
  }
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  if (nc == 1) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = array->GetComponent(static_cast<vtkIdType>(i), 0);
    entries.push_back(std::make_unique<ResultDataEntry>(name, v, 1));
    return true;
  }
  std::vector<double> x(n), y(n), z(n), t(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto id = static_cast<vtkIdType>(i);
    x[i] = array->GetComponent(id, 0);
    y[i] = array->GetComponent(id, 1);
    z[i] = array->GetComponent(id, 2);
    t[i] = vectorLength(x[i], y[i], z[i]);
  }
  entries.push_back(std::make_unique<ResultDataEntry>(name + "_x", x, 1));
  entries.push_back(std::make_unique<ResultDataEntry>(name + "_y", y, 1));
  entries.push_back(std::make_unique<ResultDataEntry>(name + "_z", z, 1));
  entries.push_back(std::make_unique<ResultDataEntry>(name + "_t", t, 1));
  return true;
}

void addEntries(ArrayEntries& entries, ResultDataSet* set) {
  for (std::unique_ptr<ResultDataEntry>& entry : entries) {
    const std::string name = entry->getName();
    set->add(name, entry.release());
  }
  entries.clear();
}

}  // namespace

bool ResultReader::FillResultSet(long long count, vtkDataArray* array, const std::string& name,
                                 ResultDataSet* set) const {
  if (!array || !set) return true;
  ArrayEntries entries;
  std::string error;
  if (!convertPointArray(count, array, name, entries, error)) {
    std::cout << error << std::endl;
    return false;
  }
  addEntries(entries, set);
  return true;
}

bool ResultReader::read_VTKCollection_pointdata(vtkDataSet* ds, ResultDataSet* set,
                                                const std::string& prefix) const {
  if (!ds || !set) return false;
  vtkPointData* pd = ds->GetPointData();
  if (!pd) return false;
  const long long points = ds->GetNumberOfPoints();
  const int arrays = pd->GetNumberOfArrays();
  // The arrays are converted side by side and their entries go into the set afterwards, in the
  // order of the arrays: where two arrays give one name (a vector "U" and a scalar "U_x"), the
  // later one holds it whichever thread was done first, and the errors come in that order too.
  std::vector<ArrayEntries> converted(static_cast<std::size_t>(std::max(arrays, 0)));
  std::vector<std::string> errors(converted.size());
  Viraz::forEachShared(converted.size(), 1, [&](std::size_t k) {
    const char* n = pd->GetArrayName(static_cast<int>(k));
    if (!n) return;  // an array without a name cannot be named in the set
    convertPointArray(points, pd->GetArray(static_cast<int>(k)), prefix + n, converted[k], errors[k]);
  });
  bool ok = true;
  for (std::size_t k = 0; k < converted.size(); ++k) {
    if (!errors[k].empty()) {
      std::cout << errors[k] << std::endl;
      ok = false;
    }
    addEntries(converted[k], set);
  }
  return ok;
}

bool ResultReader::read_VTKCollection_mesh(vtkDataSet* ds, ResultDataSet* set) const {
  if (!ds || !set) return false;
  auto* mesh = new kvMsh::FEDisplayMesh();
  const vtkIdType np = ds->GetNumberOfPoints();
  double p[3];
  for (vtkIdType i = 0; i < np; ++i) {
    ds->GetPoint(i, p);
    mesh->addNode(static_cast<unsigned>(i), p[0], p[1], p[2]);
  }
  auto ids = vtkSmartPointer<vtkIdList>::New();
  vtkIdType skipped = 0;
  for (vtkIdType c = 0; c < ds->GetNumberOfCells(); ++c) {
    const int msh = convertVTKCell2KMeshElem(ds->GetCellType(c));
    if (msh < 0) {
      // A kind the display mesh has no element for (polygons, 27-node hexahedra, ...). A file's
      // cells of such kinds come back from the reading process as empty cells, which are
      // counted with them.
      ++skipped;
      continue;
    }
    ds->GetCellPoints(c, ids);
    std::vector<unsigned> vtkNodes;
    bool inRange = true;
    for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k) {
      const vtkIdType id = ids->GetId(k);
      inRange = inRange && id >= 0 && id < np;
      vtkNodes.push_back(static_cast<unsigned>(id));
    }
    if (!inRange) {
      ++skipped;
      continue;
    }
    // VTK's node order to gmsh's, which the display mesh holds.
    std::vector<unsigned> nodes = vtkNodes;
    const auto shape = shapeOfMsh(msh);
    if (shape != KMDataNodeOrder::NoShape) {
      const auto& toGmsh = KMDataNodeOrder::to_file(KMDataNodeOrder::Gmsh, shape);
      const auto& fromVtk = KMDataNodeOrder::from_file(KMDataNodeOrder::Vtk, shape);
      const std::size_t need = static_cast<std::size_t>(KMDataNodeOrder::node_count(shape));
      if (vtkNodes.size() < need) {
        ++skipped;
        continue;
      }
      if (!toGmsh.empty() && !fromVtk.empty()) {
        nodes.assign(need, 0);
        for (std::size_t g = 0; g < need; ++g)
          nodes[g] = vtkNodes[static_cast<std::size_t>(fromVtk[static_cast<std::size_t>(toGmsh[g])])];
      }
    }
    // Wedges and pyramids map to MSH types that the display mesh does not build: it gives null.
    try {
      if (!mesh->addElement(msh, static_cast<unsigned>(c), nodes, 1)) ++skipped;
    } catch (...) {
      ++skipped;
    }
  }
  if (skipped)
    std::cout << "Warning: " << skipped << " cells of the data set were not taken into the mesh"
              << std::endl;
  set->set_result_mesh(mesh);
  return true;
}

bool ResultReader::read_vtk_result(const QString& path, unsigned setNumber,
                                   ResultObject* result) const {
  if (!result || !BaseReader::pathExists(path)) return false;
  auto ds = load_vtk_dataset(path);
  if (!ds) return false;
  auto* set = new ResultDataSet(setNumber);
  if (!read_VTKCollection_pointdata(ds, set, "")) {
    delete set;
    return false;
  }
  result->set_result_set(setNumber, set);
  return true;
}

bool ResultReader::read_pvtu_result(const QString& path, unsigned setNumber,
                                    ResultObject* result) const {
  if (!result || !BaseReader::pathExists(path)) return false;
  auto ds = load_pvtu_dataset(path);
  if (!ds) return false;
  auto* set = new ResultDataSet(setNumber);
  if (!read_VTKCollection_pointdata(ds, set, "")) {
    delete set;
    return false;
  }
  result->set_result_set(setNumber, set);
  return true;
}

bool ResultReader::read_VTKCollection_result(const QString& path, unsigned setNumber,
                                             kvCAE::eAnalysisType analysis,
                                             ResultObject* result) const {
  if (!result || !BaseReader::pathExists(path)) return false;
  auto ds = load_collection_step(path, collectionIndex(setNumber, analysis));
  if (!ds) return false;
  auto* set = new ResultDataSet(setNumber);
  if (!read_VTKCollection_pointdata(ds, set, "EM_")) {
    delete set;
    return false;
  }
  result->set_result_set(setNumber, set);
  return true;
}

namespace {

// Whether every point array the set would take holds a value for every point: the visual reads
// check so before they give the caller's set its mesh, so that a short array leaves it as it
// was.
bool pointArraysCover(vtkDataSet* ds) {
  vtkPointData* pd = ds->GetPointData();
  const vtkIdType points = ds->GetNumberOfPoints();
  for (int a = 0; pd && a < pd->GetNumberOfArrays(); ++a) {
    vtkDataArray* arr = pd->GetArray(a);
    if (!arr || !pd->GetArrayName(a) || (arr->GetNumberOfComponents() != 1 && arr->GetNumberOfComponents() != 3))
      continue;
    if (arr->GetNumberOfTuples() < points) {
      std::cout << "Error: the point array " << pd->GetArrayName(a) << " holds " << arr->GetNumberOfTuples()
                << " values for " << points << " points" << std::endl;
      return false;
    }
  }
  return true;
}

}  // namespace

bool ResultReader::read_vtk_visual(const QString& path, ResultDataSet* set) {
  if (!set) return false;
  auto ds = load_vtk_dataset(path);
  if (!ds || !pointArraysCover(ds) || !read_VTKCollection_mesh(ds, set)) return false;
  return read_VTKCollection_pointdata(ds, set, "");
}

bool ResultReader::read_pvtu_visual(const QString& path, ResultDataSet* set) {
  if (!set) return false;
  auto ds = load_pvtu_dataset(path);
  if (!ds || !pointArraysCover(ds) || !read_VTKCollection_mesh(ds, set)) return false;
  return read_VTKCollection_pointdata(ds, set, "");
}

bool ResultReader::read_VTKCollection_visual(const QString& path, unsigned setNumber,
                                             kvCAE::eAnalysisType analysis,
                                             ResultObject* result) const {
  if (!result || !BaseReader::pathExists(path)) return false;
  auto ds = load_collection_step(path, collectionIndex(setNumber, analysis));
  if (!ds) return false;
  auto* set = new ResultDataSet(setNumber);
  if (!read_VTKCollection_mesh(ds, set) || !read_VTKCollection_pointdata(ds, set, "EM_")) {
    delete set;
    return false;
  }
  result->set_result_set(setNumber, set);
  result->createInitialDataSetByDuplication(setNumber);
  return true;
}

void ResultReader::read_vtk_to_print(const QString& path) const {
  if (auto ds = load_vtk_dataset(path)) print_dataset_summary(ds);
}

void ResultReader::read_pvtu_to_print(const QString& path) const {
  if (auto ds = load_pvtu_dataset(path)) print_dataset_summary(ds);
}

}  // namespace kvRst
