// kvCgnsRead <file> <base> <seconds> <memory> <output> [<folder>]: the CGNS reader's child process. It
// applies the limits it is given, makes every call of the CGNS library the reader can make for
// the base and writes their record to its standard output (exit 0), or the reason why the file
// cannot be opened (exit 3). Whatever the library does on a damaged file ends here. A private
// copy of the file, where one is read, goes into the folder, which the caller removes.

#include "DriverCGNS_Source.h"
#include "IsolatedRead.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if ((argc != 6 && argc != 7) || !Viraz::applyLimits(argv[3], argv[4], argv[5])) return 2;
  std::string out;
  const bool ok = [&] {
    try {
      return DriverCGNS::recordCgns(argv[1], std::atoi(argv[2]), out, argc == 7 ? argv[6] : "");
    } catch (...) {
      out = "the CGNS library's reading failed";
      return false;
    }
  }();
  const char* p = out.data();
  std::size_t n = out.size();
  while (n > 0) {
    const ssize_t w = ::write(1, p, n);
    if (w <= 0) _exit(4);
    p += w;
    n -= std::size_t(w);
  }
  _exit(ok ? 0 : 3);
}
