#include "MessageLogImp.h"

#include "ApplicationServicesImp.h"
#include "DynamicObject.h"
#include "FilenameImp.h"
#include "MessageAdapter.h"
#include "MessageChildren.h"
#include "MessageImp.h"
#include "NumChain.h"
#include "Service.h"
#include "StepAdapter.h"
#include "StepImp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QTextStream>

#include <iostream>

const std::string& MessageLog::signalMessageAdded()
{
  static const std::string sName("MessageLog::MessageAdded");
  return sName;
}

const std::string& MessageLog::signalMessageModified()
{
  static const std::string sName("MessageLog::MessageModified");
  return sName;
}

const std::string& MessageLog::signalMessageHidden()
{
  static const std::string sName("MessageLog::MessageHidden");
  return sName;
}

const std::string& MessageLog::signalMessageDeleted()
{
  static const std::string sName("MessageLog::MessageDeleted");
  return sName;
}

const std::string& MessageLog::signalMessageDetached()
{
  static const std::string sName("MessageLog::MessageDetached");
  return sName;
}

namespace
{
bool isBatchRun()
{
  try
  {
    ApplicationServicesImp* services =
      dynamic_cast<ApplicationServicesImp*>(Service<ApplicationServices>().get());
    return services != nullptr && services->isBatch();
  }
  catch (...)
  {
    return false;
  }
}

// The entry as one line: a line break or another control character (but the tab) taken from
// a name, an action or a failure message is written as an escape (\n, \r or \xHH).
std::string oneLine(const std::string& text)
{
  static const char sDigits[] = "0123456789abcdef";
  std::string line;
  line.reserve(text.size());
  for (const char c : text)
  {
    const unsigned char code = static_cast<unsigned char>(c);
    if ((code >= 0x20 && code != 0x7f) || c == '\t')
    {
      line += c;
    }
    else if (c == '\n')
    {
      line += "\\n";
    }
    else if (c == '\r')
    {
      line += "\\r";
    }
    else
    {
      line += "\\x";
      line += sDigits[code >> 4];
      line += sDigits[code & 0xf];
    }
  }
  return line;
}
} // namespace

MessageLogImp::MessageLogImp(const char* logName, const char* path, QFile* journal)
  : mpLogFile(nullptr), mLogFileTried(false), mLogName(std::string(logName)), mpDirectory(nullptr),
    mpCurrentStep(nullptr), mpJournal(journal), mpJournalStream(nullptr)
{
  std::string directory(path);
  if (directory.empty())
  {
    // Without a log folder the logs go to the user's temporary folder, never to the root.
    directory = QDir::tempPath().toStdString();
  }
  mpDirectory = new FilenameImp(directory);

  std::string fileName = mLogName;
  for (char& c : fileName)
  {
    if (c == ':' || c == '\\' || c == '/')
    {
      c = '_';
    }
  }
  // A file name holds at most 255 bytes, and Qt adds seven of its own after ".log": a longer
  // log name is cut, between characters, so that its log still gets a file.
  const size_t longestName = 255 - 4 - 7;
  if (fileName.size() > longestName)
  {
    size_t cut = longestName;
    while (cut > 0 && (static_cast<unsigned char>(fileName[cut]) & 0xC0) == 0x80)
    {
      --cut;
    }
    fileName.resize(cut);
  }
  mFileTemplate = directory;
  const char last = mFileTemplate.back();
  if (last != '\\' && last != '/')
  {
    mFileTemplate += '/';
  }
  mFileTemplate += fileName + ".log";

  if (mpJournal != nullptr)
  {
    mpJournalStream = new QTextStream(mpJournal);
  }

  // The log starts empty: it records no opening message of its own, so that a log nobody
  // writes to leaves neither messages nor a file.
}

MessageLogImp::~MessageLogImp()
{
  MessageLogLock lock(messageLogMutex());
  if (mpLogFile != nullptr)
  {
    mpLogFile->close();
    // A log that recorded nothing leaves no empty file behind.
    if (mpLogFile->size() == 0)
    {
      mpLogFile->remove();
    }
    delete mpLogFile;
    mpLogFile = nullptr;
  }
  delete mpJournalStream;
  mpJournalStream = nullptr;
  delete mpDirectory;
  mpDirectory = nullptr;
  for (kvMessage* message : mMessages)
  {
    if (dynamic_cast<MessageImp*>(message) != nullptr)
    {
      delete message;
    }
  }
  mMessages.clear();
  mpCurrentStep = nullptr;
  notify(Subject::signalDeleted(), boost::any());
}

std::string MessageLogImp::getObjectType() const
{
  static const std::string sType("MessageLogImp");
  return sType;
}

bool MessageLogImp::isKindOf(const std::string& className) const
{
  if (className == getObjectType() || className == "MessageLog")
  {
    return true;
  }
  return SubjectImp::isKindOf(className);
}

kvMessage* MessageLogImp::createMessage(const std::string& action, const std::string& component,
                                        const std::string& key, bool finalizeOnCreate, bool recurse)
{
  if (recurse && mpCurrentStep != nullptr)
  {
    kvMessage* message = mpCurrentStep->addMessage(action, component, key, finalizeOnCreate, true);
    if (message != nullptr)
    {
      return message;
    }
    // The current step was closed: the message belongs to the top of the log.
    mpCurrentStep = nullptr;
  }
  MessageAdapter* message = new MessageAdapter(action, component, key, nullptr, nullptr);
  adopt(message);
  if (finalizeOnCreate)
  {
    message->finalize();
  }
  return message;
}

Step* MessageLogImp::createStep(const std::string& action, const std::string& component,
                                const std::string& key, bool recurse)
{
  if (recurse && mpCurrentStep != nullptr)
  {
    Step* step = mpCurrentStep->addStep(action, component, key, true);
    if (step != nullptr)
    {
      return step;
    }
    mpCurrentStep = nullptr;
  }
  StepAdapter* step = new StepAdapter(action, component, key, nullptr, nullptr);
  adopt(step);
  mpCurrentStep = step;
  return step;
}

void MessageLogImp::adopt(kvMessage* message)
{
  mMessages.push_back(message);
  MessageImp* record = dynamic_cast<MessageImp*>(message);
  if (record != nullptr)
  {
    record->setId(MessageChildren::childId(nullptr, static_cast<int>(mMessages.size())));
  }
  MessageChildren::follow(message, this, &MessageLogImp::messageAdded,
                          &MessageLogImp::messageModified, &MessageLogImp::messageHidden,
                          &MessageLogImp::messageDeleted, &MessageLogImp::messageDetached);
  messageAdded(*message, MessageLog::signalMessageAdded(), boost::any(message));
}

size_t MessageLogImp::size() const
{
  return mMessages.size();
}

MessageLog::iterator MessageLogImp::begin()
{
  return mMessages.begin();
}

MessageLog::const_iterator MessageLogImp::begin() const
{
  return mMessages.begin();
}

MessageLog::iterator MessageLogImp::end()
{
  return mMessages.end();
}

MessageLog::const_iterator MessageLogImp::end() const
{
  return mMessages.end();
}

kvMessage* MessageLogImp::operator[](size_t index)
{
  return mMessages[index];
}

const kvMessage* MessageLogImp::operator[](size_t index) const
{
  return mMessages[index];
}

std::string MessageLogImp::serialize()
{
  return "no action.";
}

const std::string& MessageLogImp::getLogName() const
{
  return mLogName;
}

std::string MessageLogImp::getLogFileName() const
{
  if (mpLogFile != nullptr)
  {
    return mpLogFile->fileName().toStdString();
  }
  return mFileTemplate;
}

bool MessageLogImp::openLogFile()
{
  if (mpLogFile != nullptr)
  {
    return true;
  }
  if (mLogFileTried)
  {
    return false;
  }
  mLogFileTried = true;
  // The unique part goes after ".log" in every case: Qt would put it in place of the last
  // "XXXXXX" of a log name that holds one, and the file would lose those letters of the name.
  QTemporaryFile* file = new QTemporaryFile(QString::fromStdString(mFileTemplate + ".XXXXXX"));
  file->setAutoRemove(false);
  // Qt may open a temporary file without a name in the folder until the name is asked for;
  // asking for it gives the file its place in the folder now. A file that cannot be given its
  // name there would take the entries and vanish with them at closing.
  if (!file->open() || !file->isWritable() || file->fileName().isEmpty())
  {
    if (isBatchRun())
    {
      // A file that could not be made reports no name of its own; its template names it.
      const QString name =
        file->fileName().isEmpty() ? QString::fromStdString(mFileTemplate) : file->fileName();
      std::cerr << "Unable to open log file " << name.toStdString() << ": "
                << file->errorString().toStdString() << std::endl;
    }
    delete file;
    return false;
  }
  mpLogFile = file;
  return true;
}

void MessageLogImp::writeLine(const std::string& text)
{
  const std::string line = oneLine(text);
  // A journal that could not be opened takes no entries (and is not reported once per entry).
  if (mpJournalStream != nullptr && mpJournal->isWritable())
  {
    // A stream whose write once failed (a full disk) takes no entry any more, not even when
    // there is room again. What it could not write is still buffered in the stream and the
    // file, so starting it again brings those entries in first, whole and in order.
    if (mpJournalStream->status() != QTextStream::Ok)
    {
      mpJournalStream->resetStatus();
    }
    *mpJournalStream << QString::fromStdString(line) << '\n';
    mpJournalStream->flush();
  }
  if (openLogFile())
  {
    mpLogFile->write(line.data(), static_cast<qint64>(line.size()));
    mpLogFile->write("\n", 1);
    mpLogFile->flush();
  }
}

void MessageLogImp::writeEntry(EventEnum event, kvMessage* message)
{
  Step* step = dynamic_cast<Step*>(message);
  const bool isStep = step != nullptr && dynamic_cast<StepImp*>(message) != nullptr;

  std::string line = mLogName;
  switch (event)
  {
  case EVENT_ADDED:
    line += " - ADDED ";
    break;
  case EVENT_PROPERTY:
    line += " - PROPERTY ADDED ";
    break;
  case EVENT_FINALIZED:
    line += " - FINALIZED ";
    break;
  }
  line += isStep ? "Step" : "Message";
  line += "[";
  line += message->getStringId();
  if (event == EVENT_PROPERTY)
  {
    const DynamicObject* properties = message->getProperties();
    line += ".";
    line += std::to_string(properties != nullptr ? properties->getNumAttributes() : 0u);
  }
  line += "] ";
  if (event == EVENT_ADDED)
  {
    line += message->getAction();
  }
  else if (event == EVENT_FINALIZED && isStep)
  {
    const kvMessage::Result result = step->getResult();
    if (result.isValid())
    {
      switch (static_cast<kvMessage::ResultEnum>(result))
      {
      case kvMessage::Success:
        line += "Success";
        break;
      case kvMessage::Failure:
        line += "Failure[" + step->getFailureMessage() + "]";
        break;
      case kvMessage::Abort:
        line += "Abort";
        break;
      case kvMessage::Unresolved:
        break;
      }
    }
  }
  writeLine(line);
}

void MessageLogImp::messageAdded(Subject&, const std::string&, const boost::any& value)
{
  kvMessage* message = boost::any_cast<kvMessage*>(value);
  if (message == nullptr)
  {
    return;
  }
  writeEntry(EVENT_ADDED, message);
  notify(MessageLog::signalMessageAdded(), value);
}

void MessageLogImp::messageModified(Subject&, const std::string&, const boost::any& value)
{
  kvMessage* message = boost::any_cast<kvMessage*>(value);
  if (message == nullptr)
  {
    return;
  }
  writeEntry(EVENT_PROPERTY, message);
  notify(MessageLog::signalMessageModified(), value);
}

void MessageLogImp::messageHidden(Subject&, const std::string&, const boost::any& value)
{
  kvMessage* message = boost::any_cast<kvMessage*>(value);
  if (message == nullptr)
  {
    return;
  }
  writeEntry(EVENT_FINALIZED, message);
  // A finalized step takes no more messages: later ones go to the step around it.
  if (message == static_cast<kvMessage*>(mpCurrentStep))
  {
    mpCurrentStep = nullptr;
  }
  notify(MessageLog::signalMessageHidden(), value);
}

void MessageLogImp::messageDeleted(Subject& subject, const std::string&, const boost::any& value)
{
  notify(MessageLog::signalMessageDeleted(), MessageChildren::deletedPayload(subject, value));
}

void MessageLogImp::messageDetached(Subject&, const std::string&, const boost::any& value)
{
  notify(MessageLog::signalMessageDetached(), value);
}
