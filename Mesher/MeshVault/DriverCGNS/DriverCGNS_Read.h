#pragma once

#include "TransferKMDataMesh.h"

#include <memory>

namespace DriverCGNS {
class Source;
}

/// Reads one base of a CGNS file into the data mesh: the nodes of every zone, the cells of
/// structured zones, the element sections of unstructured zones in the data mesh's node order,
/// the nodes that zone interfaces share merged, one group per boundary condition and one per
/// zone (when there are several). The mesh id selects the base (0 is the first). The zones'
/// sizes and element ranges are checked before anything is added: a file that does not fit
/// leaves the data mesh as it was (TRANSFER_FAIL); problems inside a zone are messages and
/// give TRANSFER_WARN_SKIPPED. The CGNS library reads the file in a child process that hands
/// back what it read (DriverCGNS::Source): a damaged file cannot crash or end this process.
class DriverCGNS_Read : public TransferKMDataMesh {
public:
  DriverCGNS_Read();
  ~DriverCGNS_Read() override;

  Status Execute(bool binary) override;
  /// Reads the file's list of bases (0 at once when it is read).
  Status open();
  /// The number of bases of the file.
  int GetNbMeshes(Status& status);

private:
  /// Reads base B (0: only the number of bases) unless it is read; messages the reason when not.
  Status load(int B);
  /// Execute without its catch of every exception.
  Status executeRead();

  std::unique_ptr<DriverCGNS::Source> mySource;
  int myLoaded = -1;  ///< the base that mySource holds (0: none), -1 while nothing is read
};
