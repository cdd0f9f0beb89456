/*
 * Runs the checks of SystemInformation on small cpuinfo and meminfo files written to a temporary
 * folder, and at the end on the machine's own /proc. Figures taken from the written files are
 * compared exactly, while most of those from the running system are only checked for plausibility.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SystemInformation.h"

using kvGph::SystemInformation;

namespace {

// The file is flushed and closed when it goes out of scope, so the text can be read as soon as
// this returns.
void write(const QString& path, const char* text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

}  // namespace

TEST(SystemInformationTest, ReadsProcessorAndMemoryFigures) {
  QTemporaryDir proc(QDir::currentPath() + QStringLiteral("/procXXXXXX"));
  ASSERT_TRUE(proc.isValid());
  // Two cores with two threads each, on one package.
  write(proc.filePath(QStringLiteral("cpuinfo")),
        "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu MHz\t\t: 2400.500\nphysical id\t: 0\n"
        "core id\t\t: 0\n\nprocessor\t: 1\nvendor_id\t: GenuineIntel\ncpu MHz\t\t: 800.000\n"
        "physical id\t: 0\ncore id\t\t: 1\n\nprocessor\t: 2\nphysical id\t: 0\ncore id\t\t: 0\n\n"
        "processor\t: 3\nphysical id\t: 0\ncore id\t\t: 1\n\n");
  write(proc.filePath(QStringLiteral("meminfo")),
        "MemTotal:       16384000 kB\nMemFree:         1000 kB\nSwapTotal:       2048000 kB\n");
  SystemInformation info(proc.path());
  EXPECT_EQ(info.GetVendorString(), nullptr);
  info.RunCPUCheck();
  info.RunOSCheck();
  info.RunMemoryCheck();
  ASSERT_NE(info.GetVendorString(), nullptr);
  EXPECT_STREQ(info.GetVendorString(), "GenuineIntel");
  // The first processor's clock counts, not the 800 MHz of the second.
  EXPECT_FLOAT_EQ(info.GetProcessorClockFrequency(), 2400.5f);
  // The four blocks give the pairs (0,0), (0,1), (0,0) and (0,1): two distinct cores.
  EXPECT_EQ(info.GetNumberOfPhysicalCPU(), 2u);
  // The online count of the machine takes precedence over the four processors in the file.
  EXPECT_EQ(info.GetNumberOfLogicalCPU(), unsigned(sysconf(_SC_NPROCESSORS_ONLN)));
  // 16384000 kB / 1024 = 16000 MB, and 2048000 kB of swap make 2000 MB.
  EXPECT_EQ(info.GetTotalPhysicalMemory(), 16000u);
  EXPECT_EQ(info.GetTotalVirtualMemory(), 2000u);
  EXPECT_EQ(info.GetOSName(), QStringLiteral("Linux"));
  EXPECT_FALSE(info.GetOSRelease().isEmpty());
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_NE(info.DoesCPUSupportCPUID(), 0);
#endif
}

TEST(SystemInformationTest, MissingOrOddFilesLeaveFiguresEmpty) {
  QTemporaryDir proc(QDir::currentPath() + QStringLiteral("/procXXXXXX"));
  ASSERT_TRUE(proc.isValid());
  // None of the three lines yields a number. There is no cpuinfo at all, so no core ids are found
  // and the physical count equals the logical one.
  write(proc.filePath(QStringLiteral("meminfo")), "MemTotal: lots\nSwapTotal:\n::\n");
  SystemInformation info(proc.path());
  info.RunCPUCheck();
  info.RunMemoryCheck();
  EXPECT_EQ(info.GetVendorString(), nullptr);
  EXPECT_GT(info.GetNumberOfLogicalCPU(), 0u);
  EXPECT_EQ(info.GetNumberOfPhysicalCPU(), info.GetNumberOfLogicalCPU());
  EXPECT_GT(info.GetTotalPhysicalMemory(), 0u);  // from sysconf
  EXPECT_EQ(info.GetTotalVirtualMemory(), 0u);

  SystemInformation machine;
  machine.RunCPUCheck();
  machine.RunMemoryCheck();
  EXPECT_GT(machine.GetNumberOfPhysicalCPU(), 0u);
  EXPECT_LE(machine.GetNumberOfPhysicalCPU(), machine.GetNumberOfLogicalCPU());
  EXPECT_GT(machine.GetTotalPhysicalMemory(), 0u);
}
