#pragma once

#include "TransferKMDataMesh.h"

#include <map>
#include <string>

class KMDataMeshElemGroup;

/// Reads a universal file (text, or gzip-compressed text with the binary flag) into the data
/// mesh: nodes with the file's units and coordinate systems applied, the line, surface and
/// volume elements under their file ids, and the file's groups as sub-groups of `root_group`.
/// The whole file is read and checked before the data mesh is emptied and filled: a file that
/// cannot be read leaves the data mesh as it was and gives TRANSFER_FAIL with a message.
class TransferUNVKMDataReadMesh : public TransferKMDataMesh {
public:
  TransferUNVKMDataReadMesh() = default;
  ~TransferUNVKMDataReadMesh() override;

  Status Execute(bool binary) override;
  Status executeAscii() { return read(false); }

  /// The group of all kinds whose sub-groups hold the file's groups; null without groups.
  KMDataMeshElemGroup* root_group = nullptr;
  std::map<KMDataMeshElemGroup*, std::string> group_names;
  std::map<KMDataMeshElemGroup*, int> group_numbers;

private:
  Status read(bool gzip);
  void clearGroups();
};
