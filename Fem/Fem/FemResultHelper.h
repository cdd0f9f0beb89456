#pragma once

#include <QString>
#include <string>

#include "CAEResultTables.h"
#include "ResultFormat.h"

namespace Obj {
class ProjectObject;
}

namespace Fem {

/// The companion of a result object: the item index of its "Type" for a result type, and its
/// exports. When it goes, the result hub forgets what it holds under the owner's id.
class FemResultHelper {
 public:
  explicit FemResultHelper(Obj::ProjectObject& owner);
  ~FemResultHelper();
  FemResultHelper(const FemResultHelper&) = delete;
  FemResultHelper& operator=(const FemResultHelper&) = delete;

  void setPath(const std::string& path) { mPath = path; }
  std::string getPath() const { return mPath; }

  /// The position of the type in its kind's "Type" list; -1 when it has none.
  static int getTypeIndexByResultType(unsigned int group, unsigned int type);
  static std::string getClassLabel(kvRst::ResultType type);

  /// Exports the shown set of the owner's result through the result hub, the set read from the
  /// run's files first when the hub does not hold its values; false, with an error on the
  /// console, when nothing was written.
  bool exportResult(kvRst::ResultFormat format, const QString& path);
  void exportEntireResults(kvRst::ResultFormat format, const QString& folder, const QString& baseName);

 private:
  Obj::ProjectObject& mOwner;
  std::string mPath;
};

}  // namespace Fem
