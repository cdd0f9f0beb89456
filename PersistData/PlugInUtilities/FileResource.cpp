#include "FileResource.h"

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

FILE* FileObject::obtainResource(Args& args) const
{
  // Exactly the file named: a second try under another spelling could open (and, with
  // delete-on-close, later remove) a different file.
  if (args.mFilename.empty() || args.mMode.empty())
  {
    return nullptr;
  }
  return std::fopen(args.mFilename.c_str(), args.mMode.c_str());
}

void FileObject::releaseResource(Args& args, FILE* file) const
{
  // Remember which file is open, so that only that file is removed.
  struct stat opened;
  const bool known = ::fstat(::fileno(file), &opened) == 0;
  std::fclose(file);
  if (!args.mDeleteOnClose || args.mFilename.empty() || !known)
  {
    return;
  }
  struct stat named;
  if (::lstat(args.mFilename.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino)
  {
    std::remove(args.mFilename.c_str());
  }
}
