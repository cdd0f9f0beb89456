// The files of the mesh formats are read by other programs in the C locale: under a user's
// locale with a decimal comma and digit grouping, set for the C library and for the C++ streams
// alike, every writer gives the very bytes it gives under "C", and every reader reads the same
// mesh from a file.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <functional>
#include <locale>
#include <map>

#include "DriverCGNS_Write.h"
#include "DriverTestSupport.h"
#include "WriterTable.h"
#include "KMESHDataMesh.h"

using namespace DriverTest;
namespace fs = std::filesystem;

namespace {

const char* const kCommaLocale = "de_DE.UTF-8";

// Runs `body` with the process's C and C++ locales set to `name`, then puts both back; false
// (nothing run) when the locale is not installed.
bool underLocale(const char* name, const std::function<void()>& body) {
  const std::string cBefore = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, name)) return false;
  const std::locale cppBefore = std::locale::global(std::locale(name));
  body();
  std::locale::global(cppBefore);
  std::setlocale(LC_ALL, cBefore.c_str());
  return true;
}

// Where the files written under the user's locale differ from those written under "C": per
// file, the first line that changed ("(none)" for a file that only one of them holds).
std::string differences(const std::map<std::string, std::string>& c,
                        const std::map<std::string, std::string>& user) {
  std::map<std::string, std::pair<const std::string*, const std::string*>> both;
  for (const auto& [name, text] : c) both[name].first = &text;
  for (const auto& [name, text] : user) both[name].second = &text;
  std::string out;
  for (const auto& [name, texts] : both) {
    const auto [a, b] = texts;
    if (a && b && *a == *b) continue;
    if (!a || !b) {
      out += name + ": (none)\n";
      continue;
    }
    const std::size_t at = std::size_t(
        std::mismatch(a->begin(), a->begin() + std::ptrdiff_t(std::min(a->size(), b->size())),
                      b->begin())
            .first -
        a->begin());
    const std::size_t from = at == 0 ? 0 : b->rfind('\n', at - 1) + 1;
    out += name + ": " + b->substr(from, b->find('\n', at) - from) + "\n";
  }
  return out;
}

}  // namespace

TEST(DriverBase, EveryWriterAndReaderKeepsTheCLocaleUnderACommaLocaleWithGrouping) {
  // Each writer, into a folder of its own; the CGNS file (HDF5, which stamps its objects with
  // the time) is only read back.
  WriterTable table;
  KMESHDataMesh& mesh = table.mesh;
  const std::vector<WriterTable::Writer> writers = table.writers(false);
  bool installed = true;
  for (const WriterTable::Writer& w : writers) {
    SCOPED_TRACE(w.name);
    const std::string c = scratch("writers-locale", w.name + "-c"),
                      user = scratch("writers-locale", w.name + "-user");
    for (const std::string& d : {c, user}) {
      fs::remove_all(d);
      fs::create_directories(d);
    }
    ASSERT_EQ(w.write(c), TRANSFER_OK);
    TransferStatus s = TRANSFER_FAIL;
    installed = underLocale(kCommaLocale, [&] { s = w.write(user); });
    if (!installed) break;
    EXPECT_EQ(s, TRANSFER_OK);
    const std::map<std::string, std::string> inC = filesIn(c);
    ASSERT_FALSE(inC.empty());
    EXPECT_EQ(differences(inC, filesIn(user)), "");
  }
  if (!installed) GTEST_SKIP() << kCommaLocale << " is not installed";

  // Each reader, on a file written under "C".
  {
    DriverCGNS_Write w;
    w.set_file_name(scratch("writers-locale", "mesh.cgns"));
    w.set_mesh(&mesh);
    ::unlink(scratch("writers-locale", "mesh.cgns").c_str());
    ASSERT_EQ(w.Execute(false), TRANSFER_OK) << w.get_mesh_error()->comment;
  }
  // The files each reader takes, by the reader's format.
  const std::multimap<std::string, std::string> files = {{"unv", "unv-c/mesh.unv"},
                                                         {"dat", "dat-c/mesh.dat"},
                                                         {"stl", "stl-ascii-c/mesh.stl"},
                                                         {"stl", "stl-binary-c/mesh.stl"},
                                                         {"vtu", "vtu-ascii-c/mesh.vtu"},
                                                         {"vtu", "vtu-compressed-c/mesh.vtu"},
                                                         {"cgns", "mesh.cgns"}};
  for (const FileReader& r : fileReaders())
    for (auto [at, end] = files.equal_range(r.name); at != end; ++at) {
      SCOPED_TRACE(at->second);
      const std::string file = scratch("writers-locale", at->second);
      KMESHDataMesh inC(2, true), inUser(3, true);
      std::unique_ptr<TransferKMDataMesh> a = r.make(), b = r.make();
      ASSERT_EQ(readInto(*a, file, &inC), "");
      std::string why = "not run";
      underLocale(kCommaLocale, [&] { why = readInto(*b, file, &inUser); });
      EXPECT_EQ(why, "");
      EXPECT_GT(inC.get_number_of_nodes(), 100);
      EXPECT_EQ(inUser.get_number_of_nodes(), inC.get_number_of_nodes());
      EXPECT_EQ(sameNodes(inC, inUser), inC.get_number_of_nodes());
      EXPECT_EQ(inUser.get_num_elements(), inC.get_num_elements());
    }
}
