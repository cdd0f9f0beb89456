#pragma once

// One contact of a case: its kind, friction, formulation and sliding. The contact surfaces are
// named after the contact id in the mesh file ("Target_Surface_" and "Master_Surface_").

#include "CAETypes.h"

#include <fstream>
#include <string>

namespace Json {
class Value;
}

namespace kvCAE {

class CAEContact {
 public:
  explicit CAEContact(unsigned id);
  CAEContact(unsigned id, const std::string& name, eContactType type);
  CAEContact(unsigned id, const std::string& name, eContactType type, double friction,
             eContactFormulation formulation, bool finiteSliding);

  std::string getFSTRFormulationString();
  std::string getFSTRSlidingString() const;
  std::string getAbaqusSlidingString() const;
  std::string getContactTypeString();

  /// The OpenRadioss interface cards of the contact. `lengthUnit` is the length of the deck's
  /// unit in metres (0.001 for a deck in millimetres): a frictional contact's minimum gap is
  /// 0.1 mm in that unit. `massUnit` is the mass of the deck's unit in kilograms (1000 for one in
  /// tonnes); with the deck's second it makes the deck's stiffness unit, in which a self
  /// contact's minimum stiffness is 1000 N/m. False, with nothing written, for a frictionless
  /// contact without a formulation, a frictional or self contact whose coefficient is negative
  /// or no number, a surface number beyond the card's field or a unit that is not positive; the
  /// reason, but for a unit, in `why` where given.
  bool writeToRadioss(std::ofstream& deck, double lengthUnit = 0.001, double massUnit = 1000.0,
                      std::string* why = nullptr);
  /// The Abaqus cards of the contact. `lengthScale` is the length of the deck's unit in metres
  /// (1 for a deck in metres, 0.001 for one in millimetres); a tie's position tolerance is its
  /// reach (at least 0.01 mm) in that unit. A frictional contact of coefficient 0 gets no
  /// friction card. False, with nothing written, for a scale that is not positive or a
  /// frictional contact whose coefficient is negative or no number.
  ///
  /// `modulus` (CalculiX only; 0 for none) is the Young's modulus, in the deck's units, from which
  /// ccx takes the contact's stiffness and stick slope when the cards give none: 50 and 0.5 times
  /// it per unit length of the deck. A deck that is not in millimetres states them as ccx takes
  /// them in one, so that the contact does not turn 1000 times softer in a deck in metres.
  ///
  /// A tie's reach or a stated stiffness that overflows in the deck's units is false too, as is a
  /// friction coefficient that is no number of 0 or more, with nothing written and the reason in
  /// `why` where given.
  bool writeToAbaqus(std::ofstream& deck, double lengthScale, double modulus = 0.0, std::string* why = nullptr);

  void write(Json::Value& object);
  void read(Json::Value& object);

  unsigned id = 0;
  std::string name = "unnamed";
  eContactType contactType = CONTACT_UNDEFINED;
  double friction = 0.1;
  eContactFormulation formulation = FORMULATION_UNDEFINED;
  bool finiteSliding = false;
  double normalTolerance = 1e-5;
  double tangentialTolerance = 0.001;
  double normalPenalty = 1000;
  double tangentialPenalty = 1000;
  bool selfGeometry = false;
  /// How far, in metres, a node of a bonded contact's target side may lie from the master side
  /// and still be tied: the distance within which the faces were taken as touching. The faces
  /// of a joint meshed apart lie off each other by the sag of the cells where they are curved.
  /// 0.01 mm when it is smaller, not a number or unset.
  double tieReach = 0.0;
};

}  // namespace kvCAE
