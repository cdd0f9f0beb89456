#pragma once

// The enumerations that the case model, the deck writers, the material writers and the models
// share. The numbers are stored in case files and projects: never renumber them. A number that is
// missing from an enumeration is not a valid value.

namespace kvCAE {

// The solver (or outside program) a case is prepared for; also the kind of child process of the
// run dialog.
enum eSolverType : int {
    SOLVER_UNDEFINED = 0,
    SOLVER_FRONTISTR = 2,
    SOLVER_SU2 = 3,
    SOLVER_OPENRADIOSS = 4,
    SOLVER_LSDYNA = 5,
    SOLVER_MFEM = 6,
    SOLVER_ABAQUS = 8,
    SOLVER_PALACE = 9,
    SOLVER_NGSOLVE = 10,
    SOLVER_OPENFOAM = 12,
    SOLVER_APDL = 13,
    SOLVER_CODE_ASTER = 14,
    SOLVER_CALCULIX = 15,
    SOLVER_ELMER = 16,
    SOLVER_LAMMPS = 17,
    SOLVER_MESHER_STANDARD = 18,
    SOLVER_MESHER_NETGEN = 19,
    SOLVER_GMSH = 20
};

enum ePhysicsType : int {
    PHYSICS_UNDEFINED = 0,
    PHYSICS_STRUCTURAL = 1,
    PHYSICS_THERMAL = 2,
    PHYSICS_ELECTROMAGNETICS = 3,
    PHYSICS_ACOUSTIC = 4,
    PHYSICS_FLUID = 5
};

enum eAnalysisType : int {
    ANALYSIS_UNDEFINED = 0,
    ANALYSIS_STATIC = 1,
    ANALYSIS_TRANSIENT = 2,
    ANALYSIS_MODAL = 3,
    ANALYSIS_RESPONSE_SPECTRUM = 4,
    ANALYSIS_DC_CONDUCTION = 5,
    ANALYSIS_EDDY_CURRENT = 6,
    ANALYSIS_ELECTROSTATIC = 8,
    ANALYSIS_MAGNETOSTATIC = 10,
    ANALYSIS_FULL_WAVE_TRANSIENT = 11,
    ANALYSIS_TRANSIENT_MAGNETICS_HEATING = 12,
    ANALYSIS_EM_EIGENMODE = 13,
    ANALYSIS_EM_DRIVEN = 14,
    ANALYSIS_MOLECULAR_DYNAMICS = 15
};

// Selects one part of a case set.
enum eCAEType : int {
    CAE_SYSTEM = 1,
    CAE_MESH = 3,
    CAE_BCS = 4,
    CAE_DCS = 5,
    CAE_ICS = 6,
    CAE_SOLVE = 8,
    CAE_RESULT = 9,
    CAE_CROSS_SECTIONS = 10,
    CAE_MATERIALS = 11,
    CAE_CONSTANTS = 12,
    CAE_NCS = 21
};

// The kind of a project (document).
enum DocTag : int {
    DOC_GENERIC = 0,
    DOC_FEM = 1,
    DOC_MATERIAL = 2,
    DOC_MD = 3,
    DOC_SECTION = 5
};

// The coordinate system and dimension of a case.
enum DimensionType : int {
    DIM_UNDEFINED = 0,
    DIM_CARTESIAN_1D = 1,
    DIM_CARTESIAN_2D = 2,
    DIM_CARTESIAN_3D = 3,
    DIM_POLAR_2D = 4,
    DIM_POLAR_3D = 5,
    DIM_CYLINDRICAL = 6,
    DIM_CYLINDRIC_SYMMETRIC = 7,
    DIM_AXI_SYMMETRIC = 8
};

// What the FrontISTR analysis-control file describes.
enum eFrontISTRScriptType : int {
    FRONTISTR_SCRIPT_ANALYSIS = 0,
    FRONTISTR_SCRIPT_ELEMENT_CHECK = 1
};

// The solved state a solution records after a run.
enum ProjectSolvedState : int {
    SOLVED_NONE = 0,
    SOLVED_FAILED = 1,
    SOLVED_OUTDATED = 2,
    SOLVED_FRONTISTR_STRUCTURAL = 11,
    SOLVED_FRONTISTR_MODAL = 12,
    SOLVED_FRONTISTR_THERMAL_STATIC = 21,
    SOLVED_FRONTISTR_THERMAL_TRANSIENT = 22,
    SOLVED_SU2 = 24,
    SOLVED_OPENRADIOSS = 26,
    SOLVED_CALCULIX = 28,
    SOLVED_ELMER = 29,
    SOLVED_PALACE = 30,
    SOLVED_PALACE_EIGENMODE = 31,
    SOLVED_PALACE_DRIVEN = 32,
    SOLVED_LAMMPS = 41
};

enum LinearSolverType : int {
    LINEAR_PROGRAM_CONTROLLED = 0,
    LINEAR_DIRECT = 1,
    LINEAR_ITERATIVE = 2,
    LINEAR_MULTIGRID = 3,
    LINEAR_MIXED = 4
};

enum eDirectMethodType : int {
    DIRECT_PROGRAM_CONTROLLED = 0,
    DIRECT_AMS = 1,
    DIRECT_BANDED = 2,
    DIRECT_BOOMERAMG = 3,
    DIRECT_MKL = 4,
    DIRECT_MUMPS = 5,
    DIRECT_PARDISO = 6,
    DIRECT_STRUMPACK = 7,
    DIRECT_SUPERLU = 8,
    DIRECT_UMFPACK = 9
};

enum eIterativeMethodType : int {
    ITERATIVE_PROGRAM_CONTROLLED = 0,
    ITERATIVE_BICGSTAB = 1,
    ITERATIVE_CG = 2,
    ITERATIVE_CGS = 3,
    ITERATIVE_FGMRES = 4,
    ITERATIVE_GAMG = 5,
    ITERATIVE_GCR = 6,
    ITERATIVE_GMRES = 7,
    ITERATIVE_IDRS = 8,
    ITERATIVE_TFQMR = 9
};

enum eKrylovPreconditioner : int {
    PRECOND_NONE = 0,
    PRECOND_DIAGONAL = 1,
    PRECOND_ILU = 2,
    PRECOND_ILUT = 3,
    PRECOND_LU_SGS = 4,
    PRECOND_LINELET = 5,
    PRECOND_MULTIGRID = 6,
    PRECOND_PARASAILS = 7
};

enum eSmoother : int {
    SMOOTHER_PROGRAM_CONTROLLED = 0,
    SMOOTHER_JACOBI = 1,
    SMOOTHER_GAUSS_SEIDEL = 2,
    SMOOTHER_DIC = 3,
    SMOOTHER_DIC_GS = 4
};

// The option of one CalculiX load step.
enum eCalculixStepOption : int {
    CCX_OPTION_NONE = 0,
    CCX_OPTION_PERTURBATION = 1,
    CCX_OPTION_LARGE_DEFORMATION = 2,
    CCX_OPTION_THERMAL_NETWORK = 3,
    CCX_OPTION_AMPLITUDE = 4,
    CCX_OPTION_SHOCK_SMOOTHING = 5
};

// The procedure of one CalculiX load step.
enum eCalculixAnalysisType : int {
    CCX_STATIC = 0,
    CCX_FREQUENCY = 1,
    CCX_BUCKLE = 2,
    CCX_GREEN = 3,
    CCX_MODAL_DYNAMIC = 4,
    CCX_STEADY_STATE_DYNAMICS = 5,
    CCX_COMPLEX_FREQUENCY = 6,
    CCX_HEAT_TRANSFER = 7,
    CCX_CFD = 8
};

// The excitation of a full-wave transient study.
enum EmExcitationType : int {
    EXCITATION_NONE = 0,
    EXCITATION_SINUSOIDAL = 1,
    EXCITATION_GAUSSIAN = 2,
    EXCITATION_DIFFERENTIATED_GAUSSIAN = 3,
    EXCITATION_MODULATED_GAUSSIAN = 4,
    EXCITATION_RAMP = 5,
    EXCITATION_SMOOTH_STEP = 6
};

} // namespace kvCAE
