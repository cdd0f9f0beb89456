/*
 * Converts Lagrange samples on an element into Bernstein coefficients, reads out the corner ones,
 * and splits the element into smaller ones by repeated averaging and reflection. Construction
 * looks up the basis, takes storage and fills it; values lie column by column, one row per
 * coefficient. Storage is a block of one of two static pools or an array of the object's own. A
 * pool records the object behind each used block, because growing can move its memory and the data
 * pointers must then be shifted. Children start as copies of the parent, and tensor directions are
 * split in one static scratch matrix.
 */
#include "bezierCoeff2.h"

#include <algorithm>
#include <cstdint>

#include "BasisFactory2.h"
#include "ElementType.h"
#include "bezierBasis2.h"
#include "pointsGenerators2.h"

using kvMsh::fullMatrix;
using kvMsh::fullVector;
using kvMsh::Msg;

// Static, so shared by all coefficient objects. usePools creates the pools; releasePools deletes
// them and sets the pointers back to null.
bezierCoeffMemoryPool2* bezierCoeff2::_pool0 = nullptr;
bezierCoeffMemoryPool2* bezierCoeff2::_pool1 = nullptr;
// Scratch grid for the tensor splits. The next split overwrites it, so results must be copied into
// the children first, and two splits must not run at the same time.
fullMatrix<double> bezierCoeff2::_sub;

// ---------------------------------------------------------------------------------------
// Memory pool

void bezierCoeffMemoryPool2::setSizeBlocks(std::size_t size) {
  // A block's address is its index times the block size, so the size must stay fixed while any
  // block is in use.
  if (_numUsedBlocks) {
    Msg::Error("Cannot change block size, quit.");
    return;
  }
  _sizeBlocks = size;
  _currentIndexOfSearch = 0;
  _endOfSearch = 0;
}

void bezierCoeffMemoryPool2::_checkEnoughMemory() {
  const std::size_t count = _memory.size();
  // Growth happens only when every block is used. With blocks of 6 and 18 doubles stored, three
  // used blocks make 3 < 3 false and the storage grows to 24.
  if (_numUsedBlocks < count / _sizeBlocks) return;
  const double* before = _memory.data();
  _memory.resize(count + _sizeBlocks, 0.0);
  const double* after = _memory.data();
  // No pointer needs repair if the storage stayed in place or if this was the first allocation.
  if (before == after || !before) return;
  // Distance in doubles between the old and the new storage, taken on the addresses.
  const long diff =
      static_cast<long>((static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(after)) -
                         static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(before))) /
                        static_cast<std::intptr_t>(sizeof(double)));
  // Shifts the data pointer of each registered owner by the same distance. The object now asking
  // for a block is registered after this call, so its pointer is left alone.
  for (bezierCoeff2* owner : _bezierCoeff)
    if (owner) owner->updateDataPtr(diff);
}

double* bezierCoeffMemoryPool2::giveBlock(bezierCoeff2* owner) {
  // Must come first, because _checkEnoughMemory divides by the block size.
  if (_sizeBlocks == 0) {
    Msg::Error("The coefficient pool has no block size.");
    return nullptr;
  }
  _checkEnoughMemory();
  // _endOfSearch is one past the last used block, so a difference from the number of used blocks
  // means there are holes below it. Holes are filled before the range is extended.
  if (_numUsedBlocks != _endOfSearch) {
    if (_endOfSearch == 0) {
      Msg::Error("Invalid memory state of bezier coefficient.");
      return nullptr;
    }
    // Circular search that resumes where the previous one stopped. The index moves on before the
    // test, so the next search begins behind the block handed out here. A reused block still holds
    // its former values.
    for (std::size_t tries = 0; tries < _endOfSearch; ++tries) {
      const std::size_t b = _currentIndexOfSearch;
      _currentIndexOfSearch = b + 1 == _endOfSearch ? 0 : b + 1;
      if (!_bezierCoeff[b]) {
        _bezierCoeff[b] = owner;
        ++_numUsedBlocks;
        return _memory.data() + b * _sizeBlocks;
      }
    }
    Msg::Error("Invalid memory state of bezier coefficient.");
    return nullptr;
  }
  // Without holes the next block is the one at _endOfSearch, and _checkEnoughMemory has already
  // made the storage reach that far.
  const std::size_t b = _endOfSearch;
  if (b < _bezierCoeff.size()) {
    if (_bezierCoeff[b]) {
      Msg::Error("This coefficient block already exist.");
      return nullptr;
    }
    _bezierCoeff[b] = owner;
  } else {
    _bezierCoeff.push_back(owner);
  }
  ++_endOfSearch;
  ++_numUsedBlocks;
  return _memory.data() + b * _sizeBlocks;
}

// Accepts just the start address of a block below _endOfSearch and answers -1 for others. With
// blocks of 6, an offset of 12 doubles is block 2, while an offset of 13 is refused.
long bezierCoeffMemoryPool2::_blockIndex(const double* block) const {
  if (!block || _sizeBlocks == 0 || _memory.empty()) return -1;
  const auto start = reinterpret_cast<std::uintptr_t>(_memory.data());
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  if (at < start) return -1;
  const std::uintptr_t offset = (at - start) / sizeof(double);
  if (offset % _sizeBlocks != 0) return -1;
  const std::size_t b = offset / _sizeBlocks;
  if (b >= _bezierCoeff.size() || b >= _endOfSearch) return -1;
  return static_cast<long>(b);
}

void bezierCoeffMemoryPool2::releaseBlock(double* block, bezierCoeff2*) {
  const long index = _blockIndex(block);
  if (index < 0 || !_bezierCoeff[index]) {
    Msg::Error("This coefficient block does not belong to the pool.");
    return;
  }
  const std::size_t b = static_cast<std::size_t>(index);
  _bezierCoeff[b] = nullptr;
  // Releasing the last block also drops the free ones before it, which keeps _endOfSearch just
  // past a used block. If block 1 of 0..2 is already free, releasing block 2 takes it from 3 to 1.
  // The storage keeps its size for later blocks.
  if (b + 1 == _endOfSearch) {
    while (_endOfSearch > 0 && !_bezierCoeff[_endOfSearch - 1]) --_endOfSearch;
    _bezierCoeff.resize(_endOfSearch);
    // The search position must stay inside the shortened range, since giveBlock uses it as an
    // index.
    if (_currentIndexOfSearch >= _endOfSearch) _currentIndexOfSearch = 0;
  }
  --_numUsedBlocks;
}

void bezierCoeffMemoryPool2::changeOwner(double* block, bezierCoeff2* owner) {
  // Used when one object takes over the data of another; the number of used blocks does not
  // change. A pointer that is not a block start is ignored.
  const long index = _blockIndex(block);
  if (index >= 0) _bezierCoeff[index] = owner;
}

void bezierCoeffMemoryPool2::freeMemory() {
  if (_numUsedBlocks) {
    Msg::Error("Cannot delete data when it is still in use.");
    return;
  }
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  // The block size stays, so the next giveBlock allocates afresh.
  std::vector<double>().swap(_memory);
}

// ---------------------------------------------------------------------------------------
// Coefficients

bezierCoeff2::bezierCoeff2(FuncSpaceData2 data, const fullVector<double>& lagCoeff, int poolIndex)
    : _poolIndex(poolIndex), _funcSpaceData(data) {
  // A vector is handled as a matrix with one column.
  _init(lagCoeff.getDataPtr(), lagCoeff.size(), 1);
}

bezierCoeff2::bezierCoeff2(FuncSpaceData2 data, const fullMatrix<double>& lagCoeff, int poolIndex)
    : _poolIndex(poolIndex), _funcSpaceData(data) {
  _init(lagCoeff.getDataPtr(), lagCoeff.size1(), lagCoeff.size2());
}

void bezierCoeff2::_init(const double* lagCoeff, int rows, int columns) {
  _basis = BasisFactory2::getBezierBasis(_funcSpaceData);
  if (_funcSpaceData.spaceIsSerendipity()) {
    Msg::Error("Coefficient computation is not available for serendipity element.");
    // Pool index -1 marks an object without a pool block; the destructor then leaves the pools
    // alone.
    _poolIndex = -1;
    return;
  }
  if (!_basis || rows != _basis->getNumCoeff()) {
    Msg::Error("Number of coefficients does not match.");
    _poolIndex = -1;
    return;
  }
  // The sizes must be set before _takeStorage, which computes the block length from them, and the
  // storage must exist before the conversion writes to it.
  _numCoeff = rows;
  _numColumns = columns;
  _takeStorage();
  _computeCoefficients(lagCoeff);
}

bezierCoeff2::bezierCoeff2(const bezierCoeff2& other, bool take)
    : _poolIndex(other._poolIndex),
      _funcSpaceData(other._funcSpaceData),
      _basis(other._basis),
      _numCoeff(other._numCoeff),
      _numColumns(other._numColumns) {
  // With take the data changes hands and nothing is copied. The source is modified despite the
  // const reference and ends up empty, so its destructor has nothing to free.
  if (take) {
    _data = other._data;
    _ownData = other._ownData;
    bezierCoeff2& source = const_cast<bezierCoeff2&>(other);
    if (!_ownData && _data) {
      bezierCoeffMemoryPool2* pool = getPool(_poolIndex);
      // Without this entry, a growing pool would shift the pointer of the emptied source and leave
      // this object pointing at the old storage.
      if (pool) pool->changeOwner(_data, this);
    }
    source._poolIndex = -1;
    source._ownData = false;
    source._data = nullptr;
    source._numCoeff = source._numColumns = 0;
    return;
  }
  _takeStorage();
  // other._data must be read after _takeStorage: taking a block from the same pool can move the
  // storage, and the pool then updates the pointer inside other. A copy of the pointer made
  // earlier would be stale.
  if (_data && other._data)
    std::copy(other._data, other._data + static_cast<std::size_t>(_numCoeff) * _numColumns, _data);
}

bezierCoeff2::~bezierCoeff2() {
  if (_ownData) {
    delete[] _data;
    return;
  }
  // Reached by objects that were emptied by a take or never got storage.
  if (_poolIndex == -1 || !_data) return;
  bezierCoeffMemoryPool2* pool =
      (_poolIndex == 0 || _poolIndex == 1) ? getPool(_poolIndex) : nullptr;
  if (!pool) {
    Msg::Error("Invalid index.");
    return;
  }
  pool->releaseBlock(_data, this);
}

void bezierCoeff2::_takeStorage() {
  const std::size_t size = static_cast<std::size_t>(_numCoeff) * _numColumns;
  bezierCoeffMemoryPool2* pool =
      (_poolIndex == 0 || _poolIndex == 1) ? getPool(_poolIndex) : nullptr;
  if (pool) {
    // A missing pool, blocks that are too small and a failed giveBlock all end in the object's own
    // array below.
    if (pool->getSizeBlocks() < size) {
      // A block too small for the values would be written past its end.
      Msg::Warning("Coefficient pool %d has blocks of %zu values, %zu needed: own storage used.",
                   _poolIndex, pool->getSizeBlocks(), size);
    } else {
      _data = pool->giveBlock(this);
      if (_data) {
        _ownData = false;
        return;
      }
    }
  }
  // At least one element is allocated, so _data is not null even for zero coefficients. Unlike a
  // reused pool block, this array starts zeroed.
  _data = new double[size > 0 ? size : 1]();
  _ownData = true;
}

void bezierCoeff2::usePools(std::size_t sizeBlockPool0, std::size_t sizeBlockPool1) {
  // A size of 0 leaves that pool as it is. The two pools are handled independently, so a refusal
  // for the first does not stop the second.
  if (sizeBlockPool0) {
    if (_pool0 && _pool0->getNumUsedBlocks()) {
      Msg::Error("Cannot change block size, quit.");
    } else {
      if (!_pool0) _pool0 = new bezierCoeffMemoryPool2();
      _pool0->setSizeBlocks(sizeBlockPool0);
    }
  }
  if (sizeBlockPool1) {
    if (_pool1 && _pool1->getNumUsedBlocks()) {
      Msg::Error("Cannot change block size, quit.");
      return;
    }
    if (!_pool1) _pool1 = new bezierCoeffMemoryPool2();
    _pool1->setSizeBlocks(sizeBlockPool1);
  }
}

void bezierCoeff2::releasePools() {
  // Coefficients that hold pool blocks must be destroyed before this call, because their values
  // live in the pools' storage.
  delete _pool0;
  delete _pool1;
  _pool0 = nullptr;
  _pool1 = nullptr;
}

void bezierCoeff2::updateDataPtr(long diff) {
  // Own arrays do not move with the pool, so a shift requested for one is refused.
  if (_ownData) {
    Msg::Error("Cannot delete data.");
    return;
  }
  // diff counts doubles and may be negative. The step is done on the address as an integer,
  // because the old pointer no longer refers to live storage.
  _data = reinterpret_cast<double*>(reinterpret_cast<std::uintptr_t>(_data) +
                                    static_cast<std::intptr_t>(diff) *
                                        static_cast<std::intptr_t>(sizeof(double)));
}

// Lagrange values f(0..p) at the points x(0..p) of the rows start + q inc of every column
// of `src` to the Bernstein coefficients of degree p on [0, 1] in the same rows of `dst`
// (Newton's divided differences, each raised to the Bernstein form).
void bezierCoeff2::_convertLagrangeLine(const double* src, double* dst, int start, int inc,
                                        const fullVector<double>& x, int numCoeff, int numColumns) {
  // Worked case for x^2 with points 0, 0.5, 1 and values 0, 0.25, 1: the divided differences used
  // are 0, 0.5 and 1, c becomes (0, 0.5) after i = 1 and (0, 0, 1) after i = 2, which are the
  // Bernstein coefficients of x^2. The points must be distinct, as their differences are divisors.
  const int p = x.size() - 1;
  if (p < 0) return;
  std::vector<double> d(p + 1), c(p + 1), w(p + 1);
  for (int col = 0; col < numColumns; ++col) {
    const double* s = src + static_cast<std::size_t>(col) * numCoeff;
    double* t = dst + static_cast<std::size_t>(col) * numCoeff;
    // The whole line is copied before anything is written, so src and dst may be the same array.
    // The later tensor passes depend on this.
    for (int q = 0; q <= p; ++q) d[q] = s[start + q * inc];
    std::fill(c.begin(), c.end(), 0.0);
    std::fill(w.begin(), w.end(), 0.0);
    c[0] = d[0];
    w[0] = 1.0;
    for (int i = 1; i <= p; ++i) {
      // Runs downwards so that d[k - 1] still holds the previous order of difference. Afterwards
      // d[i] is the difference over x(0..i).
      for (int k = p; k >= i; --k) d[k] = (d[k] - d[k - 1]) / (x(k) - x(k - i));
      // w holds the product of (x - x(m)) for m < i in Bernstein form. Multiplying by x - a,
      // written as b x - a (1 - x), raises its degree from i - 1 to i.
      const double a = x(i - 1), b = 1.0 - a;
      // c is raised to degree i in the same sweep, and then gains the new Newton term d[i] * w.
      // Going down in k keeps the entries at k - 1 at their old degree until they have been used.
      for (int k = i; k >= 1; --k) {
        const double tk = static_cast<double>(k) / i;
        w[k] = w[k - 1] * tk * b - w[k] * (1.0 - tk) * a;
        c[k] = c[k - 1] * tk + c[k] * (1.0 - tk) + d[i] * w[k];
      }
      // Entry 0 has no left neighbour and comes last, since the step k = 1 above still reads its
      // old value.
      w[0] = -w[0] * a;
      c[0] = d[i] * w[0] + c[0];
    }
    for (int q = 0; q <= p; ++q) t[start + q * inc] = c[q];
  }
}

void bezierCoeff2::_computeCoefficients(const double* lagCoeffData) {
  const int p = _funcSpaceData.spaceOrder();
  const int n = p + 1;
  const fullMatrix<double> lag(const_cast<double*>(lagCoeffData), _numCoeff, _numColumns);
  // For triangles and tetrahedra the product written to bez is what fills _data, so bez has to be
  // a view of that storage and not a copy.
  fullMatrix<double> bez(_data, _numCoeff, _numColumns);
  switch (_funcSpaceData.elementType()) {
    case kvMsh::TYPE_LIN:
      _convertLagrangeLine(lagCoeffData, _data, 0, 1, _basis->orderedPoints1D, _numCoeff,
                           _numColumns);
      break;
    case kvMsh::TYPE_TRI:
    case kvMsh::TYPE_TET:
      _basis->lagToBez.mult(lag, bez);
      break;
    case kvMsh::TYPE_QUA:
      // The first pass reads the samples and writes every row of _data, stepping by n along the
      // second index. The second pass then works in place on _data along the first index; reading
      // the samples again would discard the first pass.
      for (int i0 = 0; i0 <= p; ++i0)
        _convertLagrangeLine(lagCoeffData, _data, i0, n, _basis->orderedPoints1D, _numCoeff,
                             _numColumns);
      for (int j0 = 0; j0 <= p; ++j0)
        _convertLagrangeLine(_data, _data, j0 * n, 1, _basis->orderedPoints1D, _numCoeff,
                             _numColumns);
      break;
    case kvMsh::TYPE_HEX:
      // Same scheme with three passes: strides n * n, n and 1. Here too, only the first pass reads
      // the samples.
      for (int s = 0; s < n * n; ++s)
        _convertLagrangeLine(lagCoeffData, _data, s, n * n, _basis->orderedPoints1D, _numCoeff,
                             _numColumns);
      for (int i0 = 0; i0 <= p; ++i0)
        for (int k0 = 0; k0 <= p; ++k0)
          _convertLagrangeLine(_data, _data, i0 + k0 * n * n, n, _basis->orderedPoints1D, _numCoeff,
                               _numColumns);
      for (int s = 0; s < n * n; ++s)
        _convertLagrangeLine(_data, _data, s * n, 1, _basis->orderedPoints1D, _numCoeff,
                             _numColumns);
      break;
    case kvMsh::TYPE_PRI: {
      // T is the number of coefficients in one triangular layer, 6 for p = 2. Each layer goes
      // through the triangle matrix, then the T vertical lines are converted in place.
      const int T = (p + 1) * (p + 2) / 2;
      const bezierBasis2* tri = BasisFactory2::getBezierBasis(kvMsh::TYPE_TRI, p);
      fullMatrix<double> layerLag(T, 1), layerBez(T, 1);
      for (int col = 0; col < _numColumns; ++col)
        for (int k = 0; k <= p; ++k) {
          for (int t = 0; t < T; ++t) layerLag(t, 0) = lag(t + k * T, col);
          tri->lagToBez.mult(layerLag, layerBez);
          for (int t = 0; t < T; ++t) bez(t + k * T, col) = layerBez(t, 0);
        }
      for (int t = 0; t < T; ++t)
        _convertLagrangeLine(_data, _data, t, T, _basis->orderedPoints1D, _numCoeff, _numColumns);
      break;
    }
    case kvMsh::TYPE_PYR: {
      if (_funcSpaceData.isPyramidalSpace()) {
        // The layers of the pyramidal space differ in size: no tensor conversion.
        _basis->lagToBez.mult(lag, bez);
        break;
      }
      const int nij = _funcSpaceData.nij(), nk = _funcSpaceData.nk();
      const int m = nij + 1;
      fullVector<double> xk, xij;
      gmshGenerateOrderedPointsLine2(nk, xk);
      gmshGenerateOrderedPointsLine2(nij, xij);
      // The layers of the sampling points lie at heights q / max(nij, nk).
      const int height = std::max(nij, nk);
      // With nk < nij the sampled heights stop short of 1, yet the coefficients are for the whole
      // interval. For nij = 2 and nk = 1 the heights are 0 and 0.5; values 3 and 4 have slope 2
      // and give coefficients 3 and 5.
      for (int q = 0; q <= nk; ++q) xk(q) = static_cast<double>(q) / height;
      for (int s = 0; s < m * m; ++s)
        _convertLagrangeLine(lagCoeffData, _data, s, m * m, xk, _numCoeff, _numColumns);
      for (int i0 = 0; i0 <= nij; ++i0)
        for (int k0 = 0; k0 <= nk; ++k0)
          _convertLagrangeLine(_data, _data, i0 + k0 * m * m, m, xij, _numCoeff, _numColumns);
      for (int s = 0; s < (nk + 1) * m; ++s)
        _convertLagrangeLine(_data, _data, s * m, 1, xij, _numCoeff, _numColumns);
      break;
    }
    default:
      std::copy(lagCoeffData, lagCoeffData + _numCoeff * _numColumns, _data);
      break;
  }
}

int bezierCoeff2::getIdxCornerCoeff(int i) const {
  const int p = _funcSpaceData.spaceOrder();
  const int n = p + 1;
  const int r = _numCoeff;
  // An index outside the corner list gives -1, which ends in the error below and row 0.
  auto pick = [&](std::initializer_list<int> corners) {
    if (i < 0 || i >= static_cast<int>(corners.size())) return -1;
    return *(corners.begin() + i);
  };
  int row = -1;
  switch (_funcSpaceData.elementType()) {
    case kvMsh::TYPE_TRI:
      row = pick({0, p, r - 1});
      break;
    case kvMsh::TYPE_QUA:
      // The corners run around the quadrangle, not row by row: p = 2 gives rows 0, 2, 8, 6.
      row = pick({0, p, r - 1, r - 1 - p});
      break;
    case kvMsh::TYPE_TET: {
      const int t = (p + 2) * (p + 1) / 2 - 1;
      row = pick({0, p, t, r - 1});
      break;
    }
    case kvMsh::TYPE_PRI: {
      // t is the last row of the first triangular layer. For p = 2 it is 5, and the corners are
      // rows 0, 2, 5 below and 12, 14, 17 above.
      const int t = (p + 2) * (p + 1) / 2 - 1;
      row = pick({0, p, t, p * (t + 1), p * (t + 2), r - 1});
      break;
    }
    case kvMsh::TYPE_HEX:
      // For p = 2, n = 3 this gives 0, 2, 8, 6 for the first layer and 18, 20, 26, 24 for the
      // last, both running around the face.
      row = pick({0, p, n * n - 1, p * n, p * n * n, p * (n * n + 1), r - 1, p * n * (p + 2)});
      break;
    case kvMsh::TYPE_PYR:
      if (_funcSpaceData.isPyramidalSpace()) {
        row = pick({0, p, n * n - 1, p * n, r - 1});
      } else {
        const int nij = _funcSpaceData.nij(), nk = _funcSpaceData.nk();
        const int m = nij + 1;
        row = pick({0, nij, m * m - 1, nij * m, m * m * nk, m * m * nk + nij, r - 1,
                    m * m * nk + nij * m});
      }
      break;
    default:
      break;
  }
  if (row < 0) {
    Msg::Error("This element type is not implemented for coefficient computation.");
    return 0;
  }
  return row;
}

void bezierCoeff2::getCornerCoeffs(fullVector<double>& coeffs) const {
  // The basis gives the number of corners, which is 1 at order 0. An object without data yields
  // zeros, and one without a basis an empty result.
  const int n = _basis ? _basis->getNumVertexCoeff() : 0;
  coeffs.resize(n, true);
  if (!_data) return;
  // Indexing _data by the row alone reads the first column; the matrix overload returns all of
  // them.
  for (int c = 0; c < n; ++c) coeffs(c) = _data[getIdxCornerCoeff(c)];
}

void bezierCoeff2::getCornerCoeffs(fullMatrix<double>& coeffs) const {
  const int n = _basis ? _basis->getNumVertexCoeff() : 0;
  coeffs.resize(n, _numColumns, true);
  if (!_data) return;
  for (int c = 0; c < n; ++c) {
    const int row = getIdxCornerCoeff(c);
    for (int j = 0; j < _numColumns; ++j) coeffs(c, j) = (*this)(row, j);
  }
}

// ---------------------------------------------------------------------------------------
// Subdivision

void bezierCoeff2::subdivide(std::vector<bezierCoeff2*>& subCoeff) const {
  // Old entries are dropped from the vector but not deleted, so whoever holds them stays
  // responsible. The new children are allocated here and pass to the caller.
  if (!subCoeff.empty()) {
    Msg::Warning("Coefficients are not empty.");
    subCoeff.clear();
  }
  const int type = _funcSpaceData.elementType();
  if (!_data || type == kvMsh::TYPE_PNT || type == kvMsh::TYPE_LIN) return;
  if (type == kvMsh::TYPE_PYR && _funcSpaceData.isPyramidalSpace()) {
    Msg::Error("Subdivision is not available for the pyramidal space.");
    return;
  }
  int count = 0;
  switch (type) {
    case kvMsh::TYPE_TRI:
    case kvMsh::TYPE_QUA:
      count = 4;
      break;
    case kvMsh::TYPE_TET:
    case kvMsh::TYPE_PRI:
    case kvMsh::TYPE_PYR:
    case kvMsh::TYPE_HEX:
      count = 8;
      break;
    default:
      return;
  }
  // The children are full copies with the parent's pool index. The tetrahedron split starts from
  // the copy in child 0, while the tensor splits overwrite the copied values.
  for (int i = 0; i < count; ++i) subCoeff.push_back(new bezierCoeff2(*this, false));
  switch (type) {
    case kvMsh::TYPE_TRI:
      _subdivideTriangle(*this, 0, subCoeff);
      break;
    case kvMsh::TYPE_QUA:
      _subdivideQuadrangle(*this, subCoeff);
      break;
    case kvMsh::TYPE_TET:
      _subdivideTetrahedron(*this, subCoeff);
      break;
    case kvMsh::TYPE_PRI:
      _subdividePrism(*this, subCoeff);
      break;
    case kvMsh::TYPE_PYR:
      _subdividePyramid(*this, subCoeff);
      break;
    case kvMsh::TYPE_HEX:
      _subdivideHexahedron(*this, subCoeff);
      break;
    default:
      break;
  }
}

void bezierCoeff2::_subdivide(fullMatrix<double>& coeff, int n, int start) {
  _subdivide(coeff, n, start, 1);
}

void bezierCoeff2::_subdivide(fullMatrix<double>& coeff, int n, int start, int inc) {
  // De Casteljau split at the midpoint. The n inputs sit at even positions and the odd ones are
  // written before they are read. For n = 3, (a0, -, a1, -, a2) becomes a0, (a0 + a1) / 2, (a0 + 2
  // a1 + a2) / 4, (a1 + a2) / 2, a2: positions 0..2 are the left half and 2..4 the right, sharing
  // the middle.
  if (n < 2) return;
  const int cols = coeff.size2();
  for (int iter = 1; iter < n; ++iter)
    for (int q = iter; q <= 2 * n - 2 - iter; q += 2) {
      const int r = start + q * inc, rm = start + (q - 1) * inc, rp = start + (q + 1) * inc;
      for (int c = 0; c < cols; ++c) coeff(r, c) = (coeff(rm, c) + coeff(rp, c)) * 0.5;
    }
}

void bezierCoeff2::_copy(const bezierCoeff2& from, int start, int num, bezierCoeff2& to) {
  // Source and target are the same object when the prism splits its layers; there is nothing to
  // copy then.
  if (&from == &to) return;
  for (int c = 0; c < from._numColumns; ++c)
    for (int r = start; r < start + num; ++r) to(r, c) = from(r, c);
}

void bezierCoeff2::_copyLine(const fullMatrix<double>& allSub, int n, int starti,
                             bezierCoeff2& sub) {
  for (int c = 0; c < sub._numColumns; ++c)
    for (int q = 0; q < n; ++q) sub(q, c) = allSub(starti + q, c);
}

void bezierCoeff2::_copyQuad(const fullMatrix<double>& allSub, int n, int starti, int startj,
                             bezierCoeff2& sub) {
  // g is the width of the split grid. For n = 3 it is 5, and start 2 selects columns 2..4, so
  // neighbouring children share column 2.
  const int g = 2 * n - 1;
  for (int c = 0; c < sub._numColumns; ++c)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) sub(i + j * n, c) = allSub((starti + i) + (startj + j) * g, c);
}

void bezierCoeff2::_copyHex(const fullMatrix<double>& allSub, int n, int starti, int startj,
                            int startk, bezierCoeff2& sub) {
  const int g = 2 * n - 1;
  for (int c = 0; c < sub._numColumns; ++c)
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          sub(i + j * n + k * n * n, c) =
              allSub((starti + i) + (startj + j) * g + (startk + k) * g * g, c);
}

void bezierCoeff2::_copyPyr(const fullMatrix<double>& allSub, int nI, int nK, int starti,
                            int startj, int startk, bezierCoeff2& sub) {
  const int g = 2 * nI - 1;
  for (int c = 0; c < sub._numColumns; ++c)
    for (int k = 0; k < nK; ++k)
      for (int j = 0; j < nI; ++j)
        for (int i = 0; i < nI; ++i)
          sub(i + j * nI + k * nI * nI, c) =
              allSub((starti + i) + (startj + j) * g + (startk + k) * g * g, c);
}

void bezierCoeff2::_subdivideQuadrangle(const bezierCoeff2& coeff,
                                        std::vector<bezierCoeff2*>& subCoeff) {
  const int p = coeff._funcSpaceData.spaceOrder();
  const int n = p + 1, g = 2 * p + 1;
  // Old contents may remain, because the splits write the gaps between the spread coefficients
  // before reading them.
  _sub.resize(g * g, coeff._numColumns, false);
  for (int c = 0; c < coeff._numColumns; ++c)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) _sub(2 * i + 2 * j * g, c) = coeff(i + j * n, c);
  if (p > 0) {
    // Only even columns hold data at first, so just these are split vertically. That fills them in
    // all 2p + 1 rows, and the horizontal splits can then run over every row.
    for (int x = 0; x <= 2 * p; x += 2) _subdivide(_sub, n, x, g);
    for (int y = 0; y <= 2 * p; ++y) _subdivide(_sub, n, y * g, 1);
  }
  // Children are ordered by first index, then second, so child 2 is the (0, p) quadrant; this
  // differs from the order around the element used by getIdxCornerCoeff.
  _copyQuad(_sub, n, 0, 0, *subCoeff[0]);
  _copyQuad(_sub, n, p, 0, *subCoeff[1]);
  _copyQuad(_sub, n, 0, p, *subCoeff[2]);
  _copyQuad(_sub, n, p, p, *subCoeff[3]);
}

void bezierCoeff2::_subdivideHexahedron(const bezierCoeff2& coeff,
                                        std::vector<bezierCoeff2*>& subCoeff) {
  const int p = coeff._funcSpaceData.spaceOrder();
  const int n = p + 1, g = 2 * p + 1;
  _sub.resize(g * g * g, coeff._numColumns, false);
  for (int c = 0; c < coeff._numColumns; ++c)
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          _sub(2 * i + 2 * j * g + 2 * k * g * g, c) = coeff(i + j * n + k * n * n, c);
  if (p > 0) {
    // The directions must go from k to j to i: each round covers the full range of the directions
    // already split and the even positions of those still to come. For p = 2 that is 9, 15 and 25
    // lines.
    for (int x = 0; x <= 2 * p; x += 2)
      for (int y = 0; y <= 2 * p; y += 2) _subdivide(_sub, n, x + y * g, g * g);
    for (int x = 0; x <= 2 * p; x += 2)
      for (int z = 0; z <= 2 * p; ++z) _subdivide(_sub, n, x + z * g * g, g);
    for (int y = 0; y <= 2 * p; ++y)
      for (int z = 0; z <= 2 * p; ++z) _subdivide(_sub, n, y * g + z * g * g, 1);
  }
  const int offsets[8][3] = {{0, 0, 0}, {p, 0, 0}, {0, p, 0}, {p, p, 0},
                             {0, 0, p}, {p, 0, p}, {0, p, p}, {p, p, p}};
  for (int s = 0; s < 8; ++s)
    _copyHex(_sub, n, offsets[s][0], offsets[s][1], offsets[s][2], *subCoeff[s]);
}

void bezierCoeff2::_subdividePyramid(const bezierCoeff2& coeff,
                                     std::vector<bezierCoeff2*>& subCoeff) {
  const int nij = coeff._funcSpaceData.nij(), nk = coeff._funcSpaceData.nk();
  // The horizontal and vertical sizes differ here, so each direction has its own grid width and is
  // skipped separately when it has a single coefficient.
  const int m = nij + 1, q = nk + 1;
  const int g = 2 * m - 1, gk = 2 * q - 1;
  _sub.resize(g * g * gk, coeff._numColumns, false);
  for (int c = 0; c < coeff._numColumns; ++c)
    for (int h = 0; h < q; ++h)
      for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i)
          _sub(2 * i + 2 * j * g + 2 * h * g * g, c) = coeff(i + j * m + h * m * m, c);
  if (q > 1)
    for (int x = 0; x < g; x += 2)
      for (int y = 0; y < g; y += 2) _subdivide(_sub, q, x + y * g, g * g);
  if (m > 1) {
    for (int x = 0; x < g; x += 2)
      for (int z = 0; z < gk; ++z) _subdivide(_sub, m, x + z * g * g, g);
    for (int y = 0; y < g; ++y)
      for (int z = 0; z < gk; ++z) _subdivide(_sub, m, y * g + z * g * g, 1);
  }
  const int offsets[8][3] = {{0, 0, 0},  {nij, 0, 0},  {0, nij, 0},  {nij, nij, 0},
                             {0, 0, nk}, {nij, 0, nk}, {0, nij, nk}, {nij, nij, nk}};
  for (int s = 0; s < 8; ++s)
    _copyPyr(_sub, m, q, offsets[s][0], offsets[s][1], offsets[s][2], *subCoeff[s]);
}

namespace {

// Row of the triangle coefficient (i, j) of order p, n = p + 1.
inline int triRow(int i, int j, int n) { return j * n - j * (j - 1) / 2 + i; }

}  // namespace

void bezierCoeff2::_subdivideTriangle(const bezierCoeff2& coeff, int start,
                                      std::vector<bezierCoeff2*>& subCoeff) {
  const int p = coeff._funcSpaceData.spaceOrder();
  const int n = p + 1;
  const int T = n * (n + 1) / 2;
  const int cols = coeff._numColumns;
  // start is the first row of the triangle inside both source and children, which lets the prism
  // use this method layer by layer.
  _copy(coeff, start, T, *subCoeff[0]);
  auto at = [&](bezierCoeff2& b, int i, int j, int c) -> double& {
    return b(start + triRow(i, j, n), c);
  };
  bezierCoeff2& s0 = *subCoeff[0];
  for (int c = 0; c < cols; ++c) {
    // Halves towards corner 0 along i and then along j, so child 0 is the triangle of corner 0 and
    // two edge midpoints. With order 1 and corner values 0, 2, 6 it becomes (0, 1, 3).
    for (int iter = 1; iter <= p; ++iter)
      for (int j = 0; j <= p - iter; ++j)
        for (int i = p - j; i >= iter; --i)
          at(s0, i, j, c) = (at(s0, i - 1, j, c) + at(s0, i, j, c)) * 0.5;
    for (int iter = 1; iter <= p; ++iter)
      for (int j = p; j >= iter; --j)
        for (int i = 0; i <= p - j; ++i)
          at(s0, i, j, c) = (at(s0, i, j - 1, c) + at(s0, i, j, c)) * 0.5;
  }
  bezierCoeff2& s1 = *subCoeff[1];
  _copy(s0, start, T, s1);
  for (int c = 0; c < cols; ++c)
    for (int R = p; R >= 1; --R)
      for (int j = 0; j <= R - 1; ++j)
        for (int i = 0; i <= R - 1 - j; ++i)
          at(s1, i, j, c) = (at(s1, i + 1, j, c) + at(s1, i, j + 1, c)) - at(s1, i, j, c);
  bezierCoeff2& s2 = *subCoeff[2];
  _copy(s1, start, T, s2);
  for (int c = 0; c < cols; ++c)
    for (int iter = 1; iter <= p; ++iter)
      for (int j = 0; j <= p - iter; ++j)
        for (int i = p - j; i >= iter; --i)
          at(s2, i, j, c) = (at(s2, i - 1, j + 1, c) + at(s2, i - 1, j, c)) - at(s2, i, j, c);
  bezierCoeff2& s3 = *subCoeff[3];
  _copy(s1, start, T, s3);
  for (int c = 0; c < cols; ++c)
    for (int iter = 1; iter <= p; ++iter)
      for (int j = p; j >= iter; --j)
        for (int i = 0; i <= p - j; ++i)
          at(s3, i, j, c) = (at(s3, i, j - 1, c) + at(s3, i + 1, j - 1, c)) - at(s3, i, j, c);
}

void bezierCoeff2::_subdividePrism(const bezierCoeff2& coeff,
                                   std::vector<bezierCoeff2*>& subCoeff) {
  const int p = coeff._funcSpaceData.spaceOrder();
  const int n = p + 1;
  const int T = n * (n + 1) / 2;
  const int cols = coeff._numColumns;
  _sub.resize((2 * p + 1) * T, cols, false);
  for (int c = 0; c < cols; ++c)
    for (int k = 0; k < n; ++k)
      for (int t = 0; t < T; ++t) _sub(t + 2 * k * T, c) = coeff(t + k * T, c);
  // Splits vertically first: T lines with stride T turn n layers into 2p + 1. Child 0 receives
  // layers 0..p and child 4 layers p..2p, sharing the middle one.
  for (int t = 0; t < T; ++t) _subdivide(_sub, n, t, T);
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < n * T; ++r) {
      (*subCoeff[0])(r, c) = _sub(r, c);
      (*subCoeff[4])(r, c) = _sub(r + p * T, c);
    }
  std::vector<bezierCoeff2*> lower(subCoeff.begin(), subCoeff.begin() + 4);
  std::vector<bezierCoeff2*> upper(subCoeff.begin() + 4, subCoeff.end());
  // Each layer is now split as a triangle. Children 0 and 4 are both the source and the first
  // target, and they are reduced in place before the other three children of their half are
  // derived from them.
  for (int k = 0; k < n; ++k) {
    _subdivideTriangle(*subCoeff[0], k * T, lower);
    _subdivideTriangle(*subCoeff[4], k * T, upper);
  }
}

namespace {

// Row of the tetrahedron coefficient (i, j, k) of order n - 1.
inline int tetRow(int i, int j, int k, int n) {
  // N(m) counts the coefficients of a tetrahedron with m per edge, so N(n) - N(n - k) rows lie
  // before layer k. For n = 3, layer 1 starts at 10 - 4 = 6 and (0, 1, 1) is row 8.
  auto N = [](int m) { return m * (m + 1) * (m + 2) / 6; };
  const int nk = n - k;
  return N(n) - N(nk) + j * nk - j * (j - 1) / 2 + i;
}

}  // namespace

void bezierCoeff2::_subdivideTet(SubdivisionTet which, int n, bezierCoeff2& coeff) {
  if (n < 2) return;
  const int p = n - 1;
  const int cols = coeff._numColumns;
  auto c = [&](int i, int j, int k, int col) -> double& { return coeff(tetRow(i, j, k, n), col); };
  // Each case replaces one corner, either by an edge midpoint or by its reflection, the sum of two
  // corners minus the old one. The p rounds work in place, and the loop directions ensure that a
  // round reads values of the previous round.
  for (int col = 0; col < cols; ++col)
    for (int L = 1; L <= p; ++L) {
      switch (which) {
        case halveU:
        case mirror1Across03:
          for (int i = p; i >= L; --i)
            for (int k = 0; k <= p - i; ++k)
              for (int j = 0; j <= p - i - k; ++j)
                c(i, j, k, col) =
                    which == halveU
                        ? (c(i - 1, j, k, col) + c(i, j, k, col)) * 0.5
                        : (c(i - 1, j, k + 1, col) + c(i - 1, j, k, col)) - c(i, j, k, col);
          break;
        case halveV:
        case mirror2Across03:
          for (int j = p; j >= L; --j)
            for (int k = 0; k <= p - j; ++k)
              for (int i = 0; i <= p - j - k; ++i)
                c(i, j, k, col) =
                    which == halveV
                        ? (c(i, j - 1, k, col) + c(i, j, k, col)) * 0.5
                        : (c(i, j - 1, k + 1, col) + c(i, j - 1, k, col)) - c(i, j, k, col);
          break;
        case halveW:
        case mirror3Across12:
          for (int k = p; k >= L; --k)
            for (int j = 0; j <= p - k; ++j)
              for (int i = 0; i <= p - j - k; ++i)
                c(i, j, k, col) =
                    which == halveW
                        ? (c(i, j, k - 1, col) + c(i, j, k, col)) * 0.5
                        : (c(i + 1, j, k - 1, col) + c(i, j + 1, k - 1, col)) - c(i, j, k, col);
          break;
        case mirror0Across12:
          // Corner 0 has no index of its own, so its replacement shrinks the range by one each
          // round and runs upwards, reading the neighbours at i + 1 and j + 1 before they change.
          for (int k = 0; k <= p - L; ++k)
            for (int j = 0; j <= p - L - k; ++j)
              for (int i = 0; i <= p - L - j - k; ++i)
                c(i, j, k, col) = (c(i + 1, j, k, col) + c(i, j + 1, k, col)) - c(i, j, k, col);
          break;
      }
    }
}

void bezierCoeff2::_subdivideTetrahedron(const bezierCoeff2& coeff,
                                         std::vector<bezierCoeff2*>& subCoeff) {
  const int n = coeff._funcSpaceData.spaceOrder() + 1;
  const int all = coeff._numCoeff;
  auto from = [&](int target, int source) { _copy(*subCoeff[source], 0, all, *subCoeff[target]); };
  // Sub 0 is already a copy of the source.
  _subdivideTet(halveU, n, *subCoeff[0]);
  // After the three halvings child 0 has corner 0 of the parent and the midpoints of the three
  // edges that meet there.
  _subdivideTet(halveV, n, *subCoeff[0]);
  _subdivideTet(halveW, n, *subCoeff[0]);
  from(1, 0);
  // Child 1 has the midpoints of edges 12, 01, 02 and 03 as corners. Children 1 to 4 fill the
  // inner octahedron around the line joining the midpoints of edges 12 and 03.
  _subdivideTet(mirror0Across12, n, *subCoeff[1]);
  from(2, 1);
  _subdivideTet(mirror1Across03, n, *subCoeff[2]);
  from(3, 1);
  _subdivideTet(mirror2Across03, n, *subCoeff[3]);
  // The sequence matters: a child must be finished before another is copied from it, and child 4
  // needs child 3 as child 7 needs child 4.
  from(4, 3);
  _subdivideTet(mirror1Across03, n, *subCoeff[4]);
  // Children 5, 6 and 7 are the outer ones at corners 2, 1 and 3 of the parent. For child 5,
  // midpoint 23 plus midpoint 02 minus midpoint 03 leaves corner 2.
  from(5, 2);
  _subdivideTet(mirror3Across12, n, *subCoeff[5]);
  from(6, 3);
  _subdivideTet(mirror3Across12, n, *subCoeff[6]);
  from(7, 4);
  _subdivideTet(mirror0Across12, n, *subCoeff[7]);
}
