// What the mesh and control readers refuse is named by the file and line it stands on: the bad
// row of a block, or the keyword line of a bad card, however many rows the block has after it.

#include "SolverTestSupport.h"

#include "fstr/fstr_ctrl.h"
#include "fstr/hecmw_ctrl.h"
#include "fstr/hecmw_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace SolverTest;

namespace {

// The line number of the line of `text` that holds `needle`.
int lineOf(const std::string& text, const std::string& needle) {
  const std::size_t at = text.find(needle);
  if (at == std::string::npos) return -1;
  return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
}

// Two unit cubes of linear hexahedra along x, every row of a block on its own line.
std::string mesh() {
  std::string s = "!HEADER\n cubes\n!NODE\n";
  int id = 1;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i)
        s += std::to_string(id++) + ", " + std::to_string(i) + ".0, " + std::to_string(j) + ".0, " + std::to_string(k) + ".0\n";
  s += "!ELEMENT, TYPE=361, EGRP=E\n1, 1, 2, 5, 4, 7, 8, 11, 10\n2, 2, 3, 6, 5, 8, 9, 12, 11\n";
  s += "!MATERIAL, NAME=M, ITEM=2\n!ITEM=1, SUBITEM=2\n1000.0, 0.25\n!ITEM=2, SUBITEM=1\n1e-09\n";
  s += "!SECTION, TYPE=SOLID, EGRP=E, MATERIAL=M\n";
  s += "!NGROUP, NGRP=X0\n1, 4\n7, 10\n!NGROUP, NGRP=X1\n3, 6\n9, 12\n!SGROUP, SGRP=S1\n2, 4\n1, 1\n!END\n";
  return s;
}

std::string deck() {
  return "!VERSION\n 4\n!SOLUTION, TYPE=STATIC\n!BOUNDARY\n X0, 1, 1, 0.0\n X0, 2, 2, 0.0\n X0, 3, 3, 0.0\n"
         "!CLOAD\n X1, 1, 2.5\n X1, 2, 0.5\n X1, 3, 0.5\n!EIGEN\n 3, 1.0e-8, 60\n!STEP\n BOUNDARY, 1\n LOAD, 1\n"
         "!MATERIAL, NAME=M\n!ELASTIC\n 1000, 0.25\n!DENSITY\n 1e-09\n 1e-09\n!END\n";
}

}  // namespace

TEST(SolverReaders, ARefusalNamesTheLineItStandsOn) {
  const std::string dir = makeStudy("reader-lines");
  writeFile(dir + "/hecmw_ctrl.dat", "!MESH, NAME=fstrMSH, TYPE=HECMW-ENTIRE\n m.msh\n!CONTROL, NAME=fstrCNT\n c.cnt\n");
  ASSERT_EQ(HECMW_ctrl_init_workdir(dir, "hecmw_ctrl.dat"), 0);
  struct Case {
    std::string replaced, by;  // a text of the valid file, and what replaces it
    std::string bad;           // the line refused: the first that holds this
    std::string message;
  };
  const std::vector<Case> meshCases = {
      {"2, 1.0, 0.0, 0.0", "2, 1.0, zero, 0.0", "zero", "a node line that does not read"},
      {"2, 1.0, 0.0, 0.0", "2, 1.0, 0.0, 0.0, 5.0", "0.0, 5.0", "a node line with more than three coordinates"},
      {"2, 1.0, 0.0, 0.0", "2, 0,5, 0,0, 0,0", "0,5", "a node line with more than three coordinates"},
      {"2, 1.0, 0.0, 0.0", "0, 1.0, 0.0, 0.0", "0, 1.0, 0.0, 0.0", "node id 0 is out of 1 to 4294967295"},
      {"2, 1.0, 0.0, 0.0", "-2, 1.0, 0.0, 0.0", "-2, 1.0", "node id -2 is out of 1 to 4294967295"},
      {"2, 1.0, 0.0, 0.0", "4294967298, 1.0, 0.0, 0.0", "4294967298", "node id 4294967298 is out of 1 to 4294967295"},
      {"1, 1, 2, 5, 4", "1, 1, 2, 55, 4", "55", "element 1 names the unknown node 55"},
      {"7, 8, 11, 10\n", "7, 8, 11, 10, 12\n", "10, 12", "an element line with more than 8 nodes"},
      {"TYPE=361", "TYPE=732", "732", "element type 732 is not supported"},
      {"X0\n1, 4", "X0\n1, x4", "x4", "\"x4\" is no id"},
      {"X0\n1, 4\n7, 10", "X0\n1, 4\n7, 77", "77", "node group X0 names the unknown node 77"},
      {"X0\n1, 4\n7, 10", "X0, GENERATE\n1, 4\n7, 77", "7, 77", "node group X0 names the unknown node 13"},
      {"X0\n1, 4\n7, 10", "X0, GENERATE\n1, 4\n10, 7", "10, 7", "node group X0: the GENERATE range 10 to 7 by 1 holds no id"},
      {"X0\n1, 4\n7, 10", "X0, GENERATE\n1, 4, 0", "4, 0\n!NGROUP, NGRP=X1", "node group X0: the GENERATE range 1 to 4 by 0 holds no id"},
      {"X0\n1, 4\n7, 10", "X0, GENERATE\n1, 4, 1, 2", "4, 1, 2\n!NGROUP, NGRP=X1", "node group X0: a GENERATE row needs its first and last id"},
      {"2, 4\n1, 1", "2, 4\n1, 7", "1, 7", "surface group S1: element 1 has no face 7"},
      {"1000.0, 0.25", "1000.0, abc", "abc", "\"abc\" is no number"},
      {"TYPE=SOLID", "TYPE=BEAM", "BEAM", "section type BEAM is not supported"},
  };
  const std::vector<Case> deckCases = {
      {" X1, 2, 0.5", " X1, 2, abc", "abc", "!CLOAD: \"abc\" is no number"},
      {" X0, 2, 2, 0.0", " X0, 2, 9, 0.0", "2, 9", "!BOUNDARY: degree of freedom 9 out of 1 to 6"},
      {"!EIGEN", "!FOO", "!FOO", "unknown card !FOO"},
      {"TYPE=STATIC", "TYPE=STIFF", "STIFF", "unknown solution type STIFF"},
      {" 3, 1.0e-8", " 3.5, 1.0e-8", "3.5", "!EIGEN: \"3.5\" is no integer"},
      {" 3, 1.0e-8", " 200000, 1.0e-8", "200000", "!EIGEN: the number of modes must be from 1 to 100000"},
      {" 3, 1.0e-8", " 0, 1.0e-8", " 0, 1.0e-8", "!EIGEN: the number of modes must be from 1 to 100000"},
      {" LOAD, 1", " LOAD, one", "one", "!STEP: \"one\" is no integer"},
      {" 1e-09\n 1e-09", " 1e-09\n 1e-O9", "1e-O9", "!DENSITY: \"1e-O9\" is no number"},
  };
  // Each case's file, read by its reader, is refused naming the line that holds `bad`.
  const auto expectRefusedAt = [&](const std::vector<Case>& cases, const std::string& valid, const std::string& name,
                                   const std::function<bool(std::string&)>& refuses) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.by);
      std::string text = valid;
      text.replace(text.find(c.replaced), c.replaced.size(), c.by);
      writeFile(dir + "/" + name, text);
      std::string error;
      EXPECT_TRUE(refuses(error));
      EXPECT_NE(error.find("File: " + name + ", line " + std::to_string(lineOf(text, c.bad)) + ": " + c.message), std::string::npos)
          << error;
    }
  };
  expectRefusedAt(meshCases, mesh(), "m.msh", [](std::string& error) {
    HecmwMesh m;
    return !hecmw_read_entire_mesh({"m.msh"}, m, error);
  });
  expectRefusedAt(deckCases, deck(), "c.cnt", [](std::string& error) {
    FstrControl ctrl;
    return fstr_read_control("c.cnt", ctrl, error) == -1;
  });
  HECMW_ctrl_finalize();
}

// Groups given as GENERATE ranges ("first, last[, increment]" rows) hold every id of their
// ranges, where the rows were read as lists of ids (1, 12, 3 was the nodes 1, 3 and 12).
TEST(SolverReaders, GeneratedGroupsHoldTheirRanges) {
  const std::string dir = makeStudy("reader-generate");
  writeFile(dir + "/hecmw_ctrl.dat", "!MESH, NAME=fstrMSH, TYPE=HECMW-ENTIRE\n m.msh\n!CONTROL, NAME=fstrCNT\n c.cnt\n");
  ASSERT_EQ(HECMW_ctrl_init_workdir(dir, "hecmw_ctrl.dat"), 0);
  struct Case {
    std::string block;
    std::string group;
    std::vector<long long> ids;
  };
  const std::vector<Case> cases = {
      {"!NGROUP, NGRP=G, GENERATE\n1, 12, 3\n", "G", {1, 4, 7, 10}},
      {"!NGROUP, NGRP=G, GENERATE\n2, 3\n5, 6\n", "G", {2, 3, 5, 6}},
      {"!NGROUP, NGRP=G, GENERATE\n1, 12\n", "G", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"!NGROUP, NGRP=G, GENERATE\n12, 12\n", "G", {12}},
      // An increment past the largest id: the first id only, no wrap of the count.
      {"!NGROUP, NGRP=G, GENERATE\n1, 9223372036854775807, 9223372036854775807\n", "G", {1}},
      {"!EGROUP, EGRP=F, GENERATE\n1, 2\n", "F", {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    std::string text = mesh();
    text.replace(text.find("!END"), 0, c.block);
    writeFile(dir + "/m.msh", text);
    HecmwMesh m;
    std::string error;
    ASSERT_TRUE(hecmw_read_entire_mesh({"m.msh"}, m, error)) << error;
    std::vector<long long> ids;
    if (c.group == "F") {
      for (int e : m.egroups.at(c.group)) ids.push_back(m.elements[std::size_t(e)].id);
    } else {
      for (int n : m.ngroups.at(c.group)) ids.push_back(m.node_id[std::size_t(n)]);
    }
    EXPECT_EQ(ids, c.ids);
  }
  HECMW_ctrl_finalize();
}
