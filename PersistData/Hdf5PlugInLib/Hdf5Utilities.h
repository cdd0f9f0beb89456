#pragma once

// HDF5 types, type names, group chains and typed attribute and dataset input and output.
// Failures come back as false or as a negative identifier inside a holder; only
// hdf5AttributeToString throws.

#include "Hdf5Resource.h"

#include <hdf5.h>

#include <string>
#include <vector>

class Hdf5Value;

namespace HdfUtilities
{
// Names of stored types that have no element-type name.
extern const char* const UNKNOWN_TYPE;         // "Unknown"
extern const char* const UNKNOWN_INTEGER_TYPE; // "Unknown HDF5 Integer Type"
extern const char* const UNKNOWN_FLOAT_TYPE;   // "Unknown HDF5 Float Type"
extern const char* const TIME_TYPE;            // "HDF5 Time Type"
extern const char* const ARRAY_TYPE;           // "HDF5 Array Type"
extern const char* const BITFIELD_TYPE;        // "HDF5 Bitfield Type"
extern const char* const OPAQUE_TYPE;          // "HDF5 Opaque Type"
extern const char* const COMPOUND_TYPE;        // "HDF5 Compound Type"
extern const char* const REFERENCE_TYPE;       // "HDF5 Reference Type"
extern const char* const ENUM_TYPE;            // "HDF5 ENUM Type"
extern const char* const VLEN_TYPE;            // "HDF5 VLEN Type"

class Exception
{
public:
  explicit Exception(const std::string& message) : mMessage(message) {}
  const std::string& getMessage() const { return mMessage; }

private:
  std::string mMessage;
};

// A fresh, owned copy of the HDF5 type of T: the native type of each numeric element type
// (char, unsigned char, short, unsigned short, int, unsigned int, long, float, double), and for
// std::string the variable-length NUL-terminated string type in the UTF-8 character set.
template <typename T>
Hdf5TypeResource getHdf5Type();

// The type-name text of a stored type: the element-type name ("int", "unsigned long",
// "string", "IntegerComplex", ...) or one of the constants above. Never fails.
std::string hdf5TypeToTypeString(hid_t type);

// Creates the group name on location (H5Gcreate2 with the default link and access lists), its
// attributes kept in creation order when attributeOrder is set. HDF5 would stamp the header of
// each new object with the time it was made, so that one model written twice gave two
// different files: the groups and datasets made here carry no times. The group's identifier,
// negative when it could not be made.
hid_t createGroup(hid_t location, const std::string& name, bool attributeOrder = false);

// Creates the groups along the absolute path below location; with all false the last
// component is left out. Existing groups are left alone. True when the path named at least one
// group to create, whether or not each creation succeeded.
bool createGroups(const std::string& path, hid_t location, bool all);

// Creates the attribute name on location (file, group or dataset) and writes value into it.
// True only when it was created and written; an existing attribute of that name is left as it
// is and gives false. An empty vector is written as an attribute of size 0.
template <typename T>
bool writeAttribute(hid_t location, const std::string& name, const T& value);

// The same for a dataset name in the group location, unfiltered and contiguous.
template <typename T>
bool writeDataset(hid_t location, const std::string& name, const T& value);

// Reads the open attribute into value, typed by its stored type name and rank (0: a single
// value, 1: a vector). True when value then holds a value; value is unchanged on failure.
bool readHdf5Attribute(hid_t attribute, Hdf5Value& value);
// The same, telling an attribute of a damaged file from one that only has no reader for its
// type or shape: damaged is set when the library cannot give the attribute's type or data
// space, the file stores fewer bytes than the attribute declares, reading its value fails, or
// its value cannot be held in memory.
bool readHdf5Attribute(hid_t attribute, Hdf5Value& value, bool& damaged);

// The attribute's value as XML text; throws Exception when it cannot be read.
std::string hdf5AttributeToString(hid_t attribute);

// The dimension sizes of a data space (empty for a scalar space or a failed call); false when
// the space is not a simple or scalar one or the call fails.
bool getDimensionSizes(hid_t dataSpace, std::vector<unsigned long long>& sizes);

// Reports a failed internal check. The application routes the reports into its message log
// through setVerificationErrorProc at start-up; until then they go to standard error.
typedef void (*VerificationErrorProc)(const char* expression, const char* source,
                                      unsigned int line, const char* message);
void setVerificationErrorProc(VerificationErrorProc proc);
void reportVerificationError(const char* expression, const char* source, unsigned int line,
                             const char* message);
} // namespace HdfUtilities
