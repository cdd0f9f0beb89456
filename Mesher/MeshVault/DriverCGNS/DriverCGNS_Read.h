#pragma once

#include "TransferKMDataMesh.h"

/// Reads one base of a CGNS file into the data mesh: the nodes of every zone, the cells of
/// structured zones, the element sections of unstructured zones in the data mesh's node order,
/// the nodes that zone interfaces share merged, one group per boundary condition and one per
/// zone (when there are several). The mesh id selects the base (0 is the first). The zones'
/// sizes and element ranges are checked before anything is added: a file that does not fit
/// leaves the data mesh as it was (TRANSFER_FAIL); problems inside a zone are messages and
/// give TRANSFER_WARN_SKIPPED.
class DriverCGNS_Read : public TransferKMDataMesh {
public:
  DriverCGNS_Read() = default;
  ~DriverCGNS_Read() override;

  Status Execute(bool binary) override;
  /// Opens the file for reading (0 at once when it is open).
  Status open();
  /// The number of bases of the file.
  int GetNbMeshes(Status& status);

private:
  int myIndex = -1;  ///< the CGNS file, -1 while it is not open
};
