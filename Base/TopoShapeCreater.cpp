/*
 * Turns drawing calls into Inventor text at once: no scene is kept, only the stream, the current
 * indentation and whether the outer separator is closed. Control runs from the constructor, which
 * writes the header and opens that separator, through the node calls in the order the scene needs
 * them, to close(). start_separator() and begin_points() deepen the shared indentation and their
 * finishing calls take it back, so they must be paired. Some self-contained nodes use a fixed
 * depth of 2 instead.
 */
#include "TopoShapeCreater.h"

#include <string>

#include "InventorArrow.h"
#include "InventorNodes.h"

namespace Viraz {

namespace {

// Streaming a null const char* is undefined behaviour, so null marks the stream bad instead; later
// output is then dropped until the stream's state is cleared.
void writeText(std::ostream& os, const char* text) {
  if (text)
    os << text;
  else
    os.setstate(std::ios::badbit);
}

}  // namespace

// The stream is held by reference and must outlive this object, since the destructor may still
// write to it. The header has to be the first text in the file for an Inventor reader.
TopoShapeCreater::TopoShapeCreater(std::ostream& output) : _out(output) {
  _out << "#Inventor V2.1 ascii";
  nl();
  nl();
  _out << "Separator { ";
  nl();
  // Content of the outer separator starts two blanks in; finish_separator(), called from close(),
  // takes them back to 0 for the last brace.
  _indent = 2;
}

TopoShapeCreater::~TopoShapeCreater() { close(); }

std::ostream& TopoShapeCreater::indent() {
  pad(_indent);
  return _out;
}

// Flushes after each line, so finished lines have left the stream's buffer even if the program
// stops midway; long point lists pay for that.
std::ostream& TopoShapeCreater::nl() {
  _out << '\n';
  _out.flush();
  return _out;
}

// The digits depend on the stream's precision: with the default of 6, 0.1234567 is written as
// 0.123457.
void TopoShapeCreater::number(float f) { _out << static_cast<double>(f); }

void TopoShapeCreater::colour(float r, float g, float b) {
  detail::writeInventorTriple(_out, r, g, b);
}

void TopoShapeCreater::point(const Vector3f& p) { detail::writeInventorPoint(_out, p); }

void TopoShapeCreater::pad(std::int32_t blanks) {
  for (std::int32_t i = 0; i < blanks; ++i) _out << ' ';
}

// Leaves the separator open and _indent untouched: the caller writes the closing brace itself and
// puts the inner blanks into its own text.
void TopoShapeCreater::open_coloured_separator(std::int32_t depth, float r, float g, float b) {
  pad(depth);
  _out << "Separator { ";
  nl();
  pad(depth);
  _out << "  Material { diffuseColor ";
  colour(r, g, b);
  _out << "} ";
  nl();
}

void TopoShapeCreater::line_width_style(std::int32_t depth, short lineWidth) {
  pad(depth);
  _out << "  DrawStyle { lineWidth " << lineWidth << "} ";
  nl();
}

// The pattern goes out through the hexadecimal helper, while add_draw_style() writes it as a
// decimal number. The blanks are fixed for a separator at depth 2.
void TopoShapeCreater::line_style(short lineWidth, unsigned short linePattern) {
  _out << "    DrawStyle { lineWidth " << lineWidth << " linePattern "
       << detail::inventorHexPattern(linePattern) << " } ";
  nl();
}

void TopoShapeCreater::wrapped_points(const std::vector<Vector3f>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The comma goes before each point but the first, so the list has no trailing one; an empty
    // vector writes nothing.
    if (i > 0) {
      _out << ",";
      nl();
      _out << "          ";
    }
    point(points[i]);
  }
}

void TopoShapeCreater::closed_outline(std::initializer_list<Vector3f> corners, bool filled,
                                      short lineWidth, float r, float g, float b) {
  open_coloured_separator(2, r, g, b);
  line_width_style(2, lineWidth);
  _out << "    Coordinate3 { ";
  nl();
  _out << "      point [ ";
  bool first = true;
  for (const Vector3f& c : corners) {
    if (!first) _out << ",";
    first = false;
    point(c);
  }
  _out << "] ";
  nl();
  _out << "    } ";
  nl();
  // Each corner once, then back to the first one to close the outline.
  _out << "    IndexedLineSet { coordIndex[ ";
  // One character per index, which holds for up to ten corners; the callers pass three or four.
  // Four corners give "0, 1, 2, 3, 0, -1".
  for (std::size_t i = 0; i < corners.size(); ++i) _out << static_cast<char>('0' + i) << ", ";
  _out << "0, -1 ] } ";
  nl();
  // A FaceSet without fields takes all the coordinates above as one face, so the corners must run
  // round the outline. The line break is written either way, leaving an empty line when not
  // filled.
  if (filled) _out << "    FaceSet { } ";
  nl();
  _out << "  } ";
  nl();
}

void TopoShapeCreater::close() {
  if (_closed) return;
  // Set before writing, so the destructor adds no second brace after an explicit close().
  _closed = true;
  finish_separator();
}

void TopoShapeCreater::start_separator() {
  indent() << "Separator { ";
  nl();
  _indent += 2;
}

// The indentation is reduced first, so the brace lines up with the line that opened the separator.
void TopoShapeCreater::finish_separator() {
  _indent -= 2;
  indent() << "}";
  nl();
}

void TopoShapeCreater::add_material(float r, float g, float b, float transparency) {
  indent() << "Material { ";
  nl();
  indent() << "  diffuseColor ";
  colour(r, g, b);
  nl();
  // Zero or less leaves the field out, and the reader falls back to its default, opaque.
  if (transparency > 0.0f) {
    indent() << "  transparency ";
    number(transparency);
    nl();
  }
  indent() << "} ";
  nl();
}

void TopoShapeCreater::add_material_binding(const char* binding) {
  indent() << "MaterialBinding { value ";
  writeText(_out, binding);
  _out << " } ";
  nl();
}

void TopoShapeCreater::add_draw_style(short pointSize, short lineWidth,
                                      unsigned short linePattern, const char* style) {
  indent() << "DrawStyle {";
  nl();
  indent() << "  style ";
  writeText(_out, style);
  nl();
  indent() << "  pointSize " << pointSize;
  nl();
  indent() << "  lineWidth " << lineWidth;
  nl();
  indent() << "  linePattern " << linePattern;
  nl();
  indent() << "}";
  nl();
}

void TopoShapeCreater::addShapeHints(float creaseAngle) {
  indent() << "ShapeHints {";
  nl();
  indent() << "  creaseAngle ";
  number(creaseAngle);
  nl();
  indent() << "}";
  nl();
}

// Goes two levels deeper, four blanks in all, which finish_points() takes back in two steps. No
// line break follows the bracket, so the first point lands on the same line.
void TopoShapeCreater::begin_points() {
  indent() << "Coordinate3 { ";
  nl();
  _indent += 2;
  indent() << "point [ ";
  _indent += 2;
}

void TopoShapeCreater::insert_point(float x, float y, float z) { insert_point(Vector3f(x, y, z)); }

void TopoShapeCreater::insert_point(const Vector3f& p) {
  indent();
  point(p);
  // Every point gets a comma, the last one too, as the number of points is not known here;
  // Inventor accepts a trailing comma in a list.
  _out << ",";
  nl();
}

void TopoShapeCreater::addPoints(const std::vector<Vector3f>& points) {
  for (const Vector3f& p : points) insert_point(p);
}

void TopoShapeCreater::finish_points() {
  _indent -= 2;
  indent() << "]";
  nl();
  _indent -= 2;
  indent() << "}";
  nl();
}

// Draws the points of the coordinate list written before it, so it belongs after finish_points().
void TopoShapeCreater::add_coord_set() {
  indent() << "PointSet { } ";
  nl();
}

void TopoShapeCreater::addIndexedFaceSet(const std::vector<std::int32_t>& indices) {
  // The smallest face takes three indices and its -1.
  if (indices.size() < 4) return;
  indent() << "IndexedFaceSet { ";
  nl();
  indent() << "  coordIndex [ ";
  nl();
  _indent += 4;
  const std::size_t n = indices.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Rows of eight: ten indices give one row of eight and one of two, the bracket after the last.
    // With exactly eight, the closing line is followed by an empty one.
    if (i % 8 == 0) indent();
    _out << indices[i];
    if (i + 1 == n) {
      _out << " ] ";
      nl();
    } else {
      _out << ", ";
    }
    if ((i + 1) % 8 == 0) nl();
  }
  _indent -= 4;
  indent() << "} ";
  nl();
}

void TopoShapeCreater::add_text_string(float x, float y, float z, const char* text, float r,
                                       float g, float b) {
  add_text_string(Vector3f(x, y, z), text, r, g, b);
}

void TopoShapeCreater::add_text_string(const Vector3f& p, const char* text, float r, float g,
                                       float b) {
  // Passes _indent rather than 2, so the label follows the current nesting.
  open_coloured_separator(_indent, r, g, b);
  indent() << "  Transform { translation ";
  point(p);
  _out << "} ";
  nl();
  // The blank after the opening quote becomes part of the displayed string.
  indent() << "  Text2 { string \" ";
  detail::writeInventorQuoted(_out, text);
  _out << "\" " << "} ";
  nl();
  indent() << "}";
  nl();
}

// No separator is written, so the transform acts on the nodes that follow until the enclosing
// separator ends. The rotation field holds the axis, then the angle in radians.
void TopoShapeCreater::add_transformation(const Vector3f& translation,
                                          const Vector3f& rotationAxis, float angle) {
  indent() << "Transform {";
  nl();
  indent() << "  translation ";
  point(translation);
  nl();
  indent() << "  rotation ";
  point(rotationAxis);
  _out << " ";
  number(angle);
  nl();
  indent() << "}";
  nl();
}

// Only the translation, axis and angle derived from the matrix are passed on; no scale is written.
void TopoShapeCreater::add_transformation(const Matrix4D& matrix) {
  const detail::InventorTransform t = detail::makeInventorTransform(matrix);
  add_transformation(t.translation, t.axis, t.angle);
}

void TopoShapeCreater::add_a_line(const Vector3f& start, const Vector3f& end, short lineWidth,
                                  float r, float g, float b, unsigned short linePattern) {
  open_coloured_separator(2, r, g, b);
  line_style(lineWidth, linePattern);
  _out << "    Coordinate3 { ";
  nl();
  _out << "      point [ ";
  point(start);
  _out << ",";
  point(end);
  _out << " ] ";
  nl();
  _out << "    } ";
  nl();
  // Without fields, a LineSet joins all the coordinates, here the two ends.
  _out << "    LineSet { } ";
  nl();
  _out << "  } ";
  nl();
}

void TopoShapeCreater::addLineSet(const std::vector<Vector3f>& points, short lineWidth, float r,
                                  float g, float b, unsigned short linePattern) {
  open_coloured_separator(2, r, g, b);
  line_style(lineWidth, linePattern);
  _out << "    Coordinate3 { ";
  nl();
  _out << "      point [ ";
  wrapped_points(points);
  _out << " ] ";
  nl();
  _out << "    } ";
  nl();
  _out << "    LineSet { ";
  nl();
  // A count of -1 makes one polyline of all the points, so their number need not be written.
  _out << "      numVertices [ " << " -1 " << " ] ";
  nl();
  _out << "    } ";
  nl();
  _out << "  } ";
  nl();
}

void TopoShapeCreater::add_a_triangle(const Vector3f& p1, const Vector3f& p2, const Vector3f& p3,
                                      bool filled, short lineWidth, float r, float g, float b) {
  closed_outline({p1, p2, p3}, filled, lineWidth, r, g, b);
}

void TopoShapeCreater::add_a_plane(const Vector3f& origin, const Vector3f& dir1,
                                   const Vector3f& dir2, float length1, float length2,
                                   bool filled, short lineWidth, float r, float g, float b) {
  const Vector3f c0 = origin;
  const Vector3f c1 = origin + dir1 * length1;
  const Vector3f c2 = c1 + dir2 * length2;
  // Built from the origin, so the four corners run round the edge. With origin 0, dir1 (1,0,0),
  // dir2 (0,1,0) and lengths 2 and 3 they are (0,0,0), (2,0,0), (2,3,0), (0,3,0).
  const Vector3f c3 = origin + dir2 * length2;
  closed_outline({c0, c1, c2, c3}, filled, lineWidth, r, g, b);
}

// The two counts are written as given and not compared with the number of points or knots;
// agreement is up to the caller.
void TopoShapeCreater::add_Nurbs_surface(const std::vector<Vector3f>& controlPoints,
                                         int numUControlPoints, int numVControlPoints,
                                         const std::vector<float>& uKnots,
                                         const std::vector<float>& vKnots) {
  _out << "  Separator { ";
  nl();
  _out << "    Coordinate3 { ";
  nl();
  _out << "      point [ ";
  wrapped_points(controlPoints);
  _out << " ]";
  nl();
  _out << "    }";
  nl();
  _out << "    NurbsSurface { ";
  nl();
  _out << "      numUControlPoints " << numUControlPoints;
  nl();
  _out << "      numVControlPoints " << numVControlPoints;
  nl();
  // The line breaks follow one count of knots over both vectors.
  std::size_t written = 0;
  // With six u knots, the line breaks after the fourth, and next after the second v knot, the
  // eighth overall. The last knot of a vector leaves the loop before a comma is written.
  auto knots = [&](const std::vector<float>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      number(list[i]);
      ++written;
      if (i + 1 == list.size()) break;
      if (written % 4 == 0) {
        _out << ",";
        nl();
        _out << "          ";
      } else {
        _out << ", ";
      }
    }
  };
  _out << "      uKnotVector [ ";
  knots(uKnots);
  _out << " ]";
  nl();
  _out << "      vKnotVector [ ";
  knots(vKnots);
  _out << " ]";
  nl();
  _out << "    }";
  nl();
  _out << "  }";
  nl();
}

void TopoShapeCreater::add_a_boundingbox(const Vector3f& p, const Vector3f& q, short lineWidth,
                                         float r, float g, float b) {
  open_coloured_separator(2, r, g, b);
  line_width_style(2, lineWidth);
  _out << "    Coordinate3 { ";
  nl();
  _out << "      point [ ";
  for (int k = 0; k < 8; ++k) {
    // The bits of k choose the corner: 4 for x, 2 for y, 1 for z, each taking q when set. So k = 5
    // is (q.x, p.y, q.z), and the index lists below rely on this numbering.
    const Vector3f corner((k & 4) ? q.x : p.x, (k & 2) ? q.y : p.y, (k & 1) ? q.z : p.z);
    _out << "        ";
    point(corner);
    if (k < 7) _out << ",\n";
  }
  _out << "] ";
  nl();
  _out << "    } ";
  nl();
  // Each row is one face: four corners, the first again, then -1. The first row, 0, 2, 6, 4, has
  // bit 1 clear throughout and is the face at p.z.
  _out << "    IndexedLineSet { coordIndex[ "
       << "0, 2, 6, 4, 0, -1,\n        "
       << "1, 5, 7, 3, 1, -1,\n        "
       << "5, 4, 6, 7, 5, -1,\n        "
       << "7, 6, 2, 3, 7, -1,\n        "
       << "3, 2, 0, 1, 3, -1,\n        "
       << "5, 1, 0, 4, 5, -1 ] } ";
  nl();
  _out << "  } ";
  nl();
}

void TopoShapeCreater::add_a_arrow(const Vector3f& start, const Vector3f& end, short lineWidth,
                                   float r, float g, float b, unsigned short /*linePattern*/) {
  const detail::InventorArrow a = detail::makeInventorArrow(start, end);
  open_coloured_separator(_indent, r, g, b);
  line_width_style(_indent, lineWidth);
  indent() << "  Coordinate3 { ";
  nl();
  indent() << "    point [ ";
  point(start);
  _out << ",";
  point(a.shaftEnd);
  _out << " ] ";
  nl();
  indent() << "  } ";
  nl();
  indent() << "  LineSet { } ";
  nl();
  // An Inventor cone is centred on the origin along the y axis, so it is moved and turned into
  // place. The transform comes after the LineSet, or it would displace the shaft too.
  indent() << "  Transform { ";
  nl();
  indent() << "    translation ";
  point(a.coneCentre);
  _out << " ";
  nl();
  indent() << "    rotation ";
  point(a.axis);
  _out << " ";
  number(a.angle);
  nl();
  indent() << "  } ";
  nl();
  indent() << "  Cone { bottomRadius ";
  number(a.coneRadius);
  _out << " height ";
  number(a.coneHeight);
  _out << "} ";
  nl();
  indent() << "} ";
  nl();
}

// Writes no separator or position of its own: a preceding add_transformation() places the
// cylinder, which otherwise stands centred on the local origin along y.
void TopoShapeCreater::add_cylinder(float radius, float height) {
  indent() << "Cylinder {\n";
  indent() << "  radius ";
  number(radius);
  _out << "\n";
  indent() << "  height ";
  number(height);
  _out << "\n";
  indent() << "  parts (SIDES | TOP | BOTTOM)\n";
  indent() << "}\n";
}

}  // namespace Viraz
