#pragma once

namespace kvRst {

/// How result data are reordered onto a post mesh. The post-mesh builder serves every kind
/// alike: every element takes gmsh's node order, as any display mesh holds it.
enum ResultReorderType : int {
  ResultReorderNone = 0,
  ResultReorderByElement = 1,
  ResultReorderByNode = 2
};

}  // namespace kvRst
