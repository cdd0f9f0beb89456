#include "GeometryShape.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <string_view>
#include <vector>

#include <APIHeaderSection_MakeHeader.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message_ProgressRange.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <Standard_Type.hxx>
#include <StlAPI_Writer.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include "CADImportExport.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "IsolatedShapeRead.h"
#include "Geom/SafeFile.h"
#include "Hdf5FileSave.h"

KV_TYPESYSTEM_SOURCE(Geom::GeometryShape, Data::AdvancedTopoData)

namespace Geom {

namespace {

/// Runs a file operation and turns Open CASCADE's failure into the model's exception.
template <class Operation>
void occtFileOperation(Operation&& operation) {
  try {
    operation();
  } catch (const Standard_Failure& failure) {
    throw Viraz::ExceptionHandler(failure.GetMessageString());
  }
}

/// Runs a shape writer on the temporary file that writeBeside hands it; false when it fails, with
/// the system's reason in `reason` when there is one. An exception of the standard library counts
/// as a failed write: once a flush of its file stream has failed (a full disk), the stream throws
/// std::bad_cast at the next write.
bool runShapeWriter(const std::function<bool()>& write, std::string& reason) {
  errno = 0;
  bool done = false;
  try {
    done = write();
  } catch (const std::exception&) {
    done = false;
  }
  if (!done && errno != 0) reason = std::strerror(errno);
  return done;
}

/// The error of a shape file that is not written: its kind, its path and the reason if known.
std::string writeFailure(const char* kind, const char* path, const std::string& reason) {
  return std::string("Error: cannot write ") + kind + " file " + path + (reason.empty() ? "" : ": " + reason);
}

/// Refuses an STL file of a shape without faces, which holds no triangle: the kernel's mesher
/// refused a vertex as "BRepMesh_IncrementalMesh::initParameters : invalid parameter value", an
/// empty compound failed as "Bnd_Box is void" and an edge without a reason.
void requireFaces(const TopoDS_Shape& shape, const char* path) {
  if (!TopExp_Explorer(shape, TopAbs_FACE).More())
    throw Viraz::ExceptionHandler(writeFailure("stl", path, "the shape has no faces"));
}

/// The triangles the STL writer puts in the file: those of every face's triangulation, a face
/// counted at every use, as the writer walks the shape.
long long stlTriangles(const TopoDS_Shape& shape) {
  long long count = 0;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    TopLoc_Location location;
    const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
    if (!triangulation.IsNull()) count += triangulation->NbTriangles();
  }
  return count;
}

/// Whether a text STL file is whole: `triangles` facets, then its "endsolid" line with its line
/// end. Open CASCADE's STL writer does not check the closing of its file, so a file whose last
/// buffer a full disk refused there is answered as written.
bool stlComplete(const std::string& path, long long triangles) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  long long facets = 0;
  std::string line, last;
  bool lineEnded = false;
  while (std::getline(in, line)) {
    lineEnded = !in.eof();
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) continue;
    const std::string_view word = std::string_view(line).substr(start);
    if (word.substr(0, 8) == "endfacet") ++facets;
    last = word;
  }
  return !in.bad() && lineEnded && facets == triangles && last.rfind("endsolid", 0) == 0;
}

/// The name Open CASCADE is given for the FILE_NAME of a STEP header, replaced in the written
/// file by the name itself: its writer doubles every backslash, so it cannot write the
/// escapes that a string of the exchange structure needs for anything beyond the basic
/// alphabet, and it writes such bytes raw.
constexpr const char* kStepNamePlaceholder = "KORVAN-FILE-NAME";

/// The pieces of a text as a string of the STEP exchange structure, none to be broken by a
/// line end: the basic alphabet as it is (a quote and a backslash doubled), every other
/// character of UTF-8 text as a \X2\ group of its code (\X4\ beyond the basic plane), a
/// run of them grouped and closed by \X0\, and a byte that is no UTF-8 as \X\ and its code.
std::vector<std::string> stepStringPieces(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  const auto hex = [](std::uint32_t value, int width) {
    std::string out(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = digits[value & 0xF];
    return out;
  };
  std::vector<std::string> pieces;
  std::string group;  // an open \X2\ or \X4\ group
  int groupWidth = 0, grouped = 0;
  const auto closeGroup = [&] {
    if (group.empty()) return;
    pieces.push_back(group + "\\X0\\");
    group.clear();
    grouped = 0;
  };
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char first = bytes[i];
    if (first >= 0x20 && first < 0x7F) {
      closeGroup();
      pieces.push_back(first == '\'' ? "''" : first == '\\' ? "\\\\" : std::string(1, static_cast<char>(first)));
      ++i;
      continue;
    }
    // The code of a UTF-8 sequence (shortest form, no surrogate), or none.
    std::size_t length = first < 0x80 ? 1 : (first & 0xE0) == 0xC0 ? 2 : (first & 0xF0) == 0xE0 ? 3 : (first & 0xF8) == 0xF0 ? 4 : 0;
    std::uint32_t code = length == 1 ? first : length == 2 ? (first & 0x1Fu) : length == 3 ? (first & 0x0Fu) : (first & 0x07u);
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= text.size() || (bytes[i + k] & 0xC0) != 0x80) {
        length = 0;
        break;
      }
      code = (code << 6) | (bytes[i + k] & 0x3Fu);
    }
    static const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (length == 0 || code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      closeGroup();
      pieces.push_back("\\X\\" + hex(first, 2));
      ++i;
      continue;
    }
    const int width = code > 0xFFFF ? 8 : 4;
    // A group fits a line: 15 codes of the basic plane, 7 beyond.
    if (width != groupWidth || grouped == (width == 8 ? 7 : 15)) closeGroup();
    if (group.empty()) {
      group = width == 8 ? "\\X4\\" : "\\X2\\";
      groupWidth = width;
    }
    group += hex(code, width);
    ++grouped;
    i += length;
  }
  closeGroup();
  return pieces;
}

/// Puts the name `name` in place of the placeholder of the FILE_NAME in the header of the STEP
/// file `path`, as a string of the exchange structure in lines of at most 72 characters where
/// its pieces allow; false when the file cannot be read or written or holds no placeholder.
bool writeStepFileName(const std::string& path, const std::string& name) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
  }
  const std::string placeholder = std::string("'") + kStepNamePlaceholder + "'";
  const std::size_t header = text.find("FILE_NAME(");
  const std::size_t at = header == std::string::npos ? header : text.find(placeholder, header);
  if (at == std::string::npos || text.find("ENDSEC;") < at) return false;
  const std::size_t lineStart = text.rfind('\n', at);
  std::size_t column = at - (lineStart == std::string::npos ? 0 : lineStart + 1);
  std::string literal;
  const auto add = [&](const std::string& piece) {
    if (column > 0 && column + piece.size() > 72) {
      literal += '\n';
      column = 0;
    }
    literal += piece;
    column += piece.size();
  };
  add("'");
  for (const std::string& piece : stepStringPieces(name)) add(piece);
  add("'");
  // The values after it stay on its line where they fit.
  const std::size_t after = at + placeholder.size();
  const std::size_t lineEnd = text.find('\n', after);
  if (column + ((lineEnd == std::string::npos ? text.size() : lineEnd) - after) > 72) literal += '\n';
  text.replace(at, placeholder.size(), literal);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return !out.fail();
}

/// Nodes of the shape tree, a sub-shape counted at every use.
std::uint32_t countTreeNodes(const TopoDS_Shape& shape) {
  std::uint32_t count = 1;
  for (TopoDS_Iterator it(shape, false, false); it.More(); it.Next()) count += countTreeNodes(it.Value());
  return count;
}

std::uint32_t curveMemory(const TopoDS_Edge& edge) {
  const BRepAdaptor_Curve curve(edge);
  switch (curve.GetType()) {
    case GeomAbs_Line: return 88;
    case GeomAbs_Circle: return 144;
    case GeomAbs_Ellipse: return 152;
    case GeomAbs_Hyperbola: return 152;
    case GeomAbs_Parabola: return 144;
    case GeomAbs_BezierCurve: return 72 + 48 * static_cast<std::uint32_t>(curve.NbPoles());
    case GeomAbs_BSplineCurve:
      return 112 + 8 * static_cast<std::uint32_t>(curve.NbKnots()) + 48 * static_cast<std::uint32_t>(curve.NbPoles());
    case GeomAbs_OffsetCurve: return 24;
    case GeomAbs_OtherCurve: return 40;
    default: return 24;
  }
}

std::uint32_t surfaceMemory(const TopoDS_Face& face) {
  const BRepAdaptor_Surface surface(face, true);
  switch (surface.GetType()) {
    case GeomAbs_Plane: return 152;
    case GeomAbs_Cylinder: return 160;
    case GeomAbs_Cone: return 168;
    case GeomAbs_Sphere: return 160;
    case GeomAbs_Torus: return 168;
    case GeomAbs_BezierSurface:
      return 96 + 48 * static_cast<std::uint32_t>(surface.NbUPoles()) * static_cast<std::uint32_t>(surface.NbVPoles());
    case GeomAbs_BSplineSurface:
      return 168 + 8 * static_cast<std::uint32_t>(surface.NbUKnots() + surface.NbVKnots()) +
             48 * static_cast<std::uint32_t>(surface.NbUPoles()) * static_cast<std::uint32_t>(surface.NbVPoles());
    case GeomAbs_SurfaceOfRevolution: return 128;
    case GeomAbs_SurfaceOfExtrusion: return 104;
    case GeomAbs_OffsetSurface: return 40;
    case GeomAbs_OtherSurface: return 56;
    default: return 40;
  }
}

/// Refuses a shape read from a BREP file whose faces or edges lost their geometry (the
/// reader takes a reference beyond the file's tables as none; see kvMsh::missingBrepGeometry,
/// which also builds an edge's curve in space from its curves on the faces).
void requireBrepGeometry(const TopoDS_Shape& shape) {
  std::string why = kvMsh::missingBrepGeometry(shape);
  // Numbers that contradict the rest of the file (a vertex at 1e308, a plane moved off its
  // edges) read without complaint and make another body than the file meant.
  if (why.empty()) why = kvMsh::contradictoryBrepGeometry(shape);
  if (!why.empty()) throw Viraz::ExceptionHandler("-=*Error: the BREP file is damaged: " + why);
}

/// Reads a BREP from a stream whose failure raises, so a truncated file, a garbled one or a
/// count larger than its content stops the reader at once. A file with no shape is refused.
TopoDS_Shape readBrep(std::istream& in) {
  TopoDS_Shape shape;
  BRepTools::Read(shape, in, BRep_Builder(), Message_ProgressRange());
  if (shape.IsNull()) throw Viraz::ExceptionHandler("-=*Error: no shape in BREP file");
  if (const std::string why = kvMsh::tooDeeplyNestedShape(shape); !why.empty())
    throw Viraz::ExceptionHandler("-=*Error: the BREP file is damaged: " + why);
  requireBrepGeometry(shape);
  return shape;
}

/// The stream's failure as the text of a BREP that is not complete.
const char* truncatedBrep() { return "-=*Error: the BREP file is truncated or damaged"; }

/// Makes a stream raise on failure for its lifetime and restores its mask afterwards.
class StreamExceptions {
 public:
  explicit StreamExceptions(std::istream& in) : in(in), saved(in.exceptions()) {
    in.exceptions(std::ios::failbit | std::ios::badbit);
  }
  ~StreamExceptions() {
    try {
      in.exceptions(saved);
    } catch (...) {
    }
  }
  StreamExceptions(const StreamExceptions&) = delete;
  StreamExceptions& operator=(const StreamExceptions&) = delete;

 private:
  std::istream& in;
  std::ios::iostate saved;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

GeometryShape::GeometryShape() = default;
GeometryShape::GeometryShape(const TopoDS_Shape& shape) : _Shape(shape) {}
GeometryShape::GeometryShape(const GeometryShape& other) : Data::AdvancedTopoData(), _Shape(other._Shape) {}
GeometryShape::~GeometryShape() = default;

GeometryShape& GeometryShape::operator=(const GeometryShape& other) {
  if (this != &other) _Shape = other._Shape;
  return *this;
}

// ---------------------------------------------------------------------------------------------
// State and diagnostics

bool GeometryShape::is_nullptr() const { return _Shape.IsNull(); }
bool GeometryShape::is_closed() const {
  // An empty object bounds nothing; the kernel's test reads the type of the shape it is given
  // and ended the program on a null one.
  return !_Shape.IsNull() && BRep_Tool::IsClosed(_Shape);
}

bool GeometryShape::is_valid() const {
  BRepCheck_Analyzer analyzer(_Shape, true);
  return analyzer.IsValid();
}

void GeometryShape::dump(std::ostream& out) const { BRepTools::Dump(_Shape, out); }

std::uint32_t GeometryShape::get_memory_usage() const {
  if (_Shape.IsNull()) return 24;
  std::uint32_t size = 88 * countTreeNodes(_Shape);
  TopTools_IndexedMapOfShape all;
  TopExp::MapShapes(_Shape, all, true, true);
  for (int i = 1; i <= all.Extent(); ++i) {
    const TopoDS_Shape& sub = all(i);
    size += static_cast<std::uint32_t>(sub.TShape()->DynamicType()->Size());
    switch (sub.ShapeType()) {
      case TopAbs_VERTEX: size += 48; break;
      case TopAbs_EDGE: size += curveMemory(TopoDS::Edge(sub)); break;
      case TopAbs_FACE: size += surfaceMemory(TopoDS::Face(sub)); break;
      default: break;
    }
  }
  return size;
}

void GeometryShape::save(Hdf5FileWriter&, const std::string&) {}
void GeometryShape::resume(Hdf5FileReader&, const std::string&) {}
void GeometryShape::save_to_file(Viraz::FileWriter&) const {}
void GeometryShape::load_from_file(Viraz::FileReader&) {}

// ---------------------------------------------------------------------------------------------
// Files

void GeometryShape::read(const char* path) {
  const Viraz::DocumentInfo file(path);
  if (!file.isReadable()) throw Viraz::ExceptionFiles("-=*Error: cannot read file", path);
  if (file.has_extension("stp") || file.has_extension("step"))
    import_step_file(file.document_path().c_str());
  else if (file.has_extension("brp") || file.has_extension("brep"))
    import_brep_file(file.document_path().c_str());
  else
    throw Viraz::ExceptionHandler("-=*Error: unknown file type");
}

void GeometryShape::write(const char* path) const {
  const Viraz::DocumentInfo file(path);
  if (file.has_extension("brp") || file.has_extension("brep")) {
    export_brep_file(path);
  } else if (file.has_extension("stp") || file.has_extension("step")) {
    export_step_file(path);
  } else if (file.has_extension("stl")) {
    requireFaces(_Shape, path);
    // Open CASCADE refuses a deflection of 0: a thousandth of the box diagonal follows the
    // surfaces closely at any size.
    const Data::AdvancedTopoData::BoundingBox box = get_boundingbox();
    export_stl_file(path, 1e-3 * (box.maximum - box.minimum).Length());
  } else {
    throw Viraz::ExceptionHandler("-=*Error: unknown file extension");
  }
}

void GeometryShape::import_brep_file(const char* path) {
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) throw Viraz::ExceptionFiles("-=*Error: cannot read file", path);
  in.imbue(std::locale::classic());
  import_brep_file(in);
}

void GeometryShape::import_brep_file(std::istream& in) {
  TopoDS_Shape shape;
  try {
    StreamExceptions raising(in);
    shape = readBrep(in);
  } catch (const Standard_Failure& failure) {
    throw Viraz::ExceptionHandler(failure.GetMessageString());
  } catch (const std::ios_base::failure&) {
    throw Viraz::ExceptionHandler(truncatedBrep());
  } catch (const std::exception& failure) {
    throw Viraz::ExceptionHandler(failure.what());
  }
  _Shape = shape;
}

void GeometryShape::import_step_file(const char* path) {
  // Read in a child process: a damaged file that crashes or stalls the reader is refused.
  const kvMsh::IsolatedShapes read = kvMsh::readShapesIsolated(path, "STEP", [path](kvMsh::IsolatedShapes& out, std::string& why) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path) != IFSelect_RetDone) {
      why = "-=*Error: cannot read *.step file";
      return false;
    }
    if (const std::string failure = kvMsh::recordLoadFailure(reader); !failure.empty()) {
      why = "-=*Error: the *.step file is damaged: " + failure;
      return false;
    }
    reader.TransferRoots(Message_ProgressRange());
    out.shapes.push_back(reader.OneShape());
    return true;
  });
  if (read.shapes.empty() || read.shapes.front().IsNull())
    throw Viraz::ExceptionHandler("-=*Error: no shape in *.step file");
  _Shape = read.shapes.front();
}

void GeometryShape::export_brep_file(const char* path) const {
  // The kernel writes an empty object as a file of no shape, which no reader (our own
  // included) takes for one: it is refused, and the file at the path stays.
  if (_Shape.IsNull()) throw Viraz::ExceptionHandler(writeFailure("brep", path, "the shape is empty"));
  std::string reason;
  const bool written = writeBeside(path, [this, &reason](const std::string& temporary) {
    bool done = false;
    occtFileOperation([&] {
      done = runShapeWriter(
          [&] {
            return BRepTools::Write(_Shape, temporary.c_str(), true, false, TopTools_FormatVersion_VERSION_3,
                                    Message_ProgressRange());
          },
          reason);
    });
    return done;
  });
  if (!written) throw Viraz::ExceptionHandler(writeFailure("brep", path, reason));
}

void GeometryShape::export_brep_file(std::ostream& out) const {
  BRepTools::Write(_Shape, out, true, false, TopTools_FormatVersion_VERSION_3, Message_ProgressRange());
}

void GeometryShape::export_step_file(const char* path) const {
  occtFileOperation([&] {
    STEPControl_Writer writer;
    if (writer.Transfer(_Shape, STEPControl_AsIs, true, Message_ProgressRange()) != IFSelect_RetDone)
      throw Viraz::ExceptionHandler("-=*Error: cannot transfer STEP shape");
    APIHeaderSection_MakeHeader header(writer.Model(false));
    // A shape file that a project save writes under a staged name names the file it becomes.
    const std::string own = Hdf5FileSave::ownNameOfStaged(path);
    const std::string name = own.empty() ? std::string(path) : own;
    header.SetName(new TCollection_HAsciiString(kStepNamePlaceholder));
    header.SetAuthorValue(1, new TCollection_HAsciiString("KORVAN"));
    header.SetOrganizationValue(1, new TCollection_HAsciiString("KORVAN"));
    header.SetOriginatingSystem(new TCollection_HAsciiString("KORVAN"));
    header.SetDescriptionValue(1, new TCollection_HAsciiString("KORVAN Model"));
    std::string reason;
    const bool written = writeBeside(path, [&writer, &reason, &name](const std::string& temporary) {
      return runShapeWriter(
          [&] { return writer.Write(temporary.c_str()) == IFSelect_RetDone && writeStepFileName(temporary, name); },
          reason);
    });
    if (!written) throw Viraz::ExceptionHandler(writeFailure("step", path, reason));
  });
}

void GeometryShape::export_stl_file(const char* path, double deflection) const {
  requireFaces(_Shape, path);
  bool written = false;
  std::string reason;
  occtFileOperation([&] {
    BRepMesh_IncrementalMesh mesh(_Shape, deflection, false, 0.5, false);
    const long long triangles = stlTriangles(_Shape);
    written = writeBeside(path, [this, &reason, triangles](const std::string& temporary) {
      return runShapeWriter(
          [&] {
            StlAPI_Writer writer;
            return writer.Write(_Shape, temporary.c_str(), Message_ProgressRange()) &&
                   stlComplete(temporary, triangles);
          },
          reason);
    });
  });
  if (!written) throw Viraz::ExceptionHandler(writeFailure("stl", path, reason));
}

}  // namespace Geom
