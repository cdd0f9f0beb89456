#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

namespace Obj::PackageCheck {

/// What a downloaded file is checked against before anything unpacks or starts it. At least one
/// of the two must be given; when both are, both must hold.
struct Verification {
  /// A pinned SHA-256 digest of the file, 64 hexadecimal digits.
  QString sha256;
  /// A published checksum list (lines "<sha256>  <file name>", as sha256sum writes them) whose
  /// detached Ed25519 signature, made with one of the trusted keys of the network settings,
  /// lies at `signatureUrl` (empty: the list's address followed by the signature suffix).
  QUrl checksumListUrl;
  QUrl signatureUrl;
  /// The name under which the list names the file; empty: the downloaded file's own name.
  QString listedName;
  /// User agent of the requests for the list and its signature.
  QString userAgent = QStringLiteral("Korvan");

  bool isEmpty() const { return sha256.isEmpty() && checksumListUrl.isEmpty(); }
};

/// True when `name` can serve as a file name inside a folder of ours: not empty, not "." or
/// "..", no "/" or "\", no ".." anywhere in it and no leading "-".
bool isPlainFileName(const QString& name);

/// The SHA-256 digest of a file in lower-case hexadecimal, or an empty string when it cannot be
/// read.
QString sha256OfFile(const QString& path);

/// The entries of a checksum list: file name to lower-case digest. Lines that are no entry are
/// skipped; a name listed twice with different digests is dropped.
QMap<QString, QString> parseChecksumList(const QByteArray& list);

/// True when `signature` (64 raw bytes, or their base64 text) is a valid Ed25519 signature of
/// `message` under one of `keys` (32 raw bytes each, as base64 text).
bool verifySignature(const QByteArray& message, const QByteArray& signature, const QStringList& keys);

/// Checks the file at `path`. False with the reason in `*error` when it does not match, when a
/// list or signature cannot be fetched or does not verify, or when `verification` is empty.
bool verifyFile(const QString& path, const Verification& verification, QString* error);

}  // namespace Obj::PackageCheck
