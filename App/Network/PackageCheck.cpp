#include "PackageCheck.h"

#include "DownloadInstall.h"
#include "NetworkSettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>

#include <openssl/evp.h>

#include <memory>

namespace Obj::PackageCheck {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Obj::PackageCheck", text); }

constexpr qint64 kListLimit = 4 * 1024 * 1024;
constexpr qint64 kSignatureLimit = 64 * 1024;
constexpr int kFetchTimeoutMs = 25000;

bool isHexDigest(const QString& text) {
  if (text.size() != 64) return false;
  for (const QChar c : text) {
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
          (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
          (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
      return false;
  }
  return true;
}

// 64 raw bytes, or base64 text that decodes to them; empty when neither. The text may be
// broken into lines, as base64(1) and Python's base64.encodebytes write it (76 characters a
// line, so 64 bytes take two).
QByteArray rawSignature(const QByteArray& signature) {
  if (signature.size() == 64) return signature;
  QByteArray text;
  for (const char c : signature) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') text += c;
  }
  const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  if (decoded && decoded.decoded.size() == 64) return decoded.decoded;
  return QByteArray();
}

bool verifyWithKey(const QByteArray& message, const QByteArray& signature, const QByteArray& key) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                  reinterpret_cast<const unsigned char*>(key.constData()), size_t(key.size())),
      &EVP_PKEY_free);
  if (!pkey) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
    return false;
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          size_t(signature.size()),
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          size_t(message.size())) == 1;
}

}  // namespace

bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1Char('/')) &&
         !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String("..")) &&
         !name.startsWith(QLatin1Char('-')) && !name.contains(QChar(0));
}

QString sha256OfFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return QString();
  return QString::fromLatin1(hash.result().toHex());
}

QMap<QString, QString> parseChecksumList(const QByteArray& list) {
  QMap<QString, QString> entries;
  QSet<QString> conflicting;
  for (QByteArray line : list.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.size() < 67 || (line[64] != ' ') || (line[65] != ' ' && line[65] != '*')) continue;
    const QString digest = QString::fromLatin1(line.left(64));
    if (!isHexDigest(digest)) continue;
    const QString name = QString::fromUtf8(line.mid(66));
    const QString lower = digest.toLower();
    if (entries.contains(name) && entries.value(name) != lower) conflicting.insert(name);
    entries.insert(name, lower);
  }
  for (const QString& name : conflicting) entries.remove(name);
  return entries;
}

bool verifySignature(const QByteArray& message, const QByteArray& signature, const QStringList& keys) {
  const QByteArray raw = rawSignature(signature);
  if (raw.isEmpty()) return false;
  for (const QString& key : keys) {
    const auto decoded = QByteArray::fromBase64Encoding(key.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == 32 && verifyWithKey(message, raw, decoded.decoded))
      return true;
  }
  return false;
}

bool verifyFile(const QString& path, const Verification& verification, QString* error) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  const QString fileName = QFileInfo(path).fileName();
  if (verification.isEmpty())
    return fail(tr("no checksum or signature is published for %1, so it is not used").arg(fileName));

  const QString digest = sha256OfFile(path);
  if (digest.isEmpty()) return fail(tr("%1 could not be read for its checksum").arg(path));

  if (!verification.sha256.isEmpty()) {
    if (!isHexDigest(verification.sha256))
      return fail(tr("the pinned checksum of %1 is no SHA-256 digest").arg(fileName));
    if (verification.sha256.toLower() != digest)
      return fail(tr("the SHA-256 checksum of %1 does not match the pinned one").arg(fileName));
  }

  if (!verification.checksumListUrl.isEmpty()) {
    const NetworkSettings& settings = NetworkSettings::instance();
    if (settings.trustedKeys.isEmpty())
      return fail(tr("no trusted key is set to check the checksum list of %1").arg(fileName));
    QString fetchError;
    const QByteArray list = DownloadInstall::fetchUrl(verification.checksumListUrl, false, &fetchError,
                                                      kFetchTimeoutMs, verification.userAgent, kListLimit);
    // An answer without a transport error can still be empty: say so rather than nothing.
    const QString arrivedEmpty = tr("it arrived empty");
    if (list.isEmpty())
      return fail(tr("the checksum list could not be fetched (%1)")
                      .arg(fetchError.isEmpty() ? arrivedEmpty : fetchError));
    // The signature lies beside the list: its name is the list's with the suffix, so the suffix
    // joins the path, never a query or fragment the list's address may carry.
    QUrl signatureUrl = verification.signatureUrl;
    if (signatureUrl.isEmpty()) {
      signatureUrl = verification.checksumListUrl;
      // Taken back as encoded: read as decoded text, an escape ("%20") would become a percent
      // sign of its own ("%2520"), and the signature would be looked for at another name.
      signatureUrl.setPath(signatureUrl.path(QUrl::FullyEncoded) + settings.signatureSuffix, QUrl::TolerantMode);
    }
    const QByteArray signature = DownloadInstall::fetchUrl(signatureUrl, false, &fetchError,
                                                           kFetchTimeoutMs, verification.userAgent,
                                                           kSignatureLimit);
    if (signature.isEmpty())
      return fail(tr("the signature of the checksum list could not be fetched (%1)")
                      .arg(fetchError.isEmpty() ? arrivedEmpty : fetchError));
    if (!verifySignature(list, signature, settings.trustedKeys))
      return fail(tr("the signature of the checksum list does not verify"));
    const QString listed = verification.listedName.isEmpty() ? fileName : verification.listedName;
    const QMap<QString, QString> entries = parseChecksumList(list);
    if (!entries.contains(listed)) return fail(tr("the checksum list does not name %1").arg(listed));
    if (entries.value(listed) != digest)
      return fail(tr("the SHA-256 checksum of %1 does not match the published one").arg(fileName));
  }
  return true;
}

}  // namespace Obj::PackageCheck
