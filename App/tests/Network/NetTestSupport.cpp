/*
 * Makes the material the network tests work on, such as folders, files, archives, digests and
 * signatures, and reads back what the tested code left on disk. Setup that fails in writeFile() or
 * SigningKey throws and so ends the test, while tar() and readFile() report through their result.
 * A SigningKey owns one OpenSSL key for its lifetime, so its signatures match its publicBase64().
 */
#include "NetTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace NetTest {

QString scratch(const QString& name) {
  // Per test, since ctest runs the tests of this program side by side.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString owner = test ? QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') +
                                   QString::fromUtf8(test->name())
                             : QStringLiteral("none");
  const QString path = QStringLiteral(KORVAN_TEST_SCRATCH "/net/") + owner + QLatin1Char('/') + name;
  // Leftovers of an earlier run would show up in listTree(). A second call with the same name in
  // one test therefore wipes what the first one held.
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable) {
  QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads the same as an empty one, so a test that must tell them
  // apart has to check for existence itself.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList listTree(const QString& folder) {
  QStringList found;
  // Hidden and System bring in dot folders, dangling links and pipes, which a test for leftovers
  // would otherwise miss. The iterator promises no order, hence the sort below.
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) found << QDir(folder).relativeFilePath(it.next());
  found.sort();
  return found;
}

bool tar(const QString& folder, const QStringList& arguments) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(QStringLiteral("/usr/bin/tar"), arguments);
  // Also false when tar could not be started. After kill() the second wait lets the process end
  // before QProcess is destroyed.
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString sha256Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

SigningKey::SigningKey() {
  key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!key) throw std::runtime_error("no Ed25519 key");
}

SigningKey::~SigningKey() { EVP_PKEY_free(static_cast<EVP_PKEY*>(key)); }

QString SigningKey::publicBase64() const {
  unsigned char raw[32];
  size_t length = sizeof raw;
  EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(key), raw, &length);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), int(length)).toBase64());
}

QByteArray SigningKey::sign(const QByteArray& message) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char signature[64];
  size_t length = sizeof signature;
  // Ed25519 does its own hashing, so the digest argument must be null and the message is signed in
  // one call, not fed in pieces.
  const bool ok = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(key)) == 1 &&
                  EVP_DigestSign(context, signature, &length,
                                 reinterpret_cast<const unsigned char*>(message.constData()),
                                 size_t(message.size())) == 1;
  EVP_MD_CTX_free(context);
  if (!ok) throw std::runtime_error("signing failed");
  return QByteArray(reinterpret_cast<const char*>(signature), int(length));
}

}  // namespace NetTest
