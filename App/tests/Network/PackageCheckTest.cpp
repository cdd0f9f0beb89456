/*
 * Tests the checks a downloaded package must pass: its file name, its entry in a checksum list,
 * the signature of that list, and all of it together through verifyFile(). The first two tests
 * work on values in memory. The last one writes a package to a scratch folder, serves lists and
 * signatures from a LocalHttpServer and runs a table of cases against them, so it needs an
 * application object and changes the shared NetworkSettings.
 */
#include "LocalHttpServer.h"
#include "NetTestSupport.h"

#include "Network/PackageCheck.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace NetTest;
namespace PC = Obj::PackageCheck;

TEST(PackageCheck, PlainFileNames) {
  // Blanks inside a name are fine. Separators of both kinds are refused, as is a leading dash,
  // which a command line tool would read as an option, and two dots in a row even in the middle of
  // a name.
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {
      {"ElmerFEM-9.0-Linux.tar.gz", true}, {"pkg_1.2.zip", true},   {"a b.run", true},
      {"", false},                         {".", false},             {"..", false},
      {"../evil.tgz", false},              {"dir/file.zip", false},  {"dir\\file.zip", false},
      {"-rf.tar.gz", false},               {"--checkpoint.tgz", false}, {"a..b.zip", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PC::isPlainFileName(QString::fromUtf8(c.name)), c.plain) << c.name;
}

TEST(PackageCheck, ChecksumListsAndSignatures) {
  const QString a(64, QLatin1Char('a'));
  const QString b(64, QLatin1Char('b'));
  // The list mixes the text form (two blanks), the binary form (blank and asterisk), capitals, a
  // CRLF line end, a comment, one name with two digests and a digest that is too short.
  const QByteArray list = (a + "  pkg.tar.gz\n" + b.toUpper() + " *installer.run\r\n"
                           "# a comment\n" + a + "  twice\n" + b + "  twice\n" + "short  x\n")
                              .toUtf8();
  const QMap<QString, QString> entries = PC::parseChecksumList(list);
  EXPECT_EQ(entries.value("pkg.tar.gz"), a);
  EXPECT_EQ(entries.value("installer.run"), b);  // lower case, binary mark read
  EXPECT_FALSE(entries.contains("twice"));       // contradicting entries are dropped
  // The count also shows that the comment and the line with the short digest left no entry, since
  // neither is looked up by name.
  EXPECT_EQ(entries.size(), 2);

  SigningKey key, other;
  const QByteArray signature = key.sign(list);
  EXPECT_TRUE(PC::verifySignature(list, signature, {key.publicBase64()}));
  // A signature may come raw or as base64 text with a line end, and one matching key is enough,
  // wherever it stands in the list.
  EXPECT_TRUE(PC::verifySignature(list, signature.toBase64() + "\n", {other.publicBase64(), key.publicBase64()}));
  // As base64(1) and Python's base64.encodebytes write it: lines of 76 characters.
  const QByteArray text = signature.toBase64();
  // 64 signature bytes make 22 groups of four characters, 88 in all, so a break after 76 leaves 12
  // for the second line.
  ASSERT_EQ(text.size(), 88);
  EXPECT_TRUE(PC::verifySignature(list, text.left(76) + "\n" + text.mid(76) + "\n", {key.publicBase64()}));
  EXPECT_TRUE(PC::verifySignature(list, text.left(76) + "\r\n" + text.mid(76) + "\r\n", {key.publicBase64()}));
  // Skipping one character at the break leaves 87 of 88: line ends may be ignored, lost characters
  // may not.
  EXPECT_FALSE(PC::verifySignature(list, text.left(76) + "\n" + text.mid(77) + "\n", {key.publicBase64()}));
  EXPECT_FALSE(PC::verifySignature(list, signature, {other.publicBase64()}));
  // One blank more in the message, or one byte less in the signature, must be enough to fail.
  EXPECT_FALSE(PC::verifySignature(list + " ", signature, {key.publicBase64()}));
  EXPECT_FALSE(PC::verifySignature(list, signature.left(63), {key.publicBase64()}));
  EXPECT_FALSE(PC::verifySignature(list, signature, {}));
  EXPECT_FALSE(PC::verifySignature(list, signature, {"not base64!"}));
}

TEST(PackageCheck, FilesAreCheckedAgainstAPinnedDigestOrASignedList) {
  // The order matters: the application must exist before the server's sockets, and the guard must
  // copy the settings before trustedKeys is changed below. The guard puts them back however the
  // test ends.
  WithApplication app;
  SettingsGuard guard;
  LocalHttpServer server;
  SigningKey key, stranger;
  Obj::NetworkSettings::instance().trustedKeys = {key.publicBase64()};

  const QString folder = scratch("verify");
  const QByteArray bytes = "package bytes";
  writeFile(folder + "/pkg.tar.gz", bytes);
  const QString digest = sha256Hex(bytes);
  // The second entry gives other.zip a digest that the package does not have; a case below looks
  // the package up under that name to get a mismatch from a correctly signed list.
  const QByteArray list = (digest + "  pkg.tar.gz\n" + QString(64, 'c') + "  other.zip\n").toUtf8();
  server.serve("/SHA256SUMS", list);
  server.serve("/SHA256SUMS.sig", key.sign(list));
  // The same list as above, signed with a key that is not in trustedKeys, so the signature is the
  // only thing wrong with it.
  server.serve("/forged/SHA256SUMS", list);
  server.serve("/forged/SHA256SUMS.sig", stranger.sign(list));
  server.serve("/elsewhere.sig", key.sign(list).toBase64());
  server.serve("/SHA256SUMS?release=v3.5", list);
  // The suffix belongs to the path, before the query. Added at the very end of the address it
  // would ask for a target without a route and get a 404.
  server.serve("/SHA256SUMS.sig?release=v3.5", key.sign(list));
  // Routes are compared with the target as it was sent, so the escaped blank must arrive as %20,
  // neither decoded nor escaped twice.
  server.serve("/release%203.5/SHA256SUMS", list);
  server.serve("/release%203.5/SHA256SUMS.sig", key.sign(list));
  server.serve("/empty/SHA256SUMS", "");
  // The empty list has a genuine signature, so its refusal comes from the emptiness and not from a
  // missing or wrong signature.
  server.serve("/empty/SHA256SUMS.sig", key.sign(""));
  server.serve("/empty.sig", "");

  struct Case {
    const char* what;
    QString sha256;
    QString listUrl;
    QString signatureUrl;
    QString listedName;
    bool ok;
    const char* text;
  } cases[] = {
      {"pinned digest", digest, "", "", "", true, ""},
      {"pinned digest in capitals", digest.toUpper(), "", "", "", true, ""},
      {"wrong pinned digest", QString(64, 'd'), "", "", "", false, "does not match the pinned one"},
      {"pinned text that is no digest", "abc", "", "", "", false, "no SHA-256 digest"},
      {"signed list", "", server.url("/SHA256SUMS"), "", "", true, ""},
      {"signature elsewhere", "", server.url("/SHA256SUMS"), server.url("/elsewhere.sig"), "", true, ""},
      {"list address with a query", "", server.url("/SHA256SUMS?release=v3.5"), "", "", true, ""},
      {"list address with an escaped blank", "", server.url("/release%203.5/SHA256SUMS"), "", "", true, ""},
      {"list signed by a stranger", "", server.url("/forged/SHA256SUMS"), "", "", false, "does not verify"},
      {"missing signature", "", server.url("/SHA256SUMS"), server.url("/none.sig"), "", false, "could not be fetched"},
      {"missing list", "", server.url("/none/SHA256SUMS"), "", "", false, "the checksum list could not be fetched (Error"},
      {"empty list", "", server.url("/empty/SHA256SUMS"), "", "", false,
       "the checksum list could not be fetched (it arrived empty)"},
      {"empty signature", "", server.url("/SHA256SUMS"), server.url("/empty.sig"), "", false,
       "the signature of the checksum list could not be fetched (it arrived empty)"},
      {"list without the file", "", server.url("/SHA256SUMS"), "", "absent.tgz", false, "does not name absent.tgz"},
      {"list names another digest", "", server.url("/SHA256SUMS"), "", "other.zip", false, "does not match the published"},
      {"both, digest wrong", QString(64, 'e'), server.url("/SHA256SUMS"), "", "", false, "pinned"},
      {"nothing to check against", "", "", "", "", false, "no checksum or signature is published"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, as is the error text, so that nothing carries over from the case
    // before.
    PC::Verification v;
    v.sha256 = c.sha256;
    v.checksumListUrl = QUrl(c.listUrl);
    v.signatureUrl = QUrl(c.signatureUrl);
    v.listedName = c.listedName;
    QString error;
    EXPECT_EQ(PC::verifyFile(folder + "/pkg.tar.gz", v, &error), c.ok) << c.what;
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.text))) << c.what << ": " << error.toStdString();
  }

  // Without a trusted key no list is believed.
  Obj::NetworkSettings::instance().trustedKeys.clear();
  // The same list and signature were accepted in the table above; only the emptied trustedKeys
  // makes the difference.
  PC::Verification v;
  v.checksumListUrl = QUrl(server.url("/SHA256SUMS"));
  QString error;
  EXPECT_FALSE(PC::verifyFile(folder + "/pkg.tar.gz", v, &error));
  EXPECT_TRUE(error.contains("no trusted key")) << error.toStdString();
}
