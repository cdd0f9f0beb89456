#pragma once

#include "MessageLog.h"
#include "SubjectImp.h"

#include <boost/any.hpp>

#include <string>
#include <vector>

class Filename;
class QFile;
class QTemporaryFile;
class QTextStream;
class Step;
class Subject;
class kvMessage;

// The state and behaviour of a message log; the objects that exist are MessageLogAdapter.
//
// Every event of a message (added, property added, finalized) becomes one line, such as
//   Import - ADDED Step[1] Perform Import
//   Import - PROPERTY ADDED Message[1.1.2]
//   Import - FINALIZED Step[1] Failure[no file]
// written into the shared journal and into the log's own file. The log file is made at the
// first line, so a log that records nothing leaves no file behind.
class MessageLogImp : public SubjectImp
{
public:
  // logName and path must not be null; an empty path means the user's temporary folder.
  // journal may be null (no journal lines then).
  MessageLogImp(const char* logName, const char* path, QFile* journal);
  ~MessageLogImp() override;

  MessageLogImp(const MessageLogImp&) = delete;
  MessageLogImp& operator=(const MessageLogImp&) = delete;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;

  virtual kvMessage* createMessage(const std::string& action, const std::string& component,
                                   const std::string& key, bool finalizeOnCreate, bool recurse);
  virtual Step* createStep(const std::string& action, const std::string& component,
                           const std::string& key, bool recurse);
  virtual size_t size() const;
  virtual MessageLog::iterator begin();
  virtual MessageLog::const_iterator begin() const;
  virtual MessageLog::iterator end();
  virtual MessageLog::const_iterator end() const;
  virtual kvMessage* operator[](size_t index);
  virtual const kvMessage* operator[](size_t index) const;
  // Nothing is serialized: "no action.".
  virtual std::string serialize();

  const std::string& getLogName() const;
  // The name the log file has or will get at its first line: the template
  // "<path>/<name with : \ / as _>.log" followed by the unique part, once made.
  std::string getLogFileName() const;

  // Write the event's line and announce it; the payload holds the kvMessage* concerned.
  void messageAdded(Subject& subject, const std::string& signal, const boost::any& value);
  void messageModified(Subject& subject, const std::string& signal, const boost::any& value);
  void messageHidden(Subject& subject, const std::string& signal, const boost::any& value);
  void messageDeleted(Subject& subject, const std::string& signal, const boost::any& value);
  void messageDetached(Subject& subject, const std::string& signal, const boost::any& value);

private:
  enum EventEnum
  {
    EVENT_ADDED,
    EVENT_PROPERTY,
    EVENT_FINALIZED
  };
  void writeEntry(EventEnum event, kvMessage* message);
  void writeLine(const std::string& line);
  bool openLogFile();
  void adopt(kvMessage* message);

  QTemporaryFile* mpLogFile;
  bool mLogFileTried;
  std::string mLogName;
  Filename* mpDirectory;
  std::vector<kvMessage*> mMessages;
  Step* mpCurrentStep;
  QFile* mpJournal;
  QTextStream* mpJournalStream;
  std::string mFileTemplate;
};
