#include "SessionItemImp.h"

#include "AppVerify.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <algorithm>

namespace
{
const char* const sSource = "PersistData/Utilities/SessionItemImp";

const QRegularExpression& separators()
{
  static const QRegularExpression expression(QStringLiteral("\\\\|/"));
  return expression;
}

// The last separator at or before position from; -1 when there is none or from is negative
// (a negative start would make Qt search from the end of the text).
qsizetype lastSeparatorAtOrBefore(const QString& name, qsizetype from)
{
  if (from < 0)
  {
    return -1;
  }
  return name.lastIndexOf(separators(), from);
}

bool isDirectory(const QString& path)
{
  return QFileInfo(path).isDir();
}
} // namespace

SessionItemImp::SessionItemImp(const std::string& id) :
  mId(id),
  mFilenameDisplay(true),
  mIdLocked(false),
  mValidSessionSaveItem(true)
{
  if (mId.empty())
  {
    LogVerificationErrorProc("mId.empty() == false", sSource, 34, nullptr);
  }
}

SessionItemImp::SessionItemImp(const std::string& id, const std::string& name) :
  mId(id),
  mName(name),
  mFilenameDisplay(true),
  mIdLocked(false),
  mValidSessionSaveItem(true)
{
  if (mId.empty())
  {
    LogVerificationErrorProc("mId.empty() == false", sSource, 45, nullptr);
  }
  else
  {
    updateFilenameDisplay();
  }
}

SessionItemImp::~SessionItemImp() = default;

SessionItemImp& SessionItemImp::operator=(const SessionItemImp& other)
{
  if (this != &other)
  {
    setName(other.mName);
    setDisplayName(other.mDisplayName);
    setDisplayText(other.mDisplayText);
    if (mFilenameDisplay != other.mFilenameDisplay)
    {
      mFilenameDisplay = other.mFilenameDisplay;
      updateFilenameDisplay();
    }
    setPropertiesPages(other.mPropertiesPages);
    setValidSessionSaveItem(other.mValidSessionSaveItem);
    mIdLocked = other.mIdLocked;
  }
  return *this;
}

const std::string& SessionItemImp::getId() const
{
  mIdLocked = true;
  return mId;
}

bool SessionItemImp::setId(const SessionItemId& id)
{
  if (mIdLocked)
  {
    return false;
  }
  mId = id.getId();
  return true;
}

const std::string& SessionItemImp::getName() const
{
  return mName;
}

void SessionItemImp::setName(const std::string& name)
{
  if (name.empty() || name == mName)
  {
    return;
  }
  mName = name;
  updateFilenameDisplay();
}

const std::string& SessionItemImp::getDisplayName(bool useNameWhenEmpty) const
{
  if (!mDisplayName.empty() || !useNameWhenEmpty)
  {
    return mDisplayName;
  }
  return getName();
}

void SessionItemImp::setDisplayName(const std::string& displayName)
{
  if (displayName != mDisplayName)
  {
    mDisplayName = displayName;
  }
}

const std::string& SessionItemImp::getDisplayText() const
{
  return mDisplayText;
}

void SessionItemImp::setDisplayText(const std::string& displayText)
{
  if (displayText != mDisplayText)
  {
    mDisplayText = displayText;
  }
}

bool SessionItemImp::hasFilenameDisplay() const
{
  return mFilenameDisplay;
}

void SessionItemImp::setFilenameDisplay(bool filenameDisplay)
{
  if (filenameDisplay != mFilenameDisplay)
  {
    mFilenameDisplay = filenameDisplay;
    updateFilenameDisplay();
  }
}

std::list<ContextMenuAction> SessionItemImp::getContextMenuActions() const
{
  return mContextMenuActions;
}

void SessionItemImp::addContextMenuAction(const ContextMenuAction& action)
{
  if (std::find(mContextMenuActions.begin(), mContextMenuActions.end(), action) == mContextMenuActions.end())
  {
    mContextMenuActions.push_back(action);
  }
}

void SessionItemImp::setContextMenuActions(const std::list<ContextMenuAction>& actions)
{
  mContextMenuActions = actions;
}

std::vector<std::string> SessionItemImp::getPropertiesPages() const
{
  return mPropertiesPages;
}

void SessionItemImp::addPropertiesPage(const std::string& pageName)
{
  if (pageName.empty() ||
      std::find(mPropertiesPages.begin(), mPropertiesPages.end(), pageName) != mPropertiesPages.end())
  {
    return;
  }
  mPropertiesPages.push_back(pageName);
}

void SessionItemImp::removePropertiesPage(const std::string& pageName)
{
  if (pageName.empty())
  {
    return;
  }
  auto found = std::find(mPropertiesPages.begin(), mPropertiesPages.end(), pageName);
  if (found != mPropertiesPages.end())
  {
    mPropertiesPages.erase(found);
  }
}

void SessionItemImp::setPropertiesPages(const std::vector<std::string>& pages)
{
  mPropertiesPages = pages;
}

bool SessionItemImp::isValidSessionSaveItem() const
{
  return mValidSessionSaveItem;
}

void SessionItemImp::setValidSessionSaveItem(bool isValid)
{
  mValidSessionSaveItem = isValid;
}

bool SessionItemImp::serialize(SessionItemSerializer&) const
{
  return false;
}

bool SessionItemImp::deserialize(SessionItemDeserializer&)
{
  return false;
}

bool SessionItemImp::canRename() const
{
  return false;
}

bool SessionItemImp::rename(const std::string& newName, std::string&)
{
  setName(newName);
  setDisplayName(std::string());
  const bool isFile = QFileInfo(QString::fromStdString(newName)).isFile();
  if (isFile != mFilenameDisplay)
  {
    mFilenameDisplay = isFile;
    updateFilenameDisplay();
  }
  return true;
}

// The display name is the part of the name below the longest leading directory that exists:
// first the whole directory part is tried; failing that, the name must start with an existing
// directory, and the search walks from the second-to-last separator towards the front.
void SessionItemImp::updateFilenameDisplay()
{
  if (!mFilenameDisplay)
  {
    return;
  }

  const QString name = QString::fromUtf8(mName.data(), static_cast<qsizetype>(mName.size()));
  qsizetype pos = name.lastIndexOf(separators());
  qsizetype searchFrom = -1;
  QString displayName;
  QString displayText;
  while (pos != -1)
  {
    const bool isDir = isDirectory(name.left(pos + 1));
    if (isDir)
    {
      if (searchFrom >= 0)
      {
        pos = lastSeparatorAtOrBefore(name, searchFrom);
        searchFrom = -2;
        continue;
      }
      displayName = name.mid(pos + 1);
      displayText = name;
      break;
    }
    if (searchFrom >= 0)
    {
      break;
    }
    if (searchFrom == -1)
    {
      searchFrom = pos - 1;
      const qsizetype first = name.indexOf(separators());
      if (first == pos)
      {
        break;
      }
      pos = first;
      continue;
    }
    pos = lastSeparatorAtOrBefore(name, pos - 1);
  }

  setDisplayName(displayName.toStdString());
  setDisplayText(displayText.toStdString());
}

std::string SessionItemImp::generateUniqueId()
{
  const QString strId = QUuid::createUuid().toString(QUuid::WithBraces);
  if (strId.isEmpty())
  {
    LogVerificationErrorProc("strId.isEmpty() == false", sSource, 92, nullptr);
    return std::string();
  }
  return strId.toStdString();
}

void SessionItemImp::updateSessionExplorer()
{
}
