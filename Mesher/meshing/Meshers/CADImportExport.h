#pragma once

// Reading STEP and BREP files into Open CASCADE shapes for the mesher drivers. STEP files go
// through an XCAF document whose label tree is resolved into plain located shapes
// (assemblies, component references and placements); BREP files are read into one shape.

#include <Quantity_Color.hxx>
#include <TDF_Label.hxx>
#include <TDocStd_Document.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvMsh {

/// The key of a located shape: Open CASCADE's hash of the shape (TShape and location, not the
/// orientation) in 1 .. 2147483647; 0 for a null shape.
int shapeKey(const TopoDS_Shape& shape);

/// Reads the STEP (".stp", ".step") or BREP (".brp", ".brep") file `fileName` and replaces the
/// contents of `shapes` by the shapes read; each is a heap object that the caller deletes.
/// The former pointers of the list are dropped, not deleted. Throws Viraz::ExceptionFiles for
/// an unsupported extension or a BREP file that cannot be read, Viraz::ExceptionHandler for a
/// STEP file that cannot be read or transferred and for a BREP file whose geometry is missing or
/// contradicts itself far beyond its tolerances. Both formats are read in a child process
/// within limits: a reader that crashes or stalls on a damaged file is an exception here.
void importer(const char* fileName, std::vector<TopoDS_Shape*>& shapes);

/// The deepest a shape read from a file may nest: a part's compound, solid, shell, face, wire,
/// edge and vertex are seven levels, and assemblies add a few dozen.
constexpr int kMaxShapeNesting = 1000;

/// "its shapes are nested more than 1000 deep" when a path down `shape` passes more than
/// kMaxShapeNesting shapes, found without recursion; empty otherwise. Such a shape is then let
/// go of a level at a time (`shape` left null): the kernel's release of it, like its walks down
/// a shape, goes a call deeper per level and ends the process on a deep enough one, and its
/// explorer takes a time growing with the square of the depth. Called on a shape just read,
/// before anything else walks it.
std::string tooDeeplyNestedShape(TopoDS_Shape& shape);

/// Why a shape read from a BREP file cannot be taken as the file meant it; empty when it can.
/// The reader takes a reference to a surface or curve beyond the file's tables as none: a face
/// without its surface drops out of the solid (5 of a 1 x 2 x 3 box's volume of 6) and the
/// kernel's checker ends the program on it, as on an edge without any curve. An edge with its
/// curves on the faces only (the format allows it) gets its curve in space built from them.
std::string missingBrepGeometry(const TopoDS_Shape& shape);

/// Where a shape read from a BREP file contradicts itself far beyond its tolerances (a vertex off
/// the curve of its edge, an edge's range or its curve on a face ending away from its vertices, a
/// curve on a face away from the curve in space, a number that is not finite); empty when it
/// does not. The reader takes such numbers without complaint.
std::string contradictoryBrepGeometry(const TopoDS_Shape& shape);

class MeshInputEntry;

/// Why a local size of the region (and, with `layers`, a boundary layer) cannot be applied to
/// the region's `shape`: it is on a face, edge or vertex that the shape does not have, one whose
/// index is not 1 to the number of such sub-shapes in the indexed order of TopExp::MapShapes, or
/// a boundary layer is on a sub-shape that is no edge. Empty when every one is there. Sizes never
/// given (0) and body sizes name no sub-shape.
std::string missingControlledSubShape(const TopoDS_Shape& shape, const MeshInputEntry& entry,
                                      bool layers);

/// Writes nothing: the system exports no CAD file through this library.
void exporter(const char* fileName, const char* format, const std::vector<std::string>& names);

/// Walks the label tree of an XCAF document into located shapes.
class ImportFileOCC {
 public:
  ImportFileOCC(opencascade::handle<TDocStd_Document> document, const std::string& defaultName,
                const std::string& fileName);
  virtual ~ImportFileOCC();

  void setMerge(bool on) { merge = on; }
  /// Appends the shapes of the whole document to `shapes` (which is not emptied).
  void loadShapes(std::vector<TopoDS_Shape*>& shapes);
  void loadShapes(const TDF_Label& label, const TopLoc_Location& location,
                  const std::string& name, const std::string& assembly, bool isRef,
                  std::vector<TopoDS_Shape*>& shapes);
  void createShape(const TDF_Label& label, const TopLoc_Location& location,
                   const std::string& name, std::vector<TopoDS_Shape*>& shapes, bool merge);
  void createShape(const TopoDS_Shape& shape, const TopLoc_Location& location,
                   const std::string& name, std::vector<TopoDS_Shape*>& shapes);

 protected:
  opencascade::handle<TDocStd_Document> document;
  opencascade::handle<XCAFDoc_ShapeTool> shapeTool;
  opencascade::handle<XCAFDoc_ColorTool> colorTool;
  bool merge = true;
  std::string defaultName;
  std::set<int> refShapeKeys;
};

/// The walker the importer uses.
class ImportOCCExt : public ImportFileOCC {
 public:
  ImportOCCExt(opencascade::handle<TDocStd_Document> document, const std::string& defaultName,
               const std::string& fileName);
  ~ImportOCCExt() override;
};

/// Collects the top-level shapes, colours and names of an XCAF document, keyed by shape key.
class ImportFileX {
 public:
  ImportFileX(opencascade::handle<TDocStd_Document> document, const std::string& defaultName);
  virtual ~ImportFileX();

  void loadShapes();
  void loadShapes(const TDF_Label& label);

  const std::map<int, TopoDS_Shape>& getSolids() const { return solids; }
  const std::map<int, TopoDS_Shape>& getShells() const { return shells; }
  const std::map<int, TopoDS_Shape>& getCompounds() const { return compounds; }
  const std::map<int, TopoDS_Shape>& getLooseShapes() const { return looseShapes; }
  const std::map<int, Quantity_Color>& getColors() const { return colors; }
  const std::map<int, std::string>& getNames() const { return names; }

 private:
  bool findColor(const TopoDS_Shape& shape, const TDF_Label* label, Quantity_Color& color) const;

  opencascade::handle<TDocStd_Document> document;
  opencascade::handle<XCAFDoc_ShapeTool> shapeTool;
  opencascade::handle<XCAFDoc_ColorTool> colorTool;
  std::string defaultName;
  std::map<int, TopoDS_Shape> solids;
  std::map<int, TopoDS_Shape> shells;
  std::map<int, TopoDS_Shape> compounds;
  std::map<int, TopoDS_Shape> looseShapes;
  std::map<int, Quantity_Color> colors;
  std::map<int, std::string> names;
};

/// Prepares a document for writing: its tools and a new root label below the main label.
class ExportFileOCC {
 public:
  explicit ExportFileOCC(opencascade::handle<TDocStd_Document> document);

  const TDF_Label& getRootLabel() const { return rootLabel; }

 private:
  opencascade::handle<TDocStd_Document> document;
  opencascade::handle<XCAFDoc_ShapeTool> shapeTool;
  opencascade::handle<XCAFDoc_ColorTool> colorTool;
  TDF_Label rootLabel;
};

}  // namespace kvMsh
