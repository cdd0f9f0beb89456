#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ContactTools.h"

namespace kvMsh {

class BoundingBox;
class DisplayCells;
class FEDisplayElement;
class FEDisplayMesh;

/// The kind of a contact surface; also the kind digit of its geometry id.
enum GeometryType : unsigned int {
  GT_VERTEX = 1,
  GT_EDGE = 2,
  GT_SOLID_FACE = 3,
  GT_SHELL_FACE = 4,
  GT_SHELL_FACE_BACK = 5,
  GT_SHELL_EDGE = 6,
  GT_BODY = 9
};

/// One candidate side of a contact: a face of a solid part, a face of a shell part (front or
/// back) or an edge of a shell part, with the display-mesh cells that cover it (face cells for
/// faces, line cells for edges; exterior cells included), a box around them and two names.
class ContactSurface {
 public:
  ContactSurface();
  /// `cells` indexes the cells of `mesh` (made here when not given). The box holds the nodes
  /// of the cells, enlarged by margin.
  ContactSurface(GeometryType type, unsigned int partId, unsigned int subIndex,
                 const std::string& partName, const std::vector<unsigned int>& cellIds,
                 FEDisplayMesh* mesh, double margin,
                 std::shared_ptr<const DisplayCells> cells = nullptr);
  /// Same kind, ids, cells, mesh and duplicate flag, its own box; both names empty.
  ContactSurface(const ContactSurface& other);
  ContactSurface& operator=(const ContactSurface&) = delete;
  ~ContactSurface();

  /// The line cell (shell edges) or face cell of that id; null without mesh or for an id the
  /// mesh does not hold.
  FEDisplayElement* getElement(unsigned int cellId) const;
  /// subIndex, kind (the back side of a shell face counts as its front) and part id.
  GeometryId GetGeometryId() const;
  /// The unit normal of a face cell; (0, 0, 0) without mesh, for fewer than three nodes or a
  /// degenerate cell.
  std::vector<double> GetCellNormal(unsigned int cellId) const;
  /// The normal of the plane of the face cell that carries a line cell, oriented by the line's
  /// direction, and the normal in that plane pointing away from the face; both empty when the
  /// line is not a side of the face. baseCellId -1 looks the face up.
  void GetEdgeCellNormal(int lineCellId, int baseCellId, std::vector<double>& planeNormal,
                         std::vector<double>& outwardNormal) const;
  /// The display node ids of a cell in the surface's orientation (reversed for the back side).
  std::vector<unsigned int> GetCell(unsigned int cellId) const;

  GeometryType geometryType = GT_SOLID_FACE;
  unsigned int partId = 0;
  unsigned int subIndex = 0;
  std::vector<unsigned int> cellIds;
  BoundingBox* boundingBox = nullptr;
  bool isDuplicate = false;
  std::string surfaceName = "unnamed";
  std::string partName = "unnamed";
  FEDisplayMesh* mesh = nullptr;

 private:
  std::shared_ptr<const DisplayCells> _cells;
};

}  // namespace kvMsh
