// Damaged copies of a small archive that Python's zipfile writes (a stored, a deflated, a ZIP64
// and an executable member and a comment), each unpacked in a child process under limits: read
// or refused, never a crash, a hang or an exception.

#include "ArchiveTestSupport.h"
#include "IsolatedRead.h"
#include "ZipReader.h"
#include "support/MutationSupport.h"

#include <QDir>

#include <filesystem>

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
    # A program with its rights and no file type in its mode, as zipfile is often given it.
    tool = zipfile.ZipInfo("bin/tool")
    tool.external_attr = 0o755 << 16
    z.writestr(tool, b"#!/bin/sh\nexit 0\n")
)PY";

TEST(ArchiveMutants, ZipReaderUnpacksOrRefuses) {
  KV_SKIP_WITHOUT(kPython);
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
    // A name in the archive (a damaged one among them) never puts a file beside the target.
    const QStringList ours{QStringLiteral("m.zip"), QStringLiteral("out"), QStringLiteral("valid.zip"),
                           QStringLiteral("write.py")};
    for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      if (!ours.contains(name)) return "a file was written outside the target: " + name.toStdString();
    return ok ? "read" : "refused";
  };
  ASSERT_EQ(read(valid.toStdString()), "read");
  const MutationTest::Summary s = MutationTest::runMutants(bytes, file, 37000, 300, read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

// The hostile samples that stopped other readers (a crash, a hang, an allocation sized from the
// file), each unpacked as an archive in a child process with time and memory limits: every one
// is refused, and nothing is left in the target folder.
TEST(ArchiveMutants, HostileSamplesAreRefusedByTheZipReader) {
  const QString dir = freshDir(QStringLiteral("ArchiveHostile"));
  const QString target = dir + QStringLiteral("/out");
  std::size_t tried = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KORVAN_HOSTILE_SAMPLES)) {
    SCOPED_TRACE(entry.path().filename().string());
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          QDir(target).removeRecursively();
          QDir().mkpath(target);
          Viraz::ZipReader reader;
          const bool ok = reader.open(QString::fromStdString(entry.path().string())) && reader.extractAll(target);
          out = ok ? "read" : QDir(target).isEmpty() ? "refused" : "refused, yet files were left";
          return true;
        },
        Viraz::IsolatedLimits::forFile(std::filesystem::file_size(entry.path())));
    ASSERT_TRUE(o.ok()) << o.describe();
    EXPECT_EQ(o.data, "refused");
    ++tried;
  }
  EXPECT_GT(tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
}

}  // namespace
