// The VTP particle file of a display mesh, the suffix-to-format mapping and the file writer
// they share.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <thread>

#include "FEDisplayMesh.h"
#include "IOParticleVtp.h"
#include "ParticleFileOutput.h"
#include "ParticleHub.h"
#include "ParticleTestSupport.h"
#include "ParticleTools.h"
#include "../../../Base/tests/OtherGroup.h"

using namespace pt_test;

namespace {

// Checks particle files by writing small meshes into the running test's scratch folder and judging
// the result in two ways: byte for byte against kTwoParticles, and through readVtp, where VTK's
// own reader turns the file into JSON. twoParticles builds the mesh that kTwoParticles describes,
// so a change to one needs the same change in the other. Tests of refused or failed writes also
// look at the old contents, the printed messages and the folder's entries. Locale, umask,
// file-size limit and signal handling belong to the whole process; tests that change them put them
// back before any fatal assertion, which would leave the test at once.
const char* kTwoParticles =
    "<?xml version=\"1.0\"?>\n"
    "<VTKFile type=\"PolyData\" version=\"0.1\" byte_order=\"LittleEndian\">\n"
    " <PolyData>\n"
    "  <Piece Name =\"Part_4\" NumberOfPoints=\"2\" NumberOfVerts=\"2\">\n"
    "   <Points>\n"
    "    <DataArray Name=\"Position\" type=\"Float32\"  NumberOfComponents=\"3\" Format=\"ascii\">\n"
    "    0 0 0 1 2.5 3 \n"
    "    </DataArray>\n"
    "   </Points>\n"
    "   <PointData  Vectors=\"vector\">\n"
    "    <DataArray Name=\"SortedParticle_ID\" type=\"Int32\" Format=\"ascii\">\n"
    "    0 1 \n"
    "    </DataArray>\n"
    "   </PointData>\n"
    "   <Verts>\n"
    "    <DataArray type=\"Int32\"  Name=\"connectivity\"  Format=\"ascii\">\n"
    "    0 1 \n"
    "    </DataArray>\n"
    "    <DataArray type=\"Int32\"  Name=\"offsets\"  Format=\"ascii\">\n"
    "    1 2 \n"
    "    </DataArray>\n"
    "   </Verts>\n"
    "  </Piece>\n"
    " </PolyData>\n"
    "</VTKFile>\n";

// With the default name the written file can be compared whole with kTwoParticles; tests passing
// another name compare only the Piece line and what VTK reads.
kvMsh::FEDisplayMesh twoParticles(const std::string& name = "Part_4") {
  kvMsh::FEDisplayMesh mesh(4, name);
  mesh.addNode(0, 0.0, 0.0, 0.0);
  mesh.addNode(1, 1.0, 2.5, 3.0);
  return mesh;
}

// Newlines are dropped and a final one adds no empty entry, so the 25 lines of kTwoParticles give
// 25 entries. Lines of blanks alone are kept.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace

TEST(ParticleFiles, TwoParticlesByteForByteAndConfirmed) {
  const std::string dir = scratchDir();
  const std::string path = dir + "/two.vtp";
  kvMsh::FEDisplayMesh mesh = twoParticles();
  kvSPH::IOParticleVtp writer;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(writer.writeParticles(&mesh, QString::fromStdString(path)));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(said, "Particle data has been save to " + path + "\n");
  EXPECT_EQ(readFile(path), kTwoParticles);

  // Equal bytes show that the text is the expected one; reading it with VTK shows that this text
  // is also a valid file with the meant contents.
  const QJsonObject vtk = readVtp(path);
  ASSERT_FALSE(vtk.isEmpty());
  EXPECT_EQ(vtk["verts"].toInt(), 2);
  const QJsonArray pts = vtk["points"].toArray();
  ASSERT_EQ(pts.size(), 2);
  EXPECT_DOUBLE_EQ(pts[1].toArray()[1].toDouble(), 2.5);
  // Compares the whole key list, so an additional point array would fail here as well as a missing
  // one.
  EXPECT_EQ(vtk["arrays"].toObject().keys(), QStringList{"SortedParticle_ID"});

  std::ostringstream ids;
  writer.writeParticlesToVtk(ids, &mesh);
  const auto all = lines(kTwoParticles);
  EXPECT_EQ(ids.str(), all[10] + "\n" + all[11] + "\n" + all[12] + "\n");
}

TEST(ParticleFiles, NumbersInGeneralNotationWithNineDigitsWhateverTheLocale) {
  // Nine significant digits with trailing zeros dropped: 123456789.25 loses its fraction, 1e-7
  // takes an exponent and 1234567 does not. With six digits 1000.0025 would shrink to 1000 and
  // fall together with its neighbours.
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.3, "0.3"},           {1e-7, "1e-07"},         {12345.7, "12345.7"},
               {0.123456789, "0.123456789"}, {1234567.0, "1234567"}, {-2.5, "-2.5"},
               {0.0, "0"},             {100000.0, "100000"},    {1e21, "1e+21"},
               // far from the origin: neighbouring planes stay apart
               {100000.5, "100000.5"}, {1000.0025, "1000.0025"}, {123456789.25, "123456789"},
               {1.0 / 3.0, "0.333333333"}};
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale may overwrite the storage the returned pointer leads to.
  const std::string saved = old ? old : "C";
  // Where this locale is not installed the call changes nothing, and the cases still check the
  // notation.
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // a decimal comma where the locale exists
  for (const auto& c : cases) {
    std::string s;
    kvSPH::appendGeneral9(s, c.value);
    EXPECT_EQ(s, c.text) << c.value;
  }
  std::string fixed;
  // Here the nine digits are counted after the point, and the last one is rounded: 0.6666666666...
  // ends in 7.
  kvSPH::appendFixed9(fixed, 2.0 / 3.0);
  EXPECT_EQ(fixed, "0.666666667");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(ParticleFiles, EmptyMeshGivesTheSkeletonWithBlankNumberLines) {
  const std::string path = scratchDir() + "/empty.vtp";
  kvMsh::FEDisplayMesh mesh(1, "Empty");
  kvSPH::IOParticleVtp writer;
  ASSERT_TRUE(writer.writeParticles(&mesh, QString::fromStdString(path)));
  const auto l = lines(readFile(path));
  // As many lines as with two particles: the arrays stay in place and only their numbers are gone.
  ASSERT_EQ(l.size(), 25u);
  EXPECT_EQ(l[3], "  <Piece Name =\"Empty\" NumberOfPoints=\"0\" NumberOfVerts=\"0\">");
  // The indexes count from 0, so the message adds 1 to name the line of the file. Each of these
  // lines holds just its four blanks of indentation.
  for (int i : {6, 11, 16, 19}) EXPECT_EQ(l[i], "    ") << "line " << i + 1;
  const QJsonObject vtk = readVtp(path);
  // Needed before the count below: a refused file gives an empty object, and a missing "verts"
  // would read as 0 too.
  ASSERT_FALSE(vtk.isEmpty());
  EXPECT_EQ(vtk["verts"].toInt(), 0);
}

TEST(ParticleFiles, ExistingFileReplacedAndWrittenThroughALink) {
  const std::string dir = scratchDir();
  const std::string path = dir + "/p.vtp";
  // Longer than the new contents, so a tail left over from the old file would show in the
  // comparison.
  writeFile(path, std::string(5000, 'x'));
  kvMsh::FEDisplayMesh mesh = twoParticles();
  kvSPH::IOParticleVtp writer;
  ASSERT_TRUE(writer.writeParticles(&mesh, QString::fromStdString(path)));
  EXPECT_EQ(readFile(path), kTwoParticles);

  // A link at the target stays a link: the file it leads to (in another folder) gets the new
  // contents and keeps its permissions and, shared in another group of this user, that group.
  std::filesystem::create_directories(dir + "/real");
  const std::string real = dir + "/real/stored.vtp";
  writeFile(real, "previous");
  // An unusual mode that common umasks do not give to a new file, so finding it afterwards means
  // it was carried over from the old one.
  ASSERT_EQ(::chmod(real.c_str(), 0604), 0);
  // Where this user has no second group, the test goes on with the permissions alone.
  const std::optional<gid_t> group = othergroup::besides(othergroup::of(real));
  if (group) ASSERT_TRUE(othergroup::share(real, *group, 0604));
  const std::string linked = dir + "/linked.vtp";
  // The link's target is relative and counts from the link's own folder, not from the working
  // directory of the process.
  ASSERT_EQ(::symlink("real/stored.vtp", linked.c_str()), 0);
  ASSERT_TRUE(writer.writeParticles(&mesh, QString::fromStdString(linked)));
  EXPECT_TRUE(std::filesystem::is_symlink(linked));
  // The text of the link must be unchanged as well, not just the fact that it is a link.
  EXPECT_EQ(std::filesystem::read_symlink(linked), "real/stored.vtp");
  EXPECT_EQ(readFile(real), kTwoParticles);
  EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::others_read);
  if (group) EXPECT_EQ(othergroup::of(real), *group);
  // No temporary file is left behind.
  std::size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++entries;
  // p.vtp, linked.vtp and the folder real. The iterator does not go down into folders, so real is
  // counted on its own below.
  EXPECT_EQ(entries, 3u);
  entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir + "/real")) (void)e, ++entries;
  EXPECT_EQ(entries, 1u);
}

// The file that replaces one shared in another group is open to this user alone until it has
// that group and the old file's permissions: made with the old file's permissions at once, it
// was open for a moment to the members of the group a new file of this user gets, and one that
// opened it then read on to the end. Each open of a file in the folder is held (fanotify, which
// needs the superuser) while the new file's mode and group are looked at.
TEST(ParticleFiles, TheReplacingFileIsOpenToThisUserAloneUntilItHasTheOldOnesGroup) {
  // Events that wait for permission need a group of the content class. The second argument holds
  // the flags of the descriptors that come with the events.
  const int watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
  if (watch < 0) GTEST_SKIP() << "opens cannot be held here: " << std::strerror(errno);
  const std::string dir = scratchDir();
  const std::string path = dir + "/shared.vtp";
  writeFile(path, "previous");
  const std::optional<gid_t> group = othergroup::besides(othergroup::of(path));
  if (!group || !othergroup::share(path, *group, 0640)) {
    ::close(watch);
    GTEST_SKIP() << "no other group to share the file in";
  }
  // FAN_OPEN_PERM blocks each open until it is answered; FAN_EVENT_ON_CHILD extends the mark from
  // the folder itself to the files directly in it.
  if (::fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, dir.c_str()) != 0) {
    // Kept before close, which may set errno anew.
    const int why = errno;
    ::close(watch);
    GTEST_SKIP() << "the folder's opens cannot be held: " << std::strerror(why);
  }
  // Atomic because the loop below polls it while the writer runs. The plain bool beside it is read
  // only after join, which orders the two threads.
  std::atomic<bool> done{false};
  bool written = false;
  // The writer needs a thread of its own: its opens in the folder block until this thread answers
  // them, so in a single thread both would wait for ever.
  std::thread write([&] {
    kvMsh::FEDisplayMesh mesh = twoParticles();
    kvSPH::IOParticleVtp writer;
    written = writer.writeParticles(&mesh, QString::fromStdString(path));
    done = true;
  });
  // Every file but the old one that is opened while the writer runs: its mode and group then.
  std::vector<std::pair<mode_t, gid_t>> seen;
  // Made canonical because the links under /proc/self/fd, compared with it below, give resolved
  // paths.
  const std::string old = std::filesystem::canonical(path).string();
  while (!done) {
    pollfd ready{watch, POLLIN, 0};
    // The timeout of 50 ms lets the loop look at done again when no event comes; without it the
    // last poll could wait for ever.
    if (::poll(&ready, 1, 50) <= 0) continue;
    // Aligned for the event structure because the events are read in place through the cast below.
    alignas(fanotify_event_metadata) char buffer[4096];
    const ssize_t n = ::read(watch, buffer, sizeof buffer);
    auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
    // One read can bring several events. If it failed, n is negative, FAN_EVENT_OK is false and
    // the loop body does not run.
    for (ssize_t left = n; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
      // An event without a descriptor, as on an overflow of the queue, has nothing to look at and
      // needs no answer.
      if (event->fd < 0) continue;
      struct stat info{};
      char name[4096] = {};
      const std::string link = "/proc/self/fd/" + std::to_string(event->fd);
      // readlink adds no final zero; the zeroed buffer and the byte held back keep the name
      // terminated.
      const ssize_t length = ::readlink(link.c_str(), name, sizeof name - 1);
      // The opener is still blocked here, so this is the state of the file at the moment of the
      // open. The test for a regular file leaves out opens of the folder itself.
      if (::fstat(event->fd, &info) == 0 && S_ISREG(info.st_mode) && length > 0 && old != name)
        seen.emplace_back(info.st_mode & 07777, info.st_gid);
      // Each event with a descriptor gets its answer, whatever the checks above found; otherwise
      // the thread that opened the file would stay blocked. The descriptor is then closed, as
      // every such event brings a new one.
      const fanotify_response allow{event->fd, FAN_ALLOW};
      [[maybe_unused]] const ssize_t answered = ::write(watch, &allow, sizeof allow);
      ::close(event->fd);
    }
  }
  write.join();
  ::close(watch);
  ASSERT_TRUE(written);
  EXPECT_EQ(readFile(path), kTwoParticles);
  EXPECT_EQ(othergroup::of(path), *group);
  EXPECT_EQ(othergroup::mode(path), 0640u);
  // With no open seen, the loop below would pass without having checked anything.
  ASSERT_FALSE(seen.empty());
  // Mode 0600 passes in any group and 0640 passes in the shared group, while 0640 in this user's
  // usual group fails.
  for (const auto& [mode, owner] : seen)
    EXPECT_TRUE((mode & 077) == 0 || owner == *group) << std::oct << mode << " in group " << std::dec << owner;
}

// A file of a 250-byte name is written, a new one with the permissions the umask leaves; a
// named pipe or a folder at the target is refused and stays.
TEST(ParticleFiles, LongNamesUmaskAndSpecialTargets) {
  const std::string dir = scratchDir();
  kvSPH::IOParticleVtp writer;
  kvMsh::FEDisplayMesh mesh = twoParticles();
  // 246 letters and the four of ".vtp" make 250 bytes. With the usual limit of 255 for a name, a
  // temporary name made of the whole name and more than five further bytes would not fit.
  const std::string path = dir + "/" + std::string(246, 'p') + ".vtp";
  // A new file asked for with 0666 comes out as 0600 under this umask, which is what the check
  // below expects.
  const mode_t old = ::umask(077);
  const bool written = writer.writeParticles(&mesh, QString::fromStdString(path));
  ::umask(old);
  ASSERT_TRUE(written);
  EXPECT_EQ(readFile(path), kTwoParticles);
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  const std::string pipe = dir + "/pipe.vtp";
  // Opening a pipe for writing normally blocks until somebody reads from it, so the refusal has to
  // come without such an open, or the test would hang.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directories(dir + "/folder.vtp");
  // The file writer is used directly here so that the reason given by open can be checked.
  kvSPH::SafeFileWriter toPipe(pipe), toFolder(dir + "/folder.vtp");
  std::string error;
  EXPECT_FALSE(toPipe.open(error));
  EXPECT_NE(error.find("named pipe"), std::string::npos) << error;
  EXPECT_FALSE(toFolder.open(error));
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/folder.vtp"));
}

TEST(ParticleFiles, NameIsEscapedSoThatVtkReadsTheFile) {
  const std::string path = scratchDir() + "/quoted.vtp";
  // The five characters XML reserves become entities. The control character 0x01 is not allowed in
  // XML 1.0 even as a reference, so it is replaced by "_".
  kvMsh::FEDisplayMesh mesh = twoParticles("A \"b\" & <c> 'd'\x01");
  kvSPH::IOParticleVtp writer;
  ASSERT_TRUE(writer.writeParticles(&mesh, QString::fromStdString(path)));
  EXPECT_EQ(lines(readFile(path))[3],
            "  <Piece Name =\"A &quot;b&quot; &amp; &lt;c&gt; &apos;d&apos;_\" NumberOfPoints=\"2\" "
            "NumberOfVerts=\"2\">");
  const QJsonObject vtk = readVtp(path);
  ASSERT_FALSE(vtk.isEmpty());
  EXPECT_EQ(vtk["verts"].toInt(), 2);
}

TEST(ParticleFiles, NamesThatAreNoUtf8KeepTheFileReadable) {
  // A name in Latin-1 (as some geometry files carry them), cut in the middle of a character,
  // an overlong form, a surrogate, a code point beyond U+10FFFF and the non-character U+FFFF:
  // each byte that is no part of a valid character becomes "_"; valid characters stay.
  const struct {
    // One "_" stands for each invalid byte, not for each broken character: the surrogate's three
    // bytes give "___". Literals are split after an escape where the next letter is a hexadecimal
    // digit, as in "\xe4" "cket", because the escape would take that letter in.
    std::string name, written;
  } cases[] = {
      {"Br\xe4" "cket", "Br_cket"},
      {"Gr\xc3\xa4te \xc3", "Gr\xc3\xa4te _"},
      {"a\xc0\xaf" "b", "a__b"},
      {"\xed\xa0\x80x", "___x"},
      {"\xf4\x90\x80\x80", "____"},
      {"\xef\xbf\xbf\xe2\x82\xac", "___\xe2\x82\xac"},
      {"\xf0\x9f\x94\xa9 bolt", "\xf0\x9f\x94\xa9 bolt"},
  };
  const std::string dir = scratchDir();
  int k = 0;
  for (const auto& c : cases) {
    const std::string path = dir + "/name" + std::to_string(k++) + ".vtp";
    kvMsh::FEDisplayMesh mesh = twoParticles(c.name);
    kvSPH::IOParticleVtp writer;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(writer.writeParticles(&mesh, QString::fromStdString(path)));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines(readFile(path))[3],
              "  <Piece Name =\"" + c.written + "\" NumberOfPoints=\"2\" NumberOfVerts=\"2\">")
        << c.written;
    const QJsonObject vtk = readVtp(path);
    EXPECT_EQ(vtk["points"].toArray().size(), 2) << c.written;
    EXPECT_EQ(vtk["verts"].toInt(), 2) << c.written;
  }
}

TEST(ParticleFiles, FailedWritesKeepTheOldFileAndSayNoSuccess) {
  const std::string dir = scratchDir();
  const std::string path = dir + "/kept.vtp";
  const std::string old = "old content\n";
  writeFile(path, old);
  kvMsh::FEDisplayMesh big(1, "Big");
  // The text of 20000 particles is far longer than the 4096 bytes allowed below, so the limit is
  // met in the middle of the data.
  for (unsigned i = 0; i < 20000; ++i) big.addNode(i, i * 0.1, 1.0, 2.0);
  kvSPH::IOParticleVtp writer;

  // A file-size limit makes the writes fail part-way (as a full disk would).
  struct sigaction ignore {}, previous {};
  // By default this signal ends the process; ignored, it lets the write return an error that the
  // writer can report.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard one stays, so the old value can be set again without
  // special rights.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const bool ok = writer.writeParticles(&big, QString::fromStdString(path));
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  // Put back before the checks, because the limit would also hold for any other file the test
  // program writes.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(ok);
  // The success message must not appear when the data did not get to the file.
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("Error: "), std::string::npos);
  EXPECT_EQ(readFile(path), old);

  // A folder in the way, a missing folder, a null mesh.
  const std::string folder = dir + "/folder.vtp";
  // The subfolder makes the folder non-empty; finding it at the end shows that the folder was
  // neither replaced nor cleared.
  std::filesystem::create_directories(folder + "/inside");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(writer.writeParticles(&big, QString::fromStdString(folder)));
  EXPECT_FALSE(writer.writeParticles(&big, QString::fromStdString(dir + "/missing/x.vtp")));
  EXPECT_FALSE(writer.writeParticles(nullptr, QString::fromStdString(dir + "/null.vtp")));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: "), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
  std::size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++entries;
  // The count also shows that neither the missing folder nor null.vtp was created.
  EXPECT_EQ(entries, 2u);  // kept.vtp and the folder: no temporary file left
}

TEST(ParticleFiles, SuffixToFormat) {
  const struct {
    const char* suffix;
    // The match is exact: "VTP" and ".vtp" give no format, so a caller passes the suffix in lower
    // case and without its dot.
    kvSPH::ParticleFileFormat format;
  } cases[] = {{"vtp", kvSPH::PARTICLE_FORMAT_VTP}, {"VTP", kvSPH::PARTICLE_FORMAT_NONE},
               {"vtu", kvSPH::PARTICLE_FORMAT_NONE}, {"", kvSPH::PARTICLE_FORMAT_NONE},
               {".vtp", kvSPH::PARTICLE_FORMAT_NONE}};
  for (const auto& c : cases)
    EXPECT_EQ(kvSPH::ParticleTools::getParticleFormatBySuffix(c.suffix), c.format) << c.suffix;
}

TEST(ParticleFiles, HubExportOfADisplayMesh) {
  const std::string dir = scratchDir();
  kvMsh::FEDisplayMesh mesh = twoParticles();
  kvSPH::ParticleHub* hub = kvSPH::GetParticleHub();
  // Repeated calls must return the same hub.
  EXPECT_EQ(hub, kvSPH::GetParticleHub());
  testing::internal::CaptureStdout();
  EXPECT_TRUE(hub->exportParticles(&mesh, kvSPH::PARTICLE_FORMAT_VTP,
                                   QString::fromStdString(dir + "/hub.vtp")));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(readFile(dir + "/hub.vtp"), kTwoParticles);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(hub->exportParticles(&mesh, kvSPH::PARTICLE_FORMAT_NONE,
                                    QString::fromStdString(dir + "/none.vtp")));
  // A number cast to the format type is refused like PARTICLE_FORMAT_NONE instead of falling back
  // to VTP.
  EXPECT_FALSE(hub->exportParticles(&mesh, static_cast<kvSPH::ParticleFileFormat>(7),
                                    QString::fromStdString(dir + "/seven.vtp")));
  EXPECT_FALSE(hub->exportParticles(static_cast<const kvMsh::FEDisplayMesh*>(nullptr),
                                    kvSPH::PARTICLE_FORMAT_VTP,
                                    QString::fromStdString(dir + "/null.vtp")));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: "), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir + "/none.vtp"));
}

TEST(ParticleFiles, HubPathHelpers) {
  const std::string dir = scratchDir();
  kvSPH::ParticleHub hub;
  // The result is worked out from the text alone: a/b does not exist at this point.
  EXPECT_EQ(hub.extractFolderFromName(QString::fromStdString(dir + "/a/b/f.vtp")).toStdString(),
            dir + "/a/b");
  EXPECT_FALSE(hub.createPathIfNeed(QString()));
  EXPECT_TRUE(hub.createPathIfNeed(QString::fromStdString(dir + "/f.vtp")));
  // The last part counts as a file name, so the missing folders x and x/y are made for it.
  EXPECT_TRUE(hub.createPathIfNeed(QString::fromStdString(dir + "/x/y/f.vtp")));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/x/y"));
  writeFile(dir + "/plain", "x");
  // "plain" is a file, so no folder can be made at that path and the call has to fail.
  EXPECT_FALSE(hub.createPathIfNeed(QString::fromStdString(dir + "/plain/f.vtp")));
}

TEST(ParticleFiles, LatticeFileReadBackByVtk) {
  const std::string path = scratchDir() + "/lattice.vtp";
  kvMsh::FEDisplayMesh mesh(2, "Part_2");
  kvSPH::ParticleHub* hub = kvSPH::GetParticleHub();
  ASSERT_TRUE(hub->generateParticles(static_cast<kvCAE::LatticeStyle>(3),
                                     {0.123456789, -1234.5678, 1e-7, 1.123456789, -1233.5678, 1.0000001},
                                     0.5, &mesh));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(hub->exportParticles(&mesh, kvSPH::PARTICLE_FORMAT_VTP, QString::fromStdString(path)));
  testing::internal::GetCapturedStdout();
  const QJsonObject vtk = readVtp(path);
  ASSERT_FALSE(vtk.isEmpty());
  const std::size_t n = mesh.getNodes().size();
  // The box has side 1 and the spacing is 0.5, so there are two cells a side: 3 * 3 * 3 = 27
  // corners and 3 * (2 * 2 * 3) = 36 face centres make 63.
  ASSERT_EQ(n, 63u);
  EXPECT_EQ(vtk["verts"].toInt(), int(n));
  const QJsonArray pts = vtk["points"].toArray();
  const QJsonArray cells = vtk["vertex_ids"].toArray();
  const QJsonArray ids = vtk["arrays"].toObject()["SortedParticle_ID"].toObject()["values"].toArray();
  ASSERT_EQ(pts.size(), int(n));
  ASSERT_EQ(cells.size(), int(n));
  ASSERT_EQ(ids.size(), int(n));
  for (std::size_t i = 0; i < n; ++i) {
    const auto* node = mesh.getNodes()[i];
    const double want[3] = {node->x(), node->y(), node->z()};
    for (int a = 0; a < 3; ++a) {
      const double got = pts[int(i)].toArray()[a].toDouble();
      // The tolerance is relative, since the coordinates run from 1e-7 to over 1000. The tiny
      // constant keeps it above zero for a coordinate of 0.
      EXPECT_NEAR(got, want[a], 5e-6 * std::abs(want[a]) + 1e-30) << i << " " << a;
    }
    // Each vertex cell holds just the index of its own point, so cells, points and ids run in the
    // same order as the nodes.
    EXPECT_EQ(cells[int(i)].toArray(), QJsonArray{qint64(i)});
    EXPECT_EQ(ids[int(i)].toDouble(), double(i));
  }
}

// VTK reads each coordinate of the Float32 points as the float nearest to the particle's
// coordinate: nine digits of a double that lies just below the midpoint of two floats round up
// past it, and read as the float above (1 + 2^-24 - 2^-40 is 1.00000006, read as
// 1.00000012 where the nearest float is 1). Coordinates of every size at and beside such
// midpoints, those of a body-centred lattice and pseudo-random ones; the recorded bodies of a
// group export share the writer of these points.
TEST(ParticleFiles, VtkReadsEachCoordinateAsTheNearestFloat32) {
  if (!pythonHas({"vtk"})) GTEST_SKIP() << "python3 lacks vtk";
  std::vector<double> values;
  for (float base : {1.0f, -1.0f, 1000.0f, 0.001f, 123.456f, -98765.4f, 3.0e-20f, 2.5e30f}) {
    // Stepping towards twice the base leads away from zero for either sign, so ulp is negative for
    // a negative base and the midpoint lies on the far side of it.
    const double ulp = double(std::nextafter(base, 2.0f * base)) - double(base);
    // For base 1 the ulp is 2^-23, so the values are 1 + 2^-24 and the same plus or minus 2^-39. A
    // double holds these exactly.
    for (double offset : {-std::ldexp(ulp, -16), std::ldexp(ulp, -16), 0.0})
      values.push_back(double(base) + ulp / 2 + offset);
  }
  // The fixed start gives the same values on every run; the unsigned product wraps modulo 2^64, as
  // such a generator needs.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 1500; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The top 53 bits divided by 2^53 give a number from 0 up to but not including 1, exact in a
    // double.
    const double unit = double(state >> 11) / double(1ull << 53);
    // The power runs through 10^-6 to 10^6, so small and large coordinates of both signs occur.
    values.push_back((unit - 0.5) * std::pow(10.0, (i % 13) - 6));
  }
  kvMsh::FEDisplayMesh mesh(3, "Part_3");
  ASSERT_TRUE(kvSPH::GetParticleHub()->generateParticles(static_cast<kvCAE::LatticeStyle>(2),
                                                         {1000.1, -0.7, 3.3, 1001.1, 0.3, 4.3},
                                                         0.1, &mesh));
  unsigned id = static_cast<unsigned>(mesh.getNodes().size());
  // 8 * 3 midpoint values and 1500 random ones make 1524, that is 508 particles with no value left
  // over.
  for (std::size_t i = 0; i + 2 < values.size(); i += 3)
    mesh.addNode(id++, values[i], values[i + 1], values[i + 2]);
  const std::string path = scratchDir() + "/nearest.vtp";
  testing::internal::CaptureStdout();
  ASSERT_TRUE(kvSPH::IOParticleVtp().writeParticles(&mesh, QString::fromStdString(path)));
  testing::internal::GetCapturedStdout();
  const QJsonArray pts = readVtp(path)["points"].toArray();
  ASSERT_EQ(pts.size(), int(mesh.getNodes().size()));
  int off = 0;
  for (std::size_t i = 0; i < mesh.getNodes().size(); ++i) {
    const auto* node = mesh.getNodes()[i];
    const double want[3] = {node->x(), node->y(), node->z()};
    for (int a = 0; a < 3; ++a) {
      // The cast rounds to the nearest float, and widening that to double is exact, so the
      // comparison below needs no tolerance.
      const double nearest = double(static_cast<float>(want[a]));
      const double got = pts[int(i)].toArray()[a].toDouble();
      // All mismatches are counted but only the first five are reported, which keeps a general
      // failure readable.
      if (got != nearest && ++off <= 5)
        ADD_FAILURE() << "particle " << i << " coordinate " << a << ": " << std::setprecision(17)
                      << want[a] << " read as " << got << ", nearest float " << nearest;
    }
  }
  EXPECT_EQ(off, 0) << "coordinates read as another float than the nearest";
}

TEST(ParticleFiles, CoordinatesBeyondFloat32AreRefusedNonFiniteOnesReadBackByVtk) {
  const std::string dir = scratchDir();
  kvSPH::IOParticleVtp writer;
  // VTK's reader takes nan and inf in a Float32 array as such.
  const std::string odd = dir + "/odd.vtp";
  kvMsh::FEDisplayMesh mesh(5, "Part_5");
  mesh.addNode(0, std::nan(""), 1.0, 2.0);
  // 3.4e38 lies just below the largest Float32 and -1e-40 below its smallest normal size; neither
  // may cause a refusal.
  mesh.addNode(1, std::numeric_limits<double>::infinity(), 3.4e38, -1e-40);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(writer.writeParticles(&mesh, QString::fromStdString(odd)));
  testing::internal::GetCapturedStdout();
  const QJsonObject vtk = readVtp(odd);
  ASSERT_FALSE(vtk.isEmpty());
  const QJsonArray pts = vtk["points"].toArray();
  ASSERT_EQ(pts.size(), 2);
  // nan and inf arrive as strings, since JSON has no numbers for them.
  EXPECT_EQ(pts[0].toArray()[0].toString(), "nan");
  EXPECT_EQ(pts[0].toArray()[2].toDouble(), 2.0);
  EXPECT_EQ(pts[1].toArray()[0].toString(), "inf");
  // Float32 values of this size lie some 2e31 apart, so the nearest one is within about 1e31.
  EXPECT_NEAR(pts[1].toArray()[1].toDouble(), 3.4e38, 1e31);

  // A finite coordinate beyond the largest Float32 (some 3.4e38) makes VTK refuse the whole
  // file: such a mesh is refused with the reason, and the file there stays as it was.
  for (double far : {1e39, -1e300}) {
    const std::string path = dir + "/far.vtp";
    writeFile(path, "old\n");
    kvMsh::FEDisplayMesh farMesh = twoParticles();
    // The particle is valid but for its y, and its id 2 is what the message has to name.
    farMesh.addNode(2, 0.0, far, 1.0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = writer.writeParticles(&farMesh, QString::fromStdString(path));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok) << far;
    EXPECT_EQ(out, "") << far;
    EXPECT_NE(err.find("particle 2"), std::string::npos) << err;
    EXPECT_NE(err.find("Float32"), std::string::npos) << err;
    EXPECT_EQ(readFile(path), "old\n") << far;
  }
}

TEST(ParticleFiles, TargetsWithBlanksCommasAndNonAsciiAreWrittenThereAndReadByVtk) {
  // A display mesh's file and a group's recorded bodies, in folders whose names hold blanks,
  // commas and non-ASCII letters (in UTF-8, as the path of a QString goes out).
  const std::string dir = scratchDir() + "/Pr\xc3\xbc" "fstand 1, Lauf \xc3\xa9t\xc3\xa9";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/Teil \xc3\xa4, 2.vtp";
  kvMsh::FEDisplayMesh mesh(2, "Part_2");
  kvSPH::ParticleHub* hub = kvSPH::GetParticleHub();
  ASSERT_TRUE(hub->generateParticles(static_cast<kvCAE::LatticeStyle>(2), {0, 0, 0, 1, 1, 1}, 0.1, &mesh));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(hub->exportParticles(&mesh, kvSPH::PARTICLE_FORMAT_VTP, QString::fromStdString(path)));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Particle data has been save to " + path + "\n");
  const QJsonObject lattice = readVtp(path);
  const QJsonArray pts = lattice["points"].toArray();
  // Ten cells a side give 11 * 11 * 11 = 1331 corners and 10 * 10 * 10 = 1000 centres.
  ASSERT_EQ(pts.size(), 1331 + 1000);
  EXPECT_EQ(lattice["verts"].toInt(), 2331);
  // The corners come first, so index 1330 is the last corner, at z = 1, and 2330 the last centre,
  // at 0.9 + 0.05.
  EXPECT_NEAR(pts[1330].toArray()[2].toDouble(), 1.0, 1e-7);
  EXPECT_NEAR(pts[2330].toArray()[0].toDouble(), 0.95, 1e-7);

  // makePart returns a mesh made with new, so the caller has to own it.
  std::unique_ptr<kvMsh::KorvanMesh> part(
      makePart(cornerTetNodes(), {{1, 2, 3, 4}}, 5, kvMsh::MeshTopoSolid, 3, "Halter, gro\xc3\x9f"));
  const std::string out = dir + "/Ausgabe \xc3\xb6, 3";
  testing::internal::CaptureStdout();
  // Only the folder of this path is used, and the export makes it; the name any.vtp gives way to
  // one built from the part.
  ASSERT_TRUE(hub->exportParticlesVtp({{5, part.get()}}, QString::fromStdString(out + "/any.vtp"),
                                      {0, 0, 0, 1, 1, 1}));
  testing::internal::GetCapturedStdout();
  // Comma, blank and the two bytes of the last letter each become "_"; a further "_" then leads to
  // the part id 5 and ten digits.
  const QJsonObject body = readVtp(out + "/Halter__gro___5_0000000000.vtp");
  // One tetrahedron gives one particle at its barycentre, with x = (0 + 1 + 0 + 0) / 4 = 0.25.
  ASSERT_EQ(body["points"].toArray().size(), 1);
  EXPECT_NEAR(body["points"].toArray()[0].toArray()[0].toDouble(), 0.25, 1e-7);
}
