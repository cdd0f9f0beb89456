#pragma once

#include <cstddef>
#include <vector>

#include "FuncSpaceData2.h"
#include "fullMatrix.h"

class bezierBasis2;
class bezierCoeff2;

/// A process-wide pool of equal blocks of doubles from which Bezier coefficients can take
/// their storage. When every block is in use the storage grows by one block; if that moves
/// it, every owner's pointer follows.
class bezierCoeffMemoryPool2 {
 public:
  bezierCoeffMemoryPool2() = default;

  /// Refused ("Cannot change block size, quit.") while blocks are in use.
  void setSizeBlocks(std::size_t size);
  std::size_t getSizeBlocks() const { return _sizeBlocks; }
  std::size_t getNumUsedBlocks() const { return _numUsedBlocks; }
  std::size_t getSearchEnd() const { return _endOfSearch; }
  std::size_t getNumBlocks() const { return _sizeBlocks ? _memory.size() / _sizeBlocks : 0; }

  /// Start of a free block registered to the owner; null after a message.
  double* giveBlock(bezierCoeff2* owner);
  /// Frees the block that starts at `block`; a pointer that is not a block start of this
  /// pool is reported and ignored.
  void releaseBlock(double* block, bezierCoeff2* owner);
  /// Hands the block that starts at `block` to another owner.
  void changeOwner(double* block, bezierCoeff2* owner);
  /// Releases the storage; refused while blocks are in use.
  void freeMemory();

 private:
  void _checkEnoughMemory();
  // Index of the block that starts at `block`, or -1.
  long _blockIndex(const double* block) const;

  std::vector<double> _memory;
  std::size_t _sizeBlocks = 0;
  std::size_t _numUsedBlocks = 0;
  std::size_t _currentIndexOfSearch = 0;
  std::size_t _endOfSearch = 0;
  std::vector<bezierCoeff2*> _bezierCoeff;
};

/// The Bezier (Bernstein) coefficients of one polynomial, or of several side by side (one
/// column each), over the Bezier domain of a function space. They are computed from
/// Lagrange values at the ordered sampling points of the space. The values are owned, or a
/// block of pool 0 or 1.
class bezierCoeff2 {
 public:
  enum SubdivisionTet {
    halveU,
    halveV,
    halveW,
    mirror0Across12,
    mirror3Across12,
    mirror1Across03,
    mirror2Across03
  };

  bezierCoeff2(FuncSpaceData2 data, const kvMsh::fullVector<double>& lagCoeff, int poolIndex = -1);
  bezierCoeff2(FuncSpaceData2 data, const kvMsh::fullMatrix<double>& lagCoeff, int poolIndex = -1);
  /// With `take` set, the new object takes the values of `other`, which is left empty.
  bezierCoeff2(const bezierCoeff2& other, bool take = false);
  ~bezierCoeff2();
  bezierCoeff2& operator=(const bezierCoeff2&) = delete;

  /// Creates the pools, or sets their block sizes (a size of 0 leaves that pool alone).
  static void usePools(std::size_t sizeBlockPool0, std::size_t sizeBlockPool1);
  /// Deletes both pools; no object may hold a block then.
  static void releasePools();
  static bezierCoeffMemoryPool2* getPool(int index) { return index == 0 ? _pool0 : _pool1; }

  /// Moves the pointer of a pool block by `diff` doubles (the pool grew).
  void updateDataPtr(long diff);

  int getNumCoeff() const { return _numCoeff; }
  int getNumColumns() const { return _numColumns; }
  int getPoolIndex() const { return _poolIndex; }
  bool ownsValues() const { return _ownData; }
  const FuncSpaceData2& getFuncSpaceData() const { return _funcSpaceData; }
  const bezierBasis2* getBezierBasis() const { return _basis; }
  const double* getDataPtr() const { return _data; }
  double operator()(int i, int j = 0) const { return _data[i + _numCoeff * j]; }
  double& operator()(int i, int j = 0) { return _data[i + _numCoeff * j]; }

  /// Row of the coefficient of corner i; 0 with a message when the corner is unknown.
  int getIdxCornerCoeff(int i) const;
  void getCornerCoeffs(kvMsh::fullVector<double>& coeffs) const;
  void getCornerCoeffs(kvMsh::fullMatrix<double>& coeffs) const;

  /// New objects for the 4 (triangles, quadrangles) or 8 sub-domains (tetrahedra, prisms,
  /// pyramids, hexahedra) of the domain; the caller owns them. Points and lines give none.
  void subdivide(std::vector<bezierCoeff2*>& subCoeff) const;

 private:
  void _init(const double* lagCoeff, int rows, int columns);
  void _takeStorage();
  void _computeCoefficients(const double* lagCoeffData);
  static void _convertLagrangeLine(const double* src, double* dst, int start, int inc,
                                   const kvMsh::fullVector<double>& x, int numCoeff,
                                   int numColumns);

  static void _subdivide(kvMsh::fullMatrix<double>& coeff, int n, int start);
  static void _subdivide(kvMsh::fullMatrix<double>& coeff, int n, int start, int inc);
  static void _subdivideTet(SubdivisionTet which, int n, bezierCoeff2& coeff);
  static void _subdivideTriangle(const bezierCoeff2& coeff, int start,
                                 std::vector<bezierCoeff2*>& subCoeff);
  static void _subdivideQuadrangle(const bezierCoeff2& coeff, std::vector<bezierCoeff2*>& subCoeff);
  static void _subdivideTetrahedron(const bezierCoeff2& coeff,
                                    std::vector<bezierCoeff2*>& subCoeff);
  static void _subdividePrism(const bezierCoeff2& coeff, std::vector<bezierCoeff2*>& subCoeff);
  static void _subdividePyramid(const bezierCoeff2& coeff, std::vector<bezierCoeff2*>& subCoeff);
  static void _subdivideHexahedron(const bezierCoeff2& coeff, std::vector<bezierCoeff2*>& subCoeff);
  static void _copy(const bezierCoeff2& from, int start, int num, bezierCoeff2& to);
  static void _copyLine(const kvMsh::fullMatrix<double>& allSub, int n, int starti,
                        bezierCoeff2& sub);
  static void _copyQuad(const kvMsh::fullMatrix<double>& allSub, int n, int starti, int startj,
                        bezierCoeff2& sub);
  static void _copyHex(const kvMsh::fullMatrix<double>& allSub, int n, int starti, int startj,
                       int startk, bezierCoeff2& sub);
  static void _copyPyr(const kvMsh::fullMatrix<double>& allSub, int nI, int nK, int starti,
                       int startj, int startk, bezierCoeff2& sub);

  int _poolIndex = -1;
  FuncSpaceData2 _funcSpaceData;
  const bezierBasis2* _basis = nullptr;
  int _numCoeff = 0;
  int _numColumns = 0;
  double* _data = nullptr;
  bool _ownData = false;

  static bezierCoeffMemoryPool2* _pool0;
  static bezierCoeffMemoryPool2* _pool1;
  static kvMsh::fullMatrix<double> _sub;
};
