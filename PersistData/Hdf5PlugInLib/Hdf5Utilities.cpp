/*
 * Moves C++ values to and from HDF5 attributes, and into datasets, through typed readers and
 * writers. A write asks its writer for a data space, a memory type, a file type and a buffer, in
 * that order, then creates the object and fills it. An attribute read names the stored type, picks
 * the C++ type from that name and the rank, checks the declared size against the stored bytes, and
 * only then runs the shared read protocol. Library error printing is silenced during these
 * attribute reads and writes, so callers learn of failure from the results.
 */
#include "Hdf5Utilities.h"

#include "Hdf5CustomReader.h"
#include "Hdf5CustomWriter.h"
#include "Hdf5ReadProtocol.h"
#include "Hdf5Value.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>

namespace HdfUtilities
{
const char* const UNKNOWN_TYPE = "Unknown";
const char* const UNKNOWN_INTEGER_TYPE = "Unknown HDF5 Integer Type";
const char* const UNKNOWN_FLOAT_TYPE = "Unknown HDF5 Float Type";
const char* const TIME_TYPE = "HDF5 Time Type";
const char* const ARRAY_TYPE = "HDF5 Array Type";
const char* const BITFIELD_TYPE = "HDF5 Bitfield Type";
const char* const OPAQUE_TYPE = "HDF5 Opaque Type";
const char* const COMPOUND_TYPE = "HDF5 Compound Type";
const char* const REFERENCE_TYPE = "HDF5 Reference Type";
const char* const ENUM_TYPE = "HDF5 ENUM Type";
const char* const VLEN_TYPE = "HDF5 VLEN Type";
} // namespace HdfUtilities

namespace
{
// The native types are library globals that exist only once the library is initialised.
hid_t copyNative(hid_t (*native)())
{
  H5open();
  // The copy gives the holder an identifier it may close; the library's predefined types cannot be
  // closed. Taking a function instead of an identifier delays the look at the global until H5open
  // has run.
  return H5Tcopy(native());
}

hid_t nativeSchar() { return H5T_NATIVE_SCHAR; }
hid_t nativeUchar() { return H5T_NATIVE_UCHAR; }
hid_t nativeShort() { return H5T_NATIVE_SHORT; }
hid_t nativeUshort() { return H5T_NATIVE_USHORT; }
hid_t nativeInt() { return H5T_NATIVE_INT; }
hid_t nativeUint() { return H5T_NATIVE_UINT; }
hid_t nativeLong() { return H5T_NATIVE_LONG; }
hid_t nativeFloat() { return H5T_NATIVE_FLOAT; }
hid_t nativeDouble() { return H5T_NATIVE_DOUBLE; }

// One pointer for the whole process, read and set without a lock.
HdfUtilities::VerificationErrorProc sVerificationProc = nullptr;
} // namespace

namespace HdfUtilities
{
// Plain char is stored as signed char, whatever sign the platform gives char, which matches the
// "char" that hdf5TypeToTypeString reports for a signed one-byte integer.
template <>
Hdf5TypeResource getHdf5Type<char>()
{
  return Hdf5TypeResource(copyNative(nativeSchar));
}
template <>
Hdf5TypeResource getHdf5Type<unsigned char>()
{
  return Hdf5TypeResource(copyNative(nativeUchar));
}
template <>
Hdf5TypeResource getHdf5Type<short>()
{
  return Hdf5TypeResource(copyNative(nativeShort));
}
template <>
Hdf5TypeResource getHdf5Type<unsigned short>()
{
  return Hdf5TypeResource(copyNative(nativeUshort));
}
template <>
Hdf5TypeResource getHdf5Type<int>()
{
  return Hdf5TypeResource(copyNative(nativeInt));
}
template <>
Hdf5TypeResource getHdf5Type<unsigned int>()
{
  return Hdf5TypeResource(copyNative(nativeUint));
}
template <>
Hdf5TypeResource getHdf5Type<long>()
{
  return Hdf5TypeResource(copyNative(nativeLong));
}
template <>
Hdf5TypeResource getHdf5Type<float>()
{
  return Hdf5TypeResource(copyNative(nativeFloat));
}
template <>
Hdf5TypeResource getHdf5Type<double>()
{
  return Hdf5TypeResource(copyNative(nativeDouble));
}
template <>
Hdf5TypeResource getHdf5Type<std::string>()
{
  H5open();
  // Texts are UTF-8 (labels, names, unit symbols): the character set says so, so that other
  // readers decode them as written. Readers here take a stored string of either set.
  Hdf5TypeResource type(H5Tcopy(H5T_C_S1));
  if (*type >= 0 &&
      (H5Tset_size(*type, H5T_VARIABLE) < 0 || H5Tset_cset(*type, H5T_CSET_UTF8) < 0))
  {
    // A half-configured string type is never handed out: callers get either the complete type or a
    // negative holder.
    type.destroyIfOwned();
    return Hdf5TypeResource(-1);
  }
  return type;
}

// Names a type by its class, size and sign. readHdf5Attribute compares these exact texts to choose
// a reader, so changing one here without changing it there makes that type unreadable. An invalid
// identifier gives UNKNOWN_TYPE.
std::string hdf5TypeToTypeString(hid_t type)
{
  if (H5Iis_valid(type) <= 0)
  {
    return UNKNOWN_TYPE;
  }
  const H5T_class_t typeClass = H5Tget_class(type);
  const size_t size = H5Tget_size(type);
  std::string text = UNKNOWN_TYPE;
  switch (typeClass)
  {
  case H5T_INTEGER:
  {
    const bool isUnsigned = H5Tget_sign(type) == H5T_SGN_NONE;
    // Sizes are matched in bytes, not against the native types: an eight-byte signed integer is
    // "long" on every platform.
    switch (size)
    {
    case 1:
      text = isUnsigned ? "unsigned char" : "char";
      break;
    case 2:
      text = isUnsigned ? "unsigned short" : "short";
      break;
    case 4:
      text = isUnsigned ? "unsigned int" : "int";
      break;
    case 8:
      text = isUnsigned ? "unsigned long" : "long";
      break;
    default:
      text = UNKNOWN_INTEGER_TYPE;
      break;
    }
    break;
  }
  case H5T_FLOAT:
    text = size == 4 ? "float" : size == 8 ? "double" : UNKNOWN_FLOAT_TYPE;
    break;
  case H5T_TIME:
    text = TIME_TYPE;
    break;
  case H5T_STRING:
    text = "string";
    break;
  case H5T_BITFIELD:
    text = BITFIELD_TYPE;
    break;
  case H5T_OPAQUE:
    text = OPAQUE_TYPE;
    break;
  case H5T_COMPOUND:
    text = COMPOUND_TYPE;
    break;
  case H5T_REFERENCE:
    text = REFERENCE_TYPE;
    break;
  case H5T_ENUM:
    text = ENUM_TYPE;
    break;
  case H5T_VLEN:
    text = VLEN_TYPE;
    break;
  case H5T_ARRAY:
    text = ARRAY_TYPE;
    break;
  default:
    break;
  }

  // A compound counts as complex when it has members named Real and Imaginary of the same accepted
  // kind: two-byte integers give "IntegerComplex", four-byte floats "FloatComplex". With
  // eight-byte floats, for instance, it stays COMPOUND_TYPE. Member order and further members play
  // no part.
  if (typeClass == H5T_COMPOUND)
  {
    const int real = H5Tget_member_index(type, "Real");
    const int imaginary = H5Tget_member_index(type, "Imaginary");
    if (real >= 0 && imaginary >= 0)
    {
      const H5T_class_t realClass = H5Tget_member_class(type, static_cast<unsigned>(real));
      const H5T_class_t imaginaryClass =
        H5Tget_member_class(type, static_cast<unsigned>(imaginary));
      Hdf5TypeResource realType(H5Tget_member_type(type, static_cast<unsigned>(real)));
      Hdf5TypeResource imaginaryType(H5Tget_member_type(type, static_cast<unsigned>(imaginary)));
      // A member type that could not be opened counts as size 0, which matches neither complex
      // form.
      const size_t realSize = *realType >= 0 ? H5Tget_size(*realType) : 0;
      const size_t imaginarySize = *imaginaryType >= 0 ? H5Tget_size(*imaginaryType) : 0;
      if (realClass == H5T_INTEGER && imaginaryClass == H5T_INTEGER && realSize == 2 &&
          imaginarySize == 2)
      {
        text = "IntegerComplex";
      }
      else if (realClass == H5T_FLOAT && imaginaryClass == H5T_FLOAT && realSize == 4 &&
               imaginarySize == 4)
      {
        text = "FloatComplex";
      }
    }
  }
  return text;
}

// Creates the missing groups along an absolute path; with all false the last component is left
// out, as the name of the object to be put there. The result tells whether the path named any
// group to create, and a group that could not be made does not change it. A relative path names
// none and gives false.
bool createGroups(const std::string& path, hid_t location, bool all)
{
  if (path.empty())
  {
    return false;
  }
  std::string p = path;
  if (!all)
  {
    const size_t slash = p.rfind('/');
    if (slash != std::string::npos)
    {
      p.erase(slash);
    }
  }
  // Each prefix goes in at the front, so parents come before their children. "/a/b/c" is cut to
  // "/a/b", "/a" and then the empty string, which leaves the list "/a", "/a/b", "/a/b/c".
  std::vector<std::string> names;
  while (p.size() > 1 && p[0] == '/')
  {
    names.insert(names.begin(), p);
    p.erase(p.rfind('/'));
  }
  const bool result = !names.empty();

  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  // New groups keep the order in which their attributes are written, so that a reader (h5dump
  // --sort_by=creation_order) can list them as the objects write them.
  for (const std::string& name : names)
  {
    // H5Lexists needs every earlier group of the path to exist, which the parent-first order
    // provides. A negative answer is treated like a missing link, and creation is tried.
    if (H5Lexists(location, name.c_str(), H5P_DEFAULT) > 0)
    {
      continue;
    }
    const hid_t group = createGroup(location, name, true);
    if (group >= 0)
    {
      H5Gclose(group);
    }
  }
  return result;
}

namespace
{
// A creation property list of the class kind whose objects carry no time stamps; negative
// when it cannot be made.
hid_t untimedCreation(hid_t kind)
{
  const hid_t properties = H5Pcreate(kind);
  if (properties >= 0 && H5Pset_obj_track_times(properties, false) < 0)
  {
    // The list is closed here because the caller sees only -1 and could not release it.
    H5Pclose(properties);
    return -1;
  }
  return properties;
}
} // namespace

// Returns an open group that the caller must close with H5Gclose, or a negative identifier. When
// the property list cannot be made, the group is still created with the library's defaults, so it
// then lacks the settings for time stamps and attribute order.
hid_t createGroup(hid_t location, const std::string& name, bool attributeOrder)
{
  const hid_t properties = untimedCreation(H5P_GROUP_CREATE);
  if (properties >= 0 && attributeOrder)
  {
    H5Pset_attr_creation_order(properties, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED);
  }
  const hid_t group =
    H5Gcreate2(location, name.c_str(), H5P_DEFAULT, properties >= 0 ? properties : H5P_DEFAULT, H5P_DEFAULT);
  if (properties >= 0)
  {
    H5Pclose(properties);
  }
  return group;
}

// Gives one size per dimension. A scalar space succeeds with an empty list, which callers take as
// rank 0, while a null data space gives false. The list is cleared first, so no old sizes survive
// a failure.
bool getDimensionSizes(hid_t dataSpace, std::vector<unsigned long long>& sizes)
{
  sizes.clear();
  const H5S_class_t spaceClass = H5Sget_simple_extent_type(dataSpace);
  if (spaceClass != H5S_SIMPLE && spaceClass != H5S_SCALAR)
  {
    return false;
  }
  // No data space has a rank above H5S_MAX_RANK, so the fixed array has room for every dimension.
  hsize_t dims[H5S_MAX_RANK];
  const int rank = H5Sget_simple_extent_dims(dataSpace, dims, nullptr);
  if (rank < 0 || rank > H5S_MAX_RANK)
  {
    return false;
  }
  sizes.assign(dims, dims + rank);
  return true;
}

bool storageCanHold(hid_t dataSpace, hid_t type, unsigned long long storedBytes, bool packed)
{
  constexpr unsigned long long slack = 65536;
  constexpr unsigned long long packRatio = 1100;
  const hssize_t points = H5Sget_simple_extent_npoints(dataSpace);
  const size_t elementSize = H5Tget_size(type);
  if (points < 0 || elementSize == 0)
  {
    return false;
  }
  // The cap keeps the product and sum below from wrapping: 1100 times the capped value plus the
  // slack still fits in an unsigned long long.
  const unsigned long long stored =
    std::min(storedBytes, std::numeric_limits<unsigned long long>::max() / packRatio - slack);
  const unsigned long long limit = (packed ? packRatio * stored : stored) + slack;
  // Dividing the limit avoids multiplying points by the element size, which could overflow. With
  // nothing stored and eight-byte elements, 65536 / 8 allows 8192 points; 1000 packed bytes of
  // four-byte elements allow 1165536 / 4 = 291384.
  return static_cast<unsigned long long>(points) <= limit / elementSize;
}

void* readThroughReader(Hdf5CustomReader* reader, hid_t dataSpace,
                        const std::function<herr_t(hid_t memoryType, void* buffer)>& read,
                        bool* unheld)
{
  if (reader == nullptr || !reader->isValid())
  {
    return nullptr;
  }
  try
  {
    std::vector<unsigned long long> sizes;
    // The rank must match exactly: a reader for a single value supports 0 dimensions and will not
    // take a vector of one element.
    if (!getDimensionSizes(dataSpace, sizes) ||
        static_cast<int>(sizes.size()) != reader->getSupportedDimensionality())
    {
      return nullptr;
    }
    // The reader has to know the sizes before its buffer is asked for, since the library writes as
    // many elements as the data space holds into that buffer.
    if (!reader->setReadDataSpace(sizes))
    {
      return nullptr;
    }
    const hssize_t points = H5Sget_simple_extent_npoints(dataSpace);
    if (points < 0)
    {
      return nullptr;
    }
    void* buffer = reader->getReadBuffer();
    Hdf5TypeResource memoryType = reader->getReadMemoryType();
    // With no elements the buffer may be null, as for an empty vector, so it is tested only when
    // something will be read.
    if (points > 0)
    {
      if (buffer == nullptr || *memoryType < 0 || read(*memoryType, buffer) < 0)
      {
        return nullptr;
      }
    }
    // The result is untyped; the caller has to cast it to the type its reader was made for and
    // delete it, as readAs does.
    return reader->getValue();
  }
  catch (const std::exception&)
  {
    if (unheld != nullptr)
    {
      *unheld = true;
    }
    return nullptr;
  }
}

namespace
{
// Shared course of attribute and dataset writes; makeObject and writeObject supply the calls that
// differ. It takes ownership of the writer, and every early return releases what was obtained so
// far. If the transfer itself fails, the object already created stays in the file.
template <typename MakeObject, typename WriteObject>
bool writeObject(const void* value, Hdf5CustomWriter* writerPointer, unsigned int line,
                 MakeObject makeObject, WriteObject writeObject)
{
  // A failure is the result: the library's error stack is not printed (an attribute of that
  // name on the object already, say).
  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  std::unique_ptr<Hdf5CustomWriter> writer(writerPointer);
  // The const is cast away only to fit the writer's interface. The writer must have the value
  // before it can describe a space or a buffer for it.
  if (!writer || !writer->setDataToWrite(const_cast<void*>(value)))
  {
    return false;
  }
  Hdf5DataSpaceResource space = writer->createDataSpace();
  if (*space < 0)
  {
    reportVerificationError("*spaceId >= 0", "PersistData/Hdf5PlugInLib/Hdf5Utilities", line,
                            nullptr);
    return false;
  }
  Hdf5TypeResource memoryType = writer->getWriteMemoryType();
  if (*memoryType < 0)
  {
    return false;
  }
  Hdf5TypeResource fileType = writer->getWriteFileType();
  if (*fileType < 0)
  {
    return false;
  }
  auto object = makeObject(*fileType, *space);
  if (*object < 0)
  {
    return false;
  }
  const void* buffer = writer->getWriteBuffer();
  if (buffer == nullptr)
  {
    // A vector of no elements has nothing to transfer: the object of size 0 is the value.
    return H5Sget_simple_extent_npoints(*space) == 0;
  }
  return writeObject(*object, *memoryType, *space, buffer) == 0;
}
} // namespace

// An attribute of that name already on the object makes creation fail, so the result is false and
// the old value stays.
template <typename T>
bool writeAttribute(hid_t location, const std::string& name, const T& value)
{
  return writeObject(
    &value, createHdf5CustomWriter<T>(), 182,
    [&](hid_t fileType, hid_t space) {
      return Hdf5AttributeResource(
        H5Acreate1(location, name.c_str(), fileType, space, H5P_DEFAULT));
    },
    [](hid_t attribute, hid_t memoryType, hid_t, const void* buffer) {
      return H5Awrite(attribute, memoryType, buffer);
    });
}

template <typename T>
bool writeDataset(hid_t location, const std::string& name, const T& value)
{
  return writeObject(
    &value, createHdf5CustomWriter<T>(), 237,
    [&](hid_t fileType, hid_t space) {
      const hid_t properties = untimedCreation(H5P_DATASET_CREATE);
      const hid_t dataset =
        H5Dcreate1(location, name.c_str(), fileType, space, properties >= 0 ? properties : H5P_DEFAULT);
      if (properties >= 0)
      {
        H5Pclose(properties);
      }
      return Hdf5DataSetResource(dataset, location, name);
    },
    [](hid_t dataset, hid_t memoryType, hid_t space, const void* buffer) {
      // H5S_ALL for memory makes the library use the file space's selection for the buffer too.
      // That space is newly made by the writer, so the value is written whole.
      return H5Dwrite(dataset, memoryType, H5S_ALL, space, H5P_DEFAULT, buffer);
    });
}

namespace
{
// Reads the attribute as an X and puts it into value. Here damaged separates two kinds of false:
// it is set when the declared size is implausible, H5Aread fails or memory cannot hold the value,
// and stays false when the reader merely does not suit the data.
template <typename X>
bool readAs(hid_t attribute, hid_t type, hid_t space, Hdf5Value& value, bool& damaged)
{
  // This check comes before the reader is made, so an impossible size costs no allocation.
  // Attributes are not compressed, hence the unpacked limit.
  if (!storageCanHold(space, type, H5Aget_storage_size(attribute), false))
  {
    damaged = true;
    return false;
  }
  std::unique_ptr<Hdf5CustomReader> reader(createHdf5CustomReader<X>(type));
  bool unheld = false;
  void* read = readThroughReader(
    reader.get(), space,
    [attribute, &damaged](hid_t memoryType, void* buffer) {
      const herr_t result = H5Aread(attribute, memoryType, buffer);
      // For an attribute of no elements this callback does not run, and damaged keeps the value it
      // had.
      damaged = result < 0;
      return result;
    },
    &unheld);
  if (read == nullptr)
  {
    // A value that memory cannot hold is not read: left empty, it would pass for none stored.
    damaged = damaged || unheld;
    return false;
  }
  // Frees the object the reader handed out once its content has gone into result.
  std::unique_ptr<X> owned(static_cast<X*>(read));
  Hdf5Value result(*owned);
  // The swap happens only after a complete read; on the earlier returns the caller's value is
  // unchanged.
  value.swap(result);
  return value.isValid();
}

// Rank 0 reads an X and rank 1 a std::vector<X>. Higher ranks give false without marking damage,
// as they are unsupported rather than unreadable.
template <typename X>
bool readSingleOrVector(hid_t attribute, hid_t type, hid_t space, int rank, Hdf5Value& value,
                        bool& damaged)
{
  if (rank == 0)
  {
    return readAs<X>(attribute, type, space, value, damaged);
  }
  if (rank == 1)
  {
    return readAs<std::vector<X>>(attribute, type, space, value, damaged);
  }
  return false;
}
} // namespace

bool readHdf5Attribute(hid_t attribute, Hdf5Value& value)
{
  bool damaged = false;
  return readHdf5Attribute(attribute, value, damaged);
}

// Clears damaged on entry, so the flag always speaks of this call. False with damaged unset means
// that the attribute is of a kind not read here.
bool readHdf5Attribute(hid_t attribute, Hdf5Value& value, bool& damaged)
{
  damaged = false;
  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  try
  {
    Hdf5TypeResource type(H5Aget_type(attribute));
    Hdf5DataSpaceResource space(H5Aget_space(attribute));
    if (*type < 0 || *space < 0)
    {
      damaged = true;
      return false;
    }
    std::vector<unsigned long long> sizes;
    // A null data space ends here: there is no value to read, and it is not damage.
    if (!getDimensionSizes(*space, sizes))
    {
      return false;
    }
    const int rank = static_cast<int>(sizes.size());
    // The name decides the C++ type: a signed two-byte integer is "short" and is read as short, or
    // as a vector of short at rank 1.
    const std::string name = hdf5TypeToTypeString(*type);
    if (name == "unsigned char")
    {
      return readSingleOrVector<unsigned char>(attribute, *type, *space, rank, value, damaged);
    }
    if (name == "char")
    {
      return readSingleOrVector<char>(attribute, *type, *space, rank, value, damaged);
    }
    if (name == "unsigned short")
    {
      return readSingleOrVector<unsigned short>(attribute, *type, *space, rank, value, damaged);
    }
    if (name == "short")
    {
      return readSingleOrVector<short>(attribute, *type, *space, rank, value, damaged);
    }
    if (name == "unsigned int")
    {
      return readSingleOrVector<unsigned int>(attribute, *type, *space, rank, value, damaged);
    }
    if (name == "int")
    {
      return readSingleOrVector<int>(attribute, *type, *space, rank, value, damaged);
    }
    if (name == "long")
    {
      return readSingleOrVector<long>(attribute, *type, *space, rank, value, damaged);
    }
    if (name == "float")
    {
      return readSingleOrVector<float>(attribute, *type, *space, rank, value, damaged);
    }
    if (name == "double")
    {
      return readSingleOrVector<double>(attribute, *type, *space, rank, value, damaged);
    }
    if (name == "string")
    {
      return readSingleOrVector<std::string>(attribute, *type, *space, rank, value, damaged);
    }
    // Names without a branch above arrive here, among them "unsigned long", the enum and the
    // compound types.
    return false;
  }
  catch (const std::exception&)
  {
    damaged = true;
    return false;
  }
}

// Turns a failed read into an exception, since a string result has no way to tell failure from an
// empty text.
std::string hdf5AttributeToString(hid_t attribute)
{
  Hdf5Value value;
  if (!readHdf5Attribute(attribute, value) || !value.isValid())
  {
    throw Exception("HdfUtilities::readHdf5Attribute() failed to read attribute from file!");
  }
  return value.toXmlString();
}

void setVerificationErrorProc(VerificationErrorProc proc)
{
  sVerificationProc = proc;
}

// An installed procedure replaces the printing altogether. Otherwise null texts are printed as
// nothing, and the ": " appears only with a message.
void reportVerificationError(const char* expression, const char* source, unsigned int line,
                             const char* message)
{
  if (sVerificationProc != nullptr)
  {
    sVerificationProc(expression, source, line, message);
    return;
  }
  std::fprintf(stderr, "Verification failed: %s at %s:%u%s%s\n",
               expression == nullptr ? "" : expression, source == nullptr ? "" : source, line,
               message == nullptr ? "" : ": ", message == nullptr ? "" : message);
}

// The bodies of the write templates are in this source file, so other files can link only to the
// types instantiated here. Each use covers the single value and the vector, for attributes and
// datasets alike; a new type needs its own line below.
#define KV_WRITE_FUNCTIONS(T)                                                                   \
  template bool writeAttribute<T>(hid_t, const std::string&, const T&);                         \
  template bool writeAttribute<std::vector<T>>(hid_t, const std::string&,                       \
                                               const std::vector<T>&);                          \
  template bool writeDataset<T>(hid_t, const std::string&, const T&);                           \
  template bool writeDataset<std::vector<T>>(hid_t, const std::string&, const std::vector<T>&);

KV_WRITE_FUNCTIONS(char)
KV_WRITE_FUNCTIONS(unsigned char)
KV_WRITE_FUNCTIONS(short)
KV_WRITE_FUNCTIONS(unsigned short)
KV_WRITE_FUNCTIONS(int)
KV_WRITE_FUNCTIONS(unsigned int)
KV_WRITE_FUNCTIONS(long)
KV_WRITE_FUNCTIONS(float)
KV_WRITE_FUNCTIONS(double)
KV_WRITE_FUNCTIONS(std::string)
} // namespace HdfUtilities
