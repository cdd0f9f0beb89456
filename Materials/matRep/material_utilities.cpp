/*
 * Builds the ordered lists of material kinds once at program start and answers membership
 * questions about them by linear search. The lists are filled by dynamic initialization, so a
 * static initializer in another source file may run first and find them still empty.
 */
#include "material_utilities.h"

#include <algorithm>

namespace kvMat::Utilities {

namespace {
// Keeps the given order and any duplicates, since the position in a group decides which kind is
// found first.
std::vector<MatPropertyType> kinds(std::initializer_list<int> numbers) {
  std::vector<MatPropertyType> list;
  for (int n : numbers) list.push_back(toKind(n));
  return list;
}
}  // namespace

// A material holding both 603 and 516 resolves to 516, because 603 stands behind the 27
// prioritised numbers.
const std::vector<MatPropertyType> Constants::_vecPlasticProps =
    kinds({516, 539, 517, 540, 519, 513, 592, 595, 601, 626, 627, 613, 628, 593, 606, 594, 602,
           608, 614, 615, 619, 620, 618, 622, 629, 630, 631,
           603, 604, 609, 610, 611, 612, 617, 624});
// Adding a number here also makes isHyperelasticMaterialProperty and isCurveFittingIncluded accept
// that kind.
const std::vector<MatPropertyType> Constants::_vecHyperProps =
    kinds({541, 528, 518, 30, 534, 535, 536, 537, 543, 544, 545, 546, 547, 548, 552, 553, 554, 567,
           568, 569});
const std::vector<MatPropertyType> Constants::_vecElasticProps = kinds({514, 549, 585, 632});
const std::vector<MatPropertyType> Constants::_vecCreepProps =
    kinds({558, 560, 524, 526, 523, 533, 532, 525, 521, 542, 520, 557, 527});
const std::vector<MatPropertyType> Constants::_vecViscoProps = kinds({49, 50, 51, 555, 556, 596});

bool contains(const std::vector<MatPropertyType>& group, MatPropertyType kind) {
  return std::find(group.begin(), group.end(), kind) != group.end();
}

// The argument is ignored: no kind counts as a separator.
bool IsEnumSeparator(MatPropertyType) { return false; }

bool isHyperelasticMaterialProperty(MatPropertyType kind) {
  return contains(Constants::_vecHyperProps, kind);
}

bool isCoreLossMaterialProperty(MatPropertyType kind) { return kind == MatPropertyType::CoreLossModel; }

bool isCurveFittingIncluded(MatPropertyType kind) {
  return isHyperelasticMaterialProperty(kind) || isCoreLossMaterialProperty(kind);
}

// Selectors 2009 and 2010 have no case, so they yield Undefined, while 2011 yields
// SimpleShearTestData.
MatPropertyType getMatPropByCFTest(MatPropertyType kind) {
  switch (toNumber(kind)) {
    case 2004: return MatPropertyType::UniaxialTestData;
    case 2005: return MatPropertyType::BiaxialTestData;
    case 2006: return MatPropertyType::ShearTestData;
    case 2007: return MatPropertyType::VolumetricTestData;
    case 2008: return MatPropertyType::PBTestData;
    case 2011: return MatPropertyType::SimpleShearTestData;
    default: return MatPropertyType::Undefined;
  }
}

}  // namespace kvMat::Utilities
