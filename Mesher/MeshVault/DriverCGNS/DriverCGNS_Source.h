#pragma once

// What the CGNS reader learns from a file, read in a child process. The CGNS library trusts
// the file's HDF5 node tree: unknown type codes, attributes of another type or size and huge
// declared sizes make it crash, write out of bounds or end the whole process. So the library is
// called only in a child process (the program kvCgnsRead, or a fork where it is missing), which
// makes every call the reader can make for one base, in the reader's own order and with its
// arguments, and hands back each call's return code, error text and outputs. The reader then asks a Source, which answers
// from that record with the library's signatures; every output is checked against the bytes
// received, and a call that was not made answers as a failure.

#include <cgnslib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace DriverCGNS {

/// The child's side: makes every call the reader can make for base B of the file and writes
/// their record to out; false with the reason in out when the file cannot be opened. The
/// program kvCgnsRead runs it; without that program it runs in a fork. `scratch` is a folder of
/// the caller's for a private copy of the file, which the caller removes whatever becomes of the
/// child; without one the child makes its own in the temporary folder.
bool recordCgns(const std::string& path, int B, std::string& out, const std::string& scratch = std::string());

class Source {
 public:
  /// Reads base B (1-based; 0: only the number of bases) of the file in a child process. An
  /// empty text when read; else why not.
  std::string load(const std::string& path, int B);

  int nbases(int* n);
  int base_read(int B, char* name, int* cellDim, int* physDim);
  int nzones(int B, int* n);
  int zone_read(int B, int Z, char* name, cgsize_t* sizes);
  int zone_type(int B, int Z, CGNS_ENUMT(ZoneType_t)* type);
  int nsections(int B, int Z, int* n);
  int section_read(int B, int Z, int S, char* name, CGNS_ENUMT(ElementType_t)* type, cgsize_t* start,
                   cgsize_t* end, int* nbndry, int* parent);
  int ElementDataSize(int B, int Z, int S, cgsize_t* size);
  /// The connectivity (and offsets, for poly sections) of a section; the vectors are given
  /// the sizes that were read.
  int elements_read(int B, int Z, int S, std::vector<cgsize_t>& conn, std::vector<cgsize_t>* offsets);
  int ncoords(int B, int Z, int* n);
  int coord_info(int B, int Z, int C, CGNS_ENUMT(DataType_t)* type, char* name);
  /// Coordinate C between rmin and rmax as doubles: n values (the range's size), or a failure.
  int coord_read(int B, int Z, int C, const cgsize_t* rmin, const cgsize_t* rmax, std::size_t n,
                 std::vector<double>& values);
  int n1to1(int B, int Z, int* n);
  int one_to_one_read(int B, int Z, int I, char* name, char* donor, cgsize_t* range, cgsize_t* donorRange,
                      int* transform);
  int nconns(int B, int Z, int* n);
  int conn_info(int B, int Z, int I, char* name, CGNS_ENUMT(GridLocation_t)* location,
                CGNS_ENUMT(GridConnectivityType_t)* type, CGNS_ENUMT(PointSetType_t)* ptype, cgsize_t* npts,
                char* donor, CGNS_ENUMT(ZoneType_t)* dztype, CGNS_ENUMT(PointSetType_t)* dptype,
                CGNS_ENUMT(DataType_t)* ddtype, cgsize_t* ndonor);
  /// The points of a connection into own and donor, at most their sizes (the rest stays).
  int conn_read(int B, int Z, int I, std::vector<cgsize_t>& own, std::vector<cgsize_t>& donor);
  int nbocos(int B, int Z, int* n);
  int boco_info(int B, int Z, int BC, char* name, CGNS_ENUMT(BCType_t)* type, CGNS_ENUMT(PointSetType_t)* ptype,
                cgsize_t* npts, int* normal, cgsize_t* normalSize, CGNS_ENUMT(DataType_t)* normalType,
                int* ndataset);
  int boco_read(int B, int Z, int BC, std::vector<cgsize_t>& points);
  int boco_gridlocation_read(int B, int Z, int BC, CGNS_ENUMT(GridLocation_t)* location);
  int nsols(int B, int Z, int* n);
  int ndiscrete(int B, int Z, int* n);
  int discrete_read(int B, int Z, int D, char* name);
  int discrete_ptset_info(int B, int Z, int D, CGNS_ENUMT(PointSetType_t)* type, cgsize_t* npts);
  int nsubregs(int B, int Z, int* n);
  int nfamilies(int B, int* n);
  /// Whether count values of the given size can come from the file read (zlib packs at most
  /// about 1032 bytes into one): a damaged file's declared sizes are not believed.
  bool affordable(long long count, std::size_t bytes) const {
    return count >= 0 && count <= 1100LL * (_fileSize + 4096) / (long long)bytes;
  }
  /// The error text of the last call that failed.
  const char* get_error() const { return _error.c_str(); }

  /// One call's result: return code, error text, outputs.
  struct Record {
    int rc = 1;
    std::string error;
    std::string out;
  };

 private:
  const Record* find(const std::string& key);
  int answer(const std::string& key, std::string& out);

  std::map<std::string, Record> _calls;
  std::string _error;
  long long _fileSize = 0;
};

}  // namespace DriverCGNS
