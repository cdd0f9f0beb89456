// A result or log file is a regular file: every reader, given a folder, a named pipe, a device
// that never ends, a link that leads nowhere or in a loop, answers false with a message and
// leaves the result object as it was. A reader that opened a named pipe waited for a writer for
// ever; one that read /dev/zero took memory until it ran out.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "CAESet.h"
#include "CResultHub.h"
#include "CalculiXDatReader.h"
#include "CalculiXFrdReader.h"
#include "LammpsReaders.h"
#include "ResultObject.h"
#include "FEDisplayMesh.h"
#include "TecplotIO.h"
#include "TestFiles.h"
#include "../../Base/tests/SpecialFiles.h"

using namespace kvRst;

namespace {

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// What the read on `path` answered ("read" or "refused"), found in a child process whose memory
// is capped and which is stopped after 20 seconds: "waits or reads without end" when it had to
// be stopped, "crashed" on a signal, "threw" when the read threw.
std::string outcomeInChild(const std::function<bool()>& read) {
  const Viraz::IsolatedOutcome o = specialfiles::checkInChild(read);
  switch (o.kind) {
    case Viraz::IsolatedOutcome::Done: return "read";
    case Viraz::IsolatedOutcome::Refused: return o.data == "was refused" ? "refused" : "threw";
    case Viraz::IsolatedOutcome::TimedOut: return "waits or reads without end";
    case Viraz::IsolatedOutcome::Crashed: return "crashed on signal " + std::to_string(o.code);
    default: return o.describe();
  }
}

}  // namespace

TEST(ResultReaderPaths, EveryReaderRefusesWhatIsNoRegularFile) {
  const auto dir = kvRstTest::scratch("special-paths");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "folder");
  std::filesystem::create_symlink("loop-b", dir / "loop-a");
  std::filesystem::create_symlink("loop-a", dir / "loop-b");
  std::filesystem::create_symlink("missing", dir / "dangling");
  const std::vector<std::filesystem::path> paths = {dir / "pipe",    dir / "folder",   "/dev/zero",
                                                    "/dev/urandom",  "/dev/null",      dir / "loop-a",
                                                    dir / "dangling"};
  struct Reader {
    const char* name;
    std::function<bool(CResultHub&, const QString&)> read;
  };
  const auto file = [](ResultFormat format, unsigned set, kvCAE::eAnalysisType analysis) {
    return [=](CResultHub& hub, const QString& path) {
      return hub.read_result_from_file(1, format, path, set, analysis);
    };
  };
  const auto visual = [](ResultFormat format) {
    return [=](CResultHub& hub, const QString& path) {
      ResultDataSet set(1);
      return hub.read_visual_files(path, format, &set);
    };
  };
  const auto log = [](LogFormatType format) {
    return [=](CResultHub& hub, const QString& path) {
      kvCAE::CAESet caseSet(1, kvCAE::DOC_FEM);
      return hub.read_log_file(format, 1, &caseSet, path);
    };
  };
  const std::vector<Reader> readers = {
      {"plain text", file(RST_PLAIN_TEXT, 1, kvCAE::ANALYSIS_STATIC)},
      {"FrontISTR binary", file(RST_FRONT_BIN, 1, kvCAE::ANALYSIS_STATIC)},
      {"FrontISTR text", file(RST_FRONT_ASCII, 1, kvCAE::ANALYSIS_STATIC)},
      {"legacy VTK", file(RST_VTK_LEGACY, 1, kvCAE::ANALYSIS_STATIC)},
      {"PVTU", file(RST_PVTU, 1, kvCAE::ANALYSIS_STATIC)},
      {"PVD", file(RST_PVD_BINARY, 1, kvCAE::ANALYSIS_STATIC)},
      {"LAMMPS dump", file(RST_LAMMPS_DUMP, 0, kvCAE::ANALYSIS_TRANSIENT)},
      {"SU2", file(RST_SU2_VTU, 1, kvCAE::ANALYSIS_STATIC)},
      {"OpenRadioss", file(RST_RADIOSS_ANIM, 1, kvCAE::ANALYSIS_TRANSIENT)},
      {"Elmer", file(RST_ELMER, 1, kvCAE::ANALYSIS_STATIC)},
      {"CalculiX", file(RST_CALCULIX, 1, kvCAE::ANALYSIS_STATIC)},
      {"AVS visual", visual(RST_AVS)},
      {"VTK visual", visual(RST_VTK_LEGACY)},
      {"PVTU visual", visual(RST_PVTU)},
      {"FrontISTR log", log(LOG_FRONTISTR)},
      {"solver log", log(LOG_SOLVER1)},
      {"SU2 log", log(LOG_SU2)},
      {"OpenRadioss log", log(LOG_RADIOSS)},
      {"Palace log", log(LOG_PALACE)},
      {"CalculiX log", log(LOG_CALCULIX)},
      {"Elmer log", log(LOG_ELMER)},
      {"LAMMPS log", log(LOG_LAMMPS)},
  };
  for (const Reader& reader : readers) {
    for (const auto& path : paths) {
      SCOPED_TRACE(std::string(reader.name) + " on " + path.string());
      const std::string got = outcomeInChild([&] {
        CResultHub hub;
        hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
        return reader.read(hub, q(path));
      });
      EXPECT_EQ(got, "refused");
    }
  }
  // The message says what is there.
  const auto says = [&](const std::filesystem::path& path, const std::string& what) {
    return outcomeInChild([&] {
      CResultHub hub;
      hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
      testing::internal::CaptureStdout();
      hub.read_result_from_file(1, RST_CALCULIX, q(path), 1, kvCAE::ANALYSIS_STATIC);
      const std::string out = testing::internal::GetCapturedStdout();
      return out.find(path.string() + " " + what) != std::string::npos;
    });
  };
  EXPECT_EQ(says(dir / "pipe", "is a named pipe"), "read");
  EXPECT_EQ(says("/dev/zero", "is a device"), "read");
  EXPECT_EQ(says(dir / "loop-a", "is a link in a loop of links"), "read");
}

// The readers that the model calls on its own, without the hub: a named pipe or a device in the
// place of the file the model looks for (a LAMMPS log beside its dump) is refused as well.
TEST(ResultReaderPaths, ReadersCalledDirectlyRefuseWhatIsNoRegularFile) {
  const auto dir = kvRstTest::scratch("special-paths-direct");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Reader {
    const char* name;
    std::function<bool(const QString&)> read;
  };
  const std::vector<Reader> readers = {
      {"LAMMPS log", [](const QString& p) { ResultObject o; return kvRst::LammpsLogIO().read(p, &o); }},
      {"LAMMPS dump", [](const QString& p) { ResultObject o; return kvRst::LammpsDumpReader().read(p, 0, &o); }},
      {"LAMMPS dump frames",
       [](const QString& p) {
         std::vector<long long> offsets, steps;
         kvRst::LammpsDumpReader::blocks(p, offsets, steps);
         return !offsets.empty();
       }},
      {"CalculiX result", [](const QString& p) { ResultObject o; return kvRst::CalculiXFrdReader().read(p, 1, &o); }},
      {"CalculiX steps", [](const QString& p) { return !kvRst::CalculiXFrdReader().stepsOfNoMode(p).empty(); }},
      {"CalculiX data", [](const QString& p) { ResultObject o; return kvRst::CalculiXDatReader().read(p, 1, &o); }},
      {"CalculiX status", [](const QString& p) { ResultObject o; return kvRst::CalculiXStaIO().read(p, &o); }},
  };
  for (const Reader& reader : readers) {
    for (const std::filesystem::path& path : {dir / "pipe", std::filesystem::path("/dev/zero")}) {
      SCOPED_TRACE(std::string(reader.name) + " on " + path.string());
      EXPECT_EQ(outcomeInChild([&] { return reader.read(q(path)); }), "refused");
    }
  }
}

// The text exports and log writers save through a new file renamed over the target: a device
// (the numbers of /dev/null), a named pipe or a socket at the target is refused and stays, where
// the rename put the export in its place.
TEST(ResultReaderPaths, TextExportsAndLogsReplaceNoSpecialEntry) {
  const auto dir = kvRstTest::scratch("special-targets");
  kvMsh::FEDisplayMesh mesh;
  mesh.addNode(0, 0, 0, 0);
  mesh.addNode(1, 1, 0, 0);
  ResultDataSet set(1);
  set.add("TEMP", std::vector<double>{1, 2}, 1);
  const std::vector<std::string> names{"TEMP"};
  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  hub.set_nodal_solution(1, 1, "TEMP", std::vector<double>{1, 2}, 1);
  for (specialfiles::Kind kind : specialfiles::allKinds()) {
    if (kind == specialfiles::Kind::Folder) continue;
    SCOPED_TRACE(specialfiles::name(kind));
    const std::string stem = (dir / ("target-" + std::to_string(int(kind)))).string();
    const std::vector<std::pair<std::string, std::function<bool(const std::string&)>>> writers = {
        {".tec", [&](const std::string& p) { return TecplotIO(true, 0.0, 0).write_nodal_data(p, names, &mesh, &set); }},
        {".txt", [&](const std::string& p) { return PlainTxtIO(0.0, 0).write(q(p), &names, &set); }},
        {".log", [&](const std::string& p) { return hub.write_log_file(p, 1, LOG_FRONTISTR); }},
    };
    for (const auto& [suffix, write] : writers) {
      const std::string path = stem + suffix;
      if (!specialfiles::makeOrNote(path, kind)) continue;
      testing::internal::CaptureStdout();
      EXPECT_FALSE(write(path)) << suffix;
      testing::internal::GetCapturedStdout();
      EXPECT_TRUE(specialfiles::unchanged(path, kind)) << suffix;
    }
  }
}
