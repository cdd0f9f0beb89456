#include "CADImportExport.h"

#include <BRepLib.hxx>
#include <Bnd_Box.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Pnt2d.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <BRep_Builder.hxx>
#include <Message_ProgressRange.hxx>
#include <OSD_Exception.hxx>
#include <Precision.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_TagSource.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_Location.hxx>
#include <XSControl_WorkSession.hxx>
#include <Interface_InterfaceModel.hxx>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_map>

#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "MeshInputEntry.h"
#include "MeshSettingInflation.h"
#include "MeshSettingSizing.h"
#include "IsolatedShapeRead.h"

namespace kvMsh {

namespace {

const Handle(XCAFApp_Application) & application() {
  static Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
  return app;
}

// The label's own name, or the inherited one when it has none or only blanks.
std::string labelName(const TDF_Label& label, const std::string& inherited) {
  Handle(TDataStd_Name) attr;
  if (!label.FindAttribute(TDataStd_Name::GetID(), attr)) return inherited;
  const TCollection_ExtendedString& text = attr->Get();
  const int length = text.LengthOfCString();
  std::string utf8(static_cast<std::size_t>(length) + 1, '\0');
  Standard_PCharacter buffer = utf8.data();
  text.ToUTF8CString(buffer);
  utf8.resize(std::char_traits<char>::length(utf8.c_str()));
  if (utf8.find_first_not_of(" \t\r\n") == std::string::npos) return inherited;
  return utf8;
}

// Whether the exchange file's data section holds nothing but blanks and comments: the text
// "DATA;" after the header section, then at once "ENDSEC;" and the file's end line.
bool hasEmptyDataSection(const char* fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::string text;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return false;
  // The text without blanks and comments (none of the sections' words holds either).
  std::string words;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) return false;
      i = end + 1;
    } else if (text[i] == '\'' || text[i] == '"') {
      // A quoted text of the header: kept as it stands, blanks and all.
      const std::size_t end = text.find(text[i], i + 1);
      if (end == std::string::npos) return false;
      words.append(text, i, end - i + 1);
      i = end;
    } else if (!std::isspace(static_cast<unsigned char>(text[i]))) {
      words.push_back(text[i]);
    }
  }
  const std::size_t data = words.find("ENDSEC;DATA;");
  return data != std::string::npos && words.compare(0, 13, "ISO-10303-21;") == 0 &&
         words.compare(data + 12, std::string::npos, "ENDSEC;END-ISO-10303-21;") == 0;
}

// Reads and transfers a STEP file into a fresh "STEP-XCAF" document. Returns false when the
// file is not readable, with the reason in `why` when the reader gave one; OSD_Exception and
// Standard_Failure pass through.
bool readStep(const char* fileName, bool attributes, Handle(TDocStd_Document) & document, std::string& why) {
  application()->NewDocument("STEP-XCAF", document);
  STEPCAFControl_Reader reader;
  reader.SetColorMode(attributes);
  reader.SetNameMode(attributes);
  reader.SetLayerMode(attributes);
  if (reader.ReadFile(fileName) != IFSelect_RetDone) {
    // The reader tells neither which file it could not read nor why.
    const bool opens = std::filesystem::is_regular_file(fileName) && std::ifstream(fileName).good();
    why = std::string("the STEP file ") + fileName +
          (opens ? " holds no STEP data that can be read" : " cannot be opened");
    return false;
  }
  // A file whose data section holds no record is a whole file without shapes, though the reader
  // notes a failure for it as for one whose records it could not make out.
  const Handle(Interface_InterfaceModel) model = reader.ChangeReader().Model();
  if ((model.IsNull() || model->NbEntities() == 0) && hasEmptyDataSection(fileName)) return true;
  // The reader leaves out what a damaged record belongs to (a whole solid of several) and
  // transfers the rest as if the file were whole.
  if (const std::string failure = firstRecordFailure(reader.ChangeReader().WS()); !failure.empty()) {
    why = "the STEP file is damaged: " + failure;
    return false;
  }
  return reader.Transfer(document, Message_ProgressRange());
}

void closeDocument(Handle(TDocStd_Document) & document) {
  if (!document.IsNull() && document->IsOpened()) application()->Close(document);
  document.Nullify();
}

// Reads a STEP file's located shapes through an XCAF document.
void readStepShapes(const char* fileName, const Viraz::DocumentInfo& info, std::vector<TopoDS_Shape*>& shapes) {
  Handle(TDocStd_Document) document;
  try {
    bool read = false;
    std::string why;
    try {
      read = readStep(fileName, true, document, why);
    } catch (const OSD_Exception& e) {
      // A signal inside the reader, mostly in the colour and name records: read the file
      // once more without them.
      std::cerr << e.GetMessageString() << std::endl;
      std::cout << "Try to load STEP file without colors...\n" << std::endl;
      closeDocument(document);
      try {
        read = readStep(fileName, false, document, why);
      } catch (const OSD_Exception& again) {
        closeDocument(document);
        throw Viraz::ExceptionHandler(std::string("Couldn't load OCC geometry: ") + again.GetMessageString());
      }
    }
    if (!read) throw Viraz::ExceptionHandler(why.empty() ? "Couldn't load OCC geometry" : "Couldn't load OCC geometry: " + why);
    ImportOCCExt walker(document, info.document_name_pure(), info.document_name());
    walker.loadShapes(shapes);
  } catch (const Viraz::ExceptionHandler&) {
    throw;
  } catch (const Standard_Failure& e) {
    throw Viraz::ExceptionHandler(e.GetMessageString());
  }
}

// The start of the refusal of a BREP file that holds no shape the reader could make out; what
// the reader said of the file follows it.
const std::string kBrepUnreadable = "unreadable\n";

bool finite(const gp_Pnt& p) { return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z()); }

}  // namespace

// Where a BREP file contradicts itself far beyond its tolerances: a vertex off the curve of its
// edge, the ends of an edge's range off its vertices, or an edge's curve on a face off its curve
// in space. A damaged number there (a plane moved by 1e308, a vertex at 1e308, a range of 1e308)
// reads without complaint and took both meshers down. "Far" is a thousand times the tolerances
// and a thousandth of the shape's size, so that a file that is only a little out of tolerance
// is meshed as before. Empty when there is no such contradiction.
std::string contradictoryBrepGeometry(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape vertices, edges;
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  Bnd_Box box;
  for (int i = 1; i <= vertices.Extent(); ++i) {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertices(i)));
    if (!finite(p)) return "a vertex lies at a point that is not finite";
    box.Add(p);
  }
  const double size = box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
  const auto far = [size](double d, double tolerance) {
    return !std::isfinite(d) || (d > 1000.0 * tolerance && d > 1e-3 * size);
  };
  // A tolerance a thousand times the size of the shape (a damaged 1e-07 read as 1e308) makes
  // all of it one point: netgen failed on it, or recursed in its local sizes until the process
  // went down. The vertices of a shape with a size mark it out; one of a single point has none.
  const auto beyondSize = [size](double tolerance) {
    return !std::isfinite(tolerance) || (size > 0.0 && tolerance > 1000.0 * size);
  };
  for (int i = 1; i <= vertices.Extent(); ++i)
    if (beyondSize(BRep_Tool::Tolerance(TopoDS::Vertex(vertices(i))))) return "a vertex's tolerance is far beyond the shape's size";
  for (int i = 1; i <= edges.Extent(); ++i)
    if (beyondSize(BRep_Tool::Tolerance(TopoDS::Edge(edges(i))))) return "an edge's tolerance is far beyond the shape's size";
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
    if (beyondSize(BRep_Tool::Tolerance(TopoDS::Face(f.Current())))) return "a face's tolerance is far beyond the shape's size";
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
    if (BRep_Tool::Degenerated(edge)) continue;
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    if (curve.IsNull()) continue;
    if (!std::isfinite(first) || !std::isfinite(last)) return "an edge has a range that is not finite";
    const double edgeTolerance = BRep_Tool::Tolerance(edge);
    // The vertex at the start of the range and the one at its end, as the edge holds them.
    TopoDS_Vertex start, end;
    TopExp::Vertices(edge, start, end);
    for (const auto& [vertex, atEnd] : {std::pair(start, first), std::pair(end, last)}) {
      if (vertex.IsNull()) continue;
      const gp_Pnt p = BRep_Tool::Pnt(vertex);
      const double tolerance = std::max(edgeTolerance, BRep_Tool::Tolerance(vertex));
      if (far(p.Distance(curve->Value(atEnd)), tolerance))
        return "an edge's range ends away from its vertex";
      double at = 0.0;
      try {
        at = BRep_Tool::Parameter(vertex, edge);
      } catch (const Standard_Failure&) {
        continue;  // no parameter of its own on the edge: the range's end stands for it
      }
      if (far(p.Distance(curve->Value(at)), tolerance))
        return "a vertex lies away from the curve of its edge";
    }
  }
  // A wire that bounds a face ends where it begins: each of its vertices is an end of an even
  // number of its edges. One cut short (a damaged list of its edges read up to a stray "*")
  // kept netgen's surface mesher going round for ever. Wires and edges inside or outside a face
  // (internal lines) may end anywhere.
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
    for (TopoDS_Iterator w(f.Current()); w.More(); w.Next()) {
      const TopoDS_Shape& wire = w.Value();
      if (wire.ShapeType() != TopAbs_WIRE ||
          (wire.Orientation() != TopAbs_FORWARD && wire.Orientation() != TopAbs_REVERSED))
        continue;
      std::map<const void*, int> ends;
      for (TopoDS_Iterator e(wire); e.More(); e.Next()) {
        if (e.Value().ShapeType() != TopAbs_EDGE ||
            (e.Value().Orientation() != TopAbs_FORWARD && e.Value().Orientation() != TopAbs_REVERSED))
          continue;
        TopoDS_Vertex start, end;
        TopExp::Vertices(TopoDS::Edge(e.Value()), start, end);
        for (const TopoDS_Vertex& v : {start, end}) ++ends[v.IsNull() ? nullptr : v.TShape().get()];
      }
      for (const auto& [vertex, count] : ends)
        if (vertex == nullptr || count % 2 != 0) return "a wire that bounds a face does not end where it begins";
    }
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
    const TopoDS_Face& face = TopoDS::Face(f.Current());
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (surface.IsNull()) continue;
    const double faceTolerance = BRep_Tool::Tolerance(face);
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      if (BRep_Tool::Degenerated(edge) || !BRep_Tool::SameParameter(edge)) continue;
      double first = 0.0, last = 0.0, from = 0.0, to = 0.0;
      const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
      const Handle(Geom2d_Curve) onFace = BRep_Tool::CurveOnSurface(edge, face, from, to);
      if (curve.IsNull() || onFace.IsNull()) continue;
      const double tolerance = std::max(BRep_Tool::Tolerance(edge), faceTolerance);
      const auto onSurface = [&](double t, gp_Pnt& p) {
        const gp_Pnt2d uv = onFace->Value(t);
        if (!std::isfinite(uv.X()) || !std::isfinite(uv.Y())) return false;
        p = surface->Value(uv.X(), uv.Y());
        return finite(p);
      };
      gp_Pnt p;
      for (double t : {first, 0.5 * (first + last), last})
        if (!onSurface(t, p) || far(curve->Value(t).Distance(p), tolerance))
          return "an edge's curve on a face lies away from its curve in space";
      // The curve on the face has a range of its own, which must end at the edge's vertices too.
      if (!std::isfinite(from) || !std::isfinite(to)) return "an edge's curve on a face has a range that is not finite";
      // A curve on the face that does not run under an edge whose curve in space does: the ends
      // of a closed edge's empty range still meet its one vertex, and netgen's local sizes took
      // the process down on such a face.
      if (std::abs(to - from) <= Precision::PConfusion() && std::abs(last - first) > Precision::PConfusion())
        return "an edge's curve on a face has an empty range";
      // An edge that says its curves share one range holds a range on the face far from its own
      // (a damaged number read as the end of the range, the edge's second vertex lost with it):
      // Open CASCADE's triangulation took the process down on such a face.
      if (BRep_Tool::SameRange(edge)) {
        const double slack = Precision::PConfusion() + 1e-3 * std::abs(last - first);
        if (std::abs(from - first) > slack || std::abs(to - last) > slack)
          return "an edge's curve on a face has a range other than the edge's own";
      }
      TopoDS_Vertex start, end;
      TopExp::Vertices(edge, start, end);
      for (const auto& [vertex, atEnd] : {std::pair(start, from), std::pair(end, to)})
        if (!vertex.IsNull() &&
            (!onSurface(atEnd, p) ||
             far(BRep_Tool::Pnt(vertex).Distance(p), std::max(tolerance, BRep_Tool::Tolerance(vertex)))))
          return "the range of an edge's curve on a face ends away from its vertex";
    }
  }
  return {};
}

namespace {

// Reads the BREP file into `shape` and checks it; false with the reason in `why`
// (kBrepUnreadable and what the reader said when no shape could be made out of the file).
bool readBrepShape(const char* fileName, TopoDS_Shape& shape, std::string& why) {
  try {
    BRep_Builder builder;
    bool read = false;
    std::string said;
    try {
      // Open CASCADE's reader goes round for ever when the file ends inside a shape's list
      // of representations: a read past the end throws instead.
      std::ifstream in(fileName);
      if (in) {
        in.exceptions(std::ios::failbit | std::ios::badbit);
        BRepTools::Read(shape, in, builder, Message_ProgressRange());
        read = true;
      }
    } catch (const Standard_Failure& e) {
      said = e.GetMessageString();
    } catch (const std::ios_base::failure&) {
      said = "The BREP file ends before its shapes do\n";
    }
    if (!read || shape.IsNull()) {
      why = kBrepUnreadable + said;
      return false;
    }
    why = tooDeeplyNestedShape(shape);
    if (why.empty()) why = missingBrepGeometry(shape);
    if (why.empty()) why = contradictoryBrepGeometry(shape);
  } catch (const Standard_Failure& e) {
    why = std::string("its geometry cannot be evaluated (") + e.DynamicType()->Name() + ")";
  }
  return why.empty();
}

}  // namespace

int shapeKey(const TopoDS_Shape& shape) {
  if (shape.IsNull()) return 0;
  return shape.HashCode(2147483647);
}

std::string missingControlledSubShape(const TopoDS_Shape& shape, const MeshInputEntry& entry,
                                      bool layers) {
  std::map<TopAbs_ShapeEnum, int> counts;
  const auto count = [&](TopAbs_ShapeEnum kind) {
    const auto found = counts.find(kind);
    if (found != counts.end()) return found->second;
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kind, map);
    return counts[kind] = map.Extent();
  };
  const std::string part = std::to_string(entry.getSettings().id);
  // The text of a control on sub-shape `tag` of `kind` when the shape has no such sub-shape.
  const auto missing = [&](const std::string& control, const char* prefix, TopAbs_ShapeEnum kind,
                           int tag) {
    const int n = count(kind);
    if (tag >= 1 && tag <= n) return std::string();
    const char* plural = kind == TopAbs_FACE ? "faces" : kind == TopAbs_EDGE ? "edges" : "vertices";
    return control + " is on " + prefix + std::to_string(tag) + ", which the geometry of part " +
           part + " does not have (it has " + std::to_string(n) + " " + plural + ")";
  };
  for (const auto& [key, sizing] : entry.getSizings()) {
    if (!sizing || !(sizing->sizeMax > 0.0)) continue;
    const std::string& type = sizing->entityType;
    const TopAbs_ShapeEnum kind = type == "Face"   ? TopAbs_FACE
                                  : type == "Edge" ? TopAbs_EDGE
                                  : type == "Vert" ? TopAbs_VERTEX
                                                   : TopAbs_SHAPE;
    if (kind == TopAbs_SHAPE) continue;
    for (int tag : sizing->getEntityTags())
      if (std::string why = missing("the local size " + std::to_string(sizing->objId), type.c_str(),
                                    kind, tag);
          !why.empty())
        return why;
  }
  if (layers)
    for (const auto& [key, layer] : entry.getInflations()) {
      if (!layer) continue;
      // Layers grow from edges: the index of "Face3" would be taken for Edge3.
      for (const std::string& name : layer->entities)
        if (name.compare(0, 4, "Edge") != 0)
          return "the boundary-layer control " + std::to_string(layer->objId) + " is on " + name +
                 ", which is no edge of part " + part + ": the mesher grows boundary layers from edges";
      for (int tag : layer->getEdgeTags())
        if (std::string why = missing("the boundary-layer control " + std::to_string(layer->objId),
                                      "Edge", TopAbs_EDGE, tag);
            !why.empty())
          return why;
    }
  return std::string();
}

std::string tooDeeplyNestedShape(TopoDS_Shape& shape) {
  if (shape.IsNull()) return {};
  // How many levels each shape below the path walked so far spans, each shared one measured
  // once; a level of the path is a shape, the iterator over what it holds and the most levels
  // found below it.
  std::unordered_map<const TopoDS_TShape*, int> spans;
  struct Level {
    const TopoDS_TShape* shape;
    TopoDS_Iterator below;
    int deepest;
  };
  std::vector<Level> path;
  path.push_back({shape.TShape().get(), TopoDS_Iterator(shape, false, false), 0});
  bool tooDeep = false;
  while (!path.empty() && !tooDeep) {
    Level& level = path.back();
    if (!level.below.More()) {
      const int levels = level.deepest + 1;
      spans[level.shape] = levels;
      path.pop_back();
      if (!path.empty()) path.back().deepest = std::max(path.back().deepest, levels);
      continue;
    }
    const TopoDS_Shape child = level.below.Value();
    level.below.Next();
    const auto known = spans.find(child.TShape().get());
    if (known != spans.end()) {
      level.deepest = std::max(level.deepest, known->second);
      tooDeep = path.size() + std::size_t(known->second) > std::size_t(kMaxShapeNesting);
    } else if (path.size() >= std::size_t(kMaxShapeNesting)) {
      tooDeep = true;
    } else {
      path.push_back({child.TShape().get(), TopoDS_Iterator(child, false, false), 0});
    }
  }
  if (!tooDeep) return {};
  path.clear();
  spans.clear();
  // Each shape let go of holds nothing any more: what it held waits in the list for its turn.
  std::vector<TopoDS_Shape> held{shape};
  shape.Nullify();
  const BRep_Builder builder;
  while (!held.empty()) {
    TopoDS_Shape whole = std::move(held.back());
    held.pop_back();
    std::vector<TopoDS_Shape> parts;
    for (TopoDS_Iterator it(whole); it.More(); it.Next()) parts.push_back(it.Value());
    whole.Free(true);
    for (const TopoDS_Shape& part : parts) builder.Remove(whole, part);
    for (TopoDS_Shape& part : parts) held.push_back(std::move(part));
  }
  return "its shapes are nested more than " + std::to_string(kMaxShapeNesting) + " deep";
}

std::string missingBrepGeometry(const TopoDS_Shape& shape) {
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    TopLoc_Location location;
    if (BRep_Tool::Surface(TopoDS::Face(it.Current()), location).IsNull()) return "a face has no surface";
  }
  for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    TopLoc_Location location;
    double first = 0.0, last = 0.0;
    if (BRep_Tool::Degenerated(edge) || !BRep_Tool::Curve(edge, location, first, last).IsNull()) continue;
    bool built = false;
    try {
      built = BRepLib::BuildCurves3d(edge);
    } catch (const Standard_Failure&) {
      // no curve on any face either: nothing to build it from
    }
    if (!built || BRep_Tool::Curve(edge, location, first, last).IsNull()) return "an edge has no curve";
  }
  return {};
}


void importer(const char* fileName, std::vector<TopoDS_Shape*>& shapes) {
  shapes.clear();
  const Viraz::DocumentInfo info(fileName);
  const Handle(XCAFApp_Application)& app = application();
  if (app->NbDocuments() > 0) {
    Handle(TDocStd_Document) previous;
    app->GetDocument(1, previous);
    closeDocument(previous);
  }

  const bool isStep = info.has_extension("stp") || info.has_extension("step");
  const bool isBrep = info.has_extension("brp") || info.has_extension("brep");
  if (!isStep && !isBrep) {
    const std::string ext = info.extension();
    const std::string message = "Unsupported file format '" + ext + "'";
    throw Viraz::ExceptionFiles(message.c_str(), ext.c_str());
  }

  // Open CASCADE's readers, and what is done with a BREP shape of contradictory geometry, can
  // crash or go round for ever on a damaged file: the file is read (and a BREP shape checked)
  // in a child process within limits, which hands the shapes back in the exact binary form of
  // the shape kernel.
  const std::string lead = "Couldn't load OCC geometry: the ";
  if (isStep) {
    const IsolatedShapes read = readShapesIsolated(
        fileName, "STEP",
        [&](IsolatedShapes& out, std::string& why) {
          std::vector<TopoDS_Shape*> made;
          try {
            readStepShapes(fileName, info, made);
          } catch (const Viraz::ExceptionHandler& e) {
            for (TopoDS_Shape* shape : made) delete shape;
            why = e.what();
            return false;
          }
          bool whole = true;
          for (TopoDS_Shape* shape : made) {
            if (shape && !shape->IsNull()) out.shapes.push_back(*shape);
            else whole = false;
            delete shape;
          }
          if (!whole) why = "Couldn't load OCC geometry: the STEP file gave an empty shape";
          return whole;
        },
        lead);
    for (const TopoDS_Shape& shape : read.shapes) shapes.push_back(new TopoDS_Shape(shape));
    return;
  }

  Handle(TDocStd_Document) document;
  app->NewDocument("BREP-XCAF", document);
  IsolatedShapes read;
  try {
    read = readShapesIsolated(
        fileName, "BREP",
        [&](IsolatedShapes& out, std::string& why) {
          TopoDS_Shape shape;
          if (!readBrepShape(fileName, shape, why)) {
            if (why.compare(0, kBrepUnreadable.size(), kBrepUnreadable) != 0)
              why = "The BREP file " + std::string(fileName) + " is damaged: " + why;
            return false;
          }
          out.shapes.push_back(shape);
          return true;
        },
        lead);
  } catch (const Viraz::ExceptionHandler& e) {
    // What the reader said of a file it could make nothing of goes to this process's output.
    const std::string what = e.what();
    if (what.compare(0, kBrepUnreadable.size(), kBrepUnreadable) != 0) throw;
    std::cerr << what.substr(kBrepUnreadable.size()) << std::flush;
    throw Viraz::ExceptionFiles("Cannot read the BREP file", info);
  }
  if (read.shapes.size() != 1 || read.shapes.front().IsNull())
    throw Viraz::ExceptionHandler(lead + "BREP reader handed back no whole shape");
  shapes.push_back(new TopoDS_Shape(read.shapes.front()));
}

void exporter(const char*, const char*, const std::vector<std::string>&) {}

// ---------------------------------------------------------------------------------------------

ImportFileOCC::ImportFileOCC(opencascade::handle<TDocStd_Document> doc,
                             const std::string& name, const std::string&)
    : document(std::move(doc)), defaultName(name) {
  shapeTool = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  colorTool = XCAFDoc_DocumentTool::ColorTool(document->Main());
}

ImportFileOCC::~ImportFileOCC() = default;

void ImportFileOCC::loadShapes(std::vector<TopoDS_Shape*>& shapes) {
  refShapeKeys.clear();
  loadShapes(document->Main(), TopLoc_Location(), defaultName, std::string(), false, shapes);
}

void ImportFileOCC::loadShapes(const TDF_Label& label, const TopLoc_Location& location,
                               const std::string& name, const std::string& assembly,
                               bool isRef, std::vector<TopoDS_Shape*>& shapes) {
  TopoDS_Shape shape;
  const bool hasShape = XCAFDoc_ShapeTool::GetShape(label, shape);
  const int key = hasShape ? shapeKey(shape) : 0;

  // A component's placement is within the assembly that holds it, which may itself be placed.
  TopLoc_Location partLoc = location;
  Handle(XCAFDoc_Location) locAttr;
  if (label.FindAttribute(XCAFDoc_Location::GetID(), locAttr)) partLoc = location.Multiplied(locAttr->Get());

  std::string ownName = labelName(label, name);
  std::string assemblyName = assembly;
  if (XCAFDoc_ShapeTool::IsAssembly(label)) assemblyName = ownName;

  TDF_Label referred;
  if (XCAFDoc_ShapeTool::IsReference(label) &&
      XCAFDoc_ShapeTool::GetReferredShape(label, referred)) {
    loadShapes(referred, partLoc, ownName, assemblyName, true, shapes);
    return;
  }

  const bool simple = XCAFDoc_ShapeTool::IsSimpleShape(label);
  if (simple && !assemblyName.empty()) ownName = assemblyName;
  if (isRef) {
    if (hasShape) refShapeKeys.insert(key);
    if (simple) {
      createShape(label, location, ownName, shapes, merge);
      return;
    }
  } else {
    if (hasShape && refShapeKeys.count(key)) return;
    if (simple) {
      if (XCAFDoc_ShapeTool::IsFree(label)) createShape(label, partLoc, ownName, shapes, merge);
      return;
    }
  }
  std::vector<TopoDS_Shape*> local;
  for (TDF_ChildIterator it(label); it.More(); it.Next())
    loadShapes(it.Value(), partLoc, ownName, assemblyName, false, local);
  shapes.insert(shapes.end(), local.begin(), local.end());
}

void ImportFileOCC::createShape(const TDF_Label& label, const TopLoc_Location& location,
                                const std::string& name, std::vector<TopoDS_Shape*>& shapes,
                                bool mergeCompound) {
  const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(label);
  if (shape.IsNull()) return;
  if (shape.ShapeType() != TopAbs_COMPOUND) {
    createShape(shape, location, name, shapes);
    return;
  }
  if (mergeCompound) {
    auto compound = std::make_unique<TopoDS_Shape>();
    TopoDS_Builder builder;
    TopoDS_Compound c;
    builder.MakeCompound(c);
    bool any = false;
    auto add = [&](TopAbs_ShapeEnum what, TopAbs_ShapeEnum avoid) {
      for (TopExp_Explorer ex(shape, what, avoid); ex.More(); ex.Next()) {
        if (ex.Current().IsNull()) continue;
        builder.Add(c, ex.Current());
        any = true;
      }
    };
    add(TopAbs_SOLID, TopAbs_SHAPE);
    add(TopAbs_SHELL, TopAbs_SOLID);
    add(TopAbs_EDGE, TopAbs_SHAPE);
    add(TopAbs_VERTEX, TopAbs_SHAPE);
    if (!any) return;
    *compound = c;
    compound->Location(location);
    shapes.push_back(compound.release());
    return;
  }
  std::vector<TopoDS_Shape*> local;
  for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next())
    createShape(ex.Current(), location, name, local);
  for (TopExp_Explorer ex(shape, TopAbs_SHELL, TopAbs_SOLID); ex.More(); ex.Next())
    createShape(ex.Current(), location, name, local);
  shapes.insert(shapes.end(), local.begin(), local.end());
}

void ImportFileOCC::createShape(const TopoDS_Shape& shape, const TopLoc_Location& location,
                                const std::string&, std::vector<TopoDS_Shape*>& shapes) {
  auto copy = std::make_unique<TopoDS_Shape>(shape);
  copy->Location(location.Multiplied(shape.Location()));
  shapes.push_back(copy.release());
}

ImportOCCExt::ImportOCCExt(opencascade::handle<TDocStd_Document> doc, const std::string& name,
                           const std::string& fileName)
    : ImportFileOCC(std::move(doc), name, fileName) {}

ImportOCCExt::~ImportOCCExt() = default;

// ---------------------------------------------------------------------------------------------

ImportFileX::ImportFileX(opencascade::handle<TDocStd_Document> doc, const std::string& name)
    : document(std::move(doc)), defaultName(name) {
  shapeTool = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  colorTool = XCAFDoc_DocumentTool::ColorTool(document->Main());
}

ImportFileX::~ImportFileX() = default;

void ImportFileX::loadShapes() {
  TDF_LabelSequence free;
  shapeTool->GetFreeShapes(free);
  TDF_LabelSequence colorLabels;
  colorTool->GetColors(colorLabels);
  for (Standard_Integer i = 1; i <= free.Length(); ++i) loadShapes(free.Value(i));
}

bool ImportFileX::findColor(const TopoDS_Shape& shape, const TDF_Label* label,
                            Quantity_Color& color) const {
  for (XCAFDoc_ColorType type : {XCAFDoc_ColorGen, XCAFDoc_ColorSurf, XCAFDoc_ColorCurv}) {
    if (label ? colorTool->GetColor(*label, type, color) : colorTool->GetColor(shape, type, color))
      return true;
  }
  return false;
}

void ImportFileX::loadShapes(const TDF_Label& label) {
  TopoDS_Shape shape;
  if (!XCAFDoc_ShapeTool::GetShape(label, shape)) return;
  if (shapeTool->IsTopLevel(label)) {
    bool found = false;
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next(), found = true)
      solids[shapeKey(ex.Current())] = ex.Current();
    for (TopExp_Explorer ex(shape, TopAbs_SHELL, TopAbs_SOLID); ex.More(); ex.Next(), found = true)
      shells[shapeKey(ex.Current())] = ex.Current();
    if (!found) {
      bool anyCompound = false;
      for (TopExp_Explorer ex(shape, TopAbs_COMPOUND); ex.More(); ex.Next(), anyCompound = true)
        compounds[shapeKey(ex.Current())] = ex.Current();
      if (!anyCompound) {
        const std::pair<TopAbs_ShapeEnum, TopAbs_ShapeEnum> loose[] = {
            {TopAbs_FACE, TopAbs_SHELL},
            {TopAbs_WIRE, TopAbs_FACE},
            {TopAbs_EDGE, TopAbs_WIRE},
            {TopAbs_VERTEX, TopAbs_EDGE}};
        for (const auto& [what, avoid] : loose)
          for (TopExp_Explorer ex(shape, what, avoid); ex.More(); ex.Next())
            looseShapes[shapeKey(ex.Current())] = ex.Current();
      }
    }
  }
  Quantity_Color color;
  if (findColor(shape, &label, color)) {
    colors[shapeKey(shape)] = color;
  } else {
    for (TopoDS_Iterator it(shape, true, true); it.More(); it.Next())
      if (findColor(it.Value(), nullptr, color)) colors[shapeKey(it.Value())] = color;
  }
  const std::string name = labelName(label, std::string());
  if (!name.empty()) names[shapeKey(shape)] = name;
  for (TDF_ChildIterator it(label); it.More(); it.Next()) loadShapes(it.Value());
}

ExportFileOCC::ExportFileOCC(opencascade::handle<TDocStd_Document> doc)
    : document(std::move(doc)) {
  shapeTool = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  colorTool = XCAFDoc_DocumentTool::ColorTool(document->Main());
  rootLabel = TDF_TagSource::NewChild(document->Main());
}

}  // namespace kvMsh
