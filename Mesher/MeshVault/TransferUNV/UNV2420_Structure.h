#pragma once

#include "UNV2411_Structure.h"

#include <set>

/// Dataset 2420: the part name and the coordinate systems of the nodes.
namespace unvMesh2420 {

struct UNVRecordData {
  int system_id = 0;
  int system_kind = 0;  ///< 0 Cartesian, 1 cylindrical, 2 spherical
  int system_colour = 0;
  std::string system_title;
  double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  ///< rows R1, R2, R3, then the origin

  /// True when all twelve values are those of the identity system.
  bool is_identity_tensor() const;
  /// p becomes (R1.p + O.x, R2.p + O.y, R3.p + O.z).
  void modify_by_tensor(double* p) const;
  /// Cylindrical (r, theta, z) to Cartesian.
  static void convert_by_CCS(double* p);
  /// Spherical (r, theta, phi) to Cartesian; phi from the z axis.
  static void convert_by_SCS(double* p);
};

extern const std::string dataset_number;

/// Finds dataset 2420 from the start of the input: the part name and the systems that are not
/// the identity Cartesian system. Nothing happens without the dataset.
void read_stream(std::istream& in, std::string& part_title, std::vector<UNVRecordData>& systems);
/// Reads the dataset's records after its number. Where `labels` is given it holds the labels of
/// the systems read before (the identity ones too) and takes those of this dataset: a label given
/// again keeps its first system, and a later system of the label is left out.
void read_records(unvMesh::UNVLineReader& reader, std::string& part_title, std::vector<UNVRecordData>& systems,
                  std::set<int>* labels = nullptr);
/// Writes the part name ("Korvan_Mesh" when empty) and the global system.
void write_stream(std::ostream& out, const std::string& part_title);

}  // namespace unvMesh2420

/// Converts the node records of [first, last) defined in `system`: the local coordinates are
/// first made Cartesian (cylindrical and spherical systems), then rotated and shifted into the
/// global system.
void apply_coord_system(unvMesh2411::UNVRecordData* first, unvMesh2411::UNVRecordData* last,
                        const unvMesh2420::UNVRecordData& system);
