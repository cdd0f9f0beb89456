#include "Creator3D.h"

#include <QFile>
#include <QSaveFile>
#include <locale>
#include <string>

#include "Console.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "InventorArrow.h"
#include "InventorNodes.h"

namespace Viraz {

using detail::inventorHexPattern;
using detail::writeInventorQuoted;

Creator3D::Creator3D() {
  _buffer.imbue(std::locale::classic());
  _buffer << "#Inventor V2.1 ascii" << '\n' << '\n' << "Separator { ";
}

Creator3D::~Creator3D() = default;

void Creator3D::colour(float r, float g, float b) { detail::writeInventorTriple(_buffer, r, g, b); }

void Creator3D::point(const Vector3f& p) { detail::writeInventorPoint(_buffer, p); }

void Creator3D::startPoints(short pointSize, float r, float g, float b) {
  _buffer << "Separator { " << "Material { " << "diffuseColor ";
  colour(r, g, b);
  _buffer << "} " << "MaterialBinding { value PER_PART } " << "DrawStyle { pointSize "
          << pointSize << "} " << "Coordinate3 { " << "point [ ";
}

void Creator3D::insert_point(float x, float y, float z) { insert_point(Vector3f(x, y, z)); }

void Creator3D::insert_point(const Vector3f& p) {
  point(p);
  _buffer << ",";
}

void Creator3D::finish_points() { _buffer << "] " << "} " << "PointSet { } " << "} "; }

void Creator3D::add_a_point(float x, float y, float z, short pointSize, float r, float g,
                            float b) {
  add_a_point(Vector3f(x, y, z), pointSize, r, g, b);
}

void Creator3D::add_a_point(const Vector3f& p, short pointSize, float r, float g, float b) {
  startPoints(pointSize, r, g, b);
  insert_point(p);
  finish_points();
}

void Creator3D::add_text_string(float x, float y, float z, const char* text, float r, float g,
                                float b) {
  add_text_string(Vector3f(x, y, z), text, r, g, b);
}

void Creator3D::add_text_string(const Vector3f& p, const char* text, float r, float g, float b) {
  _buffer << "Separator { " << "Material { diffuseColor ";
  colour(r, g, b);
  _buffer << "} " << "Transform { translation ";
  point(p);
  _buffer << "} " << "Text2 { string \" ";
  writeInventorQuoted(_buffer, text);
  _buffer << "\" " << "} " << "} ";
}

void Creator3D::add_a_line(const Vector3f& start, const Vector3f& end, short lineWidth, float r,
                           float g, float b, unsigned short linePattern) {
  _buffer << "Separator { " << "Material { diffuseColor ";
  colour(r, g, b);
  _buffer << "} " << "DrawStyle { lineWidth " << lineWidth << " linePattern "
          << inventorHexPattern(linePattern) << " } " << "Coordinate3 { " << "point [ ";
  point(start);
  _buffer << ",";
  point(end);
  _buffer << "] " << "} " << "LineSet { } " << "} ";
}

void Creator3D::add_a_arrow(const Vector3f& start, const Vector3f& end, short lineWidth, float r,
                            float g, float b, unsigned short /*linePattern*/) {
  const detail::InventorArrow a = detail::makeInventorArrow(start, end);
  _buffer << "Separator { " << "Material { diffuseColor ";
  colour(r, g, b);
  _buffer << "} " << "DrawStyle { lineWidth " << lineWidth << "} " << "Coordinate3 { "
          << "point [ ";
  point(start);
  _buffer << ",";
  point(a.shaftEnd);
  _buffer << "] " << "} " << "LineSet { } " << "Transform { " << "translation ";
  point(a.coneCentre);
  _buffer << " " << "rotation ";
  point(a.axis);
  _buffer << " " << static_cast<double>(a.angle) << "} " << "Cone { bottomRadius "
          << static_cast<double>(a.coneRadius) << " height " << static_cast<double>(a.coneHeight)
          << "} " << "} ";
}

void Creator3D::add_a_triangle(const Vector3f& p1, const Vector3f& p2, const Vector3f& p3,
                               bool filled, short lineWidth, float r, float g, float b) {
  _buffer << "Separator { " << "Material { diffuseColor ";
  colour(r, g, b);
  _buffer << "} " << "DrawStyle { lineWidth " << lineWidth << "} " << "Coordinate3 { "
          << "point [ ";
  point(p1);
  _buffer << ",";
  point(p2);
  _buffer << ",";
  point(p3);
  // The outline goes back to the first corner: a plain line set would leave the third edge out.
  _buffer << "," << "] " << "} " << "IndexedLineSet { coordIndex[ 0, 1, 2, 0, -1 ] } ";
  if (filled) _buffer << "IndexedFaceSet { coordIndex[ 0, 1, 2, -1 ] } ";
  _buffer << "} ";
}

void Creator3D::add_transformation(const Vector3f& translation, const Vector3f& rotationAxis,
                                   float angle) {
  _buffer << "Transform {" << "  translation ";
  point(translation);
  _buffer << "  rotation ";
  point(rotationAxis);
  _buffer << " " << static_cast<double>(angle) << "}";
}

void Creator3D::add_transformation(const Matrix4D& matrix) {
  const detail::InventorTransform t = detail::makeInventorTransform(matrix);
  add_transformation(t.translation, t.axis, t.angle);
}

void Creator3D::clear() { _buffer.clear(); }

void Creator3D::save_to_log_data() {
  _buffer << "} ";
  MsgConsoleObserver* bar = MsgConsoleSingleton::Instance().Get("StatusBar");
  if (bar) bar->Log(_buffer.str().c_str());
}

void Creator3D::save_to_external_file(const char* path) {
  static const char* const cannotOpen = "Creator3D::save_to_external_file(): cannot open file!";
  if (!path || !*path) throw ExceptionHandler(cannotOpen);
  // The scene is closed in the buffer only once the file holds it: a refused save leaves the
  // scene as it was, so that saving it again writes it closed once and not once per attempt.
  // (A spoiled buffer takes no text, the closing included.)
  const std::string text = _buffer.str() + (_buffer ? "} " : "");
  // Written to a new, exclusively created file beside the target and renamed over it when
  // complete, so a failed write never leaves a truncated scene in place of an earlier one, and
  // nothing already lying beside the target is followed or overwritten.
  const std::string target(path);
  std::string reason;
  if (!DocumentInfo::may_replace_by_save(target, &reason))
    throw ExceptionHandler("Creator3D::save_to_external_file(): cannot replace " + target + " (" +
                           reason + ")");
  QSaveFile out(QFile::decodeName(QByteArray(path)));
  if (!out.open(QIODevice::WriteOnly)) throw ExceptionHandler(cannotOpen);
  // A disk that takes part of a write says why only when it is asked for the rest.
  qint64 done = 0;
  for (qint64 n = 0; done < qint64(text.size()) && (n = out.write(text.data() + done, qint64(text.size()) - done)) > 0;)
    done += n;
  if (done != qint64(text.size())) {
    const std::string why = out.errorString().toStdString();
    out.cancelWriting();
    throw ExceptionHandler("Creator3D::save_to_external_file(): cannot write file! (" + why + ")");
  }
  if (!DocumentInfo::commit_save(out, &reason)) {
    if (out.error() == QFileDevice::RenameError) throw ExceptionHandler(cannotOpen);
    throw ExceptionHandler("Creator3D::save_to_external_file(): cannot write file! (" + reason + ")");
  }
  _buffer << "} ";
}

}  // namespace Viraz
