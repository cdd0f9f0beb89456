#pragma once

// Reading exchange files (STEP, IGES, BREP) in a child process. Open CASCADE's readers can crash
// or go round for ever on a damaged file; the reading and the transfer run in a child within the
// limits for the file's size, which hands the shapes back in the shape kernel's exact binary
// form. A file that crashes, stalls or exhausts the child is refused with an error.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <Standard_Handle.hxx>
#include <TopoDS_Shape.hxx>

class XSControl_Reader;
class XSControl_WorkSession;

namespace kvMsh {

/// What a reading hands back: its shapes in order (null ones kept in their place) and a few
/// whole numbers of its own.
struct IsolatedShapes {
  std::vector<TopoDS_Shape> shapes;
  std::vector<std::int64_t> numbers;
};

/// Runs `read` on the file in a child process. `read` fills its first argument and returns
/// true, or sets its second argument to the reason and returns false; a Viraz::ExceptionHandler
/// or an Open CASCADE failure leaving it refuses the file with its message. Returns what it
/// filled; every failure, the child's crash or stall among them, is a Viraz::ExceptionHandler:
/// the reason of a refusal unchanged, otherwise `lead` followed by "<reader> file <path> ..."
/// (a crash, a stall, a shape nested too deep) or "<reader> reader ..." (what came back is not
/// whole, the reader failed without a word).
IsolatedShapes readShapesIsolated(const char* path, const std::string& reader,
                                  const std::function<bool(IsolatedShapes&, std::string&)>& read,
                                  const std::string& lead = "-=*Error: the ");

/// The first failure that loading a file's records left in an exchange reader's session (a
/// reference to a record the file does not hold, a record it cannot make out); empty when there
/// is none. The STEP reader leaves out what such a record belongs to (a whole solid of several)
/// and transfers the rest as if the file were whole.
std::string firstRecordFailure(const Handle(XSControl_WorkSession) & session);

/// The same for a reader that loaded at least one record; empty when it loaded none.
std::string recordLoadFailure(XSControl_Reader& reader);

}  // namespace kvMsh
