#pragma once

// The boundary conditions of a case, keyed by their object ids.

#include "CAEBC.h"
#include "CAEBase.h"

#include <map>
#include <vector>

namespace kvCAE {

class DeckUnitSystem;

namespace Radioss {
class CurveNumbers;
}


class CAEBCS : public CAEBase {
 public:
  CAEBCS() = default;
  ~CAEBCS() override;

  const char* getName() const override { return "CAEBCS"; }
  void write(Json::Value& object) override;
  void read(Json::Value& object) override;

  void clear();
  /// Stores the condition under its own id; a different one held there is deleted.
  void addBC(CAEBC* bc);
  /// Replaces the conditions; with vectors of different or no length the set stays empty and
  /// the conditions handed over are deleted. The vectors may hold the set's own conditions:
  /// those are kept, a condition given under several ids under the first, and every condition
  /// not kept is deleted once.
  void setBCs(const std::vector<unsigned>& ids, const std::vector<CAEBC*>& bcs);
  const std::map<unsigned, CAEBC*>& getBCs() const { return conditions; }
  void getBCs(std::vector<unsigned>& ids, std::vector<CAEBC*>& bcs) const;
  bool hasThermal() const;

  /// The cards of the conditions; the reason of a refusal in `why` as for CAEBC::writeToRadioss.
  bool writeToRadioss(std::ofstream& deck, const Radioss::CurveNumbers* curves = nullptr,
                      const DeckUnitSystem* units = nullptr, std::string* why = nullptr);
  void writeToLammps(std::ofstream& deck, double lengthFactor);
  bool write_ngsolve_json(nlohmann::json& config);
  bool write_palace_json(nlohmann::json& config);

 private:
  void store(unsigned id, CAEBC* bc);
  std::map<unsigned, CAEBC*> conditions;
};

}  // namespace kvCAE
