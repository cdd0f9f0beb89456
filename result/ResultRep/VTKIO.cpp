#include "VTKIO.h"

#include "ResultTools.h"
#include "UtilityBox.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>
#include <filesystem>
#include <stdexcept>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vtkAbstractArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDataSetWriter.h>
#include <vtkDoubleArray.h>
#include <vtkErrorCode.h>
#include <vtkGarbageCollector.h>
#include <vtkIdList.h>
#include <vtkIntArray.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLPUnstructuredGridWriter.h>
#include <vtkXMLUnstructuredGridWriter.h>

#include "DocumentInfo.h"
#include "FEDisplayMesh.h"
#include "KMDataNodeOrder.h"
#include "ResultDataSet.h"
#include "TemporaryFiles.h"

namespace kvRst {

namespace {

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
    case 12: return Hex27;
    case 6: return Penta6;
    case 18: return Penta15;
    case 7: return Pyr5;
    default: return NoShape;
  }
}

/// Refuses a target that is no regular file (a folder, device, named pipe or socket), which a
/// written file must never take the place of.
void requireReplaceable(const std::string& path, const char* kind) {
  std::string what;
  if (!Viraz::DocumentInfo::may_replace_by_save(path, &what))
    throw std::runtime_error(std::string("Cannot write the ") + kind + " file " + path + ": " + what + ".");
}

/// Gives the written file the group and permissions of the one it replaces (those the umask
/// leaves for a new one) and renames it over that file.
bool putInPlace(const std::string& tmp, const std::string& replaced) {
  Viraz::DocumentInfo::take_save_rights(tmp, replaced);
  return std::rename(tmp.c_str(), replaced.c_str()) == 0;
}

// Whether VTK's XML writers write array names as XML attribute text themselves; some versions
// copy them verbatim, and a name holding a quote, '<' or '&' then breaks the file.
bool xmlWriterEscapesNames() {
  static const bool escapes = [] {
    auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
    auto a = vtkSmartPointer<vtkDoubleArray>::New();
    a->SetName("&");
    grid->GetPointData()->AddArray(a);
    auto w = vtkSmartPointer<vtkXMLUnstructuredGridWriter>::New();
    w->SetDataModeToAscii();
    w->SetCompressorTypeToNone();
    w->WriteToOutputStringOn();
    w->SetInputData(grid);
    w->Write();
    return w->GetOutputString().find("Name=\"&amp;\"") != std::string::npos;
  }();
  return escapes;
}

// Gives the grid's point and cell arrays XML attribute text as names while an XML writer
// writes it, where VTK would copy them verbatim (bytes that start no character even where it
// escapes markup), and their own names back afterwards.
class XmlNames {
 public:
  explicit XmlNames(vtkUnstructuredGrid* grid) {
    const bool escapes = xmlWriterEscapesNames();
    for (vtkFieldData* data : {static_cast<vtkFieldData*>(grid->GetPointData()),
                               static_cast<vtkFieldData*>(grid->GetCellData())})
      for (int i = 0; i < data->GetNumberOfArrays(); ++i) {
        vtkAbstractArray* a = data->GetAbstractArray(i);
        if (!a || !a->GetName()) continue;
        const std::string name = a->GetName();
        const std::string text =
            escapes ? kvRst::ResultTools::xmlText(name) : kvRst::ResultTools::xmlAttribute(name);
        if (text == name) continue;
        mRenamed.emplace_back(a, name);
        a->SetName(text.c_str());
      }
  }
  ~XmlNames() {
    for (auto& [a, name] : mRenamed) a->SetName(name.c_str());
  }
  XmlNames(const XmlNames&) = delete;
  XmlNames& operator=(const XmlNames&) = delete;

 private:
  std::vector<std::pair<vtkAbstractArray*, std::string>> mRenamed;
};

// VTK's XML writers put non-finite values into ASCII data as "NaN", "Infinity" and "-Infinity",
// which VTK's own XML readers do not take, failing the whole array; they take "nan", "inf" and
// "-inf". Rewrites the data between the tags of the text in those words (names and other
// attributes lie inside the tags and stay as they are).
std::string readableNonFinite(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool inTag = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (inTag || c == '<' || std::isspace(static_cast<unsigned char>(c))) {
      if (c == '<') inTag = true;
      else if (c == '>') inTag = false;
      out += c;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != '<' && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view word(text.data() + i, end - i);
    const char* readable = word == "NaN" ? "nan" : word == "Infinity" ? "inf" : word == "-Infinity" ? "-inf" : nullptr;
    if (readable) out += readable;
    else out += word;
    i = end;
  }
  return out;
}

// Whether a point array of the grid holds a NaN or an infinity. VTK's legacy reader takes no
// spelling of them in ASCII data ("nan", "inf" and the like end the array there, the values after
// it read as 0 and the arrays after it are lost), so such a grid goes into a legacy file in
// binary, which holds every double as it is.
bool holdsNonFinite(vtkUnstructuredGrid* grid) {
  vtkPointData* data = grid->GetPointData();
  for (int i = 0; i < data->GetNumberOfArrays(); ++i) {
    vtkDataArray* a = data->GetArray(i);
    if (!a) continue;
    const int c = a->GetNumberOfComponents();
    for (vtkIdType t = 0; t < a->GetNumberOfTuples(); ++t)
      for (int k = 0; k < c; ++k)
        if (!std::isfinite(a->GetComponent(t, k))) return true;
  }
  return false;
}

// Writes all of the bytes; false on any error (a full disk, a file size limit).
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Puts the text at `path` (a symbolic link there stays, and the file it leads to gets it) by a
// new file beside it that is renamed over it once whole and on disk: a write cut short (a full
// disk, a file size limit) leaves what was there and no file beside it. VTK's own file writing
// is not used for this: its XML writers of VTK 9.1 free memory twice when a write fails, and its
// writers may answer success for a file cut short.
void saveText(const std::string& path, const std::string& text, const char* kind) {
  requireReplaceable(path, kind);
  const std::string replaced = Viraz::DocumentInfo::save_target(path);
  // A fresh file, made exclusively and held while it is written, as the shape and mesh files'
  // are: the next write into the folder removes one that a killed write left, never that of a
  // write still running.
  const std::filesystem::path target(replaced);
  int hold = -1;
  // The system's reason of the first step that fails, said after the words.
  int reason = 0;
  const auto failed = [&reason] {
    if (!reason) reason = errno;
    return false;
  };
  errno = 0;
  const std::string tmp = Viraz::TemporaryFiles::makeHeld(
      target.has_parent_path() ? target.parent_path().string() : std::string("."), ".korvan-save-", hold);
  if (tmp.empty()) failed();
  struct Held {
    int fd;
    ~Held() {
      if (fd >= 0) ::close(fd);
    }
  } held{hold};
  const int fd = tmp.empty() ? -1 : ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  bool ok = fd >= 0 || failed();
  if (ok) {
    ok = (writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0) || failed();
    ok = (::close(fd) == 0 || failed()) && ok;
    ok = ok && (putInPlace(tmp, replaced) || failed());
  }
  if (!ok && !tmp.empty()) ::unlink(tmp.c_str());
  if (!ok)
    throw std::runtime_error(std::string("Cannot write the ") + kind + " file " + path +
                             (reason ? " (" + std::string(std::strerror(reason)) + ")" : std::string(".")));
}

// The parallel writer with its pieces written into memory, as its summary is: the piece
// writers it makes are kept, so that their text can be taken once the write is done.
class PieceTextWriter : public vtkXMLPUnstructuredGridWriter {
 public:
  static PieceTextWriter* New();
  vtkTypeMacro(PieceTextWriter, vtkXMLPUnstructuredGridWriter);
  std::vector<vtkSmartPointer<vtkXMLWriter>> pieces;

 protected:
  // The pieces refer back to this writer through their pipeline: reported, the cycle they make
  // with it is collected with the writer, where unreported it kept the writer, its pieces and
  // the grid they wrote for the rest of the process.
  void ReportReferences(vtkGarbageCollector* collector) override {
    vtkXMLPUnstructuredGridWriter::ReportReferences(collector);
    for (auto& piece : pieces) vtkGarbageCollectorReport(collector, piece, "Piece");
  }
  vtkXMLUnstructuredDataWriter* CreateUnstructuredPieceWriter() override {
    vtkXMLUnstructuredDataWriter* w = vtkXMLPUnstructuredGridWriter::CreateUnstructuredPieceWriter();
    w->WriteToOutputStringOn();
    pieces.emplace_back(w);
    return w;
  }
};
vtkStandardNewMacro(PieceTextWriter);

}  // namespace

VTKIO::VTKIO() = default;
VTKIO::~VTKIO() = default;
vtkUnstructuredGrid* VTKIO::get_vtk_grid() const { return mGrid; }

const VTKIO::ElementMaps& VTKIO::element_maps() {
  static const ElementMaps maps = [] {
    ElementMaps m;
    const int pairs[][2] = {{1, 3},   {8, 21},  {2, 5},   {9, 22},  {3, 9},   {16, 23},
                            {4, 10},  {11, 24}, {5, 12},  {17, 25}, {12, 29}, {6, 13},
                            {18, 26}, {13, 32}, {7, 14},  {10, 28}, {15, 1}};
    for (const auto& p : pairs) m.associate(p[0], p[1]);
    return m;
  }();
  return maps;
}

void VTKIO::nodes_to_vtk(const kvMsh::FEDisplayMesh* mesh) {
  std::vector<double> x, y, z;
  mesh->getCoords(x, y, z);
  if (x.empty()) return;
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetDataTypeToDouble();
  points->SetNumberOfPoints(static_cast<vtkIdType>(x.size()));
  for (std::size_t i = 0; i < x.size(); ++i) {
    points->SetPoint(static_cast<vtkIdType>(i), x[i], y[i], z[i]);
    mNodeMap[static_cast<unsigned>(i)] = static_cast<unsigned>(i);
  }
  mGrid->SetPoints(points);
}

void VTKIO::cells_to_vtk(const kvMsh::FEDisplayMesh* mesh) {
  auto elemId = vtkSmartPointer<vtkIntArray>::New();
  elemId->SetName("korvan_elem_id");
  auto subdomain = vtkSmartPointer<vtkIntArray>::New();
  subdomain->SetName("subdomain_id");
  auto processor = vtkSmartPointer<vtkIntArray>::New();
  processor->SetName("processor_id");
  const auto& writing = element_maps().writing;
  int position = 0;
  for (const kvMsh::FEDisplayElement* e : mesh->getAllElems()) {
    const int kind = e->getTypeNumber();
    const auto it = writing.find(kind);
    const auto shape = shapeOfMsh(kind);
    const auto nodes = e->getNodes();
    // For each VTK node of the cell, the element node it is.
    std::vector<std::size_t> order;
    if (shape != KMDataNodeOrder::NoShape &&
        nodes.size() >= static_cast<std::size_t>(KMDataNodeOrder::node_count(shape))) {
      // The display mesh's gmsh order to VTK's, through the data mesh's order.
      const auto& toVtk = KMDataNodeOrder::to_file(KMDataNodeOrder::Vtk, shape);
      const auto& fromGmsh = KMDataNodeOrder::from_file(KMDataNodeOrder::Gmsh, shape);
      const std::size_t n = static_cast<std::size_t>(KMDataNodeOrder::node_count(shape));
      if (!toVtk.empty() && !fromGmsh.empty())
        for (std::size_t k = 0; k < n; ++k)
          order.push_back(static_cast<std::size_t>(fromGmsh[static_cast<std::size_t>(toVtk[k])]));
    } else if (kind == 10 && nodes.size() >= 9) {
      // Gmsh's 9-node quadrangle (corners, edge middles from edge 0-1 on, centre) is VTK's
      // biquadratic quad node for node.
      for (std::size_t k = 0; k < 9; ++k) order.push_back(k);
    } else if (kind == 15 && !nodes.empty()) {
      // A point element (a particle) is a vertex cell: without a cell its point is not drawn.
      order.push_back(0);
    }
    if (it != writing.end() && !order.empty()) {
      auto ids = vtkSmartPointer<vtkIdList>::New();
      bool ok = true;
      for (std::size_t k = 0; ok && k < order.size(); ++k) {
        const auto* node = nodes[order[k]];
        const auto m = mNodeMap.find(node->getId());
        ok = m != mNodeMap.end();
        if (ok) ids->InsertNextId(m->second);
      }
      if (ok) {
        mGrid->InsertNextCell(static_cast<int>(it->second), ids);
        elemId->InsertNextValue(position);
        subdomain->InsertNextValue(0);
        processor->InsertNextValue(0);
      }
    }
    ++position;
  }
  mGrid->GetCellData()->AddArray(elemId);
  mGrid->GetCellData()->AddArray(subdomain);
  mGrid->GetCellData()->AddArray(processor);
}

void VTKIO::build(const std::string& path, const char* extension, const char* writer,
                  const std::vector<std::string>& names, const kvMsh::FEDisplayMesh* mesh,
                  ResultDataSet* set) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || path.substr(dot) != extension)
    throw std::runtime_error(std::string("The ") + extension +
                             " extension should be used when writing VTK files in KORVAN.");
  if (!mesh || !set) throw std::runtime_error("No mesh or no result set to write to " + path + ".");
  std::vector<std::pair<std::string, const ResultDataEntry*>> arrays;
  for (const std::string& name : names) {
    double* v = nullptr;
    std::uint64_t n = 0;
    short c = 0;
    if (set->get_result_entry(name, &v, n, c)) arrays.emplace_back(name, set->getEntry(name));
  }
  if (!names.empty() && arrays.empty())
    throw std::runtime_error(std::string("Empty soln vector in VTKIO::") + writer + "().");
  const std::size_t nodes = mesh->getNodes().size();
  // An entry of several components holds them node by node: node n's component k at n * c + k.
  auto componentsOf = [](const ResultDataEntry* entry) { return std::max<int>(1, entry->getComponents()); };
  std::vector<std::size_t> from;
  const bool byIds = set->place_on_mesh(mMeshNodeIds, nodes, from);
  std::map<std::string, std::vector<double>> placed;
  std::size_t missing = 0;
  for (const auto& [name, entry] : arrays) {
    const std::size_t c = static_cast<std::size_t>(componentsOf(entry));
    if (byIds)
      missing = std::max(missing, ResultDataSet::placed_values(*entry, from, placed[name]));
    else if (entry->getSize() / c < nodes)
      throw std::runtime_error("The result " + name + " holds " + std::to_string(entry->getSize()) +
                               " values for " + std::to_string(nodes) + " nodes" +
                               (c > 1 ? " of " + std::to_string(c) + " components." : "."));
  }
  if (missing > 0)
    std::cout << "Warning: the results hold no values of " << missing << " of the " << nodes
              << " nodes of the mesh (nodes the solver left out, such as nodes of no element); " << path
              << " gives them NaN." << std::endl;
  mGrid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  mNodeMap.clear();
  nodes_to_vtk(mesh);
  if (nodes > 0) cells_to_vtk(mesh);
  for (const auto& [name, entry] : arrays) {
    auto a = vtkSmartPointer<vtkDoubleArray>::New();
    a->SetName(name.c_str());
    const int c = componentsOf(entry);
    const double* values = byIds ? placed[name].data() : entry->data();
    a->SetNumberOfComponents(c);
    a->SetNumberOfTuples(static_cast<vtkIdType>(mNodeMap.size()));
    for (const auto& [node, point] : mNodeMap)
      for (int k = 0; k < c; ++k)
        a->SetComponent(point, k, values[static_cast<std::size_t>(node) * static_cast<std::size_t>(c) + static_cast<std::size_t>(k)]);
    mGrid->GetPointData()->AddArray(a);
  }
}

void VTKIO::write_nodal_vtk(const std::string& path, const std::vector<std::string>& names,
                            const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set) {
  build(path, ".vtk", "write_nodal_vtk", names, mesh, set);
  requireReplaceable(path, "VTK");
  auto w = vtkSmartPointer<vtkDataSetWriter>::New();
  if (mCompression || holdsNonFinite(mGrid)) w->SetFileTypeToBinary();
  w->SetInputData(mGrid);
  w->WriteToOutputStringOn();
  if (w->Write() != 1 || w->GetErrorCode() != vtkErrorCode::NoError || !w->GetBinaryOutputString())
    throw std::runtime_error("Cannot write the VTK file " + path + ".");
  const std::string text(reinterpret_cast<const char*>(w->GetBinaryOutputString()),
                         static_cast<std::size_t>(w->GetOutputStringLength()));
  saveText(path, text, "VTK");
}

void VTKIO::write_nodal_vtu(const std::string& path, const std::vector<std::string>& names,
                            const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set) {
  build(path, ".vtu", "write_nodal_vtu", names, mesh, set);
  requireReplaceable(path, "VTU");
  auto w = vtkSmartPointer<vtkXMLUnstructuredGridWriter>::New();
  // VTK's XML readers read "-inf" in ASCII data as an infinity without its sign (no spelling of
  // it comes back negative): a grid holding a non-finite value goes into binary data, as into a
  // legacy file.
  const bool binary = mCompression || holdsNonFinite(mGrid);
  if (mCompression) {
    w->SetDataModeToBinary();
    w->SetCompressorTypeToZLib();
  } else if (binary) {
    w->SetDataModeToBinary();
    w->SetCompressorTypeToNone();
  } else {
    w->SetDataModeToAscii();
    w->SetCompressorTypeToNone();
  }
  w->SetInputData(mGrid);
  w->WriteToOutputStringOn();
  bool written;
  {
    const XmlNames xmlNames(mGrid);
    written = w->Write() == 1 && w->GetErrorCode() == vtkErrorCode::NoError;
  }
  if (!written) throw std::runtime_error("Cannot write the VTU file " + path + ".");
  saveText(path, binary ? w->GetOutputString() : readableNonFinite(w->GetOutputString()), "VTU");
}

void VTKIO::write_nodal_pvtu(const std::string& path, const std::vector<std::string>& names,
                             const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set) {
  build(path, ".pvtu", "write_nodal_pvtu", names, mesh, set);
  // The piece is named after the file ("r_0.vtu" beside "r.pvtu"), and the summary names it: XML
  // carries no control character but tabs and line breaks, not even as a reference.
  const std::filesystem::path target(path);
  const std::string file = target.filename().string();
  // A name that is no UTF-8 gives the piece a name the summary can hold, and one no other name
  // gives ("_" for the byte made "Br\xfccke.pvtu" and "Br_cke.pvtu" write one piece).
  const std::string pieceName = Viraz::UtilityBox::xml_file_name(file.substr(0, file.size() - 5)) + "_0.vtu";
  for (unsigned char c : file)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
      throw std::runtime_error("The PVTU file name of " + path +
                               " holds a control character, which its summary cannot name its piece by.");
  const std::string piecePath = (target.parent_path() / pieceName).string();
  requireReplaceable(path, "PVTU");
  auto w = vtkSmartPointer<PieceTextWriter>::New();
  w->SetNumberOfPieces(1);
  w->SetStartPiece(0);
  w->SetEndPiece(0);
  w->SetGhostLevel(1);
  w->SetInputData(mGrid);
  // VTK's writer takes a backslash in the name for a folder separator, making a folder of what
  // stands before it and placing the piece there, and writes the piece's name into the summary
  // unescaped: it gets a plain name of no folder, and the pieces' text and the summary's name of
  // them are placed here. Nothing is written to that name.
  const char* const plain = "piece.pvtu";
  w->SetFileName(plain);
  w->WriteToOutputStringOn();
  // Binary data for non-finite values, as in write_nodal_vtu.
  if (holdsNonFinite(mGrid)) w->SetDataModeToBinary();
  else w->SetDataModeToAscii();
  if (mCompression) w->SetCompressorTypeToZLib();
  bool written;
  {
    const XmlNames xmlNames(mGrid);
    written = w->Write() == 1 && w->GetErrorCode() == vtkErrorCode::NoError;
  }
  // The writers that wrote a piece have its file name (the writer also makes one only to ask
  // the pieces' extension).
  std::vector<vtkXMLWriter*> pieces;
  for (const auto& piece : w->pieces)
    if (piece->GetFileName()) pieces.push_back(piece);
  if (!written || pieces.size() != 1) throw std::runtime_error("Cannot write the PVTU file " + path + ".");
  std::string summary = w->GetOutputString();
  const std::string raw = "Source=\"piece_0.vtu\"";
  const std::size_t at = summary.find(raw);
  if (at == std::string::npos) throw std::runtime_error("Cannot write the PVTU file " + path + ".");
  summary.replace(at, raw.size(), "Source=\"" + ResultTools::xmlAttribute(pieceName) + "\"");
  // The piece (its data as text) takes its place first, the summary that names it last.
  saveText(piecePath, readableNonFinite(pieces.front()->GetOutputString()), "VTU");
  saveText(path, summary, "PVTU");
}

}  // namespace kvRst
