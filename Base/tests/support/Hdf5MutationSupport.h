#pragma once

// Mutants of an HDF5 file made through the HDF5 library: an attribute or a dataset rewritten
// with another type, shape or declared size (a dataset declared huge but never stored), or an
// object dropped. They reach the readers past HDF5's own checks, where byte-level damage
// mostly does not.

#include <hdf5.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace MutationTest {

namespace detail {

inline herr_t collect(hid_t, const char* name, const H5O_info_t*, void* data) {
  static_cast<std::vector<std::string>*>(data)->push_back(name);
  return 0;
}

// A type other readers of the file would not expect.
inline hid_t someType(std::mt19937_64& rng) {
  switch (rng() % 6) {
    case 0: return H5Tcopy(H5T_NATIVE_INT8);
    case 1: return H5Tcopy(H5T_NATIVE_INT32);
    case 2: return H5Tcopy(H5T_NATIVE_INT64);
    case 3: return H5Tcopy(H5T_NATIVE_DOUBLE);
    case 4: {
      const hid_t t = H5Tcopy(H5T_C_S1);
      H5Tset_size(t, 1 + rng() % 1000);
      return t;
    }
    default: {
      const hid_t t = H5Tcopy(H5T_C_S1);
      H5Tset_size(t, H5T_VARIABLE);
      return t;
    }
  }
}

// A space of 0 to 3 dimensions, small or (declared only) huge.
inline hid_t someSpace(std::mt19937_64& rng, bool allowHuge) {
  const int rank = int(rng() % 4);
  if (rank == 0) return H5Screate(H5S_SCALAR);
  hsize_t dims[3];
  const hsize_t sizes[] = {0, 1, 2, 3, 33, 1000, 2147483647ULL, 4294967296ULL};
  for (int k = 0; k < rank; ++k) dims[k] = sizes[rng() % (allowHuge ? 8 : 6)];
  return H5Screate_simple(rank, dims, nullptr);
}

// Fills a buffer for a type and space of at most a few thousand values; false when larger.
inline bool fill(hid_t type, hid_t space, std::mt19937_64& rng, std::vector<unsigned char>& buffer,
                 std::vector<const char*>& strings) {
  const hssize_t n = H5Sget_simple_extent_npoints(space);
  if (n < 0 || n > 4096) return false;
  if (H5Tis_variable_str(type) > 0) {
    static const char* const texts[] = {"", "Unstructured", "Zone_t", "MT", "I4", "x"};
    strings.assign(std::size_t(n), texts[rng() % 6]);
    return true;
  }
  buffer.resize(std::size_t(n) * H5Tget_size(type) + 1);
  for (unsigned char& b : buffer) b = (unsigned char)(rng() % 4 == 0 ? rng() : rng() % 3);
  return true;
}

}  // namespace detail

/// Rewrites one object of the HDF5 file at path (which must be a copy) from rng: an attribute
/// replaced by one of another type and shape, a dataset replaced by one of another type and
/// shape (perhaps declared huge and never written), or an object's link dropped. False when
/// the file cannot be opened.
inline bool mutateHdf5(const std::string& path, std::mt19937_64& rng) {
  H5E_auto2_t func = nullptr;
  void* data = nullptr;
  H5Eget_auto2(H5E_DEFAULT, &func, &data);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (file < 0) {
    H5Eset_auto2(H5E_DEFAULT, func, data);
    return false;
  }
  std::vector<std::string> names;
  H5Ovisit(file, H5_INDEX_NAME, H5_ITER_NATIVE, detail::collect, &names);
  const std::string name = names.empty() ? std::string(".") : names[rng() % names.size()];
  H5O_info_t info;
  const hid_t object = H5Oopen(file, name.c_str(), H5P_DEFAULT);
  if (object >= 0 && H5Oget_info(object, &info) >= 0) {
    const int what = int(rng() % 4);
    const int attributes = H5Aget_num_attrs(object);
    std::vector<unsigned char> buffer;
    std::vector<const char*> strings;
    if ((what <= 1 || info.type != H5O_TYPE_DATASET) && what != 3 && attributes > 0) {
      // An attribute of another type or shape, under its own name.
      char attrName[256] = {0};
      const hid_t old = H5Aopen_idx(object, unsigned(rng() % unsigned(attributes)));
      H5Aget_name(old, sizeof attrName, attrName);
      H5Aclose(old);
      H5Adelete(object, attrName);
      const hid_t type = detail::someType(rng), space = detail::someSpace(rng, false);
      const hid_t a = H5Acreate2(object, attrName, type, space, H5P_DEFAULT, H5P_DEFAULT);
      if (a >= 0 && detail::fill(type, space, rng, buffer, strings))
        H5Awrite(a, type, H5Tis_variable_str(type) > 0 ? static_cast<const void*>(strings.data()) : buffer.data());
      if (a >= 0) H5Aclose(a);
      H5Tclose(type);
      H5Sclose(space);
    } else if (info.type == H5O_TYPE_DATASET && what != 3 && name != ".") {
      // The dataset replaced by one of another type and shape; a huge one is declared only.
      H5Oclose(object);
      H5Ldelete(file, name.c_str(), H5P_DEFAULT);
      const hid_t type = detail::someType(rng), space = detail::someSpace(rng, true);
      const hid_t plist = H5Pcreate(H5P_DATASET_CREATE);
      const int rank = H5Sget_simple_extent_ndims(space);
      if (rank > 0) {
        std::vector<hsize_t> chunk(std::size_t(rank), 1);
        H5Pset_chunk(plist, rank, chunk.data());
      }
      const hid_t d = H5Dcreate2(file, name.c_str(), type, space, H5P_DEFAULT, plist, H5P_DEFAULT);
      if (d >= 0 && detail::fill(type, space, rng, buffer, strings))
        H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                 H5Tis_variable_str(type) > 0 ? static_cast<const void*>(strings.data()) : buffer.data());
      if (d >= 0) H5Dclose(d);
      H5Pclose(plist);
      H5Tclose(type);
      H5Sclose(space);
      H5Fclose(file);
      H5Eset_auto2(H5E_DEFAULT, func, data);
      return true;
    } else if (name != ".") {
      // The object dropped.
      H5Oclose(object);
      H5Ldelete(file, name.c_str(), H5P_DEFAULT);
      H5Fclose(file);
      H5Eset_auto2(H5E_DEFAULT, func, data);
      return true;
    }
  }
  if (object >= 0) H5Oclose(object);
  H5Fclose(file);
  H5Eset_auto2(H5E_DEFAULT, func, data);
  return true;
}

}  // namespace MutationTest
