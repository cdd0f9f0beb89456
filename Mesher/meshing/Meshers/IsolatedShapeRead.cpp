/*
 * Runs a caller-supplied CAD reader in a child process and rebuilds its shapes in the parent. The
 * child packs numbers, presence flags and one binary compound into a byte string; the parent
 * unpacks them in that same order and throws Viraz::ExceptionHandler when the child fails or the
 * pieces do not agree. The two functions at the end look up the first failure recorded in an
 * exchange reader's session.
 */
#include "IsolatedShapeRead.h"

#include <filesystem>
#include <new>
#include <stdexcept>
#include <sstream>

#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <XSControl_Reader.hxx>
#include <XSControl_WorkSession.hxx>

#include "CADImportExport.h"
#include "ExceptionHandler.h"
#include "IsolatedRead.h"

namespace kvMsh {

IsolatedShapes readShapesIsolated(const char* path, const std::string& reader,
                                  const std::function<bool(IsolatedShapes&, std::string&)>& read,
                                  const std::string& lead) {
  // With an error_code, file_size does not throw for a missing file but returns the largest
  // uintmax_t; the limits below are then computed from 0 instead.
  std::error_code sizeError;
  const auto size = std::filesystem::file_size(path ? path : "", sizeError);
  // The lambda runs in the child, so whatever `read` changes in captured variables stays there:
  // only the bytes put in `out` come back, as o.data.
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        IsolatedShapes made;
        try {
          if (!read(made, out)) return false;
        } catch (const Viraz::ExceptionHandler& e) {
          out = e.what();
          return false;
        } catch (const Standard_Failure& e) {
          out = e.GetMessageString();
          if (out.empty()) out = lead + reader + " reader failed";
          return false;
        } catch (const std::bad_alloc&) {
          // bad_alloc is itself a std::exception, so it has to be caught before the general
          // handler to get its own message.
          out = lead + reader + " file " + (path ? path : "") + " needs more memory than the read may use";
          return false;
        } catch (const std::exception& e) {
          out = lead + reader + " file " + (path ? path : "") + " cannot be read: " + e.what();
          return false;
        }
        // One compound of the shapes that are there keeps the sub-shapes they share shared;
        // the flags put the null ones back in their places.
        TopoDS_Compound all;
        BRep_Builder builder;
        builder.MakeCompound(all);
        std::vector<std::uint8_t> present;
        for (const TopoDS_Shape& shape : made.shapes) {
          present.push_back(shape.IsNull() ? 0 : 1);
          if (!shape.IsNull()) builder.Add(all, shape);
        }
        std::ostringstream bytes;
        BinTools::Write(all, bytes);
        Viraz::ByteWriter writer(out);
        writer.putVector(made.numbers);
        writer.putVector(present);
        writer.putString(bytes.str());
        return true;
      },
      Viraz::IsolatedLimits::forExchangeFile(sizeError ? 0 : size));
  if (!o.ok()) {
    // After a refusal o.data holds the reason written to `out`, not packed shapes.
    if (o.kind == Viraz::IsolatedOutcome::Refused) throw Viraz::ExceptionHandler(o.data);
    // "... was not read within the time allowed", "... stopped the reading process on signal 11"
    throw Viraz::ExceptionHandler(lead + reader + " file " + (path ? path : "") + " " + o.describe());
  }

  IsolatedShapes got;
  Viraz::ByteReader in(o.data);
  std::vector<std::uint8_t> present;
  std::string bytes;
  in.getVector(got.numbers);
  in.getVector(present);
  in.getString(bytes);
  try {
    if (!in.atEnd()) {
      in.fail();
    } else {
      TopoDS_Shape all;
      std::istringstream stream(bytes);
      BinTools::Read(all, stream);
      TopoDS_Iterator it(all);
      // Flags 1, 0, 1 with a compound of A and B give A, null, B: a 0 adds an empty shape without
      // advancing the iterator.
      for (std::uint8_t here : present) {
        if (!here) {
          got.shapes.emplace_back();
        } else if (it.More()) {
          got.shapes.push_back(it.Value());
          it.Next();
        } else {
          // More set flags than shapes in the compound; the check after this loop catches the
          // opposite, shapes left over.
          in.fail();
          break;
        }
      }
      if (it.More()) in.fail();
    }
  } catch (const Standard_Failure&) {
    in.fail();
  }
  if (!in.good() || got.shapes.size() != present.size())
    throw Viraz::ExceptionHandler(lead + reader + " reader handed back no whole shapes");
  // The child writes and this side reads back a shape nested far beyond any assembly, which
  // every later walk down it and its release would go down a call per level: it is refused
  // here, such a shape let go of a level at a time.
  std::string tooDeep;
  // The call stands in the if's initialiser so that it runs on every shape, even once a reason is
  // known; only the first reason is kept.
  for (TopoDS_Shape& shape : got.shapes)
    if (std::string why = tooDeeplyNestedShape(shape); tooDeep.empty()) tooDeep = why;
  if (!tooDeep.empty())
    throw Viraz::ExceptionHandler(lead + reader + " file " + (path ? path : "") + " is damaged: " + tooDeep);
  return got;
}

std::string firstRecordFailure(const Handle(XSControl_WorkSession) & session) {
  if (session.IsNull()) return std::string();
  Interface_CheckIterator checks = session->ModelCheckList();
  // CFail counts from 1, hence the NbFails test before it.
  for (checks.Start(); checks.More(); checks.Next())
    if (checks.Value()->HasFailed() && checks.Value()->NbFails() > 0) return checks.Value()->CFail(1);
  return std::string();
}

// An empty result also covers a missing or empty model, so it does not prove that anything was
// loaded.
std::string recordLoadFailure(XSControl_Reader& reader) {
  const Handle(Interface_InterfaceModel) model = reader.Model();
  if (model.IsNull() || model->NbEntities() == 0) return std::string();
  return firstRecordFailure(reader.WS());
}

}  // namespace kvMsh
