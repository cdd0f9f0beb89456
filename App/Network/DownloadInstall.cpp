#include "DownloadInstall.h"

#include "DocumentInfo.h"
#include "NetworkSettings.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>

namespace Obj::DownloadInstall {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Obj::DownloadInstall", text); }

// The progress window of a download: a label, a bar, the speed and a "Cancel" button.
class DownloadDialog : public QDialog {
public:
  DownloadDialog(QWidget* parent, const QString& label) : QDialog(parent) {
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(420);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(label, this), 0, 0);
    bar = new QProgressBar(this);
    bar->setRange(0, 100);
    grid->addWidget(bar, 1, 0);
    auto* row = new QHBoxLayout;
    row->addStretch();
    speed = new QLabel(this);
    row->addWidget(speed);
    row->addSpacing(8);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    grid->addLayout(row, 2, 0);
  }

  QProgressBar* bar = nullptr;
  QLabel* speed = nullptr;
};

bool hasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

bool isHttps(const QUrl& url) {
  return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// A request under the common rules: the caller's user agent, and redirects left to `Transfer`.
QNetworkRequest makeRequest(const QUrl& url, const QString& userAgent, bool githubJson) {
  QNetworkRequest request(url);
  request.setRawHeader("User-Agent", userAgent.toUtf8());
  if (githubJson) request.setRawHeader("Accept", "application/vnd.github+json");
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  return request;
}

constexpr int kMaxRedirects = 20;

// One GET that follows redirects itself: each target must pass the address rules and may not go
// from HTTPS down to HTTP before it is asked, and at most kMaxRedirects are followed. (Qt's own
// checked redirects lose the answer after the second one: /a -> /b -> /target asked /target
// three times and ended with an empty body and no error.) Only the data and progress of the
// answer that is no redirect reach the handlers.
class Transfer {
public:
  Transfer(const QString& userAgent, bool githubJson) : mUserAgent(userAgent), mGithubJson(githubJson) {}
  ~Transfer() {
    if (!reply) return;
    QObject::disconnect(reply, nullptr, nullptr, nullptr);  // the handlers' objects end with this call
    reply->deleteLater();
  }

  std::function<void(QNetworkReply*)> onData;
  std::function<void(qint64 received, qint64 total)> onProgress;
  std::function<void()> onDone;

  QNetworkReply* reply = nullptr;  // the current request's answer
  QUrl refused;                    // a redirect target that was not asked
  bool tooManyRedirects = false;
  bool done = false;

  void start(const QUrl& url) { send(url); }
  void abort() {
    if (reply && !reply->isFinished()) reply->abort();
  }
  // Whether the current answer redirects (known once its header has arrived).
  bool redirects() const {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400 &&
           reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl().isValid();
  }

private:
  void send(const QUrl& url) {
    mCurrent = url;
    reply = mManager.get(makeRequest(url, mUserAgent, mGithubJson));
    QNetworkReply* own = reply;
    QObject::connect(own, &QNetworkReply::readyRead, own, [this, own] {
      if (own != reply) return;
      if (redirects())
        own->readAll();
      else if (onData)
        onData(own);
    });
    QObject::connect(own, &QNetworkReply::downloadProgress, own, [this, own](qint64 received, qint64 total) {
      if (own == reply && !redirects() && onProgress) onProgress(received, total);
    });
    QObject::connect(own, &QNetworkReply::finished, own, [this, own] {
      if (own == reply) finished();
    });
  }

  void finished() {
    if (reply->error() == QNetworkReply::NoError && redirects()) {
      const QUrl target =
          mCurrent.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
      const bool downgrade = isHttps(mCurrent) && !isHttps(target);
      if (++mHops > kMaxRedirects) {
        tooManyRedirects = true;
      } else if (downgrade || !isAllowedUrl(target)) {
        refused = target;
      } else {
        reply->deleteLater();
        send(target);
        return;
      }
    }
    done = true;
    if (onDone) onDone();
  }

  QNetworkAccessManager mManager;
  QString mUserAgent;
  bool mGithubJson;
  QUrl mCurrent;
  int mHops = 0;
};

// Qt answers HTTP requests from a thread it starts for the request; where no thread can be
// started (a limit of processes reached), it only warns, and the request never gets an answer.
// A thread started and ended here shows whether one can be had.
bool threadsCanStart() {
  try {
    std::thread([] {}).join();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// Each caller says what could not be done: a download, or the fetch of a document (a release
// list, a checksum list), named by its address.
QString noThreadForDownload() { return tr("no thread could be started for the download"); }
QString noThreadForFetch(const QUrl& url) {
  return tr("no thread could be started to fetch %1").arg(url.toString(QUrl::RemoveUserInfo));
}

QString redirectRefusal(const QUrl& target) {
  return tr("the server redirected to %1, which is refused")
      .arg(target.toString(QUrl::RemoveUserInfo));
}

// The reply's own error text, which quotes the address with its user name and password
// ("Error transferring http://user:password@host/file - server replied: Not Found"); they are
// left out, as in every other text about an address. Qt quotes the address decoded, so an escaped
// blank in the user info is a blank there: the address itself is put back without its user info
// first, in each form it may be quoted in, and what still looks like user info goes after.
QString replyErrorText(const QNetworkReply* reply) {
  QString text = reply->errorString();
  const QUrl url = reply->url();
  if (!url.userInfo().isEmpty()) {
    const QString bare = url.toString(QUrl::RemoveUserInfo);
    for (const QUrl::FormattingOptions form : {QUrl::FormattingOptions(QUrl::PrettyDecoded),
                                               QUrl::FormattingOptions(QUrl::FullyEncoded),
                                               QUrl::FormattingOptions(QUrl::FullyDecoded)})
      text.replace(url.toString(form), bare);
  }
  static const QRegularExpression userInfo(QStringLiteral("(://)[^\\s/]*@"));
  return text.replace(userInfo, QStringLiteral("\\1"));
}

// Why an answer that ended without a transport error is still no document: a redirect that was
// not followed, or a status other than 2xx that Qt does not count as an error (300 without a
// target, 304). Empty when it is the document.
QString unfollowedAnswer(const Transfer& transfer) {
  if (!transfer.refused.isEmpty()) return redirectRefusal(transfer.refused);
  if (transfer.tooManyRedirects)
    return tr("the server redirected more than %1 times").arg(kMaxRedirects);
  const QVariant status = transfer.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && (status.toInt() < 200 || status.toInt() >= 300))
    return tr("the server answered with HTTP status %1").arg(status.toInt());
  return QString();
}

}  // namespace

bool isAllowedUrl(const QUrl& url, QString* why) {
  auto refuse = [&](const QString& text) {
    if (why) *why = text;
    return false;
  };
  if (!url.isValid() || url.isRelative()) return refuse(tr("the address %1 is not valid").arg(url.toString(QUrl::RemoveUserInfo)));
  const QString scheme = url.scheme().toLower();
  const QString host = url.host();
  if (scheme == QLatin1String("https")) {
    if (host.isEmpty()) return refuse(tr("the address %1 names no host").arg(url.toString(QUrl::RemoveUserInfo)));
    return true;
  }
  if (scheme == QLatin1String("http")) {
    const QHostAddress address(host);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        (!address.isNull() && address.isLoopback()))
      return true;
    return refuse(tr("the address %1 is refused: plain HTTP is allowed only to this computer")
                      .arg(url.toString(QUrl::RemoveUserInfo)));
  }
  return refuse(tr("the address %1 is refused: only HTTPS addresses are fetched")
                    .arg(url.toString(QUrl::RemoveUserInfo)));
}

QString urlFileName(const QUrl& url) { return url.fileName(QUrl::FullyDecoded); }

QByteArray fetchUrl(const QUrl& url, bool githubJson, QString* error, int timeoutMs,
                    const QString& userAgent, qint64 maxBytes) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return QByteArray();
  };
  QString why;
  if (!isAllowedUrl(url, &why)) return fail(why);
  if (isHttps(url) && !QSslSocket::supportsSsl())
    return fail(tr("TLS is unavailable (tls/qopensslbackend.dll or the OpenSSL libraries are missing)"));

  if (!threadsCanStart()) return fail(noThreadForFetch(url));

  Transfer transfer(userAgent, githubJson);
  QByteArray body;
  bool tooLarge = false;
  transfer.onData = [&](QNetworkReply* reply) {
    body += reply->readAll();
    if (body.size() > maxBytes) {
      tooLarge = true;
      reply->abort();
    }
  };
  QEventLoop loop;
  transfer.onDone = [&] { loop.quit(); };
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    transfer.abort();
    loop.quit();
  });
  timer.start(timeoutMs);
  transfer.start(url);
  if (!transfer.done) loop.exec();
  timer.stop();

  QNetworkReply* reply = transfer.reply;
  const QNetworkReply::NetworkError code = reply->error();
  const QString text = replyErrorText(reply);
  if (tooLarge) return fail(tr("the answer is larger than %1 bytes").arg(maxBytes));
  if (code != QNetworkReply::NoError) return fail(text);
  const QString unfollowed = unfollowedAnswer(transfer);
  if (!unfollowed.isEmpty()) return fail(unfollowed);
  body += reply->readAll();
  if (body.size() > maxBytes) return fail(tr("the answer is larger than %1 bytes").arg(maxBytes));
  return body;
}

QString latestAssetUrl(const QString& repository, const QString& pattern, QString* error,
                       const QString& userAgent) {
  const QUrl url(NetworkSettings::instance().releaseApiBase +
                 QStringLiteral("/repos/%1/releases/latest").arg(repository));
  QString fetchError;
  const QByteArray body = fetchUrl(url, true, &fetchError, 25000, userAgent);
  if (error) *error = fetchError;
  if (!fetchError.isEmpty() || body.isEmpty()) return QString();

  const QJsonArray assets = QJsonDocument::fromJson(body).object().value(QLatin1String("assets")).toArray();
  for (const QJsonValue& asset : assets) {
    const QJsonObject record = asset.toObject();
    if (wildcardMatch(record.value(QLatin1String("name")).toString(), pattern))
      return record.value(QLatin1String("browser_download_url")).toString();
  }
  if (error) *error = tr("the newest release carries no matching file");
  return QString();
}

bool wildcardMatch(const QString& name, const QString& pattern) {
  QString expression;
  for (const QChar c : pattern) {
    if (c == QLatin1Char('*'))
      expression += QLatin1String(".*");
    else if (c == QLatin1Char('?'))
      expression += QLatin1Char('.');
    else
      expression += QRegularExpression::escape(QString(c));
  }
  const QRegularExpression re(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
  return re.match(name).hasMatch();
}

bool downloadFile(const QUrl& url, const QString& filePath, const Sink& sink, QString* error) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  QString why;
  if (!isAllowedUrl(url, &why)) return fail(why);

  if (!threadsCanStart()) return fail(noThreadForDownload());

  // The download replaces only a regular file: a folder, device or pipe of that name stays.
  if (!Viraz::DocumentInfo::may_replace_by_save(QFile::encodeName(filePath).toStdString()))
    return fail(tr("the file %1 could not be opened for writing").arg(filePath));
  QSaveFile file(filePath);
  if (!file.open(QIODevice::WriteOnly))
    return fail(tr("the file %1 could not be opened for writing").arg(filePath));

  const qint64 limit = sink.expectedSize > 0 ? sink.expectedSize : sink.maxSize;
  Transfer transfer(sink.userAgent, false);

  QEventLoop loop;
  bool canceled = false;
  bool tooLarge = false;
  bool writeFailed = false;
  qint64 written = 0;
  auto stop = [&](bool& mark) {
    mark = true;
    transfer.abort();
    loop.quit();
  };

  // Appends what the reply holds to the file, within the size limit.
  auto drain = [&](QNetworkReply* reply) {
    if (tooLarge || writeFailed || canceled) return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty()) return;
    if (written + chunk.size() > limit) return stop(tooLarge);
    if (file.write(chunk) != chunk.size()) return stop(writeFailed);
    written += chunk.size();
  };
  transfer.onData = drain;

  std::unique_ptr<DownloadDialog> dialog;
  if (!sink.onProgress && hasWidgets()) {
    const QString label =
        sink.label.isEmpty() ? tr("Downloading %1 ...").arg(urlFileName(url)) : sink.label;
    dialog = std::make_unique<DownloadDialog>(sink.parent, label);
    QObject::connect(dialog.get(), &QDialog::rejected, dialog.get(), [&] {
      if (!transfer.done) stop(canceled);
    });
    dialog->show();
  }

  QElapsedTimer clock;
  clock.start();
  qint64 lastBytes = 0;
  qint64 lastShown = 0;
  transfer.onProgress = [&](qint64 received, qint64 total) {
    if (total > limit) return stop(tooLarge);
    const int percent = total >= 1 ? int(received * 100 / total) : -1;
    if (dialog) {
      if (percent < 0)
        dialog->bar->setRange(0, 0);
      else
        dialog->bar->setValue(percent);
      const qint64 now = clock.elapsed();
      if (now - lastShown > 499) {
        const double speed = double(std::max<qint64>(received - lastBytes, 0)) * 1000.0 / double(now - lastShown);
        if (speed >= 1048576.0)
          dialog->speed->setText(tr("%1 MB/s").arg(speed / 1048576.0, 0, 'f', 1));
        else
          dialog->speed->setText(tr("%1 KB/s").arg(speed / 1024.0, 0, 'f', 0));
        lastBytes = received;
        lastShown = now;
      }
    }
    if (sink.onProgress) sink.onProgress(percent, received, total);
  };

  QTimer cancelTimer;
  if (sink.shouldCancel) {
    QObject::connect(&cancelTimer, &QTimer::timeout, &loop, [&] {
      if (!transfer.done && sink.shouldCancel()) stop(canceled);
    });
    cancelTimer.start(200);
  }
  transfer.onDone = [&] { loop.quit(); };
  transfer.start(url);
  if (!transfer.done) loop.exec();
  cancelTimer.stop();

  QNetworkReply* reply = transfer.reply;
  const QNetworkReply::NetworkError code = reply->error();
  const QString unfollowed = code == QNetworkReply::NoError ? unfollowedAnswer(transfer) : QString();
  if (code == QNetworkReply::NoError && unfollowed.isEmpty()) drain(reply);
  const QString replyText = replyErrorText(reply);
  if (dialog) {
    dialog->close();
    dialog.reset();
  }

  // Nothing reaches `filePath` unless the whole file arrived: an uncommitted QSaveFile drops its
  // temporary file.
  if (canceled) return fail(tr("the download was canceled"));
  if (tooLarge)
    return fail(sink.expectedSize > 0 ? tr("the download is larger than the expected %1 bytes").arg(limit)
                                      : tr("the download is larger than the limit of %1 bytes").arg(limit));
  if (writeFailed) return fail(tr("the file %1 could not be written (%2)").arg(filePath, file.errorString()));
  if (code != QNetworkReply::NoError) return fail(replyText);
  if (!unfollowed.isEmpty()) return fail(unfollowed);
  if (written == 0) return fail(tr("the download arrived empty"));
  if (sink.expectedSize > 0 && written != sink.expectedSize)
    return fail(tr("the download ended after %1 of %2 bytes").arg(written).arg(sink.expectedSize));
  if (!Viraz::DocumentInfo::commit_save(file))
    return fail(tr("the file %1 could not be written (%2)").arg(filePath, file.errorString()));
  return true;
}

}  // namespace Obj::DownloadInstall
