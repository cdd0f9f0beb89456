#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

#include <QProcess>

#include "CResultHub.h"
#include "FEDisplayMesh.h"
#include "LammpsReaders.h"
#include "ResultObject.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;

namespace {

const char* kDeck =
    "units lj\natom_style atomic\nlattice fcc 0.8442\nregion box block 0 5 0 5 0 5\n"
    "create_box 1 box\ncreate_atoms 1 box\nmass 1 1.0\nvelocity all create 1.44 87287 loop geom\n"
    "pair_style lj/cut 2.5\npair_coeff 1 1 1.0 1.0 2.5\nneighbor 0.3 bin\nfix 1 all nve\n"
    "thermo_style custom step temp pe ke etotal press vol\nthermo 10\n"
    "dump 1 all custom 10 korvan_dump.lmps id type x y z vx vy vz\n"
    "run 20\nregion gone block 0 1.2 0 1.2 0 1.2\ndelete_atoms region gone compress no\nrun 20\n";

const std::filesystem::path& lammpsRun() {
  static const std::filesystem::path dir = [] {
    const auto d = kvRstTest::fixture("lammps");
    kvRstTest::writeFile(d / "in.lmp", kDeck);
    QProcess lmp;
    lmp.setWorkingDirectory(q(d));
    lmp.start("lmp", {"-in", "in.lmp", "-log", "log.lammps", "-screen", "none"});
    EXPECT_TRUE(lmp.waitForFinished(120000));
    EXPECT_EQ(lmp.exitCode(), 0);
    return d;
  }();
  return dir;
}

/// Two atoms on one spot and a third apart: the pair's positions and velocities are NaN from
/// step 1 on, while lmp still ends normally.
const std::filesystem::path& divergedRun() {
  static const std::filesystem::path dir = [] {
    const auto d = kvRstTest::fixture("lammpsdiverged");
    kvRstTest::writeFile(d / "in.lmp",
                         "units lj\natom_style atomic\nregion box block 0 5 0 5 0 5\ncreate_box 1 box\n"
                         "create_atoms 1 single 1 1 1\ncreate_atoms 1 single 1 1 1\n"
                         "create_atoms 1 single 3 3 3\nmass 1 1.0\npair_style lj/cut 2.5\n"
                         "pair_coeff 1 1 1.0 1.0 2.5\nfix 1 all nve\n"
                         "thermo_style custom step temp pe ke etotal press vol\nthermo_modify lost ignore\n"
                         "thermo 1\ndump 1 all custom 1 korvan_dump.lmps id type x y z vx vy vz\n"
                         "dump_modify 1 sort id\nrun 3\n");
    QProcess lmp;
    lmp.setWorkingDirectory(q(d));
    lmp.start("lmp", {"-in", "in.lmp", "-log", "log.lammps", "-screen", "none"});
    EXPECT_TRUE(lmp.waitForFinished(120000));
    EXPECT_EQ(lmp.exitCode(), 0);
    return d;
  }();
  return dir;
}

/// The folder in which lmp ran the input `deck` once per test program (its log "log.lammps"),
/// with the exit code lmp is to end with.
std::filesystem::path runDeck(const std::string& name, const std::string& deck, int exitCode = 0) {
  static std::map<std::string, std::filesystem::path> runs;
  if (runs.count(name)) return runs[name];
  const auto d = kvRstTest::fixture("lammps" + name);
  kvRstTest::writeFile(d / "in.lmp", deck);
  QProcess lmp;
  lmp.setWorkingDirectory(q(d));
  lmp.start("lmp", {"-in", "in.lmp", "-log", "log.lammps", "-screen", "none", "-echo", "both"});
  EXPECT_TRUE(lmp.waitForFinished(120000));
  EXPECT_EQ(lmp.exitCode(), exitCode) << name;
  return runs[name] = d;
}

/// A small jiggled lattice run by lmp once per test program with the given last commands.
std::filesystem::path smallRun(const std::string& name, const std::string& commands) {
  return runDeck(name, "units lj\natom_style atomic\nlattice fcc 0.8442\nregion box block 0 3 0 3 0 3\n"
                       "create_box 1 box\ncreate_atoms 1 box\nmass 1 1.0\n"
                       "displace_atoms all random 0.05 0.05 0.05 1234\n"
                       "velocity all create 1.44 87287 loop geom\npair_style lj/cut 2.5\n"
                       "pair_coeff 1 1 1.0 1.0 2.5\nneighbor 0.3 bin\nfix 1 all nve\n"
                       "thermo_style custom step temp pe ke etotal press vol\nthermo 10\n"
                       "dump 1 all custom 10 korvan_dump.lmps id type x y z vx vy vz\n"
                       "dump_modify 1 sort id\n" + commands);
}

/// The thermo tables of a LAMMPS log read on their own: each row as (column name, value),
/// rows from a header that names the "Step" up to the "Loop time" line that ends its run (or the
/// end of a run that stopped), warnings and lines of another width passed over.
std::vector<std::map<std::string, double>> thermoRows(const std::filesystem::path& log) {
  std::vector<std::map<std::string, double>> rows;
  std::istringstream is(kvRstTest::readFile(log));
  std::string line;
  std::vector<std::string> names;
  bool open = false;
  while (std::getline(is, line)) {
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    // A header names its columns: a line that holds a number is none ("fix print" output).
    const bool number = std::any_of(tokens.begin(), tokens.end(), [](const std::string& t) {
      char* end = nullptr;
      std::strtod(t.c_str(), &end);
      return *end == '\0';
    });
    if (std::find(tokens.begin(), tokens.end(), "Step") != tokens.end() && !number) {
      names = tokens;
      open = true;
    } else if (line.rfind("Loop time of ", 0) == 0 || line.rfind("ERROR", 0) == 0) {
      open = false;
    } else if (open && line.rfind("WARNING:", 0) != 0 && tokens.size() == names.size()) {
      // LAMMPS prints each row on a line of its own, among the lines that fixes print.
      rows.emplace_back();
      for (std::size_t j = 0; j < tokens.size() && j < names.size(); ++j) rows.back()[names[j]] = std::stod(tokens[j]);
    }
  }
  return rows;
}

/// A minimisation, then a run: the log holds two tables, the second beginning with the step the
/// minimisation ended on (9), and the run ends on a step (29) that is no multiple of the dump
/// frequency.
std::filesystem::path minimiseThenRun() { return smallRun("minimise", "minimize 1e-6 1e-8 25 1000\nrun 20\n"); }

/// One block of a dump as its text says: the time step, the box lines and, per atom id, every
/// column by its header name.
struct DumpText {
  long long step = 0;
  std::string boxHeader;
  std::vector<std::array<double, 3>> box;
  std::vector<std::string> names;
  std::map<unsigned long long, std::map<std::string, double>> atoms;
};

/// The dump's blocks read independently, in file order.
std::vector<DumpText> dumpText(const std::filesystem::path& f) {
  std::vector<DumpText> blocks;
  std::istringstream is(kvRstTest::readFile(f));
  std::string line;
  auto tokensOf = [](const std::string& l) {
    std::istringstream ls(l);
    std::vector<std::string> tokens;
    for (std::string t; ls >> t;) tokens.push_back(t);
    return tokens;
  };
  while (std::getline(is, line)) {
    if (line != "ITEM: TIMESTEP") continue;
    DumpText& b = blocks.emplace_back();
    std::getline(is, line);
    b.step = std::stoll(line);
    std::getline(is, line);
    std::getline(is, line);
    const long long n = std::stoll(line);
    std::getline(is, b.boxHeader);
    for (int k = 0; k < 3; ++k) {
      std::getline(is, line);
      std::array<double, 3> bounds{0, 0, 0};
      std::istringstream(line) >> bounds[0] >> bounds[1] >> bounds[2];
      b.box.push_back(bounds);
    }
    std::getline(is, line);
    b.names = tokensOf(line);
    b.names.erase(b.names.begin(), b.names.begin() + 2);
    const auto idColumn = std::find(b.names.begin(), b.names.end(), "id") - b.names.begin();
    for (long long a = 0; a < n; ++a) {
      std::getline(is, line);
      const auto tokens = tokensOf(line);
      auto& atom = b.atoms[std::stoull(tokens.at(std::size_t(idColumn)))];
      for (std::size_t j = 0; j < b.names.size(); ++j) atom[b.names[j]] = std::stod(tokens.at(j));
    }
  }
  return blocks;
}

/// The dump's blocks read independently: per block, atom id to (x, y, z, vx).
std::vector<std::map<unsigned, std::array<double, 4>>> dumpBlocks(const std::filesystem::path& f) {
  std::vector<std::map<unsigned, std::array<double, 4>>> blocks;
  for (const DumpText& b : dumpText(f)) {
    auto& block = blocks.emplace_back();
    for (const auto& [id, v] : b.atoms) block[unsigned(id)] = {v.at("x"), v.at("y"), v.at("z"), v.at("vx")};
  }
  return blocks;
}

/// The same with the time step of each block.
std::vector<std::pair<long long, std::map<unsigned, std::array<double, 4>>>> dumpFrames(const std::filesystem::path& f) {
  std::vector<std::pair<long long, std::map<unsigned, std::array<double, 4>>>> frames;
  const auto blocks = dumpBlocks(f);
  const auto text = dumpText(f);
  for (std::size_t k = 0; k < blocks.size(); ++k) frames.emplace_back(text[k].step, blocks[k]);
  return frames;
}

/// Atom id to the position that the columns `coords` of block `b` give.
std::map<unsigned long long, std::array<double, 3>> positionsOf(const DumpText& b, const std::array<std::string, 3>& coords) {
  std::map<unsigned long long, std::array<double, 3>> p;
  for (const auto& [id, v] : b.atoms) p[id] = {v.at(coords[0]), v.at(coords[1]), v.at(coords[2])};
  return p;
}

/// Set `set` of `o` holds block `b`: a node per atom in ascending id order at `positions`
/// (within `tolerance`), its id and type, and every column other than the id, the type and the
/// coordinates `coords` as the result of the column's name.
void expectSetHolds(ResultObject& o, unsigned set, const DumpText& b, const std::array<std::string, 3>& coords,
                    const std::map<unsigned long long, std::array<double, 3>>& positions, double tolerance) {
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(o.getResultMesh(set, &mesh));
  ASSERT_EQ(mesh->getNodes().size(), b.atoms.size());
  std::map<std::string, double*> results;
  for (const auto& name : b.names) {
    if (name == "id" || name == "type" || std::find(coords.begin(), coords.end(), name) != coords.end()) continue;
    std::uint64_t n = 0;
    short c;
    ASSERT_TRUE(o.get_result_set(set, name, &results[name], n, c)) << name;
    ASSERT_EQ(n, b.atoms.size()) << name;
  }
  for (const char* name : {"lmp_id", "lmp_type"}) {
    std::uint64_t n = 0;
    short c;
    ASSERT_TRUE(o.get_result_set(set, name, &results[name], n, c)) << name;
  }
  std::size_t i = 0;
  for (const auto& [id, v] : b.atoms) {
    SCOPED_TRACE(id);
    ASSERT_EQ(results["lmp_id"][i], double(id));
    EXPECT_EQ(results["lmp_type"][i], v.at("type"));
    const auto& p = positions.at(id);
    EXPECT_NEAR(mesh->getNodes()[i]->x(), p[0], tolerance);
    EXPECT_NEAR(mesh->getNodes()[i]->y(), p[1], tolerance);
    EXPECT_NEAR(mesh->getNodes()[i]->z(), p[2], tolerance);
    for (const auto& [name, values] : results)
      if (v.count(name)) { EXPECT_EQ(values[i], v.at(name)) << name; }
    ++i;
  }
}

/// Two kinds of atoms, of which some evaporate at every fifth step from the top of the box, run
/// by lmp with the given dumps, so that every block holds another set of atoms, out of order.
std::filesystem::path evaporatingRun(const std::string& name, const std::string& region, const std::string& dumps) {
  return runDeck(name, "units lj\natom_style atomic\nlattice fcc 0.8442\n" + region +
                           "\ncreate_box 2 box\ncreate_atoms 1 box\nmass * 1.0\n"
                           "set group all type/fraction 2 0.5 12345\n"
                           "velocity all create 3.0 87287 loop geom\npair_style lj/cut 2.5\n"
                           "pair_coeff * * 1.0 1.0 2.5\nneighbor 0.3 bin\nfix 1 all nve\n"
                           "region top block INF INF INF INF 2 INF\nfix 2 all evaporate 5 4 top 4321\n"
                           "compute ke all ke/atom\ncompute s all stress/atom NULL\n"
                           "variable sp atom sqrt(vx*vx+vy*vy+vz*vz)\n"
                           "thermo_style custom step temp pe ke etotal press vol atoms\nthermo 10\n" +
                           dumps + "run 30\n");
}

}  // namespace

TEST(Lammps, DumpBlocksPerAtomId) {
  const auto& dir = lammpsRun();
  const auto blocks = dumpBlocks(dir / "korvan_dump.lmps");
  ASSERT_EQ(blocks.size(), 5u);  // steps 0, 10 and 20, then 30 and 40 after the deletion
  EXPECT_EQ(blocks[0].size(), 500u);
  EXPECT_LT(blocks[4].size(), 500u);
  EXPECT_GT(blocks[4].rbegin()->first, blocks[4].size());  // ids beyond the atom count
  LammpsDumpReader reader;
  ResultObject o;
  for (unsigned k : {0u, 4u}) {
    ASSERT_TRUE(reader.read(q(dir / "korvan_dump.lmps"), k, &o)) << k;
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(o.getResultMesh(k, &mesh));
    ASSERT_EQ(mesh->getNodes().size(), blocks[k].size());
    double* ids = nullptr;
    double* vx = nullptr;
    std::uint64_t n = 0;
    short c;
    ASSERT_TRUE(o.get_result_set(k, "lmp_id", &ids, n, c));
    ASSERT_TRUE(o.get_result_set(k, "vx", &vx, n, c));
    std::size_t i = 0;
    for (const auto& [id, v] : blocks[k]) {
      EXPECT_EQ(ids[i], id);
      EXPECT_EQ(mesh->getNodes()[i]->x(), v[0]) << id;
      EXPECT_EQ(mesh->getNodes()[i]->z(), v[2]) << id;
      EXPECT_EQ(vx[i], v[3]) << id;
      ++i;
    }
    EXPECT_TRUE(o.has_result_set(k, "lmp_type"));
  }
  EXPECT_EQ(o.getDataSetBySetNum(1), nullptr);  // only the blocks asked for are read
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.read(q(dir / "korvan_dump.lmps"), 5, &o));
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(reader.read(q(dir / "none.lmps"), 0, &o));

  // The run's folder is shared by the cases of this process: a listing of an earlier run of
  // this case goes first.
  std::filesystem::remove(dir / "listing.txt");
  ResultObject all;
  ASSERT_TRUE(reader.read_to_file(q(dir / "korvan_dump.lmps"), &all, q(dir / "listing.txt")));
  EXPECT_EQ(all.getNumSteps(), 5);
  EXPECT_NE(kvRstTest::readFile(dir / "listing.txt").find("Set Number: 4\nResult name: lmp_id\n"),
            std::string::npos);
  // An existing file stays, and a listing that is not written says why, naming the file.
  const struct {
    std::filesystem::path to;
    std::string says;
  } refused[] = {
      {dir / "listing.txt", "a file of that name exists, and a listing does not replace it"},
      {dir / "no folder" / "listing.txt", "cannot write the listing "},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.to.string());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.print_to_file(q(r.to), &all));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(r.says), std::string::npos) << said;
    EXPECT_NE(said.find(r.to.string()), std::string::npos) << said;
  }
  EXPECT_NE(kvRstTest::readFile(dir / "listing.txt").find("Set Number: 4\n"), std::string::npos);
  // A dump of no frame that reads (one without blocks, one whose only block is cut) lists
  // nothing: the listing is refused and no file is written.
  const auto bad = kvRstTest::scratch("lammpsunreadlisting");
  kvRstTest::writeFile(bad / "noblocks.lmps", "not a dump\n");
  kvRstTest::writeFile(bad / "cut.lmps", "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n");
  for (const char* name : {"noblocks.lmps", "cut.lmps"}) {
    ResultObject none;
    testing::internal::CaptureStdout();
    const bool listed = reader.read_to_file(q(bad / name), &none, q(bad / (std::string(name) + ".txt")));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(listed) << name;
    EXPECT_FALSE(std::filesystem::exists(bad / (std::string(name) + ".txt"))) << name;
  }
}

// lmp run on Windows ends its lines with a carriage return and a line feed: such a copy of a dump
// reads as the dump itself, frame by frame, its column names without the carriage return.
TEST(Lammps, ADumpOfWindowsLineEndsReadsAsTheDump) {
  const auto& dir = lammpsRun();
  const std::string text = kvRstTest::readFile(dir / "korvan_dump.lmps");
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const auto copy = kvRstTest::scratch("lammps crlf") / "korvan_dump.lmps";
  kvRstTest::writeFile(copy, crlf);
  LammpsDumpReader reader;
  ASSERT_EQ(reader.blockOffsets(q(copy)).size(), 5u);
  ResultObject lf, windows;
  for (unsigned k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(reader.read(q(dir / "korvan_dump.lmps"), k, &lf));
    ASSERT_TRUE(reader.read(q(copy), k, &windows));
    kvMsh::FEDisplayMesh* a = nullptr;
    kvMsh::FEDisplayMesh* b = nullptr;
    ASSERT_TRUE(lf.getResultMesh(k, &a));
    ASSERT_TRUE(windows.getResultMesh(k, &b));
    ASSERT_EQ(a->getNodes().size(), b->getNodes().size());
    for (std::size_t i = 0; i < a->getNodes().size(); ++i) {
      EXPECT_EQ(a->getNodes()[i]->x(), b->getNodes()[i]->x());
      EXPECT_EQ(a->getNodes()[i]->z(), b->getNodes()[i]->z());
    }
    std::vector<std::string> names, windowsNames;
    lf.getDataSetBySetNum(k)->get_names_from_rst(names);
    windows.getDataSetBySetNum(k)->get_names_from_rst(windowsNames);
    EXPECT_EQ(windowsNames, names);
    for (const std::string& name : names) {
      double* v = nullptr;
      double* w = nullptr;
      std::uint64_t n = 0, m = 0;
      short c = 0;
      ASSERT_TRUE(lf.get_result_set(k, name, &v, n, c));
      ASSERT_TRUE(windows.get_result_set(k, name, &w, m, c)) << name;
      ASSERT_EQ(n, m);
      EXPECT_TRUE(std::equal(v, v + n, w)) << name;
    }
  }
}

TEST(Lammps, DumpColumnsAreTakenByTheirNames) {
  // LAMMPS writes the columns of a custom dump in the order its command lists them: the atom id,
  // type and position are found by their names wherever they stand, and each other column is
  // the result of its name.
  const auto dir = evaporatingRun("columns", "region box block 0 3 0 3 0 3",
                                  "dump 1 all custom 10 positions-first.lmps x y z id type ix iy iz\n"
                                  "dump 2 all custom 10 velocities-first.lmps id vx vy vz type xu yu zu fx\n"
                                  "dump_modify 2 time yes units yes\n"
                                  "dump 3 all custom 10 type-first.lmps type id x y z c_ke v_sp c_s[1] c_s[4]\n"
                                  "dump 4 all custom 10 plain.lmps id type x y z vx vy vz\n");
  struct Case {
    const char* file;
    std::array<std::string, 3> coords;
  };
  for (const Case& c : {Case{"positions-first.lmps", {"x", "y", "z"}}, Case{"velocities-first.lmps", {"xu", "yu", "zu"}},
                        Case{"type-first.lmps", {"x", "y", "z"}}, Case{"plain.lmps", {"x", "y", "z"}}}) {
    SCOPED_TRACE(c.file);
    const auto blocks = dumpText(dir / c.file);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_LT(blocks[3].atoms.size(), blocks[0].atoms.size());
    ResultObject o;
    for (unsigned k = 0; k < blocks.size(); ++k) {
      SCOPED_TRACE(k);
      ASSERT_TRUE(LammpsDumpReader().read(q(dir / c.file), k, &o));
      expectSetHolds(o, k, blocks[k], c.coords, positionsOf(blocks[k], c.coords), 0.0);
    }
  }
  // The atoms of the last block stand in the dump in another order than that of their ids.
  const auto text = kvRstTest::readFile(dir / "plain.lmps");
  std::istringstream rows(text.substr(text.rfind("ITEM: ATOMS")));
  std::string line;
  std::getline(rows, line);
  std::vector<unsigned long long> ids;
  while (std::getline(rows, line)) ids.push_back(std::stoull(line));
  EXPECT_FALSE(std::is_sorted(ids.begin(), ids.end()));
}

TEST(Lammps, AnElementColumnIsPassedOverAndEveryOtherColumnRead) {
  // "dump_modify element" names each type: the column of those names holds words, not numbers.
  // The dump that has it reads as the same dump without it, and no result takes its name.
  const auto dir = evaporatingRun("element", "region box block 0 3 0 3 0 3",
                                  "dump 1 all custom 10 element.lmps id element type x y z vx vy vz\n"
                                  "dump_modify 1 element Ar Kr\n"
                                  "dump 2 all custom 10 plain.lmps id type x y z vx vy vz\n");
  ASSERT_NE(kvRstTest::readFile(dir / "element.lmps").find(" Kr "), std::string::npos);
  const auto blocks = dumpText(dir / "plain.lmps");
  ASSERT_EQ(blocks.size(), 4u);
  ResultObject o;
  for (unsigned k = 0; k < blocks.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(LammpsDumpReader().read(q(dir / "element.lmps"), k, &o));
    expectSetHolds(o, k, blocks[k], {"x", "y", "z"}, positionsOf(blocks[k], {"x", "y", "z"}), 0.0);
    EXPECT_FALSE(o.has_result_set(k, "element"));
  }
}

TEST(Lammps, ScaledPositionsAreUnscaledInTheBoxOfTheirBlock) {
  // "dump atom" writes positions as fractions of the box (xs ys zs, or xsu ysu zsu unwrapped),
  // in a tilted box along its edge vectors: the nodes stand where the unscaled columns that
  // LAMMPS writes for the same atoms say, to the six digits it prints.
  const std::string dumps =
      "dump 1 all atom 10 atom.lmps\ndump 2 all custom 10 unscaled.lmps id type x y z xu yu zu\n"
      "dump 3 all custom 10 unwrapped.lmps id type xsu ysu zsu ix iy iz\n"
      "dump 4 all atom 10 atom-unscaled.lmps\ndump_modify 4 scale no image yes\n";
  struct Case {
    const char* name;
    std::filesystem::path dir;
  };
  for (const Case& c : {Case{"orthogonal box", evaporatingRun("scaled", "region box block 0 3 0 3 0 3", dumps)},
                        Case{"tilted box", evaporatingRun("tilted", "region box prism 0 3 0 3 0 3 0.7 0.4 -0.5", dumps)}}) {
    SCOPED_TRACE(c.name);
    const auto reference = dumpText(c.dir / "unscaled.lmps");
    ASSERT_EQ(reference.size(), 4u);
    for (const auto& [file, coords, truth] :
         {std::tuple<const char*, std::array<std::string, 3>, std::array<std::string, 3>>{"atom.lmps", {"xs", "ys", "zs"}, {"x", "y", "z"}},
          {"unwrapped.lmps", {"xsu", "ysu", "zsu"}, {"xu", "yu", "zu"}},
          {"atom-unscaled.lmps", {"x", "y", "z"}, {"x", "y", "z"}}}) {
      SCOPED_TRACE(file);
      const auto blocks = dumpText(c.dir / file);
      ASSERT_EQ(blocks.size(), reference.size());
      ResultObject o;
      for (unsigned k = 0; k < blocks.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(LammpsDumpReader().read(q(c.dir / file), k, &o));
        expectSetHolds(o, k, blocks[k], coords, positionsOf(reference[k], truth), 2e-5);
      }
    }
    // The run moved atoms through the periodic faces of the box and tilted it for real.
    const auto& last = reference.back().atoms;
    EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const auto& a) { return a.second.at("x") != a.second.at("xu"); }));
    EXPECT_EQ(reference[0].boxHeader.find("xy xz yz") != std::string::npos, std::string(c.name) == "tilted box");
  }
}

TEST(Lammps, HostileDumpsAreRefused) {
  const auto dir = kvRstTest::scratch("lammpsbad");
  const std::string head = "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n";
  const std::string box = "ITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\nITEM: ATOMS id type x y z vx\n";
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // what the refusal says, none where there is nothing to read
  };
  const std::vector<Case> cases = {
      {"lying count", head + "2000000000\n" + box + "1 1 0 0 0 0\n", "more than the file holds"},
      {"negative count", head + "-3\n" + box + "1 1 0 0 0 0\n", nullptr},
      // 2^62 atoms of 12 bytes: the product wraps to 0.
      {"wrapping count", head + "4611686018427387904\n" + box + "1 1 0 0 0 0\n", "more than the file holds"},
      {"truncated", head + "2\n" + box + "1 1 0 0 0 0\n2 1 0\n", "ends inside atom row 2 of 2"},
      {"not a number", head + "1\n" + box + "1 1 x 0 0 0\n", "\"x\" in column x of atom row 1, no number"},
      {"type no whole number", head + "2\n" + box + "1 1 0 0 0 0\n2 1.5 0 0 0 0\n",
       "\"1.5\" in column type of atom row 2, no whole number"},
      {"few columns", head + "1\n" + "ITEM: BOX BOUNDS\n0 1\n0 1\n0 1\nITEM: ATOMS id type x\n1 1 0\n", nullptr},
      // An atom must stand at a finite point, whatever its other values hold.
      {"atom at NaN", head + "2\n" + box + "2 1 0 0 0 -nan\n1 1 -nan 0 0 0\n",
       "block of step 0 places atom 1 (atom row 2 of 2) at no finite point (x = -nan, column x)"},
      {"atom at infinity", head + "2\n" + box + "1 1 0 0 0 0\n2 1 0.5 0.5 -inf 0\n",
       "places atom 2 (atom row 2 of 2) at no finite point (z = -inf, column z)"},
      {"scaled beyond the doubles",
       head + "1\nITEM: BOX BOUNDS pp pp pp\n0 5\n0 5\n0 5\nITEM: ATOMS id type xs ys zs vx\n1 1 0 1e308 0 0\n",
       "places atom 1 (atom row 1 of 1) at no finite point (y = inf, column ys)"},
  };
  LammpsDumpReader reader;
  CResultHub hub;
  for (const auto& [what, text, message] : cases) {
    kvRstTest::writeFile(dir / "d.lmps", text);
    ResultObject o;
    const long before = kvRstTest::residentKiB();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read(q(dir / "d.lmps"), 0, &o)) << what;
    // The hub passes the reader's answer on.
    ResultObject visual;
    EXPECT_FALSE(hub.read_visual_files(q(dir / "d.lmps"), RST_LAMMPS_DUMP, 0, kvCAE::ANALYSIS_TRANSIENT, &visual)) << what;
    const std::string said = testing::internal::GetCapturedStdout();
    if (message) { EXPECT_NE(said.find(message), std::string::npos) << what << ": " << said; }
    EXPECT_LT(kvRstTest::residentKiB() - before, 50 * 1024) << what;
    EXPECT_EQ(o.getNumSteps(), 0) << what;
    EXPECT_FALSE(visual.has_any_results(0)) << what;
  }
}

// Whatever is wrong with a block, its refusal names the dump and the block, and the blocks
// before it read as before.
TEST(Lammps, DamagedDumpBlocksNameTheDumpAndTheBlock) {
  const auto dir = kvRstTest::scratch("lammps damaged, blocks");
  const std::string good = "ITEM: TIMESTEP\n0\nITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\n"
                           "ITEM: ATOMS id type x y z\n1 1 0.5 0.5 0.5\n";
  const std::string head = "ITEM: TIMESTEP\n100\n";
  const std::string box = "ITEM: BOX BOUNDS pp pp pp\n0 1\n0 1\n0 1\n";
  const struct {
    const char* what;
    std::string block;
  } cases[] = {
      {"no atom count", head + "ITEM: BOX BOUNDS pp pp pp\n"},
      {"negative count", head + "ITEM: NUMBER OF ATOMS\n-3\n" + box + "ITEM: ATOMS id type x y z\n1 1 0 0 0\n"},
      {"no atom header", head + "ITEM: NUMBER OF ATOMS\n1\n" + box},
      {"few columns", head + "ITEM: NUMBER OF ATOMS\n1\n" + box + "ITEM: ATOMS id type x\n1 1 0\n"},
      {"cut row", head + "ITEM: NUMBER OF ATOMS\n2\n" + box + "ITEM: ATOMS id type x y z\n1 1 0 0 0\n2 1 0\n"},
      // Positions scaled to a box whose bounds do not read have no place.
      {"scaled in a box of two lines", head + "ITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n0 10\n0 10\n" +
                                           "ITEM: ATOMS id type xs ys zs\n1 1 0.5 0.5 0.5\n"},
      {"scaled in a box of a word", head + "ITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS pp pp pp\n0 10\n0 ten\n0 10\n" +
                                        "ITEM: ATOMS id type xs ys zs\n1 1 0.5 0.5 0.5\n"},
      {"scaled in a tilted box without its tilts",
       head + "ITEM: NUMBER OF ATOMS\n1\nITEM: BOX BOUNDS xy xz yz pp pp pp\n0 10\n0 10\n0 10\n" +
           "ITEM: ATOMS id type xsu ysu zsu\n1 1 0.5 0.5 0.5\n"},
  };
  const auto path = dir / "korvan_dump.lmps";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(path, good + c.block);
    LammpsDumpReader reader;
    ResultObject o;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(reader.read(q(path), 0, &o));
    EXPECT_FALSE(reader.read(q(path), 1, &o));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("time step block 2 (step 100) of the LAMMPS dump " + path.string()), std::string::npos) << said;
    ASSERT_NE(o.getDataSetBySetNum(0), nullptr);
    EXPECT_EQ(o.getDataSetBySetNum(0)->getEntry("lmp_id")->getSize(), 1u);
    EXPECT_EQ(o.getDataSetBySetNum(1), nullptr);
  }
}

// A dump path that names a folder is refused as one that cannot be opened, not as a dump that
// lacks the block asked for.
TEST(Lammps, ADumpThatCannotBeOpenedIsRefusedSayingSo) {
  const auto path = kvRstTest::scratch("lammps dump folder") / "korvan_dump.lmps";
  std::filesystem::create_directories(path);
  LammpsDumpReader reader;
  ResultObject o;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.read(q(path), 0, &o));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(said, "Error: cannot open the LAMMPS dump " + path.string() + "\n");
  EXPECT_EQ(o.getNumSteps(), 0);
}

// lmp writes a dump compressed for a file name ending in ".gz" and for the "/gz" and "/zstd"
// dump styles. Such a dump, a file without a block and a folder are refused saying why, by the
// reading of one frame and of them all alike, where reading them all returned false without a
// word, and one frame of a compressed dump was said to lack the block asked for.
TEST(Lammps, ADumpWithoutABlockToReadIsRefusedSayingWhy) {
  const auto dir = runDeck("compressed", "units lj\natom_style atomic\nlattice fcc 0.8442\n"
                                         "region box block 0 2 0 2 0 2\ncreate_box 1 box\ncreate_atoms 1 box\n"
                                         "mass 1 1.0\npair_style lj/cut 2.5\npair_coeff 1 1 1.0 1.0 2.5\nfix 1 all nve\n"
                                         "dump 1 all custom 10 korvan_dump.lmps.gz id type x y z\n"
                                         "dump 2 all custom/zstd 10 korvan_dump.lmps.zst id type x y z\nrun 20\n");
  const auto text = dir / "korvan notes, no dump.txt";
  kvRstTest::writeFile(text, "ITEM: NUMBER OF ATOMS\n1\n");
  const auto folder = dir / "a folder.lmps";
  std::filesystem::create_directories(folder);
  struct Case {
    std::filesystem::path path;
    std::string said;
  };
  const Case cases[] = {
      {dir / "korvan_dump.lmps.gz", " is compressed (gzip), and compressed dumps are not read"},
      {dir / "korvan_dump.lmps.zst", " is compressed (zstd), and compressed dumps are not read"},
      {text, " holds no time step block (no \"ITEM: TIMESTEP\" line)"},
      {folder, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    ASSERT_TRUE(std::filesystem::exists(c.path));
    const std::string expected = c.said.empty() ? "Error: cannot open the LAMMPS dump " + c.path.string() + "\n"
                                                : "Error: the LAMMPS dump " + c.path.string() + c.said;
    for (const bool all : {false, true}) {
      LammpsDumpReader reader;
      ResultObject o;
      testing::internal::CaptureStdout();
      EXPECT_FALSE(all ? reader.readAll(q(c.path), &o) : reader.read(q(c.path), 0, &o)) << all;
      const std::string said = testing::internal::GetCapturedStdout();
      EXPECT_EQ(said.rfind(expected, 0), 0u) << all << ": " << said;
      EXPECT_EQ(o.getNumSteps(), 0);
    }
  }
}

// A log path that names a folder is refused saying it cannot be opened, where it was refused
// without a word, and the object's log is kept.
TEST(Lammps, ALogThatCannotBeOpenedIsRefusedSayingSo) {
  const auto path = kvRstTest::scratch("lammps log folder") / "log.lammps";
  std::filesystem::create_directories(path);
  ResultObject o;
  o.set_log_value(1, 1.0, "Step", 10.0);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(LammpsLogIO().read(q(path), &o));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(said, "Error: cannot open the LAMMPS log " + path.string() + "\n");
  ASSERT_NE(o.getDataSetBySetNum(1), nullptr);
  EXPECT_EQ(o.getDataSetBySetNum(1)->get_log_values().count("Step"), 1u);
}

// A box that lmp ran without atoms: every block of its dump counts 0 atoms. Such a block is
// refused, and the refusal says it holds no atoms, where it said only that it cannot be read.
TEST(Lammps, ADumpBlockWithoutAtomsIsRefusedSayingSo) {
  const auto dir = runDeck("empty", "units lj\natom_style atomic\nregion box block 0 5 0 5 0 5\ncreate_box 1 box\n"
                                    "mass 1 1.0\npair_style lj/cut 2.5\npair_coeff 1 1 1.0 1.0 2.5\n"
                                    "dump 1 all custom 10 korvan_dump.lmps id type x y z vx vy vz\nrun 20\n");
  const auto path = dir / "korvan_dump.lmps";
  ASSERT_NE(kvRstTest::readFile(path).find("ITEM: NUMBER OF ATOMS\n0\n"), std::string::npos);
  LammpsDumpReader reader;
  ResultObject o;
  for (unsigned k : {0u, 2u}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read(q(path), k, &o)) << k;
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("the LAMMPS dump block of step " + std::to_string(10 * k) + " holds no atoms"), std::string::npos)
        << said;
  }
  EXPECT_EQ(o.getNumSteps(), 0);
}

TEST(Lammps, LogTablesAndHubTimes) {
  const auto& dir = lammpsRun();
  LammpsLogIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir / "log.lammps"), &o));
  ASSERT_EQ(o.getNumSteps(), 6);  // rows of both runs
  std::vector<double> times;
  o.get_times(times);
  EXPECT_EQ(times, (std::vector<double>{0, 10, 20, 20, 30, 40}));
  EXPECT_GT(o.getDataSetBySetNum(0)->get_log_value("Temp"), 1.0);
  EXPECT_EQ(o.getDataSetBySetNum(5)->get_log_value("Step"), 40.0);

  const auto bad = kvRstTest::scratch("lammpslog");
  kvRstTest::writeFile(bad / "log.lammps", "LAMMPS (29 Sep 2021)\nno table here\n");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(io.read(q(bad / "log.lammps"), &o));
  EXPECT_FALSE(io.read(q(bad / "missing"), &o));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(o.getNumSteps(), 6);  // a file without a table leaves the log as it was
  kvRstTest::writeFile(bad / "log.lammps",
                       "Step Temp E_pair\n0 1.5 -6\nWARNING: x\n10 1.4 -5.9\n20 1.3 -5.8\n");
  ASSERT_TRUE(io.read(q(bad / "log.lammps"), &o));
  EXPECT_EQ(o.getNumSteps(), 3);
  EXPECT_EQ(o.getDataSetBySetNum(2)->get_log_value("E_pair"), -5.8);
  ASSERT_TRUE(io.write((bad / "table.txt").string(), &o));
  EXPECT_EQ(kvRstTest::readFile(bad / "table.txt"), "E_pair Step Temp \n-6 0 1.5 \n-5.9 10 1.4 \n-5.8 20 1.3 \n");

  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  ASSERT_TRUE(hub.read_log_file(LOG_LAMMPS, 1, nullptr, q(dir / "log.lammps")));
  ASSERT_TRUE(hub.read_visual_files(q(dir / "korvan_dump.lmps"), RST_LAMMPS_DUMP, 2,
                                    kvCAE::ANALYSIS_TRANSIENT, hub.getResultObject(1)));
  hub.get_times(1, times);
  EXPECT_DOUBLE_EQ(times[2], 0.5);  // step 20 of 40 on a time span of 1
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(hub.fetch_result_mesh(1, 4, RST_LAMMPS_DUMP, kvCAE::ANALYSIS_TRANSIENT, q(dir), &mesh));
  EXPECT_LT(mesh->getNodes().size(), 500u);
}

TEST(Lammps, TheHubFetchesTheMeshOfEveryFrameTheFirstIncluded) {
  // Set 0 of a dump is its first frame (the log's row of step 0), not a state before the run
  // that another set stands for: its mesh is read from the dump like that of any other set.
  const auto& dir = lammpsRun();
  const auto blocks = dumpBlocks(dir / "korvan_dump.lmps");
  ASSERT_EQ(blocks.size(), 5u);
  for (const bool withLog : {false, true}) {
    SCOPED_TRACE(withLog ? "with the log's rows" : "without a log");
    CResultHub hub;
    hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    if (withLog) { ASSERT_TRUE(hub.read_log_file(LOG_LAMMPS, 1, nullptr, q(dir / "log.lammps"))); }
    // The log's rows of steps 0, 10, 20, 20, 30 and 40 show frames 0, 1, 2, 2, 3 and 4.
    const std::vector<std::size_t> frames = withLog ? std::vector<std::size_t>{0, 1, 2, 2, 3, 4}
                                                    : std::vector<std::size_t>{0, 1, 2, 3, 4};
    for (unsigned set = 0; set < frames.size(); ++set) {
      SCOPED_TRACE(set);
      kvMsh::FEDisplayMesh* mesh = nullptr;
      ASSERT_TRUE(hub.fetch_result_mesh(1, set, RST_LAMMPS_DUMP, kvCAE::ANALYSIS_TRANSIENT, q(dir), &mesh));
      ASSERT_NE(mesh, nullptr);
      const auto& atoms = blocks[frames[set]];
      ASSERT_EQ(mesh->getNodes().size(), atoms.size());
      EXPECT_EQ(mesh->getNodes().front()->x(), atoms.begin()->second[0]);
      EXPECT_EQ(mesh->getNodes().back()->z(), atoms.rbegin()->second[2]);
    }
  }
}

TEST(Lammps, LogRowsAreTheThermoRowsLammpsWrote) {
  // Each set holds one thermo row with every column's value as LAMMPS printed it, in the
  // order of the rows over all the runs of the log, and nothing else of the log: the three
  // energies a minimisation prints after its run are no row, whatever the table's width.
  const std::string lattice =
      "units lj\natom_style atomic\nlattice fcc 0.8442\nregion box block 0 3 0 3 0 3\ncreate_box 1 box\n"
      "create_atoms 1 box\nmass 1 1.0\nvelocity all create 1.44 87287 loop geom\npair_style lj/cut 2.5\n"
      "pair_coeff 1 1 1.0 1.0 2.5\nfix 1 all nve\n";
  struct Case {
    const char* name;
    std::filesystem::path dir;
    std::size_t rows;
  };
  const std::vector<Case> cases = {
      {"minimise, then run, three columns",
       smallRun("minimise3", "thermo_style custom step temp pe\nminimize 1e-6 1e-8 25 1000\nrun 20\n"), 6},
      {"minimise, two columns", smallRun("minimise2", "thermo_style custom step temp\nminimize 1e-6 1e-8 25 1000\n"), 2},
      {"thermo_style one, then custom with per-atom computes and variables",
       runDeck("onecustom", lattice +
                                "thermo 5\nthermo_style one\nrun 10\ncompute m all msd\nvariable e equal step*0.5\n"
                                "thermo_style custom step c_m[4] v_e atoms cpu\nrun 10\n"),
       6},
      // A table without a step column is no table of steps: its rows are not taken for rows of
      // the table before it.
      {"a table without steps after one with them",
       smallRun("nostep", "thermo_style custom step temp pe\nrun 10\nthermo_style custom time temp pe\nrun 10\n"), 2},
      // A fix that prints lines of numbers of its own between the rows.
      {"numbers printed between the rows",
       smallRun("fixprint", "variable t equal temp\nfix p all print 5 \"$(step) ${t} $(step) ${t} $(step) ${t}\"\n"
                            "run 20\n"),
       3},
      // Atoms leave through fixed walls: lmp warns inside the table and goes on.
      {"lost atoms warned about",
       runDeck("lostwarn", "units lj\natom_style atomic\nboundary f f f\n" + lattice.substr(lattice.find("lattice")) +
                               "velocity all create 30.0 87287 loop geom\nthermo_style custom step temp atoms\n"
                               "thermo 5\nthermo_modify lost warn\nrun 20\n"),
       5},
      // A fix that prints the step with its own numbers between the rows: such a line, though
      // it names the "Step", is no header of a new table.
      {"a printed line naming the step between the rows",
       smallRun("fixprintstep", "variable t equal temp\nfix p all print 5 \"Step $(step): Temp ${t} KinEng $(ke)\"\n"
                                "run 20\n"),
       3},
      // The step need not stand first: each row is a set of its step.
      {"the step after the temperature", smallRun("stepsecond", "thermo_style custom temp step pe\nrun 20\n"), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto expected = thermoRows(c.dir / "log.lammps");
    ASSERT_EQ(expected.size(), c.rows);
    ResultObject o;
    ASSERT_TRUE(LammpsLogIO().read(q(c.dir / "log.lammps"), &o));
    ASSERT_EQ(o.getNumSteps(), int(expected.size()));
    for (unsigned n = 0; n < expected.size(); ++n) {
      const ResultDataSet* set = o.getDataSetBySetNum(n);
      ASSERT_NE(set, nullptr) << n;
      EXPECT_EQ(set->get_log_values(), expected[n]) << n;
      EXPECT_EQ(set->get_time(), expected[n].at("Step")) << n;
    }
  }
  EXPECT_NE(kvRstTest::readFile(cases[4].dir / "log.lammps").find("\n5 "), std::string::npos);
  EXPECT_NE(kvRstTest::readFile(cases[5].dir / "log.lammps").find("\nWARNING: Lost atoms"), std::string::npos);
  EXPECT_NE(kvRstTest::readFile(cases[6].dir / "log.lammps").find("\nStep 10: Temp "), std::string::npos);
}

TEST(Lammps, DivergedRunKeepsItsThermoRows) {
  // Two atoms on one spot: the potential energy is infinite from the first row on, and every
  // later row holds NaN, which LAMMPS prints as "inf" and "-nan". Each row stays a set, in its
  // place, so that the sets keep pairing with the dump's frames.
  const auto& dir = divergedRun();
  ASSERT_NE(kvRstTest::readFile(dir / "log.lammps").find("-nan"), std::string::npos);

  // The rows are read with a warning naming the first row that is not finite, its line and value.
  const std::string log = kvRstTest::readFile(dir / "log.lammps");
  const std::size_t header = log.find("\nStep Temp PotEng");
  ASSERT_NE(header, std::string::npos) << log;
  const auto firstRow = std::count(log.begin(), log.begin() + static_cast<long>(header) + 1, '\n') + 2;
  LammpsLogIO io;
  ResultObject o;
  testing::internal::CaptureStdout();
  const bool read = io.read(q(dir / "log.lammps"), &o);
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read) << said;
  EXPECT_NE(said.find("Warning: the thermo values of the LAMMPS log "), std::string::npos) << said;
  EXPECT_NE(said.find(" are not finite from step 0 (line " + std::to_string(firstRow) + ": PotEng is inf)"),
            std::string::npos)
      << said;
  ASSERT_EQ(o.getNumSteps(), 4);
  std::vector<double> times;
  o.get_times(times);
  EXPECT_EQ(times, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(o.getDataSetBySetNum(0)->get_log_value("PotEng"), HUGE_VAL);
  EXPECT_EQ(o.getDataSetBySetNum(0)->get_log_value("Volume"), 125.0);
  EXPECT_TRUE(std::isnan(o.getDataSetBySetNum(2)->get_log_value("Temp")));

  // Words that are not numbers still end a half-collected row.
  kvRstTest::writeFile(dir / "text.lammps", "Step Temp E_pair\n0 1.5 -6\n10 nanx 2\n20 1.3 -5.8\n");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(io.read(q(dir / "text.lammps"), &o));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  o.get_times(times);
  EXPECT_EQ(times, (std::vector<double>{0, 20}));
  // Where the step is not the first column, the row is named by its step all the same, and only
  // the first row that went wrong is named.
  kvRstTest::writeFile(dir / "later.lammps", "Temp E_pair Step\n1.5 -6 0\n1.4 -5.9 10\n-NAN 2 20\ninf 1 30\n");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(io.read(q(dir / "later.lammps"), &o));
  const std::string later = testing::internal::GetCapturedStdout();
  EXPECT_NE(later.find(" are not finite from step 20 (line 4: Temp is -NAN); its rows are read"), std::string::npos)
      << later;
  EXPECT_EQ(later.find("step 30"), std::string::npos) << later;
  EXPECT_EQ(o.getNumSteps(), 4);
}

TEST(Lammps, DivergedRunKeepsItsDumpFramesOfAtomsInPlace) {
  // lmp prints the NaN of the atoms gone wrong as "-nan". A frame whose atoms all stand at finite
  // points is read, with NaN where lmp wrote it among their other values; a frame of an atom at
  // no finite point has nothing to show and is refused naming that atom, the frames before it
  // still read.
  const auto& dir = divergedRun();
  const std::string dump = kvRstTest::readFile(dir / "korvan_dump.lmps");
  ASSERT_NE(dump.find("\n1 1 -nan -nan -nan -nan -nan -nan\n"), std::string::npos) << dump;
  LammpsDumpReader reader;
  ResultObject o;
  for (unsigned k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    testing::internal::CaptureStdout();
    const bool read = reader.read(q(dir / "korvan_dump.lmps"), k, &o);
    const std::string said = testing::internal::GetCapturedStdout();
    if (k > 0) {
      EXPECT_FALSE(read);
      EXPECT_NE(said.find("block of step " + std::to_string(k) +
                          " places atom 1 (atom row 1 of 3) at no finite point (x = -nan, column x)"),
                std::string::npos)
          << said;
      EXPECT_FALSE(o.has_result_mesh(k));
      continue;
    }
    ASSERT_TRUE(read) << said;
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(o.getResultMesh(k, &mesh));
    ASSERT_EQ(mesh->getNodes().size(), 3u);
    double* ids = nullptr;
    double* vx = nullptr;
    std::uint64_t n = 0;
    short c;
    ASSERT_TRUE(o.get_result_set(k, "lmp_id", &ids, n, c));
    EXPECT_EQ(std::vector<double>(ids, ids + n), (std::vector<double>{1, 2, 3}));
    ASSERT_TRUE(o.get_result_set(k, "vx", &vx, n, c));
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(mesh->getNodes()[2]->x(), 3.0);
    EXPECT_EQ(vx[2], 0.0);
  }
  // Atoms in place whose velocities lmp lost: the frame is read, NaN and all.
  std::string lost = dump;
  for (std::size_t at = lost.find("\n1 1 -nan -nan -nan "); at != std::string::npos; at = lost.find("\n1 1 -nan -nan -nan "))
    lost.replace(at, 20, "\n1 1 1.5 1.5 1.5 ");
  const auto placed = kvRstTest::scratch("lammpsnanvelocity");
  kvRstTest::writeFile(placed / "korvan_dump.lmps", lost);
  ResultObject kept;
  testing::internal::CaptureStdout();
  const bool keptRead = reader.read(q(placed / "korvan_dump.lmps"), 1, &kept);
  const std::string keptSaid = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(keptRead);  // atom 2 stands at NaN still
  EXPECT_NE(keptSaid.find("places atom 2 (atom row 2 of 3) at no finite point (x = -nan"), std::string::npos) << keptSaid;
  for (std::size_t at = lost.find("\n2 1 -nan -nan -nan "); at != std::string::npos; at = lost.find("\n2 1 -nan -nan -nan "))
    lost.replace(at, 20, "\n2 1 0.5 0.5 0.5 ");
  kvRstTest::writeFile(placed / "korvan_dump.lmps", lost);
  testing::internal::CaptureStdout();
  const bool placedRead = reader.read(q(placed / "korvan_dump.lmps"), 1, &kept);
  const std::string placedSaid = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(placedRead) << placedSaid;
  {
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(kept.getResultMesh(1, &mesh));
    EXPECT_EQ(mesh->getNodes()[0]->x(), 1.5);
    EXPECT_EQ(mesh->getNodes()[1]->z(), 0.5);
    double* vx = nullptr;
    std::uint64_t n = 0;
    short c;
    ASSERT_TRUE(kept.get_result_set(1, "vx", &vx, n, c));
    ASSERT_EQ(n, 3u);
    EXPECT_TRUE(std::isnan(vx[0]) && std::isnan(vx[1]));
    EXPECT_EQ(vx[2], 0.0);
  }
  // Words that are not numbers still refuse the block.
  std::string text = dump;
  text.replace(text.find("-nan"), 4, "nanx");
  const auto bad = kvRstTest::scratch("lammpsnanx");
  kvRstTest::writeFile(bad / "korvan_dump.lmps", text);
  ResultObject other;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(reader.read(q(bad / "korvan_dump.lmps"), 0, &other));
  EXPECT_FALSE(reader.read(q(bad / "korvan_dump.lmps"), 1, &other));
  testing::internal::GetCapturedStdout();
}

TEST(Lammps, DumpCutInsideItsLastNumberIsRefused) {
  // A stopped run leaves its dump cut wherever the output stood; when the cut falls inside the
  // last number of the last atom, every count is met, but that number is only its own front.
  const auto& dir = lammpsRun();
  std::string text = kvRstTest::readFile(dir / "korvan_dump.lmps");
  ASSERT_EQ(text.back(), '\n');
  text.resize(text.size() - 4);
  const auto cut = kvRstTest::scratch("lammpscut");
  kvRstTest::writeFile(cut / "korvan_dump.lmps", text);
  LammpsDumpReader reader;
  ResultObject o;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(reader.read(q(cut / "korvan_dump.lmps"), 3, &o));  // a whole block before it
  EXPECT_FALSE(reader.read(q(cut / "korvan_dump.lmps"), 4, &o));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("cut off"), std::string::npos);
  EXPECT_EQ(o.getDataSetBySetNum(4), nullptr);
}

// The first block of lmp's dump damaged so that its atom count or its rows no longer tell where
// its rows end: fewer atoms counted than it holds (500 read as 50: the atoms after the 50th were
// lost unseen), a last row of one value more. Such a block is refused; the blocks after it read
// as before.
TEST(Lammps, DumpBlockWhoseRowsOutrunItsCountIsRefused) {
  const std::string dump = kvRstTest::readFile(lammpsRun() / "korvan_dump.lmps");
  const std::size_t count = dump.find("ITEM: NUMBER OF ATOMS\n500\n");
  ASSERT_EQ(count, dump.find("ITEM: NUMBER OF ATOMS\n"));
  const std::size_t last = dump.find("\nITEM: TIMESTEP", count);  // the end of the block's last row
  std::string fewer = dump, longer = dump;
  fewer.replace(count, 26, "ITEM: NUMBER OF ATOMS\n50\n");
  longer.insert(last, " 0.5");
  const auto dir = kvRstTest::scratch("lammps rows past the count");
  const struct {
    const char* what;
    const std::string& text;
    const char* said;
  } cases[] = {{"count of 50", fewer, "holds more lines of atoms than the 50 of its atom count"},
               {"last row of a value more", longer, "holds more values in atom row 500 (of 500) than the 8 columns"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "korvan_dump.lmps", c.text);
    LammpsDumpReader reader;
    ResultObject o;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read(q(dir / "korvan_dump.lmps"), 0, &o));
    EXPECT_TRUE(reader.read(q(dir / "korvan_dump.lmps"), 1, &o));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(std::string("the LAMMPS dump block of step 0 ") + c.said), std::string::npos) << said;
    EXPECT_EQ(o.getDataSetBySetNum(0), nullptr);
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(o.getResultMesh(1, &mesh));
    EXPECT_EQ(mesh->getNodes().size(), 500u);
  }
}

TEST(Lammps, LogCutInsideItsLastRowKeepsTheRowsBeforeIt) {
  // A stopped run leaves its log cut wherever the output stood: a row cut inside its last
  // number still has every column, but that number is only the front of the one written
  // (592.27 of 592.27671). The rows before it are whole.
  const auto& dir = lammpsRun();
  const std::string text = kvRstTest::readFile(dir / "log.lammps");
  const auto rows = thermoRows(dir / "log.lammps");
  ASSERT_EQ(rows.size(), 6u);
  const std::size_t lastRow = text.find("\n      40 ");
  ASSERT_NE(lastRow, std::string::npos);
  const std::size_t rowEnd = text.find('\n', lastRow + 1);
  ASSERT_EQ(text.compare(rowEnd - 10, 10, "592.27671 "), 0) << text.substr(lastRow, rowEnd - lastRow);
  const auto cut = kvRstTest::scratch("lammpslogcut");
  kvRstTest::writeFile(cut / "log.lammps", text.substr(0, rowEnd - 4));
  ResultObject o;
  testing::internal::CaptureStdout();
  const bool read = LammpsLogIO().read(q(cut / "log.lammps"), &o);
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read) << said;
  EXPECT_NE(said.find("is cut off"), std::string::npos) << said;
  ASSERT_EQ(o.getNumSteps(), 5);
  for (unsigned n = 0; n < 5; ++n) EXPECT_EQ(o.getDataSetBySetNum(n)->get_log_values(), rows[n]) << n;
  EXPECT_EQ(o.getDataSetBySetNum(5), nullptr);
}

TEST(Lammps, DumpFramesPairWithTheLogRowsOfTheirSteps) {
  // A run that goes on where an earlier one stopped prints that step twice in the log (the last
  // row of one table and the first of the next) while the dump holds its frame once; a run may
  // also end on a step that has a thermo row and no frame. Each set of the log shows the frame of
  // its own step in its own run, the set of a step without a frame none, whatever the rows before
  // it.
  struct Case {
    const char* name;
    std::filesystem::path dir;
    std::vector<double> steps;  // of the log rows
    std::vector<int> frames;    // the dump block of each row, -1: none
  };
  const std::vector<Case> cases = {
      {"run after run", lammpsRun(), {0, 10, 20, 20, 30, 40}, {0, 1, 2, 2, 3, 4}},
      {"minimise, then run", minimiseThenRun(), {0, 9, 9, 10, 20, 29}, {0, 1, 1, 2, 3, -1}},
      {"steps reset between runs", smallRun("reset", "run 20\nreset_timestep 0\nrun 20\n"), {0, 10, 20, 0, 10, 20},
       {0, 1, 2, 3, 4, 5}},
      // Frames between the rows (a dump more frequent than the thermo output) belong to none.
      {"frames between rows", smallRun("sparse", "thermo 20\nrun 40\n"), {0, 20, 40}, {0, 2, 4}},
      // A dump every 7 steps, rows every 10: the second run's step 0 has its own frame (the
      // fourth), though the first run's rows of steps 10 and 20 found none.
      {"steps reset, rows without frames",
       smallRun("resetsparse", "dump_modify 1 every 7\nrun 20\nreset_timestep 0\nrun 20\n"),
       {0, 10, 20, 0, 10, 20}, {0, -1, -1, 3, -1, -1}},
      // Steps reset to 3: the second run's first frame (step 7) has no row, its frames of steps
      // 14 and 28 do.
      {"steps reset past a frame",
       smallRun("resetthree", "dump_modify 1 every 7\nthermo 14\nrun 14\nreset_timestep 3\nrun 25\n"),
       {0, 14, 3, 14, 28}, {0, 2, -1, 4, 6}},
      // "thermo 0" logs the first and the last step of each run only: the first run ends on step
      // 25, between two frames, and the row of the second run's end (step 40) has its frame.
      {"thermo 0 over two runs", smallRun("thermozero", "thermo 0\nrun 25\nrun 15\n"), {0, 25, 25, 40},
       {0, -1, -1, 4}},
      // A minimisation logs every third iteration and ends on iteration 13, where the dump writes
      // a frame of its own; then the steps start again from 0.
      {"minimise every third iteration, steps reset, then run",
       smallRun("minimisereset", "thermo 3\nminimize 1e-8 1e-10 20 1000\nreset_timestep 0\nthermo 10\nrun 25\n"),
       {0, 3, 6, 9, 12, 13, 0, 10, 20, 25}, {0, -1, -1, -1, -1, 2, 3, 4, 5, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frames = dumpFrames(c.dir / "korvan_dump.lmps");
    ResultObject o;
    ASSERT_TRUE(LammpsLogIO().read(q(c.dir / "log.lammps"), &o));
    std::vector<double> steps;
    for (unsigned n = 0; n < unsigned(o.getNumSteps()); ++n) steps.push_back(o.getDataSetBySetNum(n)->get_log_value("Step"));
    ASSERT_EQ(steps, c.steps);
    LammpsDumpReader reader;
    for (unsigned n = 0; n < steps.size(); ++n) {
      SCOPED_TRACE(n);
      testing::internal::CaptureStdout();
      const bool read = reader.read(q(c.dir / "korvan_dump.lmps"), n, &o);
      testing::internal::GetCapturedStdout();
      ASSERT_EQ(read, c.frames[n] >= 0);
      if (!read) continue;
      const auto& [step, frame] = frames.at(std::size_t(c.frames[n]));
      ASSERT_EQ(double(step), steps[n]);
      kvMsh::FEDisplayMesh* mesh = nullptr;
      ASSERT_TRUE(o.getResultMesh(n, &mesh));
      ASSERT_EQ(mesh->getNodes().size(), frame.size());
      double* vx = nullptr;
      std::uint64_t count = 0;
      short components;
      ASSERT_TRUE(o.get_result_set(n, "vx", &vx, count, components));
      std::size_t i = 0;
      for (const auto& [id, v] : frame) {
        ASSERT_EQ(mesh->getNodes()[i]->x(), v[0]) << id;
        ASSERT_EQ(vx[i], v[3]) << id;
        ++i;
      }
    }
  }

  // Through the hub: the frame of a set carries the time of its own step.
  const auto dir = minimiseThenRun();
  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  ASSERT_TRUE(hub.read_log_file(LOG_LAMMPS, 1, nullptr, q(dir / "log.lammps")));
  ASSERT_TRUE(hub.read_visual_files(q(dir / "korvan_dump.lmps"), RST_LAMMPS_DUMP, 4, kvCAE::ANALYSIS_TRANSIENT,
                                    hub.getResultObject(1)));
  std::vector<double> times;
  hub.get_times(1, times);
  ASSERT_EQ(times.size(), 6u);
  EXPECT_DOUBLE_EQ(times[4], 20.0 / 29.0);
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(hub.getResultObject(1)->getResultMesh(4, &mesh));
  EXPECT_EQ(mesh->getNodes()[0]->x(), dumpFrames(dir / "korvan_dump.lmps").at(3).second.at(1)[0]);

  // Without a log the frames are the sets in file order.
  ResultObject bare;
  ASSERT_TRUE(LammpsDumpReader().read(q(dir / "korvan_dump.lmps"), 3, &bare));
  ASSERT_TRUE(bare.getResultMesh(3, &mesh));
  EXPECT_EQ(mesh->getNodes()[0]->x(), dumpFrames(dir / "korvan_dump.lmps").at(3).second.at(1)[0]);
}

/// The set times of the thermo rows of the log in `dir`: read on their own, then read by the hub
/// once the dump's frame of set `frame` is read and the mesh of set `fetched` fetched.
std::array<std::vector<double>, 2> setTimes(const std::filesystem::path& dir, unsigned frame, unsigned fetched) {
  std::array<std::vector<double>, 2> times;
  ResultObject o;
  EXPECT_TRUE(LammpsLogIO().read(q(dir / "log.lammps"), &o));
  o.get_times(times[0]);
  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  EXPECT_TRUE(hub.read_log_file(LOG_LAMMPS, 1, nullptr, q(dir / "log.lammps")));
  EXPECT_TRUE(hub.read_visual_files(q(dir / "korvan_dump.lmps"), RST_LAMMPS_DUMP, frame, kvCAE::ANALYSIS_TRANSIENT,
                                    hub.getResultObject(1)));
  kvMsh::FEDisplayMesh* mesh = nullptr;
  EXPECT_TRUE(hub.fetch_result_mesh(1, fetched, RST_LAMMPS_DUMP, kvCAE::ANALYSIS_TRANSIENT, q(dir), &mesh));
  EXPECT_TRUE(hub.get_times(1, times[1]));
  return times;
}

TEST(Lammps, ARowWithTheElapsedTimeIsASetOfThatTime) {
  // LAMMPS's "time" column is the simulated time of each row, whatever the time steps of the
  // runs before it (here 0.005, then 0.002, then steps counted from 0 again): each set stands at
  // that time, before and after the dump's frames are read, where a set had the row's step
  // count and then its step over the log's last step (the row of step 20 at 0.1 stood at 20, then
  // at 2.0, the log ending at step 10).
  const auto dir = smallRun("elapsed", "thermo_style custom step time temp pe\ntimestep 0.005\nrun 20\n"
                                       "timestep 0.002\nrun 15\nreset_timestep 0\nrun 10\n");
  const auto rows = thermoRows(dir / "log.lammps");
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_DOUBLE_EQ(rows[2].at("Time"), 0.1);
  EXPECT_DOUBLE_EQ(rows.back().at("Time"), 0.15);
  EXPECT_EQ(rows.back().at("Step"), 10.0);
  for (const auto& times : setTimes(dir, 2, 7)) {
    ASSERT_EQ(times.size(), rows.size());
    for (std::size_t n = 0; n < rows.size(); ++n) EXPECT_EQ(times[n], rows[n].at("Time")) << n;
  }
}

TEST(Lammps, ALogWithTablesWithoutTheElapsedTimeStandsAtTheSteps) {
  // A first run that logs the simulated time and a second that does not: every set stands at its
  // step, before and after the dump's frames are read, where the rows of the first run stood at
  // their times (0.05 and 0.1) and those of the second at their steps (20 to 40) or, once the
  // frames were read, at their steps over the last one (0.5 to 1), after the first run's 0.1.
  const auto dir = smallRun("partlytimed", "thermo_style custom step time temp pe\nrun 20\n"
                                           "thermo_style custom step temp pe\nrun 20\n");
  const auto rows = thermoRows(dir / "log.lammps");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_DOUBLE_EQ(rows[2].at("Time"), 0.1);
  EXPECT_FALSE(rows[3].count("Time"));
  const auto times = setTimes(dir, 1, 5);
  // Read on their own the rows stand at their steps; once a frame is read, at their steps over
  // the last one.
  for (const double span : {1.0, rows.back().at("Step")}) {
    const auto& got = times[span == 1.0 ? 0 : 1];
    ASSERT_EQ(got.size(), rows.size());
    for (std::size_t n = 0; n < rows.size(); ++n) EXPECT_DOUBLE_EQ(got[n], rows[n].at("Step") / span) << n;
  }
}

// Every frame of a dump, in file order or as the frames of the log's rows, is read with the dump
// scanned for its blocks once, not once more for each frame.
TEST(LammpsDump, ReadingEveryFrameScansTheDumpOnce) {
  const auto dir = kvRstTest::scratch("lammps-read-all");
  const unsigned frames = 6;
  std::string text;
  for (unsigned f = 0; f < frames; ++f) {
    text += "ITEM: TIMESTEP\n" + std::to_string(10 * f) +
            "\nITEM: NUMBER OF ATOMS\n3\nITEM: BOX BOUNDS pp pp pp\n0 10\n0 10\n0 10\nITEM: ATOMS id type x y z vx\n";
    for (int a = 3; a >= 1; --a)
      text += std::to_string(a) + " 1 " + std::to_string(a + f) + " 0.5 0.25 " + std::to_string(f / 4.0) + "\n";
  }
  kvRstTest::writeFile(dir / "dump.lmps", text);
  struct Case {
    const char* what;
    bool logRows;  // rows 1 to 6 of the steps 0, 10, ...: row n takes frame n - 1
  };
  for (const Case& c : {Case{"frames in file order", false}, Case{"frames of the log's rows", true}}) {
    SCOPED_TRACE(c.what);
    ResultObject o;
    if (c.logRows)
      for (unsigned n = 1; n <= frames; ++n) o.set_log_value(n, double(n), "Step", 10.0 * (n - 1));
    kvRstTest::OpenCounter counter(dir);
    ASSERT_TRUE(counter.watching());
    LammpsDumpReader reader;
    ASSERT_TRUE(reader.readAll(q(dir / "dump.lmps"), &o));
    EXPECT_LE(counter.opens(), int(frames) + 1);
    for (unsigned f = 0; f < frames; ++f) {
      const unsigned set = c.logRows ? f + 1 : f;
      double* vx = nullptr;
      double* ids = nullptr;
      std::uint64_t n = 0;
      short components = 0;
      ASSERT_TRUE(o.get_result_set(set, "vx", &vx, n, components)) << set;
      ASSERT_EQ(n, 3u);
      ASSERT_TRUE(o.get_result_set(set, "lmp_id", &ids, n, components)) << set;
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ids[i], double(i + 1)) << set;
        EXPECT_EQ(vx[i], f / 4.0) << set;
      }
    }
  }
}
