#pragma once

#include <string>

class Hdf5FileWriter;

namespace Obj {

class Application;

/// Writes the application's projects into a project file (HDF5) or a JSON database. Either is
/// written under a temporary name beside the target and renamed over it only when complete,
/// so a failed save leaves the old file as it was.
class ApplicationDPExporter {
 public:
  explicit ApplicationDPExporter(Application* application);

  /// The project file at `path`. When `previousFolder` names the project folder of the file
  /// the projects were last saved to and differs from the new one, the folders of the FEM and
  /// molecular-dynamics projects are copied into the new folder before the file replaces the
  /// old one (a folder that could not follow a file opened beside it comes from where it stayed,
  /// Application::getFolderLeftBehind, also in a save in place); a failed copy fails the save.
  /// False (with the reason on the console) for a path without extension or a folder that
  /// cannot be made; failed writes throw their "Unable to write ..." text as a std::string.
  bool save_hdf5DB(const std::string& path, const std::string& previousFolder = std::string());
  /// The JSON database at `path`, with the same folder handling.
  bool save_jsonDB(const std::string& path, const std::string& previousFolder = std::string());

  /// What a save of the project file `path` that was killed while it moved the project folders
  /// left in the folder beside the file (the earlier folders moved aside, the copies not yet in
  /// their places) is put in order for the project file that stands there: the killed save's
  /// own file takes its copies and what they replaced goes, an earlier file gets its folders
  /// back. Called by an open and by a save of the file, with the file's set held.
  static void putBackAfterKilledSaves(const std::string& path);
  /// For tests: the next save raises SIGKILL after `count` folder moves (each folder moved aside,
  /// then each copy put in its place); 0 turns it off.
  static void killAfterFolderMovesForTests(int count);

  bool abort();
  bool hasAbort() const { return mAbortSupported; }
  bool isAborted() const { return mAborted; }
  void abortIfNecessary() const;
  void finishWriting(Hdf5FileWriter& writer);

 private:
  bool mAborted = false;
  bool mAbortSupported = false;
  Hdf5FileWriter* mWriter = nullptr;
  Application* mApplication;
};

}  // namespace Obj
