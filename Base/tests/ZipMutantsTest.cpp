// Damaged copies of a small archive that Python's zipfile writes (a stored, a deflated and a
// ZIP64 member and a comment), each unpacked in a child process under limits: read or refused,
// never a crash, a hang or an exception.

#include "ArchiveTestSupport.h"
#include "ZipReader.h"
#include "support/MutationSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace ArchiveTest;

namespace {

const char* const kWriteArchive = R"PY(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.comment = b"a comment"
    z.writestr(zipfile.ZipInfo("stored.txt"), b"plain text, stored\n" * 4)
    z.writestr("dir/deflated.txt", b"deflated text " * 64, compress_type=zipfile.ZIP_DEFLATED)
    with z.open("big.bin", "w", force_zip64=True) as f:
        f.write(bytes(range(256)) * 2)
)PY";

TEST(ArchiveMutants, ZipReaderUnpacksOrRefuses) {
  const QString dir = freshDir(QStringLiteral("ArchiveMutants"));
  const QString valid = dir + QStringLiteral("/valid.zip");
  ASSERT_EQ(runPython(dir, QStringLiteral("write.py"), kWriteArchive, {valid}), 0);
  const std::string bytes = readFile(valid).toStdString();
  ASSERT_FALSE(bytes.empty());
  const std::string file = (dir + QStringLiteral("/m.zip")).toStdString();
  const QString target = dir + QStringLiteral("/out");
  auto read = [&](const std::string& f) -> std::string {
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    Viraz::ZipReader reader;
    const bool ok = reader.open(QString::fromStdString(f)) && reader.extractAll(target);
    return ok ? "read" : "refused";
  };
  ASSERT_EQ(read(valid.toStdString()), "read");
  const MutationTest::Summary s = MutationTest::runMutants(bytes, file, 37000, 300, read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

}  // namespace
