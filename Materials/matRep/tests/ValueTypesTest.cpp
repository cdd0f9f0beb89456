/*
 * Checks the value types behind material properties: constrained numbers, lists, maps, choices,
 * visual presets, vectors and matrices. Most tests set a value and read it back at an edge, such
 * as a null string, an index past the end or a zero vector. The property tests also look at who
 * owns a constraint record and what survives Copy(). The matrix tests build motions from known
 * parts and expect the decomposition to return those parts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MatMatrix4D.h"
#include "MatVisualMaterial.h"
#include "PropertyContainer.h"
#include "PropertyCurveFitting.h"
#include "PropertyGeneral.h"

using namespace matApp;
using matBase::Matrix4D;
using matBase::Vector3d;
using matBase::Vector3f;

namespace {
// Counts both notifications, so a test can tell a refused or silent change from one that was
// announced.
struct Counter : PropertyContainer {
  int before = 0, changed = 0;
  void onBeforeChange(const Property*) override { ++before; }
  void onChanged(const Property*) override { ++changed; }
};
}  // namespace

TEST(GeneralTypes, ConstraintRecordsAreOwnedPerCopy) {
  PropertyIntegerConstraint a;
  // setConstraints takes the heap record over; the test does not delete it.
  auto* record = new PropertyIntegerConstraint::Constraints{0, 10, 1, true};
  a.setConstraints(record);
  a.setValueNoEvent(4);
  {
    PropertyIntegerConstraint b(a);  // a deep copy: both may free their record
    EXPECT_NE(b.getConstraints(), a.getConstraints());
    EXPECT_EQ(b.getConstraints()->UpperBound, 10);
    PropertyIntegerConstraint c;
    c = a;
    EXPECT_NE(c.getConstraints(), a.getConstraints());
    // Self-assignment must not free the record before reading from it.
    c = c;
    EXPECT_EQ(c.getValue(), 4);
  }
  // b and c are gone by now, so a's record is readable only if they freed their own copies.
  EXPECT_EQ(a.getConstraints()->UpperBound, 10);
  // Passing the current record back must not delete it, or the property would be left with a
  // dangling pointer.
  a.setConstraints(a.getConstraints());  // the same record stays
  EXPECT_EQ(a.getConstraints(), record);
  PropertyFloatConstraint f;
  f.setConstraints(new PropertyFloatConstraint::Constraints{0, 1, 0.1, true});
  PropertyFloatConstraint g(f);
  EXPECT_NE(g.getConstraints(), f.getConstraints());

  PropertyPercent p;
  p.setValue(250);
  EXPECT_EQ(p.getValue(), 250);  // no clamping
  const auto* shared = p.getConstraints();
  p.setConstraints(new PropertyIntegerConstraint::Constraints{1, 2, 1, true});
  EXPECT_EQ(shared->UpperBound, 100);  // the shared record is never deleted
  // Copy() of a percent gives a plain PropertyInteger, so the constraints do not travel with it.
  std::unique_ptr<Property> copy(p.Copy());
  EXPECT_NE(dynamic_cast<PropertyInteger*>(copy.get()), nullptr);
  EXPECT_EQ(dynamic_cast<PropertyIntegerConstraint*>(copy.get()), nullptr);
  EXPECT_STREQ(copy->getEditorName(), "matGui::PropertyEditor::PropertyIntegerItem");
  PropertyPrecision precision;
  EXPECT_EQ(precision.getConstraints()->StepSize, 0.001);
}

TEST(GeneralTypes, ListsSetsAndMaps) {
  PropertyIntegerList list;
  list.setValues({1, 2, 3});
  // Setting a single value replaces the whole list; growing it afterwards fills up with zeros.
  list.setValue(5);
  EXPECT_EQ(list.getValues(), std::vector<long>{5});
  list.setSize(3);
  EXPECT_EQ(list.getValues(), (std::vector<long>{5, 0, 0}));
  EXPECT_EQ(list.getMemSize(), 24u);

  Counter counter;
  PropertyBoolList bits;
  bits.setContainer(&counter);
  bits.setSize(70);
  // 70 bits need two blocks of 64.
  EXPECT_EQ(bits.getValues().num_blocks(), 2u);
  EXPECT_EQ(counter.changed, 0);
  bits.set1Value(69, true);
  EXPECT_TRUE(bits.getValues()[69]);
  EXPECT_THROW(bits.set1Value(70, true), std::out_of_range);  // past the end: refused
  EXPECT_THROW(bits.set1Value(-1, true), std::out_of_range);
  // Just the valid write to bit 69 was announced: the two refused ones threw before notifying.
  EXPECT_EQ(counter.before, 1);
  bits.setValue(true);
  EXPECT_EQ(bits.getSize(), 1);
  EXPECT_EQ(bits.getMemSize(), 1u);

  PropertyMap map;
  // Reading a missing key gives an empty string and, unlike std::map, does not insert it.
  EXPECT_EQ(map["missing"], "");
  EXPECT_EQ(map.getSize(), 0);
  map.setValue("a", "1");
  map.setValue("a", "2");
  EXPECT_EQ(map.getSize(), 1);
  EXPECT_EQ(map["a"], "2");

  PropertyStringList strings;
  strings.setValues(std::vector<std::string>{"a", "b", "c", "d", "e"});
  strings.setValues(std::list<std::string>{"x", "yy"});
  EXPECT_EQ(strings.getSize(), 2);
  // Counts characters without terminators: 1 + 2 = 3.
  EXPECT_EQ(strings.getMemSize(), 3u);

  PropertyColor colour;
  // Packed as RGBA with red in the top byte: 0xFF is red 1.0 and the low byte 0x80 is alpha
  // 128/255.
  colour.setValue(0xFF000080u);
  EXPECT_EQ(colour.getValue().r, 1.0f);
  EXPECT_EQ(colour.getValue().g, 0.0f);
  EXPECT_FLOAT_EQ(colour.getValue().a, 128.0f / 255.0f);

  PropertyString text;
  text.setContainer(&counter);
  counter.changed = 0;
  // A null C string is ignored here without a notification, while PropertyPath below throws on it.
  text.setValue(static_cast<const char*>(nullptr));
  EXPECT_EQ(counter.changed, 0);
  PropertyPath path;
  EXPECT_THROW(path.setValue(static_cast<const char*>(nullptr)), std::logic_error);
  EXPECT_TRUE(PropertyMatrix().getValue() == Matrix4D());
  EXPECT_TRUE(PropertyVector().getValue() == Vector3d());
}

TEST(GeneralTypes, OptionChoicesAndCurveFitRows) {
  const char* options[] = {"Linear", "Quadratic", nullptr};
  const char* abc[] = {"A", "B", "C", nullptr};
  PropertyEnumeration e;
  EXPECT_STREQ(e.getEditorName(), "matGui::PropertyEditor::PropertyEnumItem");
  e.setEnums(options);
  e.setValueNoEvent(1);
  // New choices keep the index while it still fits: 1 meant "Quadratic" and now means "B".
  e.setEnums(abc);
  EXPECT_EQ(e.getValue(), 1);
  e.setValue("C");
  EXPECT_EQ(e.getValue(), 2);
  // Index 7 lies beyond the three choices and becomes -1, for which there is no text to return.
  e.setValueNoEvent(7);
  EXPECT_EQ(e.getValue(), -1);
  EXPECT_THROW(e.getValueAsString(), const char*);
  // A floating value is cut toward zero, so -0.7 selects index 0 and not -1.
  e.setPathValue(ObjectIdentifier(nullptr, "e"), boost::any(-0.7));
  EXPECT_EQ(e.getValue(), 0);
  e.setPathValue(ObjectIdentifier(nullptr, "e"), boost::any(short(2)));
  EXPECT_EQ(e.getValue(), 2);
  PropertyEnumeration target;
  // Assignment shares the array pointer instead of duplicating the strings, so the array has to
  // outlive both properties.
  target = e;
  EXPECT_EQ(target.getEnums(), static_cast<const char**>(abc));  // the whole choice is copied
  std::unique_ptr<Property> copy(e.Copy());
  EXPECT_STREQ(copy->getEditorName(), "");

  PropertyCFEnum norm;
  EXPECT_STREQ(norm.getEditorName(), "matGui::PropertyEditor::PropertyCFEnumItem");
  norm.setValueNoEvent(0);
  norm.setEnums(options);
  EXPECT_EQ(norm.getValue(), 0);
  EXPECT_EQ(norm.getIndexFrom(), -1);
  std::unique_ptr<Property> normCopy(norm.Copy());
  EXPECT_STREQ(normCopy->getEditorName(), "");
  EXPECT_EQ(static_cast<PropertyCFEnum*>(normCopy.get())->getValue(), 0);

  PropertyCFTestData data;
  data.setValue("Tabular");
  EXPECT_EQ(data.getMemSize(), 7u);
  PropertyCurveFitting heading;
  std::vector<ObjectIdentifier> paths;
  heading.getPaths(paths);
  EXPECT_TRUE(paths.empty());
  // Paste needs a source of its own type; another property type ends in std::bad_cast.
  EXPECT_THROW(heading.Paste(data), std::bad_cast);
}

TEST(VisualPresets, PresetsAndUserDefined) {
  Material m;
  EXPECT_EQ(m.getType(), Material::USER_DEFINED);
  EXPECT_FLOAT_EQ(m.ambientColor.r, 0.002f);
  EXPECT_FLOAT_EQ(m.specularColor.g, 0.98f);
  EXPECT_FLOAT_EQ(m.shininess, 0.06f);
  m.set("Neon PHC");
  EXPECT_EQ(m.getType(), Material::NEON_PHC);
  EXPECT_FLOAT_EQ(m.emissiveColor.b, 0.414f);
  // A name that matches no preset changes the type but leaves the colours, so the emissive blue of
  // Neon PHC is still there.
  m.set("steel");
  EXPECT_EQ(m.getType(), Material::USER_DEFINED);
  EXPECT_FLOAT_EQ(m.emissiveColor.b, 0.414f);
  Material unknown("Unobtainium");
  EXPECT_EQ(unknown.diffuseColor.r, 0.0f);
  Material thirty(Material::MaterialType(30));
  EXPECT_EQ(int(thirty.getType()), 30);
  EXPECT_FLOAT_EQ(thirty.diffuseColor.r, 0.8f);
}

TEST(VectorsAndMatrices, VectorRules) {
  Vector3d v(1, 2, 3);
  EXPECT_EQ(v[3], 1);
  // The tolerance is one float epsilon, about 1.19e-7: 1e-7 rounds to one step above 1 and passes,
  // 2.4e-7 rounds to two steps and fails.
  EXPECT_TRUE(Vector3f(1, 0, 0) == Vector3f(1 + 1e-7f, 0, 0));
  EXPECT_FALSE(Vector3f(1, 0, 0) == Vector3f(1 + 2.4e-7f, 0, 0));
  Vector3d zero;
  zero.Normalize();
  EXPECT_TRUE(zero == Vector3d());
  Vector3d n(3, 0, 4);
  n.Normalize();
  EXPECT_DOUBLE_EQ(n.x, 0.6);
  // A zero vector has no direction, so the angle is reported as DBL_MAX.
  EXPECT_EQ(Vector3d().GetAngle(Vector3d(1, 0, 0)), DBL_MAX);
  EXPECT_DOUBLE_EQ(Vector3d(1, 0, 0).GetAngle(Vector3d(-1, 0, 0)), M_PI);
  EXPECT_TRUE((Vector3d(1, 0, 0) % Vector3d(0, 1, 0)) == Vector3d(0, 0, 1));
  // The componentwise product takes absolute values: 2 and -1 give 2, not -2.
  EXPECT_TRUE((Vector3d(2, 3, 4) & Vector3d(-1, 0, 2)) == Vector3d(2, 0, 8));
  EXPECT_TRUE(Vector3d(0, 0, 0).DistanceToLineSegment(Vector3d(1, 0, 0), Vector3d(1, 0, 0)) == Vector3d(1, 0, 0));
  // The result points from the point to the nearest spot on the segment. That spot is clamped to
  // the end (2, 0, 0), and (2, 0, 0) - (5, 1, 0) = (-3, -1, 0).
  EXPECT_TRUE(Vector3d(5, 1, 0).DistanceToLineSegment(Vector3d(), Vector3d(2, 0, 0)) == Vector3d(-3, -1, 0));
}

TEST(VectorsAndMatrices, MatrixRules) {
  Matrix4D m;
  EXPECT_EQ(m.analyse(), "Unity Matrix");
  EXPECT_EQ(m.toString(), "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ");
  Matrix4D back;
  // Cleared first, because a default matrix is already unity and would match without any parsing.
  back.nullify();
  back.fromString(m.toString());
  EXPECT_TRUE(back == m);
  m.move(Vector3d(1, 2, 3));
  EXPECT_EQ(m.analyse(), "Scale [1, 1, 1] with Translation");
  Matrix4D d(2., 0., 0., 0., 0., 3., 0., 0., 0., 0., 4., 0., 0., 0., 0., 1.);
  EXPECT_EQ(d.analyse(), "Scale [2, 3, 4]");
  Matrix4D r;
  r.rotZ(0.5);
  EXPECT_EQ(r.analyse(), "Rotation Matrix");
  r.scale(Vector3d(2, 2, 2));
  EXPECT_EQ(r.analyse(), "Scale and Rotate [ 2, 2, 2]");
  Matrix4D shear;
  shear[0][1] = 1;
  EXPECT_EQ(shear.analyse(), "Affine with det= 1");
  Matrix4D inv(2., 0., 0., 0., 0., 4., 0., 0., 0., 0., 8., 0., 0., 0., 0., 1.);
  inv.inverseGauss();
  EXPECT_DOUBLE_EQ(inv[2][2], 0.125);
  Matrix4D zero;
  zero.nullify();
  zero.inverseGauss();
  // A singular matrix has no inverse; the result is the unity matrix.
  EXPECT_TRUE(zero == Matrix4D());
  Matrix4D motion;
  motion.rotZ(M_PI / 2);
  // The turn maps (x, y) to (-y, x), and the shift adds (1, 0). The fixed point solves x = 1 - y
  // and y = x, giving (0.5, 0.5); the 5 along z is the slide t.
  motion.move(Vector3d(1, 0, 5));
  Vector3d base, dir;
  double angle = 0, t = 0;
  ASSERT_TRUE(motion.toAxisAngle(base, dir, angle, t));
  EXPECT_NEAR(angle, M_PI / 2, 1e-12);
  EXPECT_NEAR(t, 5, 1e-12);
  EXPECT_NEAR(base.x, 0.5, 1e-12);
  EXPECT_NEAR(base.y, 0.5, 1e-12);
  Matrix4D rigid = motion, general = motion;
  rigid.inverse();
  general.inverseGauss();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(rigid[i][j], general[i][j], 1e-12);
  // d scales by 2, 3 and 4, so it is no rigid motion and is refused.
  EXPECT_FALSE(d.toAxisAngle(base, dir, angle, t));
  EXPECT_EQ(Matrix4D().determinant(), 1.0);
}

// A rigid motion rounds its trace a little past 3 or -1 (a half turn about (1, 1, 0) comes out
// at -1.0000000000000004, a matrix read back with fewer digits anywhere inside the 0.01 that
// counts as orthonormal): the decomposition still gives the angle of the nearest rotation.
TEST(VectorsAndMatrices, AxisAngleOfTracesRoundedPastTheirBounds) {
  struct Case {
    Vector3d axis;
    double angle;
  };
  for (const Case& c : {Case{Vector3d(1, 1, 0), M_PI}, Case{Vector3d(0, 1, 1), M_PI}, Case{Vector3d(1, 2, 3), M_PI},
                        Case{Vector3d(0, 0, 1), M_PI}}) {
    Matrix4D m;
    m.rotLine(c.axis, c.angle);
    Vector3d base, dir, axis = c.axis;
    axis.Normalize();
    double angle = -1, t = -1;
    ASSERT_TRUE(m.toAxisAngle(base, dir, angle, t));
    EXPECT_NEAR(angle, c.angle, 1e-7) << axis.x << " " << axis.y << " " << axis.z;
    // A half turn about an axis or its opposite is the same motion, so the sign of dir is left
    // open.
    EXPECT_NEAR(std::fabs(dir * axis), 1.0, 1e-7) << axis.x << " " << axis.y << " " << axis.z;
    Vector3f fbase, fdir;
    float fangle = -1, ft = -1;
    ASSERT_TRUE(m.toAxisAngle(fbase, fdir, fangle, ft));
    EXPECT_NEAR(fangle, float(c.angle), 1e-6f);
  }
  // A half turn about a line that misses the origin, with a slide along it: the line found is
  // the one turned about, whether the trace came out at -1 or a rounding below it.
  struct Motion {
    Vector3d axis, through;
    double angle, slide;
  };
  // The last entry turns by 2.0 instead of pi, so an ordinary angle has to meet the same
  // expectations.
  for (const Motion& c : {Motion{Vector3d(1, 1, 0), Vector3d(1, -1, 2), M_PI, 0.0},
                          Motion{Vector3d(1, 1, 0), Vector3d(3, 0, -1), M_PI, 2.5},
                          Motion{Vector3d(0, 1, 1), Vector3d(4, 1, -1), M_PI, -1.0},
                          Motion{Vector3d(1, 2, 3), Vector3d(2, 0, 1), M_PI, 0.5},
                          Motion{Vector3d(0, 0, 1), Vector3d(1, 2, 7), M_PI, 3.0},
                          Motion{Vector3d(1, 2, 3), Vector3d(2, 0, 1), 2.0, 0.5}}) {
    Vector3d a = c.axis;
    a.Normalize();
    Matrix4D m;
    m.rotLine(c.through, c.axis, c.angle);
    m.move(a * c.slide);
    // For the second motion, through (3, 0, -1) less its part along the axis (1.5, 1.5, 0) gives
    // (1.5, -1.5, -1). The slide runs along the line and does not move it.
    const Vector3d nearest = c.through - a * (c.through * a);  // the line's point nearest the origin
    Vector3d base, dir;
    double angle = -1, t = 0;
    ASSERT_TRUE(m.toAxisAngle(base, dir, angle, t));
    const std::string what = "axis " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(a.z) +
                             ", angle " + std::to_string(c.angle);
    EXPECT_NEAR(angle, c.angle, 1e-7) << what;
    EXPECT_NEAR(std::fabs(dir * a), 1.0, 1e-7) << what;
    // t is measured along dir, so if dir comes out reversed t changes sign too; the product undoes
    // both.
    EXPECT_NEAR(t * (dir * a), c.slide, 1e-7) << what;
    EXPECT_NEAR(base.x, nearest.x, 1e-7) << what;
    EXPECT_NEAR(base.y, nearest.y, 1e-7) << what;
    EXPECT_NEAR(base.z, nearest.z, 1e-7) << what;
  }
  // The identity with its diagonal 0.002 long, orthonormal within the 0.01 allowed: no turn.
  Matrix4D nearUnity(1.002, 0., 0., 0., 0., 1.002, 0., 0., 0., 0., 1.002, 0., 0., 0., 0., 1.);
  Vector3d base, dir;
  double angle = -1, t = -1;
  ASSERT_TRUE(nearUnity.toAxisAngle(base, dir, angle, t));
  EXPECT_EQ(angle, 0.0);
  // Without a turn no axis is defined, and the x direction is returned.
  EXPECT_EQ(dir.x, 1.0);
}
