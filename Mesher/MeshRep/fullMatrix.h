#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>
#include <utility>

#include "Msg.h"

namespace kvMsh {

namespace detail {
// Dense kernels on column-major storage, carried out by the linear-algebra library.
// c := alpha * a(ar x ac) * b(ac x bc) + beta * c.
void denseGemm(const double* a, int ar, int ac, const double* b, int bc, double* c, double alpha,
               double beta);
// out := inverse of the n x n matrix a by LU decomposition with partial pivoting; false when
// the matrix is singular (out is then left as it was).
bool denseInverse(const double* a, int n, double* out);
double denseDeterminant(const double* a, int n);
// The same inverse computed in extended precision and rounded once: for ill-conditioned
// matrices such as the Vandermonde matrices of high-order bases.
bool denseInverseExtended(const double* a, int n, double* out);
}  // namespace detail

template <class scalar>
class fullMatrix;

/// A dense vector. It owns its storage, or is a proxy on storage that belongs to someone else
/// (a column of a matrix, part of another vector).
template <class scalar>
class fullVector {
 public:
  fullVector() = default;
  explicit fullVector(int r) { resize(r, true); }
  fullVector(scalar* original, int r)
      : _r(std::max(r, 0)), _cap(_r), _data(original), _own(false) {}
  fullVector(const fullVector& other) : _r(other._r), _cap(other._r), _own(true) {
    _data = _r ? new scalar[_r] : nullptr;
    std::copy(other._data, other._data + _r, _data);
  }
  fullVector(fullVector&& other) noexcept
      : _r(other._r), _cap(other._cap), _data(other._data), _own(other._own) {
    other._r = other._cap = 0;
    other._data = nullptr;
    other._own = true;
  }
  ~fullVector() { release(); }

  /// Copies the values. An owning vector takes the other's size; a proxy of another size is
  /// refused and keeps its values.
  fullVector& operator=(const fullVector& other) {
    if (this == &other) return *this;
    if (_r != other._r) {
      if (!_own) {
        Msg::Error("fullVector: a proxy of size %d cannot take %d values.", _r, other._r);
        return *this;
      }
      resize(other._r, false);
    }
    std::copy(other._data, other._data + _r, _data);
    return *this;
  }
  fullVector& operator=(fullVector&& other) noexcept {
    if (this == &other) return *this;
    if (!_own) return *this = static_cast<const fullVector&>(other);
    release();
    std::swap(_r, other._r);
    std::swap(_cap, other._cap);
    std::swap(_data, other._data);
    std::swap(_own, other._own);
    return *this;
  }

  int size() const { return _r; }
  bool getOwnData() const { return _own; }
  const scalar* getDataPtr() const { return _data; }
  scalar* getDataPtr() { return _data; }
  scalar operator()(int i) const { return _data[i]; }
  scalar& operator()(int i) { return _data[i]; }
  scalar operator[](int i) const { return _data[i]; }
  scalar& operator[](int i) { return _data[i]; }

  /// New size (negative sizes count as 0). The storage is reallocated when it is too small
  /// or not owned; values are zeroed when `reset` is set. Returns true when it reallocated.
  bool resize(int r, bool reset = true) {
    r = std::max(r, 0);
    bool grown = false;
    if (r > _cap || !_own) {
      release();
      _data = r ? new scalar[r] : nullptr;
      _cap = r;
      _own = true;
      grown = true;
    }
    _r = r;
    if (reset) setAll(scalar(0));
    return grown;
  }
  void setAsProxy(const fullVector& original, int start, int r) {
    release();
    _data = original._data + start;
    _r = _cap = std::max(r, 0);
    _own = false;
  }
  void setAsProxy(const fullMatrix<scalar>& original, int column);

  void setAll(const scalar& value) { std::fill(_data, _data + _r, value); }
  void scale(const scalar s) {
    for (int i = 0; i < _r; ++i) _data[i] *= s;
  }
  scalar norm() const {
    scalar n = 0;
    for (int i = 0; i < _r; ++i) n += _data[i] * _data[i];
    return std::sqrt(n);
  }
  void axpy(const fullVector& x, scalar alpha = 1) {
    for (int i = 0; i < std::min(_r, x._r); ++i) _data[i] += alpha * x._data[i];
  }
  scalar operator*(const fullVector& other) const {
    scalar s = 0;
    for (int i = 0; i < std::min(_r, other._r); ++i) s += _data[i] * other._data[i];
    return s;
  }
  void print(const char* name = "") const {
    std::printf("%s (%d)\n", name, _r);
    for (int i = 0; i < _r; ++i) std::printf("%12.5e\n", double(_data[i]));
  }

 private:
  void release() {
    if (_own) delete[] _data;
    _data = nullptr;
    _r = _cap = 0;
    _own = true;
  }

  int _r = 0;
  int _cap = 0;
  scalar* _data = nullptr;
  bool _own = true;
};

/// A dense column-major matrix: entry (i, j) is at i + j * size1(). Like the vector it owns
/// its storage or is a proxy on storage that belongs to someone else.
template <class scalar>
class fullMatrix {
 public:
  fullMatrix() = default;
  fullMatrix(int r, int c) { resize(r, c, true); }
  fullMatrix(scalar* original, int r, int c)
      : _r(std::max(r, 0)), _c(std::max(c, 0)), _cap(_r * _c), _data(original), _own(false) {}
  fullMatrix(const fullMatrix& other) : _r(other._r), _c(other._c), _cap(_r * _c), _own(true) {
    _data = _cap ? new scalar[_cap] : nullptr;
    std::copy(other._data, other._data + _cap, _data);
  }
  fullMatrix(fullMatrix&& other) noexcept
      : _r(other._r), _c(other._c), _cap(other._cap), _data(other._data), _own(other._own) {
    other._r = other._c = other._cap = 0;
    other._data = nullptr;
    other._own = true;
  }
  ~fullMatrix() { release(); }

  /// Copies shape and values. An owning matrix is reshaped when the shapes differ; a proxy of
  /// another shape is refused with a message and keeps its contents.
  fullMatrix& operator=(const fullMatrix& other) {
    copy(other);
    return *this;
  }
  fullMatrix& operator=(fullMatrix&& other) noexcept {
    if (this == &other) return *this;
    if (!_own) {
      copy(other);
      return *this;
    }
    release();
    std::swap(_r, other._r);
    std::swap(_c, other._c);
    std::swap(_cap, other._cap);
    std::swap(_data, other._data);
    std::swap(_own, other._own);
    return *this;
  }
  void copy(const fullMatrix& other) {
    if (this == &other) return;
    if (_r != other._r || _c != other._c) {
      if (!_own) {
        Msg::Error("fullMatrix: a proxy of %d x %d cannot take a %d x %d matrix.", _r, _c, other._r,
                   other._c);
        return;
      }
      resize(other._r, other._c, false);
    }
    std::copy(other._data, other._data + _r * _c, _data);
  }
  /// Copies the block of `ni` rows from `i0` and `nj` columns from `j0` of `a` to the block
  /// that starts at (desti0, destj0); the block must fit in both matrices.
  void copy(const fullMatrix& a, int i0, int ni, int j0, int nj, int desti0, int destj0) {
    if (i0 < 0 || j0 < 0 || desti0 < 0 || destj0 < 0 || i0 + ni > a._r || j0 + nj > a._c ||
        desti0 + ni > _r || destj0 + nj > _c) {
      Msg::Error("fullMatrix: block copy outside the matrices.");
      return;
    }
    for (int i = 0; i < ni; ++i)
      for (int j = 0; j < nj; ++j) (*this)(desti0 + i, destj0 + j) = a(i0 + i, j0 + j);
  }

  int size1() const { return _r; }
  int size2() const { return _c; }
  bool getOwnData() const { return _own; }
  const scalar* getDataPtr() const { return _data; }
  scalar* getDataPtr() { return _data; }
  scalar operator()(int i, int j) const { return _data[i + _r * j]; }
  scalar& operator()(int i, int j) { return _data[i + _r * j]; }

  /// New shape (negative sizes count as 0). The storage is reallocated when it is too small
  /// or not owned; values are zeroed when `reset` is set. Returns true when it reallocated.
  bool resize(int r, int c, bool reset = true) {
    r = std::max(r, 0);
    c = std::max(c, 0);
    bool grown = false;
    if (r * c > _cap || !_own) {
      release();
      _cap = r * c;
      _data = _cap ? new scalar[_cap] : nullptr;
      _own = true;
      grown = true;
    }
    _r = r;
    _c = c;
    if (reset) setAll(scalar(0));
    return grown;
  }
  void setAsProxy(scalar* data, int r, int c) {
    release();
    _data = data;
    _r = std::max(r, 0);
    _c = std::max(c, 0);
    _cap = _r * _c;
    _own = false;
  }
  /// Proxy on `nc` columns of `original` from column `c0`.
  void setAsProxy(const fullMatrix& original, int c0, int nc) {
    setAsProxy(original._data + original._r * c0, original._r, nc);
  }
  void setAsProxy(const fullMatrix& original) {
    setAsProxy(original._data, original._r, original._c);
  }

  void setAll(const scalar& value) { std::fill(_data, _data + _r * _c, value); }
  void scale(const scalar s) {
    for (int i = 0; i < _r * _c; ++i) _data[i] *= s;
  }
  /// this += alpha * a (same shape).
  void add(const fullMatrix& a, const scalar alpha = 1) {
    if (!sameShape(a, "add")) return;
    for (int i = 0; i < _r * _c; ++i) _data[i] += alpha * a._data[i];
  }
  fullMatrix transpose() const {
    fullMatrix t(_c, _r);
    for (int i = 0; i < _r; ++i)
      for (int j = 0; j < _c; ++j) t(j, i) = (*this)(i, j);
    return t;
  }

  /// c := this * b; c must already have the shape of the product.
  void mult(const fullMatrix& b, fullMatrix& c) const {
    if (_c != b._r || c._r != _r || c._c != b._c) {
      Msg::Error("fullMatrix: cannot multiply %d x %d by %d x %d into %d x %d.", _r, _c, b._r, b._c,
                 c._r, c._c);
      return;
    }
    gemmKernel(b, c, 1, 0);
  }
  /// y := this * x; y must already have size1() entries.
  void mult(const fullVector<scalar>& x, fullVector<scalar>& y) const {
    if (_c != x.size() || y.size() != _r) {
      Msg::Error("fullMatrix: cannot multiply %d x %d by a vector of %d into %d values.", _r, _c,
                 x.size(), y.size());
      return;
    }
    fullMatrix xm(const_cast<scalar*>(x.getDataPtr()), x.size(), 1);
    fullMatrix ym(y.getDataPtr(), y.size(), 1);
    gemmKernel(xm, ym, 1, 0);
  }
  /// this := beta * this + alpha * a * b.
  void gemm(const fullMatrix& a, const fullMatrix& b, scalar alpha = 1, scalar beta = 1) {
    if (a._c != b._r || _r != a._r || _c != b._c) {
      Msg::Error("fullMatrix: cannot add %d x %d times %d x %d to %d x %d.", a._r, a._c, b._r, b._c,
                 _r, _c);
      return;
    }
    a.gemmKernel(b, *this, alpha, beta);
  }

  /// result := inverse of this square matrix; false (result untouched) when it is not square
  /// or is singular.
  bool invert(fullMatrix& result) const {
    if (_r != _c) {
      Msg::Error("fullMatrix: the inverse needs a square matrix, not %d x %d.", _r, _c);
      return false;
    }
    fullMatrix tmp(_r, _c);
    bool ok;
    if constexpr (std::is_same_v<scalar, double>) {
      ok = detail::denseInverse(_data, _r, tmp._data);
    } else {
      ok = false;
    }
    if (!ok) return false;
    if (!result._own && (result._r != _r || result._c != _c)) {
      Msg::Error("fullMatrix: a proxy of %d x %d cannot take the inverse.", result._r, result._c);
      return false;
    }
    result = tmp;
    return true;
  }
  bool invertInPlace() {
    fullMatrix tmp;
    if (!invert(tmp)) return false;
    std::copy(tmp._data, tmp._data + _r * _c, _data);
    return true;
  }
  scalar determinant() const {
    if (_r != _c) return scalar(0);
    if constexpr (std::is_same_v<scalar, double>) return detail::denseDeterminant(_data, _r);
    return scalar(0);
  }
  void print(const char* name = "") const {
    std::printf("%s (%d x %d)\n", name, _r, _c);
    for (int i = 0; i < _r; ++i) {
      for (int j = 0; j < _c; ++j) std::printf("%12.5e ", double((*this)(i, j)));
      std::printf("\n");
    }
  }

 private:
  bool sameShape(const fullMatrix& a, const char* what) const {
    if (a._r == _r && a._c == _c) return true;
    Msg::Error("fullMatrix: %s of %d x %d and %d x %d.", what, _r, _c, a._r, a._c);
    return false;
  }
  // c := alpha * this * b + beta * c.
  void gemmKernel(const fullMatrix& b, fullMatrix& c, scalar alpha, scalar beta) const {
    const fullMatrix& left = *this;
    if constexpr (std::is_same_v<scalar, double>) {
      detail::denseGemm(left._data, left._r, left._c, b._data, b._c, c._data, alpha, beta);
    } else {
      for (int i = 0; i < left._r; ++i)
        for (int j = 0; j < b._c; ++j) {
          scalar s = 0;
          for (int k = 0; k < left._c; ++k) s += left(i, k) * b(k, j);
          c(i, j) = alpha * s + beta * c(i, j);
        }
    }
  }
  void release() {
    if (_own) delete[] _data;
    _data = nullptr;
    _r = _c = _cap = 0;
    _own = true;
  }

  int _r = 0;
  int _c = 0;
  int _cap = 0;
  scalar* _data = nullptr;
  bool _own = true;
};

template <class scalar>
void fullVector<scalar>::setAsProxy(const fullMatrix<scalar>& original, int column) {
  release();
  _data = const_cast<scalar*>(original.getDataPtr()) + original.size1() * column;
  _r = _cap = original.size1();
  _own = false;
}

}  // namespace kvMsh
