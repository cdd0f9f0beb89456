#pragma once

#include "Filename.h"

#include <string>

class QFileInfo;

// A file name kept exactly as it was set (possibly relative, possibly holding variable
// references such as "$E(HOME)"). Every question about it expands the variables and asks the
// file system at that moment, so relative names resolve against the current directory of the
// time of the question. Variables are substituted as text; nothing is ever run through a shell.
// Two names are equal when their absolute paths are equal.
class FilenameImp : public Filename
{
public:
  FilenameImp();
  explicit FilenameImp(const std::string& name);
  FilenameImp(const FilenameImp& other);
  ~FilenameImp() override;

  void setFullPathAndName(const std::string& name) override;
  // Empty for an empty name, otherwise the absolute path with the file name.
  std::string getFullPathAndName() const override;
  std::string getPath() const override;
  std::string getFileName() const override;
  // The file name up to its first ".".
  std::string getTitle() const override;
  // Everything after the first "." of the file name.
  std::string getExtension() const override;
  bool isDirectory() const override;
  // Sets the name (through setFullPathAndName).
  Filename& operator=(const std::string& name) override;
  bool operator==(const Filename& other) const override;
  bool operator!=(const Filename& other) const override;
  operator std::string() const override;

  virtual FilenameImp& operator=(const FilenameImp& other);

  // The file information, re-pointed at the expanded name when that differs from what it shows.
  const QFileInfo& getQFileInfo() const;

private:
  QFileInfo* mpFileInfo;
  std::string mName;
};
