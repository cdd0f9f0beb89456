#pragma once

#include <sstream>

#include "Matrix4D.h"
#include "Vector3.h"

namespace Viraz {

/// Collects an Inventor 2.1 ASCII scene in memory, every node on one long line, and hands it
/// to the console's "StatusBar" observer or writes it to a file. The mesh code uses it to show
/// the points and lines it computes.
class Creator3D {
 public:
  Creator3D();
  virtual ~Creator3D();
  Creator3D(const Creator3D&) = delete;
  Creator3D& operator=(const Creator3D&) = delete;

  /// Opens a point set; close it with finish_points().
  void startPoints(short pointSize, float r, float g, float b);
  void insert_point(float x, float y, float z);
  void insert_point(const Vector3f& p);
  void finish_points();
  void add_a_point(float x, float y, float z, short pointSize, float r, float g, float b);
  void add_a_point(const Vector3f& p, short pointSize, float r, float g, float b);

  void add_text_string(float x, float y, float z, const char* text, float r, float g, float b);
  void add_text_string(const Vector3f& p, const char* text, float r, float g, float b);
  void add_a_line(const Vector3f& start, const Vector3f& end, short lineWidth, float r, float g,
                  float b, unsigned short linePattern);
  /// A line with a cone at its end; the pattern is not used.
  void add_a_arrow(const Vector3f& start, const Vector3f& end, short lineWidth, float r, float g,
                   float b, unsigned short linePattern);
  void add_a_triangle(const Vector3f& p1, const Vector3f& p2, const Vector3f& p3, bool filled,
                      short lineWidth, float r, float g, float b);
  /// Rotation angle in radians.
  void add_transformation(const Vector3f& translation, const Vector3f& rotationAxis, float angle);
  /// A rigid transformation: translation from the fourth column, axis and angle from
  /// Matrix4D::get_axis_and_angle (axis 0 0 0 and angle 0 when it is not rigid).
  void add_transformation(const Matrix4D& matrix);

  /// Resets the error state of the buffer; the text stays.
  void clear();
  /// Closes the scene and passes the whole text to the console observer named "StatusBar";
  /// without such an observer the text is dropped.
  void save_to_log_data();
  /// Closes the scene and writes it to the file (replacing it). Throws ExceptionHandler when
  /// the file cannot be written.
  void save_to_external_file(const char* path);

 private:
  void colour(float r, float g, float b);
  void point(const Vector3f& p);

  std::stringstream _buffer;
};

}  // namespace Viraz
