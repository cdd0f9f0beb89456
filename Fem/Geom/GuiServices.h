#pragma once

#include "Geom/HostServices.h"

namespace Geom {

/// The host services under the name the mesh feature still asks them by.
using GuiServices = HostServices;

}  // namespace Geom
