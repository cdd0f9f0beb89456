#pragma once

// Saving an HDF5 file without ever destroying the one it replaces: the new file is written
// under a temporary name in the target's folder and renamed over the target only once it is
// complete and closed. Until commit() succeeds the old file stays as it was, byte for byte; a
// save that fails or is abandoned (the object destroyed without commit) removes the temporary
// file. A file that the user may not write is not replaced. The saved file keeps the
// permissions of the one it replaces; until it takes them it is open to the saving user alone.
//
//   Hdf5FileSave save(path);
//   if (!save.create()) report(save.getError());
//   Hdf5FileWriter writer(save.getFileHandle(), ...); ... write ...
//   if (!save.commit()) report(save.getError());
//
// The file is created with the library-version bounds of the 1.8 format or later, so that
// attributes larger than 64 KiB can be written, and closing it closes every object of it that
// is still open. The file is built in memory and written to disk by commit(), which puts in
// place only a file that was written whole and opens: a disk that cannot take it fails the
// save, and nothing of the library is left waiting for the disk.
//
// A save killed before its commit leaves its temporary file behind; the next save of the same
// file removes what such saves left, never the temporary file of a save that still runs (in
// this process or another: each holds its own, and the system lets go of it when the process
// ends).
//
// A target that is a symbolic link stays a link: the file it leads to is the one replaced, and
// the temporary file is made beside that file. Objects that store files beside the project
// (the shape folder) ask targetOfTemporary() for the name the user gave while the save runs.
//
// Those files change with the project file: each is written under the staged name that
// stageFile() gives and takes its own name, as the files that removeOnCommit() names go, once
// commit() has put the project file in place; commit() hands each to the disk before any
// rename, as it does the project file. A save that fails or is abandoned removes the staged
// files, so the project file and the files beside it stay as they were together.
//
// The project file and the files beside it are committed as one set: under an exclusive lock
// of a hidden lock file beside the project file (".<name>.lock"), the commit first records in
// that file, flushed to disk, the renames and removals it is about to make, then makes them, and
// empties the record at the end. A commit killed part way leaves the record, and the next
// reader (ReadHold) or save of the same file carries it out to its end before anything else:
// the set is then that of the killed save, whole. A reader holds the lock shared while it reads
// the set, so that no commit of another save (of this process or another) changes the project
// file or a file beside it meanwhile. The lock file goes when nothing holds it. A folder that
// takes no lock file, or a file system that keeps no locks, is read and saved unguarded, as
// before. A project file named through a symbolic link has its set beside the link; a save or a
// reader through the link holds the lock of the file the link leads to as well (first), so that
// it excludes those through the file's own name.

#include <hdf5.h>

#include <memory>
#include <string>

class Hdf5FileSave
{
public:
  explicit Hdf5FileSave(const std::string& target);
  ~Hdf5FileSave();

  Hdf5FileSave(const Hdf5FileSave&) = delete;
  Hdf5FileSave& operator=(const Hdf5FileSave&) = delete;

  // Creates the temporary file; false (with getError()) when it cannot be made.
  bool create();
  // The open temporary file, or -1. Whoever writes it may close it (Hdf5FileWriter::closeFile).
  hid_t getFileHandle() const { return mHandle; }
  const std::string& getTarget() const { return mTarget; }
  // The file that commit() replaces: the target, or the file a symbolic link there leads to.
  const std::string& getReplacedFile() const { return mReplaced; }
  const std::string& getTemporaryName() const { return mTemporary; }

  // Closes the file if it is still open and writes it to disk under its temporary name, whole
  // and flushed, so that commit() has only to rename it. On failure the temporary file is
  // removed and the target is left untouched.
  bool writeOut();
  // Writes the file out (unless writeOut() did) and renames it over the target. On failure the
  // temporary file is removed and the target is left untouched.
  bool commit();
  // Closes and removes the temporary file; the target is left untouched.
  void discard();

  const std::string& getError() const { return mError; }

  // The target of the save that is writing the temporary file `name` (as the file handle
  // names it), or an empty text when no save of this process writes a file of that name.
  static std::string targetOfTemporary(const std::string& name);
  // The staged name under which the file `file` (beside the project file) is written during
  // the save that writes the temporary file `name`: a hidden name in the file's folder that
  // ends in the file's extension, the same one for every call with that file. Empty when no
  // save of this process writes a file of that name. The name carries the count of the save's
  // temporary file, which the save holds: the look for leftovers of another save, in this process
  // or another, leaves the file from its making on while the save runs (also once a writer has
  // renamed its own new file to that name and before holdStaged).
  static std::string stageFile(const std::string& name, const std::string& file);
  // Holds the file just written under the staged name `staged` until the save that staged it
  // ends, so that the first staging of another save into that folder, which removes what saves
  // killed before their commit staged there, leaves it. False when another save removed it
  // before it was held; true also for a name that no save of this process staged.
  static bool holdStaged(const std::string& staged);
  // The file `file` goes once the save that writes the temporary file `name` is committed;
  // false when no save of this process writes a file of that name.
  static bool removeOnCommit(const std::string& name, const std::string& file);
  // The name that the staged file `staged` of a save under way takes once that save is
  // committed; empty when no save of this process staged a file of that name.
  static std::string ownNameOfStaged(const std::string& staged);

  // Holds the set of the project file `target` (as the user named it: the files beside it lie
  // beside that name) for reading while it lives: a commit of the set waits until it ends, and
  // a commit that a killed save left part way is carried out first. The caller reads the project
  // file and the files beside it while it holds. A child that a fork makes meanwhile holds it too
  // until it ends or runs another program.
  class ReadHold
  {
  public:
    explicit ReadHold(const std::string& target);
    ~ReadHold();
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

  private:
    int mFd;
    std::string mLock;
    int mReplacedFd; // the file's own set, when `target` is a symbolic link to it
    std::string mReplacedLock;
  };

  // Holds the set of the save `save` for its commit while it lives, so that the caller changes
  // what else goes with the project file under the same hold as the commit: no reader sees the
  // project file of one save with those of another. commit() takes no hold of its own meanwhile.
  // Taken once everything beside the project file is staged (the first staging into a folder
  // takes the hold itself) and given up before another save of the same set begins.
  class CommitHold
  {
  public:
    explicit CommitHold(Hdf5FileSave& save);
    ~CommitHold();
    CommitHold(const CommitHold&) = delete;
    CommitHold& operator=(const CommitHold&) = delete;

  private:
    Hdf5FileSave& mSave;
  };

  // For tests: the next commit raises SIGKILL before its `count`-th rename (the project file's is
  // the first, the staged files' follow), or, at one more than it makes, before it empties its
  // record of them. 0 turns it off.
  static void killBeforeRenameForTests(int count);

private:
  struct Image;
  struct Beside; // the files that change with the project file
  struct SetHold; // the hold of a CommitHold

  bool closeHandle();
  void releaseHold();
  bool setImageCallbacks(hid_t access);
  void forgetTemporary();
  static std::string stageFile(const std::string& name, const std::string& file, std::string& target,
                               std::string& stem, bool& first);
  static void removeStagedLeftovers(const std::string& folder, const std::string& stem, const std::string& keep);
  bool mayReplaceStaged();
  bool putStagedInPlace();
  void removeStaged();

  std::string mTarget;
  std::string mReplaced;
  std::string mTemporary;
  hid_t mHandle;
  int mHold; // holds the temporary file while the save runs (see create())
  std::unique_ptr<Image> mImage; // the memory of the file while it is built
  std::unique_ptr<Beside> mBeside;
  std::unique_ptr<SetHold> mSetHold; // while a CommitHold lives
  bool mCommitted;
  bool mWrittenOut; // the temporary file holds the whole file
  std::string mError;
};
