#pragma once

#include <QList>
#include <QString>
#include <QThread>

#include <functional>

namespace Viraz {

enum ZipMsgLevel : int { ZipMsgInfo = 0, ZipMsgWarning = 1, ZipMsgError = 2 };

struct ZipMessage {
  ZipMsgLevel level = ZipMsgInfo;
  QString text;
};

/// Appends one message of the given level to a job's message list.
void appendZipMessage(QList<ZipMessage>& messages, ZipMsgLevel level, const QString& text);

/// Runs one archive job (packing or unpacking) off the owner's thread. The job's messages and
/// result are final once QThread::finished has been emitted; no exception leaves the thread.
class ZipThread : public QThread {
public:
  using Job = std::function<QString(QList<ZipMessage>&)>;

  explicit ZipThread(Job job);
  ~ZipThread() override;

  Job job;
  QString result;
  QList<ZipMessage> messages;

protected:
  void run() override;
};

}  // namespace Viraz
