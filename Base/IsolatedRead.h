#pragma once

// Reading outside files in a child process. Some libraries (file-format libraries, HDF5 on a
// damaged file) can crash, loop, end the process or allocate without bound on hostile input, and
// no check made before calling them covers every case. runIsolated forks, runs the reading in
// the child under a wall-clock, CPU-time and address-space limit, and hands back what the child
// wrote; the caller decodes that with a ByteReader, which checks every size against the bytes
// actually received. Nothing the child does can end or corrupt the calling process.
//
// The child leaves with _exit: no exit handlers run, no library state or open file of the
// calling process is flushed from it. Its standard output and error go to /dev/null.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace Viraz {

struct IsolatedLimits {
  double seconds = 10.0;                    ///< wall-clock time of the child
  unsigned long long memory = 1ULL << 30;   ///< address space the child may add to the process's
  unsigned long long output = 1ULL << 32;   ///< most bytes the child may hand back

  /// Limits for reading a file of the given size: 4 s and 1 GiB for a small file, and 1 s per
  /// 2 MB and 64 bytes per byte beyond that.
  static IsolatedLimits forFile(unsigned long long fileSize);
  /// The same for Open CASCADE's exchange readers (STEP, IGES), which take in some 2 MB of a
  /// file a second on an idle machine, whatever the geometry, and a few times less on a busy
  /// one: a file is given ten times that, 4 s and 1 s per 200 kB, before it counts as stalled.
  static IsolatedLimits forExchangeFile(unsigned long long fileSize);
};

struct IsolatedOutcome {
  enum Kind {
    Done,      ///< the work succeeded; data holds what it handed back
    Refused,   ///< the work refused the input; data holds its reason
    Crashed,   ///< the child stopped on a signal (code holds it)
    Ended,     ///< the child ended by itself with an exit code (code holds it)
    TimedOut,  ///< killed at the time limit
    TooLarge,  ///< handed back more than the output limit
    NotRun,    ///< no child could be started (code holds the reason, an errno value, when known)
    Lost       ///< the child ran, but how it ended was lost (reaped elsewhere): nothing is trusted
  };
  Kind kind = NotRun;
  int code = 0;
  std::string data;

  bool ok() const { return kind == Done; }
  /// What happened, as the end of a sentence ("stopped on signal 11 (Segmentation fault)").
  std::string describe() const;
};

/// Runs work in a child process. The work appends what it hands back to its argument and
/// returns true, or sets its argument to the reason and returns false. Exceptions leaving it
/// count as a refusal (std::bad_alloc as "more memory than the read may use").
IsolatedOutcome runIsolated(const std::function<bool(std::string& out)>& work,
                            const IsolatedLimits& limits);

/// The same with a program of our own in place of a fork: it is started by argument vector
/// (posix_spawn), so that a large calling process pays no copy of its page tables and no
/// copy-on-write faults afterwards. The program applies the limits it is given (see
/// applyLimits), writes what it hands back to its standard output and exits 0, or writes its
/// reason and exits 3. Its standard error goes to /dev/null.
IsolatedOutcome runIsolatedProgram(const std::vector<std::string>& argv, const IsolatedLimits& limits);

/// The argument form of limits for runIsolatedProgram ("<seconds> <memory> <output>").
std::vector<std::string> limitArguments(const IsolatedLimits& limits);
/// In such a program: applies the limits of limitArguments' three arguments to the running
/// process (CPU time, address space, no core file); false when they do not parse.
bool applyLimits(const char* seconds, const char* memory, const char* output);

/// Appends values in the machine's own byte order (parent and child are one program).
class ByteWriter {
 public:
  explicit ByteWriter(std::string& out) : _out(out) {}
  template <class T>
  void put(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    _out.append(reinterpret_cast<const char*>(&v), sizeof(T));
  }
  template <class T>
  void putArray(const T* data, std::size_t n) {
    static_assert(std::is_trivially_copyable_v<T>);
    put<std::uint64_t>(n);
    if (n) _out.append(reinterpret_cast<const char*>(data), n * sizeof(T));
  }
  template <class T>
  void putVector(const std::vector<T>& v) {
    putArray(v.data(), v.size());
  }
  void putString(const std::string& s) { putArray(s.data(), s.size()); }

 private:
  std::string& _out;
};

/// Reads what a ByteWriter wrote. Every read checks the bytes left; after the first failure
/// every read fails, so a caller may check good() once at the end of a record.
class ByteReader {
 public:
  ByteReader(const char* data, std::size_t size) : _p(data), _end(data + size) {}
  explicit ByteReader(const std::string& s) : ByteReader(s.data(), s.size()) {}

  bool good() const { return _good; }
  /// Marks the data as not what was expected: every later read fails.
  void fail() { _good = false; }
  bool atEnd() const { return _good && _p == _end; }
  std::size_t left() const { return std::size_t(_end - _p); }

  template <class T>
  bool get(T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!_good || left() < sizeof(T)) return _good = false;
    std::memcpy(&v, _p, sizeof(T));
    _p += sizeof(T);
    return true;
  }
  /// A vector of at most maxCount items (and never more than the bytes left hold).
  template <class T>
  bool getVector(std::vector<T>& v, std::uint64_t maxCount = ~0ULL) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::uint64_t n = 0;
    if (!get(n)) return false;
    if (n > maxCount || n > left() / sizeof(T)) return _good = false;
    v.resize(std::size_t(n));
    if (n) std::memcpy(v.data(), _p, std::size_t(n) * sizeof(T));
    _p += std::size_t(n) * sizeof(T);
    return true;
  }
  bool getString(std::string& s, std::uint64_t maxCount = ~0ULL) {
    std::uint64_t n = 0;
    if (!get(n)) return false;
    if (n > maxCount || n > left()) return _good = false;
    s.assign(_p, std::size_t(n));
    _p += std::size_t(n);
    return true;
  }

 private:
  const char* _p;
  const char* _end;
  bool _good = true;
};

}  // namespace Viraz
