#include "Hdf5Dataset.h"

#include "Hdf5Resource.h"
#include "Hdf5Utilities.h"

#include <algorithm>
#include <map>

Hdf5Dataset::Hdf5Dataset(Hdf5Node* parent, const std::string& name) : Hdf5Element(parent, name)
{
}

Hdf5Dataset::~Hdf5Dataset() = default;

Hdf5Data::DataReader* Hdf5Dataset::createReader() const
{
  // No reader is the answer for a dataset that cannot be opened: nothing is printed.
  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  return Hdf5StoredValueReader::keepIfValid(new Hdf5DatasetReader(*this));
}

bool Hdf5Dataset::isCompoundDataset() const
{
  return getTypeName() == HdfUtilities::COMPOUND_TYPE;
}

void Hdf5Dataset::getDataEncoding(EnumWrapper<EncodingTypeEnum>& encoding) const
{
  // An 8-byte integer ("long") has no encoding of its size, so it gets none rather than the
  // 4-byte one that would misread every value.
  static const std::map<std::string, int> encodings = {
    {"char", 0},          {"unsigned char", 1},  {"short", 2},
    {"unsigned short", 3}, {"IntegerComplex", 4}, {"int", 5},
    {"unsigned int", 6},  {"float", 7},          {"FloatComplex", 8},
    {"double", 9},
  };
  auto found = encodings.find(getTypeName());
  if (found != encodings.end())
  {
    encoding = static_cast<EncodingTypeEnum>(found->second);
  }
}

namespace
{
// Whether the values of the dataset lie in its own file. Those of external storage (raw data
// in files that the dataset names) and of a virtual dataset (mapped onto datasets of other
// files) do not: a received file would read through them whatever file it names.
bool valuesInTheFile(hid_t dataset)
{
  const hid_t properties = H5Dget_create_plist(dataset);
  if (properties < 0)
  {
    return false;
  }
  const H5D_layout_t layout = H5Pget_layout(properties);
  const int external = H5Pget_external_count(properties);
  H5Pclose(properties);
  return layout >= 0 && layout != H5D_VIRTUAL && external == 0;
}
} // namespace

Hdf5DatasetReader::Hdf5DatasetReader(const Hdf5Dataset& dataset)
{
  const hid_t file = openFile(dataset);
  if (file < 0)
  {
    return;
  }
  mDataset = H5Dopen1(file, dataset.getFullPathAndName().c_str());
  if (mDataset >= 0 && !valuesInTheFile(mDataset))
  {
    return; // not valid: never handed out
  }
  openValue(mDataset, H5Dget_space, H5Dget_type);
}

Hdf5DatasetReader::~Hdf5DatasetReader()
{
  if (mDataset >= 0)
  {
    H5Dclose(mDataset);
  }
}

herr_t Hdf5DatasetReader::read(hid_t memoryType, void* buffer)
{
  return H5Dread(mDataset, memoryType, H5S_ALL, getDataSpace(), H5P_DEFAULT, buffer);
}

unsigned long long Hdf5DatasetReader::storedBytes() const
{
  const unsigned long long declared = H5Dget_storage_size(mDataset);
  // The library takes the size of the storage from the dataset's header and chunk index as
  // they stand: no more of it is stored than the file holds, and for the one block of a
  // contiguous dataset no more than the file holds from that block's offset on.
  const hid_t file = H5Iget_file_id(mDataset);
  hsize_t size = 0;
  const bool known = file >= 0 && H5Fget_filesize(file, &size) >= 0;
  if (file >= 0)
  {
    H5Fclose(file);
  }
  if (!known)
  {
    return declared;
  }
  const haddr_t offset = H5Dget_offset(mDataset);
  const unsigned long long start = offset == HADDR_UNDEF ? 0 : offset;
  return std::min(declared, size > start ? static_cast<unsigned long long>(size - start) : 0ULL);
}

bool Hdf5DatasetReader::isPacked() const
{
  const hid_t properties = H5Dget_create_plist(mDataset);
  if (properties < 0)
  {
    // Unknown: judged as packed, so that a readable value is not refused.
    return true;
  }
  const int filters = H5Pget_nfilters(properties);
  H5Pclose(properties);
  return filters != 0;
}
