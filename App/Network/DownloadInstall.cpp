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

// A request under the common rules: the caller's user agent and redirects that the address
// rules check one by one (never from HTTPS down to HTTP).
QNetworkRequest makeRequest(const QUrl& url, const QString& userAgent, bool githubJson) {
  QNetworkRequest request(url);
  request.setRawHeader("User-Agent", userAgent.toUtf8());
  if (githubJson) request.setRawHeader("Accept", "application/vnd.github+json");
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  return request;
}

// Follows a redirect when its target passes the address rules, else aborts the reply and
// keeps the refused target.
void checkRedirects(QNetworkReply* reply, const QUrl& start, QUrl* refused) {
  auto current = std::make_shared<QUrl>(start);
  QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, current, refused](const QUrl& to) {
    const QUrl target = current->resolved(to);
    const bool downgrade = isHttps(*current) && !isHttps(target);
    if (!downgrade && isAllowedUrl(target)) {
      *current = target;
      emit reply->redirectAllowed();
      return;
    }
    *refused = target;
    reply->abort();
  });
}

QString redirectRefusal(const QUrl& target) {
  return tr("the server redirected to %1, which is refused")
      .arg(target.toString(QUrl::RemoveUserInfo));
}

// The reply's own error text, which quotes the address with its user name and password
// ("Error transferring http://user:password@host/file - server replied: Not Found"); they are
// left out, as in every other text about an address.
QString replyErrorText(const QNetworkReply* reply) {
  static const QRegularExpression userInfo(QStringLiteral("(://)[^\\s/]*@"));
  return reply->errorString().replace(userInfo, QStringLiteral("\\1"));
}

// Waits in a nested loop until the reply has finished.
void waitFor(QNetworkReply* reply, QEventLoop& loop) {
  if (!reply->isFinished()) loop.exec();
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

  QNetworkAccessManager manager;
  QNetworkReply* reply = manager.get(makeRequest(url, userAgent, githubJson));
  QUrl refused;
  checkRedirects(reply, url, &refused);

  QByteArray body;
  bool tooLarge = false;
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
    body += reply->readAll();
    if (body.size() > maxBytes) {
      tooLarge = true;
      reply->abort();
    }
  });

  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, reply, [&] {
    reply->abort();
    loop.quit();
  });
  timer.start(timeoutMs);
  waitFor(reply, loop);
  timer.stop();

  if (!tooLarge && reply->error() == QNetworkReply::NoError) body += reply->readAll();
  const QNetworkReply::NetworkError code = reply->error();
  const QString text = replyErrorText(reply);
  reply->deleteLater();

  if (!refused.isEmpty()) return fail(redirectRefusal(refused));
  if (tooLarge) return fail(tr("the answer is larger than %1 bytes").arg(maxBytes));
  if (code != QNetworkReply::NoError) return fail(text);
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

  // The download replaces only a regular file: a folder, device or pipe of that name stays.
  if (!Viraz::DocumentInfo::may_replace_by_save(QFile::encodeName(filePath).toStdString()))
    return fail(tr("the file %1 could not be opened for writing").arg(filePath));
  QSaveFile file(filePath);
  if (!file.open(QIODevice::WriteOnly))
    return fail(tr("the file %1 could not be opened for writing").arg(filePath));

  const qint64 limit = sink.expectedSize > 0 ? sink.expectedSize : sink.maxSize;
  QNetworkAccessManager manager;
  QNetworkReply* reply = manager.get(makeRequest(url, sink.userAgent, false));
  QUrl refused;
  checkRedirects(reply, url, &refused);

  QEventLoop loop;
  bool canceled = false;
  bool tooLarge = false;
  bool writeFailed = false;
  qint64 written = 0;
  auto stop = [&](bool& mark) {
    mark = true;
    reply->abort();
    loop.quit();
  };

  // Appends what the reply holds to the file, within the size limit.
  auto drain = [&] {
    if (tooLarge || writeFailed || canceled) return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty()) return;
    if (written + chunk.size() > limit) return stop(tooLarge);
    if (file.write(chunk) != chunk.size()) return stop(writeFailed);
    written += chunk.size();
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);

  std::unique_ptr<DownloadDialog> dialog;
  if (!sink.onProgress && hasWidgets()) {
    const QString label =
        sink.label.isEmpty() ? tr("Downloading %1 ...").arg(urlFileName(url)) : sink.label;
    dialog = std::make_unique<DownloadDialog>(sink.parent, label);
    QObject::connect(dialog.get(), &QDialog::rejected, reply, [&] {
      if (!reply->isFinished()) stop(canceled);
    });
    dialog->show();
  }

  QElapsedTimer clock;
  clock.start();
  qint64 lastBytes = 0;
  qint64 lastShown = 0;
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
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
  });

  QTimer cancelTimer;
  if (sink.shouldCancel) {
    QObject::connect(&cancelTimer, &QTimer::timeout, reply, [&] {
      if (!reply->isFinished() && sink.shouldCancel()) stop(canceled);
    });
    cancelTimer.start(200);
  }
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  waitFor(reply, loop);
  cancelTimer.stop();

  if (reply->error() == QNetworkReply::NoError) drain();
  const QNetworkReply::NetworkError code = reply->error();
  const QString replyText = replyErrorText(reply);
  reply->deleteLater();
  if (dialog) {
    dialog->close();
    dialog.reset();
  }

  // Nothing reaches `filePath` unless the whole file arrived: an uncommitted QSaveFile drops its
  // temporary file.
  if (canceled) return fail(tr("the download was canceled"));
  if (!refused.isEmpty()) return fail(redirectRefusal(refused));
  if (tooLarge) return fail(tr("the download is larger than the expected %1 bytes").arg(limit));
  if (writeFailed) return fail(tr("the file %1 could not be written (%2)").arg(filePath, file.errorString()));
  if (code != QNetworkReply::NoError) return fail(replyText);
  if (written == 0) return fail(tr("the download arrived empty"));
  if (sink.expectedSize > 0 && written != sink.expectedSize)
    return fail(tr("the download ended after %1 of %2 bytes").arg(written).arg(sink.expectedSize));
  if (!Viraz::DocumentInfo::commit_save(file))
    return fail(tr("the file %1 could not be written (%2)").arg(filePath, file.errorString()));
  return true;
}

}  // namespace Obj::DownloadInstall
