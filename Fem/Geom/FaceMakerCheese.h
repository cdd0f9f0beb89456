#pragma once

#include "SurfaceMaker.h"

namespace Geom {

/// The face maker of surfaces: every closed planar wire bounds a face; a wire inside another
/// one on the same plane is a hole in it, a wire inside a hole an island again, and so on. A
/// wire that touches its container's boundary (in a corner, along a side, or on the whole
/// boundary) is a hole as well: its region is cut out.
class FaceMakerCheese : public SurfaceMaker {
  KV_TYPESYSTEM_HEADER()

 protected:
  /// ExceptionWrongValue for a wire that is not closed or not planar.
  void makeFaces() override;
};

}  // namespace Geom
