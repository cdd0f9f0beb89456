/*
 * Checks the Inventor scene text produced by two writers. Creator3D gathers a scene in a buffer
 * and hands it over on a save, to a file or to the status bar, while TopoShapeCreater writes
 * straight into the caller's stream and closes its outermost separator on close() or destruction.
 * Most tests compare exact text, spaces and line breaks included, so a change of layout shows up
 * here. The helpers read a scene back as a parser would, to check nesting and quoting apart from
 * the layout. The stream writer must be closed or destroyed before its text is complete.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Console.h"
#include "Creator3D.h"
#include "ExceptionHandler.h"
#include "Matrix4D.h"
#include "StatusBarStub.h"
#include "TestScratch.h"
#include "TopoShapeCreater.h"

using Viraz::Creator3D;
using Viraz::Matrix4D;
using Viraz::TopoShapeCreater;
using Viraz::Vector3d;
using Viraz::Vector3f;

namespace {

// The last separator is left open on purpose: an empty scene is this text plus the one closing
// brace that a save adds.
const std::string kHeader = "#Inventor V2.1 ascii\n\nSeparator { ";

using ConsoleTest::StatusBarStub;

// Separators, brackets and quotes of a scene must balance for a reader to take it.
void expectBalanced(const std::string& text) {
  int braces = 0, brackets = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Skips the character after a backslash, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
      // Braces and brackets inside a string are label text and must not be counted.
      continue;
    }
    if (c == '"') quoted = true;
    if (c == '{') ++braces;
    if (c == '}') --braces;
    if (c == '[') ++brackets;
    if (c == ']') --brackets;
    // Checked at each character, since a total of zero is not enough: "} {" also ends at zero but
    // closes a node that was never opened.
    ASSERT_GE(braces, 0) << text.substr(0, i);
    ASSERT_GE(brackets, 0) << text.substr(0, i);
  }
  EXPECT_EQ(braces, 0);
  EXPECT_EQ(brackets, 0);
  EXPECT_FALSE(quoted);
}

// The string fields of a scene as a reader takes them: a backslash takes the next character
// as it is, and a quote that no backslash takes ends the field. False when a field is left open.
bool readInventorStrings(const std::string& text, std::vector<std::string>& fields) {
  fields.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    std::string field;
    // The loop has no end condition of its own: it is left at the closing quote, or by returning
    // false when the text runs out. An unfinished field is not added to the list.
    for (++i;; ++i) {
      if (i >= text.size()) return false;
      // Steps onto the escaped character, which is then appended below like an ordinary one. The
      // four characters \\\" inside a field thus read back as the two characters \".
      if (text[i] == '\\') {
        if (++i >= text.size()) return false;
      } else if (text[i] == '"') {
        break;
      }
      field += text[i];
    }
    fields.push_back(field);
  }
  return true;
}

std::string arrowText(const Vector3f& start, const Vector3f& end) {
  std::ostringstream os;
  {
    // The writer lives in its own block because its destructor writes the final closing brace;
    // reading the stream earlier would give an unbalanced scene.
    TopoShapeCreater w(os);
    w.add_a_arrow(start, end, 1, 1, 1, 1, 0);
  }
  return os.str();
}

}  // namespace

TEST(Creator3D, EmptySceneFile) {
  const std::string dir = freshScratch();
  const std::string path = dir + "/empty.iv";
  Creator3D c;
  c.save_to_external_file(path.c_str());
  const std::string text = readFile(path);
  EXPECT_EQ(text, kHeader + "} ");
  EXPECT_EQ(text.substr(0, text.find('\n')), "#Inventor V2.1 ascii");
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));

  // Replacing an existing file; each save closes the scene once more.
  c.save_to_external_file(path.c_str());
  EXPECT_EQ(readFile(path), kHeader + "} } ");
}

TEST(Creator3D, SaveLeavesWhatLiesBesideTheTargetAlone) {
  // Entries planted where a fixed temporary name would go: a link to another file and a plain
  // file. Neither is followed, written or moved; the scene reaches the target only.
  const std::string dir = freshScratch();
  const std::string victim = dir + "/victim.txt";
  writeFile(victim, "keep me");
  struct Case {
    const char* what;
    std::string planted;
    bool link;
  } cases[] = {
      {"link at .part", dir + "/linked.iv.part", true},
      {"file at .part", dir + "/filed.iv.part", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.link)
      std::filesystem::create_symlink(victim, c.planted);
    else
      writeFile(c.planted, "planted");
    // Cuts at the last dot, so linked.iv.part gives the target linked.iv, whose planted neighbour
    // is then exactly the target's name plus .part.
    const std::string target = c.planted.substr(0, c.planted.rfind('.'));
    Creator3D scene;
    scene.save_to_external_file(target.c_str());
    // Had the save gone through the planted link and then moved it into place, the target would
    // now be a link and the victim would hold the scene.
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(readFile(target), kHeader + "} ");
    EXPECT_EQ(readFile(victim), "keep me");
    if (c.link)
      EXPECT_TRUE(std::filesystem::is_symlink(c.planted));
    else
      EXPECT_EQ(readFile(c.planted), "planted");
  }
  // Nothing else is left in the folder: the victim, the planted entries and the targets.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            std::ptrdiff_t(1 + 2 * std::size(cases)));

  // A target that is itself a link is written through: the link stays and its file gets the
  // scene.
  const std::string scene = dir + "/scene.iv";
  writeFile(scene, "old scene");
  const std::string shortcut = dir + "/shortcut.iv";
  std::filesystem::create_symlink(scene, shortcut);
  Creator3D c;
  c.save_to_external_file(shortcut.c_str());
  EXPECT_TRUE(std::filesystem::is_symlink(shortcut));
  EXPECT_EQ(readFile(scene), kHeader + "} ");
}

TEST(Creator3D, SmallSceneReachesTheStatusBar) {
  // The stub has to exist when save_to_log_data runs, as a scene saved without a status bar is
  // dropped.
  StatusBarStub bar;
  Creator3D c;
  c.add_a_point(1, 2, 3, 5, 1, 0, 0);
  c.add_a_line(Vector3f(0, 0, 0), Vector3f(1, 1, 0), 2, 0, 1, 0, 0xffff);
  // The label is written with a leading space and its quotes escaped, which makes it \" say
  // \\\"hi\\\"\" in the literal below.
  c.add_text_string(0.5f, 0, 0, "say \"hi\"", 0, 0, 1);
  // The cone takes the last unit of the arrow: with length 10 the shaft ends at 10 - 1 = 9, and
  // the cone, placed by its centre, sits at 9.5. The quarter turn about X brings the cone's own +Y
  // axis onto +Z.
  c.add_a_arrow(Vector3f(0, 0, 0), Vector3f(0, 0, 10), 1, 1, 1, 0, 0);
  c.add_a_triangle(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), true, 1, 0.5f, 0.5f,
                   0.5f);
  Matrix4D m;
  // The move comes after the rotation and is not turned by it, so the translation stays 1 2 3. In
  // the opposite order the quarter turn would make it -2 1 3.
  m.rotZ(std::numbers::pi / 2);
  m.move(Vector3d(1, 2, 3));
  c.add_transformation(m);
  // startPoints opens the separator and the point list, and finish_points closes them; points
  // inserted in between belong to that one set.
  c.startPoints(3, 0, 0, 0);
  // The default stream precision of six significant digits turns 1234567 into 1.23457e+06, so
  // large coordinates lose their last digits.
  c.insert_point(1234567, 0.25f, -1);
  c.insert_point(Vector3f(0, 0, 0));
  c.finish_points();
  c.save_to_log_data();

  ASSERT_EQ(bar.logs.size(), 1u);
  const std::string expected =
      kHeader +
      "Separator { Material { diffuseColor 1 0 0} MaterialBinding { value PER_PART } "
      "DrawStyle { pointSize 5} Coordinate3 { point [ 1 2 3,] } PointSet { } } "
      "Separator { Material { diffuseColor 0 1 0} DrawStyle { lineWidth 2 linePattern 0xffff } "
      "Coordinate3 { point [ 0 0 0,1 1 0] } LineSet { } } "
      "Separator { Material { diffuseColor 0 0 1} Transform { translation 0.5 0 0} "
      "Text2 { string \" say \\\"hi\\\"\" } } "
      "Separator { Material { diffuseColor 1 1 0} DrawStyle { lineWidth 1} "
      "Coordinate3 { point [ 0 0 0,0 0 9] } LineSet { } "
      "Transform { translation 0 0 9.5 rotation 1 0 0 1.5708} "
      "Cone { bottomRadius 0.5 height 1} } "
      "Separator { Material { diffuseColor 0.5 0.5 0.5} DrawStyle { lineWidth 1} "
      "Coordinate3 { point [ 0 0 0,1 0 0,0 1 0,] } "
      "IndexedLineSet { coordIndex[ 0, 1, 2, 0, -1 ] } "  // the outline closes: three edges
      "IndexedFaceSet { coordIndex[ 0, 1, 2, -1 ] } } "
      "Transform {  translation 1 2 3  rotation 0 0 1 1.5708}"
      "Separator { Material { diffuseColor 0 0 0} MaterialBinding { value PER_PART } "
      "DrawStyle { pointSize 3} Coordinate3 { point [ 1.23457e+06 0.25 -1,0 0 0,] } "
      "PointSet { } } "
      "} ";
  EXPECT_EQ(bar.logs[0], expected);
  expectBalanced(bar.logs[0]);
}

TEST(Creator3D, FailuresAndStreamState) {
  // Without a status bar the scene is dropped quietly.
  Creator3D quiet;
  quiet.save_to_log_data();

  const std::string dir = freshScratch();
  Creator3D c;
  const std::string missing = dir + "/no/such/folder/scene.iv";
  try {
    // Reaching the next line means that nothing was thrown, which must count as a failure of its
    // own, because the check on the message sits in the handler and would simply be skipped.
    c.save_to_external_file(missing.c_str());
    ADD_FAILURE() << "no exception";
  } catch (const Viraz::ExceptionHandler& e) {
    EXPECT_STREQ(e.what(), "Creator3D::save_to_external_file(): cannot open file!");
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_THROW(c.save_to_external_file(nullptr), Viraz::ExceptionHandler);

  // A folder in the way: the earlier file is kept, nothing is left behind.
  const std::string blocked = dir + "/blocked.iv";
  std::filesystem::create_directory(blocked);
  // The target's parent folder exists this time, so the refusal comes from the folder that
  // occupies the target's own name.
  EXPECT_THROW(c.save_to_external_file(blocked.c_str()), Viraz::ExceptionHandler);
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  EXPECT_FALSE(std::filesystem::exists(blocked + ".part"));

  // A null text spoils the buffer until clear().
  StatusBarStub bar;
  Creator3D t;
  // Inserting a null const char* sets the stream's badbit, after which further output is
  // discarded. clear() has to reset that state as well as the text, or the point added next would
  // be missing.
  t.add_text_string(Vector3f(0, 0, 0), nullptr, 1, 1, 1);
  t.clear();
  t.add_a_point(0, 0, 0, 1, 1, 1, 1);
  t.save_to_log_data();
  ASSERT_EQ(bar.logs.size(), 1u);
  // After PointSet's own braces come two more: one closes the point's separator, the other the
  // scene's.
  EXPECT_NE(bar.logs[0].find("PointSet { } } } "), std::string::npos);
}

// A save that is refused leaves the scene as it was: saved afterwards, it is closed once, as if
// the refused attempts had never been made.
TEST(Creator3D, ARefusedSaveLeavesTheSceneAsItWas) {
  const std::string dir = freshScratch();
  const std::string blocked = dir + "/blocked.iv";
  std::filesystem::create_directory(blocked);
  // Two different refusals: a path whose folder does not exist, and a path already taken by a
  // folder.
  const std::string refused[] = {dir + "/no/such/folder/scene.iv", blocked};
  Creator3D c;
  c.add_a_point(1, 2, 3, 4, 1, 0, 0);
  // A twin built by the same calls and saved just once gives the reference text.
  Creator3D same;
  same.add_a_point(1, 2, 3, 4, 1, 0, 0);
  const std::string expected = dir + "/expected.iv";
  same.save_to_external_file(expected.c_str());
  // If each refused attempt left its closing brace in the buffer, the later save would end in
  // three of them instead of one.
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    EXPECT_THROW(c.save_to_external_file(path.c_str()), Viraz::ExceptionHandler);
  }
  const std::string saved = dir + "/saved.iv";
  c.save_to_external_file(saved.c_str());
  const std::string text = readFile(saved);
  EXPECT_EQ(text, readFile(expected));
  // A plain count is enough here because the scene has no label that could contain a brace.
  EXPECT_EQ(std::count(text.begin(), text.end(), '{'), std::count(text.begin(), text.end(), '}'));
}

TEST(InventorArrow, ConeTurnsOntoTheArrowDirection) {
  // The cone's own axis is +Y, so +Y needs no turn and -Y needs half a turn. For -Y the cross
  // product with +Y is zero and gives no axis, so Z is expected. A zero-length arrow has no
  // direction at all: it gets a unit axis, angle 0 and a cone of size 0, with no division by its
  // length showing up in the text.
  const struct {
    const char* what;
    Vector3f end;
    const char* transform;  // translation, then the rotation line
    const char* cone;
  } cases[] = {
      {"+Z", Vector3f(0, 0, 10), "      translation 0 0 9.5 \n      rotation 1 0 0 1.5708\n",
       "bottomRadius 0.5 height 1"},
      {"+Y", Vector3f(0, 10, 0), "      translation 0 9.5 0 \n      rotation 0 0 1 0\n",
       "bottomRadius 0.5 height 1"},
      {"-Y", Vector3f(0, -10, 0), "      translation 0 -9.5 0 \n      rotation 0 0 1 3.14159\n",
       "bottomRadius 0.5 height 1"},
      {"zero length", Vector3f(0, 0, 0), "      translation 0 0 0 \n      rotation 0 0 1 0\n",
       "bottomRadius 0 height 0"},
  };
  for (const auto& c : cases) {
    const std::string text = arrowText(Vector3f(0, 0, 0), c.end);
    EXPECT_NE(text.find(c.transform), std::string::npos) << c.what << "\n" << text;
    EXPECT_NE(text.find(c.cone), std::string::npos) << c.what;
    expectBalanced(text);
  }
  // The rotation written turns the cone's +Y onto the arrow for any direction.
  std::mt19937 rng(3);
  std::normal_distribution<float> n;
  for (int i = 0; i < 50; ++i) {
    Vector3f dir(n(rng), n(rng), n(rng));
    // Random directions practically never hit the exact opposite of +Y, so it is put in by hand.
    if (i == 0) dir = Vector3f(0, -1, 0);
    if (i == 1) dir = Vector3f(1e-30f, -1, 0);
    const Vector3f start(1, 2, 3);
    // The arrow starts away from the origin, so a writer that took the end point for the direction
    // would fail.
    std::istringstream in(arrowText(start, start + dir * 4.0f));
    std::string line;
    Vector3d axis;
    double angle = 0;
    while (std::getline(in, line))
      if (line.find("rotation") != std::string::npos) {
        // Skips the eight letters of "rotation" and reads the axis and then the angle in radians,
        // as they stand in the file.
        std::istringstream fields(line.substr(line.find("rotation") + 8));
        fields >> axis.x >> axis.y >> axis.z >> angle;
      }
    Matrix4D r;
    r.rotate_axis(axis, angle);
    // Applies the parsed rotation to the cone's +Y axis; the result must be the arrow's unit
    // direction.
    Vector3d up = r * Vector3d(0, 1, 0);
    Vector3d want(dir.x, dir.y, dir.z);
    want.Normalize();
    // The tolerance allows for the six significant digits to which the text rounds axis and angle.
    EXPECT_NEAR((up - want).Length(), 0.0, 1e-4) << dir.x << " " << dir.y << " " << dir.z;
    // The axis length is checked by itself, as the comparison above does not show whether the
    // written axis was already of unit length.
    EXPECT_NEAR(axis.Length(), 1.0, 1e-4);
  }
}

TEST(TopoShapeCreater, ShapeExportOfOneFace) {
  std::ostringstream os;
  {
    // The constructor already writes the header line and opens the outermost separator, so
    // start_separator below opens a second, nested one.
    TopoShapeCreater w(os);
    w.start_separator();
    w.addShapeHints(0.5f);
    // The calls must come in this order: begin_points opens the node and its list, addPoints fills
    // it and finish_points closes both. No line break follows the opening bracket, so the first
    // point's indentation lands on the same line.
    w.begin_points();
    w.addPoints({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
    w.finish_points();
    // The -1 ends the face; the writer passes it through like the other indexes.
    w.addIndexedFaceSet({0, 1, 2, -1});
    w.finish_separator();
  }  // the destructor closes the outermost separator
  EXPECT_EQ(os.str(),
            "#Inventor V2.1 ascii\n"
            "\n"
            "Separator { \n"
            "  Separator { \n"
            "    ShapeHints {\n"
            "      creaseAngle 0.5\n"
            "    }\n"
            "    Coordinate3 { \n"
            "      point [         0 0 0,\n"
            "        1 0 0,\n"
            "        0 1 0,\n"
            "      ]\n"
            "    }\n"
            "    IndexedFaceSet { \n"
            "      coordIndex [ \n"
            "        0, 1, 2, -1 ] \n"
            "    } \n"
            "  }\n"
            "}\n");
  expectBalanced(os.str());
}

TEST(TopoShapeCreater, IndexLinesOfEightAndClosing) {
  // Fewer than four indexes write nothing at all, as a triangle already takes three and its
  // closing -1. A line holds eight: with nine the last one wraps, and with exactly eight the break
  // after the full line still comes, leaving an empty line behind the bracket.
  const struct {
    int count;
    const char* body;  // what follows "IndexedFaceSet { \n  coordIndex [ \n"
  } cases[] = {
      {3, nullptr},
      {4, "    0, 1, 2, 3 ] \n} \n"},
      {8, "    0, 1, 2, 3, 4, 5, 6, 7 ] \n\n} \n"},
      {9, "    0, 1, 2, 3, 4, 5, 6, 7, \n    8 ] \n} \n"},
  };
  for (const auto& c : cases) {
    std::ostringstream os;
    TopoShapeCreater w(os);
    w.close();
    w.close();  // only once
    // Drops the header and the closing brace, so that the comparison sees the face set alone.
    os.str("");
    std::vector<std::int32_t> idx;
    for (int i = 0; i < c.count; ++i) idx.push_back(i);
    w.addIndexedFaceSet(idx);  // after close the indentation is 0
    if (!c.body)
      EXPECT_EQ(os.str(), "") << c.count;
    else
      EXPECT_EQ(os.str(), std::string("IndexedFaceSet { \n  coordIndex [ \n") + c.body) << c.count;
  }
  std::ostringstream closed;
  {
    // An explicit close() followed by the destructor must still give a single closing brace.
    TopoShapeCreater w(closed);
    w.close();
  }
  EXPECT_EQ(closed.str(), "#Inventor V2.1 ascii\n\nSeparator { \n}\n");
}

TEST(TopoShapeCreater, NodesWrittenLineByLine) {
  std::ostringstream os;
  TopoShapeCreater w(os);
  // Returns what was written since the last call and empties the stream, so each comparison below
  // covers one node.
  auto take = [&os] {
    std::string s = os.str();
    os.str("");
    return s;
  };
  // Throws away the header and the opening separator written by the constructor.
  take();
  w.add_material(1, 0.5f, 0, 0);
  EXPECT_EQ(take(), "  Material { \n    diffuseColor 1 0.5 0\n  } \n");
  // The transparency line appears only for a value other than 0, as the two calls show.
  w.add_material(1, 0.5f, 0, 0.5f);
  EXPECT_EQ(take(), "  Material { \n    diffuseColor 1 0.5 0\n    transparency 0.5\n  } \n");
  // This node prints the pattern in decimal, 0xffff as 65535, whereas the line nodes further down
  // print it in hexadecimal.
  w.add_draw_style(2, 3, 0xffff, "LINES");
  EXPECT_EQ(take(),
            "  DrawStyle {\n    style LINES\n    pointSize 2\n    lineWidth 3\n"
            "    linePattern 65535\n  }\n");
  w.add_material_binding("PER_FACE");
  EXPECT_EQ(take(), "  MaterialBinding { value PER_FACE } \n");
  w.add_coord_set();
  EXPECT_EQ(take(), "  PointSet { } \n");
  w.add_text_string(1, 2, 3, "label", 0, 0, 1);
  EXPECT_EQ(take(),
            "  Separator { \n    Material { diffuseColor 0 0 1} \n"
            "    Transform { translation 1 2 3} \n    Text2 { string \" label\" } \n  }\n");
  w.add_transformation(Vector3f(1, 2, 3), Vector3f(0, 0, 1), 0.25f);
  EXPECT_EQ(take(), "  Transform {\n    translation 1 2 3\n    rotation 0 0 1 0.25\n  }\n");
  // The element at [0][1] adds y to x, a shear that no axis and angle can express. The writer then
  // gives a zero rotation but keeps the translation, taken from the last column: 7 in y.
  Matrix4D sheared;
  sheared[0][1] = 1;
  sheared[1][3] = 7;
  w.add_transformation(sheared);
  EXPECT_EQ(take(), "  Transform {\n    translation 0 7 0\n    rotation 0 0 0 0\n  }\n");
  w.add_cylinder(1.5f, 4);
  EXPECT_EQ(take(),
            "  Cylinder {\n    radius 1.5\n    height 4\n    parts (SIDES | TOP | BOTTOM)\n  }\n");

  w.start_separator();  // fixed-indentation nodes ignore the nesting
  take();
  w.add_a_line(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 2, 1, 0, 0, 0xffff);
  EXPECT_EQ(take(),
            "  Separator { \n    Material { diffuseColor 1 0 0} \n"
            "    DrawStyle { lineWidth 2 linePattern 0xffff } \n    Coordinate3 { \n"
            "      point [ 0 0 0,1 0 0 ] \n    } \n    LineSet { } \n  } \n");
  w.addLineSet({}, 1, 0, 0, 0, 0xf0f0);
  EXPECT_NE(take().find("      point [  ] \n"), std::string::npos);
  w.addLineSet({Vector3f(0, 0, 0), Vector3f(1, 1, 1)}, 1, 0, 0, 0, 0xf0f0);
  EXPECT_EQ(take(),
            "  Separator { \n    Material { diffuseColor 0 0 0} \n"
            "    DrawStyle { lineWidth 1 linePattern 0xf0f0 } \n    Coordinate3 { \n"
            "      point [ 0 0 0,\n          1 1 1 ] \n    } \n    LineSet { \n"
            "      numVertices [  -1  ] \n    } \n  } \n");
  // With false for the filled flag only the outline is written, and no face set. Index 0 is
  // repeated before the -1 to close the triangle.
  w.add_a_triangle(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), false, 1, 1, 1, 1);
  EXPECT_EQ(take(),
            "  Separator { \n    Material { diffuseColor 1 1 1} \n    DrawStyle { lineWidth 1} \n"
            "    Coordinate3 { \n      point [ 0 0 0,1 0 0,0 1 0] \n    } \n"
            "    IndexedLineSet { coordIndex[ 0, 1, 2, 0, -1 ] } \n\n  } \n");
  // The two direction vectors are scaled by the lengths without being normalised first: x runs
  // from 1 to 1 + 1 * 2 = 3, and y from 0 to 3 * 1 = 3.
  w.add_a_plane(Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 1, 0), 1, 3, true, 1, 1, 1, 1);
  const std::string plane = take();
  EXPECT_NE(plane.find("      point [ 1 0 0,3 0 0,3 3 0,1 3 0] \n"), std::string::npos);
  EXPECT_NE(plane.find("    IndexedLineSet { coordIndex[ 0, 1, 2, 3, 0, -1 ] } \n"
                       "    FaceSet { } \n"),
            std::string::npos);
  // A corner's index is made of three bits: 4 selects the far x, 2 the far y and 1 the far z.
  // Corner 5 = 4 + 1 is therefore (1, 0, 3) and corner 7 is (1, 2, 3). The outline 0, 2, 6, 4 has
  // no 1 bit and lies in z = 0; 1, 5, 7, 3 lies in z = 3.
  w.add_a_boundingbox(Vector3f(0, 0, 0), Vector3f(1, 2, 3), 1, 1, 1, 1);
  const std::string box = take();
  EXPECT_NE(box.find("      point [         0 0 0,\n        0 0 3,\n"), std::string::npos);
  EXPECT_NE(box.find("        1 0 3,\n"), std::string::npos);  // corner 5
  EXPECT_NE(box.find("        1 2 3] \n"), std::string::npos);
  EXPECT_NE(box.find("coordIndex[ 0, 2, 6, 4, 0, -1,\n        1, 5, 7, 3, 1, -1,\n"),
            std::string::npos);
  EXPECT_NE(box.find("5, 1, 0, 4, 5, -1 ] } \n  } \n"), std::string::npos);
  expectBalanced(box);

  // Two by two control points take four vectors. The knot lists do not wrap at a fixed width: u
  // breaks after four of its six knots and v after two of its four, which leaves two on the last
  // line each time.
  w.add_Nurbs_surface({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 1)},
                      2, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1});
  EXPECT_EQ(take(),
            "  Separator { \n    Coordinate3 { \n      point [ 0 0 0,\n          1 0 0,\n"
            "          0 1 0,\n          1 1 1 ]\n    }\n    NurbsSurface { \n"
            "      numUControlPoints 2\n      numVControlPoints 2\n"
            "      uKnotVector [ 0, 0, 0, 1,\n          1, 1 ]\n"
            "      vKnotVector [ 0, 0,\n          1, 1 ]\n    }\n  }\n");

  // A null style spoils the caller's stream; the writer goes on as the stream allows.
  w.add_draw_style(1, 1, 1, nullptr);
  EXPECT_TRUE(os.bad());
}

TEST(TopoShapeCreater, HonoursTheCallersFormatting) {
  std::ostringstream os;
  // The format is set before the writer exists and has to survive its constructor: 2.5 then prints
  // as 2.50 and one third as 0.33.
  os.setf(std::ios::fixed);
  os.precision(2);
  {
    TopoShapeCreater w(os);
    w.insert_point(1, 2.5f, 1.0f / 3);
  }
  EXPECT_NE(os.str().find("  1.00 2.50 0.33,\n"), std::string::npos);
}

TEST(InventorWriters, TextLabelsReadBackAsTheyWereGiven) {
  // A backslash before the closing quote would take that quote into the label, and the rest of
  // the scene with it.
  const char* const labels[] = {
      "plain", "C:\\temp\\", "ends in \\", "say \"hi\"", "\\\"", "\\\\", "two\nlines", "",
  };
  for (const char* label : labels) {
    SCOPED_TRACE(label);
    // A new stub for each label starts with an empty log, so the single entry expected below
    // belongs to this label.
    StatusBarStub bar;
    Creator3D c;
    c.add_text_string(0, 0, 0, label, 1, 1, 1);
    c.add_text_string(1, 0, 0, "after", 1, 1, 1);
    c.save_to_log_data();
    std::ostringstream os;
    {
      TopoShapeCreater w(os);
      w.add_text_string(0, 0, 0, label, 1, 1, 1);
      w.add_text_string(1, 0, 0, "after", 1, 1, 1);
    }
    ASSERT_EQ(bar.logs.size(), 1u);
    // Both writers have to pass the same check, though their layouts differ; only the strings read
    // back are compared.
    for (const std::string& scene : {bar.logs[0], os.str()}) {
      std::vector<std::string> fields;
      ASSERT_TRUE(readInventorStrings(scene, fields)) << scene;
      // The leading space is added by the writers and is not part of the label. The second label
      // proves that the first one ended at its own quote: an unescaped final backslash would have
      // merged the two fields.
      EXPECT_EQ(fields, (std::vector<std::string>{std::string(" ") + label, " after"})) << scene;
      expectBalanced(scene);
    }
  }
}
