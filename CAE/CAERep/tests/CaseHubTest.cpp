#include "CaseFixture.h"
#include "DeckFile.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "TemporaryFiles.h"
#include "../../../Base/tests/FullDisk.h"
#include "../../../Base/tests/OtherGroup.h"

#include <json/value.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kvCAE;
using namespace caseTest;

namespace {

/// A deck writer that writes `size` bytes into the deck file through DeckFile and answers what
/// that gave; it records the requests it saw.
struct RecordingWriter {
  std::vector<DeckRequest> requests;
  std::size_t size = 100;
  bool answer = true;
  DeckWriter writer() {
    return [this](const DeckRequest& request) {
      requests.push_back(request);
      std::string name = request.fileName.empty() ? "calculix_korvan.inp" : request.fileName;
      DeckFile file((fs::path(request.folder) / name).string());
      if (!file.isOpen()) return false;
      file.out() << std::string(size, 'x');
      return file.commit() && answer;
    };
  }
};

void activeCase(CCaeHub& hub) {
  hub.setCAE(5, makeFullCase(5));
  hub.setActiveDocument(5, "Bracket", "CalculiX");
}

std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

/// Limits the size of files this process writes, so that a write fails as on a full device.
struct FullDevice {
  rlimit saved{};
  explicit FullDevice(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FullDevice() { setrlimit(RLIMIT_FSIZE, &saved); }
};

}  // namespace

TEST(CaseHub, DeckIsWrittenOnlyForAnActiveCaseWithKnownUnits) {
  fs::path dir = scratch("deck-ok");
  CCaeHub hub;
  RecordingWriter recorder;
  hub.setDeckWriter(DeckKind::CalculiX, recorder.writer());
  EXPECT_FALSE(hub.writeCalculiXScript((dir / "study").string()));  // no active case
  EXPECT_TRUE(recorder.requests.empty());
  EXPECT_FALSE(fs::exists(dir / "study"));  // a refused deck makes no folder

  CAESet* unknownUnits = makeFullCase(5);
  unknownUnits->systemPart->unitSystem = 0;
  hub.setCAE(5, unknownUnits);
  hub.setActiveDocument(5, "Bracket", "CalculiX");
  CaeStatus refused = hub.writeCalculiXScript((dir / "study").string());
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.message.find("units"), std::string::npos);
  EXPECT_TRUE(recorder.requests.empty());

  activeCase(hub);
  EXPECT_TRUE(hub.writeCalculiXScript((dir / "study" / "deep").string()));  // folders are made
  ASSERT_EQ(recorder.requests.size(), 1u);
  EXPECT_EQ(recorder.requests[0].repository, hub.getRepository());
  EXPECT_EQ(filesIn(dir / "study" / "deep"), std::vector<std::string>{"calculix_korvan.inp"});
  hub.setDeckWriter(DeckKind::Elmer, {});  // an empty writer removes the deck
  EXPECT_FALSE(hub.writeElmerScript(QString::fromStdString(dir.string())));
}

TEST(CaseHub, FailedDeckLeavesNoDeckNotEvenAStaleOne) {
  fs::path dir = scratch("deck-failed");
  CCaeHub hub;
  activeCase(hub);
  RecordingWriter recorder;
  hub.setDeckWriter(DeckKind::CalculiX, recorder.writer());
  writeFile(dir / "calculix_korvan.inp", "deck of an earlier run");
  writeFile(dir / "notes.txt", "kept");
  recorder.answer = false;
  EXPECT_FALSE(hub.writeCalculiXScript(dir.string()));
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"notes.txt"});

  hub.setDeckWriter(DeckKind::CalculiX, [](const DeckRequest&) -> bool {
    throw Viraz::ExceptionHandler("Error: cannot output file \"x\". Korvan only supports ASCII file path and name.");
  });
  writeFile(dir / "calculix_korvan.inp", "stale");
  CaeStatus status = hub.writeCalculiXScript(dir.string());
  EXPECT_FALSE(status);
  EXPECT_NE(status.message.find("cannot output file"), std::string::npos);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"notes.txt"});
}

TEST(CaseHub, UnwritableFolderAndFullDeviceGiveFailureAndNoFile) {
  fs::path dir = scratch("deck-unwritable");
  CCaeHub hub;
  activeCase(hub);
  RecordingWriter recorder;
  hub.setDeckWriter(DeckKind::CalculiX, recorder.writer());
  hub.setDeckWriter(DeckKind::Abaqus, recorder.writer());
  writeFile(dir / "plain-file", "x");
  EXPECT_FALSE(hub.writeCalculiXScript((dir / "plain-file" / "study").string()));  // cannot be made
  EXPECT_FALSE(hub.writeCalculiXScript(""));
  EXPECT_FALSE(hub.writeAbaqusScript(dir.string(), "../escape.inp"));
  EXPECT_FALSE(hub.writeAbaqusScript(dir.string(), ""));
  EXPECT_TRUE(recorder.requests.empty());

  recorder.size = 1 << 20;
  {
    FullDevice full(1024);
    EXPECT_FALSE(hub.writeCalculiXScript(dir.string()));
    EXPECT_FALSE(hub.writeJson((dir / "case.json").string()));
  }
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"plain-file"});
  EXPECT_TRUE(hub.writeJson((dir / "case.json").string()));
}

TEST(CaseHub, RepositoryHoldsOneSetPerProject) {
  CCaeHub hub;
  auto* first = new CAESet(3, DOC_FEM);
  hub.setCAE(3, first);
  hub.setCAE(3, first);  // the held set again: kept, not deleted
  EXPECT_EQ(hub.getCAE(3), first);
  auto* second = new CAESet(3, DOC_FEM);
  hub.setCAE(3, second);
  EXPECT_EQ(hub.getCAE(3), second);

  ePhysicsType physics = PHYSICS_FLUID;
  eAnalysisType analysis = ANALYSIS_MODAL;
  EXPECT_FALSE(hub.getPhysicsAnalysisType(9, physics, analysis));
  EXPECT_EQ(physics, PHYSICS_FLUID);
  EXPECT_EQ(hub.getDimension(9), 0);

  hub.addMaterial(8, 1, nullptr);
  hub.addMaterial(6, 1, nullptr);
  EXPECT_EQ(hub.getActiveMaterialSet(), hub.getCAE(6));
  hub.setActiveDocument(3, "P", "CalculiX");
  hub.setCurrentMeshFileFull("/x/mesh_korvan.inp");
  EXPECT_EQ(hub.getCAE(3)->meshPart->meshFileFull, "/x/mesh_korvan.inp");
  hub.clear();
  EXPECT_EQ(hub.get_active_doc_id(), 3u);
  EXPECT_EQ(hub.getActiveCaeSet(), nullptr);
  EXPECT_EQ(GetCaeHub(), GetCaeHub());
}

TEST(CaseHub, RepositoryFileEnvelope) {
  CAERep rep;
  Json::Value root;
  rep.write_cae_rep(root);
  EXPECT_EQ(root["ver"].asString(), "3.4");
  EXPECT_EQ(root["solver"].asString(), "mfem");
  EXPECT_EQ(root["active_proj_name"].asString(), "");
  EXPECT_EQ(root["active_proj_id"].asUInt(), 0u);
  EXPECT_FALSE(root.isMember("projects"));
  EXPECT_EQ(root.getMemberNames().size(), 5u);

  rep.add(5, new CAESet(5, DOC_SECTION));
  rep.add(6, new CAESet(6, DOC_MD));
  rep.getCAE(6)->ncSet->addNC(new CAENC(2, "nc", BC_UNDEFINED, 3));
  rep.write_cae_rep(root);
  EXPECT_EQ(root["projects"][0].getMemberNames(), (std::vector<std::string>{"proj_id", "proj_type"}));
  EXPECT_TRUE(root["projects"][1].isMember("boundarycondition"));

  // Read back: the section set is empty, the molecular-dynamics set keeps only id and kind, a
  // repeated id keeps the later set and the version comes from the file.
  root["projects"].append(root["projects"][1]);
  root["projects"][2]["proj_type"] = 1;
  root.removeMember("ver");
  CAERep read;
  read.add(99, new CAESet(99, DOC_FEM));
  ASSERT_TRUE(read.read_cae_rep(root));
  EXPECT_EQ(read.getHeader().version, "");
  EXPECT_EQ(read.getCAE(5)->getDocTag(), DOC_SECTION);
  EXPECT_EQ(read.getCAE(6)->getDocTag(), DOC_FEM);
  EXPECT_NE(read.getCAE(99), nullptr);
}

TEST(CaseHub, CaseFileGetsTheUsualPermissions) {
  fs::path dir = scratch("permissions");
  CCaeHub hub;
  mode_t old = umask(022);
  ASSERT_TRUE(hub.writeJson((dir / "case.json").string()));
  umask(old);
  auto perms = fs::status(dir / "case.json").permissions();
  EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::others_read);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"case.json"});
}

// A write that fails on a full device names the system's reason after the message's start,
// whether it fails while the text is written, when the last of it is flushed, or in a pair; the
// earlier deck stays and nothing is left beside it.
TEST(DeckFile, AFailedWriteGivesTheSystemsReason) {
  const fs::path dir = scratch("deck-full-reason");
  const std::string expected =
      std::string("writing failed (device full or not writable): ") + std::strerror(EFBIG);
  struct Case {
    std::size_t size;
    rlim_t limit;
  };
  {
    // With room, positions count every byte given, buffered or not, and all reach the file.
    DeckFile file((dir / "deck.inp").string());
    file.out() << "abc";
    EXPECT_EQ(file.out().tellp(), std::streampos(3));
    file.out() << std::string(9000, 'y');
    EXPECT_EQ(file.out().tellp(), std::streampos(9003));
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(fs::file_size(dir / "deck.inp"), 9003u);
  }
  for (const Case c : {Case{100, 0}, Case{100, 5}, Case{20000, 0}, Case{1 << 20, 4096}, Case{1 << 20, 700000}}) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes into files of at most " + std::to_string(c.limit));
    writeFile(dir / "deck.inp", "earlier deck");
    writeFile(dir / "control.dat", "earlier control");
    const Viraz::IsolatedOutcome single = fulldisk::runUnderLimit(c.limit, [&](std::string& out) {
      DeckFile file((dir / "deck.inp").string());
      if (!file.isOpen()) return false;
      file.out() << std::string(c.size, 'x') << '\n';
      out = file.commit() ? "written" : file.error();
      return true;
    });
    ASSERT_TRUE(single.ok()) << single.describe();
    EXPECT_EQ(single.data, expected);
    const Viraz::IsolatedOutcome pair = fulldisk::runUnderLimit(c.limit, [&](std::string& out) {
      DeckFile first((dir / "control.dat").string());
      DeckFile second((dir / "deck.inp").string());
      if (!first.isOpen() || !second.isOpen()) return false;
      first.out() << "control\n";
      for (std::size_t i = 0; i < c.size; i += 10) second.out() << 1.25 << ",x\n";
      std::string error;
      out = DeckFile::commitPair(first, second, error) ? "written" : error;
      return true;
    });
    ASSERT_TRUE(pair.ok()) << pair.describe();
    // The small control file may or may not fit; the report names the file that did not.
    EXPECT_TRUE(pair.data == "cannot write \"" + (dir / "control.dat").string() + "\": " + expected ||
                pair.data == "cannot write \"" + (dir / "deck.inp").string() + "\": " + expected)
        << pair.data;
    EXPECT_EQ(readFile(dir / "deck.inp"), "earlier deck");
    EXPECT_EQ(readFile(dir / "control.dat"), "earlier control");
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"control.dat", "deck.inp"}));
  }
}

// A deck written to a symbolic link replaces the file the link leads to, in another folder,
// and the link stays; a pair that fails on its second file gives that file its old text back.
TEST(DeckFile, WritesThroughASymbolicLink) {
  const fs::path dir = scratch("deck-link");
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "links");
  writeFile(dir / "real" / "deck.inp", "old deck");
  fs::create_symlink("../real/deck.inp", dir / "links" / "deck.inp");
  {
    DeckFile file((dir / "links" / "deck.inp").string());
    ASSERT_TRUE(file.isOpen());
    file.out() << "new deck";
    ASSERT_TRUE(file.commit()) << file.error();
  }
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "deck.inp"));
  EXPECT_EQ(readFile(dir / "real" / "deck.inp"), "new deck");
  EXPECT_EQ(filesIn(dir / "real"), std::vector<std::string>{"deck.inp"});

  // The second file's target is a folder that holds a file: it cannot be replaced.
  fs::create_directories(dir / "links" / "control" / "inside");
  {
    DeckFile first((dir / "links" / "deck.inp").string());
    DeckFile second((dir / "links" / "control").string());
    first.out() << "paired deck";
    second.out() << "control";
    std::string error;
    EXPECT_FALSE(DeckFile::commitPair(first, second, error));
  }
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "deck.inp"));
  EXPECT_EQ(readFile(dir / "real" / "deck.inp"), "new deck");
  EXPECT_EQ(filesIn(dir / "real"), std::vector<std::string>{"deck.inp"});
  EXPECT_EQ(filesIn(dir / "links"), (std::vector<std::string>{"control", "deck.inp"}));

  // The second target turns into a folder while both files are written: the first file gets
  // its old text back.
  {
    DeckFile first((dir / "links" / "deck.inp").string());
    DeckFile second((dir / "links" / "late").string());
    first.out() << "paired deck";
    second.out() << "control";
    fs::create_directories(dir / "links" / "late");
    std::string error;
    EXPECT_FALSE(DeckFile::commitPair(first, second, error));
    EXPECT_NE(error.find("late"), std::string::npos) << error;
  }
  EXPECT_EQ(readFile(dir / "real" / "deck.inp"), "new deck");
  EXPECT_EQ(filesIn(dir / "real"), std::vector<std::string>{"deck.inp"});
}

// A deck shared in a team's group (0660) and written again by one of the team stays the team's:
// the new file takes the old one's group with its rights.
TEST(DeckFile, AReplacedDeckKeepsItsGroupAndRights) {
  const fs::path dir = scratch("deck-group");
  const std::string path = (dir / "deck.inp").string();
  writeFile(dir / "deck.inp", "earlier deck");
  const std::optional<gid_t> other = othergroup::besides(othergroup::of(path));
  if (!other) GTEST_SKIP() << "this user is in no second group";
  ASSERT_TRUE(othergroup::share(path, *other, 0660));
  {
    DeckFile file(path);
    ASSERT_TRUE(file.isOpen());
    file.out() << "new deck";
    ASSERT_TRUE(file.commit()) << file.error();
  }
  EXPECT_EQ(readFile(dir / "deck.inp"), "new deck");
  EXPECT_EQ(othergroup::of(path), *other);
  EXPECT_EQ(othergroup::mode(path), 0660u);
}

// A pair whose first deck is another's, in the team's group, which the one of the team who
// writes it again may read but not write (0640), and whose second target turns into a folder:
// the system refuses that member a hard link to the first deck (protected hard links), which is
// kept by a copy and put back, in its group still.
TEST(DeckFile, APairThatFailsPutsBackAnotherUsersDeckInItsGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's file and a member of its group are made by the superuser";
  const fs::path dir = scratch("deck-group-pair");
  const std::string path = (dir / "deck.inp").string();
  writeFile(dir / "deck.inp", "earlier deck");
  fs::permissions(dir, fs::perms::all);
  const gid_t team = *othergroup::besides(0);
  ASSERT_EQ(::chown(path.c_str(), 0, team), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const Viraz::IsolatedOutcome pair = fulldisk::runUnderLimit(RLIM_INFINITY, [&](std::string& out) {
    if (::setgroups(1, &team) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) return false;
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
      out = "unreachable";
      return true;
    }
    DeckFile first(path);
    DeckFile second((dir / "late").string());
    first.out() << "paired deck";
    second.out() << "control";
    fs::create_directories(dir / "late");
    std::string error;
    out = DeckFile::commitPair(first, second, error) ? "written" : error;
    return true;
  });
  ASSERT_TRUE(pair.ok()) << pair.describe();
  if (pair.data == "unreachable") GTEST_SKIP() << "a user of no rights of their own cannot reach " << dir;
  EXPECT_NE(pair.data.find("late"), std::string::npos) << pair.data;
  EXPECT_EQ(readFile(dir / "deck.inp"), "earlier deck");
  EXPECT_EQ(othergroup::of(path), team);
  EXPECT_EQ(othergroup::mode(path), 0640u);
}

// A named pipe, a folder or another entry that is no regular file is never replaced by a deck:
// the deck is refused with the reason, and the entry stays as it was.
TEST(DeckFile, RefusesTargetsThatAreNoRegularFiles) {
  const fs::path dir = scratch("deck-special");
  const fs::path pipe = dir / "pipe.inp";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directories(dir / "folder.inp");
  fs::create_symlink("pipe.inp", dir / "link.inp");
  for (const auto& [target, said] : {std::pair{pipe, "it is a named pipe"}, std::pair{dir / "folder.inp", "it is a folder"},
                                     std::pair{dir / "link.inp", "it is a named pipe"}}) {
    SCOPED_TRACE(target.string());
    DeckFile file(target.string());
    file.out() << "deck";
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error(), said);
  }
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
  EXPECT_TRUE(fs::is_symlink(dir / "link.inp"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.inp"));
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"folder.inp", "link.inp", "pipe.inp"}));

  // A pipe that takes the target's place while the deck is written stays too.
  {
    DeckFile file((dir / "late.inp").string());
    ASSERT_TRUE(file.isOpen());
    file.out() << "deck";
    ASSERT_EQ(::mkfifo((dir / "late.inp").c_str(), 0600), 0);
    EXPECT_FALSE(file.commit());
  }
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "late.inp")));
}

// A deck write killed while it wrote (here by the signal of the file-size limit, left at its
// default) leaves its new file beside the target, and a pair killed while it committed leaves
// the previous file it kept of its first target. The next deck write into the folder removes
// both; those of a write still running there (held, as a shape file's is) stay, and so do files
// of other names.
TEST(DeckFile, WhatAKilledWriteLeftGoesWithTheNextDeckWriteIntoTheFolder) {
  const fs::path dir = scratch("deck-killed");
  writeFile(dir / "deck.inp", "old deck");
  const Viraz::IsolatedOutcome o = fulldisk::killedAtLimit(4096, [&] {
    DeckFile file((dir / "deck.inp").string());
    file.out() << std::string(100000, 'x');
    return file.commit();
  });
  ASSERT_EQ(o.kind, Viraz::IsolatedOutcome::Crashed) << o.describe();
  EXPECT_EQ(readFile(dir / "deck.inp"), "old deck");
  ASSERT_EQ(filesIn(dir).size(), 2u);
  writeFile(dir / ".korvan-previous-Ab12cD", "previous deck");
  std::vector<std::string> kept = {"deck.inp", "next.inp"};
  for (const char* name : {".korvan-previous-abc", "korvan-previous-abcdef", "deck.inp.previous-1-2"}) {
    writeFile(dir / name, "keep");
    kept.emplace_back(name);
  }
  std::vector<int> holds;
  for (const char* prefix : {".korvan-save-", ".korvan-previous-"}) {
    const std::string running = Viraz::DocumentInfo::getTempFileName(prefix, dir.c_str());
    bool gone = false;
    holds.push_back(Viraz::TemporaryFiles::holdNew(running, gone));
    ASSERT_GE(holds.back(), 0);
    kept.push_back(fs::path(running).filename().string());
  }
  {
    DeckFile file((dir / "next.inp").string());
    file.out() << "next deck";
    ASSERT_TRUE(file.commit()) << file.error();
  }
  for (int hold : holds) ::close(hold);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(filesIn(dir), kept);
  EXPECT_EQ(readFile(dir / "next.inp"), "next deck");
}

// A deck of a 250-byte name is written; a replaced deck keeps its permissions, a new one gets
// what the umask leaves.
TEST(DeckFile, LongNamesAndPermissions) {
  const fs::path dir = scratch("deck-long");
  const fs::path deck = dir / (std::string(246, 'd') + ".inp");
  const mode_t old = ::umask(027);
  {
    DeckFile file(deck.string());
    ASSERT_TRUE(file.isOpen()) << file.error();
    file.out() << "first";
    EXPECT_TRUE(file.commit()) << file.error();
  }
  ::umask(old);
  EXPECT_EQ(fs::status(deck).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::permissions(deck, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  {
    DeckFile file(deck.string());
    ASSERT_TRUE(file.isOpen()) << file.error();
    file.out() << "second";
    EXPECT_TRUE(file.commit()) << file.error();
  }
  EXPECT_EQ(readFile(deck), "second");
  EXPECT_EQ(fs::status(deck).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  // A pair whose first file's previous copy is kept under a long name too.
  {
    DeckFile first(deck.string());
    DeckFile second((dir / "control").string());
    first.out() << "paired";
    second.out() << "control";
    std::string error;
    EXPECT_TRUE(DeckFile::commitPair(first, second, error)) << error;
  }
  EXPECT_EQ(readFile(deck), "paired");
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"control", deck.filename().string()}));
}

// A pair committed a second time (by a caller that retries) leaves no file open once the files
// are gone: the hold of the first target's previous file ends with each commit of the pair.
TEST(DeckFile, APairCommittedTwiceLeavesNoFileOpen) {
  const fs::path dir = scratch("deck-pair-twice");
  writeFile(dir / "deck.inp", "old deck");
  auto openFiles = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  const auto before = openFiles();
  {
    DeckFile first((dir / "deck.inp").string());
    DeckFile second((dir / "control").string());
    first.out() << "paired deck";
    second.out() << "control";
    std::string error;
    ASSERT_TRUE(DeckFile::commitPair(first, second, error)) << error;
    DeckFile::commitPair(first, second, error);
  }
  EXPECT_EQ(openFiles(), before);
  EXPECT_EQ(readFile(dir / "deck.inp"), "paired deck");
  EXPECT_EQ(readFile(dir / "control"), "control");
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"control", "deck.inp"}));
}
