#pragma once

#include "TransferKMDataMesh.h"

/// Writes the data mesh as a DAT text mesh: a count line, one line per node (coordinates that
/// read back bit for bit) and one per edge, face and volume with a type code (100 times the
/// class, plus the node count) and the node ids in the data mesh's order.
class TransferDATKMDataWriteMesh : public TransferKMDataMesh {
public:
  Status Execute(bool binary) override;
};

/// Reads a DAT text mesh into the data mesh: nodes, and the linear element of the corners of
/// every edge, face and volume record. The whole file is read and checked first: a file that
/// ends early or holds something else leaves the data mesh as it was (TRANSFER_FAIL).
class TransferDATKMDataReadMesh : public TransferKMDataMesh {
public:
  Status Execute(bool binary) override;
};
