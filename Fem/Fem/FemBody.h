#pragma once

#include "Geom/ShapeFeature.h"

namespace Fem {

/// A body object: a shape feature that computes and checks nothing of its own.
class FemBody : public Geom::ShapeFeature {
  KV_PROPERTY_HEADER()

 public:
  FemBody() = default;
  ~FemBody() override = default;

  /// A body's properties get no handling of the body's own, but a count of integration points
  /// the project file cannot give back is refused as a part refuses it.
  void on_changed(const Obj::Property* property) override { refuseUnusableIntegrationPoints(property); }
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBody"; }
  bool always_run() const override { return Geom::ShapeFeature::always_run(); }
  int check_input() override { return 0; }
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
  void on_project_restored() override {}
};

}  // namespace Fem
