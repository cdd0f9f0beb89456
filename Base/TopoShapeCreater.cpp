#include "TopoShapeCreater.h"

#include <cstdio>
#include <string>

#include "InventorArrow.h"

namespace Viraz {

namespace {

std::string hexPattern(unsigned short pattern) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "0x%x", static_cast<unsigned>(pattern));
  return buf;
}

void writeQuotedText(std::ostream& os, const char* text) {
  if (!text) {
    os.setstate(std::ios::badbit);
    return;
  }
  for (const char* c = text; *c; ++c) {
    if (*c == '"') os << '\\';
    os << *c;
  }
}

void writeText(std::ostream& os, const char* text) {
  if (text)
    os << text;
  else
    os.setstate(std::ios::badbit);
}

}  // namespace

TopoShapeCreater::TopoShapeCreater(std::ostream& output) : _out(output) {
  _out << "#Inventor V2.1 ascii";
  nl();
  nl();
  _out << "Separator { ";
  nl();
  _indent = 2;
}

TopoShapeCreater::~TopoShapeCreater() { close(); }

std::ostream& TopoShapeCreater::indent() {
  for (std::int32_t i = 0; i < _indent; ++i) _out << ' ';
  return _out;
}

std::ostream& TopoShapeCreater::nl() {
  _out << '\n';
  _out.flush();
  return _out;
}

void TopoShapeCreater::number(float f) { _out << static_cast<double>(f); }

void TopoShapeCreater::colour(float r, float g, float b) {
  number(r);
  _out << " ";
  number(g);
  _out << " ";
  number(b);
}

void TopoShapeCreater::point(const Vector3f& p) {
  number(p.x);
  _out << " ";
  number(p.y);
  _out << " ";
  number(p.z);
}

void TopoShapeCreater::close() {
  if (_closed) return;
  _closed = true;
  _indent -= 2;
  indent() << "}";
  nl();
}

void TopoShapeCreater::start_separator() {
  indent() << "Separator { ";
  nl();
  _indent += 2;
}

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

void TopoShapeCreater::add_coord_set() {
  indent() << "PointSet { } ";
  nl();
}

void TopoShapeCreater::addIndexedFaceSet(const std::vector<std::int32_t>& indices) {
  if (indices.size() < 4) return;
  indent() << "IndexedFaceSet { ";
  nl();
  indent() << "  coordIndex [ ";
  nl();
  _indent += 4;
  const std::size_t n = indices.size();
  for (std::size_t i = 0; i < n; ++i) {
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
  indent() << "Separator { ";
  nl();
  indent() << "  Material { diffuseColor ";
  colour(r, g, b);
  _out << "} ";
  nl();
  indent() << "  Transform { translation ";
  point(p);
  _out << "} ";
  nl();
  indent() << "  Text2 { string \" ";
  writeQuotedText(_out, text);
  _out << "\" " << "} ";
  nl();
  indent() << "}";
  nl();
}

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

void TopoShapeCreater::add_transformation(const Matrix4D& matrix) {
  const Vector3f translation(static_cast<float>(matrix[0][3]), static_cast<float>(matrix[1][3]),
                             static_cast<float>(matrix[2][3]));
  Vector3f base, axis;
  float angle = 0.0f, along = 0.0f;
  if (!matrix.get_axis_and_angle(base, axis, angle, along)) {
    axis = Vector3f(0.0f, 0.0f, 0.0f);
    angle = 0.0f;
  }
  add_transformation(translation, axis, angle);
}

void TopoShapeCreater::add_a_line(const Vector3f& start, const Vector3f& end, short lineWidth,
                                  float r, float g, float b, unsigned short linePattern) {
  _out << "  Separator { ";
  nl();
  _out << "    Material { diffuseColor ";
  colour(r, g, b);
  _out << "} ";
  nl();
  _out << "    DrawStyle { lineWidth " << lineWidth << " linePattern " << hexPattern(linePattern)
       << " } ";
  nl();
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
  _out << "    LineSet { } ";
  nl();
  _out << "  } ";
  nl();
}

void TopoShapeCreater::addLineSet(const std::vector<Vector3f>& points, short lineWidth, float r,
                                  float g, float b, unsigned short linePattern) {
  _out << "  Separator { ";
  nl();
  _out << "    Material { diffuseColor ";
  colour(r, g, b);
  _out << "} ";
  nl();
  _out << "    DrawStyle { lineWidth " << lineWidth << " linePattern " << hexPattern(linePattern)
       << " } ";
  nl();
  _out << "    Coordinate3 { ";
  nl();
  _out << "      point [ ";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) {
      _out << ",";
      nl();
      _out << "          ";
    }
    point(points[i]);
  }
  _out << " ] ";
  nl();
  _out << "    } ";
  nl();
  _out << "    LineSet { ";
  nl();
  _out << "      numVertices [ " << " -1 " << " ] ";
  nl();
  _out << "    } ";
  nl();
  _out << "  } ";
  nl();
}

void TopoShapeCreater::add_a_triangle(const Vector3f& p1, const Vector3f& p2, const Vector3f& p3,
                                      bool filled, short lineWidth, float r, float g, float b) {
  _out << "  Separator { ";
  nl();
  _out << "    Material { diffuseColor ";
  colour(r, g, b);
  _out << "} ";
  nl();
  _out << "    DrawStyle { lineWidth " << lineWidth << "} ";
  nl();
  _out << "    Coordinate3 { ";
  nl();
  _out << "      point [ ";
  point(p1);
  _out << ",";
  point(p2);
  _out << ",";
  point(p3);
  _out << "] ";
  nl();
  _out << "    } ";
  nl();
  _out << "    IndexedLineSet { coordIndex[ 0, 1, 2, 0, -1 ] } ";
  nl();
  if (filled) _out << "    FaceSet { } ";
  nl();
  _out << "  } ";
  nl();
}

void TopoShapeCreater::add_a_plane(const Vector3f& origin, const Vector3f& dir1,
                                   const Vector3f& dir2, float length1, float length2,
                                   bool filled, short lineWidth, float r, float g, float b) {
  const Vector3f c0 = origin;
  const Vector3f c1 = origin + dir1 * length1;
  const Vector3f c2 = c1 + dir2 * length2;
  const Vector3f c3 = origin + dir2 * length2;
  _out << "  Separator { ";
  nl();
  _out << "    Material { diffuseColor ";
  colour(r, g, b);
  _out << "} ";
  nl();
  _out << "    DrawStyle { lineWidth " << lineWidth << "} ";
  nl();
  _out << "    Coordinate3 { ";
  nl();
  _out << "      point [ ";
  point(c0);
  _out << ",";
  point(c1);
  _out << ",";
  point(c2);
  _out << ",";
  point(c3);
  _out << "] ";
  nl();
  _out << "    } ";
  nl();
  _out << "    IndexedLineSet { coordIndex[ 0, 1, 2, 3, 0, -1 ] } ";
  nl();
  if (filled) _out << "    FaceSet { } ";
  nl();
  _out << "  } ";
  nl();
}

void TopoShapeCreater::add_Nurbs_surface(const std::vector<Vector3f>& controlPoints,
                                         int numUControlPoints, int numVControlPoints,
                                         const std::vector<float>& uKnots,
                                         const std::vector<float>& vKnots) {
  _out << "  Separator { ";
  nl();
  _out << "    Coordinate3 { ";
  nl();
  _out << "      point [ ";
  for (std::size_t i = 0; i < controlPoints.size(); ++i) {
    if (i > 0) {
      _out << ",";
      nl();
      _out << "          ";
    }
    point(controlPoints[i]);
  }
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
  _out << "  Separator { ";
  nl();
  _out << "    Material { diffuseColor ";
  colour(r, g, b);
  _out << "} ";
  nl();
  _out << "    DrawStyle { lineWidth " << lineWidth << "} ";
  nl();
  _out << "    Coordinate3 { ";
  nl();
  _out << "      point [ ";
  for (int k = 0; k < 8; ++k) {
    const Vector3f corner((k & 4) ? q.x : p.x, (k & 2) ? q.y : p.y, (k & 1) ? q.z : p.z);
    _out << "        ";
    point(corner);
    if (k < 7) _out << ",\n";
  }
  _out << "] ";
  nl();
  _out << "    } ";
  nl();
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
  indent() << "Separator { ";
  nl();
  indent() << "  Material { diffuseColor ";
  colour(r, g, b);
  _out << "} ";
  nl();
  indent() << "  DrawStyle { lineWidth " << lineWidth << "} ";
  nl();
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
