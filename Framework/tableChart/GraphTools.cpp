#include "GraphTools.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QSysInfo>
#include <QWindow>
#include <algorithm>
#include <boost/version.hpp>
#include <cmath>
#include <memory>

#include "KorvanConfig.h"
#include "SystemInformation.h"
#include "vtkSMP.h"
#include "vtkVersionMacros.h"

namespace kvGph {

namespace {

struct RoleName {
  VariableDependency role;
  const char* name;
};
constexpr RoleName kRoleNames[] = {{Independent, "Independent"},
                                   {Dependent, "Dependent"},
                                   {SubIndependent, "SubIndependent"},
                                   {NoChartDisplay, "NoChartDisplay"},
                                   {SubDependent, "SubDependent"}};

QString yesNo(bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

// The OpenGL lines of the report, when a context can be made current on a hidden window.
QString openGLLines() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QString();
  QWindow window(QGuiApplication::primaryScreen());
  window.setSurfaceType(QSurface::OpenGLSurface);
  window.create();
  QOpenGLContext context;
  if (!context.create() || !context.makeCurrent(&window)) return QString();
  const QSurfaceFormat format = context.format();
  QOpenGLFunctions* functions = context.functions();
  QString lines = QStringLiteral("QOpenGL Version : %1.%2\n")
                      .arg(format.majorVersion())
                      .arg(format.minorVersion());
  lines += QStringLiteral("Support Frame Buffer : %1\n")
               .arg(yesNo(functions->hasOpenGLFeature(QOpenGLFunctions::Framebuffers)));
  lines += QStringLiteral("Support NPOT Textures : %1\n")
               .arg(yesNo(functions->hasOpenGLFeature(QOpenGLFunctions::NPOTTextures)));
  context.doneCurrent();
  return lines;
}

}  // namespace

QString GraphTools::convertDependencyToString(VariableDependency dependency) {
  for (const RoleName& r : kRoleNames) {
    if (r.role == dependency) return QString::fromLatin1(r.name);
  }
  return QStringLiteral("Unknown");
}

VariableDependency GraphTools::convertStringToDependency(const QString& text) {
  const QString lower = text.toLower();
  for (const RoleName& r : kRoleNames) {
    if (lower == QString::fromLatin1(r.name).toLower()) return r.role;
  }
  return NoDependency;
}

bool GraphTools::isSame(const std::vector<double>& a, const std::vector<double>& b) {
  return !a.empty() && a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

std::vector<int> GraphTools::equalWidthBin(const std::vector<double>& values, unsigned bins,
                                           double& min, double& max) {
  std::vector<int> counts(bins, 0);
  if (values.empty()) return counts;
  // The range of the numbers; NaN values take no part in it.
  double lo = std::nan(""), hi = std::nan("");
  for (double v : values) {
    if (std::isnan(v)) continue;
    if (std::isnan(lo) || v < lo) lo = v;
    if (std::isnan(hi) || v > hi) hi = v;
  }
  min = lo;
  max = hi;
  if (bins == 0) return counts;
  if (lo == hi) {
    counts[bins / 2] = int(values.size());
    return counts;
  }
  // Halves of the numbers where the range of finite ones is beyond the largest double (from
  // -1e308 to 1e308, say): its width would be infinite, and every value but the largest would
  // count in the first bin. Halving keeps them as they are, bar the smallest subnormal digit.
  const double scale = std::isfinite(lo) && std::isfinite(hi) && !std::isfinite(hi - lo) ? 0.5 : 1.0;
  const double first = lo * scale;
  const double width = (hi * scale - first) / bins;
  for (double v : values) {
    const double x = v * scale;
    double k = std::trunc((x - first) / width);
    // Test as a double first: NaN and values beyond the bins have no integer bin.
    if (k >= 0.0 && k < double(bins)) {
      // The quotient can round across an edge: a value on the edge first + k * width (4.3 in
      // ten bins from 4 to 7, whose quotient is 0.9999999999999994) belongs to the bin that
      // starts there, not to the one below it.
      if (x < first + k * width) {
        k -= 1.0;
      } else if (k + 1.0 < double(bins) && x >= first + (k + 1.0) * width) {
        k += 1.0;
      }
      ++counts[std::size_t(k)];
    } else {
      ++counts[bins - 1];
    }
  }
  return counts;
}

void GraphTools::generateSystemInfo(const QString& title, QString& about, QString& system) {
  auto info = std::make_unique<SystemInformation>();
  info->RunCPUCheck();
  info->RunOSCheck();
  info->RunMemoryCheck();

#ifdef NDEBUG
  const QString buildKind = QStringLiteral("Release");
#else
  const QString buildKind = QStringLiteral("Debug");
#endif
  about += title;
  about += QStringLiteral("\n");
  about += QStringLiteral("  Version: %1.%2.%3 %4\n")
               .arg(KORVAN_VERSION_MAJOR)
               .arg(KORVAN_VERSION_MINOR)
               .arg(QStringLiteral(KORVAN_REVISION), buildKind);
  about += QStringLiteral("  Build date: %1\n")
               .arg(QStringLiteral("%1-%2-%3")
                        .arg(KORVAN_BUILD_YEAR)
                        .arg(KORVAN_BUILD_MONTH)
                        .arg(KORVAN_BUILD_DAY));
  about +=
      QStringLiteral("  %1\n").arg(QStringLiteral("Korvan is a computer-aided engineering suite: "
                                                  "geometry, meshing, solver decks and results."));
  about += QStringLiteral("  This program is provided as is, without warranty of any kind.");

  const char* vendor = info->GetVendorString();
  system += QStringLiteral("CPU Architecture: %1\n").arg(QSysInfo::currentCpuArchitecture());
  system +=
      QStringLiteral("Vendor String: %1\n").arg(vendor ? QString::fromLatin1(vendor) : QString());
  system += QStringLiteral("Clock Frequency: %1 MHz\n")
                .arg(QString::number(double(info->GetProcessorClockFrequency()), 'g',
                                     QLocale::FloatingPointShortest));
  system += QStringLiteral("Number of Cores: %1\n").arg(info->GetNumberOfPhysicalCPU());
  system += QStringLiteral("Number of Threads: %1\n").arg(info->GetNumberOfLogicalCPU());
  system += QStringLiteral("Support CPUID: %1\n").arg(yesNo(info->DoesCPUSupportCPUID() != 0));
  system += QStringLiteral("\n");
  system += QStringLiteral("Total Physical Memory: %1 MB\n").arg(info->GetTotalPhysicalMemory());
  system += QStringLiteral("Total Virtual Memory: %1 MB\n").arg(info->GetTotalVirtualMemory());
  system += QStringLiteral("\n");
  system += QStringLiteral("Machine Host Name : %1\n").arg(QSysInfo::machineHostName());
  system += QStringLiteral("Operation System : %1, %2-bit\n")
                .arg(QSysInfo::prettyProductName())
                .arg(QSysInfo::WordSize);
  system += QStringLiteral("Endianness : %1 Endian\n")
                .arg(QSysInfo::ByteOrder == QSysInfo::LittleEndian ? QStringLiteral("Little")
                                                                   : QStringLiteral("Big"));
  system += QStringLiteral("Build CPU Architecture : %1\n").arg(QSysInfo::buildCpuArchitecture());
  system += QStringLiteral("Kernel Type : %1\n").arg(QSysInfo::kernelType());
  system += QStringLiteral("Kernel Version : %1\n").arg(QSysInfo::kernelVersion());
  system += QStringLiteral("\n");
  system += QStringLiteral("QT Version : %1\n").arg(QLibraryInfo::version().toString());
  system +=
      QStringLiteral("QT Build Type: %1\n")
          .arg(QLibraryInfo::isDebugBuild() ? QStringLiteral("Debug") : QStringLiteral("Release"));
  system += QStringLiteral("\n");
  system += openGLLines();
  system += QStringLiteral("\n");
  system += QStringLiteral("Boost version : %1\n").arg(QStringLiteral(BOOST_LIB_VERSION));
  system += QStringLiteral("VTK version : %1.%2.%3\n")
                .arg(VTK_MAJOR_VERSION)
                .arg(VTK_MINOR_VERSION)
                .arg(VTK_BUILD_VERSION);
  // VTK 9 renders through OpenGL2 only; its threading back end is the one it was built with.
  system += QStringLiteral("VTK configuration : %1 rendering, %2 threading\n")
                .arg(QStringLiteral("OpenGL2"), QStringLiteral(VTK_SMP_BACKEND));
}

}  // namespace kvGph
