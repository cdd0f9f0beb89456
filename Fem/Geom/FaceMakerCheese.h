#pragma once

#include "SurfaceMaker.h"

namespace Geom {

/// The face maker of surfaces: every closed planar wire bounds a face; a wire inside another
/// one on the same plane is a hole in it, a wire inside a hole an island again, and so on.
class FaceMakerCheese : public SurfaceMaker {
  KV_TYPESYSTEM_HEADER()

 protected:
  /// ExceptionWrongValue for a wire that is not closed or not planar.
  void makeFaces() override;
};

}  // namespace Geom
