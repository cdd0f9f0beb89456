// Typed values through HDF5 attributes and datasets: exact round trips of the twenty value
// types, foreign stored types judged by name, rank and padding, and the empty and oversized
// cases.

#include "Hdf5Attribute.h"
#include "Hdf5CustomReader.h"
#include "Hdf5CustomWriter.h"
#include "Hdf5Dataset.h"
#include "Hdf5File.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5TestSupport.h"
#include "Hdf5Utilities.h"
#include "Hdf5Value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

using Hdf5Test::RawFile;
using Hdf5Test::readDataset;
using Hdf5Test::scratchFile;

namespace
{
// Declared without a body, so a value type that has no sample below fails to compile where
// Sample<T>::value() is used, instead of running a test with an arbitrary value.
template <typename T>
struct Sample;

// The value is a variadic argument because the preprocessor splits a braced list at its commas:
// {0, 1, 255} arrives as three arguments and __VA_ARGS__ joins them again. The type itself may
// hold no comma outside parentheses.
#define KV_SAMPLE(T, ...)                                                                       \
  template <>                                                                                   \
  struct Sample<T>                                                                              \
  {                                                                                             \
    static T value() { return __VA_ARGS__; }                                                    \
  };

KV_SAMPLE(char, std::numeric_limits<char>::min())
KV_SAMPLE(unsigned char, 255)
KV_SAMPLE(short, std::numeric_limits<short>::min())
KV_SAMPLE(unsigned short, 65535)
KV_SAMPLE(int, std::numeric_limits<int>::min())
KV_SAMPLE(unsigned int, std::numeric_limits<unsigned int>::max())
KV_SAMPLE(long, std::numeric_limits<long>::min() + 7)
KV_SAMPLE(float, std::numeric_limits<float>::denorm_min())
KV_SAMPLE(double, 0.1 + 0.2)
KV_SAMPLE(std::string, "Gr\xc3\xbc\xc3\x9f" "e, two  blanks")
KV_SAMPLE(std::vector<char>, {'a', -1, 0, 127})
KV_SAMPLE(std::vector<unsigned char>, {0, 1, 255})
KV_SAMPLE(std::vector<short>, {-1, 32767, 0})
KV_SAMPLE(std::vector<unsigned short>, {65535, 1})
KV_SAMPLE(std::vector<int>, {std::numeric_limits<int>::max(), -5})
KV_SAMPLE(std::vector<unsigned int>, {7})
KV_SAMPLE(std::vector<long>, {std::numeric_limits<long>::max(), 0, -1})
KV_SAMPLE(std::vector<float>, {1.1f, -0.0f, std::numeric_limits<float>::max()})
KV_SAMPLE(std::vector<double>, {1e-310, -2.5, 1.0 / 3.0})
KV_SAMPLE(std::vector<std::string>, {"first", "", "third with blanks"})
#undef KV_SAMPLE

// Exact comparison, bit for bit for floating-point values (so -0.0 differs from 0.0).
template <typename T>
bool sameValue(const T& a, const T& b)
{
  // The floating-point cases are split off at compile time because == is too weak for them: it
  // takes -0.0 and 0.0 as equal, and a NaN as different from itself.
  if constexpr (std::is_floating_point_v<T>)
  {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
  else if constexpr (std::is_same_v<T, std::vector<float>> || std::is_same_v<T, std::vector<double>>)
  {
    // The sizes are compared first, so that memcmp stays within both buffers. Empty vectors are
    // settled before the call, since their data() may be null and memcmp must not get a null
    // pointer, even for zero bytes.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
  }
  else
  {
    return a == b;
  }
}

// Reads the attribute name of location through readHdf5Attribute.
Hdf5Value readAttribute(hid_t location, const char* name)
{
  // Stays a default-constructed value if the attribute can't be opened or read. The result of
  // readHdf5Attribute is dropped here, so callers have to check the type or the validity of what
  // they get before they dereference a pointer into it.
  Hdf5Value value;
  const hid_t attribute = H5Aopen_name(location, name);
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which doesn't compile in a
  // function that returns one. Hence also the separate test of the handle below.
  EXPECT_GE(attribute, 0) << name;
  if (attribute >= 0)
  {
    HdfUtilities::readHdf5Attribute(attribute, value);
    H5Aclose(attribute);
  }
  return value;
}

} // namespace

// An empty fixture template: googletest instantiates it, and with it each TYPED_TEST below, once
// for each type of the list, which the test body sees as TypeParam.
template <typename T>
class Hdf5TypedRoundTrip : public ::testing::Test
{
};

// The list needs a name of its own, because its commas would split it into several arguments of
// the TYPED_TEST_SUITE macro. A type added here also needs a KV_SAMPLE, or the round trip doesn't
// compile.
typedef ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int, long,
                         float, double, std::string, std::vector<char>,
                         std::vector<unsigned char>, std::vector<short>,
                         std::vector<unsigned short>, std::vector<int>,
                         std::vector<unsigned int>, std::vector<long>, std::vector<float>,
                         std::vector<double>, std::vector<std::string>>
  TwentyValueTypes;
TYPED_TEST_SUITE(Hdf5TypedRoundTrip, TwentyValueTypes);

// Written as an attribute and as a dataset, read back through the tree: the same type, the
// same value, and the expected rank.
TYPED_TEST(Hdf5TypedRoundTrip, AttributeAndDatasetKeepTypeAndValue)
{
  const TypeParam value = Sample<TypeParam>::value();
  const std::string path = scratchFile("values.h5");
  {
    // The block ends the life of this handle before the same path is opened again as a tree, so
    // the second half of the test reads from the file and not through the handle that wrote it.
    RawFile file(path);
    ASSERT_TRUE(HdfUtilities::writeAttribute(file.id(), "value", value));
    ASSERT_TRUE(HdfUtilities::writeDataset(file.id(), "data", value));

    const Hdf5Value read = readAttribute(file.id(), "value");
    ASSERT_TRUE(read.isValid());
    EXPECT_TRUE(read.getType() == typeid(TypeParam)) << read.getType().name();
    ASSERT_NE(read.getPointerToValue<TypeParam>(), nullptr);
    EXPECT_TRUE(sameValue(*read.getPointerToValue<TypeParam>(), value));
  }

  Hdf5File file(path, -1);
  ASSERT_TRUE(file.readFileData("/"));
  // The cast gives null both for a missing element and for one that is not a dataset, so the one
  // assertion after it covers both.
  const Hdf5Dataset* data =
    dynamic_cast<const Hdf5Dataset*>(file.getRootGroup()->getElement("data"));
  ASSERT_NE(data, nullptr);
  // Among the twenty types only the strings and the vectors are classes, so a class that is not
  // std::string is a vector. Vectors are expected with one dimension; numbers and a single text
  // are scalars with none, which is what tells a scalar from a vector of one element.
  const bool isVector = !std::is_same_v<TypeParam, std::string> && std::is_class_v<TypeParam>;
  EXPECT_EQ(data->getDimensionSizes().size(), isVector ? 1u : 0u);

  std::unique_ptr<TypeParam> fromDataset = readDataset<TypeParam>(file, "/data");
  ASSERT_TRUE(fromDataset);
  EXPECT_TRUE(sameValue(*fromDataset, value));

  const Hdf5Attribute* attribute = file.getRootGroup()->getAttribute("value");
  ASSERT_NE(attribute, nullptr);
  EXPECT_TRUE(attribute->getVariant().getType() == typeid(TypeParam));
}

// Empty vectors are written with a data space of size 0, reported as success, and read back
// as empty vectors.
TYPED_TEST(Hdf5TypedRoundTrip, EmptyVectorIsWrittenWithSizeZero)
{
  // For numbers and single texts the body is discarded at compile time and the test passes without
  // checking anything. A plain if would not do: a const int without an initializer and a call of
  // empty() on a number don't compile.
  if constexpr (std::is_class_v<TypeParam> && !std::is_same_v<TypeParam, std::string>)
  {
    const TypeParam empty;
    RawFile file(scratchFile("empty.h5"));
    ASSERT_TRUE(HdfUtilities::writeAttribute(file.id(), "empty", empty));
    ASSERT_TRUE(HdfUtilities::writeDataset(file.id(), "empty", empty));

    const hid_t attribute = H5Aopen_name(file.id(), "empty");
    const hid_t space = H5Aget_space(attribute);
    // Starts at a value that is not expected, so that a call that leaves it untouched can't pass
    // for a size of 0. The rank returned must still be 1: an empty vector is a one-dimensional
    // space without elements, not a scalar or a null space.
    hsize_t size = 99;
    EXPECT_EQ(H5Sget_simple_extent_dims(space, &size, nullptr), 1);
    EXPECT_EQ(size, 0u);
    H5Sclose(space);
    H5Aclose(attribute);

    const Hdf5Value read = readAttribute(file.id(), "empty");
    ASSERT_TRUE(read.getType() == typeid(TypeParam));
    EXPECT_TRUE(read.getPointerToValue<TypeParam>()->empty());
  }
}

TEST(Hdf5Values, NativeTypesAreStoredWithTheirSizes)
{
  RawFile file(scratchFile("native.h5"));
  ASSERT_TRUE(HdfUtilities::writeAttribute(file.id(), "int", 5));
  ASSERT_TRUE(HdfUtilities::writeAttribute(file.id(), "long", 5L));
  ASSERT_TRUE(HdfUtilities::writeAttribute(file.id(), "string", std::string("x")));
  // The expected sizes and the little-endian order are those of a 64-bit Linux machine, where int
  // has 4 bytes and long has 8. The 0 of the string row is a filler that is not compared, as the
  // string branch looks at other properties.
  struct Row
  {
    const char* name;
    H5T_class_t typeClass;
    size_t size;
  } rows[] = {{"int", H5T_INTEGER, 4}, {"long", H5T_INTEGER, 8}, {"string", H5T_STRING, 0}};
  for (const Row& row : rows)
  {
    const hid_t attribute = H5Aopen_name(file.id(), row.name);
    const hid_t type = H5Aget_type(attribute);
    EXPECT_EQ(H5Tget_class(type), row.typeClass) << row.name;
    if (row.typeClass == H5T_INTEGER)
    {
      EXPECT_EQ(H5Tget_size(type), row.size) << row.name;
      EXPECT_EQ(H5Tget_order(type), H5T_ORDER_LE) << row.name;
    }
    else
    {
      // HDF5 answers such questions with a positive number for yes, 0 for no and a negative number
      // for an error, so greater than 0 is the only test that doesn't take an error for a yes.
      EXPECT_GT(H5Tis_variable_str(type), 0);
      EXPECT_EQ(HdfUtilities::hdf5TypeToTypeString(type), "string");
    }
    H5Tclose(type);
    H5Aclose(attribute);
  }
}

// Stored types written by other programs: each row says which value type it should read as,
// or that no reader takes it.
TEST(Hdf5Values, ForeignAttributesAreReadOrRefusedByName)
{
  RawFile file(scratchFile("foreign.h5"));
  const float f = 2.5f;
  // Four different bytes, so a missed byte swap shows: the big-endian attribute read without
  // conversion would give 0x04030201. The same variable serves as the unsigned element of
  // oneElement, where a positive value has the same bits.
  const int big = 0x01020304;
  const unsigned long long u64 = 1ull << 40;
  const double pair[2] = {1.0, 2.0};
  const double grid[6] = {1, 2, 3, 4, 5, 6};
  // The dimensions decide between scalar and vector: rank 0 reads as a plain value, rank 1 as a
  // vector even with a single element (oneElement), and rank 2 (grid, 2 by 3) is refused although
  // its element type is a readable double.
  const hsize_t one = 1, two = 2, gridDims[2] = {2, 3};
  using Hdf5Test::rawAttribute;
  rawAttribute(file.id(), "float32", H5T_IEEE_F32BE, H5T_NATIVE_FLOAT, 0, nullptr, &f);
  rawAttribute(file.id(), "bigEndianInt", H5T_STD_I32BE, H5T_NATIVE_INT, 0, nullptr, &big);
  rawAttribute(file.id(), "uint64", H5T_STD_U64LE, H5T_NATIVE_ULLONG, 0, nullptr, &u64);
  rawAttribute(file.id(), "oneElement", H5T_STD_U32LE, H5T_NATIVE_UINT, 1, &one, &big);
  rawAttribute(file.id(), "pair", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, 1, &two, pair);
  rawAttribute(file.id(), "grid", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, 2, gridDims, grid);

  // A complex number made of two doubles, the second at offset 8 of 16 bytes. The two values of
  // pair are laid out the same way in memory, so that array serves as its data.
  const hid_t compound = H5Tcreate(H5T_COMPOUND, 2 * sizeof(double));
  H5Tinsert(compound, "Real", 0, H5T_NATIVE_DOUBLE);
  H5Tinsert(compound, "Imaginary", sizeof(double), H5T_NATIVE_DOUBLE);
  rawAttribute(file.id(), "compound", compound, compound, 0, nullptr, pair);
  H5Tclose(compound);
  // A null space holds no elements at all, unlike a scalar with one or a simple space of size 0.
  // The stored type is a plain int, so here the space alone is the reason for the refusal. Nothing
  // is written to the attribute; it is closed as soon as it is created.
  const hid_t nullSpace = H5Screate(H5S_NULL);
  H5Aclose(H5Acreate2(file.id(), "nullSpace", H5T_NATIVE_INT, nullSpace, H5P_DEFAULT, H5P_DEFAULT));
  H5Sclose(nullSpace);

  Hdf5Value value;
  value = readAttribute(file.id(), "float32");
  ASSERT_TRUE(value.getType() == typeid(float));
  EXPECT_EQ(*value.getPointerToValue<float>(), 2.5f);
  value = readAttribute(file.id(), "bigEndianInt");
  ASSERT_TRUE(value.getType() == typeid(int));
  EXPECT_EQ(*value.getPointerToValue<int>(), 0x01020304);
  value = readAttribute(file.id(), "oneElement");
  ASSERT_TRUE(value.getType() == typeid(std::vector<unsigned int>));
  EXPECT_EQ(value.getPointerToValue<std::vector<unsigned int>>()->size(), 1u);
  value = readAttribute(file.id(), "pair");
  ASSERT_TRUE(value.getType() == typeid(std::vector<double>));
  EXPECT_EQ(*value.getPointerToValue<std::vector<double>>(), std::vector<double>({1.0, 2.0}));

  // Refused: the variant stays as it was.
  for (const char* name : {"uint64", "grid", "compound", "nullSpace"})
  {
    // Starts with a known text, so that a reader that clears or replaces the value before it finds
    // out that it can't read the attribute would be noticed.
    Hdf5Value kept(std::string("kept"));
    const hid_t attribute = H5Aopen_name(file.id(), name);
    EXPECT_FALSE(HdfUtilities::readHdf5Attribute(attribute, kept)) << name;
    H5Aclose(attribute);
    ASSERT_TRUE(kept.getType() == typeid(std::string)) << name;
    EXPECT_EQ(*kept.getPointerToValue<std::string>(), "kept") << name;
  }

  // No widening: a 4-byte float is not a double, an 8-byte unsigned not a long.
  const hid_t attribute = H5Aopen_name(file.id(), "float32");
  const hid_t type = H5Aget_type(attribute);
  // The factory returns an object even when the stored type doesn't match; the mismatch shows in
  // isValid() and in a null read buffer, and callers have to ask before they read. The caller owns
  // the reader.
  std::unique_ptr<Hdf5CustomReader> asDouble(createHdf5CustomReader<double>(type));
  std::unique_ptr<Hdf5CustomReader> asFloat(createHdf5CustomReader<float>(type));
  EXPECT_FALSE(asDouble->isValid());
  EXPECT_EQ(asDouble->getReadBuffer(), nullptr);
  EXPECT_TRUE(asFloat->isValid());
  // A scalar reader accepts no dimensions at all, not even one of size 1, and the vector reader
  // below accepts exactly one: it refuses both the empty list and the list of two.
  EXPECT_FALSE(asFloat->setReadDataSpace({1}));
  std::unique_ptr<Hdf5CustomReader> asVector(createHdf5CustomReader<std::vector<float>>(type));
  EXPECT_FALSE(asVector->setReadDataSpace({}));
  EXPECT_FALSE(asVector->setReadDataSpace({2, 3}));
  H5Tclose(type);
  H5Aclose(attribute);
}

// Fixed-length strings of each padding read back without the padding; null variable-length
// strings read as empty strings in place.
TEST(Hdf5Values, StringsOfOtherProgramsReadWithoutPadding)
{
  RawFile file(scratchFile("strings.h5"));
  struct Row
  {
    const char* name;
    H5T_str_t pad;
    // Eight bytes without room for a terminator. The row "full" uses all of them for text, so a
    // reader that searches for a NUL without the limit of the stored size would run past the end
    // of the value.
    const char bytes[8];
  } rows[] = {
    {"nullTerm", H5T_STR_NULLTERM, {'a', 'b', 'c', 0, 0, 0, 0, 0}},
    {"nullPad", H5T_STR_NULLPAD, {'a', 'b', 'c', 0, 0, 0, 0, 0}},
    {"spacePad", H5T_STR_SPACEPAD, {'a', 'b', 'c', ' ', ' ', ' ', ' ', ' '}},
    {"full", H5T_STR_NULLPAD, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}},
  };
  for (const Row& row : rows)
  {
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, 8);
    H5Tset_strpad(type, row.pad);
    // The same type is passed as stored type and as memory type, so HDF5 has nothing to convert
    // and the padding bytes reach the file as they stand in the table.
    Hdf5Test::rawAttribute(file.id(), row.name, type, type, 0, nullptr, row.bytes);
    H5Tclose(type);
  }
  // Two fixed strings in a vector, and variable-length ones with a null entry.
  {
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, 4);
    H5Tset_strpad(type, H5T_STR_NULLPAD);
    // Two elements of 4 bytes one after the other: x with three NULs of padding, then yzwv, which
    // fills its slot completely. They must read as "x" and "yzwv"; a reader that stops only at a
    // NUL would not find the end of the second one within its slot.
    const char bytes[8] = {'x', 0, 0, 0, 'y', 'z', 'w', 'v'};
    const hsize_t two = 2;
    Hdf5Test::rawAttribute(file.id(), "fixedList", type, type, 1, &two, bytes);
    H5Tclose(type);

    const hid_t vlType = H5Tcopy(H5T_C_S1);
    H5Tset_size(vlType, H5T_VARIABLE);
    // The elements of a variable-length string type are char pointers in memory, so the array of
    // pointers is itself the data. The null entry in the middle must keep its place as an empty
    // text: if it were dropped, "three" would move from index 2 to index 1.
    const char* texts[3] = {"one", nullptr, "three"};
    const hsize_t three = 3;
    Hdf5Test::rawAttribute(file.id(), "vlList", vlType, vlType, 1, &three, texts);
    // A scalar is passed as the address of its one pointer. That address is valid; it is the
    // pointer stored there that is null.
    const char* nothing = nullptr;
    Hdf5Test::rawAttribute(file.id(), "vlNull", vlType, vlType, 0, nullptr, &nothing);
    H5Tclose(vlType);
  }

  const struct
  {
    const char* name;
    const char* text;
  } expected[] = {{"nullTerm", "abc"}, {"nullPad", "abc"}, {"spacePad", "abc"}, {"full", "abcdefgh"},
                  {"vlNull", ""}};
  for (const auto& row : expected)
  {
    const Hdf5Value value = readAttribute(file.id(), row.name);
    ASSERT_TRUE(value.getType() == typeid(std::string)) << row.name;
    EXPECT_EQ(*value.getPointerToValue<std::string>(), row.text) << row.name;
  }
  Hdf5Value list = readAttribute(file.id(), "fixedList");
  ASSERT_TRUE(list.getType() == typeid(std::vector<std::string>));
  EXPECT_EQ(*list.getPointerToValue<std::vector<std::string>>(),
            std::vector<std::string>({"x", "yzwv"}));
  list = readAttribute(file.id(), "vlList");
  ASSERT_TRUE(list.getType() == typeid(std::vector<std::string>));
  EXPECT_EQ(*list.getPointerToValue<std::vector<std::string>>(),
            std::vector<std::string>({"one", "", "three"}));
}

TEST(Hdf5Values, StringWritersFollowTheirValue)
{
  RawFile file(scratchFile("writers.h5"));
  // Only the characters before a NUL are stored.
  ASSERT_TRUE(HdfUtilities::writeAttribute(file.id(), "cut", std::string("ab\0cd", 5)));
  // The value returned is a temporary, and the pointer into it is good only until the end of the
  // full expression. That suffices here because EXPECT_EQ compares within it; a pointer kept for a
  // later line would dangle.
  EXPECT_EQ(*readAttribute(file.id(), "cut").getPointerToValue<std::string>(), "ab");

  // A second value replaces the pointer array of the first.
  std::unique_ptr<Hdf5CustomWriter> writer(createHdf5CustomWriter<std::string>());
  // Named variables, because the writer is given their addresses and its buffer is looked at after
  // setDataToWrite() has returned. That buffer is an array of char pointers, the form in which
  // HDF5 takes variable-length strings, hence the cast and the index 0.
  std::string first = "first", second = "second";
  ASSERT_TRUE(writer->setDataToWrite(&first));
  EXPECT_STREQ(static_cast<const char* const*>(writer->getWriteBuffer())[0], "first");
  ASSERT_TRUE(writer->setDataToWrite(&second));
  EXPECT_STREQ(static_cast<const char* const*>(writer->getWriteBuffer())[0], "second");
  EXPECT_FALSE(writer->setDataToWrite(nullptr));

  std::unique_ptr<Hdf5CustomWriter> listWriter(createHdf5CustomWriter<std::vector<std::string>>());
  std::vector<std::string> none;
  // An empty list is valid data, unlike the null pointer refused above, and must still give a
  // buffer: H5Awrite rejects a null buffer even if there is no element to write.
  ASSERT_TRUE(listWriter->setDataToWrite(&none));
  EXPECT_NE(listWriter->getWriteBuffer(), nullptr);

  // An existing attribute is not replaced.
  ASSERT_TRUE(HdfUtilities::writeAttribute(file.id(), "kept", std::string("old")));
  {
    // Turns off the printing of HDF5 errors for the one call that is meant to fail. The inner
    // block ends it at once, so unexpected errors further down are still printed.
    Hdf5ErrorHandlerResource quiet;
    EXPECT_FALSE(HdfUtilities::writeAttribute(file.id(), "kept", std::string("new")));
  }
  EXPECT_EQ(*readAttribute(file.id(), "kept").getPointerToValue<std::string>(), "old");
  const hid_t kept = H5Aopen_name(file.id(), "kept");
  EXPECT_EQ(HdfUtilities::hdf5AttributeToString(kept), "old");
  H5Aclose(kept);
}

// Texts are stored as UTF-8, the character set they are in, so that other readers decode them:
// h5py reads each as the text written (with the ASCII set they would fail to decode).
namespace
{
// The bytes of a value as hexadecimal digits, in the order memory (and the file) holds them.
std::string hexBytes(const void* data, size_t size)
{
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i)
  {
    // The byte is taken as unsigned before the shift. A negative char would be extended with its
    // sign and give an index outside the 16 digits. For 0xc3 the upper half is 12 and the lower
    // half 3, which gives "c3".
    const unsigned char byte = static_cast<const unsigned char*>(data)[i];
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

// NumPy's name of the little-endian element type of E.
template <typename E>
std::string numpyType()
{
  // Examples: double is "<f8", short "<i2" and unsigned char "|u1"; a single byte has no byte
  // order, which NumPy marks with a bar. Whether char counts as i or u follows the signedness it
  // has on the platform.
  const char kind = std::is_floating_point_v<E> ? 'f' : std::is_signed_v<E> ? 'i' : 'u';
  return std::string(sizeof(E) == 1 ? "|" : "<") + kind + std::to_string(sizeof(E));
}

// A value as the script of IndependentReaderSeesTheValuesWritten prints what h5py read.
template <typename T>
std::string asPrinted(const T& value)
{
  // The two text cases come first, since the last branch takes whatever is left to be a vector of
  // numbers and would otherwise also accept a std::string, which has a value_type, data() and
  // size() as well.
  if constexpr (std::is_same_v<T, std::string>)
  {
    return "str:" + hexBytes(value.data(), value.size());
  }
  else if constexpr (std::is_same_v<T, std::vector<std::string>>)
  {
    // The count stands in front of the entries because an empty text adds no digits: the sample
    // list gives "strs(3):" with two commas in a row between the first and the third entry.
    std::string text = "strs(" + std::to_string(value.size()) + "):";
    for (size_t i = 0; i < value.size(); ++i)
    {
      text += (i == 0 ? "" : ",") + hexBytes(value[i].data(), value[i].size());
    }
    return text;
  }
  else if constexpr (std::is_arithmetic_v<T>)
  {
    return numpyType<T>() + "():" + hexBytes(&value, sizeof(T));
  }
  else
  {
    // The comma after the size is how Python writes a tuple of one element. The vector {7} of
    // unsigned int becomes "<u4(1,):07000000", while a scalar has the shape "()".
    return numpyType<typename T::value_type>() + "(" + std::to_string(value.size()) + ",):" +
           hexBytes(value.data(), value.size() * sizeof(value[0]));
  }
}

// Carries the types as a template argument pack, so that writeSamples can deduce them from an
// empty object; a function call can't leave several types to be deduced without such an argument.
template <typename... T>
struct TypeList
{
};

// Writes the sample of each type as the attribute a<i> and the dataset d<i> of location; the
// lines that the script should print for them.
template <typename... T>
std::string writeSamples(hid_t location, TypeList<T...>)
{
  std::string expected;
  int index = 0;
  // Generic, because it is called with a different type each time. The comma fold below runs from
  // left to right, so the number of a sample is its position in the type list, and the expected
  // lines come in the order in which the script prints them.
  const auto write = [&](const auto& value) {
    const std::string number = std::to_string(index++);
    EXPECT_TRUE(HdfUtilities::writeAttribute(location, "a" + number, value)) << number;
    EXPECT_TRUE(HdfUtilities::writeDataset(location, "d" + number, value)) << number;
    // The value is expected twice on the line: once as read from the attribute and once as read
    // from the dataset.
    expected += number + " " + asPrinted(value) + " " + asPrinted(value) + "\n";
  };
  (write(Sample<T>::value()), ...);
  return expected;
}
} // namespace

// h5py reads back what the writers store, for each of the twenty value types (as an attribute
// and as a dataset): the same element type, shape and bytes, and texts as the same UTF-8.
TEST(Hdf5Values, IndependentReaderSeesTheValuesWritten)
{
  if (!Hdf5Test::pythonHas("h5py, numpy"))
  {
    GTEST_SKIP() << "Python with h5py is not installed";
  }
  const std::string path = scratchFile("samples.h5");
  std::string expected;
  {
    // The writing handle lives in its own block, so that it is gone before another process opens
    // the file.
    RawFile file(path);
    expected = writeSamples(
      file.id(), TypeList<char, unsigned char, short, unsigned short, int, unsigned int, long,
                          float, double, std::string, std::vector<char>,
                          std::vector<unsigned char>, std::vector<short>,
                          std::vector<unsigned short>, std::vector<int>,
                          std::vector<unsigned int>, std::vector<long>, std::vector<float>,
                          std::vector<double>, std::vector<std::string>>());
  }
  // The loop over 20 numbers has to match the length of the type list above. h5py hands out
  // attribute texts as str by itself, but a dataset of texts needs asstr(), or it would give
  // bytes, which have no encode(). An array of dtype kind O is a list of texts; the blanks are
  // taken out of the shape so that it matches asPrinted().
  const char* const script = R"(import sys, h5py, numpy as np
def printed(v):
    if isinstance(v, str):
        return 'str:' + v.encode('utf-8').hex()
    a = np.asarray(v)
    if a.dtype.kind == 'O':
        return 'strs(%d):' % len(a) + ','.join(x.encode('utf-8').hex() for x in a.tolist())
    return '%s%s:%s' % (a.dtype.str, str(a.shape).replace(' ', ''), a.tobytes().hex())
f = h5py.File(sys.argv[1], 'r')
for i in range(20):
    d = f['d%d' % i]
    value = d.asstr()[()] if h5py.check_string_dtype(d.dtype) else d[()]
    print(i, printed(f.attrs['a%d' % i]), printed(value))
)";
  // Starts as a failure, so that a run that doesn't set the status can't pass for a success.
  int status = -1;
  const std::string output = Hdf5Test::runPython("samples.py", script, {path}, &status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output, expected);
}

namespace
{
// The element type and the values of a value as h5dump prints them (with "-m %.17g -w 0 -y"):
// numbers in full, texts quoted as they are, a byte above 127 as h5dump writes it (the octal of
// the byte taken as a signed char widened to 32 bits).
template <typename E>
std::string dumpedType()
{
  // The line breaks and indents inside the text are those of h5dump's own layout, because the
  // whole output is compared as one string.
  if constexpr (std::is_same_v<E, std::string>)
  {
    return "H5T_STRING {\n      STRSIZE H5T_VARIABLE;\n      STRPAD H5T_STR_NULLTERM;\n"
           "      CSET H5T_CSET_UTF8;\n      CTYPE H5T_C_S1;\n   }";
  }
  else if constexpr (std::is_floating_point_v<E>)
  {
    return sizeof(E) == 4 ? "H5T_IEEE_F32LE" : "H5T_IEEE_F64LE";
  }
  else
  {
    // The number in the name is in bits: unsigned short has 2 bytes and gives "H5T_STD_U16LE".
    return std::string(std::is_signed_v<E> ? "H5T_STD_I" : "H5T_STD_U") +
           std::to_string(8 * sizeof(E)) + "LE";
  }
}

template <typename E>
std::string dumpedValue(const E& value)
{
  if constexpr (std::is_same_v<E, std::string>)
  {
    std::string text = "\"";
    for (const char c : value)
    {
      char octal[16];
      // Example: the byte 0xc3 is -61 as a signed char, which as 32 bits is 0xffffffc3 and prints
      // as a backslash and 37777777703. That is the longest form, a backslash and 11 digits, and
      // fits the buffer with its terminator.
      std::snprintf(octal, sizeof octal, "\\%o", unsigned(int(static_cast<signed char>(c))));
      text += static_cast<unsigned char>(c) > 127 ? std::string(octal) : std::string(1, c);
    }
    return text + "\"";
  }
  else if constexpr (std::is_floating_point_v<E>)
  {
    char text[40];
    // 17 significant digits are enough to tell any two doubles apart, so equal text means an equal
    // value; 0.1 + 0.2 prints as 0.30000000000000004. A float is widened to double first, which is
    // exact.
    std::snprintf(text, sizeof text, "%.17g", double(value));
    return text;
  }
  else
  {
    // Widened so that the character types come out as numbers: 'a' gives 97. The widest element
    // type here is a signed long, so no value is out of range.
    return std::to_string(static_cast<long long>(value));
  }
}

template <typename T>
std::string dumped(const char* kind, const std::string& name, const T& value)
{
  std::string space = "SCALAR";
  std::string data;
  std::string type;
  if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string>)
  {
    type = dumpedType<typename T::value_type>();
    // The first number is the current size and the second the maximum. They are equal because the
    // writers store vectors that can't grow, so three values give "SIMPLE { ( 3 ) / ( 3 ) }".
    space = "SIMPLE { ( " + std::to_string(value.size()) + " ) / ( " + std::to_string(value.size()) + " ) }";
    for (std::size_t i = 0; i < value.size(); ++i)
    {
      data += (i == 0 ? "" : ", ") + dumpedValue(value[i]);
    }
  }
  else
  {
    type = dumpedType<T>();
    data = dumpedValue(value);
  }
  // The data is empty only for a vector without elements, where the line is left out altogether.
  // An empty text doesn't take that path, since dumpedValue() still gives its two quotes.
  return std::string(kind) + " \"" + name + "\" {\n   DATATYPE  " + type + "\n   DATASPACE  " + space +
         "\n   DATA {\n" + (data.empty() ? "" : "      " + data + "\n") + "   }\n}\n";
}

// What h5dump prints of one attribute or dataset, without the line that names the file and with
// its data in one line.
std::string h5dumpOf(const std::string& file, const char* option, const std::string& name)
{
  int status = -1;
  // The error output is merged into the text, so that the reason of a failed run ends up in the
  // message returned below. That message matches no expected dump, and the caller's comparison
  // fails and shows it.
  std::string text = Hdf5Test::runCommand("HDF5_USE_FILE_LOCKING=FALSE /usr/bin/h5dump -m %.17g -w 0 -y " +
                                            std::string(option) + " " + Hdf5Test::shellWord(name) + " " + Hdf5Test::shellWord(file) + " 2>&1",
                                          &status);
  const std::size_t first = text.find('\n');
  // The length test protects the subtraction below: with fewer than two characters after the first
  // line, size - first - 3 would wrap around to a huge unsigned number.
  if (status != 0 || first == std::string::npos || text.size() < first + 3)
  {
    return "h5dump failed: " + text;
  }
  // Keeps what lies between the first line (first + 1 characters) and the last two characters, a
  // brace and its line break, hence size - (first + 1) - 2.
  text = text.substr(first + 1, text.size() - first - 3); // the closing brace of the file goes
  // Long data comes in several lines.
  for (std::size_t at; (at = text.find(",\n      ")) != std::string::npos;)
  {
    // The 8 characters are a comma, a line break and six blanks. The replacement holds no line
    // break, so each pass removes one match and the loop ends.
    text.replace(at, 8, ", ");
  }
  return text;
}

// The index belongs to the caller and runs on over several calls, so that files and objects get
// new numbers: the twenty samples take 0 to 19 and the ten empty vectors 20 to 29. Each value has
// a file of its own, named by the prefix and its number.
template <typename... T>
void expectDumped(const std::string& file, int& index, const T&... values)
{
  const auto check = [&](const auto& value) {
    const std::string number = std::to_string(index++);
    {
      // With the format bounds of a project file, which take attributes beyond 64 KiB.
      const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
      H5Pset_libver_bounds(access, H5F_LIBVER_V18, H5F_LIBVER_LATEST);
      const hid_t raw = H5Fcreate((file + number).c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access);
      H5Pclose(access);
      // A fatal assertion in a lambda returns from the lambda only, so a file that can't be
      // created costs its own two comparisons and the remaining values are still checked.
      ASSERT_GE(raw, 0) << number;
      EXPECT_TRUE(HdfUtilities::writeAttribute(raw, "a" + number, value)) << number;
      EXPECT_TRUE(HdfUtilities::writeDataset(raw, "d" + number, value)) << number;
      // Has to come before h5dump is started below: it is a separate process and sees only what
      // has reached the file.
      H5Fclose(raw);
    }
    EXPECT_EQ(h5dumpOf(file + number, "-a", "a" + number), dumped("ATTRIBUTE", "a" + number, value));
    EXPECT_EQ(h5dumpOf(file + number, "-d", "d" + number), dumped("DATASET", "d" + number, value));
  };
  (check(values), ...);
}
} // namespace

// h5dump prints back exactly what the writers store, as an attribute and as a dataset: the
// twenty value types with their extreme values, empty vectors, texts beyond ASCII (also in a
// vector, also empty) and a vector of 100000 values.
TEST(Hdf5Values, H5dumpPrintsExactlyWhatWasWritten)
{
  if (!Hdf5Test::haveH5dump())
  {
    GTEST_SKIP() << "h5dump is not installed";
  }
  const std::string file = scratchFile("dumped.h5-");
  int index = 0;
  expectDumped(file, index, Sample<char>::value(), Sample<unsigned char>::value(),
               Sample<short>::value(), Sample<unsigned short>::value(), Sample<int>::value(),
               Sample<unsigned int>::value(), Sample<long>::value(), Sample<float>::value(),
               Sample<double>::value(), Sample<std::string>::value(),
               Sample<std::vector<char>>::value(), Sample<std::vector<unsigned char>>::value(),
               Sample<std::vector<short>>::value(), Sample<std::vector<unsigned short>>::value(),
               Sample<std::vector<int>>::value(), Sample<std::vector<unsigned int>>::value(),
               Sample<std::vector<long>>::value(), Sample<std::vector<float>>::value(),
               Sample<std::vector<double>>::value(), Sample<std::vector<std::string>>::value());
  expectDumped(file, index, std::vector<char>(), std::vector<unsigned char>(), std::vector<short>(),
               std::vector<unsigned short>(), std::vector<int>(), std::vector<unsigned int>(),
               std::vector<long>(), std::vector<float>(), std::vector<double>(),
               std::vector<std::string>());
  // 100000 doubles are 800000 bytes, far beyond 64 KiB as an attribute, and h5dump spreads them
  // over several lines, which h5dumpOf() joins again. The division by 7 gives fractions without an
  // exact binary form, so the full 17 digits matter.
  std::vector<double> many(100000);
  for (std::size_t i = 0; i < many.size(); ++i)
  {
    many[i] = double(i) / 7.0 - 1e5;
  }
  expectDumped(file, index, std::string(), std::string("quote \" backslash \\ \xc2\xb5m \xe2\x88\x86T \xf0\x9f\x94\xa5"),
               std::vector<std::string>{"\xc3\xa9t\xc3\xa9", "", "\xe6\x97\xa5\xe6\x9c\xac"},
               std::vector<long>{std::numeric_limits<long>::min(), std::numeric_limits<long>::max()},
               std::vector<double>{-0.0, 5e-324, std::numeric_limits<double>::max()}, many);
}

TEST(Hdf5Values, TextsAreStoredAsUtf8ForOtherReaders)
{
  if (!Hdf5Test::pythonHas("h5py, numpy"))
  {
    GTEST_SKIP() << "Python with h5py is not installed";
  }
  const std::string path = scratchFile("utf8.h5");
  // Holds characters of two bytes in UTF-8 (\xc3\xbc) and of three (\xe2\x88\x86). The literal is
  // cut before the "e", which would otherwise extend the hexadecimal escape.
  const std::string label = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x88\x86T \xc2\xb5m";
  const std::vector<std::string> labels = {"plain", "\xc3\xa9t\xc3\xa9", ""};
  {
    RawFile file(path);
    ASSERT_TRUE(HdfUtilities::writeAttribute(file.id(), "label", label));
    ASSERT_TRUE(HdfUtilities::writeAttribute(file.id(), "labels", labels));
    ASSERT_TRUE(HdfUtilities::writeDataset(file.id(), "label", label));
    ASSERT_TRUE(HdfUtilities::writeDataset(file.id(), "labels", labels));
    // Looks at the character set recorded in the stored type itself, for a single text and a list,
    // as attribute and as dataset, before another program is asked to decode them.
    for (const bool dataset : {false, true})
    {
      for (const char* name : {"label", "labels"})
      {
        const hid_t object = dataset ? H5Dopen2(file.id(), name, H5P_DEFAULT)
                                     : H5Aopen_name(file.id(), name);
        const hid_t type = dataset ? H5Dget_type(object) : H5Aget_type(object);
        EXPECT_EQ(H5Tget_cset(type), H5T_CSET_UTF8) << name << " dataset " << dataset;
        H5Tclose(type);
        // The handle has to go to the close function of its own kind; H5Aclose refuses a dataset
        // and H5Dclose an attribute.
        dataset ? H5Dclose(object) : H5Aclose(object);
      }
    }
    EXPECT_EQ(*readAttribute(file.id(), "label").getPointerToValue<std::string>(), label);
  }

  // The output is encoded by hand and written to the byte stream, so that it doesn't depend on the
  // encoding Python picks for its standard output from the locale. The lists are turned into plain
  // Python lists first, because a NumPy array has a different repr.
  const char* const script = R"(import sys, h5py
f = h5py.File(sys.argv[1], 'r')
out = []
for name in ('label', 'labels'):
    a = f.attrs.get_id(name)
    out.append('attribute %s %s %r' % (name, h5py.check_string_dtype(a.dtype).encoding,
                                       f.attrs[name].tolist() if name == 'labels' else f.attrs[name]))
    d = f[name]
    v = d.asstr()[()]
    out.append('dataset %s %s %r' % (name, h5py.check_string_dtype(d.dtype).encoding,
                                     v.tolist() if name == 'labels' else v))
sys.stdout.buffer.write(('\n'.join(out) + '\n').encode('utf-8'))
)";
  int status = -1;
  const std::string output = Hdf5Test::runPython("utf8.py", script, {path}, &status);
  EXPECT_EQ(status, 0) << output;
  // Python's repr puts single quotes around a text and leaves printable characters beyond ASCII as
  // they are, so the expected line holds the label unchanged.
  const std::string one = "'" + label + "'";
  const std::string list = "['plain', '\xc3\xa9t\xc3\xa9', '']";
  EXPECT_EQ(output, "attribute label utf-8 " + one + "\ndataset label utf-8 " + one +
                      "\nattribute labels utf-8 " + list + "\ndataset labels utf-8 " + list +
                      "\n");
}

TEST(Hdf5Values, AttributeToStringThrowsForUnreadableAttribute)
{
  RawFile file(scratchFile("tostring.h5"));
  // Small enough to fit a long, so the refusal can only come from the stored type and not from the
  // value.
  const unsigned long long u64 = 3;
  Hdf5Test::rawAttribute(file.id(), "uint64", H5T_STD_U64LE, H5T_NATIVE_ULLONG, 0, nullptr, &u64);
  ASSERT_TRUE(HdfUtilities::writeAttribute(file.id(), "list", std::vector<int>({1, -2})));
  const hid_t list = H5Aopen_name(file.id(), "list");
  EXPECT_EQ(HdfUtilities::hdf5AttributeToString(list), Hdf5Value(std::vector<int>({1, -2})).toXmlString());
  H5Aclose(list);
  const hid_t attribute = H5Aopen_name(file.id(), "uint64");
  try
  {
    HdfUtilities::hdf5AttributeToString(attribute);
    // Reached only if the call above returns. The message expected below names
    // readHdf5Attribute(), although hdf5AttributeToString() was called: the text is made by
    // reading the attribute first, and the failure of that step is what is reported.
    ADD_FAILURE() << "no exception";
  }
  catch (const HdfUtilities::Exception& e)
  {
    EXPECT_EQ(e.getMessage(), "HdfUtilities::readHdf5Attribute() failed to read attribute from file!");
  }
  H5Aclose(attribute);
}

// Long tables are stored as attributes beyond the 64 KiB of a compact object header.
TEST(Hdf5Values, AttributeLargerThan64KiB)
{
  const std::string path = scratchFile("large.h5");
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  // The lower bound makes HDF5 use the 1.8 object format, which can keep large attributes outside
  // the object header. With the default bounds the 20000 doubles, 160000 bytes, would be refused.
  H5Pset_libver_bounds(access, H5F_LIBVER_V18, H5F_LIBVER_LATEST);
  const hid_t id = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access);
  H5Pclose(access);
  std::vector<double> table(20000);
  for (size_t i = 0; i < table.size(); ++i)
  {
    // Multiples of 0.5 are exact in binary, so the vectors can be compared with == below.
    table[i] = 0.5 * static_cast<double>(i);
  }
  EXPECT_TRUE(HdfUtilities::writeAttribute(id, "table", table));
  const Hdf5Value read = readAttribute(id, "table");
  ASSERT_NE(read.getPointerToValue<std::vector<double>>(), nullptr);
  EXPECT_EQ(*read.getPointerToValue<std::vector<double>>(), table);
  H5Fclose(id);
}

TEST(Hdf5Types, TypeNames)
{
  // Builds a compound of two members of the same type without a gap, the second starting where the
  // first ends. The caller has to close the type it gets.
  auto compound = [](hid_t member, const char* first, const char* second) {
    const size_t size = H5Tget_size(member);
    const hid_t type = H5Tcreate(H5T_COMPOUND, 2 * size);
    H5Tinsert(type, first, 0, member);
    H5Tinsert(type, second, size, member);
    return type;
  };
  const hid_t threeBytes = H5Tcopy(H5T_STD_I32LE);
  H5Tset_size(threeBytes, 3);
  // Each row owns the type it names. The predefined types are copied for that reason: the loop
  // closes what it has looked at, and HDF5 doesn't let its predefined types be closed. The rows
  // show that member names count to the letter (imaginary is not Imaginary), that a complex number
  // of doubles has no name of its own, and that byte order doesn't change a name.
  struct Row
  {
    hid_t type;
    const char* text;
  } rows[] = {
    {compound(H5T_NATIVE_SHORT, "Real", "Imaginary"), "IntegerComplex"},
    {compound(H5T_NATIVE_FLOAT, "Real", "Imaginary"), "FloatComplex"},
    {compound(H5T_NATIVE_DOUBLE, "Real", "Imaginary"), "HDF5 Compound Type"},
    {compound(H5T_NATIVE_FLOAT, "Real", "imaginary"), "HDF5 Compound Type"},
    {threeBytes, "Unknown HDF5 Integer Type"},
    {H5Tcopy(H5T_STD_U64BE), "unsigned long"},
    {H5Tcopy(H5T_STD_I8BE), "char"},
    {H5Tenum_create(H5T_NATIVE_INT), "HDF5 ENUM Type"},
    {H5Tcreate(H5T_OPAQUE, 4), "HDF5 Opaque Type"},
    {H5Tvlen_create(H5T_NATIVE_INT), "HDF5 VLEN Type"},
  };
  for (const Row& row : rows)
  {
    EXPECT_EQ(HdfUtilities::hdf5TypeToTypeString(row.type), row.text);
    Hdf5TypeResource closer(row.type);
  }
  // An invalid handle gives a text as well, without an exception, and one that differs from that
  // of an integer of unusual size.
  EXPECT_EQ(HdfUtilities::hdf5TypeToTypeString(-1), "Unknown");
  Hdf5TypeResource text = HdfUtilities::getHdf5Type<std::string>();
  EXPECT_GT(H5Tis_variable_str(*text), 0);
}

namespace
{
// Counts how often HDF5 calls the installed error handler. It is shared by the tests below, which
// set it to 0 before they count.
int sPrinted = 0;
herr_t countingHandler(hid_t, void*)
{
  ++sPrinted;
  return 0;
}

bool groupExists(hid_t file, const char* path)
{
  // Opening a missing group is an expected outcome here and must not print. The former error
  // handling comes back when the function returns.
  Hdf5ErrorHandlerResource quiet;
  const hid_t group = H5Gopen2(file, path, H5P_DEFAULT);
  if (group < 0)
  {
    return false;
  }
  H5Gclose(group);
  return true;
}
} // namespace

TEST(Hdf5Groups, CreateGroupsAlongAPath)
{
  RawFile file(scratchFile("groups.h5"));
  // With false the last part of the path is taken as the name of an object to come and only the
  // groups before it are made; with true it is made as well. Groups that exist already are no
  // failure, as the two calls with true further down show.
  EXPECT_TRUE(HdfUtilities::createGroups("/Tree/Proj1/Obj2", file.id(), false));
  EXPECT_TRUE(groupExists(file.id(), "/Tree/Proj1"));
  EXPECT_FALSE(groupExists(file.id(), "/Tree/Proj1/Obj2"));
  EXPECT_TRUE(HdfUtilities::createGroups("/Tree/Proj1/Obj2", file.id(), true));
  EXPECT_TRUE(groupExists(file.id(), "/Tree/Proj1/Obj2"));
  EXPECT_TRUE(HdfUtilities::createGroups("/Tree/Proj1/Obj2", file.id(), true));

  // Refused, because without its last part this path leaves no group to make. The three calls
  // after it fail whatever the flag: a path needs a leading slash and at least one name. The
  // checks at the end make sure that no group was left behind.
  EXPECT_FALSE(HdfUtilities::createGroups("/a", file.id(), false));
  EXPECT_FALSE(HdfUtilities::createGroups("/", file.id(), true));
  EXPECT_FALSE(HdfUtilities::createGroups("a/b", file.id(), true));
  EXPECT_FALSE(HdfUtilities::createGroups("", file.id(), true));
  EXPECT_FALSE(groupExists(file.id(), "/a"));
  EXPECT_FALSE(groupExists(file.id(), "a"));
}

// The error printing that was installed before is installed again afterwards.
TEST(Hdf5Groups, ErrorPrintingIsRestored)
{
  RawFile file(scratchFile("handler.h5"));
  H5E_auto2_t oldHandler;
  void* oldData;
  // The handler is a setting of the library and not of the file, so it has to be put back at the
  // end, or later tests would run with the counting one.
  H5Eget_auto2(H5E_DEFAULT, &oldHandler, &oldData);
  H5Eset_auto2(H5E_DEFAULT, countingHandler, nullptr);
  sPrinted = 0;
  HdfUtilities::createGroups("/x/y", file.id(), true);
  HdfUtilities::createGroups("/x/y", file.id(), true); // every creation fails, silently
  EXPECT_EQ(sPrinted, 0);
  // Fails on purpose: the count of 1 shows that the counting handler is active again, and not
  // merely that nothing was printed. There is no handle to close.
  H5Gopen2(file.id(), "/missing", H5P_DEFAULT);
  EXPECT_EQ(sPrinted, 1);
  H5Eset_auto2(H5E_DEFAULT, oldHandler, oldData);
}

// Each failure of the storage layer comes back through its result (false, null, a negative
// status or its exception) and leaves the library's error stack unprinted, whatever handler
// the program has installed; that handler still prints the failures of other callers.
TEST(Hdf5Groups, FailuresAreReportedWithoutPrinting)
{
  const std::string path = scratchFile("failures.h5");
  {
    RawFile raw(path);
    const double values[2] = {1, 2};
    const hsize_t two[1] = {2};
    const hid_t group = H5Gcreate2(raw.id(), "g", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    Hdf5Test::rawDataset(group, "d", H5T_NATIVE_DOUBLE, H5T_NATIVE_DOUBLE, 1, two, values);
    Hdf5Test::rawAttribute(group, "a", H5T_NATIVE_DOUBLE, H5T_NATIVE_DOUBLE, 1, two, values);
    H5Gclose(group);
  }
  Hdf5File loaded(path, -1);
  ASSERT_TRUE(loaded.readFileData("/"));
  const Hdf5Element* group = loaded.getRootGroup()->getElement("g");
  ASSERT_NE(group, nullptr);
  const Hdf5Dataset* dataset = dynamic_cast<const Hdf5Dataset*>(loaded.getRootGroup()->getElementByPath("/g/d"));
  const Hdf5Attribute* attribute = group->getAttribute("a");
  ASSERT_NE(dataset, nullptr);
  ASSERT_NE(attribute, nullptr);
  // The file of the tree is replaced by one without the group of the dataset and the attribute.
  const std::string other = scratchFile("other.h5");
  RawFile file(other);
  // On POSIX systems renaming replaces the old file at once, and the open handle stays with the
  // renamed one. From here on the path of the loaded tree leads to the file that file.id() writes
  // to. It has to happen after the tree is read, which needs the old content.
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
  ASSERT_TRUE(HdfUtilities::writeAttribute(file.id(), "a", 1.0));
  ASSERT_TRUE(HdfUtilities::writeDataset(file.id(), "d", std::vector<double>{1.0}));
  Hdf5FileWriter writer(file.id(), kvHdf5Utils::FILE_TYPE_PROJECT);
  // These first calls have to succeed, so that the second ones in the table below meet sections
  // that exist already.
  writer.writeKVDBHeader();
  writer.writeUnitsHeader("");

  // The entries capture the local variables by reference, so the table is only usable within this
  // test. They run in order on the same open file, and each turns its own way of reporting a
  // failure into true.
  const struct
  {
    const char* what;
    std::function<bool()> fails; // true when the failure was reported
  } cases[] = {
    {"an attribute written over one", [&] { return !HdfUtilities::writeAttribute(file.id(), "a", 2.0); }},
    {"a list of texts written over an attribute",
     [&] { return !HdfUtilities::writeAttribute(file.id(), "a", std::vector<std::string>{"x"}); }},
    {"a dataset written over one",
     [&] { return !HdfUtilities::writeDataset(file.id(), "d", std::vector<double>{2.0}); }},
    {"an attribute read from no attribute",
     [&] {
       Hdf5Value value;
       return !HdfUtilities::readHdf5Attribute(-1, value) && !value.isValid();
     }},
    {"the text of no attribute",
     [&] {
       try
       {
         HdfUtilities::hdf5AttributeToString(-1);
       }
       catch (const HdfUtilities::Exception&)
       {
         return true;
       }
       return false;
     }},
    {"a reader of a dataset its file no longer holds",
     [&] { return std::unique_ptr<Hdf5Data::DataReader>(dataset->createReader()) == nullptr; }},
    {"a reader of an attribute its file no longer holds",
     [&] { return std::unique_ptr<Hdf5Data::DataReader>(attribute->createReader()) == nullptr; }},
    {"a second header",
     [&] {
       // The writer reports this by throwing a string literal, which is why the handler catches a
       // const char*. An exception of another type would leave the lambda and end the test as a
       // failure.
       try
       {
         writer.writeKVDBHeader();
       }
       catch (const char*)
       {
         return true;
       }
       return false;
     }},
    {"a second units section",
     [&] {
       try
       {
         writer.writeUnitsHeader("");
       }
       catch (const char*)
       {
         return true;
       }
       return false;
     }},
    {"a path whose last group is not made",
     [&] {
       // Here the writer throws a std::string. HdfUtilities::createGroups() behaves differently:
       // with the same flag it returns true and simply leaves the last group out.
       try
       {
         writer.createGroups("/Tree/New/Last", false);
       }
       catch (const std::string&)
       {
         return true;
       }
       return false;
     }},
    {"the close of no file", [&] { return Hdf5FileWriter(-1, kvHdf5Utils::FILE_TYPE_PROJECT).closeFile() < 0; }},
  };

  H5E_auto2_t oldHandler;
  void* oldData;
  H5Eget_auto2(H5E_DEFAULT, &oldHandler, &oldData);
  H5Eset_auto2(H5E_DEFAULT, countingHandler, nullptr);
  for (const auto& entry : cases)
  {
    // Reset for each entry, so that a printed error is blamed on the case that caused it and not
    // on those after it.
    sPrinted = 0;
    EXPECT_TRUE(entry.fails()) << entry.what;
    EXPECT_EQ(sPrinted, 0) << entry.what;
  }
  sPrinted = 0;
  // Makes sure that the zeros above mean something: an ordinary failing call outside the storage
  // layer must still reach the handler.
  H5Gopen2(file.id(), "/missing", H5P_DEFAULT);
  EXPECT_EQ(sPrinted, 1);
  H5Eset_auto2(H5E_DEFAULT, oldHandler, oldData);
}

TEST(Hdf5Resources, CopyingMovesOwnership)
{
  const hid_t space = H5Screate(H5S_SCALAR);
  {
    Hdf5DataSpaceResource first(space);
    {
      // The copy takes over the duty to close, while both objects go on giving the same handle.
      // Once the copy is gone, the handle that first still gives is a closed one, so a copy must
      // live as long as the handle is used.
      Hdf5DataSpaceResource second(first);
      EXPECT_EQ(*second, space);
      EXPECT_EQ(*first, space);
    }
    // 0 means not valid and a negative number an error, so both count as closed.
    EXPECT_LE(H5Iis_valid(space), 0); // closed by the copy
    first.destroyIfOwned();             // nothing left to close
  }
  Hdf5DataSpaceResource failed(-1); // holds a failure, closes nothing
  EXPECT_LT(*failed, 0);
}
