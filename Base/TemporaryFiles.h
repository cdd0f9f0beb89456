#pragma once

#include <string>

namespace Viraz {

/// Temporary files that an operation writes beside its target and renames over it when it ends.
/// An operation killed before its end (or cut short by a power failure) leaves its temporary
/// file behind; the next operation on the same target removes what such operations left, never
/// the temporary file of one that still runs, in this process or another. An operation holds
/// its temporary file while it runs with a shared lock of its own open file (an open file
/// description lock: the system lets go of it however the process ends, and it does not meet
/// the locks that libraries such as HDF5 take of the same file).
class TemporaryFiles {
 public:
  /// Holds the file open as `fd` (open for reading) for the operation that writes it; false
  /// when the file system keeps no locks (the file then counts as held by every other
  /// operation too, which removes nothing).
  static bool hold(int fd);

  /// Holds the temporary file just made and open as `fd` for the operation that writes it: false
  /// when another operation took the file for a leftover and removes it or has removed it (the
  /// caller then makes another), true when it is held or the file system keeps no locks.
  static bool holdMade(int fd);

  /// Opens the temporary file just made at `path` for reading and holds it (holdMade): the
  /// descriptor, to be closed when the operation ends, or -1 when it cannot be held. `gone` is
  /// set when another operation took the file for a leftover and removes or removed it before it
  /// was held; the caller then makes another.
  static int holdNew(const std::string& path, bool& gone);

  /// Whether `rest` is a random number as QString::number(n, 36) writes it (0-9, a-z), the end
  /// of the names of temporary files that take one.
  static bool isRandomNumber(const std::string& rest);

  /// Whether `rest` is what mkstemp and mkdtemp put in place of "XXXXXX" (six of 0-9, A-Z,
  /// a-z), the end of the names of temporary files and folders that they make.
  static bool isTemplateRest(const std::string& rest);

  /// Removes the regular files in `folder` whose name is `prefix` followed by a rest that
  /// `restMatches` accepts, but `keep`, that no operation holds and that this user may open for
  /// writing.
  static void removeLeftovers(const std::string& folder, const std::string& prefix,
                              bool (*restMatches)(const std::string& rest), const std::string& keep);

  /// Removes the regular file at `path` when no operation holds it and this user may open it for
  /// writing, as removeLeftovers does each file it finds.
  static void removeLeftover(const std::string& path);

  /// Whether an operation (of another process, or through another descriptor of this one)
  /// holds the file at `path` (hold, holdMade, holdNew); false when nothing holds it, it is not
  /// there or the file system keeps no locks.
  static bool isHeld(const std::string& path);

  /// Makes a new file in `folder` whose name is `prefix` and six characters of mkstemp's, holds
  /// it (holdNew) and removes the files of such names there that operations killed while they
  /// wrote them left: the new file's path, or empty when none can be made. `hold` receives the
  /// descriptor to close when the operation is done with the file, or -1.
  static std::string makeHeld(const std::string& folder, const std::string& prefix, int& hold);

  /// Opens the temporary folder just made at `path` and holds it, as holdNew does a file (with a
  /// shared lock of the folder, which the system lets go of however the process ends): the
  /// descriptor, to be closed when the operation is done with the folder, or -1 when it cannot
  /// be held. `gone` is set when another operation took the folder for a leftover and removed it
  /// before it was held; the caller then makes another.
  static int holdNewFolder(const std::string& path, bool& gone);

  /// Makes a new folder in `folder` whose name is `prefix` and six characters of mkdtemp's and
  /// holds it (holdNewFolder), making another where another operation took the new one for a
  /// leftover before it was held: the folder's path, or empty with errno set (EBUSY when every
  /// folder made was taken; a folder that cannot be opened to be held is removed again). `hold`
  /// receives the descriptor to close when done, or -1 when there is no folder.
  static std::string makeNewHeldFolder(const std::string& folder, const std::string& prefix, int& hold);
  /// For tests: the next `count` folders makeNewHeldFolder makes are removed before they are
  /// held, as another process's look for leftovers may remove them.
  static void loseNewFoldersForTests(int count);

  /// Makes a new folder in `folder` whose name is `prefix` and six characters of mkdtemp's, holds
  /// it (holdNewFolder) and removes the folders of such names there that operations killed while
  /// they used them left: the new folder's path, or empty when none can be made. `hold` receives
  /// the descriptor to close when the operation is done with the folder, or -1.
  static std::string makeHeldFolder(const std::string& folder, const std::string& prefix, int& hold);

  /// Whether an operation, of another process or through another descriptor of this one, holds
  /// the folder at `path` with a lock of the folder (as holdNewFolder does, and as a run holds the
  /// study folder it writes into); false when nothing holds it, it is not there or the file
  /// system keeps no locks.
  static bool isFolderHeld(const std::string& path);

  /// Removes the folders in `folder` whose name is `prefix` followed by a rest that
  /// `restMatches` accepts, but `keep`, that no operation holds, with all they hold. A link of
  /// such a name is no folder of an operation and stays.
  static void removeLeftoverFolders(const std::string& folder, const std::string& prefix,
                                    bool (*restMatches)(const std::string& rest), const std::string& keep);
};

}  // namespace Viraz
