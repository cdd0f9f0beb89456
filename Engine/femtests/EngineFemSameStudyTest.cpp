// One study built twice in one session: through the engine's methods, as a script builds it,
// and through the model's own calls, as the editor builds it, each meshed and solved. What each
// hands to the solver (the CalculiX deck and the mesh it includes; the FrontISTR control file,
// analysis control and mesh) is the same, line for line, but for the names of the sets, which
// follow the objects' ids.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <BRepPrimAPI_MakeBox.hxx>

#include "EngineFemStudyFixture.h"
#include "PropertyBCQuantity.h"
#include "PropertyInteger.h"

namespace {

using enginefem::EngineFemStudySolve;
using enginefem::call;
namespace fs = std::filesystem;

/// The labels of the objects of the projects, by id.
std::map<unsigned, std::string> labelsOf(std::initializer_list<const Obj::Project*> projects) {
  std::map<unsigned, std::string> labels;
  for (const Obj::Project* project : projects)
    for (const Obj::ProjectObject* object : project ? project->get_objects() : std::vector<Obj::ProjectObject*>{})
      labels[object->getObjectId()] = object->getObjectName();
  return labels;
}

/// The file's text with the object ids that name its sets ("ID_12" in both decks, "12001" in the
/// FrontISTR control's groups) replaced by the objects' labels, and without the job's name and
/// the time of writing in the comments: the two projects have names and number their objects of
/// their own, and are written a moment apart.
std::string textOf(const fs::path& file, const std::map<unsigned, std::string>& labels) {
  std::ifstream in(file);
  std::string out;
  const std::regex setName("ID_([0-9]+)"), group("^(!.*GRPID=| [A-Z]+, )([0-9]+)$");
  auto labelOf = [&](const std::string& digits, bool grouped) -> std::string {
    const unsigned long n = std::stoul(digits);
    const auto found = labels.find(static_cast<unsigned>(grouped ? n / 1000 : n));
    if (found == labels.end()) return digits;
    return grouped ? found->second + "#" + std::to_string(n % 1000) : found->second;
  };
  for (std::string line; std::getline(in, line);) {
    for (const char* comment : {"** Job name:", "** translator on "})
      if (line.rfind(comment, 0) == 0) line = comment;
    std::smatch match;
    if (std::regex_match(line, match, group)) line = match[1].str() + labelOf(match[2].str(), true);
    std::string named;
    std::string::const_iterator from = line.begin();
    for (std::sregex_iterator it(line.begin(), line.end(), setName), end; it != end; ++it) {
      named.append(from, (*it)[0].first);
      named += "ID_" + labelOf((*it)[1].str(), false);
      from = (*it)[0].second;
    }
    named.append(from, line.cend());
    out += named + "\n";
  }
  return out;
}

/// A condition of a study: its type and name, the face of the bar at `axis` == level (in the
/// bar's length, 0 or 1), and the number one property is given in the session's unit (none
/// without a property).
struct Condition {
  const char* type;
  const char* name;
  int axis;
  double level;
  const char* prop;
  double value;
};

/// A study of a bar a x a x L: the project's physics and analysis, the settings' study type and
/// number of modes (0: left as they are), its conditions, the unit system of the session, and
/// whether the engine adds a condition and removes it again before the others.
struct Study {
  const char* what;
  long physics;
  long analysis;
  long studyType;
  long modes;
  std::vector<Condition> conditions;
  int system;
  bool spareRemoved;
  /// A card the deck holds for the study's step.
  const char* card;
  /// 1 CalculiX, 3 our FrontISTR program.
  long solver = 1;
};

class EngineFemSameStudy : public EngineFemStudySolve {
 protected:
  /// Sets a number as the editor sets it: a free component becomes the constant given.
  static void setNumber(Obj::ProjectObject* object, const char* prop, double value) {
    Obj::Property* property = object->get_property_by_name(prop);
    ASSERT_NE(property, nullptr) << prop;
    if (auto* load = dynamic_cast<Obj::PropertyBCQuantity*>(property); load && load->getLoadValueType() == kvGph::Free) {
      load->setBCData(kvGph::Constant, value);
    } else {
      ASSERT_NE(dynamic_cast<Obj::PropertyDecimal*>(property), nullptr) << prop;
      static_cast<Obj::PropertyDecimal*>(property)->set_value(value);
    }
  }
  static void choose(Obj::ProjectObject* object, const char* prop, long index) {
    auto* choice = dynamic_cast<Obj::PropertyInteger*>(object->get_property_by_name(prop));
    ASSERT_NE(choice, nullptr) << prop;
    choice->set_value(index);
  }
  static constexpr double a = 0.5, L = 2.0;
  /// The solved state of a run that succeeded: 28 for CalculiX, 11 and 12 for a static and a
  /// modal run of our FrontISTR program.
  static int solvedState(const Study& s) { return s.solver == 1 ? 28 : s.analysis == 2 ? 12 : 11; }
  double metre() const { return 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM(); }

  /// The study built through the engine in the fixture's project; its folder once solved.
  fs::path buildAndSolveByEngine(const Study& s) {
    project->PhysicsType.set_value(s.physics);
    project->AnalysisType.set_value(s.analysis);
    set("Settings", "Solver", static_cast<qint64>(s.solver));
    if (s.studyType) set("Settings", "Study Type", static_cast<qint64>(s.studyType));
    if (s.modes) set("Settings", "Number of Modes", static_cast<qint64>(s.modes));
    Fem::FemPart* bar = addBar(a * metre(), L * metre());
    if (!bar) return {};
    if (s.spareRemoved) {
      const QString spare = addCondition("Fem::FemBCForce", "Spare", bar, 2, L * metre());
      set(spare, "Force X", 5.0);
      const enginetest::Call removed = call("obj.remove", {{"doc", doc}, {"name", spare}});
      EXPECT_EQ(removed.rc, 0) << removed.text;
    }
    for (const Condition& c : s.conditions) {
      const QString name = addCondition(c.type, c.name, bar, c.axis, c.level * L * metre());
      if (c.prop) set(name, c.prop, c.value);
    }
    if (meshAndSolve(a * metre()) != solvedState(s)) ADD_FAILURE() << "by the engine: " << errors();
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    return project->getProjectFolder().toStdString();
  }
  /// The same study built through the model's own calls in a project of its own; its folder
  /// once solved.
  fs::path buildAndSolveByModel(const Study& s) {
    const enginetest::Call made = call("doc.new", {{"name", "By model"}, {"type", "Fem::ProjectFem"}});
    EXPECT_EQ(made.rc, 0) << made.text;
    auto* fem = dynamic_cast<Fem::ProjectFem*>(
        Obj::Application::_pcSingleton->get_project(made.reply.value("doc").toString().toUtf8().constData()));
    if (!fem) return {};
    auto* geometry = dynamic_cast<Fem::FemGeometryGroup*>(fem->add_object("Fem::FemGeometryGroup", "Geometry"));
    auto* mesh = dynamic_cast<Fem::FemMeshGroup*>(fem->add_object("Fem::FemMeshGroup", "Mesh"));
    auto* own = dynamic_cast<Fem::FemStudy*>(fem->add_object("Fem::FemStudy", "Study"));
    auto* answers = dynamic_cast<Fem::FemSolution*>(fem->add_object("Fem::FemSolution", "Answers"));
    auto* settings = dynamic_cast<Fem::FemStudySettings*>(fem->add_object("Fem::FemStudySettings", "Settings"));
    own->setSettings(settings);
    fem->setKeyObjects(geometry, nullptr, mesh, nullptr, own, answers);
    mesh->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
    mesh->getHelper()->setRunTimeoutMs(300000);
    fem->PhysicsType.set_value(s.physics);
    fem->AnalysisType.set_value(s.analysis);
    choose(settings, "Solver", s.solver);
    if (s.studyType) choose(settings, "Study Type", s.studyType);
    if (s.modes) choose(settings, "Number of Modes", s.modes);

    auto* part = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Bar"));
    part->Source.set_value_no_event("BREP");
    part->Shape.set_value(BRepPrimAPI_MakeBox(a * metre(), a * metre(), L * metre()).Shape());
    geometry->addObject(part);
    dynamic_cast<Obj::ObjectIdChoice*>(part->get_property_by_name("Material"))->choose_id(steel->getObjectId());
    for (const Condition& c : s.conditions) {
      auto* condition = dynamic_cast<Fem::FemConditionBase*>(fem->add_object(c.type, c.name));
      condition->Geometry.set_values_no_event({part}, {faceAt(part, c.axis, c.level * L * metre())});
      condition->setParent(own);
      own->Member.add_value(condition);
      if (c.prop) setNumber(condition, c.prop, c.value);
    }
    setNumber(mesh, "Maximum Size", a * metre());
    mesh->run_global_mesh();
    answers->solve();
    EXPECT_EQ(answers->getSolvedState(), solvedState(s)) << "by the model: " << errors();
    kvRst::GetResultHub().removeByObjId(answers->getObjectId());
    modelProject = fem;
    return fem->getProjectFolder().toStdString();
  }
  Obj::Project* modelProject = nullptr;
  void compare(const Study& s) {
    useSystem(s.system);
    const fs::path byEngine = buildAndSolveByEngine(s);
    const fs::path byModel = buildAndSolveByModel(s);
    ASSERT_FALSE(HasFailure());
    const Obj::Project* materials = Obj::Application::_pcSingleton->get_project("Materials");
    const std::map<unsigned, std::string> engineLabels = labelsOf({project, materials}),
                                          modelLabels = labelsOf({modelProject, materials});
    const std::vector<const char*> files = s.solver == 1 ? std::vector<const char*>{"calculix_korvan.inp", "mesh_korvan.inp"}
                                                         : std::vector<const char*>{"hecmw_ctrl.dat", "fstr_korvan.cnt", "fstr_korvan.avs"};
    for (const char* file : files) {
      const std::string engineText = textOf(byEngine / file, engineLabels), modelText = textOf(byModel / file, modelLabels);
      ASSERT_FALSE(engineText.empty()) << file;
      if (std::string(file) == (s.solver == 1 ? "calculix_korvan.inp" : "fstr_korvan.cnt")) {
        EXPECT_NE(engineText.find(s.card), std::string::npos) << s.card;
      }
      EXPECT_EQ(engineText, modelText) << file;
    }
  }
};

const std::vector<Condition> kRollers = {{"Fem::FemBCDisplacement", "Roller 0", 0, 0.0, "Displacement X", 0.0},
                                         {"Fem::FemBCDisplacement", "Roller 1", 1, 0.0, "Displacement Y", 0.0},
                                         {"Fem::FemBCDisplacement", "Roller 2", 2, 0.0, "Displacement Z", 0.0}};

std::vector<Condition> pulled(double force) {
  std::vector<Condition> conditions = kRollers;
  conditions.push_back({"Fem::FemBCForce", "Pull", 2, 1.0, "Force Z", force});
  return conditions;
}

// A bar on rollers pulled at its top: in SI, in millimetres and tonnes (the engine having added
// a force and removed it again first), and in centimetres and microseconds.
TEST_F(EngineFemSameStudy, APulledBarHandsTheSolverTheSameDeckEitherWay) {
  compare({"static, SI", 0, 0, 0, 0, pulled(1000.0), 1, false, "*STATIC"});
}
TEST_F(EngineFemSameStudy, APulledBarInMillimetresHandsTheSolverTheSameDeckEitherWay) {
  compare({"static, mm-t-s", 0, 0, 0, 0, pulled(1000.0), 3, true, "*STATIC"});
}
TEST_F(EngineFemSameStudy, APulledBarInCentimetresAndMicrosecondsHandsTheSolverTheSameDeckEitherWay) {
  compare({"static, g-cm-us", 0, 0, 0, 0, pulled(1000.0), 16, false, "*STATIC"});
}

// A cantilever clamped at its root, its study a frequency study of three modes.
TEST_F(EngineFemSameStudy, AClampedBarsModesAreAskedOfTheSolverWithTheSameDeckEitherWay) {
  compare({"modal, SI", 0, 2, 1, 3, {{"Fem::FemBCFixed", "Root", 2, 0.0, nullptr, 0.0}}, 1, false, "*FREQUENCY"});
}

// A bar held at 100 degC at its base and heated through its top, in inches.
TEST_F(EngineFemSameStudy, AHeatedBarHandsTheSolverTheSameDeckEitherWay) {
  compare({"heat, in", 1, 0, 7, 0,
           {{"Fem::FemBCTemperature", "Wall", 2, 0.0, "Temperature", 100.0},
            {"Fem::FemBCHeatFlux", "Flux", 2, 1.0, "Heat Flux", 2500.0}},
           4, false, "*Heat transfer, Steady state"});
}

// The pulled bar, and the clamped bar's modes, solved by our FrontISTR program in millimetres and
// tonnes: its control file, its analysis control and its mesh.
TEST_F(EngineFemSameStudy, APulledBarHandsOurFrontIstrProgramTheSameFilesEitherWay) {
  if (!fs::exists(KORVAN_PROGRAM_DIR "/KorvanFemSolver2")) GTEST_SKIP() << "our FrontISTR program is not built";
  Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_PROGRAM_DIR "/KorvanFemSolver2"));
  compare({"static, mm-t-s, FrontISTR", 0, 0, 0, 0, pulled(1000.0), 3, true, "!SOLUTION, TYPE=STATIC", 3});
}
TEST_F(EngineFemSameStudy, ModesAskedOfOurFrontIstrProgramHandItTheSameFilesEitherWay) {
  if (!fs::exists(KORVAN_PROGRAM_DIR "/KorvanFemSolver2")) GTEST_SKIP() << "our FrontISTR program is not built";
  Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_PROGRAM_DIR "/KorvanFemSolver2"));
  compare({"modal, mm-t-s, FrontISTR", 0, 2, 1, 3, {{"Fem::FemBCFixed", "Root", 2, 0.0, nullptr, 0.0}}, 3, false,
           "!SOLUTION, TYPE=EIGEN", 3});
}

}  // namespace
