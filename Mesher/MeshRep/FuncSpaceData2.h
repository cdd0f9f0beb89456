#pragma once

namespace kvMsh {
class FEDisplayElement;
}

/// Names one polynomial function space on a reference element: the parent type (1 point,
/// 2 line, 3 triangle, 4 quadrangle, 5 tetrahedron, 6 pyramid, 7 prism, 8 hexahedron), the
/// order, the serendipity flag and, for pyramids, the base and height exponents and whether
/// the space is the pyramidal one. A small value type, the key of the basis caches.
class FuncSpaceData2 {
 public:
  /// The empty descriptor: type -1, orders and exponents -1, both flags false.
  FuncSpaceData2() = default;
  FuncSpaceData2(const FuncSpaceData2& other, int order);
  FuncSpaceData2(const FuncSpaceData2& other, int nij, int nk);
  explicit FuncSpaceData2(const kvMsh::FEDisplayElement* element);
  FuncSpaceData2(const kvMsh::FEDisplayElement* element, int order, bool serendip);
  FuncSpaceData2(const kvMsh::FEDisplayElement* element, bool pyr, int nij, int nk, bool serendip);
  /// From an MSH element-type number.
  explicit FuncSpaceData2(int mshType);
  FuncSpaceData2(int parentType, int order, bool serendip);
  FuncSpaceData2(int parentType, bool pyr, int nij, int nk, bool serendip);
  FuncSpaceData2(const FuncSpaceData2&) = default;
  FuncSpaceData2& operator=(const FuncSpaceData2&) = default;

  int elementType() const { return _parentType; }
  int spaceOrder() const { return _spaceOrder; }
  bool spaceIsSerendipity() const { return _serendipity; }
  int nij() const { return _nij; }
  int nk() const { return _nk; }
  bool isPyramidalSpace() const { return _pyramidalSpace; }

  /// The three directional orders of the Bezier basis of this space; (-1, -1, -1) with a
  /// message when the pyramidal space lacks the third exponent.
  void getOrderForBezier(int orders[3], int exponentZ = -1) const;
  /// The same space without serendipity.
  FuncSpaceData2 getForNonSerendipitySpace() const;

  /// Lexicographic on type, order, base and height exponents and the pyramidal flag; the
  /// serendipity flag takes no part.
  bool operator<(const FuncSpaceData2& other) const;
  /// Every field equal, serendipity included.
  bool operator==(const FuncSpaceData2& other) const;

 private:
  int _parentType = -1;
  int _spaceOrder = -1;
  bool _serendipity = false;
  int _nij = -1;
  int _nk = -1;
  bool _pyramidalSpace = false;
};
