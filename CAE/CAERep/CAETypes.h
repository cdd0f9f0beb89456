#pragma once

// The condition kinds and the smaller enumerations of the case parts. The numbers of BCType,
// eContactType and eContactFormulation are stored in case files: never renumber them.

#include "CAEEnums.h"

#include <cstdint>

namespace kvCAE {

/// The kind of a boundary, body or initial condition.
enum BCType : std::int32_t {
  BC_UNDEFINED = 0,
  BC_FIXED_SUPPORT = 1,
  BC_DISPLACEMENT = 2,
  BC_FORCE = 3,
  BC_PRESSURE = 4,
  BC_BODY_FORCE = 5,
  BC_BODY_ACCELERATION = 6,
  BC_BODY_VELOCITY = 7,
  BC_PERIODIC = 10,
  BC_NODAL_FORCE = 11,
  BC_VELOCITY = 13,
  BC_ACCELERATION = 14,
  BC_EARTH_GRAVITY = 15,
  BC_ROTATIONAL_VELOCITY = 16,
  BC_FIXED_ROTATION = 17,
  BC_REMOTE_DISPLACEMENT = 19,
  BC_REMOTE_FORCE = 20,
  BC_TEMPERATURE = 21,
  BC_CONVECTION = 22,
  BC_RADIATION = 23,
  BC_HEAT_FLOW = 24,
  BC_PERFECTLY_INSULATED = 25,
  BC_HEAT_FLUX = 26,
  BC_NODAL_HEAT_FLUX = 27,
  BC_INTERNAL_HEAT_GENERATION = 28,
  BC_SPRING = 40,
  BC_EM_GROUND = 41,
  BC_VOLTAGE = 42,
  BC_CHARGE = 43,
  BC_SURFACE_CHARGE_DENSITY = 44,
  BC_CHARGE_DENSITY = 45,
  BC_CURRENT = 46,
  BC_SURFACE_CURRENT_DENSITY = 47,
  BC_CURRENT_DENSITY = 48,
  BC_ELECTRIC_FIELD = 49,
  BC_EM_PEC = 50,
  BC_EM_INSULATING = 51,
  BC_POLARIZATION = 52,
  BC_POINT_CHARGE = 53,
  BC_CURRENT_PULSE = 54,
  BC_EM_ABSORBING = 55,
  BC_EM_PMC = 56,
  BC_MAGNETIC_VECTOR_POTENTIAL = 61,
  BC_MAGNETIC_FLUX_DENSITY = 62,
  BC_MAGNETIC_CURRENT_DENSITY = 64,
  BC_BODY_MAGNETIZATION = 65,
  BC_SURFACE_CURRENT = 66,
  BC_CURRENT_RING = 68,
  BC_CYLINDRICAL_MAGNET = 69,
  BC_EM_TERMINAL = 87,
  BC_LUMPED_PORT = 88,
  BC_WAVE_PORT = 89,
  BC_EM_ZERO_CHARGE = 90,
  BC_EM_CONDUCTIVITY = 91,
  BC_EM_FLOATING = 92,
  BC_EM_TANGENTIAL_H = 93,
  BC_SYMMETRY = 94,
  BC_EM_RADIATION = 95,
  BC_EM_IMPEDANCE = 96,
  BC_EM_VOLTAGE_DROP = 97,
  BC_EM_SINK = 98,
  BC_ACCELERATION_ALT = 102,
  BC_EULER_WALL = 201,
  BC_ISOTHERMAL_WALL = 202,
  BC_FARFIELD = 203,
  BC_INLET = 204,
  BC_OUTLET = 205,
  BC_FREE_STREAM = 206,
  BC_ADAPTIVE_MESH_REGION = 301,
  BC_INITIAL_TEMPERATURE = 302,
  BC_INITIAL_VELOCITY = 303,
  BC_INITIAL_ACCELERATION = 304,
  BC_INITIAL_PRESSURE = 305,
  BC_KINETIC_ENERGY = 306,
  BC_KINETIC_ENERGY_DISSIPATION = 307,
  BC_INITIAL_DISPLACEMENT = 308,
  BC_MD_ENSEMBLE = 402,
  BC_MD_BODY_TEMPERATURE = 403,
  BC_MD_POUR_PARTICLES = 404
};

/// True for 0 (no kind yet) and every number of BCType; the case file refuses other numbers.
bool isKnownBCType(std::int64_t value);

/// A further kind of a load-step row (inlet and outlet variants of the flow decks); 0 unless given.
enum BCSubType : std::int32_t { BC_SUBTYPE_NONE = 0 };

enum eContactType : std::int32_t {
  CONTACT_UNDEFINED = 0,
  CONTACT_BONDED = 1,
  CONTACT_FRICTIONLESS = 2,
  CONTACT_FRICTIONAL = 3,
  CONTACT_SELF = 4
};

enum eContactFormulation : std::int32_t {
  FORMULATION_UNDEFINED = 0,
  FORMULATION_LAGRANGE = 1,
  FORMULATION_AUGMENTED_LAGRANGE = 2,
  FORMULATION_PENALTY = 3
};

enum eViscosityType : std::int32_t { VISCOSITY_DYNAMIC = 1, VISCOSITY_KINEMATIC = 2 };
enum ePrandtlNumberType : std::int32_t { PRANDTL_LAMINAR = 1, PRANDTL_TURBULENT = 2 };

/// The entity kind of an OpenRadioss time-history request.
enum TimeHistoryType : std::int32_t {
  TH_PART = 2,
  TH_NODE = 3,
  TH_SHELL3 = 5,
  TH_BRICK = 6,
  TH_RIGID_BODY = 17,
  TH_INTERFACE = 20
};

// Molecular-dynamics settings stored by the case parts; their LAMMPS words are given by the
// LAMMPS writers of the case parts.
enum MdPairStyle : std::int32_t { MD_PAIR_NONE = 0 };  ///< 1 to 289, the LAMMPS pair styles
enum MdEnsemble : std::int32_t { MD_ENSEMBLE_NONE = 0 };  ///< 1 to 39, the integration fixes
enum IndentStyle : std::int32_t { INDENT_NONE = 0, INDENT_SPHERE = 1, INDENT_CYLINDER = 2, INDENT_CONE = 3, INDENT_PLANE = 4 };
enum MdGlobalBoundary : std::int32_t {
  MD_BOUNDARY_NONE = 0, MD_BOUNDARY_P = 1, MD_BOUNDARY_F = 2, MD_BOUNDARY_S = 3,
  MD_BOUNDARY_M = 4, MD_BOUNDARY_FS = 5, MD_BOUNDARY_FM = 6
};
enum MdNeighborStyle : std::int32_t { MD_NEIGHBOR_NONE = 0, MD_NEIGHBOR_BIN = 1, MD_NEIGHBOR_NSQ = 2, MD_NEIGHBOR_MULTI = 3, MD_NEIGHBOR_MULTI_OLD = 4 };
enum CommunicationModeType : std::int32_t { COMM_MODE_NONE = 0, COMM_MODE_SINGLE = 1, COMM_MODE_MULTI = 2 };
enum MDVelocityStyle : std::int32_t {
  MD_VELOCITY_NONE = 0, MD_VELOCITY_CREATE = 1, MD_VELOCITY_SET = 2, MD_VELOCITY_SCALE = 3,
  MD_VELOCITY_RAMP = 4, MD_VELOCITY_ZERO = 5
};
enum MDLookType : std::int32_t { MD_LOOK_NONE = 0, MD_LOOK_ALL = 1, MD_LOOK_LOCAL = 2, MD_LOOK_GEOM = 3 };
enum RegionUnitsValue : std::int32_t { REGION_UNITS_NONE = 0, REGION_UNITS_BOX = 1, REGION_UNITS_LATTICE = 2 };
enum LatticeStyle : std::int32_t { LATTICE_NONE = 0 };  ///< 1 sc ... 9 custom

}  // namespace kvCAE
