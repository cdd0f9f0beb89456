#pragma once

#include <string>

class DateTime;

// Lists the entries of one directory that match one wildcard pattern and steps through them:
// findFile, then findNextFile before the first entry can be read, then the queries, then
// findNextFile again until it returns false.
class FileFinder
{
public:
  // all: list directories (with "." and "..") as well as files. True when something matched.
  virtual bool findFile(const std::string& path, const std::string& pattern, bool all) = 0;
  virtual bool findNextFile() = 0;
  virtual double getLength() const = 0;
  virtual std::string getFileName() const = 0;
  // The entry's absolute directory, ending with "/".
  virtual std::string getFilePath() const = 0;
  virtual bool getFileTitle(std::string& title) const = 0;
  virtual bool getFullPath(std::string& path) const = 0;
  // Sets time (in UTC) when the entry has a valid time; leaves it alone otherwise.
  virtual void getLastAccessTime(DateTime& time) const = 0;
  virtual void getLastModificationTime(DateTime& time) const = 0;
  virtual bool isDots() const = 0;
  virtual bool isDirectory() const = 0;
  virtual bool isReadOnly() const = 0;
  virtual ~FileFinder() {}
};
