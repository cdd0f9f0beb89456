#pragma once

#include "ProjectObject.h"

namespace Obj {

/// The model side of a markup placed in a 3-D view: an id, a label, a suppression flag and a
/// state, shown in the project tree and stored in the project file. The geometry of the
/// markup belongs to the GUI, which restores it through the project's object signals.
class AnnotationBase : public ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  AnnotationBase();
  ~AnnotationBase() override;

  const char* get_viewfeeder_name() const override;
  ProjectObjectExecReturn* execute() override;
};

/// What the three kinds of markup share: version 1, a state that the run sets to Valid unless
/// the markup is suppressed, and a group of their own in the project file that holds the
/// class type and the common attributes. Reading one back raises the object-resume signal,
/// through which the GUI restores its view state.
class AnnotationMarkup : public AnnotationBase {
 public:
  ~AnnotationMarkup() override;

  /// The markup's group below the parent's group `path`: "ClassType", then the common
  /// attributes; throws "Unable to write <kind>::ClassType." as a std::string.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// Reads nothing of its own (the creator read the common attributes); raises the project's
  /// object-resume signal when `path` is a group of the file.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  /// 5 for a suppressed markup (the state stays); otherwise the state becomes Valid and 3.
  int check_input() override;
  ProjectObjectExecReturn* execute() override;
  void deepCopy(const ProjectObject& other) override;

 protected:
  explicit AnnotationMarkup(const char* kindName);

 private:
  const char* mKindName;
};

/// A fiducial point.
class AnnotationFiducial : public AnnotationMarkup {
  KV_PROPERTY_HEADER()

 public:
  AnnotationFiducial();
  ~AnnotationFiducial() override;
  const char* get_viewfeeder_name() const override;
};

/// A region of interest.
class AnnotationROI : public AnnotationMarkup {
  KV_PROPERTY_HEADER()

 public:
  AnnotationROI();
  ~AnnotationROI() override;
  const char* get_viewfeeder_name() const override;
};

/// A ruler.
class AnnotationRuler : public AnnotationMarkup {
  KV_PROPERTY_HEADER()

 public:
  AnnotationRuler();
  ~AnnotationRuler() override;
  const char* get_viewfeeder_name() const override;
};

}  // namespace Obj
