#pragma once

namespace Md {

/// Registers the solution, its result kind and the mesh group of the molecular-dynamics model
/// (after the MD project and the result base) and fills the hooks through which the MD project,
/// its conditions and the result base reach them.
void initMdRun();

}  // namespace Md
