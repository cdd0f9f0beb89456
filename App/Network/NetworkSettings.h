#pragma once

#include <QString>
#include <QStringList>

namespace Obj {

/// Settings of the network side of the application: where the release service and the release
/// pages are, which keys sign published checksum lists, and how long tar may take. One
/// process-wide instance; the host may change its values (from its preferences) before the first
/// download.
struct NetworkSettings {
  /// Base address of the release-list web service (a GitHub-style REST release API).
  QString releaseApiBase = QStringLiteral("https://api.github.com");
  /// Base address of the site's web pages; release pages are below it.
  QString releaseWebBase = QStringLiteral("https://github.com");
  /// The product's own repository, owner/name.
  QString productRepository = QStringLiteral("korvan-cae/korvan");
  /// Ed25519 public keys (32 raw bytes, base64) whose signatures make a checksum list trusted.
  /// A checksum list signed by no key of this list is refused.
  QStringList trustedKeys;
  /// File name of the checksum list published with a release; its signature is the same name
  /// followed by `signatureSuffix`.
  QString checksumListName = QStringLiteral("SHA256SUMS");
  QString signatureSuffix = QStringLiteral(".sig");
  /// The running executable; empty means the one of this process. Its folder holds the update
  /// stamp and decides which installed version is the running one.
  QString executablePath;
  /// How long tar may list or unpack one archive.
  int tarTimeoutMs = 600000;

  static NetworkSettings& instance();

  /// `executablePath`, or the path of the running executable.
  QString runningExecutable() const;
};

}  // namespace Obj
