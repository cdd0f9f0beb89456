/*
 * Collects processor, memory and kernel figures into the members that the getters return. The
 * three checks share no intermediate state, so they can run in any order or alone. The cpuinfo and
 * meminfo texts pass through one parser that yields key and value pairs. Only these two files
 * follow the root folder: the online processor count, the sysfs clock and the uname fields
 * describe the running machine.
 */
#include "SystemInformation.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <set>
#include <utility>

namespace kvGph {

namespace {

// The "key : value" lines of a /proc file, in order; an unreadable file gives none.
QList<std::pair<QByteArray, QByteArray>> readKeyValues(const QString& path) {
  QList<std::pair<QByteArray, QByteArray>> entries;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return entries;
  // /proc files report a size of 0: read to the end, with a generous limit.
  const QByteArray content = file.read(16 * 1024 * 1024);
  for (const QByteArray& line : content.split('\n')) {
    // Only the first colon splits, so a value may hold more of them: "MemTotal:  16384000 kB"
    // gives "MemTotal" and "16384000 kB".
    const int colon = line.indexOf(':');
    if (colon < 0) {
      entries.append({QByteArray(), QByteArray()});  // a blank line ends a processor block
      continue;
    }
    entries.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
  }
  return entries;
}

// The four-character pattern takes i386 to i686.
bool isX86(const QString& machine) {
  return machine == QLatin1String("x86_64") || machine == QLatin1String("amd64") ||
         (machine.size() == 4 && machine.startsWith(QLatin1Char('i')) &&
          machine.endsWith(QLatin1String("86")));
}

}  // namespace

SystemInformation::SystemInformation(const QString& procRoot) : root(procRoot) {}

// The pointer refers to this object's own buffer and must not outlive it.
const char* SystemInformation::GetVendorString() const {
  return vendor.isEmpty() ? nullptr : vendor.constData();
}

void SystemInformation::RunCPUCheck() {
  // Threads of one core repeat its pair, and the set keeps it once; the package id is needed
  // because core ids repeat between packages.
  std::set<std::pair<QByteArray, QByteArray>> cores;  // (physical id, core id)
  QByteArray physicalId, coreId;
  unsigned processors = 0;
  bool haveClock = false;
  const auto entries = readKeyValues(root + QStringLiteral("/cpuinfo"));
  // Clearing the ids lets a blank line, the next "processor" line and the end of the file all
  // close a block without carrying ids over.
  auto closeBlock = [&] {
    if (!coreId.isEmpty()) cores.insert({physicalId, coreId});
    physicalId.clear();
    coreId.clear();
  };
  for (const auto& [key, value] : entries) {
    if (key.isEmpty()) {
      closeBlock();
    } else if (key == "processor") {
      closeBlock();
      ++processors;
    } else if (key == "vendor_id" && vendor.isEmpty()) {
      vendor = value;
    } else if (key == "cpu MHz" && !haveClock) {
      bool ok = false;
      const float mhz = value.toFloat(&ok);
      if (ok && mhz > 0.0f) {
        clockMHz = mhz;
        haveClock = true;
      }
    } else if (key == "physical id") {
      physicalId = value;
    } else if (key == "core id") {
      coreId = value;
    }
  }
  closeBlock();

  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  logicalCpus = online > 0 ? unsigned(online) : processors;
  // Without core ids, each logical processor counts as a core.
  physicalCpus = cores.empty() ? logicalCpus : unsigned(cores.size());

  if (!haveClock) {
    // Processors that do not report a clock in cpuinfo give their maximum in kHz.
    QFile max(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
    if (max.open(QIODevice::ReadOnly)) {
      bool ok = false;
      const double khz = max.readAll().trimmed().toDouble(&ok);
      if (ok && khz > 0.0) clockMHz = float(khz / 1000.0);
    }
  }

  utsname names{};
  cpuid = uname(&names) == 0 && isX86(QString::fromLatin1(names.machine)) ? 1 : 0;
}

void SystemInformation::RunOSCheck() {
  utsname names{};
  if (uname(&names) != 0) return;
  osName = QString::fromLocal8Bit(names.sysname);
  osRelease = QString::fromLocal8Bit(names.release);
  osPlatform = QString::fromLocal8Bit(names.machine);
}

void SystemInformation::RunMemoryCheck() {
  std::size_t totalKB = 0, swapKB = 0;
  for (const auto& [key, value] : readKeyValues(root + QStringLiteral("/meminfo"))) {
    // The number is the text before the first blank; an empty or non-numeric value is skipped.
    const QByteArray number = value.split(' ').value(0);
    bool ok = false;
    const qulonglong kb = number.toULongLong(&ok);
    if (!ok) continue;
    if (key == "MemTotal") totalKB = std::size_t(kb);
    if (key == "SwapTotal") swapKB = std::size_t(kb);
  }
  if (totalKB == 0) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) totalKB = std::size_t(pages) * std::size_t(pageSize) / 1024;
  }
  physicalMB = totalKB / 1024;
  virtualMB = swapKB / 1024;
}

}  // namespace kvGph
