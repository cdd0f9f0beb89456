// kvMesher: runs one mesh input script. It reads the script from the working directory, has
// the mesh hub mesh every region with the script's mesher, and writes one mesh file per part
// and the shape-to-mesh file into the working directory.
//
// Exit codes: 0 after the help and after a completed run; 1 when the options or the script
// cannot be read; 2 when meshing fails; 3 when the mesh files are not written; 4 when the
// shape-to-mesh file is not written; 5 when the length unit is refused; 6 when an exception
// ends the run. Every stop other than 0 and the option errors writes one line "Error: ..." on
// standard error; so does a run that the netgen library ends with a fatal signal, which still
// ends the process by that signal. The errors and warnings that the mesh hub, the meshers and the
// mesh file writers give through the message console go to standard error as well, ahead of that
// line. A run that fails leaves none of its mesh files and no shape-to-mesh file:
// both are written into a staging folder inside the working directory and moved beside the
// script only when everything is written, all of them or none.
//
// Once the run is over the process ends without taking its meshes apart element by element:
// the output is flushed and the exit hooks of the mesh library run, and the system takes the
// memory back in one go.

#include <unistd.h>

#include <STEPControl_Controller.hxx>
#include <Standard_Failure.hxx>
#include <boost/program_options.hpp>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "CCommonDestructor.h"
#include "PathKind.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "GeometryBox.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshHub.h"
#include "MeshComponents.h"
#include "MeshHypSettings.h"
#include "MeshInputData.h"
#include "MeshInputEntry.h"
#include "MeshSettingSizing.h"
#include "MeshTools.h"
#include "MesherLengthUnit.h"
#include "MesherTools.h"
#include "RunStopMessage.h"
#include "StagingFolder.h"

namespace po = boost::program_options;
namespace fs = std::filesystem;

namespace {

enum ExitCode {
  ExitOk = 0,
  ExitBadInput = 1,
  ExitMeshingFailed = 2,
  ExitMeshFilesNotWritten = 3,
  ExitShape2MeshNotWritten = 4,
  ExitLengthUnitRefused = 5,
  ExitException = 6
};

// The mesh hub, the meshers and the mesh file writers say through the message console why a
// step failed or what a written file left out; a console without an observer drops what it is
// given. Its errors and warnings go to standard error, its messages to standard output.
class StandardStreamsObserver : public Viraz::MsgConsoleObserver {
 public:
  StandardStreamsObserver() { bLog = false; }
  void Warning(const char* text) override { toErrors(text); }
  void Message(const char* text) override { std::cout << text << std::flush; }
  void Error(const char* text) override { toErrors(text); }
  const char* Name() override { return "kvMesher"; }

 private:
  // After what standard output holds, as the run's own errors are.
  static void toErrors(const char* text) {
    std::cout.flush();
    std::cerr << text << std::flush;
  }
};

int stop(ExitCode code, const std::string& message) {
  std::cout.flush();
  std::cerr << "Error: " << message << std::endl;
  return code;
}

std::string codeText(int code) {
  return kvMsh::MesherTools::GetMessageByErrorType(kvMsh::FemMeshErrorType(code)) + " (code " +
         std::to_string(code) + ")";
}

// The folder that holds the running program.
std::string executableDirectory() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

// Whether the script can be given to a mesher at all (the input's own check, which the hub
// repeats): returns false with the reason, for the first region that cannot be meshed.
bool scriptCanBeMeshed(const kvMsh::MeshInputData& data, std::string& why) {
  // The shape-to-mesh file names the mesh group its parts are read back under; 0 is no group,
  // and the mesh file reader refuses a file that names none.
  if (data.meshId == 0) {
    why = "the script names no mesh group (\"meshId\" is 0)";
    return false;
  }
  // A script without regions has nothing to mesh, and no part files to write.
  if (data.regions.empty()) {
    why = "the script has no regions";
    return false;
  }
  return data.check(&why);
}

// Whether the geometry file of every region is a file in the run's folder that the meshers read
// (STEP, BREP or STL, told by its suffix, as they tell it): a region whose file is missing or in
// another format is found before the regions ahead of it are meshed.
bool geometryFilesArePresent(const kvMsh::MeshInputData& data, std::string& why) {
  for (const auto& [id, entry] : data.regions) {
    const std::string& name = entry->getGeomFileName();
    const std::string part = "part " + std::to_string(id);
    if (name.empty()) {
      why = part + " names no geometry file";
      return false;
    }
    const std::size_t dot = name.rfind('.');
    std::string suffix = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : suffix) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (suffix != "step" && suffix != "stp" && suffix != "brep" && suffix != "brp" &&
        suffix != "stl") {
      why = "the geometry file \"" + name + "\" of " + part +
            " does not end in .step, .stp, .brep, .brp or .stl";
      return false;
    }
    std::error_code error;
    const fs::path path = fs::path(data.directory) / name;
    if (fs::is_regular_file(path, error)) continue;
    const std::string what = Viraz::path_kind_words(Viraz::path_kind(path.string()));
    why = "the geometry file \"" + name + "\" of " + part +
          (what.empty() ? std::string(" is not in the working directory") : " is " + what);
    return false;
  }
  return true;
}

// Whether the element sizes of every region without a bounding box of its own are within the
// extent of its geometry: the input's check measures sizes against the script's box only, and
// a size of 1e-9 on a 10 mm body without one ran without end. The geometry file is read for it
// (only for such regions); one that cannot be read is left to the mesher to report.
bool sizesFitTheGeometry(const kvMsh::MeshInputData& data, std::string& why) {
  for (const auto& [id, entry] : data.regions) {
    if (kvMsh::MeshInputEntry::boxDiagonal(entry->getBoundingBox()) > 0) continue;
    const std::string& name = entry->getGeomFileName();
    const std::vector<double> box = geometryBoundingBox((fs::path(data.directory) / name).string());
    if (!entry->checkSizesAgainst(
            box, "the bounding box diagonal of its geometry file \"" + name + "\"", &why))
      return false;
  }
  return true;
}

// Why the shape-to-mesh file of the script cannot be written, known before anything is meshed:
// it needs a name, which ends in .h5 or .json (the two forms of the file), and it must not take
// the place of the script itself or of what the file cannot replace, a folder, a named pipe, a
// socket or a device (or a link to one). Empty when it can.
std::string shape2MeshNameProblem(const std::string& name, const std::string& directory,
                                  const std::string& scriptName) {
  if (name.empty()) return "the script names no shape-to-mesh file (s2mfile)";
  const std::size_t dot = name.rfind('.');
  const std::string suffix = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (suffix != "h5" && suffix != "json") return "its name ends neither in .h5 nor in .json";
  std::error_code error;
  const fs::path file = fs::weakly_canonical(fs::path(directory) / name, error);
  const fs::path script = fs::weakly_canonical(fs::path(directory) / scriptName, error);
  if (!error && file == script) return "it would replace the mesh input script";
  // A link is followed, as the file is written where the link leads.
  // A link that leads to nothing takes the file where it leads, and one in a loop of links is
  // replaced by it, as a regular file is.
  switch (const Viraz::PathKind kind = Viraz::path_kind((fs::path(directory) / name).string())) {
    case Viraz::PathKind::Folder:
    case Viraz::PathKind::NamedPipe:
    case Viraz::PathKind::Socket:
    case Viraz::PathKind::CharacterDevice:
    case Viraz::PathKind::BlockDevice:
    case Viraz::PathKind::Other:
      return std::string("it is ") + Viraz::path_kind_words(kind);
    default:
      break;
  }
  return std::string();
}

// Whether every part got a mesh with elements of its topology's kind (volumes for solids, faces
// for shells, lines for beams): a mesher that reports success with nothing of that kind (a
// solid region whose geometry holds only a face) made no usable mesh.
bool partsHaveTheirElements(kvMsh::MeshHub& hub, const kvMsh::MeshInputData& data,
                            std::string& why) {
  for (const auto& [id, entry] : data.regions) {
    const kvMsh::KorvanMesh* part = hub.getKorvanMesh(data.meshId, id);
    const KMESHDataMesh* mesh = part && part->kmesh ? part->kmesh->get_data_mesh() : nullptr;
    if (!mesh) {
      why = "the mesher gave no mesh for part " + std::to_string(id);
      return false;
    }
    bool volume = false, face = false, line = false;
    kvMsh::MeshTools::getPrimaryElementType(entry->getSettings().topoType, int(data.dim), volume,
                                            face, line);
    const char* kind = volume ? "volume" : face ? "face" : "line";
    const int count = volume ? mesh->get_volumes_count()
                      : face ? mesh->get_number_of_faces()
                             : mesh->get_number_of_edges();
    if ((volume || face || line) && count == 0) {
      why = "the mesh of part " + std::to_string(id) + " has no " + kind + " elements";
      return false;
    }
  }
  return true;
}

// Whether a run may read geometry in a format that carries a length unit: anything but BREP
// and STL files (told by their suffixes, as the meshers tell them).
bool readsExchangeFiles(const kvMsh::MeshInputData& data) {
  if (data.inputShape == kvMsh::ShapeFileStep) return true;
  for (const auto& [id, entry] : data.regions) {
    const std::string ext = fs::path(entry->getGeomFileName()).extension().string();
    std::string lower;
    for (unsigned char c : ext) lower += char(std::tolower(c));
    if (lower != ".brep" && lower != ".brp" && lower != ".stl") return true;
  }
  return false;
}

// Has the hub mesh the regions one at a time, in ascending id as one run of all of them does,
// and stops at the first that fails; failed then names it and its geometry file, which the
// meshers' own messages need not name.
int meshRegions(kvMsh::MeshHub& hub, const kvMsh::MeshInputData& data, std::string& failed) {
  kvMsh::MeshInputData one(data);
  one.clear();
  for (const auto& [id, entry] : data.regions) {
    int result = kvMsh::FEM_MESH_INVALID_INPUT;
    if (entry) {
      one.regions[id] = new kvMsh::MeshInputEntry(*entry);
      result = hub.run_mesh(one);
      one.clear();
    }
    if (result != kvMsh::FEM_MESH_OK) {
      failed = "part " + std::to_string(id) +
               (entry ? " (the geometry file \"" + entry->getGeomFileName() + "\")" : std::string());
      return result;
    }
  }
  return kvMsh::FEM_MESH_OK;
}

// Steps after the options: read the script, set the length unit, mesh, write.
int runScript(const std::string& workingDirectory, const std::string& inputFileName) {
  kvMsh::MeshHub& hub = *kvMsh::GetMeshHub();
  kvMsh::MeshInputData data;

  std::cout << "Reading mesh input scripts..." << std::endl;
  std::string unreadable;
  const int read = hub.readMeshInputScript(workingDirectory, inputFileName, data, &unreadable);
  if (read != kvMsh::FEM_MESH_OK) {
    std::cout << kvMsh::MesherTools::GetMessageByErrorType(kvMsh::FemMeshErrorType(read))
              << std::endl;
    return stop(ExitBadInput, codeText(read) + (unreadable.empty() ? "" : ": " + unreadable + "."));
  }

  std::string unit = data.lengthUnit;
  if (unit.empty()) {
    std::cout << "No input length unit, use the default MM instead." << std::endl;
    unit = "MM";
  }
  // The unit is the one the geometry kernel reads STEP (and IGES) lengths in. Its exchange
  // machinery is set up only for a run that may read such a file: it maps several toolkits and
  // fills tables that a run on BREP or STL geometry never looks at. Every name the unit table
  // gives is one the kernel takes, so the refusal is the same either way.
  const std::string refused = "The length unit \"" + unit + "\" is not supported.";
  if (!occtLengthUnitName(unit)) return stop(ExitLengthUnitRefused, refused);
  if (readsExchangeFiles(data)) {
    STEPControl_Controller::Init();
    if (!setOCCTLengthUnit(unit)) return stop(ExitLengthUnitRefused, refused);
  }

  if (std::string why; !scriptCanBeMeshed(data, why))
    return stop(ExitMeshingFailed,
                "Meshing failed: " + codeText(kvMsh::FEM_MESH_INVALID_INPUT) + ": " + why + ".");
  if (const std::string why = shape2MeshNameProblem(data.s2mfile, workingDirectory, inputFileName);
      !why.empty())
    return stop(ExitShape2MeshNotWritten,
                "The shape-to-mesh file " + data.s2mfile + " is not written: " + why + ".");
  // Part files in a format they are not written in would fail only once every region is
  // meshed.
  if (!kvMsh::MeshComponents::isPartFileFormat(data.outputMesh))
    return stop(ExitMeshFilesNotWritten,
                "The mesh files are not written: \"outputMesh\" names no format of part files, "
                "which are written as unv, vtu, pvtu, cgns or kvmsh.");
  if (std::string why; !geometryFilesArePresent(data, why))
    return stop(ExitMeshingFailed,
                "Meshing failed: " + codeText(kvMsh::FEM_MESH_READ_SHAPE_FAILED) + ": " + why + ".");
  if (std::string why; !sizesFitTheGeometry(data, why))
    return stop(ExitMeshingFailed,
                "Meshing failed: " + codeText(kvMsh::FEM_MESH_INVALID_INPUT) + ": " + why + ".");
  // Without a back end for the mesher (code 8) no part is to blame.
  std::string failed;
  const int meshed = meshRegions(hub, data, failed);
  if (meshed == kvMsh::FEM_MESH_NOT_IMPLEMENTED)
    return stop(ExitMeshingFailed, "Meshing failed: " + codeText(meshed));
  if (meshed != kvMsh::FEM_MESH_OK)
    return stop(ExitMeshingFailed, "Meshing failed: " + codeText(meshed) + ": " + failed + ".");

  const std::vector<unsigned int> partIds = data.getPartIds();
  const std::vector<std::string> partNames = data.getPartNames();
  if (std::string why; !partsHaveTheirElements(hub, data, why))
    return stop(ExitMeshingFailed, "Meshing failed: " + why + ".");

  StagingFolder staging(workingDirectory);
  std::string why;
  if (!staging.create(why))
    return stop(ExitMeshFilesNotWritten, "The mesh files are not written: " + why);
  {
    // The files are written into the staging folder; what is printed names them where they
    // will be.
    StagedPathsInOutput finalNames(std::cout, staging);
    StagedPathsInOutput finalNamesInErrors(std::cerr, staging);
    const int written = hub.writeSeperatedSMesh(data.meshId, staging.path(), partIds,
                                                data.outputMesh, data.binary);
    if (written != kvMsh::FEM_MESH_OK)
      return stop(ExitMeshFilesNotWritten,
                  "The mesh files are not written: " + codeText(written));

    const std::string s2mPath = staging.path() + "/" + data.s2mfile;
    if (!hub.writeShape2MeshConnection(data.dim, data.meshId, s2mPath, partIds, partNames,
                                       data.outputMesh, data.binary))
      return stop(ExitShape2MeshNotWritten,
                  "The shape-to-mesh file " + data.s2mfile + " is not written.");
  }
  // The shape-to-mesh file names the part files: it comes last.
  if (!staging.commit(why, data.s2mfile))
    return stop(ExitMeshFilesNotWritten, "The mesh files are not written: " + why);

  std::cout << "Meshing completed." << std::endl;
  return ExitOk;
}

// Ends the process after a run with `code`. The meshes of the run stay where they are: freeing
// them one element at a time takes as long as writing a mesh file.
[[noreturn]] void finish(int code) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  HouseKeeping();
  std::_Exit(code);
}

int runGuarded(const std::string& workingDirectory, const std::string& inputFileName) {
  try {
    return runScript(workingDirectory, inputFileName);
  } catch (const Viraz::ExceptionHandler& e) {
    return stop(ExitException, runStoppedMessage(exceptionKindName(typeid(e)), e.what()));
  } catch (const Standard_Failure& e) {
    return stop(ExitException,
                runStoppedMessage(exceptionKindName(typeid(e)), e.GetMessageString()));
  } catch (const std::exception& e) {
    return stop(ExitException, runStoppedMessage(exceptionKindName(typeid(e)), e.what()));
  } catch (const std::string& e) {
    return stop(ExitException, runStoppedMessage("std::string", e.c_str()));
  } catch (const char* e) {
    return stop(ExitException, runStoppedMessage("const char*", e));
  } catch (...) {
    return stop(ExitException, "The run was stopped by an exception of unknown type.");
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string inputFileName = "minput.json";
  std::string workingDirectory;

  po::options_description description("Allowed options",
                                      po::options_description::m_default_line_length,
                                      po::options_description::m_default_line_length / 2);
  description.add_options()("help,h", "produce help message")(
      "directory,d", po::value<std::string>(), "set working directory")(
      "input,i", po::value<std::string>(), "set input script file name");
  try {
    po::variables_map options;
    // No positional arguments: a word that is no option is refused, not passed over.
    po::store(po::command_line_parser(argc, argv)
                  .options(description)
                  .positional(po::positional_options_description())
                  .run(),
              options);
    po::notify(options);

    if (options.count("help")) {
      std::cout << description << "\n";
      return ExitOk;
    }
    if (!options.count("input")) {
      std::cout << "\nInput script file was not set. Using " << inputFileName << " instead."
                << std::endl;
    } else {
      inputFileName = options["input"].as<std::string>();
    }
    if (!options.count("directory")) {
      workingDirectory = executableDirectory();
      std::cout << "Working directory was not set. Using the current executable file "
                << workingDirectory << " directory instead." << std::endl;
    } else {
      workingDirectory = options["directory"].as<std::string>();
      std::cout << "Working directory was set to " << workingDirectory << std::endl;
    }
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return ExitBadInput;
  } catch (...) {
    std::cerr << "Exception of unknown type!\n";
    return ExitBadInput;
  }

  // The console owns its observers.
  Viraz::MsgConsoleSingleton::Instance().connect_observer(new StandardStreamsObserver());
  finish(runGuarded(workingDirectory, inputFileName));
}
