#pragma once

// Reading STEP and IGES files in a child process. Open CASCADE's exchange readers can crash or
// go round for ever on a damaged file; the reading and the transfer run in a child within the
// limits for the file's size, which hands the shapes back in the shape kernel's exact binary
// form. A file that crashes, stalls or exhausts the child is refused with an error.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

class XSControl_Reader;

namespace Geom {

/// What a reading hands back: its shapes in order (null ones kept in their place) and a few
/// whole numbers of its own.
struct IsolatedShapes {
  std::vector<TopoDS_Shape> shapes;
  std::vector<std::int64_t> numbers;
};

/// Runs `read` on the file in a child process. `read` fills its first argument and returns
/// true, or sets its second argument to the reason and returns false; a Viraz::ExceptionHandler
/// or an Open CASCADE failure leaving it refuses the file with its message. Returns what it
/// filled; every failure, the child's crash or stall among them, is a Viraz::ExceptionHandler
/// (the reason of a refusal unchanged; a crash or stall "-=*Error: the <reader> file <path> ...").
IsolatedShapes readShapesIsolated(const char* path, const std::string& reader,
                                  const std::function<bool(IsolatedShapes&, std::string&)>& read);

/// The first failure that loading a file's records left in the exchange reader (a reference to a
/// record the file does not hold, a record it cannot make out); empty when there is none or when
/// it loaded no record at all. The STEP reader leaves out what such a record belongs to (a whole
/// solid of several) and transfers the rest as if the file were whole.
std::string recordLoadFailure(XSControl_Reader& reader);

}  // namespace Geom
