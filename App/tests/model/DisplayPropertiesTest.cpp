// The colour, graphics-material and topology-data properties: their values and change
// protocol, their attribute readers, and an object holding all three saved into the project
// file (checked with h5dump), reopened equal, and reopened with attributes of the wrong type
// keeping the defaults.

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <typeinfo>

#include <hdf5.h>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "Hdf5Utilities.h"
#include "ModelTestSupport.h"
#include "PersistenceHelpers.h"
#include "PropertyAdvancedTopoData.h"
#include "PropertyColor.h"
#include "PropertyGfxMaterial.h"
#include "TypeInfo.h"

using Obj::ApplicationDPImporter;
using Obj::Color;
using Obj::GfxMaterial;
using Obj::Property;
using Obj::PropertyColor;
using Obj::PropertyGfxMaterial;

namespace displaytest {

/// Triangles with a placement: the topology data of the test property. It stores its points
/// and facets in the group it is given.
class Triangles : public Data::AdvancedTopoData {
 public:
  // A point is three doubles (24 bytes) and a facet three 32-bit indices (12 bytes), so three
  // points and one facet count as 84. The placement is not counted.
  std::uint32_t get_memory_usage() const override {
    return static_cast<std::uint32_t>(points.size() * 24 + facets.size() * 12);
  }
  void save(Hdf5FileWriter& writer, const std::string& path) override {
    // Without points nothing is written and no group is opened, not even for facets. On reading,
    // the missing attributes then leave the object as it was, which is how an empty shape comes
    // back empty.
    if (points.empty()) return;
    std::vector<double> xyz;
    // Flattened to x, y, z per point, since the attribute is a plain list of numbers; three points
    // give nine values. The facets below are flattened the same way, and resume() relies on both
    // orders.
    for (const auto& p : points) xyz.insert(xyz.end(), {p.x, p.y, p.z});
    std::vector<unsigned int> corners;
    for (const Facet& f : facets) corners.insert(corners.end(), {f.I1, f.I2, f.I3});
    Hdf5GroupResource group = Obj::persist::openGroup(writer, path);
    Obj::persist::writeAttributeOrThrow(*group, "ShapePoints", xyz, "Unable to write ShapePoints.");
    Obj::persist::writeAttributeOrThrow(*group, "ShapeFacets", corners, "Unable to write ShapeFacets.");
  }
  // Reads and checks both lists into locals before touching a member, so a missing attribute, a
  // length that is not a multiple of three or a bad index keeps the old points and facets
  // together. Do not move an assignment above the last check.
  void resume(Hdf5FileReader& reader, const std::string& path) override {
    const Hdf5Group* group = Obj::persist::groupAt(reader, path);
    std::vector<double> xyz;
    std::vector<unsigned int> corners;
    if (!ApplicationDPImporter::resumeAttribute(group, "ShapePoints", xyz) || xyz.size() % 3 != 0) return;
    if (!ApplicationDPImporter::resumeAttribute(group, "ShapeFacets", corners) || corners.size() % 3 != 0) return;
    const std::size_t count = xyz.size() / 3;
    // A corner is an index into the points just read, so the valid range is 0 to count - 1. With
    // three points, 2 passes and 7 drops the whole shape. Indices are unsigned, so there is no
    // lower bound to test.
    for (unsigned int corner : corners) {
      if (corner >= count) return;
    }
    points.clear();
    for (std::size_t k = 0; k < count; ++k) points.emplace_back(xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]);
    facets.clear();
    // Stepping by three is within bounds only because the length was checked to be a multiple of
    // three; {0, 1, 2, 2, 1, 0} becomes the facets {0, 1, 2} and {2, 1, 0}.
    for (std::size_t k = 0; k < corners.size(); k += 3) facets.push_back({corners[k], corners[k + 1], corners[k + 2]});
  }
  std::vector<const char*> get_element_types() const override { return {"Face"}; }
  // The type name is ignored: whatever is asked for, the answer is the number of facets, matching
  // the single "Face" type above.
  unsigned long get_number_of_subelements(const char*) const override { return facets.size(); }
  Data::Segment* get_subelement(const char*, unsigned long) const override { return nullptr; }
  // Only records the matrix; the points stay where they are. transform_topology() does the
  // opposite: it moves the points and leaves the placement alone.
  void set_tranformation(const Viraz::Matrix4D& m) override { placement = m; }
  Viraz::Matrix4D get_tranformation() const override { return placement; }
  void transform_topology(const Viraz::Matrix4D& m) override {
    for (auto& p : points) p = m * p;
  }
  // Taken from the stored points alone, without applying the placement. With no points the box is
  // returned as its constructor left it.
  BoundingBox get_boundingbox() const override {
    BoundingBox box;
    if (points.empty()) return box;
    // Starting from the first point rather than from zero keeps the origin out of the box: points
    // from (1, 1, 1) to (3, 4, 2) must not give a minimum of 0.
    box.minimum = box.maximum = points.front();
    for (const auto& p : points) {
      box.minimum.Set(std::min(box.minimum.x, p.x), std::min(box.minimum.y, p.y), std::min(box.minimum.z, p.z));
      box.maximum.Set(std::max(box.maximum.x, p.x), std::max(box.maximum.y, p.y), std::max(box.maximum.z, p.z));
    }
    return box;
  }
  // The output vectors are overwritten, not appended to. Accuracy and flags are ignored, because
  // the facets are already stored and nothing has to be approximated.
  void get_faces(std::vector<Viraz::Vector3<double>>& outPoints, std::vector<Facet>& outFacets, float,
                 std::uint16_t) const override {
    outPoints = points;
    outFacets = facets;
  }

  std::vector<Viraz::Vector3<double>> points;
  std::vector<Facet> facets;
  Viraz::Matrix4D placement;
};

/// A topology-data property over the triangles: a copy is deep, a paste shares the data.
class PropertyTriangles : public Obj::PropertyAdvancedTopoData {
  // Pairs with the KV_TYPESYSTEM_SOURCE line further down; init() must have run before the class's
  // type id is used, which ensureDisplayTypes() takes care of.
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyTriangles() : data(new Triangles()) {}

  // The change runs inside setNotified(), so the container hears "before" ahead of it and
  // "changed" after it. The data is edited in place: a property that shares it through a paste
  // sees the new triangles too, while only this property's container is told.
  void set_value(const std::vector<Viraz::Vector3<double>>& points, const std::vector<Triangles::Facet>& facets) {
    setNotified([&] {
      data->points = points;
      data->facets = facets;
    });
  }
  void save(Hdf5FileWriter& writer, const std::string& path) override { data->save(writer, path); }
  // Goes straight to the data without setNotified(), so reading from a file does not announce a
  // change.
  void resume(Hdf5FileReader& reader, const std::string& path) override { data->resume(reader, path); }
  // The new property starts with its own Triangles and gets the members copied into it, so later
  // edits on either side do not reach the other. The container is not passed on, and the caller
  // owns the returned object. A member added to Triangles has to be added here as well.
  Property* Copy() const override {
    auto* copy = new PropertyTriangles();
    copy->data->points = data->points;
    copy->data->facets = data->facets;
    copy->data->placement = data->placement;
    return copy;
  }
  void Paste(const Property& from) override {
    // Only the reference is replaced: this property lets go of its former Triangles and both then
    // hold the same one. If the other property is of a different type, std::bad_cast is thrown
    // after "before" was announced, and the data is unchanged.
    pasteFrom<PropertyTriangles>(from, [&](const PropertyTriangles& source) { data = source.data; });
  }
  void transform_topology(const Viraz::Matrix4D& matrix) override {
    setNotified([&] { data->transform_topology(matrix); });
  }
  // Six numbers, the minimum corner followed by the maximum corner, each as x, y, z.
  std::vector<double> get_bounding_box() const override {
    const auto box = data->get_boundingbox();
    return {box.minimum.x, box.minimum.y, box.minimum.z, box.maximum.x, box.maximum.y, box.maximum.z};
  }
  // A borrowed pointer: it stays good as long as something holds these Triangles, and a paste into
  // this property switches to another object.
  const Data::AdvancedTopoData* get_advanced_topo_data() const override { return data.get(); }
  void get_faces(std::vector<Viraz::Vector3<double>>& points, std::vector<Data::AdvancedTopoData::Facet>& facets,
                 float accuracy, std::uint16_t flags) const override {
    data->get_faces(points, facets, accuracy, flags);
  }

  // Counted reference, possibly held by several properties after a paste. The constructor fills
  // it, and the methods use it without a null check.
  Viraz::ReferenceCount<Triangles> data;
};

/// A displayed object: a colour, a material and a shape, each stored in its own group.
class DisplayObject : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  DisplayObject() {
    // This default packs to 0x336699FF (0.2 * 255 = 51 = 0x33, and so on). Tests compare with a
    // freshly built object instead of repeating the number.
    ShapeColor.set_value_no_event(0.2f, 0.4f, 0.6f, 1.0f);
    ShapeColor.set_container(this);
    KV_ADD_PROPERTY(ShapeColor, "Shape Color", "Display", Obj::Prop_None, "Color of the shape");
    Material.set_container(this);
    KV_ADD_PROPERTY(Material, "Material", "Display", Obj::Prop_None, "Material of the shape");
    Shape.set_container(this);
    KV_ADD_PROPERTY(Shape, "Shape", "", Obj::Prop_Hidden, "The triangles");
  }
  // Everything goes into the one group whose path prepare_own_group() returns, so the colour, the
  // material, the shape's attributes and the base class data must all use that path and not the
  // one passed in.
  void save(Hdf5FileWriter& writer, const std::string& path) override {
    const std::string own = prepare_own_group(writer, path, "DisplayObject");
    {
      // The inner block ends the life of this group resource before Shape.save() and the base
      // class work on the same path again.
      Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
      Obj::persist::writeAttributeOrThrow(*group, "ShapeColor", ShapeColor.getPackedValue(),
                                          "Unable to write ShapeColor.");
      Obj::persist::writeAttributeOrThrow(*group, "Material", Material.get_stored_values(),
                                          "Unable to write Material.");
    }
    Shape.save(writer, own);
    ProjectObject::save(writer, own);
  }
  // The results of the readers are deliberately not checked: each property is read on its own, and
  // one that is refused keeps its constructor value while the others are still restored. The false
  // argument suppresses notification, so a freshly opened object does not count as touched.
  void resume(Hdf5FileReader& reader, const std::string& path) override {
    const Hdf5Group* group = Obj::persist::groupAt(reader, path);
    ApplicationDPImporter::resumeAttribute(group, "ShapeColor", ShapeColor, false);
    ApplicationDPImporter::resumeAttribute(group, "Material", Material, false);
    Shape.resume(reader, path);
    ProjectObject::resume(reader, path);
  }

  PropertyColor ShapeColor;
  PropertyGfxMaterial Material;
  PropertyTriangles Shape;
};

}  // namespace displaytest

// The second argument names the parent type, which is what makes is_inherited_from() work up the
// chain to PropertyTopology. The qualified class name is also the string passed to add_object().
KV_TYPESYSTEM_SOURCE(displaytest::PropertyTriangles, Obj::PropertyAdvancedTopoData)
KV_PROPERTY_SOURCE(displaytest::DisplayObject, Obj::ProjectObject)

using displaytest::DisplayObject;
using displaytest::PropertyTriangles;

namespace {

using CallLog = modeltest::CallRecorder;

// Compares exactly, without a tolerance. That works because the properties keep floats as given,
// and expected values are computed by the same expression, such as 128.0f / 255.0f. A NaN channel
// never compares equal.
bool sameChannels(const Color& c, float r, float g, float b, float a) {
  return c.r == r && c.g == g && c.b == b && c.a == a;
}

// Compares sixteen colour channels, shininess, transparency and type: the same nineteen values
// that make up the stored form. A new material member must be added here or the tests will not
// notice its loss.
bool sameMaterial(const GfxMaterial& x, const GfxMaterial& y) {
  const auto channels = [](const Color& c) { return std::vector<float>{c.r, c.g, c.b, c.a}; };
  return channels(x.ambient) == channels(y.ambient) && channels(x.diffuse) == channels(y.diffuse) &&
         channels(x.specular) == channels(y.specular) && channels(x.emissive) == channels(y.emissive) &&
         x.shininess == y.shininess && x.transparency == y.transparency && x.type == y.type;
}

void ensureDisplayTypes() {
  // The initialiser of a function-local static runs on the first call only, so several tests can
  // ask for the types while each is registered once per process.
  static const bool done = [] {
    PropertyTriangles::init();
    DisplayObject::init();
    return true;
  }();
  (void)done;
}

}  // namespace

TEST(DisplayProperties, RegisteredUnderTheirParents) {
  modeltest::ensureApplication();
  const struct {
    const char* name;
    const char* parent;
    bool abstract;
  } expected[] = {{"Obj::PropertyColor", "Obj::Property", false},
                  {"Obj::PropertyGfxMaterial", "Obj::Property", false},
                  {"Obj::PropertyAdvancedTopoData", "Obj::PropertyTopology", true}};
  for (const auto& e : expected) {
    const Viraz::TypeInfo type = Viraz::TypeInfo::get_type_from_name(e.name);
    ASSERT_FALSE(type.is_bad()) << e.name;
    EXPECT_STREQ(type.get_predecessor().get_name(), e.parent) << e.name;
    // An abstract type has nothing to build and yields null, which the unique_ptr accepts; a
    // concrete one is owned here and freed at the end of the round.
    std::unique_ptr<Viraz::RootClass> made(static_cast<Viraz::RootClass*>(type.build_instance()));
    EXPECT_EQ(made == nullptr, e.abstract) << e.name;
    if (made) {
      EXPECT_EQ(made->getTypeId(), type) << e.name;
    }
  }
  // Four floats make 16 bytes; the 76 below corresponds to nineteen four-byte values, four colours
  // of four channels plus shininess, transparency and type.
  EXPECT_EQ(PropertyColor().get_memory_usage(), 16u);
  EXPECT_STREQ(PropertyColor().get_editor_name(), "Gui::PropertyOperator::PropertyColorItem");
  EXPECT_EQ(PropertyGfxMaterial().get_memory_usage(), 76u);
  EXPECT_STREQ(PropertyGfxMaterial().get_editor_name(), "");
  EXPECT_TRUE(sameMaterial(PropertyGfxMaterial().get_value(), GfxMaterial()));
  EXPECT_TRUE(sameChannels(PropertyColor().get_value(), 0, 0, 0, 0));
}

TEST(DisplayProperties, ColourPacksInsideEachByte) {
  PropertyColor color;
  color.set_value(1.0f, 0.5f, 0.0f, 1.0f);
  // Red is the highest byte and alpha the lowest. 0.5 * 255 = 127.5 is rounded up to 128 = 0x80,
  // so unpacking gives 128 / 255 and not 0.5 again.
  EXPECT_EQ(color.getPackedValue(), 0xFF8000FFu);
  color.set_value(0xFF8000FFu);
  EXPECT_TRUE(sameChannels(color.get_value(), 1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
  color.set_value(0u);
  EXPECT_TRUE(sameChannels(color.get_value(), 0, 0, 0, 0));
  color.set_value(Color(1, 1, 1, 1));
  EXPECT_EQ(color.getPackedValue(), 0xFFFFFFFFu);
  // A channel beyond 0..1 stays in its own byte and is stored as given.
  color.set_value_no_event(0.0f, 2.0f, -1.0f, 0.0f);
  // Packing limits each channel first: 2.0 becomes FF and -1.0 becomes 00. Without that the green
  // value would spill into the red byte.
  EXPECT_EQ(color.getPackedValue(), 0x00FF0000u);
  EXPECT_EQ(color.get_value().g, 2.0f);
  color.set_value_no_event(Color(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1.5f));
  // NaN packs as 0 and 1.5 as FF.
  EXPECT_EQ(color.getPackedValue(), 0x000000FFu);

  // Copies and assignment carry the value only.
  CallLog owner;
  PropertyColor source;
  source.set_value_no_event(0.1f, 0.2f, 0.3f, 0.4f);
  // Attached only after the value is set, so the log stays empty unless copying or assigning calls
  // the owner.
  source.set_container(&owner);
  PropertyColor assigned;
  assigned = source;
  // If assignment took the container along, changing the target would notify an owner it does not
  // belong to.
  EXPECT_EQ(assigned.get_container(), nullptr);
  EXPECT_TRUE(sameChannels(assigned.get_value(), 0.1f, 0.2f, 0.3f, 0.4f));
  std::unique_ptr<Property> copy(source.Copy());
  EXPECT_EQ(copy->getTypeId(), PropertyColor::getClassTypeId());
  EXPECT_TRUE(sameChannels(static_cast<PropertyColor&>(*copy).get_value(), 0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_TRUE(owner.calls.empty());
}

TEST(DisplayProperties, EachMaterialSetterNotifiesAndChangesOnlyItsMember) {
  const Color red(1, 0, 0, 0);
  const struct {
    const char* name;
    std::function<void(PropertyGfxMaterial&)> set;
    std::function<void(GfxMaterial&)> expect;
  } setters[] = {
      {"ambient", [&](PropertyGfxMaterial& p) { p.set_ambient_value(red); }, [&](GfxMaterial& m) { m.ambient = red; }},
      {"diffuse", [&](PropertyGfxMaterial& p) { p.set_diffuse_value(red); }, [&](GfxMaterial& m) { m.diffuse = red; }},
      {"specular", [&](PropertyGfxMaterial& p) { p.set_specular_value(red); },
       [&](GfxMaterial& m) { m.specular = red; }},
      {"emissive", [&](PropertyGfxMaterial& p) { p.set_emissive_value(red); },
       [&](GfxMaterial& m) { m.emissive = red; }},
      {"shininess", [](PropertyGfxMaterial& p) { p.set_shininess_value(0.75f); },
       [](GfxMaterial& m) { m.shininess = 0.75f; }},
      {"transparency", [](PropertyGfxMaterial& p) { p.set_transparency(0.25f); },
       [](GfxMaterial& m) { m.transparency = 0.25f; }},
      {"whole", [](PropertyGfxMaterial& p) { p.set_value(GfxMaterial("Ruby")); },
       [](GfxMaterial& m) { m = GfxMaterial("Ruby"); }},
  };
  for (const auto& s : setters) {
    PropertyGfxMaterial material;
    // Starting from a named material and not from the defaults shows whether a setter disturbs any
    // other member. It is set before the owner is attached, so the log holds the calls of the
    // tested setter alone.
    material.set_value_no_event(GfxMaterial("Brass"));
    CallLog owner;
    material.set_container(&owner);
    s.set(material);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"before", "changed"})) << s.name;
    EXPECT_EQ(owner.last, &material) << s.name;
    GfxMaterial expected("Brass");
    // The expectation applies the same single change to a plain Brass material, and the comparison
    // then covers all members, not just the one that was set.
    s.expect(expected);
    EXPECT_TRUE(sameMaterial(material.get_value(), expected)) << s.name;
  }

  // Copy and paste carry every member, the type included.
  PropertyGfxMaterial source;
  GfxMaterial neon("Neon PHC");
  neon.transparency = 0.5f;
  source.set_value_no_event(neon);
  std::unique_ptr<Property> copy(source.Copy());
  EXPECT_TRUE(sameMaterial(static_cast<PropertyGfxMaterial&>(*copy).get_value(), neon));
  PropertyGfxMaterial target;
  CallLog owner;
  target.set_container(&owner);
  target.Paste(source);
  EXPECT_TRUE(sameMaterial(target.get_value(), neon));
  EXPECT_EQ(target.get_value().type, GfxMaterial::NeonPHC);
  // The successful paste above has logged its own calls, which would hide what the refused one
  // does.
  owner.calls.clear();
  PropertyColor foreign;
  EXPECT_THROW(target.Paste(foreign), std::bad_cast);
  // A lone "before" means the type check comes after the announcement: the owner is told of a
  // coming change that never completes, and the value stays as it was.
  EXPECT_EQ(owner.calls, std::vector<std::string>{"before"});
  EXPECT_TRUE(sameMaterial(target.get_value(), neon));
}

TEST(DisplayProperties, TopologyDataPropertyAnswersFromItsData) {
  ensureDisplayTypes();
  EXPECT_TRUE(PropertyTriangles::getClassTypeId().is_inherited_from(Obj::PropertyTopology::getClassTypeId()));
  PropertyTriangles shape;
  CallLog owner;
  shape.set_container(&owner);
  shape.set_value({{0, 0, 0}, {2, 0, 0}, {0, 3, 1}}, {{0, 1, 2}});
  // Calls go through the abstract base from here on, so they test the virtual interface that users
  // of topology data see.
  Obj::PropertyAdvancedTopoData& base = shape;
  EXPECT_STREQ(base.get_editor_name(), "");
  EXPECT_EQ(base.get_advanced_topo_data(), shape.data.get());
  EXPECT_EQ(base.get_bounding_box(), (std::vector<double>{0, 0, 0, 2, 3, 1}));
  Viraz::Matrix4D move;
  move.move(Viraz::Vector3<double>(1, 1, 1));
  owner.calls.clear();
  base.transform_topology(move);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"before", "changed"}));
  // Every corner moved by one: (0, 0, 0) to (2, 3, 1) became (1, 1, 1) to (3, 4, 2). The box is
  // computed from the points on each call, so there is no cached one to refresh.
  EXPECT_EQ(base.get_bounding_box(), (std::vector<double>{1, 1, 1, 3, 4, 2}));
  std::vector<Viraz::Vector3<double>> points;
  std::vector<Data::AdvancedTopoData::Facet> facets;
  base.get_faces(points, facets, 0.1f, 0);
  ASSERT_EQ(facets.size(), 1u);
  EXPECT_EQ(facets[0].I3, 2u);
  EXPECT_EQ(points.size(), 3u);

  // A copy is deep and detached; a paste shares; a foreign paste is refused after announcing.
  std::unique_ptr<Property> copy(base.Copy());
  auto& copied = static_cast<PropertyTriangles&>(*copy);
  EXPECT_NE(copied.data.get(), shape.data.get());
  EXPECT_EQ(copied.get_bounding_box(), base.get_bounding_box());
  PropertyTriangles other;
  other.Paste(shape);
  EXPECT_EQ(other.data.get(), shape.data.get());
  // Shape and other hold the same triangles; the copy made above has its own and does not count.
  EXPECT_EQ(shape.data->getReferenceCount(), 2);
  owner.calls.clear();
  EXPECT_THROW(shape.Paste(PropertyColor()), std::bad_cast);
  EXPECT_EQ(owner.calls, std::vector<std::string>{"before"});
}

// --- attribute readers ------------------------------------------------------------------

namespace {

class DisplayReaders : public testing::Test {
 protected:
  // Writes the attributes once for the whole suite, which is enough because the tests only read
  // them. Each name stands for one case in the tables of the tests below.
  static void SetUpTestSuite() {
    loaded = new modeltest::LoadedAttributeGroup("display-readers", [](hid_t group) {
      using HdfUtilities::writeAttribute;
      writeAttribute(group, "packedU", 0xFF8000FFu);
      // The top bit of 0x336699FF is clear, so it fits a positive int; the point is the signed
      // stored type, not the value.
      writeAttribute(group, "packedI", static_cast<int>(0x336699FF));
      writeAttribute(group, "packedL", 0x1FF0000FFL);  // beyond 32 bits: the low 32 bits count
      writeAttribute(group, "double", 0.5);
      writeAttribute(group, "text", std::string("red"));
      writeAttribute(group, "four", std::vector<double>{1, 0, 0, 1});
      PropertyGfxMaterial gold;
      gold.set_value_no_event(GfxMaterial("Gold"));
      // Taken from the property itself, so the good case follows the stored form, and each bad
      // case differs from it in a single respect.
      const std::vector<double> good = gold.get_stored_values();
      writeAttribute(group, "material", good);
      std::vector<double> shorter(good.begin(), good.end() - 1);
      writeAttribute(group, "short", shorter);
      // Copies the good values and replaces one, leaving the length at nineteen so that only the
      // changed value can be the reason for a refusal.
      const auto variant = [&](std::size_t index, double value) {
        std::vector<double> v = good;
        v[index] = value;
        return v;
      };
      writeAttribute(group, "nan", variant(3, std::nan("")));
      // Finite as a double but far beyond the largest float, about 3.4e38.
      writeAttribute(group, "huge", variant(16, 1e300));
      writeAttribute(group, "negativeType", variant(18, -1));
      writeAttribute(group, "fractionType", variant(18, 2.5));
      // This is 2 to the power 32: a whole number, but cut to 32 bits it would turn into 0 and
      // pass for a real type.
      writeAttribute(group, "bigType", variant(18, 4294967296.0));
      writeAttribute(group, "customType", variant(18, 23));
      // Nineteen values, so the length is right and only the element type is wrong.
      writeAttribute(group, "ints", std::vector<int>(19, 1));
    });
    group_ = loaded->group();
    ASSERT_NE(group_, nullptr);
  }
  static void TearDownTestSuite() { delete loaded; }

  static modeltest::LoadedAttributeGroup* loaded;
  static const Hdf5Group* group_;
};

// One object shared by all tests of the suite: created in SetUpTestSuite() and deleted in
// TearDownTestSuite(). group_ comes from it and is not freed separately.
modeltest::LoadedAttributeGroup* DisplayReaders::loaded = nullptr;
const Hdf5Group* DisplayReaders::group_ = nullptr;

}  // namespace

TEST_F(DisplayReaders, ColourFromAnyStoredIntegerElseUnchanged) {
  const struct {
    const char* name;
    bool read;
    std::uint32_t packed;
  } cases[] = {{"packedU", true, 0xFF8000FFu}, {"packedI", true, 0x336699FFu}, {"packedL", true, 0xFF0000FFu},
               {"double", false, 0x0A0B0C0Du},  {"text", false, 0x0A0B0C0Du},   {"four", false, 0x0A0B0C0Du},
               {"missing", false, 0x0A0B0C0Du}};
  for (const auto& c : cases) {
    for (bool notify : {false, true}) {
      PropertyColor color;
      // Packs to 0x0A0B0C0D, which matches none of the stored colours, so an untouched property
      // can be told from one that was read.
      color.set_value_no_event(Color(10 / 255.0f, 11 / 255.0f, 12 / 255.0f, 13 / 255.0f));
      CallLog owner;
      color.set_container(&owner);
      EXPECT_EQ(ApplicationDPImporter::resumeAttribute(group_, c.name, color, notify), c.read) << c.name;
      EXPECT_EQ(color.getPackedValue(), c.packed) << c.name;
      // Two calls, "before" and "changed", only when a value was read and notification was asked
      // for. A refused read logs nothing, so the check precedes the announcement, unlike in a
      // refused paste.
      const bool notified = c.read && notify;
      EXPECT_EQ(owner.calls.size(), notified ? 2u : 0u) << c.name << " notify " << notify;
    }
  }
  PropertyColor color;
  EXPECT_FALSE(ApplicationDPImporter::resumeAttribute(nullptr, "packedU", color, false));
}

TEST_F(DisplayReaders, MaterialFromItsStoredFormElseUnchanged) {
  const GfxMaterial gold("Gold");
  GfxMaterial custom = gold;
  // A whole, non-negative type number is taken as it stands, so this case expects Gold's values
  // with the type 23.
  custom.type = static_cast<GfxMaterial::MaterialType>(23);
  const struct {
    const char* name;
    bool read;
    GfxMaterial expected;
  } cases[] = {{"material", true, gold},       {"customType", true, custom},     {"short", false, GfxMaterial()},
               {"nan", false, GfxMaterial()},  {"huge", false, GfxMaterial()},   {"negativeType", false, GfxMaterial()},
               {"fractionType", false, GfxMaterial()}, {"bigType", false, GfxMaterial()},
               {"ints", false, GfxMaterial()}, {"text", false, GfxMaterial()},  {"missing", false, GfxMaterial()}};
  for (const auto& c : cases) {
    for (bool notify : {false, true}) {
      // Starts at the defaults, so a refused read must still compare equal to GfxMaterial(); a
      // partly applied list would show up here.
      PropertyGfxMaterial material;
      CallLog owner;
      material.set_container(&owner);
      EXPECT_EQ(ApplicationDPImporter::resumeAttribute(group_, c.name, material, notify), c.read) << c.name;
      EXPECT_TRUE(sameMaterial(material.get_value(), c.expected)) << c.name;
      EXPECT_EQ(owner.calls.size(), c.read && notify ? 2u : 0u) << c.name << " notify " << notify;
    }
  }
}

// --- in the project file ------------------------------------------------------------------

namespace {

class DisplayPersistence : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the types are registered and the folder is made on top of
    // what it sets up. The folder carries the test's name, so tests do not meet in the same file.
    ModelTest::SetUp();
    ensureDisplayTypes();
    folder = modeltest::freshFolder(std::string("display-") +
                                    testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  Obj::Application& app() { return *Obj::Application::_pcSingleton; }

  /// Two display objects: one with every value set, one left at its defaults.
  std::string saveModel() {
    Obj::Project* project = app().create_project("Scene", nullptr);
    // The order of creation matters: this object gets id 2 and "Plain" gets id 3, and the tests
    // use these numbers in the file path /Tree/Proj1/Obj2 and in get_object().
    auto* shown = dynamic_cast<DisplayObject*>(project->add_object("displaytest::DisplayObject", "Shown"));
    EXPECT_NE(project->add_object("displaytest::DisplayObject", "Plain"), nullptr);
    EXPECT_NE(shown, nullptr);
    // The fatal ASSERT macros cannot be used in a function that returns a value, so failure is
    // passed on as an empty name, which the callers assert against.
    if (!shown) return {};
    shown->ShapeColor.set_value(Color(1.0f, 0.5f, 0.0f, 1.0f));
    GfxMaterial jade("Jade");
    jade.transparency = 0.3f;
    shown->Material.set_value(jade);
    shown->Material.set_emissive_value(Color(0.1f, 0.2f, 0.3f, 0.4f));
    // Values that need full double precision: 1.0 / 3.0 would change and 1e-300 would become 0 if
    // the points passed through a float anywhere.
    shown->Shape.set_value({{0, 0, 0}, {1.0 / 3.0, 0, 0}, {0, 1e-300, 2}}, {{0, 1, 2}, {2, 1, 0}});
    // Kept by value before the projects are closed, because shown must not be used after that.
    expectedMaterial = shown->Material.get_value();
    const std::string file = folder + "/scene.kvdb";
    EXPECT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
    app().close_all_projects();
    app().setApplicationFile("");
    return file;
  }

  // Returns null if the file cannot be read, the project is missing or the object is of another
  // type. ExecuteAfterResume() completes the loading before anything is looked up. The project
  // owns the object returned.
  DisplayObject* reopened(const std::string& file, unsigned int id) {
    if (!app().resume_from_file(Obj::AppDPHdf5DB, file.c_str())) return nullptr;
    app().ExecuteAfterResume();
    Obj::Project* project = app().get_project("Scene");
    return project ? dynamic_cast<DisplayObject*>(project->get_object(id)) : nullptr;
  }

  std::string folder;
  GfxMaterial expectedMaterial;
};

}  // namespace

TEST_F(DisplayPersistence, SavedCheckedWithH5dumpAndReopenedEqual) {
  const std::string file = saveModel();
  ASSERT_FALSE(file.empty());
  const auto attribute = [&](const char* name) {
    return modeltest::h5dumpOf(file, {"-a", QString("/Tree/Proj1/Obj2/") + name});
  };
  const std::string color = attribute("ShapeColor");
  EXPECT_NE(color.find("H5T_STD_U32LE"), std::string::npos) << color;
  // h5dump prints the packed colour in decimal.
  EXPECT_NE(color.find("(0): 4286578943"), std::string::npos) << color;  // 0xFF8000FF
  const std::string material = attribute("Material");
  EXPECT_NE(material.find("H5T_IEEE_F64LE"), std::string::npos) << material;
  EXPECT_NE(material.find("SIMPLE { ( 19 ) / ( 19 ) }"), std::string::npos) << material;
  EXPECT_NE(material.find(", 19"), std::string::npos) << material;  // the type, last
  const std::string facets = attribute("ShapeFacets");
  EXPECT_NE(facets.find("H5T_STD_U32LE"), std::string::npos) << facets;
  // The two facets {0, 1, 2} and {2, 1, 0} as one flat list; the nine values of ShapePoints below
  // are three points of three coordinates.
  EXPECT_NE(facets.find("0, 1, 2, 2, 1, 0"), std::string::npos) << facets;
  EXPECT_NE(attribute("ShapePoints").find("SIMPLE { ( 9 ) / ( 9 ) }"), std::string::npos);

  // Must exist before the file is reopened to catch the warnings given while reading.
  modeltest::ConsoleCapture console;
  DisplayObject* shown = reopened(file, 2);
  ASSERT_NE(shown, nullptr);
  // The streamed part is evaluated only if the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
  EXPECT_EQ(shown->ShapeColor.getPackedValue(), 0xFF8000FFu);
  EXPECT_TRUE(sameMaterial(shown->Material.get_value(), expectedMaterial));
  // Exact comparison is intended: a double stored as a 64-bit float comes back bit for bit.
  EXPECT_EQ(shown->Shape.data->points[1].x, 1.0 / 3.0);
  EXPECT_EQ(shown->Shape.data->points[2].y, 1e-300);
  EXPECT_EQ(shown->Shape.data->facets.size(), 2u);
  EXPECT_EQ(shown->Shape.get_bounding_box(), (std::vector<double>{0, 0, 0, 1.0 / 3.0, 1e-300, 2}));
  DisplayObject* plain = dynamic_cast<DisplayObject*>(app().get_project("Scene")->get_object(3));
  ASSERT_NE(plain, nullptr);
  // Gives the constructor's values for comparison, so a change of the default colour needs no edit
  // here.
  const DisplayObject defaults;
  EXPECT_EQ(plain->ShapeColor.getPackedValue(), defaults.ShapeColor.getPackedValue());
  EXPECT_TRUE(sameMaterial(plain->Material.get_value(), GfxMaterial()));
  EXPECT_TRUE(plain->Shape.data->points.empty());
  // Restored silently: nothing is modified by reading.
  EXPECT_FALSE(shown->ShapeColor.isTouched());
  EXPECT_FALSE(shown->Material.isTouched());
}

TEST_F(DisplayPersistence, AttributesOfAnotherTypeOrLengthKeepTheDefaults) {
  const std::string file = saveModel();
  ASSERT_FALSE(file.empty());
  // saveModel() has closed the projects, so the file can be opened here for writing directly
  // through the HDF5 library.
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  ASSERT_GE(handle, 0);
  const hid_t object = H5Oopen(handle, "/Tree/Proj1/Obj2", H5P_DEFAULT);
  ASSERT_GE(object, 0);
  // The type and size of an HDF5 attribute are fixed when it is created, so each must be deleted
  // before one of the same name can be written in another form. ShapePoints is left in place.
  for (const char* name : {"ShapeColor", "Material", "ShapeFacets"}) H5Adelete(object, name);
  EXPECT_TRUE(HdfUtilities::writeAttribute(object, "ShapeColor", 0.5));
  EXPECT_TRUE(HdfUtilities::writeAttribute(object, "Material", std::vector<double>{1, 2, 3}));
  // A facet naming a point that is not there.
  EXPECT_TRUE(HdfUtilities::writeAttribute(object, "ShapeFacets", std::vector<unsigned int>{0, 1, 7}));
  // The object is closed before the file: HDF5 keeps a file open while identifiers in it remain
  // open, and it is about to be read again.
  H5Oclose(object);
  H5Fclose(handle);

  DisplayObject* shown = reopened(file, 2);
  ASSERT_NE(shown, nullptr);
  const DisplayObject defaults;
  EXPECT_EQ(shown->ShapeColor.getPackedValue(), defaults.ShapeColor.getPackedValue());
  EXPECT_TRUE(sameMaterial(shown->Material.get_value(), GfxMaterial()));
  // The stored points are still valid, but the index 7 with only three points makes the reader
  // refuse points and facets together.
  EXPECT_TRUE(shown->Shape.data->points.empty());
  // The label still comes back, so refused attributes do not stop the rest of the object from
  // loading.
  EXPECT_STREQ(shown->Label.get_value(), "Shown");
}
