#include "HostServices.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

#include "Console.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "Geom/ShapeFeature.h"
#include "ProcessLaunch.h"

namespace Geom {

namespace {

/// The top of the chain of installed services; null when only the defaults answer.
HostServices* installed = nullptr;

}  // namespace

HostServices::~HostServices() { uninstall(this); }

bool HostServices::hasApplication() const { return mNext ? mNext->hasApplication() : false; }

void HostServices::exportShapeFile(const ShapeFeature& feature, ShapeFileType type, const std::string& path) {
  if (mNext) return mNext->exportShapeFile(feature, type, path);
  const char* extension = type == StepFile ? "step" : "brep";
  std::string target = path;
  if (!Viraz::DocumentInfo(path).has_extension(extension)) target += std::string(".") + extension;
  feature.Shape.get_shape().write(target.c_str());
}

bool HostServices::importShapeFile(ShapeFeature& feature, const std::string& path) {
  if (mNext) return mNext->importShapeFile(feature, path);
  GeometryShape loaded;
  try {
    loaded.read(path.c_str());
  } catch (const Viraz::ExceptionHandler& error) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: The shape file %s of %s cannot be read: %s\n",
                                                 path.c_str(), feature.Label.get_value(), error.what());
    return false;
  }
  feature.Shape.set_value(loaded.getShape());
  return true;
}

void HostServices::expandObject(const Obj::ProjectObject& object, TreeItemMode mode) {
  if (mNext) mNext->expandObject(object, mode);
}

void HostServices::reloadProperties(const Obj::ProjectObject& object) {
  if (mNext) mNext->reloadProperties(object);
}

void HostServices::reloadProjectProperties(const Obj::Project& project) {
  if (mNext) mNext->reloadProjectProperties(project);
}

bool HostServices::saveToTemporaryFile() { return mNext ? mNext->saveToTemporaryFile() : false; }

void HostServices::showViewFeeder(Obj::ProjectObject& object) {
  if (mNext) mNext->showViewFeeder(object);
}

bool HostServices::isSoleSelection(const Obj::ProjectObject& object) const {
  return mNext ? mNext->isSoleSelection(object) : false;
}

int HostServices::analysisDimension(const Obj::Project& project) const {
  return mNext ? mNext->analysisDimension(project) : 3;
}

Obj::ProjectObject* HostServices::geometryGroup(const Obj::Project& project) const {
  return mNext ? mNext->geometryGroup(project) : nullptr;
}

void HostServices::updateMeshGroupStatus(Obj::ProjectObject& group) {
  if (mNext) mNext->updateMeshGroupStatus(group);
}

int HostServices::materialHasProperty(const Obj::Project& materialProject, unsigned int materialId,
                                      int propertyType) const {
  return mNext ? mNext->materialHasProperty(materialProject, materialId, propertyType) : -1;
}

bool HostServices::crossSectionData(Obj::ProjectObject& section, std::vector<double>& values) const {
  if (mNext) return mNext->crossSectionData(section, values);
  values.clear();
  return false;
}

TopoDS_Face HostServices::crossSectionFace(Obj::ProjectObject& section) const {
  return mNext ? mNext->crossSectionFace(section) : TopoDS_Face();
}

HostServices& HostServices::instance() {
  static HostServices defaults;
  return installed ? *installed : defaults;
}

void HostServices::install(HostServices* services) {
  if (!services) return;
  uninstall(services);
  services->mNext = installed;
  installed = services;
}

void HostServices::uninstall(HostServices* services) {
  if (!services) return;
  for (HostServices** link = &installed; *link; link = &(*link)->mNext) {
    if (*link == services) {
      *link = services->mNext;
      break;
    }
  }
  services->mNext = nullptr;
}

}  // namespace Geom

// --- solver runs -------------------------------------------------------------------------------

namespace Geom {

namespace {

/// Finds the markers in the output line by line, across the pieces it arrives in, and counts
/// the lines that hold one. The study folder a line names is no part of what is searched: a
/// solver that says where it works would otherwise fail in a folder named with a marker.
class MarkerScanner {
 public:
  MarkerScanner(const std::vector<std::string>& markers, bool ignoreCase, const std::string& folder = {},
                bool atLineStart = false)
      : mIgnoreCase(ignoreCase), mAtLineStart(atLineStart), mFolder(folder) {
    for (const std::string& m : markers) mMarkers.push_back(fold(m));
  }
  void feed(const char* data, std::size_t size) {
    if (mMarkers.empty()) return;
    for (std::size_t i = 0; i < size; ++i) {
      const char c = data[i];
      if (c == '\n') {
        check();
        mLine.clear();
      } else if (mLine.size() < 4096) {
        mLine.push_back(c);
      }
    }
  }
  void finish() { check(); }
  bool found = false;
  std::string firstLine;
  std::size_t count = 0;  ///< the lines that held a marker
  /// The last whole number of each such line (or the first of the next line, for a line
  /// without one) and how many lines name it; bounded: a solver warns about a node at most
  /// once a tie.
  std::map<std::uint64_t, std::size_t> numbers;
  static constexpr std::size_t kMaxNumbers = std::size_t(1) << 20;

 private:
  std::string fold(const std::string& text) const {
    std::string out = text;
    if (mIgnoreCase)
      std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
  }
  // Counts the last whole number of the text (the first one, when `last` is false) in
  // `numbers`; false when the text holds none.
  bool takeNumber(const std::string& text, bool last) {
    std::size_t begin = last ? text.find_last_of("0123456789") : text.find_first_of("0123456789");
    if (begin == std::string::npos) return false;
    std::size_t end = begin;
    while (last && begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1]))) --begin;
    while (end + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[end + 1]))) ++end;
    if (end - begin < 19) {
      const std::uint64_t number = std::stoull(text.substr(begin, end - begin + 1));
      if (numbers.size() < kMaxNumbers || numbers.count(number)) ++numbers[number];
    }
    return true;
  }
  void check() {
    if (mLine.empty()) return;
    std::string plain = mLine;
    if (!mFolder.empty())
      for (std::size_t at = plain.find(mFolder); at != std::string::npos; at = plain.find(mFolder, at))
        plain.replace(at, mFolder.size(), " ");
    const std::string line = fold(plain);
    const bool numberHere = mNumberNext;
    mNumberNext = false;
    for (const std::string& m : mMarkers) {
      if (!m.empty() && (mAtLineStart ? line.rfind(m, 0) == 0 : line.find(m) != std::string::npos)) {
        if (!found) firstLine = mLine;
        found = true;
        ++count;
        // A solver that breaks its warning over two lines names the node in the second.
        mNumberNext = !takeNumber(plain, true);
        return;
      }
    }
    if (numberHere) takeNumber(plain, false);
  }
  std::vector<std::string> mMarkers;
  bool mIgnoreCase;
  bool mAtLineStart;
  std::string mFolder;
  std::string mLine;
  bool mNumberNext = false;  ///< the last line was a warning that named no number
};

}  // namespace

SolverRunResult HostServices::runSolver(const SolverRunRequest& request) {
  if (mNext) return mNext->runSolver(request);
  Viraz::LaunchRequest launch;
  launch.argv.push_back(request.program);
  launch.argv.insert(launch.argv.end(), request.arguments.begin(), request.arguments.end());
  launch.workDir = request.workDir;
  // The request's environment is the whole one: a library path in it is the run's own.
  for (const std::string& entry : request.environment) {
    if (entry.rfind("LD_LIBRARY_PATH=", 0) == 0) launch.overrides.push_back(entry);
    else launch.environment.push_back(entry);
  }
  launch.timeoutMs = request.timeoutMs;
  launch.outputLimit = 0;
  launch.tailLimit = 64 * 1024;
  launch.cancelRequested = request.cancelRequested;
  MarkerScanner scanner(request.errorMarkers, request.markersIgnoreCase, request.workDir, request.markersAtLineStart);
  MarkerScanner warnings(request.warningMarkers, request.markersIgnoreCase, request.workDir);
  launch.onOutput = [&](const char* data, std::size_t size) {
    scanner.feed(data, size);
    warnings.feed(data, size);
    if (request.onOutput) request.onOutput(std::string(data, size));
  };
  SolverRunResult result;
  if (request.workDir.empty()) {
    result.error = "no working folder";
    return result;
  }
  const Viraz::LaunchResult r = Viraz::launchProcess(launch);
  scanner.finish();
  warnings.finish();
  result.started = r.started;
  result.exited = r.exited;
  result.exitCode = r.exitCode;
  result.signal = r.signal;
  result.timedOut = r.timedOut;
  result.cancelled = r.cancelled;
  result.errorMarker = scanner.found;
  result.errorLine = scanner.firstLine;
  result.warnings = warnings.count;
  result.warningNumbers = std::move(warnings.numbers);
  result.outputTail = r.tail;
  result.error = r.error;
  return result;
}

}  // namespace Geom
