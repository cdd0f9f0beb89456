#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace Obj::DownloadInstall {

/// Largest answer `fetchUrl` accepts by default (release lists, release records, checksums).
inline constexpr qint64 kDocumentLimit = 32LL * 1024 * 1024;
/// Largest file `downloadFile` accepts when the caller names no size of its own.
inline constexpr qint64 kFileLimit = 16LL * 1024 * 1024 * 1024;

/// The parameters of one download.
struct Sink {
  /// Parent window of the progress dialog.
  QWidget* parent = nullptr;
  /// Text above the progress bar; empty: "Downloading <file name> ...".
  QString label;
  /// Value of the "User-Agent" request header.
  QString userAgent = QStringLiteral("Korvan");
  /// When set, no dialog is shown and every progress report (percent or -1, bytes received,
  /// bytes total) comes here.
  std::function<void(int percent, qint64 received, qint64 total)> onProgress;
  /// When set, it is asked every 200 ms; true cancels the download.
  std::function<bool()> shouldCancel;
  /// The exact size the file must have (a release record's "size"); 0 when unknown. A server
  /// that announces or sends more, or ends early, fails the download.
  qint64 expectedSize = 0;
  /// Largest size accepted when `expectedSize` is unknown.
  qint64 maxSize = kFileLimit;
};

/// True when the address may be fetched: HTTPS to any host, plain HTTP only to this computer
/// (a loopback address or "localhost"); no other scheme. `why`, when given, receives the reason
/// of a refusal.
bool isAllowedUrl(const QUrl& url, QString* why = nullptr);

/// An HTTP GET of a small document with a time-out. The body, or an empty array with the
/// failure text in `*error`. Redirects are followed only to allowed addresses (never from
/// HTTPS to HTTP), at most 20 of them, here and in `downloadFile`; an answer longer than
/// `maxBytes`, or whose final HTTP status is not 2xx, fails.
QByteArray fetchUrl(const QUrl& url, bool githubJson, QString* error, int timeoutMs,
                    const QString& userAgent, qint64 maxBytes = kDocumentLimit);

/// The download address of the first file of `repository`'s newest release whose name matches
/// `pattern`, or an empty string with the reason in `*error`.
QString latestAssetUrl(const QString& repository, const QString& pattern, QString* error,
                       const QString& userAgent);

/// Case-insensitive match of a whole name against a pattern with "*" and "?".
bool wildcardMatch(const QString& name, const QString& pattern);

/// Downloads `url` into `filePath`: the data goes into a temporary file beside it, which
/// replaces `filePath` only once the transfer is complete. True on success; otherwise false
/// with the reason in `*error`, and `filePath` untouched.
bool downloadFile(const QUrl& url, const QString& filePath, const Sink& sink, QString* error);

/// The file-name part of an address, fully decoded.
QString urlFileName(const QUrl& url);

}  // namespace Obj::DownloadInstall
