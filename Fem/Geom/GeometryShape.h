#pragma once

#include <cstdint>
#include <istream>
#include <list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <NCollection_List.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "AdvancedTopoData.h"
#include "Matrix4D.h"
#include "Vector3.h"

#include <BRepBuilderAPI_FaceError.hxx>

namespace Viraz {
class FileWriter;
class FileReader;
}  // namespace Viraz

class BRepAlgoAPI_BooleanOperation;

namespace Geom {

/// Runs the boolean operation (made with its default constructor) on the two shapes and
/// returns it. Where the shapes meet within their tolerances the kernel widens tolerances to
/// join them: in the result only, never in the operands' own shapes.
BRepAlgoAPI_BooleanOperation* runKeepingOperands(BRepAlgoAPI_BooleanOperation* operation,
                                                 const TopoDS_Shape& base, const TopoDS_Shape& tool);

/// The system's shape object: one Open CASCADE shape with its file exchange (BREP, STEP,
/// STL), its sub-shapes by name, placement, booleans, sweeps, healing and analysis.
///
/// Copies share the underlying topology (a TopoDS_Shape is a light handle). Modelling
/// operations refuse a null or unsuitable input with Standard_Failure ("-=*Error: ..."); file
/// operations throw Viraz::ExceptionHandler (or ExceptionFiles) and leave the held shape as it
/// was when they fail.
class GeometryShape : public Data::AdvancedTopoData {
  KV_TYPESYSTEM_HEADER()

 public:
  GeometryShape();
  GeometryShape(const TopoDS_Shape& shape);  // NOLINT: a shape converts implicitly
  /// Shares the other's shape; the unscaled shape is not carried over.
  GeometryShape(const GeometryShape& other);
  ~GeometryShape() override;
  /// Replaces the shape only; the unscaled shape and its flag stay.
  GeometryShape& operator=(const GeometryShape& other);

  const TopoDS_Shape& getShape() const { return _Shape; }
  void setShape(const TopoDS_Shape& shape) { _Shape = shape; }

  // State and diagnostics.
  bool is_nullptr() const;
  bool is_closed() const;
  bool is_valid() const;
  void dump(std::ostream& out) const;
  std::uint32_t get_memory_usage() const override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void save_to_file(Viraz::FileWriter& writer) const;
  void load_from_file(Viraz::FileReader& reader);

  // Files. Exports go to a new file beside the target, renamed over it when complete.
  /// STEP ("stp", "step") or BREP ("brp", "brep") by the extension.
  void read(const char* path);
  /// BREP, STEP or STL ("stl", tessellated with a deflection of 1/1000 of the box diagonal).
  void write(const char* path) const;
  void import_brep_file(const char* path);
  /// Reads with stream exceptions on, so a truncated or garbled file stops at once.
  void import_brep_file(std::istream& in);
  void import_step_file(const char* path);
  void export_brep_file(const char* path) const;
  void export_brep_file(std::ostream& out) const;
  void export_step_file(const char* path) const;
  void export_stl_file(const char* path, double deflection) const;

  // Sub-shapes by name ("Face3", "Edge12", "Vert5"), numbered from 1 in TopExp::MapShapes order.
  /// False, with a console message, when the name does not denote a sub-shape of the shape.
  bool get_subshape(const std::string& name, TopoDS_Shape& shape) const;
  /// Count of "Face", "Edge" or "Vertex"; 0 for any other text.
  unsigned long get_number_of_subshapes(const char* type) const;
  std::vector<const char*> get_element_types() const override;
  unsigned long get_number_of_subelements(const char* type) const override;
  /// A new ShapeSegment owned by the caller, or null; "Vertex" is taken for "Vert".
  Data::Segment* get_subelement(const char* type, unsigned long index) const override;
  std::string getSubshapeNameById(int id) const;
  void get_faces_From_subelement(const Data::Segment* segment, std::vector<Viraz::Vector3<double>>& points,
                                 std::vector<Viraz::Vector3<double>>& normals,
                                 std::vector<Data::AdvancedTopoData::Facet>& facets) const override;
  void get_lines_from_subelement(const Data::Segment* segment, std::vector<Viraz::Vector3<double>>& points,
                                 std::vector<Data::AdvancedTopoData::Line>& lines) const override;
  void get_faces(std::vector<Viraz::Vector3<double>>& points, std::vector<Data::AdvancedTopoData::Facet>& facets,
                 float accuracy, std::uint16_t flags) const override;
  /// The tight box of the geometry (neither triangulation nor tolerances); a null shape raises
  /// Viraz::ExceptionHandler.
  Data::AdvancedTopoData::BoundingBox get_boundingbox() const override;
  std::list<TopoDS_Wire> slice(const Viraz::Vector3<double>& normal, double distance) const;
  TopoDS_Compound slices(const Viraz::Vector3<double>& normal, const std::vector<double>& distances) const;
  void export_faceset_data(double deflection, double creaseAngle, std::ostream& out) const;
  void export_lineset_data(std::ostream& out) const;

  // Placement, transforms and booleans.
  static void convert_to_transformation(const Viraz::Matrix4D& matrix, gp_Trsf& transformation);
  static void convert_to_matrix(const gp_Trsf& transformation, Viraz::Matrix4D& matrix);
  Viraz::Matrix4D get_tranformation() const override;
  void set_tranformation(const Viraz::Matrix4D& matrix) override;
  void transform_topology(const Viraz::Matrix4D& matrix) override;
  TopoDS_Shape transform_geom_shape(const Viraz::Matrix4D& matrix) const;
  void transform_shape(const Viraz::Matrix4D& matrix, bool copy);
  void rescale_shape(double factor, bool copy, bool fromUnscaled);
  /// Takes the lengths over to another unit, `factor` being the old unit in the new one: the
  /// geometry is scaled about the origin of its own frame and keeps its location, and the
  /// shape that rescale_shape scales from, when there is one, is scaled as a whole.
  void convert_lengths(double factor);
  /// Takes `shape` as the shape that rescale_shape scales from (a part read back from a file
  /// holds its scaled shape only).
  void set_unscaled_shape(const TopoDS_Shape& shape) {
    _UnscaledShape = shape;
    _IsUnscaledShapeSet = true;
  }
  /// The shape that rescale_shape scales from; false when no rescale has taken one yet.
  bool get_unscaled_shape(TopoDS_Shape& shape) const {
    if (!_IsUnscaledShapeSet) return false;
    shape = _UnscaledShape;
    return true;
  }
  /// Lets the next rescale_shape take the shape as it stands then.
  void forget_unscaled_shape() {
    _UnscaledShape.Nullify();
    _IsUnscaledShapeSet = false;
  }
  TopoDS_Shape mirror(const gp_Ax2& plane) const;
  TopoDS_Shape convert_to_nurbs_shape() const;
  TopoDS_Shape cut(TopoDS_Shape other) const;
  TopoDS_Shape common(TopoDS_Shape other) const;
  TopoDS_Shape shapeUnion(TopoDS_Shape other) const;
  TopoDS_Shape section(TopoDS_Shape other) const;
  TopoDS_Shape multiUnion(const std::vector<TopoDS_Shape>& tools, double fuzzyValue) const;

  // Sweeps, lofts, helices and threads.
  TopoDS_Shape create_prism(const gp_Vec& direction) const;
  TopoDS_Shape revolve(const gp_Ax1& axis, double angle, bool solid) const;
  TopoDS_Shape create_pipe(const TopoDS_Shape& profile) const;
  TopoDS_Shape create_pipe_shell(const NCollection_List<TopoDS_Shape>& profiles, bool makeSolid, bool isFrenet,
                                 int transition) const;
  TopoDS_Shape create_loft(const NCollection_List<TopoDS_Shape>& sections, bool solid, bool ruled,
                           bool closed) const;
  TopoDS_Shape create_sweep(const TopoDS_Shape& profile, double tolerance, int fillMode) const;
  TopoDS_Shape create_helix(double pitch, double height, double radius, double angle, bool leftHanded,
                            bool newStyle) const;
  TopoDS_Shape create_long_helix(double pitch, double height, double radius, double angle, bool leftHanded) const;
  TopoDS_Shape create_thread(double pitch, double depth, double height, double radius) const;

  // Sewing, healing and analysis.
  void stitch_shape();
  /// The triangles sewn into faces, oriented as the triangles are.
  void set_faces(const std::vector<Viraz::Vector3<double>>& points,
                 const std::vector<Data::AdvancedTopoData::Facet>& facets, float accuracy);
  void create_shape_by_mesh(const std::vector<Viraz::Vector3<double>>& points,
                            const std::vector<Data::AdvancedTopoData::Facet>& facets, double accuracy);
  bool fix(double precision, double minTolerance, double maxTolerance);
  bool delete_inner_wires(double minArea);
  /// The shape with the faces that lie on one surface merged.
  TopoDS_Shape delete_splitter() const;
  TopoDS_Shape remove_shape(const std::vector<TopoDS_Shape>& shapes) const;
  TopoDS_Shape replace_shapes(const std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>>& pairs) const;
  /// One line per defect the checker records; true when the shape is valid.
  bool analyze(std::ostream& report) const;

 private:
  /// The numbering of the faces, edges or vertices of the held shape, made once per shape:
  /// naming many sub-shapes of a large shape reads one map instead of building one per name.
  const TopTools_IndexedMapOfShape& numbering(TopAbs_ShapeEnum kind) const;

  TopoDS_Shape _Shape;
  TopoDS_Shape _UnscaledShape;
  bool _IsUnscaledShapeSet = false;
  mutable TopoDS_Shape _numberedShape;
  mutable TopTools_IndexedMapOfShape _numbering[3];
  mutable bool _numbered[3] = {false, false, false};
};

/// The text of a face construction error.
const char* BRepBuilderAPI_FaceErrorText(BRepBuilderAPI_FaceError error);

}  // namespace Geom
