#pragma once

#include <boost/shared_ptr.hpp>
#include <list>
#include <string>

class KMDataMeshElem;
class KMESHNumerics;

/// Error codes of meshing. Any other value is a code of a scheme's own (drivers report their
/// positive statuses through the same record).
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

/// The outcome of meshing one sub-mesh, or of one driver run: a code, a comment, the scheme
/// that reported it (null for drivers) and the input elements that explain it (not owned).
class KMESHDoMeshingError {
 public:
  KMESHDoMeshingError(int code = COMPERR_OK, std::string comment = std::string(),
                      const KMESHNumerics* scheme = nullptr,
                      std::list<const KMDataMeshElem*> badElems = {})
      : myCode(code), myComment(std::move(comment)), myScheme(scheme),
        myBadElements(std::move(badElems)) {}

  static KMESHDoMeshingErrorPtr New(int code = COMPERR_OK, std::string comment = std::string(),
                                    const KMESHNumerics* scheme = nullptr) {
    return KMESHDoMeshingErrorPtr(new KMESHDoMeshingError(code, std::move(comment), scheme));
  }

  /// The name of the code ("COMPERR_..."); empty for a code outside -1 .. -13.
  std::string CommonName() const;
  bool IsOK() const { return myCode == COMPERR_OK; }
  /// Carries information: a comment or bad elements.
  bool HasInfo() const { return !myComment.empty() || !myBadElements.empty(); }

  /// The worse of two errors (one of the two, never a new record).
  static KMESHDoMeshingErrorPtr Worst(KMESHDoMeshingErrorPtr a, KMESHDoMeshingErrorPtr b);

  int myCode;
  std::string myComment;
  const KMESHNumerics* myScheme;
  std::list<const KMDataMeshElem*> myBadElements;
};
