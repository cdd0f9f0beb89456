/*
 * Keeps a name as text and turns it into a path only when asked. Setting a name just stores the
 * string; the queries go through getQFileInfo, which expands the variables and re-points the one
 * QFileInfo the object owns, so even const calls can change that helper.
 */
#include "FilenameImp.h"

#include "StringUtilities.h"

#include <QtCore/QFileInfo>
#include <QtCore/QString>

namespace
{
std::string toStd(const QString& text)
{
  return text.toUtf8().toStdString();
}
} // namespace

FilenameImp::FilenameImp() : mpFileInfo(new QFileInfo)
{
  // Every question is meant to see the file system as it is now.
  mpFileInfo->setCaching(false);
}

FilenameImp::FilenameImp(const std::string& name) : FilenameImp()
{
  setFullPathAndName(name);
}

// Each copy gets a QFileInfo of its own, since the destructor deletes it.
FilenameImp::FilenameImp(const FilenameImp& other)
  : Filename(), mpFileInfo(new QFileInfo(*other.mpFileInfo)), mName(other.mName)
{
}

FilenameImp::~FilenameImp()
{
  delete mpFileInfo;
}

FilenameImp& FilenameImp::operator=(const FilenameImp& other)
{
  if (this != &other)
  {
    *mpFileInfo = *other.mpFileInfo;
    mName = other.mName;
  }
  return *this;
}

Filename& FilenameImp::operator=(const std::string& name)
{
  setFullPathAndName(name);
  return *this;
}

void FilenameImp::setFullPathAndName(const std::string& name)
{
  mName = name;
}

const QFileInfo& FilenameImp::getQFileInfo() const
{
  const std::string expanded = StringUtilities::expandVariables(mName, {});
  // A relative name such as "a.txt" differs from its absolute path, so it is set anew on each call
  // and follows a changed current directory; an absolute name is set again only when it no longer
  // matches.
  if (expanded != toStd(mpFileInfo->absoluteFilePath()))
  {
    mpFileInfo->setFile(QString::fromUtf8(expanded.data(), static_cast<qsizetype>(expanded.size())));
  }
  return *mpFileInfo;
}

std::string FilenameImp::getFullPathAndName() const
{
  const QFileInfo& info = getQFileInfo();
  // Also taken when the variables expand to nothing.
  if (info.filePath().isEmpty())
  {
    return std::string();
  }
  return toStd(info.absoluteFilePath());
}

std::string FilenameImp::getPath() const
{
  return toStd(getQFileInfo().absolutePath());
}

std::string FilenameImp::getFileName() const
{
  return toStd(getQFileInfo().fileName());
}

std::string FilenameImp::getTitle() const
{
  return toStd(getQFileInfo().baseName());
}

std::string FilenameImp::getExtension() const
{
  return toStd(getQFileInfo().completeSuffix());
}

bool FilenameImp::isDirectory() const
{
  return getQFileInfo().isDir();
}

FilenameImp::operator std::string() const
{
  return getFullPathAndName();
}

bool FilenameImp::operator==(const Filename& other) const
{
  // Compares path text, so the files need not exist and a link differs from its target.
  return other.getFullPathAndName() == getFullPathAndName();
}

bool FilenameImp::operator!=(const Filename& other) const
{
  return !(*this == other);
}
