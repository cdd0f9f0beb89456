// The mesher library of gmsh exports its internal helpers with default visibility: a
// symbol of the same name in MeshHub would interpose, and gmsh's own calls would run our
// code (or ours gmsh's). MeshHub's element numerics therefore live in names of their own.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "MeshRepTestSupport.h"

using meshrep_test::runPeer;

namespace {

std::set<std::string> definedSymbols(const std::string& library) {
  const auto result = runPeer({KORVAN_NM, "-D", "--defined-only", library}, 60);
  EXPECT_EQ(result.exitCode, 0) << library;
  std::set<std::string> names;
  std::istringstream in(result.output);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string address, kind, name;
    if (ls >> address >> kind >> name) names.insert(name);
  }
  return names;
}

// Instantiations of the templates of the C++ standard library and of Eigen (header-only),
// which every C++ library of the process that uses them defines alike; likewise the template
// instances, type information and virtual tables that the Open CASCADE headers put into every
// library using them (the Open CASCADE libraries define them too).
bool standardLibrary(const std::string& mangled) {
  // The section bounds that the linker defines in every library.
  if (mangled == "__bss_start" || mangled == "_edata" || mangled == "_end") return true;
  static const std::regex pattern(
      "^_Z(Z|GVZ|GV|TI|TS|TV)?N?K?(St|9__gnu_cxx|5Eigen|11opencascade|"
      "[0-9]+(Standard|NCollection|TopoDS|TopTools|TopLoc|TColStd|TCollection|gp|Geom|Poly|"
      "BRep[A-Za-z]*|Bnd|Message|XSControl|STEPControl|IFSelect|Interface|TopExp)_)");
  return std::regex_search(mangled, pattern);
}

}  // namespace

TEST(Symbols, MeshHubDefinesNothingThatGmshDefines) {
  const auto gmsh = definedSymbols(KORVAN_GMSH_LIBRARY);
  const auto ours = definedSymbols(KORVAN_MESHHUB_LIBRARY);
  ASSERT_GT(gmsh.size(), 1000u);
  ASSERT_GT(ours.size(), 100u);
  // Our message reporter stands beside gmsh's under a name of its own.
  EXPECT_TRUE(gmsh.count("_ZN3Msg5ErrorEPKcz"));
  EXPECT_FALSE(ours.count("_ZN3Msg5ErrorEPKcz"));
  EXPECT_TRUE(ours.count("_ZN5kvMsh3Msg5ErrorEPKcz"));
  std::vector<std::string> shared;
  for (const auto& name : ours)
    if (gmsh.count(name) && !standardLibrary(name)) shared.push_back(name);
  std::ostringstream list;
  for (const auto& name : shared) list << "\n  " << name;
  EXPECT_TRUE(shared.empty()) << "defined by both libraries:" << list.str();
}
