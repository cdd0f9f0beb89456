/*
 * Keeps the shape-to-mesh mapping as a map from part id to a region object it deletes itself, and
 * stores or loads it as HDF5 or JSON by the file's suffix. An HDF5 read runs in a child process:
 * readS2MFile fills an assembly, pack turns it into bytes, and unpack rebuilds it in the calling
 * process. A JSON read is done in place. Both readers fill a local assembly and call adopt only
 * after full success, so a refused file leaves the present content alone. Both writers make the
 * commit of their save object the last step.
 */
#include "Shape2MeshAssembly.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "BoundedJsonFile.h"
#include "Console.h"
#include "PathKind.h"
#include "ExceptionHandler.h"
#include "FileTypeEnum.h"
#include "Hdf5File.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileSave.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "Hdf5Resource.h"
#include "Hdf5Utilities.h"
#include "IsolatedRead.h"
#include "JsonReader.h"
#include "JsonWriter.h"
#include "MeshFileSave.h"
#include "MeshSettingsJson.h"
#include "Shape2MeshFileReader.h"

namespace kvMsh {

namespace {

// The text is passed as an argument, so a percent sign in a path is printed as it stands.
void reportError(const std::string& text) {
  Viraz::MsgConsoleSingleton::Instance().Error("Error: %s\n", text.c_str());
}

// The text after the last '.' of the file name (not of a folder); empty without one.
std::string suffixOf(const char* path) {
  // A null path counts as an empty one and so has no suffix.
  const std::string p = path ? path : "";
  const std::size_t slash = p.rfind('/');
  // Cutting the folders off first keeps a dot in a folder name out of the result: "run.h5/mesh"
  // gives an empty suffix, "run.1/mesh.v2.json" gives "json".
  const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

Shape2MeshAssembly::Shape2MeshAssembly(unsigned int dim, unsigned int idMeshGrp,
                                       const std::string& mformat, bool binary)
    : dim(dim), idMeshGrp(idMeshGrp), mformat(mformat), binary(binary) {}

Shape2MeshAssembly::Shape2MeshAssembly(const Shape2MeshAssembly& other)
    : ver(other.ver),
      dim(other.dim),
      idMeshGrp(other.idMeshGrp),
      doc(other.doc),
      mformat(other.mformat),
      binary(other.binary) {
  // Each region is copied into a new object, since both assemblies will delete their own; a null
  // entry stays null.
  for (const auto& [id, r] : other._regions) _regions[id] = r ? new Shape2MeshRegion(*r) : nullptr;
}

// Copies first and swaps afterwards: if the copy throws, this object is unchanged. The former
// content ends up in the local copy.
Shape2MeshAssembly& Shape2MeshAssembly::operator=(const Shape2MeshAssembly& other) {
  if (this != &other) {
    Shape2MeshAssembly copy(other);
    swap(copy);
  }
  return *this;
}

// Exchanges the region maps as a whole, so no region is copied and pointers to regions stay valid,
// now under the other assembly.
void Shape2MeshAssembly::swap(Shape2MeshAssembly& other) {
  std::swap(ver, other.ver);
  std::swap(dim, other.dim);
  std::swap(idMeshGrp, other.idMeshGrp);
  doc.swap(other.doc);
  mformat.swap(other.mformat);
  std::swap(binary, other.binary);
  _regions.swap(other._regions);
}

// Takes over the result of a read. The general fields are replaced, but the regions are merged by
// id: with parts 1 and 2 held and parts 2 and 3 read, the object ends with 1, 2 and 3, where 2 is
// the one read. A caller that wants only the file's regions has to clear first.
void Shape2MeshAssembly::adopt(Shape2MeshAssembly& read) {
  ver = read.ver;
  dim = read.dim;
  idMeshGrp = read.idMeshGrp;
  doc = read.doc;
  mformat = read.mformat;
  binary = read.binary;
  for (auto& [id, r] : read._regions) {
    AddRegion(id, r);
    // The region now belongs to this object; the emptied entry keeps read from deleting it too.
    r = nullptr;
  }
  read._regions.clear();
}

// Takes ownership of r and deletes the region that held the id before, so older pointers to that
// one become invalid. A null r is refused and changes nothing.
bool Shape2MeshAssembly::AddRegion(unsigned int id, Shape2MeshRegion* r) {
  if (!r) return false;
  Shape2MeshRegion*& slot = _regions[id];
  // Adding the pointer already stored under this id must not delete it.
  if (slot != r) delete slot;
  slot = r;
  return true;
}

// Searches with find, because the map's index operator would insert an empty entry for an unknown
// id. The assembly keeps ownership of the result, which is null if there is no such region.
Shape2MeshRegion* Shape2MeshAssembly::getRegion(unsigned int id) const {
  const auto it = _regions.find(id);
  return it == _regions.end() ? nullptr : it->second;
}

// Unknown ids are skipped, and so is an id listed twice: its entry is already erased when it comes
// up again.
void Shape2MeshAssembly::remove(const std::vector<unsigned int>& ids) {
  for (unsigned int id : ids) {
    const auto it = _regions.find(id);
    if (it == _regions.end()) continue;
    delete it->second;
    _regions.erase(it);
  }
}

void Shape2MeshAssembly::clear() {
  for (auto& entry : _regions) delete entry.second;
  _regions.clear();
}

// The throwing lookup behind the getters that return a value or reference and so cannot signal a
// missing part. The signature of the calling getter opens the message.
const Shape2MeshRegion& Shape2MeshAssembly::region(unsigned int id, const char* signature) const {
  const Shape2MeshRegion* r = getRegion(id);
  if (!r)
    throw Viraz::ExceptionHandler(std::string(signature) + ": no region " + std::to_string(id) +
                                  " (Mesher/MeshRep/Shape2MeshAssembly)");
  return *r;
}

MeshTopoType Shape2MeshAssembly::getMeshTopoByRegionId(unsigned int id) const {
  return region(id,
                "kvMsh::MeshTopoType kvMsh::Shape2MeshAssembly::getMeshTopoByRegionId(unsigned "
                "int) const")
      .topoType;
}

kvCAE::ParticleByType Shape2MeshAssembly::getParticleTypeByRegionId(unsigned int id) const {
  return region(id,
                "kvCAE::ParticleByType "
                "kvMsh::Shape2MeshAssembly::getParticleTypeByRegionId(unsigned int) const")
      .particleType;
}

// The reference points into the region and ends with it, for instance when AddRegion replaces the
// part or remove deletes it.
const std::vector<double>& Shape2MeshAssembly::getBoundingBox(unsigned int id) const {
  return region(id,
                "const std::vector<double>& kvMsh::Shape2MeshAssembly::getBoundingBox(unsigned "
                "int) const")
      .boundingBox;
}

// Unlike the getters above, an unknown part gives false instead of an exception, and both lists
// are then left as they were.
bool Shape2MeshAssembly::getS2mConnectionByPartId(unsigned int id, std::vector<unsigned int>& first,
                                                  std::vector<unsigned int>& second) const {
  const Shape2MeshRegion* r = getRegion(id);
  return r && r->getS2mConnection(first, second);
}

bool Shape2MeshAssembly::getElemIdsBySubshapeIdx(unsigned int id, kvShapeType kind,
                                                 unsigned int index,
                                                 std::vector<unsigned int>& out) const {
  // The null test comes first, so an unknown part returns false and out is not touched.
  const Shape2MeshRegion* r = getRegion(id);
  return r && r->getElemIdsBySubshapeIdx(kind, index, out);
}

std::vector<std::string> Shape2MeshAssembly::getMeshFileNames() const {
  std::vector<std::string> names;
  // The name uses the region's own objId, not the key of the map: objId 7 gives "Mesh7". Null
  // regions get no name.
  for (const auto& entry : _regions)
    if (entry.second) names.push_back("Mesh" + std::to_string(entry.second->objId));
  return names;
}

// Fills two parallel lists, where entry i of both belongs to the same region. Old content is
// dropped first and null regions are left out, so the lists can be shorter than the map.
void Shape2MeshAssembly::getRegionIdsNames(std::vector<unsigned int>& ids,
                                           std::vector<std::string>& names) const {
  ids.clear();
  names.clear();
  for (const auto& entry : _regions) {
    if (!entry.second) continue;
    ids.push_back(entry.second->objId);
    names.push_back(entry.second->objName);
  }
}

// The comparison is case-sensitive, so "a.H5" is refused like any other unknown suffix. An "xml"
// name is recognised but ends in the refusal of WriteS2MXml.
bool Shape2MeshAssembly::Write(const char* path) const {
  const std::string suffix = suffixOf(path);
  if (suffix == "json") return WriteS2MJson(path);
  if (suffix == "h5") return WriteS2MHdf5(path);
  if (suffix == "xml") return WriteS2MXml(path);
  reportError(std::string("The shape-to-mesh file ") + (path ? path : "") +
              " is not written: its name ends neither in .h5 nor in .json.");
  return false;
}

// Chooses by the name alone; the reader called then judges the content.
bool Shape2MeshAssembly::Read(const char* path) {
  const std::string suffix = suffixOf(path);
  if (suffix == "json") return ReadS2MJson(path);
  if (suffix == "h5") return ReadS2MHdf5(path);
  if (suffix == "xml") return ReadS2MXml(path);
  reportError(std::string("The shape-to-mesh file ") + (path ? path : "") +
              " is not read: its name ends neither in .h5 nor in .json.");
  return false;
}

bool Shape2MeshAssembly::WriteS2MXml(const char* path) const {
  reportError(std::string("The shape-to-mesh file ") + (path ? path : "") +
              " is not written: the XML form is not provided.");
  return false;
}

bool Shape2MeshAssembly::ReadS2MXml(const char* path) {
  reportError(std::string("The shape-to-mesh file ") + (path ? path : "") +
              " is not read: the XML form is not provided.");
  return false;
}

// Writes a header, the group "S2M_DB" with the general attributes, and one subgroup for each
// region. Any failure is reported and returns before commit. The fields doc and ver are not
// written by this function, which is why ReadS2MHdf5 fills them in from the object that reads.
bool Shape2MeshAssembly::WriteS2MHdf5(const char* path) const {
  const std::string target = path ? path : "";
  const Hdf5ErrorHandlerResource quiet;
  Hdf5FileSave save(target);
  if (!save.create()) {
    reportError("Unable to create file: " + target + " (" + save.getError() + ")");
    return false;
  }
  const std::string failure = "The shape-to-mesh file " + target + " cannot be written.";
  {
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_SHAPE_TO_MESH);
    writer.setCompressionType(HDF5_COMPRESSION_GZIP);
    writer.setGzipCompressionLevel(4);
    try {
      // The header writer can throw plain text of two kinds; both are turned into a report and a
      // false result here.
      writer.writeKVDBHeader();
    } catch (const char* text) {
      reportError(std::string(text) + " (" + target + ")");
      return false;
    } catch (const std::string& text) {
      reportError(text + " (" + target + ")");
      return false;
    }
    Hdf5GroupResource db(
        HdfUtilities::createGroup(save.getFileHandle(), "S2M_DB"));
    using HdfUtilities::writeAttribute;
    // A negative HDF5 handle means failure. The chain stops at the first true condition, so no
    // attribute is written to a group that could not be created.
    if (*db < 0 || !writeAttribute(*db, "dim", dim) ||
        !writeAttribute(*db, "idMeshGrp", idMeshGrp) ||
        !writeAttribute(*db, "meshFormat", mformat) ||
        !writeAttribute(*db, "binary", static_cast<char>(binary ? 1 : 0))) {
      reportError(failure);
      return false;
    }
    // The subgroup is named after the map key, so part 7 becomes "region_7". One null region gives
    // up the whole save, because a file without it would look complete.
    for (const auto& [id, r] : _regions) {
      if (!r) {
        reportError(failure + " Region " + std::to_string(id) + " is missing.");
        return false;
      }
      Hdf5GroupResource g(HdfUtilities::createGroup(*db, "region_" + std::to_string(id)));
      bool ok = *g >= 0;
      try {
        // Skipped when the group handle is invalid, as ok is false by then.
        ok = ok && r->WriteS2MHdf5(*g);
      } catch (const Viraz::ExceptionHandler& e) {
        reportError(failure + " " + e.what());
        return false;
      }
      if (!ok) {
        reportError(failure + " Region " + std::to_string(id) + " cannot be stored.");
        return false;
      }
    }
  }
  // Stands after the inner block so that the writer and the group handles are destroyed before the
  // file is committed.
  if (!save.commit()) {
    reportError(failure + " " + save.getError());
    return false;
  }
  return true;
}

namespace {

// The reading of a shape-to-mesh HDF5 file, done in a child process: HDF5 1.10 itself can
// crash or loop on a damaged file (a damaged global heap under a variable-length string
// attribute), which no check made before H5Aread can rule out.
bool readS2MFile(const char* path, std::uintmax_t size, Shape2MeshAssembly& read, std::string& why) {
  const Hdf5ErrorHandlerResource quiet;
  // The default reason, used by each plain "return false" below that does not set a more exact
  // one.
  why = "it is not a shape-to-mesh file";
  // H5Fis_hdf5 gives a positive value for an HDF5 file, 0 for another file and a negative one on
  // error; both of the latter are refused.
  if (H5Fis_hdf5(path) <= 0) {
    why = "it is not an HDF5 file";
    return false;
  }
  Hdf5File file(path);
  if (!file.readFileData("/")) return false;
  Hdf5FileReader header(file);
  header.parseFileHeader();
  const Hdf5Group* root = file.getRootGroup();
  const Hdf5Group* db = Shape2MeshFileReader::childGroup(root, "S2M_DB");
  char binaryValue = 0;
  using R = Shape2MeshFileReader;
  // All four attributes are required; a missing database group or attribute refuses the file
  // before any region is read.
  if (!db || !R::attribute(db, "dim", read.dim) || !R::attribute(db, "idMeshGrp", read.idMeshGrp) ||
      !R::attribute(db, "meshFormat", read.mformat) || !R::attribute(db, "binary", binaryValue))
    return false;
  read.binary = binaryValue == 1;
  const Shape2MeshFileReader reader(size);
  for (const Hdf5Element* child : db->getElements()) {
    const Hdf5Group* g = R::group(child);
    // A single child that is not usable as a group refuses the whole file rather than being passed
    // over.
    if (!g) return false;
    auto r = std::make_unique<Shape2MeshRegion>();
    if (!r->ReadS2MHdf5(g, reader)) {
      why = "a region of it is damaged";
      return false;
    }
    // The key comes from the region's stored objId, not from the name of its group.
    const unsigned int id = r->objId;
    // A second region of a part would take the first one's place, and that mapping is lost.
    if (read.getRegion(id)) {
      why = "two of its regions are part " + std::to_string(id);
      return false;
    }
    // The duplicate check above comes before this, since AddRegion would silently delete the
    // earlier region.
    read.AddRegion(id, r.release());
  }
  return true;
}

// The assembly as the child process hands it back, and read back with every size checked.
void pack(const Shape2MeshAssembly& a, std::string& out) {
  // The bytes carry no field names, so the order and the types of these calls are the format. A
  // change here needs the same change in unpack.
  Viraz::ByteWriter w(out);
  w.put(a.ver);
  w.put(a.dim);
  w.put(a.idMeshGrp);
  w.putString(a.doc);
  w.putString(a.mformat);
  w.put<char>(a.binary ? 1 : 0);
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  // These ids are the objId values and serve as keys in getRegion below. That holds because
  // readS2MFile stores each region under its own objId.
  a.getRegionIdsNames(ids, names);
  w.put<std::uint64_t>(ids.size());
  for (unsigned int id : ids) {
    const Shape2MeshRegion* r = a.getRegion(id);
    w.put(id);
    w.put(r->objId);
    w.putString(r->objName);
    w.put(int(r->topoType));
    w.put(int(r->particleType));
    w.putVector(r->boundingBox);
    // The four tables follow each other in this fixed order, each led by its entry count; unpack
    // walks them in the same order.
    for (const Shape2MeshData* d : {&r->subdomains, &r->faces, &r->edges, &r->vertices}) {
      w.put<std::uint64_t>(d->getEntries().size());
      for (const auto& [index, e] : d->getEntries()) {
        w.put(index);
        w.put(int(e->elemKind));
        w.put(e->index);
        w.put(e->shapeId);
        w.put(e->subdomainId);
        w.putVector(e->elemIds);
        w.putVector(e->volIds);
        w.putVector(e->surfIdx);
      }
    }
  }
}

// Mirrors pack call by call. It returns false if the data ends early, an entry is refused or bytes
// are left over; the assembly may then be partly filled, so the caller must discard it.
bool unpack(const std::string& data, Shape2MeshAssembly& a) {
  Viraz::ByteReader r(data);
  char binary = 0;
  std::uint64_t regions = 0;
  r.get(a.ver);
  r.get(a.dim);
  r.get(a.idMeshGrp);
  r.getString(a.doc);
  r.getString(a.mformat);
  r.get(binary);
  a.binary = binary == 1;
  r.get(regions);
  // Testing good() on every round ends the loop at the first failed read, so a wrong, huge count
  // cannot keep it running over exhausted data.
  for (std::uint64_t k = 0; k < regions && r.good(); ++k) {
    unsigned int id = 0;
    int topo = 0, particles = 0;
    auto region = std::make_unique<Shape2MeshRegion>();
    r.get(id);
    r.get(region->objId);
    r.getString(region->objName);
    r.get(topo);
    r.get(particles);
    r.getVector(region->boundingBox);
    region->topoType = static_cast<MeshTopoType>(topo);
    region->particleType = static_cast<kvCAE::ParticleByType>(particles);
    for (Shape2MeshData* d : {&region->subdomains, &region->faces, &region->edges, &region->vertices}) {
      std::uint64_t entries = 0;
      r.get(entries);
      for (std::uint64_t n = 0; n < entries && r.good(); ++n) {
        unsigned int index = 0;
        int kind = 0;
        auto e = std::make_unique<Shape2MeshEntry>();
        r.get(index);
        r.get(kind);
        r.get(e->index);
        r.get(e->shapeId);
        r.get(e->subdomainId);
        r.getVector(e->elemIds);
        r.getVector(e->volIds);
        r.getVector(e->surfIdx);
        e->elemKind = static_cast<kvElementType>(kind);
        // The state of the reader is tested before the entry is handed over, so an entry with
        // half-read fields does not get into the table.
        if (!r.good() || !d->addEntry(index, e.release())) return false;
      }
    }
    if (!r.good()) return false;
    a.AddRegion(id, region.release());
  }
  // Bytes left after the last region mean that writer and reader disagree, which counts as damage.
  return r.atEnd();
}

}  // namespace

// Checks the path, lets a child process read the file, and rebuilds the assembly from the bytes it
// hands back. Data set inside the callback does not reach this process; only the string out does.
// Refusals other than a null path are reported, and this object changes only in the final adopt.
bool Shape2MeshAssembly::ReadS2MHdf5(const char* path) {
  if (!path) return false;
  // Only a regular file holds an HDF5 file: what else is there is named in the refusal.
  std::error_code ec;
  // The form with an error code does not throw for a missing file; such a path simply fails the
  // test for a regular file.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!std::filesystem::is_regular_file(status)) {
    const std::string what = Viraz::path_kind_words(Viraz::path_kind(path));  // a folder, a named pipe, ...
    const std::string why = what.empty() ? "it does not exist" : "it is " + what;
    reportError(std::string("The shape-to-mesh file ") + path + " cannot be read: " + why);
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    reportError(std::string("The shape-to-mesh file ") + path + " cannot be read: " + ec.message());
    return false;
  }
  const Viraz::IsolatedOutcome got = Viraz::runIsolated(
      [&](std::string& out) {
        Shape2MeshAssembly read;
        // readS2MFile sets neither ver nor doc, so this object's own values travel through the
        // child and back, and adopt leaves them as they were.
        read.ver = ver;
        read.doc = doc;
        std::string why;
        bool ok = false;
        // Exceptions are turned into text here, so that the reason can be handed back as the
        // result.
        try {
          ok = readS2MFile(path, size, read, why);
        } catch (const Viraz::ExceptionHandler& e) {
          why = e.what();
        } catch (const std::string& text) {
          why = text;
        } catch (const char* text) {
          why = text ? text : "";
        }
        if (!ok) {
          // On refusal out holds the reason instead of a packed assembly, and the false result
          // tells the two apart.
          out = why;
          return false;
        }
        pack(read, out);
        return true;
      },
      Viraz::IsolatedLimits::forFile(size));
  if (!got.ok()) {
    // A reason the reading gave stands alone; the outcome's own words take the file as their
    // subject ("was not read within the time allowed").
    reportError(std::string("The shape-to-mesh file ") + path + " cannot be read: " +
                (got.kind == Viraz::IsolatedOutcome::Refused ? "" : "it ") + got.describe());
    return false;
  }
  // Unpacked into a local assembly, so that damaged data does not leave this object half replaced.
  Shape2MeshAssembly read;
  if (!unpack(got.data, read)) {
    reportError(std::string("The shape-to-mesh file ") + path +
                " cannot be read: the reading process handed back a damaged assembly");
    return false;
  }
  adopt(read);
  return true;
}

// Builds the whole document in memory and checks it before a file is opened, so a missing region,
// a number that is not finite or text that is not UTF-8 ends the write before the target is
// involved.
bool Shape2MeshAssembly::WriteS2MJson(const char* path) const {
  const std::string target = path ? path : "";
  Json::Value root(Json::objectValue);
  root["doc"] = doc;
  root["ver"] = ver;
  root["dim"] = dim;
  root["idMeshGrp"] = idMeshGrp;
  root["mformat"] = mformat;
  root["binary"] = binary;
  root["description"] = "A shape-mesh file generated by Korvan.";
  try {
    for (const auto& [id, r] : _regions) {
      if (!r) {
        reportError("The shape-to-mesh file " + target + " cannot be written. Region " +
                    std::to_string(id) + " is missing.");
        return false;
      }
      Json::Value item(Json::objectValue);
      r->WriteJson(item);
      // The first append creates the array. An assembly without regions therefore writes no
      // "regions" member at all, which ReadS2MJson accepts.
      root["regions"].append(item);
    }
  } catch (const Viraz::ExceptionHandler& e) {
    reportError("The shape-to-mesh file " + target + " cannot be written. " + e.what());
    return false;
  }
  // JSON has no NaN and no infinity: a NaN in a part's box would go out as null and read
  // back as 0.
  if (std::string member; MeshSettingsJson::nonFiniteMember(root, member)) {
    reportError("The shape-to-mesh file " + target + " cannot be written. \"" + member +
                "\" holds a value that is not a finite number.");
    return false;
  }
  // JSON text is UTF-8: a part name in another encoding would go out with other characters
  // in place of its own.
  if (std::string member; MeshSettingsJson::nonUtf8Member(root, member)) {
    reportError("The shape-to-mesh file " + target + " cannot be written. \"" + member +
                "\" holds text that is not UTF-8.");
    return false;
  }
  MeshFileSave save(target);
  if (!save.open()) {
    reportError(save.getError());
    return false;
  }
  save.stream() << Viraz::jsonText(Json::StreamWriterBuilder(), root);
  if (!save.commit()) {
    reportError(save.getError());
    return false;
  }
  return true;
}

// Reads in this process, without the child used for HDF5. The function itself prints no message: a
// bad path, a syntax error, a wrong type and a duplicate part all come back as a plain false.
bool Shape2MeshAssembly::ReadS2MJson(const char* path) {
  if (!isBoundedRegularFile(path)) return false;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in) return false;
  try {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Viraz::JsonParseOptions options;
    // One table a file: what follows it makes the file damaged, not a table to read in part.
    options.failIfExtra = true;
    Json::Value root;
    std::string errors;
    if (!Viraz::parseJson(text, root, errors, options) || !root.isObject()) return false;
    Shape2MeshAssembly read;
    // A missing member reads as null, which converts to 0, an empty string or false, so these
    // fields are optional. A value that cannot be converted throws and ends in the catch clauses
    // below.
    read.ver = root["ver"].asDouble();
    read.dim = root["dim"].asUInt();
    read.idMeshGrp = root["idMeshGrp"].asUInt();
    read.doc = root["doc"].asString();
    read.mformat = root["mformat"].asString();
    read.binary = root["binary"].asBool();
    const Json::Value& regions = root["regions"];
    // Null stands for a file without regions; anything else but an array is damage.
    if (!regions.isNull() && !regions.isArray()) return false;
    for (const Json::Value& item : regions) {
      auto r = std::make_unique<Shape2MeshRegion>();
      // One unreadable region refuses the whole file, and the regions read so far are not adopted.
      if (!r->ReadJson(item)) return false;
      const unsigned int id = r->objId;
      if (read.getRegion(id)) return false;  // two regions of one part, as in the HDF5 form
      read.AddRegion(id, r.release());
    }
    adopt(read);
    return true;
  } catch (const Viraz::ExceptionHandler&) {
  } catch (const std::exception&) {
  }
  // Reached only after a caught exception; adopt has the last word in the try block, so errors in
  // parsing or conversion have not changed this object.
  return false;
}

}  // namespace kvMsh
