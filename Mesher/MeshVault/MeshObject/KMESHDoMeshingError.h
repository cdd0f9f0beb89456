#pragma once

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

class KMDataMeshElem;
class KMESHNumerics;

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

  int code;
  std::string comment;
  const KMESHNumerics* scheme;
  std::list<const KMDataMeshElem*> bad_elements;
};

typedef boost::shared_ptr<KMESHDoMeshingError> KMESHDoMeshingErrorPtr;
