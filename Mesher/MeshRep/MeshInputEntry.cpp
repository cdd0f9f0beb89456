/*
 * Holds the settings of one mesh region and decides whether they can go to a mesher. The
 * constructors, assignment and destructor keep one heap-allocated settings object per entry, which
 * the rest of the code dereferences without a null test. The check runs through the settings in a
 * fixed order and stops at the first refusal, so later tests can rely on what earlier ones
 * established. Its last step compares the element sizes with the diagonal of the region's own box;
 * the same comparison can be called separately with another box.
 */
#include "MeshInputEntry.h"

#include <cmath>
#include <sstream>

#include "MeshSettingsJson.h"

namespace kvMsh {

MeshInputEntry::MeshInputEntry() : _settings(new MeshHypSettings()) {}

// Null is replaced by default settings here, so _settings points to an object from construction
// on.
MeshInputEntry::MeshInputEntry(const MeshHypSettings* settings)
    : _settings(settings ? new MeshHypSettings(*settings) : new MeshHypSettings()) {}

MeshInputEntry::MeshInputEntry(const MeshInputEntry& other)
    : _settings(new MeshHypSettings(*other._settings)) {}

MeshInputEntry& MeshInputEntry::operator=(const MeshInputEntry& other) {
  if (this != &other) {
    // The copy is made before the old object is deleted: if copying throws, the entry still owns
    // its former settings. The self-assignment test above only saves a needless copy.
    auto* copy = new MeshHypSettings(*other._settings);
    delete _settings;
    _settings = copy;
  }
  return *this;
}

MeshInputEntry::~MeshInputEntry() { delete _settings; }

namespace {

// Infinity and NaN fail as well as zero and negative numbers.
bool positive(double v) { return std::isfinite(v) && v > 0.0; }

std::string text(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

// Returns at the first setting that fails, so `why` names one reason even when several settings
// are wrong. `why` is written only on a refusal; after a success it holds whatever the caller left
// in it.
bool MeshInputEntry::check(std::string* why) const {
  using MeshSettingsJson::isPlainFileName;
  using MeshSettingsJson::kMaxCount;
  const MeshHypSettings& s = *_settings;
  const std::string part = "part " + std::to_string(s.id);
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };

  // Taken as an int so that a number outside the enumeration can reach the default branch and be
  // printed in the reason.
  const int topology = int(s.topoType);
  switch (topology) {
    case MeshTopoSolid:
    case MeshTopoShell:
    case MeshTopoBeam:
    case MeshTopoTruss:
    case MeshTopoStl3d:
    case MeshTopoFluid3d:
    case MeshTopoFluid2d:
    case MeshTopoFluid1d:
    case MeshTopoMlShell:
    case MeshTopoStlShell:
      break;
    default:
      return refuse(part + " has the unknown topology type " + std::to_string(topology));
  }
  // An empty name passes here, because isPlainFileName accepts it.
  for (const std::string* name : {&s.shapeFile, &s.meshFile})
    if (!isPlainFileName(*name))
      return refuse(part + " has the file name \"" + *name + "\", which is not a plain file name");
  // The suffix is the part from the last dot on, in lower case: "Part.v2.STL" gives ".stl". A name
  // whose only dot is its first character, such as ".stl", has no suffix and so does not count as
  // an STL file.
  std::string suffix;
  const std::size_t dot = s.shapeFile.find_last_of('.');
  if (dot != std::string::npos && dot > 0) suffix = s.shapeFile.substr(dot);
  for (char& c : suffix) c = char(std::tolower(static_cast<unsigned char>(c)));
  const bool stlTopology = topology == MeshTopoStl3d || topology == MeshTopoStlShell;
  // Refuses a mismatch in either direction. An STL topology with an empty geometry name is refused
  // too, since its suffix is empty, while any other topology passes with an empty name.
  if (stlTopology != (suffix == ".stl"))
    return refuse(part + (stlTopology ? " is an STL region but its geometry file is not an STL file"
                                      : " has an STL file as geometry but is no STL region"));

  // The values the script's reader takes only finite and above 0.
  const std::pair<const char*, double> positives[] = {{"maximum element size", s.maxElemSize},
                                                      {"refinement", s.refinement}};
  // Refinement has to be known to be above 0 before checkSizesAgainst divides by it at the end.
  for (const auto& [what, value] : positives)
    if (!positive(value)) return refuse(part + " has the " + what + " " + text(value) + "; it must be a finite number above 0");
  if (s.fineness > 5) return refuse(part + " has the fineness " + std::to_string(s.fineness) + "; it must be 0 to 5");
  // The growth rate and the segment counts are tested at fineness 5 alone; at 0 to 4 they may hold
  // anything without causing a refusal.
  if (s.fineness == 5) {
    if (!positive(s.growthRate))
      return refuse(part + " has the growth rate " + text(s.growthRate) + "; it must be a finite number above 0");
    if (s.segPerEdge > kMaxCount || s.segPerRadius > kMaxCount)
      return refuse(part + " asks for more than " + std::to_string(kMaxCount) + " segments per edge or radius");
  }
  if (!std::isfinite(s.angleTolFacetOverlap))
    return refuse(part + " has the facet overlap angle " + text(s.angleTolFacetOverlap) + "; it must be finite");
  // Only the values are tested, not their number: an empty box passes here and later counts as a
  // box without a diagonal.
  for (double v : s.boundingBox)
    if (!std::isfinite(v)) return refuse(part + " has a bounding box that is not finite");
  for (const auto& [id, sizing] : s.sizings) {
    // The map may hold null pointers; such an entry is ignored, here and in checkSizesAgainst.
    if (!sizing) continue;
    // 0 stands for a local size that was never set.
    if (!std::isfinite(sizing->sizeMax) || sizing->sizeMax < 0)
      return refuse(part + " has the local size " + text(sizing->sizeMax) + "; it must be a finite number above 0");
    if (sizing->nSampling > kMaxCount)
      return refuse(part + " asks for more than " + std::to_string(kMaxCount) + " samples of a local size");
    // The meshers place a size by the kind of its sub-shapes alone and passed over one of any
    // other kind ("face", "Vertex", none), meshing the body at its global size. A control never
    // given sub-shapes keeps the kind "unknown" and sizes nothing.
    const std::string& kind = sizing->entityType;
    // Both conditions are needed: a control of kind "unknown" that does list sub-shape indices is
    // refused below if it has a size, as its indices cannot be placed.
    const bool neverScoped = kind == "unknown" && sizing->getEntityTags().empty();
    // A size of 0 lets any kind through, as there is nothing to place. The comparison is
    // case-sensitive: with size 2, "Face" passes and "face" is refused.
    if (sizing->sizeMax > 0 && !neverScoped && kind != "Body" && kind != "Face" && kind != "Edge" &&
        kind != "Vert")
      return refuse(part + " has the local size " + std::to_string(sizing->objId) +
                    (kind == "unknown" ? std::string(" on sub-shapes of no kind (\"entityType\")")
                                       : " on sub-shapes of the kind \"" + kind + "\"") +
                    ", which is none of Body, Face, Edge and Vert");
  }
  for (const auto& [id, inflation] : s.inflations) {
    if (!inflation) continue;
    // Both values must be above 0, whereas the ones in the next loop need only be finite and may
    // be zero or negative.
    if (!positive(inflation->firstLayerHeight) || !positive(inflation->growthRate))
      return refuse(part + " has a boundary layer whose first height or growth rate is not a finite number above 0");
    for (double v : {inflation->transitionRatio, inflation->gapFactor, inflation->maxHeightOverBase,
                     inflation->maximumAngle, inflation->filletRatio})
      if (!std::isfinite(v)) return refuse(part + " has a boundary layer with a value that is not finite");
    if (inflation->maxLayers > kMaxCount || inflation->smoothingIterations > kMaxCount)
      return refuse(part + " asks for more than " + std::to_string(kMaxCount) + " boundary layers or smoothing iterations");
    // Layers grow from the edges a control names: one that names none (its edges given under
    // another key) was passed over, and the part was meshed without its layers.
    if (inflation->entities.empty())
      return refuse(part + " has the boundary-layer control " + std::to_string(inflation->objId) +
                    " on no edge (its \"entities\" list is empty)");
  }

  // An element size below a millionth of the region's diagonal would ask for an unbounded
  // number of elements. A region without a box is checked against its geometry once the
  // mesher has read it (checkSizesAgainst).
  return checkSizesAgainst(s.boundingBox, "its bounding box diagonal", why);
}

// Returns 0 to mean "no usable diagonal", which covers a wrong number of values, a point-like box,
// and a NaN or overflow in the arithmetic. The box {0, 0, 0, 3, 4, 0} gives 5.
double MeshInputEntry::boxDiagonal(const std::vector<double>& box) {
  if (box.size() != 6) return 0.0;
  const double dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
  const double diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
  return std::isfinite(diagonal) && diagonal > 0 ? diagonal : 0.0;
}

// Divides by the refinement without testing it, so it should already be known to be above 0, as it
// is when check calls this. With a diagonal of 1000 the limit is 0.001: a size of 0.002 at
// refinement 4 gives 0.0005 and is refused, at refinement 2 it gives 0.001 and is at the limit.
bool MeshInputEntry::checkSizesAgainst(const std::vector<double>& box, const std::string& boxName,
                                       std::string* why) const {
  const MeshHypSettings& s = *_settings;
  const double diagonal = boxDiagonal(box);
  // The exact comparison is enough, because boxDiagonal returns a literal 0.0 for every box it
  // cannot use.
  if (diagonal == 0.0) return true;
  const double limit = 1e-6 * diagonal;
  // Local sizes of 0 are left out of the list; they mean "not set" and would otherwise fall below
  // any limit.
  std::vector<double> sizes{s.maxElemSize};
  for (const auto& [id, sizing] : s.sizings)
    if (sizing && sizing->sizeMax > 0) sizes.push_back(sizing->sizeMax);
  // Written as a negated >= so that a NaN quotient is refused too; a plain < would let it pass.
  // The maximum size comes first in the list and is therefore reported before a local one.
  for (double size : sizes)
    if (!(size / s.refinement >= limit)) {
      if (why) {
        std::ostringstream reason;
        reason << "an element size of part " << s.id << " (" << size / s.refinement
               << ") is below a millionth of " << boxName << " (" << diagonal << ")";
        *why = reason.str();
      }
      return false;
    }
  return true;
}

}  // namespace kvMsh
