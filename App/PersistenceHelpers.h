#pragma once

// Small helpers shared by the savers and readers of model objects in the project file.

#include <string>

#include <QString>
#include <hdf5.h>

#include "Hdf5Resource.h"
#include "Hdf5Utilities.h"

class Hdf5FileReader;
class Hdf5FileWriter;
class Hdf5Group;

namespace Obj::persist {

/// The open group at `path` of the writer's file; the holder holds -1 when there is none
/// (the library's error printing is silenced meanwhile).
Hdf5GroupResource openGroup(const Hdf5FileWriter& writer, const std::string& path);

/// Writes the attribute or throws `failure` as a std::string.
template <typename T>
void writeAttributeOrThrow(hid_t location, const std::string& name, const T& value,
                           const std::string& failure) {
  if (location < 0 || !HdfUtilities::writeAttribute(location, name, value)) throw failure;
}

/// The group at `path` of the loaded file, or null when it is missing or no group.
const Hdf5Group* groupAt(const Hdf5FileReader& reader, const std::string& path);

/// `parent` + "/" + `prefix` + id in decimal ("/Tree" "Proj" 3 -> "/Tree/Proj3").
std::string childPath(const std::string& parent, const char* prefix, unsigned int id);

/// The last "/"-separated component of a path.
std::string lastComponent(const std::string& path);

/// Removes the tree at `path`, taken as it is (a backslash is a character of a name), its
/// folders made writable first, for a folder its user made read-only keeps its entries
/// otherwise; links go themselves, what they lead to stays.
void removeTree(const QString& path);

}  // namespace Obj::persist
