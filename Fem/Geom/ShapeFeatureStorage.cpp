// A shape feature in the project file (attributes of its group, its members inside it) and
// its shape file in the project's "SHAPE" folder.

#include <BRepBuilderAPI_Transform.hxx>
#include <QDir>
#include <filesystem>
#include <system_error>
#include <QFileInfo>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Trsf.hxx>

#include "AppGeometry.h"
#include "Application.h"
#include "ApplicationDPImporter.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "Fem/StoredNumbers.h"
#include "ExceptionHandler.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "HostServices.h"
#include "PathKind.h"
#include "PersistenceHelpers.h"
#include "PreferenceManager.h"
#include "Project.h"
#include "ShapeFeature.h"
#include "ShapeFolder.h"

namespace Geom {

namespace {

/// "step" (exactly) selects STEP, anything else BREP.
bool stepPreferred() {
  Viraz::PreferenceManager* preferences = Obj::Application::getPrefMgr();
  return preferences && preferences->getString(Viraz::KV_SETTING::KV_GEOMETRY_FILE_FORMAT) ==
                            QStringLiteral("step");
}

/// The file that holds a shape the opening could not read: the one it remembered, else, for a
/// BREP file it could not look at, the STEP file beside it that a project saved before BREP
/// files were written holds alone, else the copy an earlier save made; empty when none is there.
std::string unreadShapeSource(const std::string& file, const std::string& copy) {
  auto there = [](const std::string& path) { return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile(); };
  if (there(file)) return file;
  const std::string brep = ".brep";
  if (file.size() > brep.size() && file.compare(file.size() - brep.size(), brep.size(), brep) == 0) {
    const std::string step = file.substr(0, file.size() - brep.size()) + ".step";
    if (there(step)) return step;
  }
  return there(copy) ? copy : std::string();
}

/// Of the file the opening remembered and the copy of an earlier save, the first that cannot be
/// looked at for the moment (a folder on the way that may not be searched), which may hold the
/// shape still; empty when none.
std::string unseenShapeFile(const std::string& file, const std::string& copy) {
  for (const std::string& path : {file, copy})
    if (!path.empty() && Viraz::path_kind(path) == Viraz::PathKind::Unexaminable) return path;
  return std::string();
}

}  // namespace

void ShapeFeature::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "ShapeFeature");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    const hid_t g = *group;
    writeAttribute(g, "Material", Material.get_valueId(), "ShapeFeature::Material");
    writeAttribute(g, "StructureType", static_cast<long>(StructureType.get_value()),
                   "ShapeFeature::StructureType");
    writeAttribute(g, "Thickness", Thickness.get_value(), "ShapeFeature::Thickness");
    writeAttribute(g, "IntegrationPoints", static_cast<long>(IntegrationPoints.get_value()),
                   "ShapeFeature::IntegrationPoints");
    writeAttribute(g, "CrossSection", CrossSection.get_valueId(), "ShapeFeature::CrossSection");
    const Viraz::Vector3<double>& reference = ReferenceVector.get_value();
    writeAttribute(g, "RefVector", std::vector<double>{reference.x, reference.y, reference.z},
                   "ShapeFeature::RefVector");
    writeAttribute(g, "CreateParticles", static_cast<char>(CreateParticles.get_value() ? 1 : 0),
                   "ShapeFeature::CreateAtoms");
    writeAttribute(g, "ParticlesBy", static_cast<long>(ParticlesBy.get_value()),
                   "ShapeFeature::ParticlesBy");
    writeAttribute(g, "LatticeStyle", static_cast<long>(LatticeStyle.get_value()),
                   "ShapeFeature::LatticeStyle");
    writeAttribute(g, "LatticeScale", LatticeScale.get_value(), "ShapeFeature::LatticeScale");
    writeAttribute(g, "Keyword", static_cast<long>(Keyword.get_value()), "ShapeFeature::Keyword");
    writeAttribute(g, "UnitsValue", static_cast<long>(UnitsValue.get_value()),
                   "ShapeFeature::UnitsType");
    writeAttribute(g, "SimulationBox", static_cast<char>(SimulationBox.get_value() ? 1 : 0),
                   "ShapeFeature::SimulationBox");
    writeAttribute(g, "Mass", Mass.get_value(), "ShapeFeature::Mass");

    std::vector<std::vector<double>> rows;
    if (mTableData) mTableData->getPersistencyData(rows);
    std::vector<double> columns[5];
    for (const std::vector<double>& row : rows) {
      if (row.size() != 5) continue;
      for (int k = 0; k < 5; ++k) columns[k].push_back(row[k]);
    }
    if (!columns[0].empty()) {
      writeAttribute(g, "tableLayers", columns[0], "vecLayers");
      writeAttribute(g, "tableAngles", columns[1], "vecAngles");
      writeAttribute(g, "tableThickness", columns[2], "tableThickness");
      writeAttribute(g, "tablePosiZ", columns[3], "tablePosiZ");
      writeAttribute(g, "tableMatIds", columns[4], "vecMatIds");
    }
  }
  try {
    Obj::TopologyFeature::save(writer, own);
  } catch (const std::string& text) {
    throw Viraz::ExceptionHandler(text);
  }
  if (keepsShapeFile()) {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    saveShapeFile(writer, *group);
  }
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->save(writer, own);
}

bool ShapeFeature::keepsShapeFile() const { return std::string(Source.get_value()) != "Internal"; }

bool ShapeFeature::holdsUnreadShapeFile() const {
  return !unreadShapeSource(mUnreadShapeFile, mUnreadShapeCopy).empty() ||
         !unseenShapeFile(mUnreadShapeFile, mUnreadShapeCopy).empty();
}

void ShapeFeature::saveShapeFile(Hdf5FileWriter& writer, hid_t group) {
  const std::string folder = shapeFolderOf(writer);
  if (folder.empty())
    throw Viraz::ExceptionHandler("Error: The project has no folder for its shape files.");
  const std::string stem = folder + "/Geom" + std::to_string(getObjectId());
  const bool step = stepPreferred();
  // Without a shape (an import or operation that made none) there is nothing to write, and
  // the group says so: reopening does not look for a file.
  const bool hasShape = !Shape.get_value().IsNull();
  // A shape file that was there at the opening but could not be read then (the process out of
  // descriptors or memory, the file unreadable for the moment) still holds the shape: the save
  // keeps it as it is, also under a new name, and the next opening reads it again.
  // Once that file is gone (its project moved or removed), the copy an earlier save made holds it.
  const std::string source = unreadShapeSource(mUnreadShapeFile, mUnreadShapeCopy);
  // One that still cannot be looked at may hold the shape: a save now would store the part
  // without it.
  if (const std::string unseen = unseenShapeFile(mUnreadShapeFile, mUnreadShapeCopy);
      !hasShape && !QFileInfo(QString::fromStdString(source)).isFile() && !unseen.empty())
    throw Viraz::ExceptionHandler("Error: Cannot save " + std::string(Label.get_value()) + ": its shape file " + unseen +
                                  " cannot be looked at, and saving now would store the part without the shape it "
                                  "may hold.");
  const QFileInfo unread(QString::fromStdString(source));
  const bool keepsUnread = !hasShape && !source.empty() && unread.isFile();
  writeAttribute(group, "ShapeFile", static_cast<char>(hasShape || keepsUnread ? 1 : 0),
                 "ShapeFeature::ShapeFile");
  if (hasShape || keepsUnread) {
    if (!QDir().mkpath(QString::fromStdString(folder)) ||
        !QFileInfo(QString::fromStdString(folder)).isDir()) {
      throw Viraz::ExceptionHandler("Error: Cannot save project files to " + folder +
                                    "! Please save to another location by first.");
    }
  }
  if (keepsUnread) {
    const std::string kept = stem + "." + unread.suffix().toStdString();
    if (QFileInfo(QString::fromStdString(kept)).canonicalFilePath() == unread.canonicalFilePath()) return;
    const std::string staged = stagedBesideProject(writer, kept);
    std::error_code error;
    std::filesystem::copy_file(source, staged, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
      throw Viraz::ExceptionHandler("Error: Cannot save project files to " + folder + ": the shape file " +
                                    source + " cannot be copied (" + error.message() + ").");
    holdBesideProject(staged);
    mUnreadShapeCopy = kept;
    return;
  }
  if (hasShape) {
    // A STEP file holds the shape in the unit system of the session (the one the project is
    // saved with), whatever an earlier reader or writer of the process left the kernel set to.
    // The files of a save take their names only once the project file is in place: a failed
    // save leaves the project file and the shape files of the save before as they were.
    if (step) {
      AppGeometry::updateOCCTargetUnit();
      const std::string staged = stagedBesideProject(writer, stem + ".step");
      HostServices::instance().exportShapeFile(*this, HostServices::StepFile, staged);
      holdBesideProject(staged);
    }
    // The BREP file is written under either format: it is the one read back, since it alone
    // keeps the sub-shapes under their numbers (a STEP file of a box brings four of its edges
    // and all its vertices back under other numbers, and with them the conditions and mesh
    // controls that name them).
    const std::string staged = stagedBesideProject(writer, stem + ".brep");
    HostServices::instance().exportShapeFile(*this, HostServices::BrepFile, staged);
    holdBesideProject(staged);
  }
  // A STEP file left from a save under the other preference, or from a shape that is gone.
  if (!step || !hasShape) removeBesideProject(writer, stem + ".step");
  if (!hasShape) removeBesideProject(writer, stem + ".brep");
}

// --- resume ----------------------------------------------------------------------------------

void ShapeFeature::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  using Importer = Obj::ApplicationDPImporter;

  std::vector<double> layers, angles, thicknesses, positions, materials;
  Importer::resumeAttribute(group, "tableLayers", layers);
  Importer::resumeAttribute(group, "tableAngles", angles);
  Importer::resumeAttribute(group, "tableThickness", thicknesses);
  Importer::resumeAttribute(group, "tablePosiZ", positions);
  Importer::resumeAttribute(group, "tableMatIds", materials);
  const std::size_t n = layers.size();
  if (angles.size() == n && thicknesses.size() == n && positions.size() == n &&
      materials.size() == n) {
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 0; i < n; ++i)
      rows.push_back({layers[i], angles[i], thicknesses[i], positions[i], materials[i]});
    if (mTableData) mTableData->setPersistencyData(rows);
  } else {
    // Only the table is damaged: the rest of the object is still read.
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: The layer table of %s in %s has columns of unequal length and is not read.\n",
        Label.get_value(), path.c_str());
  }

  Importer::resumeAttribute(group, "Material", Material, false);
  Fem::resumeChoice(group, "StructureType", StructureType, Label.get_value());
  Fem::resumeNumber(group, "Thickness", Thickness, Label.get_value());
  Fem::resumeCount(group, "IntegrationPoints", IntegrationPoints, Label.get_value(), 0);
  Importer::resumeAttribute(group, "CrossSection", CrossSection, false);
  Fem::resumeNumbers(group, "RefVector", ReferenceVector, Label.get_value());
  Importer::resumeAttribute(group, "Source", Source, false);
  Importer::resumeAttribute(group, "CreateParticles", CreateParticles, false);
  Fem::resumeChoice(group, "ParticlesBy", ParticlesBy, Label.get_value());
  Fem::resumeChoice(group, "LatticeStyle", LatticeStyle, Label.get_value());
  Fem::resumeNumber(group, "LatticeScale", LatticeScale, Label.get_value());
  Fem::resumeChoice(group, "Keyword", Keyword, Label.get_value());
  Fem::resumeChoice(group, "UnitsValue", UnitsValue, Label.get_value());
  Importer::resumeAttribute(group, "SimulationBox", SimulationBox, false);
  Fem::resumeNumber(group, "Mass", Mass, Label.get_value());

  Obj::TopologyFeature::resume(reader, path);
  if (!mProject) return;
  UpdatePropVisibility(false);
  bool shapeFile = true;  // files of other writers always hold a shape
  // An "Internal" feature that kept its shape in a file (a boolean whose operand was gone)
  // says so by the attribute.
  const bool marked = group && Importer::resumeAttribute(group, "ShapeFile", shapeFile);
  if ((std::string(Source.get_value()) != "Internal" || marked) && shapeFile)
    resumeShapeFile(reader);
  resumeMembers(reader, path);
}

void ShapeFeature::resumeShapeFile(Hdf5FileReader& reader) {
  const std::string folder = shapeFolderOf(reader);
  const std::string stem = folder + "/Geom" + std::to_string(getObjectId());
  // The BREP file, written on every save, keeps the sub-shapes' numbers; a STEP file alone is
  // that of a project saved before BREP files were written beside the STEP ones.
  const std::string candidates[] = {stem + ".brep", stem + ".step"};
  mUnreadShapeFile.clear();
  mUnreadShapeCopy.clear();
  std::string found, unexaminable;
  for (const std::string& candidate : candidates) {
    const Viraz::PathKind kind = Viraz::path_kind(candidate);
    if (found.empty() && kind == Viraz::PathKind::Regular) found = candidate;
    if (unexaminable.empty() && kind == Viraz::PathKind::Unexaminable) unexaminable = candidate;
  }
  // A file that cannot even be looked at for the moment (a folder on the way that may not be
  // searched) may be there still: it is kept as one that could not be read, not taken as missing.
  if (found.empty() && !unexaminable.empty()) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: The shape file of %s (%s) cannot be looked at.\n",
                                                 Label.get_value(), unexaminable.c_str());
    mUnreadShapeFile = unexaminable;
    return;
  }
  if (found.empty()) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: The shape file of %s (%s.brep or .step) is missing.\n", Label.get_value(),
        stem.c_str());
    return;
  }
  // The placement read with the attributes. A STEP file holds the shape where the placement
  // put it but not the placement: the shape read brings the identity.
  const Viraz::SpaceLocation placement = Placement.get_value();
  // A STEP file comes in the unit system the project brought with it, not in the one the
  // kernel was left set to before the opening.
  if (QFileInfo(QString::fromStdString(found)).suffix() == QLatin1String("step"))
    AppGeometry::updateOCCTargetUnit();
  if (!HostServices::instance().importShapeFile(*this, found)) {
    mUnreadShapeFile = found;
    return;
  }
  restorePlacement(placement);
  UpdatePseudoShapeByShape();
}

void ShapeFeature::restorePlacement(const Viraz::SpaceLocation& placement) {
  // A shape that brought the placement (BREP) is left as it is, and so is one of a feature
  // stored without a placement.
  const TopoDS_Shape shape = Shape.get_value();
  if (shape.IsNull() || Placement.get_value() == placement || placement == Viraz::SpaceLocation())
    return;
  // Expressed in the feature's own frame, the shape lies at the same place under the
  // placement; later placements then move it from that frame, not from where it was saved.
  gp_Trsf placed;
  GeometryShape::convert_to_transformation(placement.convert_to_matrix(), placed);
  const gp_Trsf toFrame = placed.Inverted().Multiplied(shape.Location().Transformation());
  try {
    TopoDS_Shape unplaced =
        BRepBuilderAPI_Transform(shape.Located(TopLoc_Location()), toFrame, true).Shape();
    unplaced.Location(TopLoc_Location(placed));
    Shape.set_value(unplaced);
  } catch (const Standard_Failure& failure) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: The placement of %s cannot be restored: %s\n", Label.get_value(),
        failure.GetMessageString() ? failure.GetMessageString() : "");
  }
}

void ShapeFeature::resumeMembers(Hdf5FileReader& reader, const std::string& path) {
  std::vector<Obj::ProjectObject*> created;
  Obj::ApplicationDPImporter::parseDocumentObjects(reader, path, mProject, &created);
  for (Obj::ProjectObject* object : created) {
    Member.add_value(object);
    object->setParent(this);
  }
}

}  // namespace Geom
