// The registries of import, export and project-file types.

#include <algorithm>
#include <strings.h>

#include "Application.h"

namespace Obj {

namespace {

// A null b matches nothing, which is what lets modulesOf accept a null type.
bool sameIgnoringCase(const std::string& a, const char* b) {
  return b && strcasecmp(a.c_str(), b) == 0;
}

// Takes the list by value, so the caller's vector is not reordered. Sorting has to come first,
// since std::unique removes only adjacent equals. The comparison is case-sensitive: "STEP" and
// "step" both stay.
std::vector<std::string> sortedUnique(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

// A null type selects every item. The result is keyed by filter text, so when two items share a
// filter, the module registered later replaces the earlier one.
std::map<std::string, std::string> filtersOf(const std::vector<Application::FileTypeItem>& registry,
                                             const char* type) {
  std::map<std::string, std::string> filters;
  for (const auto& item : registry) {
    bool listed = type == nullptr;
    for (const std::string& extension : item.types) listed = listed || sameIgnoringCase(extension, type);
    if (listed) filters[item.filter] = item.module;
  }
  return filters;
}

// A null module selects every item. Extensions come in registration order and duplicates are kept;
// callers that want a clean list pass it through sortedUnique.
std::vector<std::string> typesOf(const std::vector<Application::FileTypeItem>& registry,
                                 const char* module) {
  std::vector<std::string> types;
  for (const auto& item : registry) {
    if (module && !sameIgnoringCase(item.module, module)) continue;
    types.insert(types.end(), item.types.begin(), item.types.end());
  }
  return types;
}

std::vector<std::string> modulesOf(const std::vector<Application::FileTypeItem>& registry,
                                   const char* type) {
  std::vector<std::string> modules;
  for (const auto& item : registry) {
    for (const std::string& extension : item.types) {
      // Adds the module once per matching extension, not once per item. The STEP import filter
      // lists both step and STEP, so asking for "step" returns its module twice.
      if (sameIgnoringCase(extension, type)) modules.push_back(item.module);
    }
  }
  return modules;
}

}  // namespace

// Collects the extensions from the filter text: "STEP format (*.step *.stp)" gives step and stp.
// Null arguments become empty strings, and a filter without "*." gives an item with no types.
Application::FileTypeItem Application::makeFileTypeItem(const char* filter, const char* module) {
  FileTypeItem item{filter ? filter : "", module ? module : "", {}};
  const std::string& text = item.filter;
  std::size_t at = text.find("*.");
  while (at != std::string::npos) {
    // An extension ends at a space or a closing parenthesis. Without either, the rest of the text
    // is taken as the last extension and the loop stops.
    const std::size_t end = text.find_first_of(" )", at + 2);
    item.types.push_back(text.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2));
    if (end == std::string::npos) break;
    at = text.find("*.", end);
  }
  return item;
}

void Application::addFileType(std::vector<FileTypeItem>& registry, const char* filter,
                              const char* module, bool productFirst) {
  FileTypeItem item = makeFileTypeItem(filter, module);
  // The prefix test is case-sensitive, and requiring more than six characters keeps substr(7)
  // within the string, where it would otherwise throw. The extensions were parsed before this
  // point, so changing the filter text does not affect them.
  if (productFirst && item.filter.size() > 6 && item.filter.compare(0, 6, "Korvan") == 0) {
    item.filter = mConfigMap["ExeName"] + item.filter.substr(7);
    // Goes to the front, ahead of everything registered so far, so of several such filters the
    // last one added is listed first.
    registry.insert(registry.begin(), item);
    return;
  }
  registry.push_back(item);
}

void Application::add_imported_type(const char* filter, const char* module) {
  addFileType(mImportTypes, filter, module, true);
}

void Application::add_exported_type(const char* filter, const char* module) {
  addFileType(mExportTypes, filter, module, true);
}

// Passes false, so a filter starting with "Korvan" keeps its text and is appended in order of
// registration.
void Application::add_projectDB_type(const char* filter, const char* module) {
  addFileType(mProjectDBTypes, filter, module, false);
}

// Does nothing until the singleton exists. Entries are appended without a check for duplicates, so
// a second call would list every filter's extensions twice.
void Application::add_all_import_types() {
  if (!_pcSingleton) return;
  _pcSingleton->add_imported_type("STEP format (*.step *.stp *.STEP *.STP)", "step");
  _pcSingleton->add_imported_type("BREP format (*.brep *.brp *.BREP *.BRP)", "brep");
  _pcSingleton->add_imported_type("STL format (*.stl *STL)", "SurfaceMesh");
  _pcSingleton->add_imported_type("GDS format (*.gds *.GDS)", "ECad");
}

void Application::add_all_export_types() {
  if (!_pcSingleton) return;
  _pcSingleton->add_exported_type("BREP format (*.brep)", "brep");
  _pcSingleton->add_exported_type("STEP format (*.step)", "step");
  _pcSingleton->add_exported_type("STL format (*.stl)", "SurfaceMesh");
}

void Application::add_all_projectDB_types() {
  if (!_pcSingleton) return;
  _pcSingleton->add_projectDB_type("Korvan database (*.kvdb)", "TravanexGui");
}

std::map<std::string, std::string> Application::get_import_filters() const {
  return filtersOf(mImportTypes, nullptr);
}
// The null test matters because filtersOf reads a null type as "all": without it, a null argument
// would return every filter instead of none.
std::map<std::string, std::string> Application::get_import_filters(const char* type) const {
  return type ? filtersOf(mImportTypes, type) : std::map<std::string, std::string>();
}
std::map<std::string, std::string> Application::get_export_filters() const {
  return filtersOf(mExportTypes, nullptr);
}
std::map<std::string, std::string> Application::get_export_filters(const char* type) const {
  return type ? filtersOf(mExportTypes, type) : std::map<std::string, std::string>();
}
std::map<std::string, std::string> Application::get_projectDB_filters() const {
  return filtersOf(mProjectDBTypes, nullptr);
}
std::map<std::string, std::string> Application::get_projectDB_filters(const char* type) const {
  return type ? filtersOf(mProjectDBTypes, type) : std::map<std::string, std::string>();
}

std::vector<std::string> Application::get_imported_types() const { return typesOf(mImportTypes, nullptr); }
// Matches the module name regardless of case. Null gives an empty list here, not the full one that
// typesOf would return for it.
std::vector<std::string> Application::get_imported_types(const char* module) const {
  return module ? typesOf(mImportTypes, module) : std::vector<std::string>();
}
// Sorted and without duplicates, unlike the import and project lists, which keep the order of
// registration.
std::vector<std::string> Application::get_exported_types() const {
  return sortedUnique(typesOf(mExportTypes, nullptr));
}
std::vector<std::string> Application::get_exported_types(const char* module) const {
  return module ? typesOf(mExportTypes, module) : std::vector<std::string>();
}
std::vector<std::string> Application::get_projectDB_types() const {
  return typesOf(mProjectDBTypes, nullptr);
}
std::vector<std::string> Application::get_projectDB_types(const char* module) const {
  return module ? typesOf(mProjectDBTypes, module) : std::vector<std::string>();
}

// Several filters can name the same module, so the names are reduced to one each and sorted; the
// order of registration is lost.
std::vector<std::string> Application::get_imported_modules() const {
  std::vector<std::string> modules;
  for (const auto& item : mImportTypes) modules.push_back(item.module);
  return sortedUnique(modules);
}
std::vector<std::string> Application::get_imported_modules(const char* type) const {
  return modulesOf(mImportTypes, type);
}
std::vector<std::string> Application::get_exported_modules() const {
  std::vector<std::string> modules;
  for (const auto& item : mExportTypes) modules.push_back(item.module);
  return sortedUnique(modules);
}
// Takes an extension without its dot, such as "stl". A null type gives an empty list without a
// test here, because sameIgnoringCase rejects null.
std::vector<std::string> Application::get_exported_modules(const char* type) const {
  return modulesOf(mExportTypes, type);
}

}  // namespace Obj
