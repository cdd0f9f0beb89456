// The mesher program's helpers called directly: unit names for the geometry kernel, the
// messages of the result codes, and the two helpers that the run does not reach.

#include <gtest/gtest.h>

#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "MesherEnvironment.h"
#include "MesherLengthUnit.h"
#include "MesherTools.h"

TEST(MesherLengthUnit, ScriptUnitsMapToTheKernelsNames) {
  STEPControl_Controller::Init();
  struct Case {
    const char* unit;
    std::optional<std::string> occt;
  };
  for (const Case& c :
       {Case{"mm", "MM"}, Case{"MM", "MM"}, Case{"m", "M"}, Case{"cm", "CM"},
        Case{"\xC2\xB5m", "UM"}, Case{"um", "UM"}, Case{"in", "INCH"}, Case{"IN", "INCH"},
        Case{"Inch", "INCH"}, Case{"ft", "FT"}, Case{"mile", "MI"}, Case{"km", "KM"},
        Case{"mil", "MIL"}, Case{"yard", std::nullopt}, Case{"nm", std::nullopt},
        Case{"", std::nullopt}, Case{"mm ", std::nullopt}, Case{"millimetre", std::nullopt}}) {
    SCOPED_TRACE(c.unit);
    EXPECT_EQ(occtLengthUnitName(c.unit), c.occt);
    ASSERT_TRUE(Interface_Static::SetCVal("xstep.cascade.unit", "KM"));
    ASSERT_TRUE(Interface_Static::SetCVal("write.step.unit", "MM"));
    EXPECT_EQ(setOCCTLengthUnit(c.unit), c.occt.has_value());
    // Every name we give is one the kernel takes; a refused unit changes nothing.
    EXPECT_STREQ(Interface_Static::CVal("xstep.cascade.unit"), c.occt ? c.occt->c_str() : "KM");
    EXPECT_STREQ(Interface_Static::CVal("write.step.unit"), c.occt ? "CM" : "MM");
  }
}

TEST(MesherTools, MessagesOfTheResultCodes) {
  using kvMsh::FemMeshErrorType;
  struct Case {
    int code;
    const char* text;
  };
  for (const Case& c :
       {Case{6, "Failed to read mesh input script."}, Case{7, "Failed to read shape files."},
        Case{8, "RunMesh() is not implemeted."}, Case{9, "Invalid mesh input data."},
        Case{10, "Cannot find the mesh input script."}, Case{23, "Failed to write mesh files."},
        Case{0, "Meshing failed."}, Case{11, "The geometry file does not hold exactly one shape."},
        Case{-3, "Unknown meshing error -3."}, Case{99, "Unknown meshing error 99."}})
    EXPECT_EQ(kvMsh::MesherTools::GetMessageByErrorType(FemMeshErrorType(c.code)), c.text)
        << c.code;
}

TEST(MesherEnvironment, EnvironmentOptionsAndProgramName) {
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  const std::string path(100, 'p');
  ::setenv("PATH", path.c_str(), 1);
  ::setenv("EXAMPLE_VERBOSE", "WARN", 1);
  std::ostringstream captured;
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  readEnvironmentOptions();
  ::unsetenv("EXAMPLE_VERBOSE");
  readEnvironmentOptions();
  std::cout.rdbuf(old);
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(captured.str(),
            "First 75 chars of the system path: " + path.substr(0, 75) + "\nVerbosity: WARN\n" +
                "First 75 chars of the system path: " + path.substr(0, 75) + "\nVerbosity: INFO\n");

  struct Case {
    const char* argv0;
    const char* name;
  };
  for (const Case& c : {Case{"/opt/korvan/bin/kvMesher", "kvMesher"}, Case{"kvMesher", "kvMesher"},
                        Case{"./bin/kvMesher.bin", "kvMesher"}, Case{"", ""}})
    EXPECT_EQ(getProgramName(c.argv0), c.name) << c.argv0;
}
