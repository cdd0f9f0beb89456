#pragma once

#include "FuncSpaceData2.h"
#include "fullMatrix.h"

// Exponent tuples (monomials) and reference coordinates (points) of the nodes of every
// element family and order. The hierarchical sets list the vertices, then the nodes inside
// the edges, the faces and the volume; the ordered sets are lexicographic with the first
// exponent fastest. One row per node or monomial, one column per reference coordinate.

kvMsh::fullMatrix<double> gmshGenerateMonomialsLine2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGeneratePointsLine2(int order);
kvMsh::fullMatrix<double> gmshGenerateMonomialsTriangle2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGeneratePointsTriangle2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGenerateMonomialsQuadrangle2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGeneratePointsQuadrangle2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGenerateMonomialsTetrahedron2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGeneratePointsTetrahedron2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGenerateMonomialsHexahedron2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGeneratePointsHexahedron2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGenerateMonomialsPrism2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGeneratePointsPrism2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGenerateMonomialsPyramid2(int order, bool serendip = false);
kvMsh::fullMatrix<double> gmshGeneratePointsPyramid2(int order, bool serendip = false);

// Exponent sets of the serendipity polynomial spaces.
kvMsh::fullMatrix<double> gmshGenerateMonomialsQuadSerendipity2(int order);
kvMsh::fullMatrix<double> gmshGenerateMonomialsHexaSerendipity2(int order);
kvMsh::fullMatrix<double> gmshGenerateMonomialsPrismSerendipity2(int order);
kvMsh::fullMatrix<double> gmshGenerateMonomialsPyramidSerendipity2(int order);

// A general pyramid space: the pyramidal space (exponents coupled) or the tensor-like one.
kvMsh::fullMatrix<double> gmshGenerateMonomialsPyramidGeneral2(bool pyr, int nij, int nk,
                                                               bool serendip = false);
kvMsh::fullMatrix<double> gmshGeneratePointsPyramidGeneral2(bool pyr, int nij, int nk,
                                                            bool serendip = false);

// Hierarchical sets of a descriptor, assigned to the output; an unknown family is reported
// and leaves the output as it was.
void gmshGenerateMonomials2(FuncSpaceData2 data, kvMsh::fullMatrix<double>& monomials);
void gmshGeneratePoints2(FuncSpaceData2 data, kvMsh::fullMatrix<double>& points);

// Ordered (lexicographic) sets of a descriptor, written into the output. The points lie on
// the reference element, or on the Bezier domain ([0, 1] per coordinate) when asked.
void gmshGenerateOrderedMonomials2(FuncSpaceData2 data, kvMsh::fullMatrix<double>& monomials);
void gmshGenerateOrderedPoints2(FuncSpaceData2 data, kvMsh::fullMatrix<double>& points,
                                bool onBezierDomain = false);
/// order + 1 equidistant points of [0, 1] (the single point 0 for order 0).
void gmshGenerateOrderedPointsLine2(int order, kvMsh::fullVector<double>& points);
