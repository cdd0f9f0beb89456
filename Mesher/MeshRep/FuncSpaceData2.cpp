#include "FuncSpaceData2.h"

#include <algorithm>
#include <tuple>

#include "ElementType.h"
#include "FEDisplayElement.h"
#include "Msg.h"

using kvMsh::Msg;
using kvMsh::ElementType::getParentType;

namespace {

int exponentOrder(bool pyr, int nij, int nk) { return pyr ? nij + nk : std::max(nij, nk); }

int parentTypeOf(const kvMsh::FEDisplayElement* element) {
  return element ? getParentType(element->getTypeNumber()) : -1;
}

}  // namespace

FuncSpaceData2::FuncSpaceData2(const FuncSpaceData2& other, int order)
    : _parentType(other._parentType),
      _spaceOrder(order),
      _serendipity(other._serendipity),
      _nij(0),
      _nk(order),
      _pyramidalSpace(other._pyramidalSpace) {}

FuncSpaceData2::FuncSpaceData2(const FuncSpaceData2& other, int nij, int nk)
    : _parentType(other._parentType),
      _spaceOrder(exponentOrder(other._pyramidalSpace, nij, nk)),
      _serendipity(other._serendipity),
      _nij(nij),
      _nk(nk),
      _pyramidalSpace(other._pyramidalSpace) {}

FuncSpaceData2::FuncSpaceData2(const kvMsh::FEDisplayElement* element)
    : _parentType(parentTypeOf(element)),
      _spaceOrder(element ? element->getPolynomialOrder() : -1),
      _serendipity(element ? element->getIsOnlySerendipity() : false),
      _nij(0),
      _nk(_spaceOrder),
      _pyramidalSpace(_parentType == kvMsh::TYPE_PYR) {}

FuncSpaceData2::FuncSpaceData2(const kvMsh::FEDisplayElement* element, int order, bool serendip)
    : _parentType(parentTypeOf(element)),
      _spaceOrder(order),
      _serendipity(serendip),
      _nij(0),
      _nk(order),
      _pyramidalSpace(_parentType == kvMsh::TYPE_PYR) {}

FuncSpaceData2::FuncSpaceData2(const kvMsh::FEDisplayElement* element, bool pyr, int nij, int nk,
                               bool serendip)
    : _parentType(parentTypeOf(element)),
      _spaceOrder(exponentOrder(pyr, nij, nk)),
      _serendipity(serendip),
      _nij(nij),
      _nk(nk),
      _pyramidalSpace(pyr) {
  if (_parentType != kvMsh::TYPE_PYR) Msg::Error("pyramidal space data is not available yet.");
}

FuncSpaceData2::FuncSpaceData2(int mshType)
    : _parentType(getParentType(mshType)),
      _spaceOrder(kvMsh::ElementType::getOrder(mshType)),
      _serendipity(kvMsh::ElementType::getSerendipity(mshType) > 1),
      _nij(0),
      _nk(_spaceOrder),
      _pyramidalSpace(_parentType == kvMsh::TYPE_PYR) {}

FuncSpaceData2::FuncSpaceData2(int parentType, int order, bool serendip)
    : _parentType(parentType),
      _spaceOrder(order),
      _serendipity(serendip),
      _nij(0),
      _nk(order),
      _pyramidalSpace(parentType == kvMsh::TYPE_PYR) {}

FuncSpaceData2::FuncSpaceData2(int parentType, bool pyr, int nij, int nk, bool serendip)
    : _parentType(parentType),
      _spaceOrder(exponentOrder(pyr, nij, nk)),
      _serendipity(serendip),
      _nij(nij),
      _nk(nk),
      _pyramidalSpace(pyr) {
  if (parentType != kvMsh::TYPE_PYR) Msg::Error("Pyramidal space data is not available yet.");
}

void FuncSpaceData2::getOrderForBezier(int orders[3], int exponentZ) const {
  if (_pyramidalSpace && exponentZ < 0) {
    Msg::Error("Pyramidal space requires the third exponent.");
    orders[0] = orders[1] = orders[2] = -1;
    return;
  }
  if (_parentType == kvMsh::TYPE_PYR) {
    if (_pyramidalSpace) {
      orders[0] = orders[1] = _nij + exponentZ;
    } else {
      orders[0] = orders[1] = _nij;
    }
    orders[2] = _nk;
    return;
  }
  orders[0] = orders[1] = orders[2] = _spaceOrder;
}

FuncSpaceData2 FuncSpaceData2::getForNonSerendipitySpace() const {
  if (!_serendipity) return *this;
  if (_parentType == kvMsh::TYPE_PYR)
    return FuncSpaceData2(_parentType, _pyramidalSpace, _nij, _nk, false);
  return FuncSpaceData2(_parentType, _spaceOrder, false);
}

bool FuncSpaceData2::operator<(const FuncSpaceData2& other) const {
  return std::tie(_parentType, _spaceOrder, _nij, _nk, _pyramidalSpace) <
         std::tie(other._parentType, other._spaceOrder, other._nij, other._nk,
                  other._pyramidalSpace);
}

bool FuncSpaceData2::operator==(const FuncSpaceData2& other) const {
  return std::tie(_parentType, _spaceOrder, _serendipity, _nij, _nk, _pyramidalSpace) ==
         std::tie(other._parentType, other._spaceOrder, other._serendipity, other._nij, other._nk,
                  other._pyramidalSpace);
}
