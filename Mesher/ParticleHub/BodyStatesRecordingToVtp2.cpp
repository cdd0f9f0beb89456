/*
 * Turns the current particle state of each body that is marked as updated into one ASCII VTP file.
 * Each body passes through two stages: its counts and values are first checked against the Int32
 * and Float32 ranges, and only then is a file opened, filled and committed. A refused body
 * therefore never touches the disk. Failures travel up as a text in `error`, are counted in
 * failed_ and do not stop the bodies that follow.
 */
#include "BodyStatesRecordingToVtp2.h"

#include <iostream>
#include <limits>
#include <stdexcept>

#include "BaseParticles.h"
#include "ParticleFileOutput.h"

namespace SPH {

namespace {

using kvSPH::appendFixed9;
using kvSPH::appendInteger;

// The tail begins with the quote that closes the Name attribute and ends with the ">" of the tag,
// so a caller supplies type and component count in one piece. The name is escaped because a
// variable name may hold characters that would break the XML.
void header(std::string& b, const std::string& name, const char* tail) {
  b += "    <DataArray Name=\"";
  b += kvSPH::xmlEscapeAttribute(name);
  b += tail;
  b += "\n    ";
}

void footer(std::string& b) { b += "\n    </DataArray>\n"; }

/// False, with the reason in `error`, when a value of the `count` values of particle i of the
/// variable lies beyond what its Float32 array holds.
bool withinFloat32(const std::string& name, std::size_t i, const double* values, int count,
                   std::string& error) {
  // Only finite values can fail here: nan and inf pass, since VTK's reader accepts them.
  for (int k = 0; k < count; ++k)
    if (kvSPH::beyondFloat32(values[k])) {
      error = "variable " + name + " of particle " + std::to_string(i) + " holds ";
      kvSPH::appendGeneral9(error, values[k]);
      error += ", beyond the Float32 range of a VTP file";
      return false;
    }
  return true;
}

}  // namespace

void BodyStatesRecordingToVtp2::writeWithFileName(const std::string& sequence) {
  // The count covers one call, so it starts again from zero with each frame.
  failed_ = 0;
  for (SPHBody* body : bodies_) {
    if (body->checkNewlyUpdated() && state_recording_) {
      const std::string path = io_environment_.getOutputFolder() + "/" +
                               kvSPH::safeFileNamePart(body->getName()) + "_" + sequence + ".vtp";
      std::string error;
      bool ok = false;
      // An exception, for instance from the lookup of the particles or of a variable, is turned
      // into a failure of this body alone, so the remaining bodies still get their files.
      try {
        ok = writeBody(*body, path, error);
      } catch (const std::exception& e) {
        error = e.what();
      }
      if (!ok) {
        ++failed_;
        std::cerr << "Error: particle body " << body->getName() << " was not written: " << error
                  << std::endl;
      }
    }
    // Outside the condition on purpose of the contract: the mark also goes when recording is
    // switched off or the write failed, so a failed frame is not tried again until the body is
    // updated anew.
    body->setNotNewlyUpdated();
  }
}

bool BodyStatesRecordingToVtp2::writeBody(SPHBody& body, const std::string& path,
                                          std::string& error) {
  BaseParticles& particles = body.getBaseParticles();
  const std::size_t n = particles.TotalRealParticles();
  // The largest number in the file is the last vertex offset, which equals n, so n = 2147483647
  // still fits although the ids end one lower.
  if (n > kvSPH::kMaxInt32Value) {
    error = std::to_string(n) + " particles do not fit a VTP file's Int32 arrays";
    return false;
  }
  const Vecd* pos = particles.getVariableDataByName<Vecd>("Position");
  const auto& unsignedVars = particles.getVariablesToWrite<std::size_t>();
  const auto& intVars = particles.getVariablesToWrite<int>();
  const auto& realVars = particles.getVariablesToWrite<Real>();
  const auto& vecVars = particles.getVariablesToWrite<Vecd>();
  const auto& matVars = particles.getVariablesToWrite<Matd>();
  // Unsigned values are wider than the Int32 array they go to, so each is tested; the signed ones
  // are written without a test. One value of 2147483648 refuses the whole body.
  for (const auto* v : unsignedVars)
    for (std::size_t i = 0; i < n; ++i)
      if (v->data[i] > kvSPH::kMaxInt32Value) {
        error = "variable " + v->name + " holds " + std::to_string(v->data[i]) +
                ", beyond the Int32 range of the file";
        return false;
      }
  const auto position = [pos](std::size_t i, double& x, double& y, double& z) {
    x = pos[i][0];
    y = pos[i][1];
    z = pos[i][2];
  };
  // An empty text means that all positions fit, so `error` is clean again for the checks below.
  error = kvSPH::positionsBeyondFloat32(n, position);
  if (!error.empty()) return false;
  // Every real value is tested before the writer is opened, because a single finite value beyond
  // Float32 makes the whole file unreadable for VTK. Vectors and matrices are passed as 3 and 9
  // consecutive doubles.
  for (std::size_t i = 0; i < n; ++i) {
    for (const auto* v : realVars)
      if (!withinFloat32(v->name, i, &v->data[i], 1, error)) return false;
    for (const auto* v : vecVars)
      if (!withinFloat32(v->name, i, v->data[i].data(), 3, error)) return false;
    for (const auto* v : matVars)
      if (!withinFloat32(v->name, i, v->data[i].data(), 9, error)) return false;
  }

  kvSPH::SafeFileWriter w(path, false);  // a frame replaces a link planted at its name
  if (!w.open(error)) return false;
  // The callback runs right after the sorted ids, inside the open PointData element. Its `b` is
  // the writer's own buffer, so w.flushIfLarge() empties the very string being appended to, which
  // keeps memory bounded for large bodies. A failed flush is remembered by the writer and reported
  // by commit().
  kvSPH::writeVtpSkeleton(
      w, body.getName(), n, position,
      [&](std::string& b) {
        for (const auto* v : unsignedVars) {
          header(b, v->name, "\" type=\"Int32\" Format=\"ascii\">");
          for (std::size_t i = 0; i < n; ++i) {
            appendInteger(b, v->data[i]);
            b += ' ';
            w.flushIfLarge();
          }
          footer(b);
        }
        for (const auto* v : intVars) {
          header(b, v->name, "\" type=\"Int32\" Format=\"ascii\">");
          for (std::size_t i = 0; i < n; ++i) {
            appendInteger(b, v->data[i]);
            b += ' ';
            w.flushIfLarge();
          }
          footer(b);
        }
        for (const auto* v : realVars) {
          header(b, v->name, "\" type=\"Float32\" Format=\"ascii\">");
          for (std::size_t i = 0; i < n; ++i) {
            // Nine fixed decimals, unlike the nine significant digits of the positions: 0.25
            // becomes 0.250000000, and 1.5e-10 becomes 0.000000000.
            appendFixed9(b, v->data[i]);
            b += ' ';
            w.flushIfLarge();
          }
          footer(b);
        }
        for (const auto* v : vecVars) {
          header(b, v->name, "\" type=\"Float32\"  NumberOfComponents=\"3\" Format=\"ascii\">");
          for (std::size_t i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k) {
              appendFixed9(b, v->data[i][k]);
              b += ' ';
            }
            w.flushIfLarge();
          }
          footer(b);
        }
        for (const auto* v : matVars) {
          header(b, v->name, "\" type= \"Float32\"  NumberOfComponents=\"9\" Format=\"ascii\">");
          for (std::size_t i = 0; i < n; ++i) {
            // The nine components go out column by column: m[1] is row 1, column 0, and m[3] is
            // row 0, column 1.
            const double* m = v->data[i].data();  // column-major
            for (int k = 0; k < 9; ++k) {
              appendFixed9(b, m[k]);
              b += ' ';
            }
            w.flushIfLarge();
          }
          footer(b);
        }
      });
  // Until this succeeds the text stands only in the temporary file, so an earlier return or an
  // exception leaves the old frame in place.
  return w.commit(error);
}

}  // namespace SPH
