#pragma once

// Typed access to the loaded tree of a shape-to-mesh file. A value of another stored type than the
// one asked for counts as missing; a dataset must be one-dimensional and no larger than the file
// that holds it.

#include <hdf5.h>

#include <cstdint>
#include <string>
#include <vector>

class Hdf5Element;
class Hdf5Group;

namespace kvMsh {

class Shape2MeshFileReader {
 public:
  explicit Shape2MeshFileReader(std::uintmax_t fileSize) : _fileSize(fileSize) {}

  static bool hasAttribute(const Hdf5Element* e, const char* name);
  /// The attribute's value when it is stored as T.
  template <class T>
  static bool attribute(const Hdf5Element* e, const char* name, T& out);
  /// The dataset's values when it is stored as T.
  template <class T>
  bool dataset(const Hdf5Element* e, std::vector<T>& out) const;
  static const Hdf5Group* group(const Hdf5Element* e);
  static const Hdf5Group* childGroup(const Hdf5Group* parent, const std::string& name);

 private:
  std::uintmax_t _fileSize;
};

}  // namespace kvMsh
