#pragma once

// The vocabulary that the mesh database, the meshing layer and the display mesh share. The
// numbers are fixed: writers switch on them and files store them. Values without an enumerator
// have no name; the name conversions (kvMsh::MeshTools) reject them.

namespace kvMsh {

/// The kind of mesh entity that a sub-shape is meshed into.
enum kvElementType {
  kvElemVolume = 1,
  kvElemShell = 2,
  kvElemFace = 4,
  kvElemLine = 5,
  kvElemNode = 6
};

/// The kind of a sub-shape of a CAD shape.
enum kvShapeType {
  kvShapeSolid = 3,
  kvShapeShell = 4,
  kvShapeFace = 5,
  kvShapeWire = 6,
  kvShapeEdge = 7,
  kvShapeVertex = 8
};

/// The topology (structural or fluid family) of a meshed region. 5 and 7 have no name.
enum MeshTopoType {
  MeshTopoNone = 0,
  MeshTopoSolid = 1,
  MeshTopoShell = 2,
  MeshTopoBeam = 3,
  MeshTopoTruss = 4,
  MeshTopoStl3d = 6,
  MeshTopoFluid3d = 8,
  MeshTopoFluid2d = 9,
  MeshTopoFluid1d = 10,
  MeshTopoMlShell = 11,
  MeshTopoStlShell = 12
};

/// The element family under which a region's elements are written to CalculiX and Abaqus
/// decks.
enum eCalculixElemGroup {
  CcxGroupNotSet = 0,
  CcxGroupContinuumSolid = 1,
  CcxGroupFluid = 2,
  CcxGroupHeatTransfer = 3,
  CcxGroupShell = 4,
  CcxGroupPlaneStress = 5,
  CcxGroupPlaneStrain = 6,
  CcxGroupAxisymmetric = 7,
  CcxGroupBeam = 8,
  CcxGroupTruss = 9,
  CcxGroupNetwork = 10
};

/// Which meshing back end runs a mesh job. Held as int: a number read from a setting or a script
/// may name no back end, and is refused as a value of the type.
enum MesherType : int { MesherStandard = 0, MesherNetgen = 1, MesherGmsh = 2 };

/// A kind of geometry input combined with the back end that meshes it.
enum MeshingAlgorithm {
  MeshAlgoStepKvFile = 1,
  MeshAlgoStepNgFile = 2,
  MeshAlgoStepDealiiFile = 3,
  MeshAlgoStlKvFile = 4,
  MeshAlgoStlNgFile = 5
};

/// The file format in which geometry is handed to a mesher.
enum ShapeFileType { ShapeFileBrep = 1, ShapeFileStep = 2, ShapeFileStl = 3 };

/// The file format of an exported or intermediate mesh. 0, 2, 5, 11, 13 and 16 have no row.
enum MeshFileFormat {
  MeshFileUnv = 1,
  MeshFileKvmsh = 3,
  MeshFileCgns = 4,
  MeshFileNastran = 6,
  MeshFileAbaqus = 7,
  MeshFileVtk = 8,
  MeshFileExodus = 9,
  MeshFileGmsh = 10,
  MeshFileAvs = 12,
  MeshFilePvtu = 14,
  MeshFileVtu = 15,
  MeshFileMfem = 17,
  MeshFileUnv2 = 18,
  MeshFileUnv3 = 19,
  MeshFileSu2 = 20,
  MeshFileRadioss = 21,
  MeshFileOpenFoam = 22,
  MeshFileElmer = 23,
  MeshFileApdl = 24,
  MeshFileLsDyna = 25,
  MeshFileAsterGmsh = 26,
  MeshFileAsterMail = 27
};

/// What the element colouring of a display mesh shows. 0 has no label.
enum MeshDisplayStyle {
  DisplayElementId = 1,
  DisplaySubdomainId = 2,
  DisplayElementQuality = 3,
  DisplayAspectRatio = 4,
  DisplayJacobianRatio = 5,
  DisplayJacobianRatioCorner = 6,
  DisplayWarpingFactor = 7,
  DisplayParallelDeviation = 8,
  DisplayMaxCornerAngle = 9,
  DisplaySkewness = 10,
  DisplayOrthogonalQuality = 11,
  DisplayCharacteristicLength = 12
};

}  // namespace kvMsh
