/*
 * Collects a driver's messages with the status of the latest one and packs both into a new error
 * record on request.
 */
#include "TransferFemMesh.h"

#include "KORVANException.h"

void TransferFemMesh::set_option_value(const std::string&, const std::string&) {}

TransferFemMesh::Status TransferFemMesh::add_mesh_message(const std::string& text, bool fatal) {
  // Only earlier messages go: a warning recorded later is appended after the fatal text and sets
  // the status back to 3.
  if (fatal) myMessages.clear();
  myMessages.push_back(text);
  myStatus = fatal ? TRANSFER_FAIL : TRANSFER_WARN_SKIPPED;
  return myStatus;
}

KMESHDoMeshingErrorPtr TransferFemMesh::get_mesh_error() {
  std::string text;
  bool first = true;
  for (const std::string& m : myMessages) {
    if (!first) text += '\n';
    text += m;
    first = false;
  }
  const int code = myStatus != TRANSFER_OK ? int(myStatus) : -1;
  return KMESHDoMeshingErrorPtr(new KMESHDoMeshingError(code, text, nullptr, {}));
}

void KorvanMeshException() { throw KORVANException("Korvan Exception", nullptr, 0); }
