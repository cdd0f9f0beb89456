#pragma once

#include <map>
#include <utility>

#include "FuncSpaceData2.h"

namespace kvMsh {
class nodalBasis;
class CondNumBasis;
}  // namespace kvMsh
class JacobianBasis2;
class GradientBasis2;
class bezierBasis2;

/// The process-wide cache of the bases of the element numerics: each basis is built on its
/// first request and shared until clearAll. Function spaces are keyed in their
/// non-serendipity form. Not locked: used from one thread at a time.
class BasisFactory2 {
 public:
  /// Null, with a message, for a type without a nodal basis (unknown types, pyramids).
  static const kvMsh::nodalBasis* getNodalBasis(int elementType);

  static const JacobianBasis2* getJacobianBasis(int tag, FuncSpaceData2 space);
  static const JacobianBasis2* getJacobianBasis(int tag, int order);
  static const JacobianBasis2* getJacobianBasis(int tag);

  static const kvMsh::CondNumBasis* getCondNumBasis(int tag, int cnOrder = -1);

  static const GradientBasis2* getGradientBasis(int tag, FuncSpaceData2 space);
  static const GradientBasis2* getGradientBasis(int tag, int order);
  static const GradientBasis2* getGradientBasis(int tag);

  static const bezierBasis2* getBezierBasis(FuncSpaceData2 space);
  static const bezierBasis2* getBezierBasis(int parentType, int order);
  static const bezierBasis2* getBezierBasis(int tag);

  /// Frees every cached basis; pointers handed out before become invalid.
  static void clearAll();

 private:
  using JacKey = std::pair<int, FuncSpaceData2>;
  using CondKey = std::pair<int, int>;
  static std::map<int, kvMsh::nodalBasis*> fs;
  static std::map<JacKey, JacobianBasis2*> js;
  static std::map<CondKey, kvMsh::CondNumBasis*> cs;
  static std::map<JacKey, GradientBasis2*> gs;
  static std::map<FuncSpaceData2, bezierBasis2*> bs;
};
