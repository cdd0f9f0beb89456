#pragma once

namespace kvMsh {

/// Parent types (element families) of the MSH element numbering.
enum ParentType {
  TYPE_PNT = 1,
  TYPE_LIN = 2,
  TYPE_TRI = 3,
  TYPE_QUA = 4,
  TYPE_TET = 5,
  TYPE_PYR = 6,
  TYPE_PRI = 7,
  TYPE_HEX = 8
};

/// The MSH element-type numbers of every family from order 0 to 6, complete and serendipity,
/// with their properties. A number outside the table is unknown: its parent type and
/// dimension are -1, its order, node counts and serendipity code 0; no message is given, the
/// callers report what they cannot do with it.
namespace ElementType {

int getParentType(int type);
int getOrder(int type);
int getDimension(int type);
/// Number of nodes.
int getNumVertices(int type);
/// Number of corner nodes of the family.
int getNumPrimaryVertices(int type);
/// 0: a complete element only; 1: the complete and the serendipity element of this family
/// and order have the same nodes; 2: a serendipity element only.
int getSerendipity(int type);
/// The MSH number of the family and order (the serendipity element when `serendip` is set
/// and one exists); 0, with a message, when the table has none. Points give 15 whatever
/// the order.
int getType(int parentType, int order, bool serendip = false);

}  // namespace ElementType
}  // namespace kvMsh
