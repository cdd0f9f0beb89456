/*
 * Hands a solver's result file to the matching reader, which is created on the stack for that one
 * call, so no state passes from one read to the next. The reads into a ResultObject pass a step
 * number along with it, while those into a ResultDataSet pass none, as the caller has already
 * picked the set. The print variants take only a path and have no result to fill. Parsing and
 * error detection happen in the readers, whose answers the bool methods return, except where noted
 * below.
 */
#include "ResultReader.h"

#include "CalculiXDatReader.h"
#include "CalculiXFrdReader.h"
#include "AvsReader.h"
#include "ElmerRstReader.h"
#include "FrontAsciiReader.h"
#include "Su2Readers.h"
#include "LammpsReaders.h"
#include "RadiossAnimReader.h"

namespace kvRst {

bool ResultReader::read_frontbin_result(const QString& path, unsigned step,
                                        ResultObject* result) const {
  FrontBinReader reader;
  // The two Front readers take the result before the step, the other readers here the step before
  // the result.
  return reader.read(path, result, step);
}

bool ResultReader::read_frontascii_result(const QString& path, unsigned step, ResultObject* result,
                                          std::vector<unsigned> unsolved) const {
  FrontAsciiReader reader;
  // The ids must be set before the read, since the reader lives only for this call; the by-value
  // vector is moved, not copied again.
  reader.setUnsolvedNodes(std::move(unsolved));
  return reader.read(path, result, step);
}

bool ResultReader::read_calculix_dat_result(const QString& path, unsigned step,
                                            ResultObject* result) const {
  CalculiXDatReader reader;
  return reader.read(path, step, result);
}

bool ResultReader::read_calculix_dat_result(const QString& path, ResultDataSet* set) {
  CalculiXDatReader reader;
  return reader.read(path, set);
}

void ResultReader::read_calculix_dat_to_print(const QString& path) const {
  CalculiXDatReader reader;
  reader.read_to_print(path);
}

bool ResultReader::read_calculix_result(const QString& path, unsigned step,
                                        ResultObject* result) const {
  // Only the end of the path decides, not the file's content: "RUN.FRD" matches, "run.frd.txt"
  // goes to the data-file reader.
  if (path.endsWith(QLatin1String(".frd"), Qt::CaseInsensitive)) {
    CalculiXFrdReader reader;
    return reader.read(path, step, result);
  }
  CalculiXDatReader reader;
  return reader.read(path, step, result);
}

bool ResultReader::read_radioss_anim_result(const QString& path, unsigned step,
                                            ResultObject* result) {
  RadiossAnimReader reader;
  return reader.read(path, step, result);
}

bool ResultReader::read_radioss_anim_to_print(const QString& path) {
  RadiossAnimReader reader;
  reader.read_radioss_anim_to_print(path);
  // True says only that the call returned; the reader's outcome is not passed on.
  return true;
}

bool ResultReader::read_lammps_dump_visual(const QString& path, unsigned step,
                                           ResultObject* result) {
  LammpsDumpReader reader;
  return reader.read(path, step, result);
}

bool ResultReader::read_lammps_dump_to_file(const QString& path, ResultObject* result,
                                            const QString& outPath) {
  LammpsDumpReader reader;
  return reader.read_to_file(path, result, outPath);
}

bool ResultReader::read_su2_vtu_result(const QString& path, unsigned step,
                                       ResultObject* result) const {
  Su2VtuReader reader;
  return reader.read(path, step, result);
}

bool ResultReader::read_su2_vtu_result(const QString& path, ResultDataSet* set) {
  Su2VtuReader reader;
  return reader.read(path, set);
}

void ResultReader::read_su2_vtu_to_print(const QString& path) const {
  Su2VtuReader reader;
  reader.read_su2_vtu_to_print(path);
}

bool ResultReader::read_avs_visual(const QString& path, ResultDataSet* set, bool reorder) const {
  AvsReader reader;
  return reader.read(path, set, reorder);
}

bool ResultReader::read_elmer_result(const QString& path, unsigned step, ResultObject* result) const {
  // A null result ends here with false, before any reader is created.
  if (!result) return false;
  ElmerRstReader reader;
  return reader.read(path, step, result);
}

}  // namespace kvRst
