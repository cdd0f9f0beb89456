#pragma once

#include "KMDataIterator.h"
#include "TransferKMDataMesh.h"

#include <list>
#include <set>

class KMDataFaceByNodes;
class KMESHDocument;

/// Reads an STL surface (binary when the file's size is 84 + 50 times its facet count, else
/// ASCII by its keywords, every solid of the file) into the data mesh: corners with equal
/// coordinates make one node (-0 and 0 are one), and each facet a triangle unless told
/// otherwise. The file is read and checked first: a malformed one, or one with coordinates
/// that are no numbers, leaves the data mesh as it was (TRANSFER_FAIL).
class TransferSTLKMDataReadMesh : public TransferKMDataMesh {
public:
  Status Execute(bool binary) override;
  void set_make_faces(bool makeFaces) { myMakeFaces = makeFaces; }
  bool is_ascii() const { return myAscii; }

private:
  bool myMakeFaces = true;
  bool myAscii = true;
};

/// Writes the surface of the data mesh as an STL file, ASCII or binary: the faces of the mesh,
/// then triangles of the free faces of its volumes that are not faces of the mesh. Quadrangles,
/// quadratic faces and polygons are cut into triangles that cover them once. The file is
/// written beside the target and renamed over it when complete.
class TransferSTLKMDataWriteMesh : public TransferKMDataMesh {
public:
  TransferSTLKMDataWriteMesh() = default;
  ~TransferSTLKMDataWriteMesh() override;

  Status Execute(bool binary) override;
  void set_is_ascii(bool ascii) { myAscii = ascii; }
  /// The faces of the mesh, then the body triangles.
  KMDataFaceIteratorPtr get_faces() const;
  /// Makes the triangles of the free volume faces (those of an earlier run are dropped).
  void find_body_triangles();
  Status write_bin_file() const;
  Status write_ascii_file() const;
  /// Writes the file whole in place of the earlier one; fails saying why.
  Status save(const std::string& bytes) const;
  /// Whether the face of the mesh is a free face of a volume stored turned into it (found by
  /// find_body_triangles): its facets are written turned out.
  bool is_turned_in(const KMDataMeshElem* face) const { return myTurnedIn.count(face) > 0; }

private:
  bool myAscii = false;
  std::list<const KMDataFaceByNodes*> myBodyTriangles;
  std::set<const KMDataMeshElem*> myTurnedIn;
};
