/*
 * Names error codes and picks the graver of two outcomes by a fixed ranking, in which a null
 * record yields to the other.
 */
#include "KMESHDoMeshingError.h"

std::string KMESHDoMeshingError::CommonName() const {
  // The order must mirror the enum, since the code gives the index: -8 reads entry 7,
  // COMPERR_ALGO_FAILED.
  static const char* const names[] = {"COMPERR_OK",           "COMPERR_BAD_INPUT_MESH",
                                      "COMPERR_STD_EXCEPTION", "COMPERR_OCC_EXCEPTION",
                                      "COMPERR_SLM_EXCEPTION", "COMPERR_EXCEPTION",
                                      "COMPERR_MEMORY_PB",     "COMPERR_ALGO_FAILED",
                                      "COMPERR_BAD_SHAPE",     "COMPERR_WARNING",
                                      "COMPERR_CANCELED",      "COMPERR_NO_MESH_ON_SHAPE",
                                      "COMPERR_BAD_PARMETERS"};
  if (code <= -1 && code >= -13) return names[-code - 1];
  return std::string();
}

KMESHDoMeshingErrorPtr KMESHDoMeshingError::Worst(KMESHDoMeshingErrorPtr a,
                                                  KMESHDoMeshingErrorPtr b) {
  if (!a) return b;
  if (!b) return a;
  if (a->code == COMPERR_OK) return b;
  if (b->code == COMPERR_OK) return a;
  if (a->code == COMPERR_WARNING) return b;
  if (b->code == COMPERR_WARNING) return a;
  // Information outranks the code here: a COMPERR_CANCELED with a comment beats a
  // COMPERR_ALGO_FAILED without comment or bad elements.
  if (a->HasInfo() != b->HasInfo()) return a->HasInfo() ? a : b;
  if (a->code == b->code) return a;
  if (a->code == COMPERR_CANCELED) return b;
  return a;
}
