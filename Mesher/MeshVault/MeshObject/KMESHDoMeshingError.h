#pragma once

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

class KMDataMeshElem;
class KMESHNumerics;

/// Error codes of meshing. Any other value is a code of a scheme's own; drivers report their
/// positive statuses through the same record.
enum KMESHDoMeshingErrorCode {
  COMPERR_OK = -1,
  COMPERR_BAD_INPUT_MESH = -2,
  COMPERR_STD_EXCEPTION = -3,
  COMPERR_OCC_EXCEPTION = -4,
  COMPERR_SLM_EXCEPTION = -5,
  COMPERR_EXCEPTION = -6,
  COMPERR_MEMORY_PB = -7,
  COMPERR_ALGO_FAILED = -8,
  COMPERR_BAD_SHAPE = -9,
  COMPERR_WARNING = -10,
  COMPERR_CANCELED = -11,
  COMPERR_NO_MESH_ON_SHAPE = -12,
  COMPERR_BAD_PARMETERS = -13
};

class KMESHDoMeshingError;
typedef boost::shared_ptr<KMESHDoMeshingError> KMESHDoMeshingErrorPtr;

/// The outcome of one meshing step or of one driver run: a code (-1 no error; -2 to -13 the
/// meshing errors; positive codes are driver statuses), a comment, the meshing scheme that
/// reported it (null for a driver) and the input elements that explain it (not owned). Held
/// by a boost::shared_ptr.
class KMESHDoMeshingError {
public:
  KMESHDoMeshingError(int code = -1, const std::string& comment = std::string(),
                      const KMESHNumerics* scheme = nullptr,
                      const std::list<const KMDataMeshElem*>& badElements = {})
      : code(code), comment(comment), scheme(scheme), bad_elements(badElements) {}

  /// A new record with no bad elements.
  static KMESHDoMeshingErrorPtr New(int code = COMPERR_OK, const std::string& comment = std::string(),
                                    const KMESHNumerics* scheme = nullptr) {
    return KMESHDoMeshingErrorPtr(new KMESHDoMeshingError(code, comment, scheme));
  }

  /// The name of the code ("COMPERR_..."); empty for a code outside -1 .. -13.
  std::string CommonName() const;
  bool IsOK() const { return code == COMPERR_OK; }
  /// Carries information: a comment or bad elements.
  bool HasInfo() const { return !comment.empty() || !bad_elements.empty(); }
  /// The worse of two errors (one of the two, never a new record).
  static KMESHDoMeshingErrorPtr Worst(KMESHDoMeshingErrorPtr a, KMESHDoMeshingErrorPtr b);

  int code;
  std::string comment;
  const KMESHNumerics* scheme;
  std::list<const KMDataMeshElem*> bad_elements;
};
