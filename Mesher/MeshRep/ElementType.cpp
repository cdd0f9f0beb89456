/*
 * Answers questions about MSH element numbers from one constant table, and finds the number for a
 * family and order. The property getters share a binary search by number, so a new row must keep
 * the table sorted, while getType scans the rows and chooses between complete and serendipity
 * entries. An unknown number gives a getter's silent fallback value, whereas getType reports its
 * failure through Msg.
 */
#include "ElementType.h"

#include <iterator>

#include "Msg.h"

namespace kvMsh::ElementType {

namespace {

struct TypeInfo {
  int type;
  int parent;
  int order;
  int dim;
  int numNodes;
  // Corner count of the family, also for order 0: type 85 has 1 node but 3 here, so this can
  // exceed numNodes.
  int numPrimary;
  int serendipity;
};

// Sorted by MSH number.
constexpr TypeInfo kTypes[] = {
    {1, 2, 1, 1, 2, 2, 1},     {2, 3, 1, 2, 3, 3, 1},    {3, 4, 1, 2, 4, 4, 1},
    {4, 5, 1, 3, 4, 4, 1},     {5, 8, 1, 3, 8, 8, 1},    {6, 7, 1, 3, 6, 6, 1},
    {7, 6, 1, 3, 5, 5, 1},     {8, 2, 2, 1, 3, 2, 1},    {9, 3, 2, 2, 6, 3, 1},
    {10, 4, 2, 2, 9, 4, 0},    {11, 5, 2, 3, 10, 4, 1},  {12, 8, 2, 3, 27, 8, 0},
    {13, 7, 2, 3, 18, 6, 0},   {14, 6, 2, 3, 14, 5, 0},  {15, 1, 0, 0, 1, 1, 1},
    {16, 4, 2, 2, 8, 4, 2},    {17, 8, 2, 3, 20, 8, 2},  {18, 7, 2, 3, 15, 6, 2},
    {19, 6, 2, 3, 13, 5, 2},   {20, 3, 3, 2, 9, 3, 2},   {21, 3, 3, 2, 10, 3, 0},
    {22, 3, 4, 2, 12, 3, 2},   {23, 3, 4, 2, 15, 3, 0},  {24, 3, 5, 2, 15, 3, 2},
    {25, 3, 5, 2, 21, 3, 0},   {26, 2, 3, 1, 4, 2, 1},   {27, 2, 4, 1, 5, 2, 1},
    {28, 2, 5, 1, 6, 2, 1},    {29, 5, 3, 3, 20, 4, 0},  {30, 5, 4, 3, 35, 4, 0},
    {31, 5, 5, 3, 56, 4, 0},   {32, 5, 4, 3, 22, 4, 2},  {33, 5, 5, 3, 28, 4, 2},
    {36, 4, 3, 2, 16, 4, 0},   {37, 4, 4, 2, 25, 4, 0},  {38, 4, 5, 2, 36, 4, 0},
    {39, 4, 3, 2, 12, 4, 2},   {40, 4, 4, 2, 16, 4, 2},  {41, 4, 5, 2, 20, 4, 2},
    {42, 3, 6, 2, 28, 3, 0},   {47, 4, 6, 2, 49, 4, 0},  {52, 3, 6, 2, 18, 3, 2},
    {57, 4, 6, 2, 24, 4, 2},   {62, 2, 6, 1, 7, 2, 1},   {71, 5, 6, 3, 84, 4, 0},
    {79, 5, 6, 3, 34, 4, 2},   {84, 2, 0, 1, 1, 2, 1},   {85, 3, 0, 2, 1, 3, 1},
    {86, 4, 0, 2, 1, 4, 1},    {87, 5, 0, 3, 1, 4, 1},   {88, 8, 0, 3, 1, 8, 1},
    {89, 7, 0, 3, 1, 6, 1},    {90, 7, 3, 3, 40, 6, 0},  {91, 7, 4, 3, 75, 6, 0},
    {92, 8, 3, 3, 64, 8, 0},   {93, 8, 4, 3, 125, 8, 0}, {94, 8, 5, 3, 216, 8, 0},
    {95, 8, 6, 3, 343, 8, 0},  {99, 8, 3, 3, 32, 8, 2},  {100, 8, 4, 3, 44, 8, 2},
    {101, 8, 5, 3, 56, 8, 2},  {102, 8, 6, 3, 68, 8, 2}, {106, 7, 5, 3, 126, 6, 0},
    {107, 7, 6, 3, 196, 6, 0}, {111, 7, 3, 3, 24, 6, 2}, {112, 7, 4, 3, 33, 6, 2},
    {113, 7, 5, 3, 42, 6, 2},  {114, 7, 6, 3, 51, 6, 2}, {118, 6, 3, 3, 30, 5, 0},
    {119, 6, 4, 3, 55, 5, 0},  {120, 6, 5, 3, 91, 5, 0}, {121, 6, 6, 3, 140, 5, 0},
    {125, 6, 3, 3, 21, 5, 2},  {126, 6, 4, 3, 29, 5, 2}, {127, 6, 5, 3, 37, 5, 2},
    {128, 6, 6, 3, 45, 5, 2},  {132, 6, 0, 3, 1, 5, 1},  {137, 5, 3, 3, 16, 4, 2},
};

// Highest order in the table. A larger one skips the scan in getType and goes straight to the
// error message.
constexpr int kMaxOrder = 6;

// Narrows to the first row whose number is not below `type`, then checks for equality, because the
// numbers have gaps: 34 lands on the row of 36 and gives null. A number above 137 ends at the end
// of the table, which must be tested before the row is read.
const TypeInfo* find(int type) {
  const TypeInfo* first = std::begin(kTypes);
  const TypeInfo* last = std::end(kTypes);
  while (first < last) {
    const TypeInfo* mid = first + (last - first) / 2;
    if (mid->type < type)
      first = mid + 1;
    else
      last = mid;
  }
  return (first != std::end(kTypes) && first->type == type) ? first : nullptr;
}

}  // namespace

int getParentType(int type) {
  const TypeInfo* t = find(type);
  return t ? t->parent : -1;
}

// The fallback 0 is also the true order of types such as 15 and 84, so it does not prove that a
// number is unknown; the -1 of getParentType does.
int getOrder(int type) {
  const TypeInfo* t = find(type);
  return t ? t->order : 0;
}

int getDimension(int type) {
  const TypeInfo* t = find(type);
  return t ? t->dim : -1;
}

int getNumVertices(int type) {
  const TypeInfo* t = find(type);
  return t ? t->numNodes : 0;
}

int getNumPrimaryVertices(int type) {
  const TypeInfo* t = find(type);
  return t ? t->numPrimary : 0;
}

int getSerendipity(int type) {
  const TypeInfo* t = find(type);
  return t ? t->serendipity : 0;
}

int getType(int parentType, int order, bool serendip) {
  if (parentType == TYPE_PNT && order >= 0) return 15;
  if (order >= 0 && order <= kMaxOrder) {
    int complete = 0;
    for (const TypeInfo& t : kTypes) {
      if (t.parent != parentType || t.order != order) continue;
      // A complete row is only remembered, since a serendipity row may follow: for family 4 and
      // order 2 the scan meets 10 first, then returns 16 if `serendip` is set and 10 otherwise.
      if (t.serendipity == 2) {
        if (serendip) return t.type;
      } else {
        complete = t.type;
      }
    }
    if (complete) return complete;
  }
  Msg::Error("No element type of parent type %d and order %d%s.", parentType, order,
             serendip ? " (serendipity)" : "");
  return 0;
}

}  // namespace kvMsh::ElementType
