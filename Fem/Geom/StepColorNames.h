#pragma once

#include <map>

#include <Quantity_Color.hxx>
#include <XSControl_WorkSession.hxx>

namespace Geom {

/// The colours that a loaded and transferred STEP file's styles give to its shapes, keyed by
/// the shape's hash (TopoDS_Shape::HashCode(INT_MAX): topology and location, not
/// orientation); each colour is logged. False when the styles cannot be loaded (the map stays
/// as it was).
bool ReadColors(const Handle(XSControl_WorkSession)& workSession, std::map<int, Quantity_Color>& colors);
/// Logs the names of the products and of the assembly occurrences of the file; always true.
bool ReadNames(const Handle(XSControl_WorkSession)& workSession);

}  // namespace Geom
