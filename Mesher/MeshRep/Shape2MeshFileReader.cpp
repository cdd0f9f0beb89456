/*
 * Looks up attributes, datasets and groups in an HDF5 tree and hands out values only in the exact
 * type asked for. Each lookup accepts a null element and answers false or null, so callers can
 * pass the result of one search straight to the next. An output argument is changed only on
 * success.
 */
#include "Shape2MeshFileReader.h"

#include <memory>

#include "Hdf5Attribute.h"
#include "Hdf5CustomReader.h"
#include "Hdf5Dataset.h"
#include "Hdf5Group.h"

namespace kvMsh {

// Looks at presence only, whatever the stored type. Used before attribute(), it lets a caller
// accept an absent value yet refuse one of the wrong type.
bool Shape2MeshFileReader::hasAttribute(const Hdf5Element* e, const char* name) {
  return e && e->getAttribute(name);
}

template <class T>
bool Shape2MeshFileReader::attribute(const Hdf5Element* e, const char* name, T& out) {
  const Hdf5Attribute* a = e ? e->getAttribute(name) : nullptr;
  const T* value = a ? a->getVariant().getPointerToValue<T>() : nullptr;
  if (!value) return false;
  out = *value;
  return true;
}

template <class T>
bool Shape2MeshFileReader::dataset(const Hdf5Element* e, std::vector<T>& out) const {
  const auto* d = dynamic_cast<const Hdf5Dataset*>(e);
  if (!d) return false;
  const std::vector<unsigned long long>& dims = d->getDimensionSizes();
  // The size is checked before any values are read, so a wrong extent cannot ask for a huge
  // buffer: a file of 1000 bytes allows at most 250 four-byte values. Dividing the file size
  // avoids the overflow that multiplying the extent could cause. A compressed dataset that unpacks
  // to more than the file size is refused as well.
  if (dims.size() != 1 || dims[0] > _fileSize / sizeof(T)) return false;
  std::unique_ptr<Hdf5Data::DataReader> reader(d->createReader());
  if (!reader) return false;
  std::unique_ptr<Hdf5CustomReader> values(
      createHdf5CustomReader<std::vector<T>>(reader->getType()));
  if (!values || !values->isValid()) return false;
  // The cast holds only because the custom reader above was created for the same std::vector<T>;
  // the two types must change together.
  std::unique_ptr<std::vector<T>> read(
      static_cast<std::vector<T>*>(reader->readData(values.get())));
  if (!read) return false;
  out.swap(*read);
  return true;
}

const Hdf5Group* Shape2MeshFileReader::group(const Hdf5Element* e) {
  return dynamic_cast<const Hdf5Group*>(e);
}

const Hdf5Group* Shape2MeshFileReader::childGroup(const Hdf5Group* parent,
                                                  const std::string& name) {
  return parent ? dynamic_cast<const Hdf5Group*>(parent->getElement(name)) : nullptr;
}

// The template bodies are visible only in this source file, so a caller that needs another type
// needs an instantiation added here, or it will not link.
template bool Shape2MeshFileReader::attribute<unsigned int>(const Hdf5Element*, const char*,
                                                            unsigned int&);
template bool Shape2MeshFileReader::attribute<char>(const Hdf5Element*, const char*, char&);
template bool Shape2MeshFileReader::attribute<std::string>(const Hdf5Element*, const char*,
                                                           std::string&);
template bool Shape2MeshFileReader::attribute<std::vector<double>>(const Hdf5Element*, const char*,
                                                                   std::vector<double>&);
template bool Shape2MeshFileReader::dataset<unsigned int>(const Hdf5Element*,
                                                          std::vector<unsigned int>&) const;
template bool Shape2MeshFileReader::dataset<short>(const Hdf5Element*, std::vector<short>&) const;

}  // namespace kvMsh
