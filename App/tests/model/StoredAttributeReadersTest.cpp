// The lenient readers of stored attributes, over attributes of every stored type.

#include <hdf5.h>

#include <cmath>
#include <limits>

#include "ApplicationDPImporter.h"
#include "Hdf5Group.h"
#include "Hdf5Utilities.h"
#include "ModelTestSupport.h"
#include "PropertyBoolean.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyString.h"
#include "PropertyVector.h"

using Obj::ApplicationDPImporter;

namespace {

// Writes one HDF5 group of attributes covering the stored types and their edge values, then reads
// it back through the overloads of ApplicationDPImporter::resumeAttribute and through resumeLong
// and resumeUInt. The group is built once for the suite and shared by the tests, which look
// attributes up by name and put the results into their own local targets. What is checked is the
// pair of return value and resulting target, because the overloads differ: on a missing or
// unsuitable attribute some reset the target and return true, others return false and leave it
// alone.
class Readers : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    loaded = new modeltest::LoadedAttributeGroup("readers", [](hid_t group) {
      using HdfUtilities::writeAttribute;
      // The C++ type of the argument picks the stored type, so the suffixes and casts matter: -2L
      // is a long, 4294967295u an unsigned int, char(1) a single byte. The names are the keys the
      // tests look up.
      writeAttribute(group, "double3.9", 3.9);
      writeAttribute(group, "long-2", -2L);
      writeAttribute(group, "uintMax", 4294967295u);
      writeAttribute(group, "int-7", -7);
      writeAttribute(group, "char1", char(1));
      writeAttribute(group, "char2", char(2));
      writeAttribute(group, "text", std::string("hello"));
      writeAttribute(group, "xyz", std::vector<double>{1, 2, 3});
      writeAttribute(group, "xyzw", std::vector<double>{1, 2, 3, 4});
      // Seven numbers: position x, y, z, then quaternion x, y, z, w. This quaternion has length 2,
      // so reading w back as 1 proves that it is normalized.
      writeAttribute(group, "placement", std::vector<double>{1, 2, 3, 0, 0, 0, 2});
      const double nan = std::numeric_limits<double>::quiet_NaN();
      const double inf = std::numeric_limits<double>::infinity();
      // Squaring 1e-300 underflows to 0 and squaring 1e300 overflows to infinity, so a length
      // taken as the plain root of the summed squares would fail for this attribute and the next.
      writeAttribute(group, "placementTiny", std::vector<double>{1, 2, 3, 0, 0, 1e-300, 1e-300});
      writeAttribute(group, "placementHuge", std::vector<double>{1, 2, 3, 0, 0, 1e300, 1e300});
      writeAttribute(group, "placementNoRotation", std::vector<double>{1, 2, 3, 0, 0, 0, 0});
      writeAttribute(group, "placementNaNRotation", std::vector<double>{1, 2, 3, 0, 0, nan, 1});
      writeAttribute(group, "placementInfiniteRotation", std::vector<double>{1, 2, 3, inf, 0, 0, 1});
      writeAttribute(group, "placementNaNPosition", std::vector<double>{1, nan, 3, 0, 0, 0, 1});
      writeAttribute(group, "placementInfinitePosition", std::vector<double>{-inf, 2, 3, 0, 0, 0, 1});
      // The 2 is deliberate: as a flag, a byte other than 0 and 1 reads as false.
      writeAttribute(group, "bytes", std::vector<char>{1, 0, 2});
      writeAttribute(group, "ints", std::vector<int>{1, 0, 1});
      writeAttribute(group, "uints", std::vector<unsigned int>{4, 5});
      writeAttribute(group, "texts", std::vector<std::string>{"a", "b"});
      writeAttribute(group, "noDoubles", std::vector<double>{});
      writeAttribute(group, "nan", std::numeric_limits<double>::quiet_NaN());
      writeAttribute(group, "infinity", std::numeric_limits<double>::infinity());
      writeAttribute(group, "-infinity", -std::numeric_limits<double>::infinity());
      writeAttribute(group, "1e300", 1e300);
      writeAttribute(group, "2^63", 0x1p63);
      writeAttribute(group, "-2^63", -0x1p63);
      writeAttribute(group, "-1e19", -1e19);
      // The largest double below 2^63. Doubles in this range are 1024 apart, so it equals 2^63 -
      // 1024 and still fits a signed 64-bit integer.
      writeAttribute(group, "below2^63", 0x1.fffffffffffffp62);
    });
    // Taken from loaded, so it is for use between this point and TearDownTestSuite, which deletes
    // loaded.
    group_ = loaded->group();
    ASSERT_NE(group_, nullptr);
  }
  static void TearDownTestSuite() { delete loaded; }

  static modeltest::LoadedAttributeGroup* loaded;
  static const Hdf5Group* group_;
};

modeltest::LoadedAttributeGroup* Readers::loaded = nullptr;
const Hdf5Group* Readers::group_ = nullptr;

}  // namespace

// One property is reused throughout, so each expected value differs from the one before it and a
// read that left the target alone would show up.
TEST_F(Readers, IntegersConvertBetweenStoredTypes) {
  Obj::PropertyInteger integer;
  // The fraction is cut off, not rounded: 3.9 gives 3.
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "double3.9", integer, false));
  EXPECT_EQ(integer.get_value(), 3);
  ApplicationDPImporter::resumeAttribute(group_, "long-2", integer, false);
  EXPECT_EQ(integer.get_value(), -2);
  // The value exceeds a signed 32-bit integer, so this fails if the unsigned number passes through
  // an int on its way and turns into -1.
  ApplicationDPImporter::resumeAttribute(group_, "uintMax", integer, false);
  EXPECT_EQ(integer.get_value(), 4294967295L);
  ApplicationDPImporter::resumeAttribute(group_, "int-7", integer, false);
  EXPECT_EQ(integer.get_value(), -7);
  // Missing or of another type: 0, and still true.
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "missing", integer, false));
  EXPECT_EQ(integer.get_value(), 0);
  // Without a group the result is false, unlike a missing attribute in an existing group.
  EXPECT_FALSE(ApplicationDPImporter::resumeAttribute(nullptr, "x", integer, false));

  // A negative long wraps modulo 2^32: -2 becomes 4294967296 - 2 = 4294967294. A stored double is
  // not converted here and gives 0, while resumeLong truncates the same attribute to 3.
  EXPECT_EQ(ApplicationDPImporter::resumeUInt(group_, "long-2"), 4294967294u);
  EXPECT_EQ(ApplicationDPImporter::resumeUInt(group_, "double3.9"), 0u);
  EXPECT_EQ(ApplicationDPImporter::resumeLong(group_, "double3.9"), 3);
  EXPECT_EQ(ApplicationDPImporter::resumeLong(group_, "text"), 0);
  unsigned int number = 9;
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "missing", number));
  EXPECT_EQ(number, 0u);
}

// A stored double that no signed 64-bit value holds reads as a value of another type: 0.
TEST_F(Readers, DoublesBeyondTheIntegersReadAsZero) {
  // The range is not symmetric: -2^63 is itself the smallest long and is kept, whereas 2^63 is one
  // more than the largest and reads as 0. The expected values need a 64-bit long.
  const struct {
    const char* name;
    long expected;
  } cases[] = {
      {"nan", 0},          {"infinity", 0},
      {"-infinity", 0},    {"1e300", 0},
      {"2^63", 0},         {"-1e19", 0},
      {"-2^63", std::numeric_limits<long>::min()},
      {"below2^63", 0x7ffffffffffffc00L},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ApplicationDPImporter::resumeLong(group_, c.name), c.expected) << c.name;
    // Starts at 5, as does the property below, so that an expected 0 has to be written by the
    // reader and cannot be a leftover.
    long plain = 5;
    EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, c.name, plain)) << c.name;
    EXPECT_EQ(plain, c.expected) << c.name;
    Obj::PropertyInteger integer;
    integer.set_value_no_event(5);
    EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, c.name, integer, false)) << c.name;
    EXPECT_EQ(integer.get_value(), c.expected) << c.name;
  }
}

// The return value does not say that a usable attribute was found: a decimal given a text returns
// true and becomes 0, while a boolean given the same text returns false and keeps its value.
TEST_F(Readers, MissingAttributesAndOtherTypesPerTarget) {
  Obj::PropertyDecimal decimal;
  decimal.set_value_no_event(5.5);
  EXPECT_FALSE(ApplicationDPImporter::resumeAttribute(group_, "missing", decimal, false));
  EXPECT_EQ(decimal.get_value(), 5.5);
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "text", decimal, false));
  EXPECT_EQ(decimal.get_value(), 0.0);

  Obj::PropertyBoolean flag;
  // A stored byte is true when it is 1; a 2 is accepted, with true returned, but reads as false.
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "char2", flag, false));
  EXPECT_FALSE(flag.get_value());
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "char1", flag, false));
  EXPECT_TRUE(flag.get_value());
  EXPECT_FALSE(ApplicationDPImporter::resumeAttribute(group_, "text", flag, false));
  EXPECT_TRUE(flag.get_value());

  Obj::PropertyString text;
  text.set_value_no_event("kept");
  EXPECT_FALSE(ApplicationDPImporter::resumeAttribute(group_, "missing", text, false));
  EXPECT_STREQ(text.get_value(), "kept");
  // A number is not formatted as text: the property is emptied and the call still succeeds.
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "double3.9", text, false));
  EXPECT_STREQ(text.get_value(), "");

  static const char* names[] = {"A", "B", nullptr};
  Obj::PropertyEnumType choice;
  choice.set_enums(names);
  // Starts at 1 so that the fall back to entry 0 is a real change, which the owner is told about
  // once because the last argument is true.
  choice.set_value_no_event(1);
  int notifications = 0;
  struct Owner : Obj::PropertyDS {
    int* count;
    void on_changed(const Obj::Property*) override { ++*count; }
  } owner;
  // Must be set before a notification can arrive, since on_changed increments through this
  // pointer.
  owner.count = &notifications;
  choice.set_container(&owner);
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "missing", choice, true));
  EXPECT_EQ(choice.get_value(), 0);
  EXPECT_EQ(notifications, 1);

  // The plain bool overload resets to false and returns true on a text, where PropertyBoolean
  // above refused it.
  bool stored = true;
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "text", stored));
  EXPECT_FALSE(stored);
  // The plain string differs from PropertyString too: another stored type returns false and keeps
  // the old text.
  std::string value = "kept";
  EXPECT_FALSE(ApplicationDPImporter::resumeAttribute(group_, "xyz", value));
  EXPECT_EQ(value, "kept");
}

TEST_F(Readers, VectorsPlacementsAndLists) {
  Obj::PropertyVector vector;
  vector.set_value_no_event(9, 9, 9);
  // The length has to be exactly three; four numbers are refused as a whole instead of using the
  // first three.
  EXPECT_FALSE(ApplicationDPImporter::resumeAttribute(group_, "xyzw", vector, false));
  EXPECT_EQ(vector.get_value().x, 9.0);
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "xyz", vector, false));
  EXPECT_EQ(vector.get_value().z, 3.0);

  Viraz::SpaceLocation placement;
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "placement", placement));
  double x, y, z, w;
  placement.getRotation().getValue(x, y, z, w);
  EXPECT_EQ(w, 1.0);
  EXPECT_EQ(placement.getPosition().y, 2.0);
  // A bare position is not enough for a placement; the rotation has to be stored as well.
  EXPECT_FALSE(ApplicationDPImporter::resumeAttribute(group_, "xyz", placement));
  // A quaternion far from length 1 is a rotation too: (0, 0, s, s) is a quarter turn.
  for (const char* name : {"placementTiny", "placementHuge"}) {
    EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, name, placement)) << name;
    placement.getRotation().getValue(x, y, z, w);
    EXPECT_DOUBLE_EQ(z, std::sqrt(0.5)) << name;
    EXPECT_DOUBLE_EQ(w, std::sqrt(0.5)) << name;
  }
  // No rotation fits a quaternion without length or with a value that is not finite, and no
  // place a position that is not finite: such a placement (a damaged file) is not taken, where
  // it used to squeeze the geometry into its position or make every coordinate NaN.
  for (const char* name : {"placementNoRotation", "placementNaNRotation", "placementInfiniteRotation",
                           "placementNaNPosition", "placementInfinitePosition"}) {
    // A half turn about y at a position of its own, unlike the stored ones, so a partly applied
    // placement would be noticed in either half.
    Viraz::SpaceLocation kept(Viraz::Vector3<double>(7, 8, 9), Viraz::SpaceRotation(0, 1, 0, 0));
    EXPECT_FALSE(ApplicationDPImporter::resumeAttribute(group_, name, kept)) << name;
    EXPECT_EQ(kept.getPosition(), Viraz::Vector3<double>(7, 8, 9)) << name;
    kept.getRotation().getValue(x, y, z, w);
    EXPECT_EQ(y, 1.0) << name;
    EXPECT_EQ(w, 0.0) << name;
  }

  // Flags: the property writes 32-bit integers and older files hold bytes; both read back,
  // always without a notification.
  Obj::PropertyVectorBool flags;
  // Counts calls so that the zero at the end shows both reads stayed silent, even though they pass
  // true as the last argument.
  struct Owner : Obj::PropertyDS {
    int calls = 0;
    void on_changed(const Obj::Property*) override { ++calls; }
  } owner;
  flags.set_container(&owner);
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "ints", flags, true));
  EXPECT_TRUE(flags.get_value() == (Obj::Vector3b{true, false, true}));
  // Cleared first, so the true in the first place must come from the bytes {1, 0, 2}; the last
  // one, 2, reads as false.
  flags.set_value_no_event(false, false, false);
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "bytes", flags, true));
  EXPECT_TRUE(flags.get_value() == (Obj::Vector3b{true, false, false}));
  EXPECT_EQ(owner.calls, 0);

  // The lists start with an element to show that a text empties them. The result differs by
  // element type: true for doubles, false for ints.
  std::vector<double> doubles{1};
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "text", doubles));
  EXPECT_TRUE(doubles.empty());
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "noDoubles", doubles));
  EXPECT_TRUE(doubles.empty());
  std::vector<int> ints{1};
  EXPECT_FALSE(ApplicationDPImporter::resumeAttribute(group_, "text", ints));
  EXPECT_TRUE(ints.empty());
  std::vector<bool> bools;
  // Bytes follow the same rule as single flags, so {1, 0, 2} gives true, false, false.
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "bytes", bools));
  EXPECT_EQ(bools, (std::vector<bool>{true, false, false}));
  std::vector<unsigned int> uints;
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "uints", uints));
  EXPECT_EQ(uints, (std::vector<unsigned int>{4, 5}));
  std::vector<std::string> texts;
  EXPECT_TRUE(ApplicationDPImporter::resumeAttribute(group_, "texts", texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));
}
