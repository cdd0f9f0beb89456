/*
 * Keeps one beam cross section of the project tree in step with its shown type, its grade, its
 * stored form and the beam parts drawn from it. Edits of the owned section arrive as two signals,
 * whose slots grade the object again and then rebuild the parts. Replacing, initialising or
 * reading the section ends in the same two steps. Lengths carry a unit text that is looked up in
 * one small table, and conversions run on a copy of the dimensions, so a failed one leaves the
 * section as it was. The free functions at the end give other classes plain values instead of the
 * section type.
 */
#include "CrossSectionObject.h"

#include <cmath>
#include <functional>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <Standard_Failure.hxx>
#include <gp_Pnt.hxx>
#include <json/json.h>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/StoredNumbers.h"
#include "Geom/ShapeFeature.h"
#include "Hdf5FileWriter.h"
#include "MyCrossSection.h"
#include "PersistenceHelpers.h"
#include "Project.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

KV_PROPERTY_SOURCE(Fem::CrossSectionObject, Obj::ProjectObject)

namespace Fem {

// The order is bound to getEnumIndexByBeamType, which returns positions in this list and not beam
// type values. The closing nullptr marks the end, so a new shape goes before it and needs its
// position in that table too.
const char* CrossSectionObject::BeamTypeEnums[] = {"I Beam",        "Hollow Rectangle", "Rectangle",
                                                   "C Beam",        "T Beam",           "Hollow Circle",
                                                   "Round Bar",     "Angle",            nullptr};

namespace {

// One length unit: the text a section stores and the unit number that belongs to it.
struct UnitName {
  const char* text;
  int type;
};
// The texts must stay in lower case, because convertLengthUnitByName lowers its input before it
// compares.
const UnitName unitNames[] = {{"m", 202},  {"cm", 203}, {"mm", 204}, {"um", 205},
                              {"nm", 206}, {"ft", 209}, {"in", 210}};

/// The current system's length unit as a section unit text.
QString currentLengthUnit() {
  // Without a units hub a new section still gets a unit, millimetres.
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  return hub ? CrossSectionObject::getLengthUnitBySystem(hub->systems.system) : QStringLiteral("mm");
}

}  // namespace

CrossSectionObject::CrossSectionObject() {
  mSection = new kvNum::MyCrossSection();
  mSection->initMyCrossSection(kvNum::BEAM_I, currentLengthUnit());
  BeamType.set_container(this);
  BeamType.set_enums(BeamTypeEnums);
  // Entry 0 is "I Beam", the shape the section was just initialised with, so both agree from the
  // start.
  BeamType.set_value_no_event(0);
  KV_ADD_PROPERTY(BeamType, "Beam Type", "Definition", Obj::Prop_ReadOnly, "Display beam type");
  // Connected only after the section and the property are set up, so neither slot can run on a
  // half-built object.
  mSectionChanged = mSection->signalSectionChanged.connect([this] { slotUpdateObjectState(); });
  mTypeChanged = mSection->signalBeamTypeChanged.connect([this](kvNum::BeamType type) { slotBeamTypeChanged(type); });
  check_input();
}

CrossSectionObject::~CrossSectionObject() {
  // Both slots capture this object. Left to themselves, the scoped connections would disconnect
  // only after this body, when the section is already deleted.
  mSectionChanged.disconnect();
  mTypeChanged.disconnect();
  delete mSection;
}

int CrossSectionObject::getEnumIndexByBeamType(kvNum::BeamType type) {
  // Indexed by beam type, giving the position in BeamTypeEnums: type 2 gives 4, "T Beam", and type
  // 8 gives 5, "Hollow Circle". Type 0 and values outside the table fall back to position 0, so an
  // object without a shape also shows "I Beam".
  static const int indexes[] = {0, 0, 4, 2, 3, 1, 6, 7, 5};
  return type >= 0 && type <= 8 ? indexes[type] : 0;
}

kvUnit::UnitType CrossSectionObject::convertLengthUnitByName(const QString& text) {
  const QString lower = text.toLower();
  // The long form is not in the table, since convertLengthUnitByType must give back a single text
  // for 210, "in".
  if (lower == "inch") return kvUnit::UnitType(210);
  for (const UnitName& name : unitNames)
    if (lower == name.text) return kvUnit::UnitType(name.type);
  return kvUnit::UnitType(0);
}

QString CrossSectionObject::convertLengthUnitByType(kvUnit::UnitType type) {
  for (const UnitName& name : unitNames)
    if (static_cast<int>(type) == name.type) return QString::fromLatin1(name.text);
  return QStringLiteral("-");
}

QString CrossSectionObject::getLengthUnitBySystem(kvUnit::UnitSystemType system) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub) return QStringLiteral("-");
  kvUnit::UnitSystemsDS choice;
  choice.system = system;
  const QString symbol = hub->getQuantityUnit(kvUnit::kvqLength, choice);
  // Going from symbol to type and back leaves only texts of the table. The micro sign is replaced
  // first because the table spells that unit "um"; a symbol the table lacks becomes type 0 and
  // then "-".
  const kvUnit::UnitType type = convertLengthUnitByName(symbol == QStringLiteral("µm") ? QStringLiteral("um") : symbol);
  return convertLengthUnitByType(type);
}

void CrossSectionObject::slotUpdateObjectState() {
  setDirty(true);
  check_input();
  refreshBeamParts();
}

// The same dimensions may fit one shape and not another (an opening wider than its tube): the
// new shape is graded.
void CrossSectionObject::slotBeamTypeChanged(kvNum::BeamType type) {
  BeamType.set_value(static_cast<long>(getEnumIndexByBeamType(type)));
  check_input();
  refreshBeamParts();
}

// The section takes its new type without a signal: the shown type follows it from here.
void CrossSectionObject::initMyCrossSection(kvNum::BeamType type, const QString& lengthUnit) {
  mSection->initMyCrossSection(type, lengthUnit);
  slotBeamTypeChanged(mSection->getBeamType());
}

void CrossSectionObject::setMyCrossSection(kvNum::MyCrossSection* source) {
  // Null leaves the section alone, and so does the object's own section. Otherwise the values are
  // copied into the owned section: the source stays the caller's, and pointers from
  // getMyCrossSection remain valid.
  if (!source || source == mSection) return;
  *mSection = *source;
  slotBeamTypeChanged(mSection->getBeamType());
}

// A beam part builds its display shape from the section when its own shape or section choice
// changes; a change of the section itself (an edit in the section editor, a new shape, the
// dimensions converted to a new length unit) reaches it only from here.
void CrossSectionObject::refreshBeamParts() {
  Obj::Application* application = Obj::Application::_pcSingleton;
  // An object that is in no project yet, as during construction, has no parts to rebuild.
  if (!application || !mProject) return;
  // A std::function, because the lambda has to call itself for nested objects. Only shape features
  // are descended into; children of other objects are not reached.
  std::function<void(const std::vector<Obj::ProjectObject*>&)> visit = [&](const std::vector<Obj::ProjectObject*>& objects) {
    for (Obj::ProjectObject* object : objects) {
      auto* part = dynamic_cast<Geom::ShapeFeature*>(object);
      if (!part) continue;
      if (part->getCrossSectionObject() == this) part->UpdatePseudoShapeByShape();
      visit(part->get_nested_objects());
    }
  };
  for (Obj::Project* project : application->get_projects()) visit(project->get_objects());
}

int CrossSectionObject::check_input() {
  // A suppressed object returns before its section is looked at, and its object state is not set
  // here.
  if (isSuppressed()) return Interface::Suppressed;
  int grade = mSection ? mSection->checkInputs() : Interface::Error;
  // The rules below can only turn a valid grade into an error; a worse grade from the section
  // itself is passed on unchanged. Equal sizes count as an error for hollow shapes, since d1 = d
  // leaves no wall, while an angle with t equal to a leg still passes.
  if (grade == Interface::Valid) {
    const kvNum::MyCrossSection& s = *mSection;
    // The editor's rules: a hollow section's inner boundary stays inside the outer one, an
    // angle's legs are at least as long as they are thick.
    if (s.getBeamType() == kvNum::BEAM_HOLLOW_RECTANGLE &&
        (s.getValue_b() >= s.getValue_bigB() || s.getValue_h() >= s.getValue_bigH()))
      grade = Interface::Error;
    if (s.getBeamType() == kvNum::BEAM_HOLLOW_CIRCLE && s.getValue_d1() >= s.getValue_d()) grade = Interface::Error;
    // An angle's two legs are t thick: neither can be shorter than t.
    if (s.getBeamType() == kvNum::BEAM_ANGLE && (s.getValue_t() > s.getValue_b() || s.getValue_t() > s.getValue_d()))
      grade = Interface::Error;
  }
  setObjectState(static_cast<Interface::eKVObjectState>(grade));
  return grade;
}

bool CrossSectionObject::getCrossSectionData(std::vector<double>& values) {
  // Emptied first, so that values from an earlier call cannot be taken for this section's.
  values.clear();
  return mSection->calculateCrossSection(values);
}

TopoDS_Shape CrossSectionObject::createTopoDSFace() {
  if (mSection->getBeamType() != kvNum::BEAM_I) return TopoDS_Shape();
  const double b = mSection->getValue_b(), B = mSection->getValue_bigB(), h = mSection->getValue_h(),
               H = mSection->getValue_bigH();
  // A web as wide as the flanges, or wider, still outlines one face: a bar or a cross.
  for (double v : {b, B, h, H}) {
    // The finite test is needed beside the sign test: NaN compares false with everything and would
    // slip past v <= 0.
    if (!std::isfinite(v) || v <= 0.0) {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: The cross section %s has no outline: its flange and web sizes do not make a face.\n",
          Label.get_value());
      return TopoDS_Shape();
    }
  }
  // The outline starts at the lower left corner and runs up the left side, over the top and down
  // the right. H is the web height between the flanges and h the thickness of one flange, so the
  // total height is H + 2h. With b = 10, B = 100, h = 8 and H = 200, y runs from -108 to 108 and
  // the web from x = -5 to 5.
  const double pts[12][2] = {{-B / 2, -H / 2 - h}, {-B / 2, -H / 2}, {-b / 2, -H / 2}, {-b / 2, H / 2},
                             {-B / 2, H / 2},      {-B / 2, H / 2 + h}, {B / 2, H / 2 + h}, {B / 2, H / 2},
                             {b / 2, H / 2},       {b / 2, -H / 2},    {B / 2, -H / 2},    {B / 2, -H / 2 - h}};
  // A polygon without a wire throws here; the exception and a face that is not done both end in
  // the message below.
  try {
    BRepBuilderAPI_MakePolygon polygon;
    for (const auto& p : pts) polygon.Add(gp_Pnt(p[0], p[1], 0.0));
    polygon.Close();
    BRepBuilderAPI_MakeFace face(polygon.Wire(), false);
    if (face.IsDone()) return face.Face();
  } catch (const Standard_Failure&) {
  }
  Viraz::MsgConsoleSingleton::Instance().Error("Error: The outline of the cross section %s cannot be made.\n",
                                               Label.get_value());
  return TopoDS_Shape();
}

void CrossSectionObject::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "CrossSectionObject");
  {
    // The inner block releases this group before the base class writes into the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    auto write = [&](const char* name, const auto& value) {
      Obj::persist::writeAttributeOrThrow(*group, name, value,
                                          std::string("Unable to write CrossSectionObject::") + name + ".");
    };
    // Stored as the beam type value, not as the position in BeamTypeEnums; resume checks it
    // against 0 to 8.
    write("Type", static_cast<unsigned int>(mSection->getBeamType()));
    write("b", mSection->getValue_b());
    write("BB", mSection->getValue_bigB());
    write("h", mSection->getValue_h());
    write("HH", mSection->getValue_bigH());
    write("d", mSection->getValue_d());
    write("d1", mSection->getValue_d1());
    write("t", mSection->getValue_t());
    write("LengthUnit", mSection->getLengthUnit().toStdString());
  }
  Obj::ProjectObject::save(writer, own);
}

void CrossSectionObject::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  using Importer = Obj::ApplicationDPImporter;
  unsigned int type = Importer::resumeUInt(group, "Type");
  if (type > 8) {
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: The cross section %s has the beam type %u, which is none of the eight shapes; it is read as none.\n",
        Label.get_value(), type);
    type = 0;
  }
  // Filled from the section so that the list has its slots before reading. The names below must
  // follow the order in which getDimensionData lists the dimensions.
  std::vector<double> values;
  mSection->getDimensionData(values);
  const char* names[] = {"b", "BB", "h", "HH", "d", "d1", "t"};
  for (std::size_t i = 0; i < 7 && i < values.size(); ++i) resumeNumber(group, names[i], values[i], Label.get_value());
  std::string stored;
  Importer::resumeAttribute(group, "LengthUnit", stored);
  mSection->setBeamType(static_cast<kvNum::BeamType>(type));
  const QString current = currentLengthUnit();
  QString unit = current;
  // A file without a unit text has its numbers taken as being in the current unit.
  if (!stored.empty() && QString::fromStdString(stored).toLower() != current.toLower()) {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    kvUnit::UnitType from = convertLengthUnitByName(QString::fromStdString(stored));
    // Converted in a copy, so a failure cannot leave half-changed numbers. With 250 stored in mm
    // and a current unit of m, the section gets 0.25 and "m"; a stored "-" has type 0 and takes
    // the warning branch.
    std::vector<double> converted = values;
    const bool ok = hub && from != 0 && hub->updateValueUnitBySystem(kvUnit::kvqLength, hub->systems, converted, from);
    if (ok) {
      values = converted;
    } else {
      // Numbers that were not converted keep the unit they were stored with, so the pair still
      // describes the same size.
      unit = QString::fromStdString(stored);
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: The dimensions of the cross section %s are in %s, which cannot be converted to %s; they are kept.\n",
          Label.get_value(), stored.c_str(), current.toUtf8().constData());
    }
  }
  mSection->setDimensionData(values);
  mSection->setLengthUnit(unit);
  // Graded as read, not as the shape stood with the dimensions it had before.
  check_input();
  // Beam parts read before their section's library could not draw it.
  refreshBeamParts();
}

void CrossSectionObject::onUnitsChanged(const kvUnit::UnitSystemsDS& systems) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  kvUnit::UnitType unit = convertLengthUnitByName(mSection->getLengthUnit());
  std::vector<double> values;
  mSection->getDimensionData(values);
  if (!hub || unit == 0 || !hub->updateValueUnitBySystem(kvUnit::kvqLength, systems, values, unit)) {
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: The dimensions of the cross section %s stay in %s: there is no conversion to the new unit system.\n",
        Label.get_value(), mSection->getLengthUnit().toUtf8().constData());
    return;
  }
  mSection->setDimensionData(values);
  // The hub call takes the old unit in this variable, and its content afterwards names the unit of
  // the converted values.
  mSection->setLengthUnit(convertLengthUnitByType(unit));
  refreshBeamParts();
}

void CrossSectionObject::save_jsonDB(Json::Value& value) {
  // Identifies the object only; type, dimensions and unit are written by save().
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::CrossSectionObject";
  value["label"] = Label.get_value();
}

}  // namespace Fem

namespace Fem {

bool crossSectionCaseData(Obj::ProjectObject* object, std::string& name, int& beamType,
                          std::vector<double>& dimensions) {
  auto* section = dynamic_cast<CrossSectionObject*>(object);
  // A null object fails the cast as well. In these cases the three outputs are left untouched.
  if (!section || !section->getMyCrossSection()) return false;
  // The section is known by its object's label, as the project tree shows it; the label may
  // have changed since the section was made.
  section->getMyCrossSection()->setName(section->Label.get_value());
  // Preset so that beamType gets a defined value even when getData fails.
  kvNum::BeamType type = kvNum::BEAM_NONE;
  const bool read = section->getMyCrossSection()->getData(0, name, type, dimensions);
  beamType = static_cast<int>(type);
  return read;
}

int crossSectionCheck(Obj::ProjectObject* object) {
  auto* section = dynamic_cast<CrossSectionObject*>(object);
  // Grading also sets the object's state, so this is more than a query. Null gives -1 too.
  return section ? section->check_input() : -1;
}

}  // namespace Fem
