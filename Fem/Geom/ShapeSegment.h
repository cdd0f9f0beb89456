#pragma once

#include <string>

#include <TopoDS_Shape.hxx>

#include "AdvancedTopoData.h"

namespace Geom {

/// One sub-shape of a geometry shape, handed out by name (Face3, Edge12, Vert5).
class ShapeSegment : public Data::Segment {
  KV_TYPESYSTEM_HEADER()

 public:
  ShapeSegment();
  explicit ShapeSegment(const TopoDS_Shape& shape);
  ~ShapeSegment() override;

  std::string get_name() const override;

  TopoDS_Shape Shape;
};

}  // namespace Geom
