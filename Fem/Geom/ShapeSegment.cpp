/*
 * Wraps one TopoDS_Shape as a Data::Segment; get_name() gives an empty string whichever
 * constructor made the object.
 */
#include "ShapeSegment.h"

KV_TYPESYSTEM_SOURCE(Geom::ShapeSegment, Data::Segment)

namespace Geom {

ShapeSegment::ShapeSegment() = default;
ShapeSegment::ShapeSegment(const TopoDS_Shape& shape) : Shape(shape) {}
ShapeSegment::~ShapeSegment() = default;
std::string ShapeSegment::get_name() const { return std::string(); }

}  // namespace Geom
