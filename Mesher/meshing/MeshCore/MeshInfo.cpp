/*
 * Turns a mesh kernel into text listings of its counts, points, edges and facets. The combined
 * reports run the single ones in a fixed order on the same stream, and both point listings share
 * one private routine. Nothing is stored between calls: edges, for instance, are gathered anew
 * from the facet array each time. Number formatting goes through the small helpers at the top, and
 * the coordinate format they set stays on the caller's stream afterwards.
 */
#include "MeshInfo.h"

#include <iomanip>
#include <map>

#include "MeshKernel.h"

namespace MeshCore {

namespace {

// Sets three decimals and an explicit sign; 1.5 becomes "+1.500". These settings persist on the
// stream, so one call covers a whole listing.
void coordinateFormat(std::ostream& out) {
  out.precision(3);
  out.setf(std::ios::fixed | std::ios::showpoint | std::ios::showpos);
}

// "(x, y, z)" with every coordinate widened to double in a field of width 8.
void writeTriple(std::ostream& out, const Viraz::Vector3<float>& p) {
  // A field width lasts for one output only, so it is set again before each coordinate.
  out << "(" << std::setw(8) << static_cast<double>(p.x) << ", " << std::setw(8) << static_cast<double>(p.y)
      << ", " << std::setw(8) << static_cast<double>(p.z) << ")";
}

// Indices are written without the sign that showpos would add.
struct Index {
  unsigned long value;
  // A minimum width: 0 means no padding, and with 4 an index above 9999 still prints in full,
  // shifting the columns.
  int width;
};
// Saves and restores the flags so that coordinates written after an index keep their sign.
std::ostream& operator<<(std::ostream& out, Index i) {
  const std::ios::fmtflags flags = out.flags();
  out.unsetf(std::ios::showpos);
  out << std::setw(i.width) << i.value;
  out.flags(flags);
  return out;
}

}  // namespace

std::ostream& MeshInfo::GeneralInformation(std::ostream& out) const {
  const unsigned long edges = kernel.CountEdges();
  out << "Mesh: [" << Index{kernel.CountFacets(), 0} << " Faces, ";
  // InvalidIndex here means that the kernel has no edge count to give, so it must not be printed
  // as a number.
  if (edges == InvalidIndex)
    out << "Cannot determine number of edges, ";
  else
    out << Index{edges, 0} << " Edges, ";
  out << Index{kernel.CountPoints(), 0} << " Points" << "]" << std::endl;
  return out;
}

std::ostream& MeshInfo::DetailedPointInfo(std::ostream& out) const { return pointListing(out, false); }

std::ostream& MeshInfo::DetailedEdgeInfo(std::ostream& out) const {
  std::map<std::pair<unsigned long, unsigned long>, int> edges;
  for (const MeshFacet& f : kernel.GetFacetArray())
    for (int i = 0; i < 3; ++i) {
      const unsigned long a = f.pointIndices[i], b = f.pointIndices[(i + 1) % 3];
      // Ordering the two ends makes neighbouring facets that run along an edge in opposite
      // directions share one key. Facets (0, 1, 2) and (2, 1, 3) give five edges, with 1-2 counted
      // twice.
      ++edges[std::make_pair(std::min(a, b), std::max(a, b))];
    }
  out << Index{edges.size(), 0} << " Edges:" << std::endl;
  coordinateFormat(out);
  const MeshPointArray& points = kernel.GetPointArray();
  unsigned long j = 0;
  // The map yields edges by lower, then higher point index; the printed number is that rank, not
  // an index stored in the kernel.
  for (const auto& [key, count] : edges) {
    out << "E " << Index{j++, 4} << ": " << "  P ";
    writeTriple(out, points[key.first]);
    out << "; " << "  P ";
    writeTriple(out, points[key.second]);
    // "B" is "n" only for an edge used exactly twice, so an edge with three or more facets also
    // prints "y".
    out << ",  B: " << (count == 2 ? "n" : "y") << std::endl;
  }
  return out;
}

std::ostream& MeshInfo::DetailedFacetInfo(std::ostream& out) const {
  out << Index{kernel.CountFacets(), 0} << " Faces:" << std::endl;
  coordinateFormat(out);
  for (unsigned long i = 0; i < kernel.CountFacets(); ++i) {
    const MeshGeomFacet f = kernel.GetFacet(i);
    out << "F " << Index{i, 4} << ":" << std::endl;
    out << "  N ";
    writeTriple(out, f.GetNormal());
    out << std::endl;
    for (const Viraz::Vector3<float>& p : f.points) {
      out << "  P ";
      writeTriple(out, p);
      out << std::endl;
    }
  }
  return out;
}

std::ostream& MeshInfo::DetailedInformation(std::ostream& out) const {
  DetailedPointInfo(out);
  DetailedEdgeInfo(out);
  DetailedFacetInfo(out);
  return out;
}

std::ostream& MeshInfo::InternalPointInfo(std::ostream& out) const { return pointListing(out, true); }

std::ostream& MeshInfo::pointListing(std::ostream& out, bool markInvalid) const {
  out << Index{kernel.CountPoints(), 0} << " Points:" << std::endl;
  coordinateFormat(out);
  const MeshPointArray& points = kernel.GetPointArray();
  for (unsigned long i = 0; i < points.size(); ++i) {
    out << "P " << Index{i, 4} << ": ";
    writeTriple(out, points[i]);
    if (markInvalid && !points[i].IsValid()) out << " invalid";
    out << std::endl;
  }
  return out;
}

std::ostream& MeshInfo::InternalFacetInfo(std::ostream& out) const {
  out << Index{kernel.CountFacets(), 0} << " Faces:" << std::endl;
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    const MeshFacet& f = facets[i];
    // Point and neighbour indices are printed as stored, without looking up any coordinates.
    out << "F " << Index{i, 4} << ": P (" << Index{f.pointIndices[0], 4} << ", " << Index{f.pointIndices[1], 4}
        << ", " << Index{f.pointIndices[2], 4} << ")  " << "N (" << Index{f.neighbourIndices[0], 4} << ", "
        << Index{f.neighbourIndices[1], 4} << ", " << Index{f.neighbourIndices[2], 4} << ") ";
    if (!f.IsValid()) out << " invalid";
    out << std::endl;
  }
  return out;
}

std::ostream& MeshInfo::InternalInformation(std::ostream& out) const {
  InternalPointInfo(out);
  InternalFacetInfo(out);
  return out;
}

// Unlike the internal facet listing, this has no count line, no padding of the references and no
// invalid mark.
std::ostream& MeshInfo::TopologyInformation(std::ostream& out) const {
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    const MeshFacet& f = facets[i];
    out << "F " << Index{i, 4} << ": P (" << Index{f.pointIndices[0], 0} << ", " << Index{f.pointIndices[1], 0}
        << ", " << Index{f.pointIndices[2], 0} << "), N (" << Index{f.neighbourIndices[0], 0} << ", "
        << Index{f.neighbourIndices[1], 0} << ", " << Index{f.neighbourIndices[2], 0} << ")" << std::endl;
  }
  return out;
}

}  // namespace MeshCore
