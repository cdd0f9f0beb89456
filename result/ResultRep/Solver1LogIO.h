#pragma once

#include <istream>
#include <string>

#include "BaseReader.h"

namespace kvRst {

class ResultObject;

/// The electromagnetic part of the in-house solver's log: it reads nothing.
class Solver1LogEM : public BaseReader {
 public:
  bool read_structrual_log(std::istream& is, ResultObject*) { return is.good(); }
  void structural_minmax_in(std::istream&, unsigned, ResultObject*) {}
  void structural_modal_minmax_in(std::istream&, ResultObject*) {}
};

/// The in-house solver's log: its presence is all that is read.
class Solver1LogIO : public BaseReader {
 public:
  Solver1LogIO() : mEM(new Solver1LogEM) {}
  ~Solver1LogIO() override { delete mEM; }
  Solver1LogIO(const Solver1LogIO&) = delete;
  Solver1LogIO& operator=(const Solver1LogIO&) = delete;
  bool read(const QString& path, ResultObject* object);
  /// The LogMaxMin export, as the FrontISTR log writes it.
  bool write(const std::string& path, int physics, int analysis, ResultObject* object);

 private:
  Solver1LogEM* mEM;
};

}  // namespace kvRst
