#include "GeometryTools.h"

namespace kvMsh {

// Keast's fifteen-point rule of degree 5 for the tetrahedron, in the layout of the tables
// below; weights for the reference volume 1/6.
const double GeometryTools::a = 0.7272727272727273;
const double GeometryTools::b = 0.09090909090909091;
const double GeometryTools::c = 0.0665501535736643;
const double GeometryTools::d = 0.4334498464263357;
const double GeometryTools::e = 0.3333333333333333;
const double GeometryTools::f = 0.0;
const double GeometryTools::w1 = 0.030283678097089175;
const double GeometryTools::w2 = 0.011645249086028969;
const double GeometryTools::w3 = 0.010949141561386459;
const double GeometryTools::w4 = 0.0060267857142857146;

const std::vector<double> GeometryTools::te_xi = {0.25, a, b, b, b, c, c, d, c, d, d, e, e, f, e};
const std::vector<double> GeometryTools::te_eta = {0.25, b, a, b, b, c, d, c, d, c, d, e, f, e, e};
const std::vector<double> GeometryTools::te_zeta = {0.25, b, b, a, b, d, c, c, d, d, c, f, e, e, e};
const std::vector<double> GeometryTools::te_w = {w1, w2, w2, w2, w2, w3, w3, w3, w3, w3, w3, w4, w4, w4, w4};

}  // namespace kvMsh
