#include "DriverCGNS_Source.h"

#include "CgnsFileName.h"

#include "IsolatedRead.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <hdf5.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace DriverCGNS {

namespace {

using Viraz::ByteReader;
using Viraz::ByteWriter;
using Record = Source::Record;

std::string key(const char* call, std::initializer_list<long long> args) {
  std::string k = call;
  for (long long a : args) k += "/" + std::to_string(a);
  return k;
}

// A name the library wrote into a buffer of its own (at most 32 characters by the standard).
std::string nameOf(const char* buffer, std::size_t size) { return std::string(buffer, strnlen(buffer, size - 1)); }

void putName(char* to, const std::string& name) {
  const std::size_t n = std::min<std::size_t>(name.size(), 63);
  std::memcpy(to, name.data(), n);
  to[n] = '\0';
}

// ---------------------------------------------------------------------------------------------
// Names and labels the library would read past their end.
//
// The library reads a node's "name" and "label" attributes in the string type they are stored
// in, into a buffer of 33 characters, and takes the text up to its first NUL. A string stored
// without its terminator (another writer's string of the name's exact length), a
// variable-length string (whose stored bytes are a pointer) or a string longer than the buffer
// gives the name whatever followed in memory (another node's name, a pointer) or overruns the
// buffer. Such a file is read from a copy in memory in which those attributes are stored as
// the library stores them, each holding its own text up to its stored length.

constexpr std::size_t kNameBuffer = 33;  // 32 characters and the NUL

struct StoredText {
  std::string object;     // the node's path in the file
  std::string attribute;  // "name" or "label"
  std::string text;
};

struct TextSearch {
  std::vector<StoredText> unsafe;
  std::string why;  // set when a text cannot be stored as the library stores it
};

// The text of a scalar string attribute the library would not read whole; false when it
// reads it as stored.
bool unsafeText(hid_t attribute, std::string& text) {
  const hid_t stored = H5Aget_type(attribute);
  const hid_t space = H5Aget_space(attribute);
  bool unsafe = false;
  if (stored >= 0 && space >= 0 && H5Tget_class(stored) == H5T_STRING && H5Sget_simple_extent_npoints(space) == 1) {
    if (H5Tis_variable_str(stored) > 0) {
      const hid_t memory = H5Tcopy(H5T_C_S1);
      H5Tset_size(memory, H5T_VARIABLE);
      H5Tset_cset(memory, H5Tget_cset(stored));
      char* value = nullptr;
      if (H5Aread(attribute, memory, &value) >= 0) {
        text = value ? value : "";
        unsafe = true;
      }
      if (value) H5free_memory(value);
      H5Tclose(memory);
    } else {
      const std::size_t size = H5Tget_size(stored);
      std::vector<char> bytes(size + 1, '\0');
      if (size > 0 && H5Aread(attribute, stored, bytes.data()) >= 0) {
        const bool terminated = std::memchr(bytes.data(), '\0', size) != nullptr;
        text.assign(bytes.data(), strnlen(bytes.data(), size));
        if (!terminated && H5Tget_strpad(stored) == H5T_STR_SPACEPAD)
          while (!text.empty() && text.back() == ' ') text.pop_back();
        unsafe = !terminated || size > kNameBuffer;
      }
    }
  }
  if (space >= 0) H5Sclose(space);
  if (stored >= 0) H5Tclose(stored);
  return unsafe;
}

herr_t noteUnsafeTexts(hid_t file, const char* object, const H5O_info_t* info, void* data) {
  auto& search = *static_cast<TextSearch*>(data);
  if (info->type != H5O_TYPE_GROUP) return 0;
  for (const char* attribute : {"name", "label"}) {
    if (H5Aexists_by_name(file, object, attribute, H5P_DEFAULT) <= 0) continue;
    const hid_t a = H5Aopen_by_name(file, object, attribute, H5P_DEFAULT, H5P_DEFAULT);
    if (a < 0) continue;
    // The library reads a name or label that is no single string into its buffer unchecked,
    // whose bytes are then whatever was in memory: such a file is refused.
    const hid_t stored = H5Aget_type(a);
    const hid_t space = H5Aget_space(a);
    const bool oneString = stored >= 0 && space >= 0 && H5Tget_class(stored) == H5T_STRING &&
                           H5Sget_simple_extent_npoints(space) == 1;
    if (space >= 0) H5Sclose(space);
    if (stored >= 0) H5Tclose(stored);
    if (!oneString) {
      search.why = std::string("the ") + attribute + " of the node " + object + " is not stored as a text";
      H5Aclose(a);
      return 1;
    }
    std::string text;
    if (unsafeText(a, text)) {
      if (text.size() >= kNameBuffer) {
        search.why = std::string("the ") + attribute + " of the node " + object + " has " + std::to_string(text.size()) +
                     " characters, more than the 32 a node's " + attribute + " may have";
        H5Aclose(a);
        return 1;
      }
      search.unsafe.push_back({object, attribute, text});
    }
    H5Aclose(a);
  }
  return 0;
}

// While one lives, HDF5 prints none of its errors: the reader tells what went wrong itself.
struct QuietHdf5 {
  H5E_auto2_t report = nullptr;
  void* reportData = nullptr;
  QuietHdf5() {
    H5Eget_auto2(H5E_DEFAULT, &report, &reportData);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  }
  ~QuietHdf5() { H5Eset_auto2(H5E_DEFAULT, report, reportData); }
  QuietHdf5(const QuietHdf5&) = delete;
  QuietHdf5& operator=(const QuietHdf5&) = delete;
};

// The file opened through HDF5 so that its close closes every object still open in it.
hid_t openClosingAll(const std::string& name, unsigned flags) {
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  H5Pset_fclose_degree(access, H5F_CLOSE_STRONG);
  const hid_t file = H5Fopen(name.c_str(), flags, access);
  H5Pclose(access);
  return file;
}

// The names and labels of the file that the library would not read as stored; an empty list
// also where HDF5 does not open the file (the library then says why).
TextSearch unsafeTexts(const std::string& name) {
  TextSearch search;
  const QuietHdf5 quiet;
  const hid_t file = openClosingAll(name, H5F_ACC_RDONLY);
  if (file >= 0) {
    H5Ovisit(file, H5_INDEX_NAME, H5_ITER_NATIVE, noteUnsafeTexts, &search);
    H5Fclose(file);
  }
  return search;
}

// A private folder in the temporary folder, "kvCgnsRead-XXXXXX"; empty when none can be made.
std::string privateFolder(std::string& why) {
  std::error_code ec;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
  std::string folder = (ec ? std::filesystem::path("/tmp") : temporary).string() + "/kvCgnsRead-XXXXXX";
  if (::mkdtemp(folder.data())) return folder;
  why = "no copy of the file can be made: " + std::string(std::strerror(errno));
  return std::string();
}

// A private copy of the file behind `fd` with the texts stored as the library stores them, in
// the caller's folder or one of its own in the temporary folder. The copy is written unnamed
// and named only once whole, for HDF5 and the library, which open files by name; the name goes
// once the library has the file open (`release`), and the caller's folder with the caller
// whatever becomes of this process.
class RepairedCopy {
 public:
  RepairedCopy(int fd, const std::vector<StoredText>& texts, const std::string& scratch) {
    const std::string folder = scratch.empty() ? privateFolder(mWhy) : scratch;
    if (folder.empty()) return;
    if (scratch.empty()) mFolder = folder;
    if (!copyInto(fd, folder, folder + "/copy.cgns") || !store(texts)) release();
  }
  ~RepairedCopy() { release(); }
  RepairedCopy(const RepairedCopy&) = delete;
  RepairedCopy& operator=(const RepairedCopy&) = delete;

  const std::string& name() const { return mName; }  // empty when there is no copy
  const std::string& why() const { return mWhy; }
  void release() {
    if (!mName.empty()) ::unlink(mName.c_str());
    if (!mFolder.empty()) ::rmdir(mFolder.c_str());
    mName.clear();
    mFolder.clear();
  }

 private:
  bool copyInto(int fd, const std::string& folder, const std::string& name) {
    int copy = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    const bool unnamed = copy >= 0;
    if (!unnamed) copy = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (copy < 0) {
      mWhy = "no copy of the file can be made: " + std::string(std::strerror(errno));
      return false;
    }
    if (!unnamed) mName = name;
    std::vector<char> buffer(1 << 20);
    bool copied = true;
    for (off_t at = 0; copied;) {
      const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        copied = n == 0;
        break;
      }
      for (ssize_t done = 0; copied && done < n;) {
        const ssize_t w = ::write(copy, buffer.data() + done, std::size_t(n - done));
        if (w < 0 && errno == EINTR) continue;
        copied = w > 0;
        if (copied) done += w;
      }
      at += n;
    }
    if (copied && unnamed) {
      const std::string handle = "/proc/self/fd/" + std::to_string(copy);
      copied = ::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
      if (copied) mName = name;
    }
    if (!copied) mWhy = "no copy of the file can be made: " + std::string(std::strerror(errno));
    ::close(copy);
    return copied;
  }

  bool store(const std::vector<StoredText>& texts) {
    const QuietHdf5 quiet;
    const hid_t file = openClosingAll(mName, H5F_ACC_RDWR);
    bool stored = file >= 0;
    for (const StoredText& t : texts) {
      if (!stored) break;
      const hid_t type = H5Tcopy(H5T_C_S1);
      H5Tset_size(type, kNameBuffer);
      const hid_t space = H5Screate(H5S_SCALAR);
      char value[kNameBuffer] = {0};
      std::memcpy(value, t.text.data(), std::min(t.text.size(), kNameBuffer - 1));
      stored = H5Adelete_by_name(file, t.object.c_str(), t.attribute.c_str(), H5P_DEFAULT) >= 0;
      const hid_t a = stored ? H5Acreate_by_name(file, t.object.c_str(), t.attribute.c_str(), type, space, H5P_DEFAULT,
                                                 H5P_DEFAULT, H5P_DEFAULT)
                             : -1;
      stored = a >= 0 && H5Awrite(a, type, value) >= 0;
      if (a >= 0) H5Aclose(a);
      H5Sclose(space);
      H5Tclose(type);
    }
    if (file >= 0 && H5Fclose(file) < 0) stored = false;
    if (!stored) mWhy = "the names of the file's nodes cannot be read as stored";
    return stored;
  }

  std::string mFolder, mName, mWhy;
};

// ---------------------------------------------------------------------------------------------
// The child process: every call the reader can make for base B, recorded.

struct Recorder {
  int fn = -1;
  long long fileSize = 0;
  int cellDim = 0;
  std::map<std::string, Record> calls;

  // Whether count values of the given size can come from a file this large (zlib packs at
  // most about 1032 bytes into one); the declared sizes of a damaged file are not believed.
  bool affordable(long long count, std::size_t bytes) const {
    return count >= 0 && count <= 1100LL * (fileSize + 4096) / (long long)bytes;
  }

  template <class F>
  Record& call(const std::string& k, F&& f) {
    Record& r = calls[k];
    ByteWriter w(r.out);
    r.rc = f(w);
    if (r.rc != 0) {
      const char* e = cg_get_error();
      r.error = e ? e : "the CGNS library reports an error";
      r.out.clear();
    }
    return r;
  }
  Record& refuse(const std::string& k, const std::string& why) {
    Record& r = calls[k];
    r.rc = 1;
    r.error = why;
    r.out.clear();
    return r;
  }

  void sections(int B, int Z) {
    int ns = 0;
    if (call(key("nsections", {B, Z}), [&](ByteWriter& w) {
          const int rc = cg_nsections(fn, B, Z, &ns);
          w.put(ns);
          return rc;
        }).rc != 0)
      return;
    for (int S = 1; S <= ns; ++S) {
      char name[256] = {0};
      CGNS_ENUMT(ElementType_t) type = CGNS_ENUMV(ElementTypeNull);
      cgsize_t start = 0, end = 0, size = 0;
      int nb = 0, parent = 0;
      if (call(key("section_read", {B, Z, S}), [&](ByteWriter& w) {
            const int rc = cg_section_read(fn, B, Z, S, name, &type, &start, &end, &nb, &parent);
            w.putString(nameOf(name, sizeof name));
            w.put(int(type));
            w.put(start);
            w.put(end);
            w.put(nb);
            w.put(parent);
            return rc;
          }).rc != 0)
        continue;
      if (call(key("ElementDataSize", {B, Z, S}), [&](ByteWriter& w) {
            const int rc = cg_ElementDataSize(fn, B, Z, S, &size);
            w.put(size);
            return rc;
          }).rc != 0)
        continue;
      if (size < 0 || end < start) continue;
      const bool poly = type == CGNS_ENUMV(MIXED) || type == CGNS_ENUMV(NGON_n) || type == CGNS_ENUMV(NFACE_n);
      const long long nOffsets = poly ? (long long)end - start + 2 : 0;
      const std::string k = key("elements_read", {B, Z, S});
      if (!affordable(size, sizeof(cgsize_t)) || !affordable(nOffsets, sizeof(cgsize_t))) {
        refuse(k, "section " + std::to_string(S) + " of zone " + std::to_string(Z) + " declares " + std::to_string(size) +
                      " values, more than the file can hold");
        continue;
      }
      call(k, [&](ByteWriter& w) {
        std::vector<cgsize_t> conn(std::size_t(size), 0), offsets(std::size_t(nOffsets), 0);
        const int rc = poly ? cg_poly_elements_read(fn, B, Z, S, conn.data(), offsets.data(), nullptr)
                            : cg_elements_read(fn, B, Z, S, conn.data(), nullptr);
        w.putVector(conn);
        w.putVector(offsets);
        return rc;
      });
    }
  }

  void coordinates(int B, int Z, const cgsize_t* sizes, bool structured) {
    int nc = 0;
    if (call(key("ncoords", {B, Z}), [&](ByteWriter& w) {
          const int rc = cg_ncoords(fn, B, Z, &nc);
          w.put(nc);
          return rc;
        }).rc != 0)
      return;
    cgsize_t rmin[3] = {1, 1, 1}, rmax[3] = {sizes[0], 1, 1};
    if (structured) {
      if (cellDim >= 2) rmax[1] = sizes[1];
      if (cellDim == 3) rmax[2] = sizes[2];
    }
    const long long n = (long long)rmax[0] * rmax[1] * rmax[2];
    for (int C = 1; C <= std::min(nc, 3); ++C) {
      char name[256] = {0};
      CGNS_ENUMT(DataType_t) type = CGNS_ENUMV(DataTypeNull);
      if (call(key("coord_info", {B, Z, C}), [&](ByteWriter& w) {
            const int rc = cg_coord_info(fn, B, Z, C, &type, name);
            w.put(int(type));
            w.putString(nameOf(name, sizeof name));
            return rc;
          }).rc != 0)
        return;
      const std::string k = key("coord_read", {B, Z, C, rmax[0], rmax[1], rmax[2]});
      if (!affordable(n, sizeof(double))) {
        refuse(k, "zone " + std::to_string(Z) + " declares " + std::to_string(n) + " nodes, more than the file can hold");
        return;
      }
      if (call(k, [&](ByteWriter& w) {
            std::vector<double> values(static_cast<std::size_t>(n));
            const int rc = cg_coord_read(fn, B, Z, nameOf(name, sizeof name).c_str(), CGNS_ENUMV(RealDouble), rmin, rmax,
                                         values.data());
            w.putVector(values);
            return rc;
          }).rc != 0)
        return;
    }
  }

  void interfaces(int B, int Z) {
    const int D = std::max(3, cellDim);
    int n = 0;
    if (call(key("n1to1", {B, Z}), [&](ByteWriter& w) {
          const int rc = cg_n1to1(fn, B, Z, &n);
          w.put(n);
          return rc;
        }).rc == 0)
      for (int I = 1; I <= n; ++I)
        call(key("1to1_read", {B, Z, I}), [&](ByteWriter& w) {
          char name[256] = {0}, donor[256] = {0};
          cgsize_t range[64] = {0}, donorRange[64] = {0};
          int transform[64] = {0};
          const int rc = cg_1to1_read(fn, B, Z, I, name, donor, range, donorRange, transform);
          w.putString(nameOf(name, sizeof name));
          w.putString(nameOf(donor, sizeof donor));
          w.putArray(range, 6);
          w.putArray(donorRange, 6);
          w.putArray(transform, 3);
          return rc;
        });
    if (call(key("nconns", {B, Z}), [&](ByteWriter& w) {
          const int rc = cg_nconns(fn, B, Z, &n);
          w.put(n);
          return rc;
        }).rc != 0)
      return;
    for (int I = 1; I <= n; ++I) {
      char name[256] = {0}, donor[256] = {0};
      CGNS_ENUMT(GridLocation_t) location = CGNS_ENUMV(GridLocationNull);
      CGNS_ENUMT(GridConnectivityType_t) ctype = CGNS_ENUMV(GridConnectivityTypeNull);
      CGNS_ENUMT(PointSetType_t) ptype = CGNS_ENUMV(PointSetTypeNull), dptype = CGNS_ENUMV(PointSetTypeNull);
      CGNS_ENUMT(ZoneType_t) dztype = CGNS_ENUMV(ZoneTypeNull);
      CGNS_ENUMT(DataType_t) ddtype = CGNS_ENUMV(DataTypeNull);
      cgsize_t npts = 0, ndonor = 0;
      if (call(key("conn_info", {B, Z, I}), [&](ByteWriter& w) {
            const int rc = cg_conn_info(fn, B, Z, I, name, &location, &ctype, &ptype, &npts, donor, &dztype, &dptype,
                                        &ddtype, &ndonor);
            w.putString(nameOf(name, sizeof name));
            w.put(int(location));
            w.put(int(ctype));
            w.put(int(ptype));
            w.put(npts);
            w.putString(nameOf(donor, sizeof donor));
            w.put(int(dztype));
            w.put(int(dptype));
            w.put(int(ddtype));
            w.put(ndonor);
            return rc;
          }).rc != 0)
        continue;
      auto setOk = [](CGNS_ENUMT(PointSetType_t) t) { return t == CGNS_ENUMV(PointList) || t == CGNS_ENUMV(PointRange); };
      // A donor's vertices are a PointListDonor as the library writes them.
      const bool donorOk = setOk(dptype) || dptype == CGNS_ENUMV(PointListDonor);
      if (location != CGNS_ENUMV(Vertex) || !setOk(ptype) || !donorOk) continue;
      if (npts < 0 || ndonor < 0 || npts > (1 << 28) || ndonor > (1 << 28)) continue;
      const std::string k = key("conn_read", {B, Z, I});
      if (!affordable((long long)npts * D + 1, sizeof(cgsize_t)) || !affordable((long long)ndonor * D + 1, sizeof(cgsize_t))) {
        refuse(k, "a connection declares more points than the file can hold");
        continue;
      }
      call(k, [&](ByteWriter& w) {
        std::vector<cgsize_t> own(std::size_t(npts) * std::size_t(D) + 1, 0), don(std::size_t(ndonor) * std::size_t(D) + 1, 0);
        const int rc = cg_conn_read(fn, B, Z, I, own.data(), CGNS_ENUMV(Integer), don.data());
        w.putVector(own);
        w.putVector(don);
        return rc;
      });
    }
  }

  void boundaries(int B, int Z) {
    const int D = std::max(3, cellDim);
    int n = 0;
    if (call(key("nbocos", {B, Z}), [&](ByteWriter& w) {
          const int rc = cg_nbocos(fn, B, Z, &n);
          w.put(n);
          return rc;
        }).rc != 0)
      return;
    for (int BC = 1; BC <= n; ++BC) {
      char name[256] = {0};
      CGNS_ENUMT(BCType_t) type = CGNS_ENUMV(BCTypeNull);
      CGNS_ENUMT(PointSetType_t) ptype = CGNS_ENUMV(PointSetTypeNull);
      cgsize_t npts = 0, normalSize = 0;
      int normal[64] = {0}, ndataset = 0;
      CGNS_ENUMT(DataType_t) normalType = CGNS_ENUMV(DataTypeNull);
      if (call(key("boco_info", {B, Z, BC}), [&](ByteWriter& w) {
            const int rc = cg_boco_info(fn, B, Z, BC, name, &type, &ptype, &npts, normal, &normalSize, &normalType, &ndataset);
            w.putString(nameOf(name, sizeof name));
            w.put(int(type));
            w.put(int(ptype));
            w.put(npts);
            w.putArray(normal, 3);
            w.put(normalSize);
            w.put(int(normalType));
            w.put(ndataset);
            return rc;
          }).rc != 0)
        continue;
      if (npts < 0 || npts > (1 << 28)) continue;
      const std::string k = key("boco_read", {B, Z, BC});
      if (!affordable((long long)npts * D + 1, sizeof(cgsize_t))) {
        refuse(k, "a boundary condition declares more points than the file can hold");
      } else {
        call(k, [&](ByteWriter& w) {
          std::vector<cgsize_t> data(std::size_t(npts) * std::size_t(D) + 1, 0);
          const int rc = cg_boco_read(fn, B, Z, BC, data.data(), nullptr);
          w.putVector(data);
          return rc;
        });
      }
      call(key("boco_gridlocation_read", {B, Z, BC}), [&](ByteWriter& w) {
        CGNS_ENUMT(GridLocation_t) location = CGNS_ENUMV(GridLocationNull);
        const int rc = cg_boco_gridlocation_read(fn, B, Z, BC, &location);
        w.put(int(location));
        return rc;
      });
    }
  }

  template <class F>
  int count(const std::string& k, F&& f) {
    int n = 0;
    return call(k, [&](ByteWriter& w) {
             const int rc = f(&n);
             w.put(n);
             return rc;
           }).rc == 0
               ? n
               : -1;
  }

  void zone(int B, int Z) {
    char name[256] = {0};
    cgsize_t sizes[64] = {0};
    if (call(key("zone_read", {B, Z}), [&](ByteWriter& w) {
          const int rc = cg_zone_read(fn, B, Z, name, sizes);
          w.putString(nameOf(name, sizeof name));
          w.putArray(sizes, 9);
          return rc;
        }).rc != 0)
      return;
    CGNS_ENUMT(ZoneType_t) type = CGNS_ENUMV(ZoneTypeNull);
    if (call(key("zone_type", {B, Z}), [&](ByteWriter& w) {
          const int rc = cg_zone_type(fn, B, Z, &type);
          w.put(int(type));
          return rc;
        }).rc != 0)
      return;
    // The size check reads the sections of every zone before the zones' nodes.
    sections(B, Z);
    if (type != CGNS_ENUMV(Structured) && type != CGNS_ENUMV(Unstructured)) return;
    coordinates(B, Z, sizes, type == CGNS_ENUMV(Structured));
    interfaces(B, Z);
    boundaries(B, Z);
    count(key("nsols", {B, Z}), [&](int* n) { return cg_nsols(fn, B, Z, n); });
    const int nd = count(key("ndiscrete", {B, Z}), [&](int* n) { return cg_ndiscrete(fn, B, Z, n); });
    for (int D = 1; D <= nd; ++D) {
      if (call(key("discrete_read", {B, Z, D}), [&](ByteWriter& w) {
            char dname[256] = {0};
            const int rc = cg_discrete_read(fn, B, Z, D, dname);
            w.putString(nameOf(dname, sizeof dname));
            return rc;
          }).rc != 0)
        continue;
      call(key("discrete_ptset_info", {B, Z, D}), [&](ByteWriter& w) {
        CGNS_ENUMT(PointSetType_t) pt = CGNS_ENUMV(PointSetTypeNull);
        cgsize_t np = 0;
        const int rc = cg_discrete_ptset_info(fn, B, Z, D, &pt, &np);
        w.put(int(pt));
        w.put(np);
        return rc;
      });
    }
    count(key("nsubregs", {B, Z}), [&](int* n) { return cg_nsubregs(fn, B, Z, n); });
  }

  // Returns false with the reason when the file cannot be opened.
  bool run(const std::string& path, int B, const std::string& scratch, std::string& why) {
    // The library is handed a short name: it ends the process on a long path in a message.
    static std::unique_ptr<CgnsFileName> shortName;
    shortName = std::make_unique<CgnsFileName>(path, false);
    if (shortName->name().empty()) {
      why = shortName->error();
      return false;
    }
    std::string opened = shortName->name();
    const TextSearch texts = unsafeTexts(opened);
    if (!texts.why.empty()) {
      why = texts.why;
      return false;
    }
    std::unique_ptr<RepairedCopy> copy;
    std::unique_ptr<CgnsFileName> copyName;
    if (!texts.unsafe.empty()) {
      const int fd = ::open(opened.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return false;
      }
      copy = std::make_unique<RepairedCopy>(fd, texts.unsafe, scratch);
      ::close(fd);
      if (copy->name().empty()) {
        why = copy->why();
        return false;
      }
      // The copy's folder may have a long path too.
      copyName = std::make_unique<CgnsFileName>(copy->name(), false);
      if (copyName->name().empty()) {
        why = copyName->error();
        return false;
      }
      opened = copyName->name();
    }
    if (cg_open(opened.c_str(), CG_MODE_READ, &fn) != 0) {
      const char* e = cg_get_error();
      std::string message = e ? e : "the CGNS library cannot open the file";
      for (std::size_t at = 0; opened != shortName->name() && (at = message.find(opened, at)) != std::string::npos;
           at += shortName->name().size())
        message.replace(at, opened.size(), shortName->name());
      // A file that opens and that the library refuses holds no CGNS tree it reads (an HDF5
      // file without the labels of one, as meshio writes them, a text): its text alone, about
      // a node attribute, say, would not tell the user so.
      if (const int fd = ::open(opened.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::close(fd);
        message = "the file is not a CGNS file that can be read: " + message;
      }
      why = shortName->withPath(message);
      return false;
    }
    // The library holds the copy open: its name is no longer needed.
    if (copy) copy->release();
    const int nb = count("nbases", [&](int* n) { return cg_nbases(fn, n); });
    if (B < 1 || B > nb) return true;
    char name[256] = {0};
    int cd = 0, pd = 0;
    if (call(key("base_read", {B}), [&](ByteWriter& w) {
          const int rc = cg_base_read(fn, B, name, &cd, &pd);
          w.putString(nameOf(name, sizeof name));
          w.put(cd);
          w.put(pd);
          return rc;
        }).rc != 0)
      return true;
    cellDim = cd;
    if (pd < 1 || pd > 3) return true;
    const int nz = count(key("nzones", {B}), [&](int* n) { return cg_nzones(fn, B, n); });
    for (int Z = 1; Z <= nz; ++Z) zone(B, Z);
    count(key("nfamilies", {B}), [&](int* n) { return cg_nfamilies(fn, B, n); });
    // The file is left open: the process ends.
    return true;
  }
};

}  // namespace

bool recordCgns(const std::string& path, int B, std::string& out, const std::string& scratch) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    out = "cannot open " + path;
    return false;
  }
  Recorder rec;
  rec.fileSize = (long long)size;
  if (!rec.run(path, B, scratch, out)) return false;
  ByteWriter w(out);
  w.put<std::uint64_t>(rec.calls.size());
  for (const auto& [k, r] : rec.calls) {
    w.putString(k);
    w.put(r.rc);
    w.putString(r.error);
    w.putString(r.out);
  }
  return true;
}

namespace {

// The reading program beside this library's folder (<lib>/../bin/kvCgnsRead); empty when it
// is not there, and the reading forks instead.
std::string readingProgram() {
  static const std::string program = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&recordCgns), &info) == 0 || !info.dli_fname) return std::string();
    const std::filesystem::path lib = std::filesystem::absolute(info.dli_fname);
    const std::filesystem::path candidate = lib.parent_path().parent_path() / "bin" / "kvCgnsRead";
    return ::access(candidate.c_str(), X_OK) == 0 ? candidate.string() : std::string();
  }();
  return program;
}

}  // namespace

std::string Source::load(const std::string& path, int B) {
  _calls.clear();
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return "cannot open " + path;
  _fileSize = (long long)size;
  const Viraz::IsolatedLimits limits = Viraz::IsolatedLimits::forFile(size);
  // The folder of a private copy the child may read, removed here once the child has ended
  // however it ended (a crash or a kill of the child leaves its copy behind).
  struct Scratch {
    std::string folder;
    ~Scratch() {
      std::error_code ignored;
      if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
  } scratch;
  std::string unused;
  scratch.folder = privateFolder(unused);
  // A program of its own starts without copying this process; a fork when it is missing.
  const std::string program = readingProgram();
  std::vector<std::string> argv = {program, path, std::to_string(B)};
  for (const std::string& a : Viraz::limitArguments(limits)) argv.push_back(a);
  if (!scratch.folder.empty()) argv.push_back(scratch.folder);
  Viraz::IsolatedOutcome got;
  if (!program.empty()) got = Viraz::runIsolatedProgram(argv, limits);
  // Not started (or its libraries not found): the reading forks.
  if (program.empty() || got.kind == Viraz::IsolatedOutcome::NotRun ||
      (got.kind == Viraz::IsolatedOutcome::Ended && got.code == 127))
    got = Viraz::runIsolated([&](std::string& out) { return recordCgns(path, B, out, scratch.folder); }, limits);
  if (got.kind == Viraz::IsolatedOutcome::Refused) return got.data.empty() ? "the file cannot be read" : got.data;
  if (!got.ok()) return "the file " + got.describe();
  ByteReader r(got.data);
  std::uint64_t n = 0;
  r.get(n);
  for (std::uint64_t k = 0; k < n && r.good(); ++k) {
    std::string name;
    Record rec;
    r.getString(name, 256);
    r.get(rec.rc);
    r.getString(rec.error, 4096);
    r.getString(rec.out);
    if (r.good()) _calls[name] = std::move(rec);
  }
  if (!r.atEnd()) {
    _calls.clear();
    return "the reading process handed back a damaged record";
  }
  return std::string();
}

const Record* Source::find(const std::string& k) {
  const auto it = _calls.find(k);
  if (it == _calls.end()) {
    _error = "the file was not read that far";
    return nullptr;
  }
  if (it->second.rc != 0) {
    _error = it->second.error;
    return nullptr;
  }
  return &it->second;
}

namespace {
// An answer whose outputs do not decode counts as a failed call.
int damaged(std::string& error) {
  error = "the reading process handed back a damaged record";
  return 1;
}
}  // namespace

#define KV_ANSWER(k, decode)                                 \
  const Record* rec = find(k);                               \
  if (!rec) return 1;                                        \
  ByteReader r(rec->out);                                    \
  decode;                                                    \
  return r.atEnd() ? 0 : damaged(_error)

namespace {
template <class E>
void getEnum(ByteReader& r, E* e) {
  int v = 0;
  r.get(v);
  *e = E(v);
}
void getName(ByteReader& r, char* to) {
  std::string s;
  r.getString(s, 4096);
  putName(to, s);
}
template <class T>
void getFixed(ByteReader& r, T* to, std::size_t n) {
  std::vector<T> v;
  r.getVector(v, n);
  if (v.size() != n) {
    r.fail();
    return;
  }
  std::copy(v.begin(), v.end(), to);
}
// Copies what was read into the caller's buffer, at most its size; the rest stays.
void getInto(ByteReader& r, std::vector<cgsize_t>& to) {
  std::vector<cgsize_t> v;
  r.getVector(v);
  std::copy(v.begin(), v.begin() + std::min(v.size(), to.size()), to.begin());
}
}  // namespace

int Source::nbases(int* n) { KV_ANSWER("nbases", r.get(*n)); }
int Source::base_read(int B, char* name, int* cellDim, int* physDim) {
  KV_ANSWER(key("base_read", {B}), getName(r, name); r.get(*cellDim); r.get(*physDim));
}
int Source::nzones(int B, int* n) { KV_ANSWER(key("nzones", {B}), r.get(*n)); }
int Source::zone_read(int B, int Z, char* name, cgsize_t* sizes) {
  KV_ANSWER(key("zone_read", {B, Z}), getName(r, name); getFixed(r, sizes, 9));
}
int Source::zone_type(int B, int Z, CGNS_ENUMT(ZoneType_t)* type) { KV_ANSWER(key("zone_type", {B, Z}), getEnum(r, type)); }
int Source::nsections(int B, int Z, int* n) { KV_ANSWER(key("nsections", {B, Z}), r.get(*n)); }
int Source::section_read(int B, int Z, int S, char* name, CGNS_ENUMT(ElementType_t)* type, cgsize_t* start, cgsize_t* end,
                         int* nbndry, int* parent) {
  KV_ANSWER(key("section_read", {B, Z, S}), getName(r, name); getEnum(r, type); r.get(*start); r.get(*end); r.get(*nbndry);
            r.get(*parent));
}
int Source::ElementDataSize(int B, int Z, int S, cgsize_t* size) { KV_ANSWER(key("ElementDataSize", {B, Z, S}), r.get(*size)); }
int Source::elements_read(int B, int Z, int S, std::vector<cgsize_t>& conn, std::vector<cgsize_t>* offsets) {
  std::vector<cgsize_t> none;
  KV_ANSWER(key("elements_read", {B, Z, S}), r.getVector(conn); r.getVector(offsets ? *offsets : none));
}
int Source::ncoords(int B, int Z, int* n) { KV_ANSWER(key("ncoords", {B, Z}), r.get(*n)); }
int Source::coord_info(int B, int Z, int C, CGNS_ENUMT(DataType_t)* type, char* name) {
  KV_ANSWER(key("coord_info", {B, Z, C}), getEnum(r, type); getName(r, name));
}
int Source::coord_read(int B, int Z, int C, const cgsize_t* rmin, const cgsize_t* rmax, std::size_t n,
                       std::vector<double>& values) {
  if (rmin[0] != 1 || rmin[1] != 1 || rmin[2] != 1) {
    _error = "the file was not read that way";
    return 1;
  }
  KV_ANSWER(key("coord_read", {B, Z, C, rmax[0], rmax[1], rmax[2]}), r.getVector(values); if (values.size() != n) r.fail());
}
int Source::n1to1(int B, int Z, int* n) { KV_ANSWER(key("n1to1", {B, Z}), r.get(*n)); }
int Source::one_to_one_read(int B, int Z, int I, char* name, char* donor, cgsize_t* range, cgsize_t* donorRange,
                            int* transform) {
  KV_ANSWER(key("1to1_read", {B, Z, I}), getName(r, name); getName(r, donor); getFixed(r, range, 6); getFixed(r, donorRange, 6);
            getFixed(r, transform, 3));
}
int Source::nconns(int B, int Z, int* n) { KV_ANSWER(key("nconns", {B, Z}), r.get(*n)); }
int Source::conn_info(int B, int Z, int I, char* name, CGNS_ENUMT(GridLocation_t)* location,
                      CGNS_ENUMT(GridConnectivityType_t)* type, CGNS_ENUMT(PointSetType_t)* ptype, cgsize_t* npts, char* donor,
                      CGNS_ENUMT(ZoneType_t)* dztype, CGNS_ENUMT(PointSetType_t)* dptype, CGNS_ENUMT(DataType_t)* ddtype,
                      cgsize_t* ndonor) {
  KV_ANSWER(key("conn_info", {B, Z, I}), getName(r, name); getEnum(r, location); getEnum(r, type); getEnum(r, ptype); r.get(*npts);
            getName(r, donor); getEnum(r, dztype); getEnum(r, dptype); getEnum(r, ddtype); r.get(*ndonor));
}
int Source::conn_read(int B, int Z, int I, std::vector<cgsize_t>& own, std::vector<cgsize_t>& donor) {
  KV_ANSWER(key("conn_read", {B, Z, I}), getInto(r, own); getInto(r, donor));
}
int Source::nbocos(int B, int Z, int* n) { KV_ANSWER(key("nbocos", {B, Z}), r.get(*n)); }
int Source::boco_info(int B, int Z, int BC, char* name, CGNS_ENUMT(BCType_t)* type, CGNS_ENUMT(PointSetType_t)* ptype,
                      cgsize_t* npts, int* normal, cgsize_t* normalSize, CGNS_ENUMT(DataType_t)* normalType, int* ndataset) {
  KV_ANSWER(key("boco_info", {B, Z, BC}), getName(r, name); getEnum(r, type); getEnum(r, ptype); r.get(*npts);
            getFixed(r, normal, 3); r.get(*normalSize); getEnum(r, normalType); r.get(*ndataset));
}
int Source::boco_read(int B, int Z, int BC, std::vector<cgsize_t>& points) {
  KV_ANSWER(key("boco_read", {B, Z, BC}), getInto(r, points));
}
int Source::boco_gridlocation_read(int B, int Z, int BC, CGNS_ENUMT(GridLocation_t)* location) {
  KV_ANSWER(key("boco_gridlocation_read", {B, Z, BC}), getEnum(r, location));
}
int Source::nsols(int B, int Z, int* n) { KV_ANSWER(key("nsols", {B, Z}), r.get(*n)); }
int Source::ndiscrete(int B, int Z, int* n) { KV_ANSWER(key("ndiscrete", {B, Z}), r.get(*n)); }
int Source::discrete_read(int B, int Z, int D, char* name) { KV_ANSWER(key("discrete_read", {B, Z, D}), getName(r, name)); }
int Source::discrete_ptset_info(int B, int Z, int D, CGNS_ENUMT(PointSetType_t)* type, cgsize_t* npts) {
  KV_ANSWER(key("discrete_ptset_info", {B, Z, D}), getEnum(r, type); r.get(*npts));
}
int Source::nsubregs(int B, int Z, int* n) { KV_ANSWER(key("nsubregs", {B, Z}), r.get(*n)); }
int Source::nfamilies(int B, int* n) { KV_ANSWER(key("nfamilies", {B}), r.get(*n)); }

}  // namespace DriverCGNS
