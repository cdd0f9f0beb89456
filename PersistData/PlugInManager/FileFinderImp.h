#pragma once

#include "FileFinder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QList>

class FileFinderImp : public FileFinder
{
public:
  FileFinderImp();
  ~FileFinderImp() override;

  bool findFile(const std::string& path, const std::string& pattern, bool all) override;
  bool findNextFile() override;
  double getLength() const override;
  std::string getFileName() const override;
  std::string getFilePath() const override;
  bool getFileTitle(std::string& title) const override;
  bool getFullPath(std::string& path) const override;
  void getLastAccessTime(DateTime& time) const override;
  void getLastModificationTime(DateTime& time) const override;
  bool isDots() const override;
  bool isDirectory() const override;
  bool isReadOnly() const override;

private:
  // The current entry, or null before the first and after the last.
  const QFileInfo* current() const;
  void setTime(DateTime& time, bool access) const;

  QDir mDirectory;
  QFileInfoList mEntries;
  qsizetype mCurrent; // -1 (or past the end): no current entry
};
