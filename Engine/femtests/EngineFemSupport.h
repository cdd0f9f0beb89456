#pragma once

// What the FEM tests of the engine share: the engine started once per test process with the
// FEM model registered on top, as the embedding program registers it, and calls of the
// engine's methods with JSON arguments.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QJsonDocument>
#include <QJsonObject>

#include "EngineTestSupport.h"
#include "Fem/AppFemModel.h"
#include "Geom/AppGeometry.h"
#include "KvEngine.h"
#include "MaterialHub.h"
#include "Mesh/MeshFeature.h"
#include "UnitsHub.h"

namespace enginefem {

inline enginetest::Call call(const std::string& method, const QJsonObject& args = {}) {
  return enginetest::call(method, QJsonDocument(args).toJson(QJsonDocument::Compact).constData());
}

/// The engine in batch mode with the FEM model on top, once per test process.
inline void ensureFemEngine() {
  static const bool started = [] {
    const std::string home = enginetest::freshFolder("home");
    setenv("KORVAN_USER_HOME", home.c_str(), 1);
    unsetenv("KORVAN_USER_DATA");
    unsetenv("KORVAN_USER_TEMP");
    setenv("TMPDIR", home.c_str(), 1);
    EXPECT_EQ(KvEngine_init(1, 0, nullptr), 0) << KvEngine_last_error();
    EXPECT_EQ(KvEngine_init_model_types(), 0) << KvEngine_last_error();
    kvUnit::UnitsHub::initialize();
    kvMat::MaterialHub::initialize(0);
    Geom::AppGeometry::initGeometry();
    Mesh::initMesh();
    Fem::AppFemModel::initFem();
    return true;
  }();
  (void)started;
}

}  // namespace enginefem
