#pragma once

#include <QString>
#include <cstddef>

namespace kvGph {

/// The processor, memory and operating-system figures of the machine, read from /proc, sysconf
/// and uname. Each Run...Check fills its figures; before it runs they are empty or 0. Files that
/// cannot be read or parsed leave their figures at those values.
class SystemInformation {
 public:
  /// `procRoot` is the folder that holds cpuinfo and meminfo (another one in tests).
  explicit SystemInformation(const QString& procRoot = QStringLiteral("/proc"));

  void RunCPUCheck();
  void RunOSCheck();
  void RunMemoryCheck();

  /// The processor vendor ("GenuineIntel", ...); null before RunCPUCheck or when unknown.
  const char* GetVendorString() const;
  /// The clock frequency of the first processor, in MHz.
  float GetProcessorClockFrequency() const { return clockMHz; }
  unsigned GetNumberOfPhysicalCPU() const { return physicalCpus; }
  unsigned GetNumberOfLogicalCPU() const { return logicalCpus; }
  /// Non-zero on x86 processors, which all know the CPUID instruction.
  int DoesCPUSupportCPUID() const { return cpuid; }
  /// Physical memory (RAM), in MB.
  std::size_t GetTotalPhysicalMemory() const { return physicalMB; }
  /// Virtual memory beyond RAM (swap), in MB.
  std::size_t GetTotalVirtualMemory() const { return virtualMB; }
  const QString& GetOSName() const { return osName; }
  const QString& GetOSRelease() const { return osRelease; }
  const QString& GetOSPlatform() const { return osPlatform; }

 private:
  QString root;
  QByteArray vendor;
  float clockMHz = 0.0f;
  unsigned physicalCpus = 0;
  unsigned logicalCpus = 0;
  int cpuid = 0;
  std::size_t physicalMB = 0;
  std::size_t virtualMB = 0;
  QString osName;
  QString osRelease;
  QString osPlatform;
};

}  // namespace kvGph
