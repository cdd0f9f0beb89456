// Long random sequences of what an engineer's script does to a FEM project, through the
// engine's methods (the host doing what has no method: a part's shape, a condition's faces, the
// mesh and the solve): parts added, renamed, reshaped, suppressed and removed, materials made,
// given, taken back and removed, conditions, mesh controls and contacts added, changed and
// removed, studies added and removed, key objects removed while others refer to them, calls a
// script gets wrong, unit systems changed, meshes and solves, recomputes, saves and reopens. A small model of what should exist is kept beside the
// project, and after each step the project is checked against it and against the rules every
// project keeps: no link to a removed object, names unique, no cycle of links, and a save that
// opens again as it was. A failing sequence is shrunk to a short one that still fails and
// printed with its seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>

#include "EngineFemStudyFixture.h"
#include "Fem/FemConnections.h"
#include "Fem/FemContact.h"
#include "PropertyAdvEnum.h"
#include "PropertyCouple.h"
#include "PropertyDecimal.h"
#include "PropertySelection.h"

namespace {

using enginetest::Call;
using enginefem::call;
namespace fs = std::filesystem;

enum class OpKind {
  AddPart,
  RemovePart,
  RenamePart,
  SuppressPart,
  AddMaterial,
  AssignMaterial,
  UnassignMaterial,
  RemoveMaterial,
  AddCondition,
  ChangeCondition,
  RemoveCondition,
  AddStudy,
  RemoveStudy,
  Mesh,
  Solve,
  SaveAndReopen,
  RemoveKeyObject,
  ReshapePart,
  Refresh,
  RefusedCall,
  ChangeUnits,
  Count
};

const char* const kOpNames[] = {"AddPart",         "RemovePart",    "RenamePart",      "SuppressPart",   "AddMaterial",
                                "AssignMaterial",  "UnassignMaterial", "RemoveMaterial", "AddCondition",   "ChangeCondition",
                                "RemoveCondition", "AddStudy",      "RemoveStudy",     "Mesh",           "Solve",
                                "SaveAndReopen",   "RemoveKeyObject", "ReshapePart",   "Refresh",        "RefusedCall",
                                "ChangeUnits"};
static_assert(std::size(kOpNames) == std::size_t(OpKind::Count));

/// One step: what it does and the draws it takes its choices from (which part, which face, which
/// value), so that a step still means something once the steps before it are dropped.
struct Op {
  OpKind kind;
  unsigned a = 0, b = 0, c = 0;
};

std::string describe(const std::vector<Op>& ops) {
  std::ostringstream out;
  for (const Op& op : ops) out << "  {OpKind::" << kOpNames[int(op.kind)] << ", " << op.a << ", " << op.b << ", " << op.c << "},\n";
  return out.str();
}

/// The steps drawn from a seed; meshes and solves now and then (they run programs).
std::vector<Op> drawSequence(unsigned seed, int length, int solves) {
  std::mt19937 rng(seed);
  // Weights per kind, in the order of OpKind.
  // A sweep by hand may give its own: KORVAN_FEM_SEQUENCE_WEIGHTS="14,5,...".
  std::vector<int> weights = {14, 5, 4, 6, 4, 8, 3, 3, 12, 6, 4, 3, 2, 2, 0, 4, 1, 4, 2, 6, 2};
  if (const char* given = std::getenv("KORVAN_FEM_SEQUENCE_WEIGHTS")) {
    std::istringstream in(given);
    for (int& w : weights) {
      char comma = 0;
      if (!(in >> w)) break;
      in >> comma;
    }
  }
  std::discrete_distribution<int> pick(weights.begin(), weights.end());
  std::vector<Op> ops;
  for (int i = 0; i < length; ++i) ops.push_back({OpKind(pick(rng)), unsigned(rng()), unsigned(rng()), unsigned(rng())});
  for (int s = 0; s < solves; ++s) {
    const std::size_t at = ops.size() / 2 + rng() % (ops.size() / 2);
    ops.insert(ops.begin() + at, {OpKind::Solve, unsigned(rng()), 0, 0});
  }
  return ops;
}

/// What the test expects of a part, a condition and a study.
struct PartModel {
  std::string name;
  int shape = 0;  // 0 box, 1 cylinder, 2 sphere
  bool suppressed = false;
  std::string material;  // empty: none
};
/// A condition, a mesh control or a contact: the object it is a member of, and the part and
/// face of its selection (a contact's target the second).
struct ConditionModel {
  std::string name;
  std::string type;
  std::string study;  // its owner; empty: at the project's root, its study removed
  std::string part;   // empty: no part (removed)
  std::string face;
  std::string part2;  // a contact's target
  std::string face2;
  bool isContact() const { return type == "Fem::FemContact"; }
  bool isCondition() const { return type != "Fem::FemContact" && type != "Fem::FemMeshSizing"; }
};

class EngineFemSequences : public enginefem::EngineFemStudySolve {
 protected:
  // --- the reference model -----------------------------------------------------------------
  std::vector<PartModel> mParts;
  std::vector<std::string> mMaterials;
  std::vector<ConditionModel> mConditions;
  std::vector<std::string> mStudies;  // besides "Study"
  /// The key objects of the template that the sequence removed.
  std::set<std::string> mRemovedKeys;
  bool removed(const char* key) const { return mRemovedKeys.count(key) != 0; }
  /// Whether a solve succeeded and the case changed since: its results are out of date.
  bool mSolved = false, mOutdated = false;
  void caseChanged() {
    if (mSolved) mOutdated = true;
  }
  int mNext = 0;
  int mSaves = 0;
  /// Whether the project of this run was saved after a step (a save in place needs a file).
  bool mSavedHere = false;

  void resetModel() {
    mParts.clear();
    mMaterials = {"Steel"};
    mConditions.clear();
    mStudies.clear();
    mRemovedKeys.clear();
    mSolved = mOutdated = false;
    mSavedHere = false;
    mNext = 0;
  }

  /// Starts again from a fresh study, made as the fixture makes it.
  bool restart() {
    if (solution) kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    Obj::Application::_pcSingleton->close_all_projects();
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    project = nullptr;
    solution = nullptr;
    fault.clear();
    if (!ok(call("doc.new", {{"name", "Materials"}, {"type", "Fem::ProjectMaterial"}}), "doc.new")) return false;
    if (addIn("Materials", "Fem::MaterialObject", "Steel", nullptr) != "Steel") return false;
    steel = dynamic_cast<Fem::MaterialObject*>(object("Materials", "Steel"));
    femtest::giveSteel(*steel->getMyMaterial(), enginefem::kE, enginefem::kNu, enginefem::kRho, enginefem::kConductivity,
                       enginefem::kSpecificHeat);
    const Call made = call("doc.new", {{"name", "Bar"}, {"type", "Fem::ProjectFem"}});
    if (!ok(made, "doc.new")) return false;
    doc = made.reply.value("doc").toString();
    for (const auto& t : kTemplate)
      if (addIn(doc, t[0], t[1], nullptr).empty()) return false;
    if (addIn(doc, "Fem::FemConnections", "Connections", nullptr).empty()) return false;
    takeKeyObjects();
    project->setKeyObject(Obj::ConnectionsGroupType, find(doc, "Connections"));
    if (HasFatalFailure()) return false;
    if (!setIn(doc, "Mesh", "Maximum Size", 0.8) || !setIn(doc, "Settings", "Solver", 1)) return false;  // CalculiX
    resetModel();
    return true;
  }

  // --- engine calls that report their failure as a text ---------------------------------------
  std::string fault;
  bool ok(const Call& done, const std::string& what) {
    if (done.rc == 0) return true;
    if (fault.empty()) fault = what + ": " + done.text;
    return false;
  }
  bool setIn(const QString& in, const std::string& name, const char* prop, const QJsonValue& value) {
    return ok(call("obj.set", {{"doc", in}, {"name", QString::fromStdString(name)}, {"prop", prop}, {"value", value}}),
              "obj.set " + name + " / " + prop);
  }
  std::string addIn(const QString& in, const char* type, const std::string& name, const char* parent) {
    QJsonObject args{{"doc", in}, {"type", type}, {"name", QString::fromStdString(name)}};
    if (parent) args["parent"] = parent;
    const Call added = call("obj.add", args);
    if (!ok(added, std::string("obj.add ") + type)) return "";
    return added.reply.value("name").toString().toStdString();
  }
  bool removeIn(const QString& in, const std::string& name) {
    return ok(call("obj.remove", {{"doc", in}, {"name", QString::fromStdString(name)}}), "obj.remove " + name);
  }
  Obj::ProjectObject* find(const QString& in, const std::string& name) const { return object(in, QString::fromStdString(name)); }

  static TopoDS_Shape shapeOf(int kind, unsigned draw) {
    const double size = 1.0 + (draw % 3) * 0.5;
    if (kind == 1) return BRepPrimAPI_MakeCylinder(size / 2, size).Shape();
    if (kind == 2) return BRepPrimAPI_MakeSphere(size / 2).Shape();
    return BRepPrimAPI_MakeBox(size, size, size * 1.5).Shape();
  }
  static int facesOf(int kind) { return kind == 0 ? 6 : kind == 1 ? 3 : 1; }

  // --- one step ------------------------------------------------------------------------------
  /// Applies the step to the project and the model; false (with `fault`) where the engine
  /// refused what it must take.
  bool apply(const Op& op) {
    const QString materials = "Materials";
    switch (op.kind) {
      case OpKind::AddPart: {
        if (removed("Geometry")) return true;
        PartModel part;
        part.shape = int(op.a % 3);
        // Now and then under a name the project holds: the part gets a name of its own.
        std::string wanted = "P" + std::to_string(++mNext);
        if (op.c % 5 == 0 && !mParts.empty()) wanted = mParts[op.c / 5 % mParts.size()].name;
        if (op.c % 5 == 1) wanted = op.c % 2 ? "Study" : "Steel";
        const std::string name = addIn(doc, "Fem::FemPart", wanted, "Geometry");
        if (name.empty()) return false;
        auto* made = dynamic_cast<Fem::FemPart*>(find(doc, name));
        if (!made) return fault = "no part " + name, false;
        made->Source.set_value_no_event("BREP");
        made->Shape.set_value(shapeOf(part.shape, op.b));
        part.name = name;
        // A new part takes the first material of the library, as its choices list them.
        auto* choice = dynamic_cast<Obj::PropertyAdvEnumBase*>(&made->Material);
        const unsigned id = choice ? choice->get_valueId() : 0;
        Obj::Project* library = Obj::Application::_pcSingleton->get_project("Materials");
        Obj::ProjectObject* material = library && id ? library->get_object(id) : nullptr;
        part.material = material ? material->getObjectName() : "";
        mParts.push_back(part);
        caseChanged();
        return true;
      }
      case OpKind::RemovePart: {
        if (mParts.empty()) return true;
        const std::size_t i = op.a % mParts.size();
        const std::string name = mParts[i].name;
        if (!removeIn(doc, name)) return false;
        mParts.erase(mParts.begin() + long(i));
        caseChanged();
        for (ConditionModel& c : mConditions) {
          if (c.part == name) c.part.clear(), c.face.clear();
          if (c.part2 == name) c.part2.clear(), c.face2.clear();
        }
        return true;
      }
      case OpKind::RenamePart: {
        if (mParts.empty()) return true;
        PartModel& part = mParts[op.a % mParts.size()];
        const std::string name = "R" + std::to_string(++mNext);
        // The editor's rename: the engine shows the label read-only.
        find(doc, part.name)->setObjectName(name);
        for (ConditionModel& c : mConditions) {
          if (c.part == part.name) c.part = name;
          if (c.part2 == part.name) c.part2 = name;
        }
        part.name = name;
        return true;
      }
      case OpKind::SuppressPart: {
        if (mParts.empty()) return true;
        PartModel& part = mParts[op.a % mParts.size()];
        part.suppressed = !part.suppressed;
        caseChanged();
        return setIn(doc, part.name, "Suppressed", part.suppressed);
      }
      case OpKind::AddMaterial: {
        const std::string name = addIn(materials, "Fem::MaterialObject", "M" + std::to_string(++mNext), nullptr);
        if (name.empty()) return false;
        auto* made = dynamic_cast<Fem::MaterialObject*>(find(materials, name));
        if (!made) return fault = "no material " + name, false;
        femtest::giveSteel(*made->getMyMaterial(), enginefem::kE * (1.0 + (op.a % 5) * 0.1), enginefem::kNu,
                           enginefem::kRho, enginefem::kConductivity, enginefem::kSpecificHeat);
        mMaterials.push_back(name);
        return true;
      }
      case OpKind::AssignMaterial: {
        if (mParts.empty() || mMaterials.empty()) return true;
        PartModel& part = mParts[op.a % mParts.size()];
        const std::string material = mMaterials[op.b % mMaterials.size()];
        Obj::ProjectObject* m = find(materials, material);
        if (!m) return fault = "no material " + material, false;
        if (!setIn(doc, part.name, "Material", qint64(m->getObjectId()))) return false;
        if (part.material != material) caseChanged();
        part.material = material;
        return true;
      }
      case OpKind::UnassignMaterial: {
        if (mParts.empty()) return true;
        PartModel& part = mParts[op.a % mParts.size()];
        if (!setIn(doc, part.name, "Material", qint64(0))) return false;
        if (!part.material.empty()) caseChanged();
        part.material.clear();
        return true;
      }
      case OpKind::RemoveMaterial: {
        if (mMaterials.empty()) return true;
        const std::size_t i = op.a % mMaterials.size();
        const std::string name = mMaterials[i];
        if (!removeIn(materials, name)) return false;
        mMaterials.erase(mMaterials.begin() + long(i));
        for (PartModel& part : mParts)
          if (part.material == name) part.material.clear(), caseChanged();
        return true;
      }
      case OpKind::AddCondition: {
        // Conditions of a study, mesh controls of the mesh group, contacts of the connections.
        static const char* const types[] = {"Fem::FemBCFixed", "Fem::FemBCForce", "Fem::FemBCPressure",
                                            "Fem::FemMeshSizing", "Fem::FemContact"};
        ConditionModel c;
        c.type = types[op.a % 5];
        std::vector<std::string> studies = mStudies;
        if (!removed("Study")) studies.insert(studies.begin(), "Study");
        c.study = c.isContact() ? "Connections" : c.isCondition() ? (studies.empty() ? "" : studies[op.b % studies.size()]) : "Mesh";
        if (c.study.empty() || removed(c.study.c_str())) return true;
        c.name = addIn(doc, c.type.c_str(), "C" + std::to_string(++mNext), c.study.c_str());
        if (c.name.empty()) return false;
        Obj::ProjectObject* made = find(doc, c.name);
        auto* condition = dynamic_cast<Fem::FemConditionBase*>(made);
        auto* contact = dynamic_cast<Fem::FemContact*>(made);
        if (!condition && !contact) return fault = "no condition " + c.name, false;
        if (!mParts.empty()) {
          const PartModel& part = mParts[op.c % mParts.size()];
          c.part = part.name;
          c.face = "Face" + std::to_string(1 + (op.c / 7) % facesOf(part.shape));
          if (condition) condition->Geometry.set_values({find(doc, part.name)}, {c.face});
          if (contact) {
            const PartModel& other = mParts[(op.c / 11) % mParts.size()];
            c.part2 = other.name;
            c.face2 = "Face" + std::to_string(1 + (op.c / 13) % facesOf(other.shape));
            contact->MasterGeometry.set_values({find(doc, part.name)}, {c.face});
            contact->TargetGeometry.set_values({find(doc, other.name)}, {c.face2});
          }
        }
        if (c.isCondition() && !c.part.empty()) caseChanged();
        mConditions.push_back(c);
        return true;
      }
      case OpKind::ChangeCondition: {
        if (mConditions.empty()) return true;
        const ConditionModel& c = mConditions[op.a % mConditions.size()];
        const double value = double(int(op.b % 2001) - 1000);
        if (c.type == "Fem::FemBCForce") return setIn(doc, c.name, "Force Z", value);
        if (c.type == "Fem::FemBCPressure") return setIn(doc, c.name, "Normal Pressure", value * 1000.0);
        if (c.type == "Fem::FemMeshSizing") return setIn(doc, c.name, "Maximum Size", 0.3 + (op.b % 10) * 0.1);
        if (c.isContact()) return setIn(doc, c.name, "Friction Coefficient", (op.b % 10) * 0.1);
        // A support is suppressed, or scoped by a named selection (which selects nothing here).
        if (op.b % 4 == 3) return setIn(doc, c.name, "Scoping Method", int(op.c % 2));
        return setIn(doc, c.name, "Suppressed", bool(op.b % 2));
      }
      case OpKind::RemoveCondition: {
        if (mConditions.empty()) return true;
        const std::size_t i = op.a % mConditions.size();
        if (!removeIn(doc, mConditions[i].name)) return false;
        mConditions.erase(mConditions.begin() + long(i));
        return true;
      }
      case OpKind::AddStudy: {
        const std::string name = addIn(doc, "Fem::FemStudy", "S" + std::to_string(++mNext), nullptr);
        if (name.empty()) return false;
        mStudies.push_back(name);
        return true;
      }
      case OpKind::RemoveStudy: {
        if (mStudies.empty()) return true;
        const std::size_t i = op.a % mStudies.size();
        const std::string name = mStudies[i];
        if (!removeIn(doc, name)) return false;
        mStudies.erase(mStudies.begin() + long(i));
        // Its conditions go back to the project's root.
        for (ConditionModel& c : mConditions)
          if (c.study == name) c.study.clear();
        return true;
      }
      case OpKind::Mesh: {
        if (!group) return true;
        group->run_global_mesh();
        if (std::getenv("KORVAN_SEQUENCE_TRACE")) std::fprintf(stderr, "mesh: nodes %g parts %zu\n", number("Mesh", "Nodes"), parts ? parts->getUnsuppressedPartIds().size() : 0);
        return true;
      }
      case OpKind::Solve: {
        if (!solution) return true;
        // Every part of a material, as the solver needs; what else the sequence left stays.
        Obj::ProjectObject* first = mMaterials.empty() ? nullptr : find(materials, mMaterials.front());
        for (PartModel& part : mParts) {
          if (!part.material.empty() || !first) continue;
          if (!setIn(doc, part.name, "Material", qint64(first->getObjectId()))) return false;
          part.material = mMaterials.front();
          caseChanged();
        }
        // A condition left without faces keeps the study from solving, and the solve takes the
        // conditions of the whole project: those and the ones outside the study are suppressed.
        for (const ConditionModel& c : mConditions) {
          if ((c.part.empty() || (c.isCondition() && c.study != "Study") || c.isContact()) &&
              !setIn(doc, c.name, "Suppressed", true))
            return false;
          if (!c.isContact() && !setIn(doc, c.name, "Scoping Method", 0)) return false;
        }
        if (group && !group->IsAllMeshed()) group->run_global_mesh();
        kvRst::GetResultHub().removeByObjId(solution->getObjectId());
        console.errors.clear();
        solution->solve();
        const int state = solution->getSolvedState();
        mSolved = state == 28;
        mOutdated = false;
        if (std::getenv("KORVAN_SEQUENCE_TRACE")) std::fprintf(stderr, "solve: state %d %s\n%s", state, console.transcript().substr(0, 600).c_str(), std::getenv("KORVAN_SEQUENCE_TRACE")[0] == '3' ? snapshot().c_str() : "");
        // A solve that says it succeeded has a result file of this run, and a study, settings, a
        // mesh group and parts.
        if (state == 28 && !mRemovedKeys.empty()) return fault = "a solve without a key object said it succeeded", false;
        if (state == 28) {
          const fs::path folder = project->getProjectFolder().toStdString();
          if (!fs::exists(folder / "calculix_korvan.frd")) return fault = "a solve said it succeeded without a result file", false;
          // The deck's mesh is the mesh group's.
          const std::size_t written = femtest::meshNodes((folder / "mesh_korvan.inp").string()).size();
          if (group && long(written) != group->Nodes.get_value())
            return fault = "the solved mesh holds " + std::to_string(written) + " nodes, the mesh group " + std::to_string(group->Nodes.get_value()), false;
        }
        return true;
      }
      case OpKind::SaveAndReopen: {
        const std::string before = snapshot();
        // Under a new name, or in place (where the save after each step put it).
        const bool inPlace = op.a % 3 == 0;
        const std::string name = "reopen" + std::to_string(++mSaves);
        const std::string path = inPlace ? runFolder + "/each/bar.kvdb" : runFolder + "/" + name + "/bar.kvdb";
        fs::create_directories(fs::path(path).parent_path());
        if (inPlace && !mSavedHere) return true;  // the project has no file of its own yet
        if (!ok(inPlace ? call("doc.save", {{"doc", doc}}) : call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(path)}}),
                "doc.save"))
          return false;
        if (solution) kvRst::GetResultHub().removeByObjId(solution->getObjectId());
        solution = nullptr;
        for (const QJsonValue open : call("doc.list").reply.value("docs").toArray())
          if (!ok(call("doc.close", {{"doc", open}}), "doc.close")) return false;
        console.errors.clear();
        if (!ok(call("doc.open", {{"path", QString::fromStdString(path)}}), "doc.open")) return false;
        // What was saved opens without a fault.
        if (!console.errors.empty()) return fault = "the reopened project said: " + console.errors.front(), false;
        steel = dynamic_cast<Fem::MaterialObject*>(object("Materials", "Steel"));
        project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project(doc.toUtf8().constData()));
        if (!project) return fault = "the project did not open again", false;
        parts = dynamic_cast<Fem::FemGeometryGroup*>(object(doc, "Geometry"));
        group = dynamic_cast<Fem::FemMeshGroup*>(object(doc, "Mesh"));
        study = dynamic_cast<Fem::FemStudy*>(object(doc, "Study"));
        solution = dynamic_cast<Fem::FemSolution*>(object(doc, "Answers"));
        if ((!parts && !removed("Geometry")) || (!group && !removed("Mesh")) || (!study && !removed("Study")) ||
            (!solution && !removed("Answers")))
          return fault = "a key object did not open again", false;
        if (group) {
          group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
          group->getHelper()->setRunTimeoutMs(300000);
        }
        const std::string after = snapshot();
        if (std::getenv("KORVAN_SEQUENCE_TRACE")) std::fprintf(stderr, "reopen: %zu lines\n%s", std::count(after.begin(), after.end(), '\n'), std::getenv("KORVAN_SEQUENCE_TRACE")[0] == '2' ? after.c_str() : "");
        if (before != after) return fault = "reopened project differs:\n" + difference(before, after), false;
        // The copy before is no project's now.
        if (!inPlace && mSaves > 1) fs::remove_all(runFolder + "/reopen" + std::to_string(mSaves - 1));
        return true;
      }
      case OpKind::RemoveKeyObject: {
        // An object the others refer to: the project, the study's conditions, the mesh group's
        // controls, the solution.
        static const char* const keys[] = {"Settings", "Study", "Mesh", "Geometry", "Connections", "Answers"};
        const char* key = keys[op.a % 6];
        if (removed(key)) return true;
        if (!removeIn(doc, key)) return false;
        mRemovedKeys.insert(key);
        if (std::string(key) == "Geometry") parts = nullptr;
        if (std::string(key) == "Mesh") group = nullptr;
        if (std::string(key) == "Study") study = nullptr;
        if (std::string(key) == "Answers") solution = nullptr;
        // Its members go back to the project's root.
        for (ConditionModel& c : mConditions)
          if (c.study == key) c.study.clear();
        return true;
      }
      case OpKind::ReshapePart: {
        // Another primitive in the part: a face its conditions name may be gone.
        if (mParts.empty()) return true;
        PartModel& part = mParts[op.a % mParts.size()];
        part.shape = int(op.b % 3);
        auto* o = dynamic_cast<Fem::FemPart*>(find(doc, part.name));
        if (!o) return fault = "no part " + part.name, false;
        o->Shape.set_value(shapeOf(part.shape, op.c));
        caseChanged();
        return true;
      }
      case OpKind::Refresh: {
        // The script's recompute of the whole project.
        const Call done = call("doc.refresh", {{"doc", doc}});
        if (std::getenv("KORVAN_SEQUENCE_TRACE")) std::fprintf(stderr, "refresh: %s\n", done.text.c_str());
        return ok(done, "doc.refresh");
      }
      case OpKind::RefusedCall: {
        // A call a script gets wrong: refused with a reason, or taken as a value the model
        // holds; a refused one changes nothing.
        const std::string part = mParts.empty() ? "Geometry" : mParts[op.b % mParts.size()].name;
        const std::string condition = mConditions.empty() ? "Study" : mConditions[op.b % mConditions.size()].name;
        const QString p = QString::fromStdString(part), c = QString::fromStdString(condition);
        const QJsonObject calls[] = {
            {{"doc", doc}, {"name", p}, {"prop", "Material"}, {"value", qint64(op.c % 64)}},
            {{"doc", doc}, {"name", p}, {"prop", "Material"}, {"value", -1}},
            {{"doc", doc}, {"name", "Mesh"}, {"prop", "Maximum Size"}, {"value", op.c % 2 ? -1.0 : 0.0}},
            {{"doc", doc}, {"name", c}, {"prop", "Force Z"}, {"value", "ten"}},
            {{"doc", doc}, {"name", p}, {"prop", "Suppressed"}, {"value", 1}},
            {{"doc", doc}, {"name", c}, {"prop", "Maximum Size"}, {"value", -0.5}},
            {{"doc", doc}, {"name", "Settings"}, {"prop", "Solver"}, {"value", 99}},
        };
        const QJsonObject& args = calls[op.a % std::size(calls)];
        const std::string before = snapshot();
        const Call done = call("obj.set", args);
        if (std::getenv("KORVAN_SEQUENCE_TRACE"))
          std::fprintf(stderr, "refused? %s -> %d %s\n", QJsonDocument(args).toJson(QJsonDocument::Compact).constData(), done.rc, done.text.c_str());
        if (done.rc != 0 && snapshot() != before) return fault = "a refused call changed the project: " + done.text, false;
        if (done.rc == 0 && args.value("prop") == "Material") {
          auto* o = dynamic_cast<Fem::FemPart*>(find(doc, part));
          Obj::Project* library = Obj::Application::_pcSingleton->get_project("Materials");
          const unsigned id = o ? o->Material.get_valueId() : 0;
          Obj::ProjectObject* material = library && id ? library->get_object(id) : nullptr;
          if (id && !dynamic_cast<Fem::MaterialObject*>(material))
            return fault = part + " took #" + std::to_string(id) + ", which is no material", false;
          for (PartModel& m : mParts)
            if (m.name == part) {
              const std::string now = material ? material->getObjectName() : "";
              if (now != m.material) caseChanged();
              m.material = now;
            }
        }
        return true;
      }
      case OpKind::ChangeUnits: {
        // The session's unit system, as the host's choice of it changes it for every project.
        static const kvUnit::UnitSystemType systems[] = {kvUnit::SI_UNITS, kvUnit::NMMTON_STANDARD, kvUnit::NMM_STANDARD,
                                                         kvUnit::US_ENGINEERING};
        kvUnit::UnitsHub::_pcSingleton->systems.system = systems[op.a % std::size(systems)];
        for (Obj::Project* open : Obj::Application::_pcSingleton->get_projects())
          open->onUnitsChanged(kvUnit::UnitsHub::_pcSingleton->systems);
        return true;
      }
      case OpKind::Count:
        break;
    }
    return true;
  }

  // --- what the project holds --------------------------------------------------------------
  static std::string labelOf(const Obj::ProjectObject* o) {
    if (!o) return "<null>";
    return std::string(o->get_project() ? o->get_project()->get_name() : "?") + ":" + o->getObjectName();
  }

  /// Every object of every open project, a line each: its class, name, parent, every value an
  /// engine call shows, the ids of its choices, and the objects and faces it links to.
  std::string snapshot() {
    std::ostringstream out;
    std::vector<std::string> docs;
    for (const QJsonValue open : call("doc.list").reply.value("docs").toArray()) docs.push_back(open.toString().toStdString());
    std::sort(docs.begin(), docs.end());
    for (const std::string& name : docs) {
      Obj::Project* p = Obj::Application::_pcSingleton->get_project(name.c_str());
      if (!p) continue;
      std::vector<Obj::ProjectObject*> objects = p->get_objects();
      std::sort(objects.begin(), objects.end(), [](auto* x, auto* y) { return x->getObjectId() < y->getObjectId(); });
      for (Obj::ProjectObject* o : objects) {
        out << name << " #" << o->getObjectId() << " " << o->getTypeId().get_name() << " '" << o->getObjectName()
            << "' in " << labelOf(o->getParent()) << "\n";
        std::vector<Obj::Property*> properties;
        o->get_property_array(properties);
        for (Obj::Property* property : properties) {
          const char* prop = o->get_property_name(property);
          if (!prop) continue;
          out << "    " << prop << " = ";
          if (const auto* choice = dynamic_cast<const Obj::PropertyAdvEnumBase*>(property)) {
            out << "id " << choice->get_valueId();
          } else if (const auto* scientific = dynamic_cast<const Obj::PropertyFloatScientific*>(property)) {
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", scientific->get_value());
            out << text;
          } else if (const auto* selection = dynamic_cast<const Obj::PropertySelection*>(property)) {
            std::vector<unsigned> ids;
            std::vector<std::string> faces;
            selection->get_valueIdsAndNames(ids, faces);
            for (std::size_t i = 0; i < ids.size(); ++i) out << ids[i] << "/" << (i < faces.size() ? faces[i] : "") << " ";
          } else if (const auto* array = dynamic_cast<const Obj::PropertyCoupleArray*>(property)) {
            for (const Obj::ProjectObject* target : array->objects) out << labelOf(target) << " ";
          } else if (const auto* couple = dynamic_cast<const Obj::PropertyCouple*>(property)) {
            out << labelOf(couple->get_value());
          } else {
            const Call got = call("obj.get", {{"doc", QString::fromStdString(name)},
                                              {"name", QString::fromUtf8(o->getObjectName())},
                                              {"prop", prop}});
            if (got.rc == 0) out << QJsonDocument(QJsonArray{got.reply.value("value")}).toJson(QJsonDocument::Compact).toStdString();
            else out << "(no value)";
          }
          out << "\n";
        }
      }
    }
    if (solution) out << "solved state " << solution->getSolvedState() << "\n";
    return out.str();
  }

  static std::string difference(const std::string& before, const std::string& after) {
    auto lines = [](const std::string& text) {
      std::vector<std::string> all;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);) all.push_back(line);
      return all;
    };
    const std::vector<std::string> a = lines(before), b = lines(after);
    std::string out;
    int shown = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) && shown < 12; ++i) {
      const std::string la = i < a.size() ? a[i] : "(none)", lb = i < b.size() ? b[i] : "(none)";
      if (la == lb) continue;
      out += "  before: " + la + "\n  after:  " + lb + "\n";
      ++shown;
    }
    return out;
  }

  /// The rules every project keeps, and the model's counts; a text of the first broken one.
  std::string checkInvariants() {
    std::set<const Obj::ProjectObject*> live;
    std::map<const Obj::Project*, std::vector<Obj::ProjectObject*>> byProject;
    for (Obj::Project* p : Obj::Application::_pcSingleton->get_projects()) {
      for (Obj::ProjectObject* o : p->get_objects()) live.insert(o), byProject[p].push_back(o);
    }
    for (const auto& [p, objects] : byProject) {
      std::set<std::string> names;
      for (Obj::ProjectObject* o : objects) {
        if (!names.insert(o->getObjectName()).second) return "two objects of " + labelOf(o);
        if (o->get_project() != p) return labelOf(o) + " names another project";
        if (o->getParent() && !live.count(o->getParent())) return labelOf(o) + " has a removed parent";
        for (Obj::ProjectObject* target : o->get_objects_links_to())
          if (!live.count(target)) return labelOf(o) + " links to a removed object";
        for (Obj::ProjectObject* nested : o->get_nested_objects())
          if (!live.count(nested)) return labelOf(o) + " nests a removed object";
        std::vector<Obj::Property*> properties;
        o->get_property_array(properties);
        for (Obj::Property* property : properties) {
          if (const auto* selection = dynamic_cast<const Obj::PropertySelection*>(property)) {
            for (Obj::ProjectObject* target : selection->objects)
              if (target && !live.count(target)) return labelOf(o) + " selects a removed object";
          }
        }
      }
      // No cycle of links (an object linked to itself through others).
      std::map<const Obj::ProjectObject*, int> mark;
      std::function<bool(const Obj::ProjectObject*)> cyclic = [&](const Obj::ProjectObject* o) {
        int& m = mark[o];
        if (m == 1) return true;
        if (m == 2) return false;
        m = 1;
        for (Obj::ProjectObject* target : o->get_objects_links_to())
          if (target != o && cyclic(target)) return true;
        m = 2;
        return false;
      };
      for (Obj::ProjectObject* o : objects)
        if (cyclic(o)) return "a cycle of links through " + labelOf(o);
    }
    // Each object is nested in at most one other.
    std::map<const Obj::ProjectObject*, const Obj::ProjectObject*> nestedIn;
    for (const Obj::ProjectObject* o : live)
      for (const Obj::ProjectObject* nested : o->get_nested_objects())
        if (!nestedIn.emplace(nested, o).second) return labelOf(nested) + " is nested in two objects";
        else if (nested->getParent() != o) return labelOf(nested) + " is nested in " + labelOf(o) + " and names " + labelOf(nested->getParent());

    // The model: the parts, in the geometry group's order.
    std::vector<std::string> members;
    if (parts)
      for (const Obj::ProjectObject* m : parts->Member.get_values()) members.push_back(m ? m->getObjectName() : "<null>");
    std::vector<std::string> expected;
    for (const PartModel& part : mParts)
      if (!removed("Geometry")) expected.push_back(part.name);
    if (members != expected) return "the geometry group holds other parts than the sequence made";
    // The project's key objects are the template's objects that are left.
    const std::pair<Obj::ProjectObject*, const char*> keys[] = {{project->getGeometryGroup(), "Geometry"}, {project->getMeshGroup(), "Mesh"},
                                                                 {project->getStudy(), "Study"}, {project->getSolution(), "Answers"},
                                                                 {project->getConnections(), "Connections"}};
    for (const auto& [key, name] : keys) {
      if (key != (removed(name) ? nullptr : find(doc, name))) return std::string("the project's key object ") + name + " is another";
      if (key && !live.count(key)) return std::string("the project's key object ") + name + " was removed";
    }
    if (study && study->getSettings() != (removed("Settings") ? nullptr : find(doc, "Settings")))
      return "the study's settings are others";
    // The mesh group holds meshes of its parts only, and counts what it holds.
    if (group) {
      std::vector<unsigned> meshed;
      group->getHelper()->getMeshedPartIds(meshed);
      std::vector<unsigned> nodes, volumes, faces, lines, particles;
      group->getHelper()->getMeshStatistics(meshed, nodes, volumes, faces, lines, particles);
      long held = 0;
      for (unsigned n : nodes) held += n;
      for (unsigned id : meshed) {
        Obj::ProjectObject* part = project->get_object(id);
        if (!part || !dynamic_cast<Fem::FemPart*>(part)) return "the mesh group holds a mesh of the removed part #" + std::to_string(id);
      }
      if (group->Nodes.get_value() != held)
        return "the mesh group counts " + std::to_string(group->Nodes.get_value()) + " nodes and holds " + std::to_string(held);
    }
    if (mOutdated && solution && solution->getSolvedState() != 2)
      return "the case changed after the solve, and the solution says " + std::to_string(solution->getSolvedState());
    Obj::Project* library = Obj::Application::_pcSingleton->get_project("Materials");
    if (!library) return "no material library";
    if (library->get_objects().size() != mMaterials.size()) return "the library holds another count of materials";
    for (const PartModel& part : mParts) {
      auto* o = dynamic_cast<Fem::FemPart*>(find(doc, part.name));
      if (!o) return "no part " + part.name;
      if (o->isSuppressed() != part.suppressed) return part.name + " has another suppression";
      const std::string in = o->getParent() ? o->getParent()->getObjectName() : "";
      if (in != (removed("Geometry") ? "" : "Geometry")) return part.name + " is in '" + in + "'";
      const unsigned id = o->Material.get_valueId();
      Obj::ProjectObject* material = id ? library->get_object(id) : nullptr;
      if (id && !material) return part.name + " names the removed material #" + std::to_string(id);
      const std::string held = material ? material->getObjectName() : "";
      if (held != part.material) return part.name + " holds material '" + held + "', not '" + part.material + "'";
    }
    auto namesOf = [](const Obj::PropertySelection& selection) {
      std::vector<std::string> names;
      for (const Obj::ProjectObject* target : selection.objects) names.push_back(target ? target->getObjectName() : "<null>");
      return names;
    };
    auto wanted = [](const std::string& part) { return part.empty() ? std::vector<std::string>{} : std::vector<std::string>{part}; };
    for (const ConditionModel& c : mConditions) {
      Obj::ProjectObject* o = find(doc, c.name);
      if (!o) return "no condition " + c.name;
      const std::string in = o->getParent() ? o->getParent()->getObjectName() : "";
      if (in != c.study) return c.name + " is in '" + in + "', not '" + c.study + "'";
      if (auto* contact = dynamic_cast<Fem::FemContact*>(o)) {
        if (namesOf(contact->MasterGeometry) != wanted(c.part) || namesOf(contact->TargetGeometry) != wanted(c.part2))
          return c.name + " is scoped to other parts than the sequence gave";
        if ((c.part.empty() || c.part2.empty()) && !o->isSuppressed() && o->check_input() >= Interface::Valid)
          return c.name + " has a side without faces and says it is complete";
        continue;
      }
      auto* condition = dynamic_cast<Fem::FemConditionBase*>(o);
      if (!condition) return c.name + " is of another class";
      if (namesOf(condition->Geometry) != wanted(c.part)) return c.name + " is scoped to other parts than the sequence gave";
      // One without faces, or scoped by a named selection, which selects nothing here, says it is
      // not complete.
      if ((c.part.empty() || condition->ScopingMethod.get_value() == 1) && !o->isSuppressed() &&
          o->check_input() >= Interface::Valid)
        return c.name + " selects nothing and says it is complete";
    }
    std::size_t conditions = 0;
    for (Obj::ProjectObject* o : project->get_objects())
      conditions += dynamic_cast<Fem::FemConditionBase*>(o) != nullptr || dynamic_cast<Fem::FemContact*>(o) != nullptr;
    if (conditions != mConditions.size()) return "the project holds another count of conditions";
    return "";
  }

  /// Runs the steps from a fresh study: the index of the step after which something was wrong
  /// and what, or nothing.
  std::optional<std::pair<std::size_t, std::string>> run(const std::vector<Op>& ops) {
    if (!restart()) return std::make_pair(std::size_t(0), "the study was not made: " + fault);
    std::map<std::string, double> spent;
    auto now = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
    struct Report {
      std::map<std::string, double>& spent;
      ~Report() {
        if (std::getenv("KORVAN_SEQUENCE_TRACE"))
          for (const auto& [what, seconds] : spent) std::fprintf(stderr, "time %s %.2f s\n", what.c_str(), seconds);
      }
    } report{spent};
    for (std::size_t i = 0; i < ops.size(); ++i) {
      fault.clear();
      double t0 = now();
      const bool done = apply(ops[i]);
      spent[kOpNames[int(ops[i].kind)]] += now() - t0;
      t0 = now();
      if (!done || !fault.empty()) return std::make_pair(i, fault);
      const std::string broken = checkInvariants();
      spent["(checks)"] += now() - t0;
      t0 = now();
      if (!broken.empty()) return std::make_pair(i, broken);
      // The project saves after every step.
      const std::string path = runFolder + "/each/bar.kvdb";
      fs::create_directories(runFolder + "/each");
      const Call saved = call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(path)}});
      spent["(saves)"] += now() - t0;
      if (saved.rc != 0) return std::make_pair(i, "doc.save: " + saved.text);
      mSavedHere = true;
    }
    return std::nullopt;
  }

  /// The steps up to the failing one, with steps dropped while it still fails.
  std::vector<Op> shrink(std::vector<Op> ops, std::size_t failedAt) {
    ops.resize(failedAt + 1);
    for (std::size_t chunk = ops.size() / 2; chunk >= 1; chunk /= 2) {
      for (std::size_t at = 0; at + chunk <= ops.size();) {
        std::vector<Op> shorter = ops;
        shorter.erase(shorter.begin() + long(at), shorter.begin() + long(at + chunk));
        const auto failed = shorter.empty() ? std::nullopt : run(shorter);
        if (failed) {
          shorter.resize(failed->first + 1);
          ops = shorter;
        } else {
          at += chunk;
        }
      }
    }
    return ops;
  }

  /// Runs the sequence; on a failure the seed, the shortest failing sequence found and what broke.
  bool runSeed(unsigned seed, int length, int solves) {
    const std::vector<Op> ops = drawSequence(seed, length, solves);
    const auto failed = run(ops);
    if (!failed) return true;
    const std::vector<Op> shortest = shrink(ops, failed->first);
    const auto again = run(shortest);
    ADD_FAILURE() << "seed " << seed << ": step " << failed->first << " (" << kOpNames[int(ops[failed->first].kind)]
                  << "): " << failed->second << "\nshortest failing sequence (" << shortest.size() << " steps):\n"
                  << describe(shortest) << "which fails with: " << (again ? again->second : std::string("(passes)"));
    return false;
  }
};

TEST_F(EngineFemSequences, RandomSequencesKeepTheProjectWhole) {
  for (unsigned seed : {11u, 23u, 57u}) runSeed(seed, 150, 1);
}

// A longer sweep, run by hand: KORVAN_FEM_SEQUENCE_SWEEP="<first seed> <seeds> <steps> <solves>".
TEST_F(EngineFemSequences, SweepGivenByTheEnvironment) {
  const char* sweep = std::getenv("KORVAN_FEM_SEQUENCE_SWEEP");
  if (!sweep) GTEST_SKIP() << "no sweep asked for";
  unsigned first = 1, seeds = 1;
  int steps = 1000, solves = 2;
  std::istringstream(sweep) >> first >> seeds >> steps >> solves;
  for (unsigned seed = first; seed < first + seeds; ++seed) {
    const bool passed = runSeed(seed, steps, solves);
    std::fprintf(stderr, "seed %u: %d steps and %d solves: %s\n", seed, steps, solves, passed ? "passed" : "failed");
  }
}

}  // namespace

// Short sequences that once broke the project, each with what it broke.
TEST_F(EngineFemSequences, SequencesThatBrokeTheProject) {
  const struct {
    const char* what;
    std::vector<Op> ops;
  } cases[] = {
      // The meshes of a removed part stayed in the group, counted; its last part gone, the group
      // was saved meshed and the reopened project said it could not load the mesh.
      {"the only meshed part removed",
       {{OpKind::AddPart, 0, 0, 0}, {OpKind::Mesh, 0, 0, 0}, {OpKind::RemovePart, 0, 0, 0}, {OpKind::SaveAndReopen, 0, 0, 0}}},
      // With its meshed parts all suppressed, the reopened project said there was no geometry to
      // mesh, and built no mesh of the parts from what it read.
      {"the meshed part suppressed",
       {{OpKind::AddPart, 0, 0, 0}, {OpKind::Mesh, 0, 0, 0}, {OpKind::SuppressPart, 0, 0, 0}, {OpKind::SaveAndReopen, 0, 0, 0}}},
      // So did the meshes of the parts of a removed geometry group, which are no longer the
      // project's parts.
      {"the geometry group of the meshed part removed",
       {{OpKind::AddPart, 0, 0, 0}, {OpKind::Mesh, 0, 0, 0}, {OpKind::RemoveKeyObject, 3, 0, 0}, {OpKind::SaveAndReopen, 0, 0, 0}}},
      // The script's choice of a material by an id that names none was taken.
      {"a material chosen by an id of no material", {{OpKind::AddPart, 0, 0, 0}, {OpKind::RefusedCall, 0, 0, 8}}},
      // A support scoped by a named selection was saved with its faces and opened without them:
      // scoped by its geometry again, it had none.
      {"a support's faces kept while it is scoped by a named selection",
       {{OpKind::AddPart, 0, 0, 0}, {OpKind::AddCondition, 0, 0, 0}, {OpKind::ChangeCondition, 0, 3, 1},
        {OpKind::SaveAndReopen, 1, 0, 0}}},
      {"one of two meshed parts removed",
       {{OpKind::AddPart, 0, 0, 0}, {OpKind::AddPart, 1, 1, 0}, {OpKind::Mesh, 0, 0, 0}, {OpKind::RemovePart, 1, 0, 0},
        {OpKind::SaveAndReopen, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    const auto failed = run(c.ops);
    EXPECT_FALSE(failed) << c.what << ": step " << (failed ? failed->first : 0) << ": " << (failed ? failed->second : "");
  }
}
