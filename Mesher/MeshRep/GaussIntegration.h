#pragma once

namespace kvMsh {

/// An integration point: reference coordinates and weight.
struct IntPt {
  double pt[3];
  double weight;
};

// Integration rules on the reference elements, exact for polynomials of the given order:
// the line [-1, 1], the unit right triangle, the square [-1, 1]^2, the unit right
// tetrahedron, the prism (unit triangle) x [-1, 1] and the cube [-1, 1]^3. Tensor rules of
// Gauss-Legendre points, collapsed onto the simplices. The rules belong to the library and
// live as long as the process; a negative order is reported and gives no points (null).
// The flag of the triangle, quadrangle and tetrahedron rules is accepted for the callers
// that pass it: every rule here is a tensor rule.
int getNGQLPts(int order);
IntPt* getGQLPts(int order);
int getNGQTPts(int order, bool forceTensorRule = false);
IntPt* getGQTPts(int order, bool forceTensorRule = false);
int getNGQQPts(int order, bool forceTensorRule = false);
IntPt* getGQQPts(int order, bool forceTensorRule = false);
int getNGQTetPts(int order, bool forceTensorRule = false);
IntPt* getGQTetPts(int order, bool forceTensorRule = false);
int getNGQPriPts(int order);
IntPt* getGQPriPts(int order);
int getNGQHPts(int order);
IntPt* getGQHPts(int order);

/// The n Gauss-Legendre points and weights on [-1, 1] (n >= 1), points ascending.
void gaussLegendre1D(int n, double* points, double* weights);

}  // namespace kvMsh
