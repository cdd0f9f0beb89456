#pragma once

// C files held by a kvResource:
//
//   FileResource file("/tmp/data.txt", "rt");
//   if (file.get() != nullptr) { ... fgets(buffer, size, file.get()) ... }   // closed at the end
//
// The file is opened exactly as named. With deleteOnClose set, the file that was opened is
// removed once it is closed, and only that file: when the name leads to another file by then
// (renamed or replaced meanwhile), nothing is removed.

#include "kvResource.h"

#include <cstdio>
#include <string>

class FileObject
{
public:
  struct Args
  {
    std::string mFilename;
    std::string mMode;
    bool mDeleteOnClose = false;
  };

  FILE* obtainResource(Args& args) const;
  void releaseResource(Args& args, FILE* file) const;
};

class FileResource : public kvResource<FILE, FileObject>
{
public:
  FileResource(const std::string& filename, const std::string& mode, bool deleteOnClose = false)
    : kvResource<FILE, FileObject>(args(filename, mode, deleteOnClose))
  {
  }

private:
  static FileObject::Args args(const std::string& filename, const std::string& mode,
                               bool deleteOnClose)
  {
    FileObject::Args result;
    result.mFilename = filename;
    result.mMode = mode;
    result.mDeleteOnClose = deleteOnClose;
    return result;
  }
};
