// The mesher program's helpers called directly: unit names for the geometry kernel, the
// messages of the result codes, and the two helpers that the run does not reach.

#include <gtest/gtest.h>

#include <Interface_Static.hxx>
#include <Standard_DomainError.hxx>
#include <STEPControl_Controller.hxx>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "MesherEnvironment.h"
#include "MesherLengthUnit.h"
#include "MesherTools.h"
#include "RunStopMessage.h"

// Each unit is checked twice: by the name it maps to and by what setting it does to the kernel's
// parameters. Matching ignores case but is otherwise exact, so "mm " with a trailing blank and the
// spelled-out "millimetre" are refused.
TEST(MesherLengthUnit, ScriptUnitsMapToTheKernelsNames) {
  // Registers the STEP parameters; SetCVal returns false for a name the kernel does not know, so
  // the assertions below would stop the test without it.
  STEPControl_Controller::Init();
  struct Case {
    const char* unit;
    // Empty when the unit must be refused.
    std::optional<std::string> occt;
  };
  // "\xC2\xB5m" is the UTF-8 micro sign followed by m, and gives the same UM as plain "um".
  for (const Case& c :
       {Case{"mm", "MM"}, Case{"MM", "MM"}, Case{"m", "M"}, Case{"cm", "CM"},
        Case{"\xC2\xB5m", "UM"}, Case{"um", "UM"}, Case{"in", "INCH"}, Case{"IN", "INCH"},
        Case{"Inch", "INCH"}, Case{"ft", "FT"}, Case{"mile", "MI"}, Case{"km", "KM"},
        Case{"mil", "MIL"}, Case{"yard", std::nullopt}, Case{"nm", std::nullopt},
        Case{"", std::nullopt}, Case{"mm ", std::nullopt}, Case{"millimetre", std::nullopt}}) {
    SCOPED_TRACE(c.unit);
    EXPECT_EQ(occtLengthUnitName(c.unit), c.occt);
    // Both parameters are global to the process, so they are reset for each case; otherwise a
    // refused unit would show the values left by the unit before it.
    ASSERT_TRUE(Interface_Static::SetCVal("xstep.cascade.unit", "KM"));
    ASSERT_TRUE(Interface_Static::SetCVal("write.step.unit", "MM"));
    EXPECT_EQ(setOCCTLengthUnit(c.unit), c.occt.has_value());
    // Every name we give is one the kernel takes; a refused unit changes nothing.
    EXPECT_STREQ(Interface_Static::CVal("xstep.cascade.unit"), c.occt ? c.occt->c_str() : "KM");
    // An accepted unit turns this to CM whatever the unit is: "ft" leaves FT above and CM here.
    // For "km", whose name equals the starting KM, this line shows that the setter acted.
    EXPECT_STREQ(Interface_Static::CVal("write.step.unit"), c.occt ? "CM" : "MM");
  }
}

TEST(MesherTools, MessagesOfTheResultCodes) {
  using kvMsh::FemMeshErrorType;
  struct Case {
    // A plain number, so that codes without a message of their own, -3 and 99, can be cast too;
    // their text repeats the number.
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
  // Copied, because the setenv below may invalidate the pointer that getenv returned.
  const std::string savedPath = oldPath ? oldPath : "";
  // Longer than the 75 characters printed, so the cut is visible.
  const std::string path(100, 'p');
  ::setenv("PATH", path.c_str(), 1);
  ::setenv("EXAMPLE_VERBOSE", "WARN", 1);
  std::ostringstream captured;
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  readEnvironmentOptions();
  ::unsetenv("EXAMPLE_VERBOSE");
  // With the variable gone the verbosity falls back to INFO, so nothing is kept from the first
  // call.
  readEnvironmentOptions();
  // Must come before `captured` is destroyed, or std::cout would keep writing to a dead buffer.
  std::cout.rdbuf(old);
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(captured.str(),
            "First 75 chars of the system path: " + path.substr(0, 75) + "\nVerbosity: WARN\n" +
                "First 75 chars of the system path: " + path.substr(0, 75) + "\nVerbosity: INFO\n");

  struct Case {
    const char* argv0;
    const char* name;
  };
  // The folder and the extension are both dropped: "./bin/kvMesher.bin" gives "kvMesher". An empty
  // argument gives an empty name.
  for (const Case& c : {Case{"/opt/korvan/bin/kvMesher", "kvMesher"}, Case{"kvMesher", "kvMesher"},
                        Case{"./bin/kvMesher.bin", "kvMesher"}, Case{"", ""}})
    EXPECT_EQ(getProgramName(c.argv0), c.name) << c.argv0;
}

// An exception that ends a run is named by its text, or by its kind when it has no text.
TEST(MesherRunStopMessage, NamesTheReasonOrTheExceptionsKind) {
  struct Case {
    std::string kind;
    const char* text;
    std::string expected;
  };
  // Null, empty and blank-only texts all count as no reason; with an empty kind as well, the
  // sentence leaves the kind out.
  for (const Case& c : {
           Case{"std::runtime_error", "disk full", "The run was stopped: disk full"},
           Case{"std::runtime_error", "", "The run was stopped by an exception std::runtime_error that gave no reason."},
           Case{"Standard_DomainError", " \t\n", "The run was stopped by an exception Standard_DomainError that gave no reason."},
           Case{"const char*", nullptr, "The run was stopped by an exception const char* that gave no reason."},
           Case{"", "", "The run was stopped by an exception that gave no reason."},
       }) {
    SCOPED_TRACE(c.kind + "|" + (c.text ? c.text : "(null)"));
    EXPECT_EQ(runStoppedMessage(c.kind, c.text), c.expected);
  }
}

TEST(MesherRunStopMessage, KindNamesAreReadable) {
  try {
    throw std::runtime_error("");
  } catch (const std::exception& e) {
    // typeid on a reference to a polymorphic class gives the thrown type, not the std::exception
    // it was caught as.
    EXPECT_EQ(exceptionKindName(typeid(e)), "std::runtime_error");
  }
  try {
    throw Standard_DomainError("");
  } catch (const Standard_Failure& e) {
    EXPECT_EQ(exceptionKindName(typeid(e)), "Standard_DomainError");
    // The kernel's failure with no text is named by its kind, never left as a bare colon.
    EXPECT_EQ(runStoppedMessage(exceptionKindName(typeid(e)), e.GetMessageString()),
              "The run was stopped by an exception Standard_DomainError that gave no reason.");
  }
}
