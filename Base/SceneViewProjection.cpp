/*
 * The one out-of-line virtual, which gives the vtable a home.
 */
#include "SceneViewProjection.h"

namespace Viraz {

SceneViewProjection::~SceneViewProjection() = default;

}  // namespace Viraz
