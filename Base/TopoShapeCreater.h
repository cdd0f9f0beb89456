#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "Matrix4D.h"
#include "Vector3.h"

namespace Viraz {

/// Writes an Inventor 2.1 ASCII scene straight to a stream that the caller owns, one field per
/// line, indented by the nesting of separators. Numbers use the stream's own formatting. The
/// outermost separator is opened at construction and closed once, by close() or the
/// destructor.
class TopoShapeCreater {
 public:
  explicit TopoShapeCreater(std::ostream& output);
  virtual ~TopoShapeCreater();
  TopoShapeCreater(const TopoShapeCreater&) = delete;
  TopoShapeCreater& operator=(const TopoShapeCreater&) = delete;

  void close();
  void start_separator();
  void finish_separator();

  void add_material(float r, float g, float b, float transparency);
  void add_material_binding(const char* binding);
  void add_draw_style(short pointSize, short lineWidth, unsigned short linePattern,
                      const char* style);
  void addShapeHints(float creaseAngle);

  /// Opens a coordinate list; close it with finish_points().
  void begin_points();
  void insert_point(float x, float y, float z);
  void insert_point(const Vector3f& p);
  void addPoints(const std::vector<Vector3f>& points);
  void finish_points();
  void add_coord_set();
  /// Face indices, -1 ending each face; fewer than four indices write nothing.
  void addIndexedFaceSet(const std::vector<std::int32_t>& indices);

  void add_text_string(float x, float y, float z, const char* text, float r, float g, float b);
  void add_text_string(const Vector3f& p, const char* text, float r, float g, float b);
  void add_transformation(const Vector3f& translation, const Vector3f& rotationAxis, float angle);
  void add_transformation(const Matrix4D& matrix);

  // Self-contained nodes with their own separator, always indented as if directly inside the
  // outermost separator.
  void add_a_line(const Vector3f& start, const Vector3f& end, short lineWidth, float r, float g,
                  float b, unsigned short linePattern);
  void addLineSet(const std::vector<Vector3f>& points, short lineWidth, float r, float g,
                  float b, unsigned short linePattern);
  void add_a_triangle(const Vector3f& p1, const Vector3f& p2, const Vector3f& p3, bool filled,
                      short lineWidth, float r, float g, float b);
  /// The parallelogram origin, origin + dir1 * length1, ... + dir2 * length2,
  /// origin + dir2 * length2 (directions not normalised).
  void add_a_plane(const Vector3f& origin, const Vector3f& dir1, const Vector3f& dir2,
                   float length1, float length2, bool filled, short lineWidth, float r, float g,
                   float b);
  void add_Nurbs_surface(const std::vector<Vector3f>& controlPoints, int numUControlPoints,
                         int numVControlPoints, const std::vector<float>& uKnots,
                         const std::vector<float>& vKnots);
  /// The box with opposite corners p and q, as its six face outlines.
  void add_a_boundingbox(const Vector3f& p, const Vector3f& q, short lineWidth, float r, float g,
                         float b);
  /// A line with a cone at its end, indented by the current nesting; the pattern is not used.
  void add_a_arrow(const Vector3f& start, const Vector3f& end, short lineWidth, float r, float g,
                   float b, unsigned short linePattern);
  void add_cylinder(float radius, float height);

 private:
  std::ostream& indent();
  std::ostream& nl();
  void colour(float r, float g, float b);
  void point(const Vector3f& p);
  void number(float f);
  void pad(std::int32_t blanks);
  // Pieces of the nodes that carry their own separator, `depth` blanks in.
  void open_coloured_separator(std::int32_t depth, float r, float g, float b);
  void line_width_style(std::int32_t depth, short lineWidth);
  void line_style(short lineWidth, unsigned short linePattern);
  /// Points separated by a comma and a line break, the continuation lines indented.
  void wrapped_points(const std::vector<Vector3f>& points);
  /// A separator drawing the outline through the corners (closed back to the first one),
  /// filled as a face when asked.
  void closed_outline(std::initializer_list<Vector3f> corners, bool filled, short lineWidth,
                      float r, float g, float b);

  std::ostream& _out;
  bool _closed = false;
  std::int32_t _indent = 0;
};

}  // namespace Viraz
