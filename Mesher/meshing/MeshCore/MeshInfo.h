/*
 * Declares reports that write to the caller's stream and return it, so calls can be chained. They
 * read the kernel when called and thus show its current state.
 */
#pragma once

#include <ostream>

namespace MeshCore {

class MeshKernel;

/// Plain-text reports of a mesh written to a stream.
class MeshInfo {
 public:
  explicit MeshInfo(const MeshKernel& kernel) : kernel(kernel) {}
  virtual ~MeshInfo() = default;

  std::ostream& GeneralInformation(std::ostream& out) const;
  std::ostream& DetailedPointInfo(std::ostream& out) const;
  std::ostream& DetailedEdgeInfo(std::ostream& out) const;
  std::ostream& DetailedFacetInfo(std::ostream& out) const;
  std::ostream& DetailedInformation(std::ostream& out) const;
  std::ostream& InternalPointInfo(std::ostream& out) const;
  std::ostream& InternalFacetInfo(std::ostream& out) const;
  std::ostream& InternalInformation(std::ostream& out) const;
  std::ostream& TopologyInformation(std::ostream& out) const;

 private:
  std::ostream& pointListing(std::ostream& out, bool markInvalid) const;
  // Held by reference, not copied, so the kernel must outlive this object.
  const MeshKernel& kernel;
};

}  // namespace MeshCore
