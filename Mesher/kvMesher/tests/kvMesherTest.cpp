// The mesher program run as the GUI runs it: command lines, refused scripts and units, and
// bodies meshed end to end, with the files checked by gmsh, meshio and h5dump.

#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "MeshEnums.h"
#include "MesherFactory.h"
#include "kvMesherTestSupport.h"

using namespace kvmesher_test;
namespace fs = std::filesystem;

namespace {

const std::string kHelp =
    "Allowed options:\n"
    "  -h [ --help ]          produce help message\n"
    "  -d [ --directory ] arg set working directory\n"
    "  -i [ --input ] arg     set input script file name\n"
    "\n";

const std::string kPositional =
    "error: too many positional options have been specified on the command line\n";

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

Json::Value readJson(const std::string& path) {
  Json::Value root;
  EXPECT_TRUE(Json::Reader().parse(readText(path), root)) << path;
  return root;
}

// The box (xmin, ymin, zmin, xmax, ymax, zmax) of a body whose diagonal is 24.
Json::Value box() {
  Json::Value v(Json::arrayValue);
  for (double x : {0.0, 0.0, 0.0, 8.0, 16.0, 16.0}) v.append(x);
  return v;
}

void writeJson(const std::string& path, const Json::Value& root) {
  writeText(path, Json::StyledWriter().write(root));
}

}  // namespace

TEST(kvMesherCommandLine, OptionsAndTheirErrors) {
  const std::string empty = freshFolder("options-empty");
  const std::string noScript = freshFolder("options-no-script");
  // A working directory that is a file: the message says so, not that the script is missing.
  const std::string plainFile = freshFolder("options-plain-file") + "/plain.txt";
  std::ofstream(plainFile) << "no folder\n";
  // A script that is no JSON text: the reason gives the place, in words of its own.
  const std::string emptyScript = freshFolder("options-empty-script");
  std::ofstream(emptyScript + "/minput.json") << "";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> out;  // parts of standard output, in order
    std::string err;               // standard error, exactly
  };
  const std::vector<Case> cases{
      // The help alone, whatever else is given; no hub and no script read.
      {{"-h", "-d", noScript, "-i", "x.json"}, 0, {kHelp}, ""},
      {{"--help"}, 0, {kHelp}, ""},
      {{"-x"}, 1, {}, "error: unrecognised option '-x'\n"},
      {{"-i", "a.json", "-i", "b.json"},
       1,
       {},
       "error: option '--input' cannot be specified more than once\n"},
      {{"-d"}, 1, {}, "error: the required argument for option '--directory' is missing\n"},
      // A word that is no option names nothing the program reads: it would run the script of
      // another folder (the program's own) or leave the word unread.
      {{"minput.json"}, 1, {}, kPositional},
      {{"-d", noScript, "-i", "minput.json", "extra"}, 1, {}, kPositional},
      {{"-d", noScript, "--", "-i"}, 1, {}, kPositional},
      {{"-d", "", "-i", "minput.json"},
       1,
       {"Working directory was set to \n", "Reading mesh input scripts...\n",
        "Cannot find the mesh input script.\n"},
       "Error: Cannot find the mesh input script. (code 10)\n"},
      {{"-d", empty, "-i", ""},
       1,
       {"Reading mesh input scripts...\n", "Cannot find the mesh input script.\n"},
       "Error: Cannot find the mesh input script. (code 10)\n"},
      {{"-d", noScript},
       1,
       {"\nInput script file was not set. Using minput.json instead.\n",
        "Working directory was set to " + noScript + "\n", "Reading mesh input scripts...\n",
        "Failed to read mesh input script.\n"},
       "Error: Failed to read mesh input script. (code 6): " + noScript +
           "/minput.json is not there.\n"},
      {{"-d", plainFile},
       1,
       {"Working directory was set to " + plainFile + "\n", "Reading mesh input scripts...\n",
        "Failed to read mesh input script.\n"},
       "Error: Failed to read mesh input script. (code 6): " + plainFile + " is not a folder.\n"},
      {{"-d", emptyScript},
       1,
       {"Reading mesh input scripts...\n", "Failed to read mesh input script.\n"},
       "Error: Failed to read mesh input script. (code 6): it is no JSON document: parse error at "
       "line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', "
       "'{', or a literal.\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += "[" + a + "] ";
    SCOPED_TRACE(line);
    const RunResult run = runMesher(c.args, 30);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err);
    if (c.exitCode == 0) {
      EXPECT_EQ(run.out, c.out.front());
    } else {
      std::size_t at = 0;
      for (const std::string& part : c.out) {
        const std::size_t found = run.out.find(part, at);
        EXPECT_NE(found, std::string::npos) << "missing: " << part << "\nin:\n" << run.out;
        if (found != std::string::npos) at = found + part.size();
      }
      EXPECT_FALSE(contains(run.out, "Meshing completed."));
    }
  }
  EXPECT_TRUE(entriesOf(empty).empty());
  EXPECT_TRUE(entriesOf(noScript).empty());
}

TEST(kvMesherCommandLine, WithoutOptionsTheProgramFolderIsTheWorkingDirectory) {
  // A copy of the program in a folder of its own, beside a script that does not read.
  const std::string folder = freshFolder("program-folder");
  const std::string program = folder + "/kvMesher";
  fs::copy_file(KVMESHER_PROGRAM, program);
  writeText(folder + "/minput.json", "{ not a script");
  const RunResult run = runProgram(program, {}, 30);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out,
            "\nInput script file was not set. Using minput.json instead.\n"
            "Working directory was not set. Using the current executable file " +
                fs::canonical(folder).string() +
                " directory instead.\n"
                "Reading mesh input scripts...\n"
                "Failed to read mesh input script.\n");
  EXPECT_EQ(entriesOf(folder), (std::set<std::string>{"kvMesher", "minput.json"}));
}

// Scripts that the reader or the hub refuse, and units the geometry kernel cannot read STEP
// lengths in: each stops with its code and message before anything is meshed or written.
#define E6 "Error: Failed to read mesh input script. (code 6)"
const std::string kNoPartFormat =
    "Error: The mesh files are not written: \"outputMesh\" names no format of part files, "
    "which are written as unv, vtu, pvtu, cgns or kvmsh.\n";

TEST(kvMesherScripts, RefusedScriptsAndUnitsStopBeforeMeshing) {
  struct Case {
    const char* name;
    std::function<void(Json::Value&)> change;
    int exitCode;
    std::string err;
    std::string geometryCopy = {};  // a copy of the STEP body under this name, when given
    std::string folder = {};        // a folder of this name in the working folder, when given
    std::string link = {};          // a symbolic link of this name to that folder, when given
    std::function<void(const std::string&)> make = {};  // makes other entries in the working folder
  };
  const std::vector<Case> cases{
      {"s2m outside", [](Json::Value& v) { v["s2mfile"] = "../../s2m.h5"; }, 1,
       "Error: Failed to read mesh input script. (code 6): \"s2mfile\" is not a plain file name in the folder.\n"},
      {"absolute geometry", [](Json::Value& v) { v["regions"][0]["shapeFile"] = "/etc/passwd"; }, 1,
       "Error: Failed to read mesh input script. (code 6): region 1 of \"regions\" (id 1): \"shapeFile\" is not a "
       "plain file name in the folder.\n"},
      {"log outside", [](Json::Value& v) { v["logFile"] = "../log"; }, 1,
       "Error: Failed to read mesh input script. (code 6): \"logFile\" is not a plain file name in the folder.\n"},
      {"negative size", [](Json::Value& v) { v["regions"][0]["maxElemSize"] = -1.0; }, 1,
       "Error: Failed to read mesh input script. (code 6): region 1 of \"regions\" (id 1): \"maxElemSize\" is not a "
       "finite number above 0.\n"},
      {"no threads", [](Json::Value& v) { v["nThreads"] = 0; }, 1,
       "Error: Failed to read mesh input script. (code 6): \"nThreads\" is 0.\n"},
      {"dimension 7", [](Json::Value& v) { v["dim"] = 7; }, 1,
       "Error: Failed to read mesh input script. (code 6): \"dim\" holds a value of the wrong type or out of its "
       "range.\n"},
      // Keys of the wrong type and keys that are missing: the reason names the key.
      {"size as text", [](Json::Value& v) { v["regions"][0]["maxElemSize"] = "4"; }, 1,
       E6 ": region 1 of \"regions\" (id 1): \"maxElemSize\" holds a value of the wrong type "
          "or out of its range.\n"},
      {"binary as text", [](Json::Value& v) { v["binary"] = "yes"; }, 1,
       E6 ": \"binary\" holds a value of the wrong type or out of its range.\n"},
      {"regions as an object", [](Json::Value& v) { v["regions"] = Json::Value(Json::objectValue); },
       1, E6 ": \"regions\" holds a value of the wrong type or out of its range.\n"},
      {"no geometry kind", [](Json::Value& v) { v.removeMember("inputShape"); }, 1,
       E6 ": \"inputShape\" is missing.\n"},
      {"unknown mesh format", [](Json::Value& v) { v["outputMesh"] = "gmsh"; }, 1,
       E6 ": \"outputMesh\" is \"gmsh\", which names no mesh file format.\n"},
      {"region count", [](Json::Value& v) { v["nRegions"] = 2; }, 1,
       E6 ": \"regions\" holds 1 regions, \"nRegions\" says 2.\n"},
      // A second region of an id would take the place of the first, which would be left out.
      {"two regions of one id",
       [](Json::Value& v) {
         Json::Value second = v["regions"][0];
         v["regions"].append(second);
         v["nRegions"] = 2;
       },
       1, E6 ": regions 1 and 2 of \"regions\" both have the id 1.\n"},
      {"unit furlong", [](Json::Value& v) { v["lengthUnit"] = "furlong"; }, 5,
       "Error: The length unit \"furlong\" is not supported.\n"},
      {"unit yard", [](Json::Value& v) { v["lengthUnit"] = "yard"; }, 5,
       "Error: The length unit \"yard\" is not supported.\n"},
      // A run on BREP geometry sets up no STEP reading, and refuses the unit all the same.
      {"unit furlong, BREP geometry",
       [](Json::Value& v) {
         v["lengthUnit"] = "furlong";
         v["inputShape"] = "brep";
         v["regions"][0]["shapeFile"] = "Geom1.brep";
       },
       5, "Error: The length unit \"furlong\" is not supported.\n"},
      {"mesher 3", [](Json::Value& v) { v["mesher"] = 3; }, 1,
       "Error: Failed to read mesh input script. (code 6): \"mesher\" is 3, which names no mesher.\n"},
      {"mesher -1", [](Json::Value& v) { v["mesher"] = -1; }, 1,
       "Error: Failed to read mesh input script. (code 6): \"mesher\" is -1, which names no mesher.\n"},
      {"mesher 7", [](Json::Value& v) { v["mesher"] = 7; }, 1,
       "Error: Failed to read mesh input script. (code 6): \"mesher\" is 7, which names no mesher.\n"},
      {"external gmsh", [](Json::Value& v) { v["mesher"] = 2; }, 2,
       "Error: Meshing failed: RunMesh() is not implemeted. (code 8)\n"},
      // Sizes that would ask for an unbounded number of elements: below a millionth of the
      // region's diagonal (here 24 mm), also through the refinement or a local size.
      {"size of a micrometre fraction",
       [](Json::Value& v) {
         v["regions"][0]["boundingBox"] = box();
         v["regions"][0]["maxElemSize"] = 2e-5;
       },
       2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): an element size of part 1 "
       "(2e-05) is below a millionth of its bounding box diagonal (24).\n"},
      {"refinement by ten million",
       [](Json::Value& v) {
         v["regions"][0]["boundingBox"] = box();
         v["regions"][0]["refinement"] = 1e7;
       },
       2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): an element size of part 1 "
       "(4e-07) is below a millionth of its bounding box diagonal (24).\n"},
      {"local size",
       [](Json::Value& v) {
         v["regions"][0]["boundingBox"] = box();
         Json::Value sizing;
         sizing["objId"] = 5;
         sizing["sizeMax"] = 1e-9;
         v["regions"][0]["sizings"].append(sizing);
       },
       2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): an element size of part 1 "
       "(1e-09) is below a millionth of its bounding box diagonal (24).\n"},
      // A local size is placed by its kind: one of a kind the meshers do not know (a typo, a
      // kind left out) would be left out and the body meshed at the global size.
      {"local size on a wire",
       [](Json::Value& v) {
         Json::Value sizing;
         sizing["objId"] = 5;
         sizing["entityType"] = "Wire";
         sizing["entityIds"].append(1);
         sizing["sizeMax"] = 1.0;
         v["regions"][0]["sizings"].append(sizing);
       },
       2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): part 1 has the local size 5 "
       "on sub-shapes of the kind \"Wire\", which is none of Body, Face, Edge and Vert.\n"},
      {"local size on a face in lower case",
       [](Json::Value& v) {
         Json::Value sizing;
         sizing["objId"] = 6;
         sizing["entityType"] = "face";
         sizing["entityIds"].append(3);
         sizing["sizeMax"] = 1.0;
         v["regions"][0]["sizings"].append(sizing);
       },
       2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): part 1 has the local size 6 "
       "on sub-shapes of the kind \"face\", which is none of Body, Face, Edge and Vert.\n"},
      {"local size without a kind",
       [](Json::Value& v) {
         Json::Value sizing;
         sizing["objId"] = 7;
         sizing["entityIds"].append(3);
         sizing["sizeMax"] = 1.0;
         v["regions"][0]["sizings"].append(sizing);
       },
       2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): part 1 has the local size 7 "
       "on sub-shapes of no kind (\"entityType\"), which is none of Body, Face, Edge and Vert.\n"},
      // So is a boundary layer that names no edge (its edges given under the local sizes' key).
      {"boundary layer on no edge",
       [](Json::Value& v) {
         Json::Value layer;
         layer["objId"] = 8;
         layer["entityIds"].append(3);
         layer["firstLayerHeight"] = 0.2;
         layer["maxLayers"] = 3;
         layer["growthRate"] = 1.2;
         v["regions"][0]["inflations"].append(layer);
       },
       2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): part 1 has the boundary-layer "
       "control 8 on no edge (its \"entities\" list is empty).\n"},
      // Nothing to mesh: refused as input, not reported as part files that were not written.
      {"no regions",
       [](Json::Value& v) {
         v["nRegions"] = 0;
         v["regions"] = Json::Value(Json::arrayValue);
       },
       2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): the script has no regions.\n"},
      // The mesh group is what the part files are read back under: a script that names none
      // gave files that the mesh file reader refuses (code 17).
      {"mesh id 0", [](Json::Value& v) { v["meshId"] = 0; }, 2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): the script names no mesh "
       "group (\"meshId\" is 0).\n"},
      {"no mesh id", [](Json::Value& v) { v.removeMember("meshId"); }, 2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): the script names no mesh "
       "group (\"meshId\" is 0).\n"},
      {"no region keys",
       [](Json::Value& v) {
         v.removeMember("nRegions");
         v.removeMember("regions");
       },
       2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): the script has no regions.\n"},
      // A geometry file that is not there stops the run before any region is meshed (no log).
      {"geometry missing",
       [](Json::Value& v) { v["regions"][0]["shapeFile"] = "Geom 1, \u00e9.step"; }, 2,
       "Error: Meshing failed: Failed to read shape files. (code 7): the geometry file "
       "\"Geom 1, \u00e9.step\" of part 1 is not in the working directory.\n"},
      {"no geometry file", [](Json::Value& v) { v["regions"][0]["shapeFile"] = ""; }, 2,
       "Error: Meshing failed: Failed to read shape files. (code 7): part 1 names no geometry "
       "file.\n"},
      // So does a geometry file whose suffix names no format that the meshers read, even where
      // it holds a body they could read.
      {"geometry as IGES", [](Json::Value& v) { v["regions"][0]["shapeFile"] = "Geom 1.iges"; },
       2,
       "Error: Meshing failed: Failed to read shape files. (code 7): the geometry file \"Geom "
       "1.iges\" of part 1 does not end in .step, .stp, .brep, .brp or .stl.\n",
       "Geom 1.iges"},
      {"geometry without a suffix", [](Json::Value& v) { v["regions"][0]["shapeFile"] = "Geom1"; },
       2,
       "Error: Meshing failed: Failed to read shape files. (code 7): the geometry file \"Geom1\" "
       "of part 1 does not end in .step, .stp, .brep, .brp or .stl.\n",
       "Geom1"},
      {"geometry ending in a dot",
       [](Json::Value& v) { v["regions"][0]["shapeFile"] = "Geom1."; }, 2,
       "Error: Meshing failed: Failed to read shape files. (code 7): the geometry file \"Geom1.\" "
       "of part 1 does not end in .step, .stp, .brep, .brp or .stl.\n",
       "Geom1."},
      {"netgen, geometry as IGES",
       [](Json::Value& v) {
         v["mesher"] = 1;
         v["regions"][0]["shapeFile"] = "Geom1.igs";
       },
       2,
       "Error: Meshing failed: Failed to read shape files. (code 7): the geometry file "
       "\"Geom1.igs\" of part 1 does not end in .step, .stp, .brep, .brp or .stl.\n",
       "Geom1.igs"},
      // A shape-to-mesh file that could not be written is known before anything is meshed.
      {"shape-to-mesh file as text", [](Json::Value& v) { v["s2mfile"] = "s2m.txt"; }, 4,
       "Error: The shape-to-mesh file s2m.txt is not written: its name ends neither in .h5 nor "
       "in .json.\n"},
      {"shape-to-mesh file as XML", [](Json::Value& v) { v["s2mfile"] = "s2m.xml"; }, 4,
       "Error: The shape-to-mesh file s2m.xml is not written: its name ends neither in .h5 nor "
       "in .json.\n"},
      {"shape-to-mesh file over the script", [](Json::Value& v) { v["s2mfile"] = "minput.json"; },
       4,
       "Error: The shape-to-mesh file minput.json is not written: it would replace the mesh "
       "input script.\n"},
      {"no shape-to-mesh file", [](Json::Value& v) { v.removeMember("s2mfile"); }, 4,
       "Error: The shape-to-mesh file  is not written: the script names no shape-to-mesh file "
       "(s2mfile).\n"},
      // A folder of its name cannot be replaced by the file: found before meshing, where the
      // run meshed every region and then ended with 3, the part files not written.
      {"shape-to-mesh file over a folder", [](Json::Value&) {}, 4,
       "Error: The shape-to-mesh file s2m.h5 is not written: it is a folder.\n", "", "s2m.h5"},
      // So is a link that leads to a folder: the file would go where the link leads.
      {"shape-to-mesh file as a link to a folder", [](Json::Value& v) { v["s2mfile"] = "linked.h5"; }, 4,
       "Error: The shape-to-mesh file linked.h5 is not written: it is a folder.\n", "", "a folder",
       "linked.h5"},
      // Nor can it replace a named pipe, a socket or a device.
      {"shape-to-mesh file over a named pipe", [](Json::Value&) {}, 4,
       "Error: The shape-to-mesh file s2m.h5 is not written: it is a named pipe.\n", "", "", "",
       [](const std::string& folder) { ASSERT_EQ(::mkfifo((folder + "/s2m.h5").c_str(), 0600), 0); }},
      {"shape-to-mesh file over a socket", [](Json::Value&) {}, 4,
       "Error: The shape-to-mesh file s2m.h5 is not written: it is a socket.\n", "", "", "",
       [](const std::string& folder) {
         // Bound by a name relative to the folder: its full path may be longer than a socket's
         // address takes.
         const fs::path before = fs::current_path();
         fs::current_path(folder);
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "s2m.h5");
         const int bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         ::close(s);
         fs::current_path(before);
         ASSERT_EQ(bound, 0);
       }},
      {"shape-to-mesh file as a link to a device", [](Json::Value& v) { v["s2mfile"] = "null.h5"; }, 4,
       "Error: The shape-to-mesh file null.h5 is not written: it is a device.\n", "", "", "",
       [](const std::string& folder) { fs::create_symlink("/dev/null", folder + "/null.h5"); }},
      // So are part files in a format they are not written in (a deck or another mesh format
      // that scripts name): no region is meshed for files that cannot be written.
      {"part files as Nastran", [](Json::Value& v) { v["outputMesh"] = "bdf"; }, 3, kNoPartFormat},
      {"part files as gmsh", [](Json::Value& v) { v["outputMesh"] = "msh"; }, 3, kNoPartFormat},
      {"part files as legacy VTK", [](Json::Value& v) { v["outputMesh"] = "vtk"; }, 3,
       kNoPartFormat},
      {"topology 7", [](Json::Value& v) { v["regions"][0]["topoType"] = 7; }, 2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): part 1 has the unknown "
       "topology type 7.\n"},
      {"no topology", [](Json::Value& v) { v["regions"][0]["topoType"] = 0; }, 2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): part 1 has the unknown "
       "topology type 0.\n"},
      {"STL region of a STEP file", [](Json::Value& v) { v["regions"][0]["topoType"] = 6; }, 2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): part 1 is an STL region but "
       "its geometry file is not an STL file.\n"},
      {"solid of an STL file", [](Json::Value& v) { v["regions"][0]["shapeFile"] = "Geom1.STL"; },
       2,
       "Error: Meshing failed: Invalid mesh input data. (code 9): part 1 has an STL file as "
       "geometry but is no STL region.\n"},
      // Just above the limit the script reaches the hub (which has no back end for type 2).
      {"size above the limit",
       [](Json::Value& v) {
         v["regions"][0]["boundingBox"] = box();
         v["regions"][0]["maxElemSize"] = 2.5e-5;
         v["mesher"] = 2;
       },
       2, "Error: Meshing failed: RunMesh() is not implemeted. (code 8)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = freshFolder("refused");
    Script script;
    writeScript(folder, script);
    writeStep(blockWithHole(), folder + "/Geom1.step");
    if (!c.geometryCopy.empty()) fs::copy_file(folder + "/Geom1.step", folder + "/" + c.geometryCopy);
    if (!c.folder.empty()) fs::create_directory(folder + "/" + c.folder);
    if (!c.link.empty()) fs::create_directory_symlink(c.folder, folder + "/" + c.link);
    if (c.make) c.make(folder);
    Json::Value root = readJson(folder + "/minput.json");
    c.change(root);
    writeJson(folder + "/minput.json", root);
    const std::set<std::string> before = entriesOf(folder);
    const std::string scriptText = readText(folder + "/minput.json");
    const RunResult run = runMesher({"-d", folder, "-i", "minput.json"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(contains(run.out, "Meshing completed."));
    EXPECT_EQ(entriesOf(folder), before);
    EXPECT_EQ(readText(folder + "/minput.json"), scriptText);
  }
}

// The 20 x 10 x 8 block as twelve STL triangles.
std::string blockStl() {
  const double p[8][3] = {{0, 0, 0},  {20, 0, 0},  {20, 10, 0}, {0, 10, 0},
                          {0, 0, 8},  {20, 0, 8},  {20, 10, 8}, {0, 10, 8}};
  const int t[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  std::string text = "solid block\n";
  for (const auto& tri : t) {
    text += "facet normal 0 0 0\nouter loop\n";
    for (int k : tri)
      text += "vertex " + std::to_string(p[k][0]) + " " + std::to_string(p[k][1]) + " " +
              std::to_string(p[k][2]) + "\n";
    text += "endloop\nendfacet\n";
  }
  return text + "endsolid block\n";
}

// Without a bounding box in the script, sizes are measured against the geometry the region
// reads (the block, whose diagonal is 23.7 mm, in STEP, BREP or STL): one far below it stops
// the run before meshing, where the run went on without end (gmsh) or for minutes, and a size
// within it reaches the mesher.
TEST(kvMesherScripts, SizesWithoutABoxAreMeasuredAgainstTheGeometry) {
  struct Case {
    const char* name;
    const char* suffix;       // of the geometry file
    double maxSize;
    double refinement;
    double localSize;         // on Body1 when above 0
    const char* size;         // the size named in the refusal; none when the run goes on
  };
  const Case cases[] = {
      {"STEP, global size", "step", 1e-9, 1.0, 0.0, "1e-09"},
      {"STEP, size 1e-320", "step", 1e-320, 1.0, 0.0, "9.99989e-321"},
      {"STEP, refinement", "step", 1.0, 1e7, 0.0, "1e-07"},
      {"BREP, local size", "brep", 4.0, 1.0, 1e-8, "1e-08"},
      {"STL, global size", "stl", 1e-6, 1.0, 0.0, "1e-06"},
      {"STEP, size within the body", "step", 2.5e-5, 1.0, 0.0, nullptr},
      {"STL, size within the body", "stl", 2.5e-5, 1.0, 0.0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = freshFolder("no-box");
    Script script;
    writeScript(folder, script);
    const std::string geometry = std::string("Geom1.") + c.suffix;
    if (std::string(c.suffix) == "step") writeStep(blockWithHole(), folder + "/" + geometry);
    if (std::string(c.suffix) == "brep") writeBrep(blockWithHole(), folder + "/" + geometry);
    if (std::string(c.suffix) == "stl") writeText(folder + "/" + geometry, blockStl());
    Json::Value root = readJson(folder + "/minput.json");
    Json::Value& region = root["regions"][0];
    ASSERT_EQ(region["boundingBox"].size(), 0u);
    region["shapeFile"] = geometry;
    region["maxElemSize"] = c.maxSize;
    region["refinement"] = c.refinement;
    if (std::string(c.suffix) == "stl") region["topoType"] = int(kvMsh::MeshTopoStl3d);
    if (c.localSize > 0) {
      Json::Value sizing;
      sizing["objId"] = 5;
      sizing["entityType"] = "Body";
      sizing["entityIds"].append(1);
      sizing["sizeMax"] = c.localSize;
      region["sizings"].append(sizing);
    }
    // Past the checks, the external gmsh mesher has no back end (code 8): nothing is meshed.
    if (!c.size) root["mesher"] = 2;
    writeJson(folder + "/minput.json", root);
    const std::set<std::string> before = entriesOf(folder);
    const RunResult run = runMesher({"-d", folder}, 60);
    EXPECT_EQ(run.exitCode, 2) << run.out;
    if (c.size) {
      EXPECT_EQ(run.err, "Error: Meshing failed: Invalid mesh input data. (code 9): an element "
                         "size of part 1 (" + std::string(c.size) +
                             ") is below a millionth of the bounding box diagonal of its "
                             "geometry file \"" + geometry + "\" (23.7487).\n");
    } else {
      EXPECT_EQ(run.err, "Error: Meshing failed: RunMesh() is not implemeted. (code 8)\n");
    }
    EXPECT_EQ(entriesOf(folder), before);
  }
}

// The geometry's box is measured in the script's length unit, as the mesher reads the STEP
// file: the block (23.7487 mm across) is 23748.7 um, 0.023749 m (its tolerance taken in) or 0.934989 in. A size that is
// below a millionth of the body only in the unit at hand is refused, one above it goes on.
TEST(kvMesherScripts, SizesWithoutABoxAreMeasuredInTheScriptUnit) {
  struct Case {
    const char* unit;
    double maxSize;
    const char* refusal;  // the size and diagonal named; none when the run goes on
  };
  const Case cases[] = {
      {"UM", 0.01, "(0.01) is below a millionth of the bounding box diagonal of its geometry "
                   "file \"Geom1.step\" (23748.7)"},
      {"M", 1e-6, nullptr},
      {"INCH", 2e-6, nullptr},
      {"M", 1e-8, "(1e-08) is below a millionth of the bounding box diagonal of its geometry "
                  "file \"Geom1.step\" (0.023749)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.maxSize));
    const std::string folder = freshFolder("no-box-unit");
    Script script;
    writeScript(folder, script);
    writeStep(blockWithHole(), folder + "/Geom1.step");
    Json::Value root = readJson(folder + "/minput.json");
    Json::Value& region = root["regions"][0];
    ASSERT_EQ(region["boundingBox"].size(), 0u);
    region["shapeFile"] = "Geom1.step";
    region["maxElemSize"] = c.maxSize;
    root["lengthUnit"] = c.unit;
    // Past the checks, the external gmsh mesher has no back end (code 8): nothing is meshed.
    root["mesher"] = 2;
    writeJson(folder + "/minput.json", root);
    const RunResult run = runMesher({"-d", folder}, 60);
    EXPECT_EQ(run.exitCode, 2) << run.out;
    if (c.refusal)
      EXPECT_EQ(run.err, "Error: Meshing failed: Invalid mesh input data. (code 9): an element "
                         "size of part 1 " + std::string(c.refusal) + ".\n");
    else
      EXPECT_EQ(run.err, "Error: Meshing failed: RunMesh() is not implemeted. (code 8)\n");
  }
}

/// Runs the script of the folder, whose region has no bounding box, on its shape file (of the
/// topology type, when not -1) at size 1 with the mesher of no back end: a run that passes every
/// check ends with code 8 and exit 2.
RunResult runPastTheChecksWithoutABox(const std::string& folder, const char* shapeFile, int topoType,
                                      int seconds) {
  Json::Value root = readJson(folder + "/minput.json");
  Json::Value& region = root["regions"][0];
  EXPECT_EQ(region["boundingBox"].size(), 0u);
  region["shapeFile"] = shapeFile;
  if (topoType >= 0) region["topoType"] = topoType;
  region["maxElemSize"] = 1.0;
  root["mesher"] = 2;  // no back end past the checks (code 8)
  writeJson(folder + "/minput.json", root);
  const RunResult run = runMesher({"-d", folder}, seconds);
  EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
  return run;
}

// A STEP file whose records are damaged is measured for its box as the meshers read it, in a
// child process: a point record cut short ("CARTESIAN_POIN'',(0.,0.,0.));") crashed the program
// in the geometry kernel's reader before any mesher was reached. Now the box is left unmeasured
// and the run goes on to the mesher, as for any file it cannot read.
TEST(kvMesherScripts, ADamagedStepWithoutABoxDoesNotEndTheRun) {
  const std::string folder = freshFolder("no-box-damaged");
  Script script;
  writeScript(folder, script);
  const std::string step = folder + "/Geom1.step";
  writeStep(blockWithHole(), step);
  std::string text = readText(step);
  const std::size_t at = text.find("CARTESIAN_POINT('',");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, std::string("CARTESIAN_POINT('',").size(), "CARTESIAN_POIN'',");
  writeText(step, text);
  const RunResult run = runPastTheChecksWithoutABox(folder, "Geom1.step", -1, 60);
  EXPECT_EQ(run.err, "Error: Meshing failed: RunMesh() is not implemeted. (code 8)\n");
}

// Likewise a BREP file of a damaged number: a vertex's point whose last coordinate was cut
// into the one before it ("20 0-1" for "20 0 8") kept the geometry kernel's BREP reader going
// round without end in the program itself, where the meshers' import refuses the file.
TEST(kvMesherScripts, ADamagedBrepWithoutABoxDoesNotStallTheRun) {
  const std::string folder = freshFolder("no-box-damaged-brep");
  Script script;
  writeScript(folder, script);
  const std::string brep = folder + "/Geom1.brep";
  writeBrep(blockWithHole(), brep);
  std::string text = readText(brep);
  // The first vertex: "Ve", its tolerance, its point.
  const std::size_t vertex = text.find("\nVe\n");
  ASSERT_NE(vertex, std::string::npos);
  const std::size_t point = text.find('\n', vertex + 4) + 1;
  const std::size_t lineEnd = text.find('\n', point);
  const std::size_t lastBlank = text.find_last_of(' ', text.find_last_not_of(' ', lineEnd - 1));
  ASSERT_GT(lastBlank, point);
  text.replace(lastBlank, lineEnd - lastBlank, "-1");
  writeText(brep, text);
  const RunResult run = runPastTheChecksWithoutABox(folder, "Geom1.brep", -1, 30);
  // The import's own word on the file, then the mesher's.
  EXPECT_EQ(run.err, "The BREP file ends before its shapes do\n"
                     "Error: Meshing failed: RunMesh() is not implemeted. (code 8)\n");
}

// Files of other kinds given the name of an STL surface are no STL the mesher reads, so they
// give no box: the kernel's own STL reader took the bytes of HDF5 and CGNS samples for
// triangles some 1e38 across, and a size of 1 was refused as below a millionth of that.
TEST(kvMesherScripts, OtherFilesNamedStlGiveNoBox) {
  int tried = 0;
  for (const auto& sample : fs::directory_iterator(KORVAN_HOSTILE_SAMPLES)) {
    SCOPED_TRACE(sample.path().filename().string());
    const std::string folder = freshFolder("no-box-not-stl");
    Script script;
    writeScript(folder, script);
    fs::copy_file(sample.path(), folder + "/Geom1.stl", fs::copy_options::overwrite_existing);
    const RunResult run = runPastTheChecksWithoutABox(folder, "Geom1.stl", int(kvMsh::MeshTopoStl3d), 60);
    EXPECT_EQ(run.err, "Error: Meshing failed: RunMesh() is not implemeted. (code 8)\n");
    ++tried;
  }
  EXPECT_GT(tried, 5);
}

TEST(kvMesherScripts, EmptyUnitMeansMillimetres) {
  const std::string folder = freshFolder("empty-unit");
  Script script;
  script.lengthUnit = "";
  script.mesher = kvMsh::MesherGmsh;  // no back end: the run stops right after the unit
  writeScript(folder, script);
  const RunResult run = runMesher({"-d", folder});
  EXPECT_TRUE(contains(run.out,
                       "Reading mesh input scripts...\n"
                       "No input length unit, use the default MM instead.\n"))
      << run.out;
  EXPECT_EQ(run.exitCode, 2);
}
