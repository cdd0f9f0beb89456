#pragma once

#include <cstdint>
#include <memory>

#include <Message_ProgressIndicator.hxx>

namespace Obj {
class Project;
}

namespace Viraz {
class ProgressPassingLauncher;
}

namespace Geom {

/// Imports a STEP file into the project: each solid and each shell outside a solid becomes a
/// "Fem::FemPart", the loose faces, wires, edges and vertices of each transferred shape one
/// more; each is labelled after the file, marked "STEP" and joined to the first geometry group.
/// Lengths come in the length unit of the session's unit system.
/// The file is read in a child process within limits, so a damaged file that crashes or stalls
/// the reader is refused. Every failure is a Viraz::ExceptionHandler (or Open CASCADE's
/// exception while the objects are made) and leaves the project without the objects the import
/// had made. Returns 0.
int import_step_geom(Obj::Project* project, const char* path);
/// The same for an IGES file: solids, compounds and shells become parts marked "IGES", the
/// other shapes together one "Geom::ShapeFeature".
int import_iges_geom(Obj::Project* project, const char* path);

/// An Open CASCADE progress indicator that reports its overall position to the base library's
/// progress sequence.
class ProgressBarIndicator : public Message_ProgressIndicator {
 public:
  explicit ProgressBarIndicator(int steps);
  ~ProgressBarIndicator() override;

  Standard_Boolean UserBreak() override;
  void Show(const Message_ProgressScope& scope, const Standard_Boolean force) override;

 private:
  std::unique_ptr<Viraz::ProgressPassingLauncher> launcher;
};

}  // namespace Geom
