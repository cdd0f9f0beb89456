#include "ImportStepIges.h"

#include <algorithm>
#include <string>
#include <vector>

#include <BRep_Builder.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Message_MsgFile.hxx>
#include <Message_ProgressRange.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <XSControl_WorkSession.hxx>

#include "Console.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "Geom/AppGeometry.h"
#include "IsolatedShapeRead.h"
#include "Geom/PropertyTopoShape.h"
#include "ProgressPassing.h"
#include "Project.h"
#include "ProjectObject.h"
#include "PropertyCouple.h"
#include "PropertyString.h"

namespace Geom {

namespace {

/// The objects an import makes, removed again when the import fails.
class MadeObjects {
 public:
  explicit MadeObjects(Obj::Project* project) : project(project) {}
  ~MadeObjects() {
    if (committed) return;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      if (it->group) {
        if (auto* members = dynamic_cast<Obj::PropertyCoupleArray*>(it->group->get_property_by_name("Member"))) {
          std::vector<Obj::ProjectObject*> kept = members->get_values();
          kept.erase(std::remove(kept.begin(), kept.end(), it->object), kept.end());
          members->set_values_no_event(kept);
        }
      }
      project->removeObject(it->id);
    }
  }
  MadeObjects(const MadeObjects&) = delete;
  MadeObjects& operator=(const MadeObjects&) = delete;

  /// Makes one object of the class with the shape; null when the project cannot make it.
  void make(const char* className, const std::string& label, const char* source, const TopoDS_Shape& shape,
            bool refresh) {
    Obj::ProjectObject* object = project->add_object(className, label.c_str());
    if (!object) return;
    made.push_back({object, object->getObjectId(), nullptr});
    if (source) {
      if (auto* text = dynamic_cast<Obj::PropertyString*>(object->get_property_by_name("Source")))
        text->set_value_no_event(source);
    }
    auto* held = dynamic_cast<PropertyTopoShape*>(object->get_property_by_name("Shape"));
    if (!held) throw Viraz::ExceptionHandler(std::string("'") + className + "' holds no shape.");
    held->set_value(shape);
    const std::vector<Obj::ProjectObject*> groups = project->get_objects_of_type_string("Fem::FemGeometryGroup");
    if (!groups.empty()) {
      if (auto* members = dynamic_cast<Obj::PropertyCoupleArray*>(groups.front()->get_property_by_name("Member"))) {
        members->add_value(object);
        object->setParent(groups.front());
        made.back().group = groups.front();
      }
    }
    if (refresh) {
      Obj::ProjectObjectExecReturn* result = object->refresh();
      if (result != Obj::ProjectObject::StdReturn) delete result;
    }
  }

  void commit() { committed = true; }

 private:
  struct Made {
    Obj::ProjectObject* object;
    unsigned int id;
    Obj::ProjectObject* group;
  };
  Obj::Project* project;
  std::vector<Made> made;
  bool committed = false;
};

}  // namespace

int import_step_geom(Obj::Project* project, const char* path) {
  const Viraz::DocumentInfo file(path);
  if (!file.exists()) throw Viraz::ExceptionHandler(std::string("File '") + (path ? path : "") + "' does not exist!");
  // The shapes come in the unit system of the session (that of the project opened last), not
  // in the one the exchange readers were left set to.
  AppGeometry::updateOCCTargetUnit();
  // The reading and the transfer run in a child process: a damaged file that crashes or stalls
  // Open CASCADE's reader is refused instead of ending the program.
  const kvMsh::IsolatedShapes read = kvMsh::readShapesIsolated(path, "STEP", [path](kvMsh::IsolatedShapes& out, std::string& why) {
    STEPControl_Reader reader;
    if (reader.ReadFile(path) != IFSelect_RetDone) {
      why = "-=*Error: cannot open STEP file";
      return false;
    }
    if (const std::string failure = kvMsh::recordLoadFailure(reader); !failure.empty()) {
      why = "-=*Error: the STEP file is damaged: " + failure;
      return false;
    }
    const int roots = reader.NbRootsForTransfer();
    for (int i = 1; i <= roots; ++i) reader.TransferRoot(i, Message_ProgressRange());
    out.numbers.push_back(roots);
    for (int i = 1; i <= reader.NbShapes(); ++i) out.shapes.push_back(reader.Shape(i));
    return true;
  });
  Viraz::MsgConsoleSingleton& console = Viraz::MsgConsoleSingleton::Instance();
  const std::int64_t roots = read.numbers.empty() ? 0 : read.numbers.front();
  for (std::int64_t i = 1; i <= roots; ++i) console.Log("STEP: Transferring Root %d\n", int(i));
  if (read.shapes.empty()) throw Viraz::ExceptionHandler("Error: No shapes in file.");

  const std::string label = file.document_name_pure();
  MadeObjects made(project);
  for (std::size_t i = 0; i < read.shapes.size(); ++i) {
    console.Log("STEP:   Transferring Shape %d\n", int(i + 1));
    const TopoDS_Shape& shape = read.shapes[i];
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next())
      made.make("Fem::FemPart", label, "STEP", it.Current(), true);
    for (TopExp_Explorer it(shape, TopAbs_SHELL, TopAbs_SOLID); it.More(); it.Next())
      made.make("Fem::FemPart", label, "STEP", it.Current(), true);
    BRep_Builder builder;
    TopoDS_Compound loose;
    builder.MakeCompound(loose);
    bool any = false;
    const std::pair<TopAbs_ShapeEnum, TopAbs_ShapeEnum> kinds[] = {
        {TopAbs_FACE, TopAbs_SHELL}, {TopAbs_WIRE, TopAbs_FACE}, {TopAbs_EDGE, TopAbs_WIRE}, {TopAbs_VERTEX, TopAbs_EDGE}};
    for (const auto& [kind, avoid] : kinds) {
      for (TopExp_Explorer it(shape, kind, avoid); it.More(); it.Next()) {
        if (it.Current().IsNull()) continue;
        builder.Add(loose, it.Current());
        any = true;
      }
    }
    if (any) made.make("Fem::FemPart", label, "STEP", loose, false);
  }
  made.commit();
  return 0;
}

int import_iges_geom(Obj::Project* project, const char* path) {
  // In the session's unit system and in a child process, like a STEP file.
  AppGeometry::updateOCCTargetUnit();
  const kvMsh::IsolatedShapes read = kvMsh::readShapesIsolated(path, "IGES", [path](kvMsh::IsolatedShapes& out, std::string& why) {
    IGESControl_Controller::Init();
    Message_MsgFile::LoadFromEnv("CSF_XSMessage", "IGES", "");
    Message_MsgFile::LoadFromEnv("CSF_SHMessageStd", "SHAPEStd", "");
    IGESControl_Reader reader;
    // Open CASCADE's reader answers done for a file with no IGES data in it (an empty file, a
    // text, a folder), having loaded no entity: such a file is not read. No path names no file
    // (the reader would crash on it).
    if (!path || reader.ReadFile(path) != IFSelect_RetDone || reader.Model().IsNull() ||
        reader.Model()->NbEntities() == 0) {
      why = "-=*Error: reading IGES file";
      return false;
    }
    reader.PrintCheckLoad(true, IFSelect_GeneralInfo);
    reader.ClearShapes();
    reader.TransferRoots(Message_ProgressRange());
    // A damaged file (one cut short) whose entities failed to load and gave no shape is not
    // read either; a whole file that simply holds no geometry transfers nothing, with no error.
    if (reader.NbShapes() == 0 && !reader.WS()->ModelCheckList().IsEmpty(Standard_True)) {
      why = "-=*Error: reading IGES file";
      return false;
    }
    // Nor is one whose damaged entities the reader passed over: what they belong to comes in
    // changed or not at all (a solid whose shell pointer is broken came in as its loose shell).
    if (const std::string failure = kvMsh::recordLoadFailure(reader); !failure.empty()) {
      why = "-=*Error: the IGES file is damaged: " + failure;
      return false;
    }
    for (int i = 1; i <= reader.NbShapes(); ++i) out.shapes.push_back(reader.Shape(i));
    return true;
  });
  const std::string label = Viraz::DocumentInfo(path).document_name_pure();

  BRep_Builder builder;
  TopoDS_Compound rest;
  builder.MakeCompound(rest);
  bool any = false;
  MadeObjects made(project);
  for (const TopoDS_Shape& shape : read.shapes) {
    if (shape.IsNull()) continue;
    const TopAbs_ShapeEnum kind = shape.ShapeType();
    if (kind == TopAbs_SOLID || kind == TopAbs_COMPOUND || kind == TopAbs_SHELL) {
      made.make("Fem::FemPart", label, "IGES", shape, true);
    } else {
      builder.Add(rest, shape);
      any = true;
    }
  }
  if (any) made.make("Geom::ShapeFeature", label, "IGES", rest, false);
  made.commit();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Progress

ProgressBarIndicator::ProgressBarIndicator(int steps)
    : launcher(std::make_unique<Viraz::ProgressPassingLauncher>("", static_cast<std::uint64_t>(steps))) {}

ProgressBarIndicator::~ProgressBarIndicator() = default;

Standard_Boolean ProgressBarIndicator::UserBreak() { return launcher->is_canceled(); }

void ProgressBarIndicator::Show(const Message_ProgressScope&, const Standard_Boolean) {
  const double steps = static_cast<double>(launcher->get_number_steps());
  const auto value = static_cast<std::int32_t>(steps * GetPosition());
  launcher->set_progress(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

}  // namespace Geom
