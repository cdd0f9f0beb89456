/*
 * Calls the stored job on the new thread and keeps its returned string; an exception becomes an
 * error entry in the list the job itself fills.
 */
#include "ZipThread.h"

#include <exception>
#include <utility>

namespace Viraz {

void appendZipMessage(QList<ZipMessage>& messages, ZipMsgLevel level, const QString& text) {
  messages.append(ZipMessage{level, text});
}

ZipThread::ZipThread(Job j) : QThread(nullptr), job(std::move(j)) {}

ZipThread::~ZipThread() = default;

void ZipThread::run() {
  result.clear();
  // Calling an empty std::function would throw, so a missing job ends here with an empty result
  // and no message.
  if (!job) return;
  try {
    result = job(messages);
  } catch (const std::exception& e) {
    result.clear();
    // Messages the job added before throwing stay ahead of this one.
    appendZipMessage(messages, ZipMsgError, QString::fromUtf8(e.what()));
  } catch (...) {
    result.clear();
    appendZipMessage(messages, ZipMsgError,
                     QStringLiteral("ZipThread: the run stopped with an error that is not known"));
  }
}

}  // namespace Viraz
