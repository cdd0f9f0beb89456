#pragma once

namespace kvRst {

/// How result data are reordered onto a post mesh. The post-mesh builder serves the
/// element-wise and the node-wise kinds (1 and 2) alike: every element keeps the mesh
/// database's node order.
enum ResultReorderType : int {
  ResultReorderNone = 0,
  ResultReorderByElement = 1,
  ResultReorderByNode = 2
};

}  // namespace kvRst
