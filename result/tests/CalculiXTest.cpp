#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <tuple>

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include "CAESet.h"
#include "CAESolve.h"
#include "CResultHub.h"
#include "CalculiXDatReader.h"
#include "CalculiXFrdReader.h"
#include "ResultObject.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;

namespace {

const char* kMesh =
    "*NODE, NSET=NALL\n"
    "1, 0,0,0\n2, 1,0,0\n3, 1,1,0\n4, 0,1,0\n5, 0,0,1\n6, 1,0,1\n7, 1,1,1\n8, 0,1,1\n"
    "9, 0,0,2\n10, 1,0,2\n11, 1,1,2\n12, 0,1,2\n"
    "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1,2,3,4,5,6,7,8\n2, 5,6,7,8,9,10,11,12\n"
    "*NSET, NSET=BOT\n1,2,3,4\n*NSET, NSET=TOP\n9,10,11,12\n"
    "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*DENSITY\n7.8e-9\n*CONDUCTIVITY\n50.\n"
    "*SPECIFIC HEAT\n4.6e8\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";

// The same two bricks with node and element ids that have gaps and are not in the order of
// the nodes' places, as a mesh edited or imported from elsewhere numbers them.
const char* kGappedMesh =
    "*NODE, NSET=NALL\n"
    "101, 0,0,0\n102, 1,0,0\n105, 1,1,0\n104, 0,1,0\n201, 0,0,1\n202, 1,0,1\n207, 1,1,1\n204, 0,1,1\n"
    "3001, 0,0,2\n3002, 1,0,2\n3003, 1,1,2\n3009, 0,1,2\n"
    "*ELEMENT, TYPE=C3D8, ELSET=EALL\n11, 101,102,105,104,201,202,207,204\n"
    "40, 201,202,207,204,3001,3002,3003,3009\n"
    "*NSET, NSET=BOT\n101,102,105,104\n*NSET, NSET=TOP\n3001,3002,3003,3009\n"
    "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*DENSITY\n7.8e-9\n*CONDUCTIVITY\n50.\n"
    "*SPECIFIC HEAT\n4.6e8\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";

// Air driven up a column of two fluid bricks by its inlet velocity at the base, against the
// pressure held at the top, as a CFD case of this system asks ccx: velocities, static pressures
// and static temperatures, written every 10 of 20 iterations.
const std::string kCfdDeck =
    "*HEADING\nChannel\n*NODE, NSET=NALL\n1, 0,0,0\n2, 1,0,0\n3, 1,1,0\n4, 0,1,0\n5, 0,0,1\n6, 1,0,1\n"
    "7, 1,1,1\n8, 0,1,1\n9, 0,0,2\n10, 1,0,2\n11, 1,1,2\n12, 0,1,2\n"
    "*ELEMENT, TYPE=F3D8, ELSET=EALL\n1, 1,2,3,4,5,6,7,8\n2, 5,6,7,8,9,10,11,12\n"
    "*NSET, NSET=BOT\n1,2,3,4\n*NSET, NSET=TOP\n9,10,11,12\n"
    "*MATERIAL, NAME=AIR\n*DENSITY\n1.2\n*FLUID CONSTANTS\n1000., 1.8e-5\n*CONDUCTIVITY\n0.025\n"
    "*SOLID SECTION, ELSET=EALL, MATERIAL=AIR\n"
    "*INITIAL CONDITIONS, TYPE=FLUID VELOCITY\nNALL, 1, 0.\nNALL, 2, 0.\nNALL, 3, 0.\n"
    "*INITIAL CONDITIONS, TYPE=PRESSURE\nNALL, 1.\n*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, 293.\n"
    "*STEP, INCF=20\n*CFD, STEADY STATE\n*BOUNDARY\nNALL, 1, 2, 0.\nBOT, 3, 3, 1.\nTOP, 8, 8, 1.\n"
    "NALL, 0, 0, 293.\n*NODE FILE, NSET=NALL, FREQUENCYF=10\nVF, PSF, TSF\n"
    "*NODE PRINT, NSET=NALL, FREQUENCYF=10\nVF, PSF, TSF\n*END STEP\n";
const std::string kCfdSecondStep =
    "*STEP, INCF=20\n*CFD, STEADY STATE\n*BOUNDARY\nNALL, 1, 2, 0.\nBOT, 3, 3, 2.\nTOP, 8, 8, 1.\n"
    "NALL, 0, 0, 293.\n*NODE FILE, NSET=NALL, FREQUENCYF=10\nVF, PSF, TSF\n*NODE PRINT, NSET=NALL, FREQUENCYF=10\n"
    "VF, PSF, TSF\n*END STEP\n";

/// The CFD deck with its results written every `iterations` iterations.
std::string cfdWrittenEvery(std::string deck, const std::string& iterations) {
  for (std::size_t at = deck.find("FREQUENCYF=10"); at != std::string::npos; at = deck.find("FREQUENCYF=10", at))
    deck.replace(at + 11, 2, iterations);
  return deck;
}

const std::map<std::string, std::string> kDecks = {
    // Results asked for a node set that names node 5 twice: ccx writes and prints it twice,
    // with the same values.
    {"twicenamed",
     "*NSET, NSET=TWICE\n5, 6, 5, 7\n*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n"
     "*NODE FILE, NSET=TWICE\nU\n*NODE PRINT, NSET=TWICE\nU\n*END STEP\n"},
    // The two bricks with their node ids beyond 5000000 (a mesh imported with a part offset).
    {"farids",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n*NODE PRINT, NSET=NALL\nU\n*END STEP\n"},
    // One corner of the top pulled sideways: every node moves its own way.
    {"gaps",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\n3003, 1, 100.\n3003, 3, 50.\n*NODE FILE\nU, RF\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n"},
    {"static",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU, RF\n*EL FILE\nS, E\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 200.\n"
     "*NODE FILE, NSET=TOP\nU\n*NODE PRINT, NSET=NALL\nU\n*END STEP\n"},
    // Two static steps, the first over two increments of 0.5: the data file prints three times,
    // 0.5, 1 and 2, and nothing that tells which step each is of.
    {"firstofincrements",
     "*BOUNDARY\nBOT, 1, 3\n*STEP, NLGEOM\n*STATIC, DIRECT\n0.5, 1.\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n*STEP, NLGEOM\n*STATIC\n*CLOAD\nTOP, 3, 300.\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n"},
    {"freq", "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY\n4\n*NODE FILE\nU\n*END STEP\n"},
    // Two steps whose displacements are printed for two node sets, the top and the upper half
    // (which holds the top too): the data file prints a block per set at each step's time.
    {"twosets",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\n"
     "TOP, 3, 100.\n*NODE PRINT, NSET=TOP\nU\n*NODE PRINT, NSET=UPPER\nU\n*END STEP\n*STEP\n*STATIC\n"
     "*CLOAD\nTOP, 1, 50.\n*NODE PRINT, NSET=TOP\nU\n*NODE PRINT, NSET=UPPER\nU\n*END STEP\n"},
    // The same two sets printed for each mode of a frequency step.
    {"freqtwosets",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY\n3\n*NODE PRINT, NSET=TOP\nU\n*NODE PRINT, NSET=UPPER\nU\n"
     "*END STEP\n"},
    // Node results asked for a set of one node that belongs to no element: ccx writes their
    // blocks without records, then the element results on the elements' nodes.
    {"freenode",
     "*NODE, NSET=FREE\n99, 5., 5., 5.\n*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n"
     "*NODE FILE, NSET=FREE\nU, RF\n*EL FILE\nENER\n*END STEP\n"},
    // The static step's results asked for as *NODE OUTPUT and *ELEMENT OUTPUT, which ccx
    // writes to the result file in binary form.
    {"binary",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n*NODE OUTPUT\nU\n*ELEMENT OUTPUT\nS\n"
     "*END STEP\n"},
    // Kinds of output, each read against an independent reading of its file. Decks that begin
    // with *HEADING bring their own mesh. Shells, which ccx solves and writes as bricks on nodes
    // of its own:
    {"shells",
     "*HEADING\nShells\n*NODE, NSET=NALL\n1, 0,0,0\n2, 1,0,0\n3, 2,0,0\n4, 0,1,0\n5, 1,1,0\n6, 2,1,0\n"
     "7, 0,2,0\n8, 1,2,0\n9, 2,2,0\n*ELEMENT, TYPE=S4, ELSET=EALL\n1, 1,2,5,4\n2, 2,3,6,5\n3, 4,5,8,7\n"
     "4, 5,6,9,8\n*NSET, NSET=FIX\n1, 4, 7\n*NSET, NSET=TIP\n3, 6, 9\n*MATERIAL, NAME=STEEL\n*ELASTIC\n"
     "210000., 0.3\n*SHELL SECTION, ELSET=EALL, MATERIAL=STEEL\n0.1\n*BOUNDARY\nFIX, 1, 6\n*STEP\n*STATIC\n"
     "*CLOAD\nTIP, 3, 1.\n*NODE FILE\nU, RF\n*EL FILE\nS, E\n*END STEP\n"},
    // An axisymmetric ring under pressure on its inner face.
    {"axisymmetric",
     "*HEADING\nRing\n*NODE, NSET=NALL\n1, 1,0,0\n2, 2,0,0\n3, 2,1,0\n4, 1,1,0\n5, 1.5,0,0\n6, 2,0.5,0\n"
     "7, 1.5,1,0\n8, 1,0.5,0\n*ELEMENT, TYPE=CAX8, ELSET=EALL\n1, 1,2,3,4,5,6,7,8\n*NSET, NSET=BOT\n1, 2, 5\n"
     "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
     "*BOUNDARY\nBOT, 2, 2\n*STEP\n*STATIC\n*DLOAD\n1, P4, 10.\n*NODE FILE\nU, RF\n*EL FILE\nS, E\n*END STEP\n"},
    {"coupled",
     "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, 20.\n*BOUNDARY\nBOT, 1, 3\n*STEP\n"
     "*COUPLED TEMPERATURE-DISPLACEMENT, STEADY STATE\n*BOUNDARY\nBOT, 11, 11, 100.\nTOP, 11, 11, 20.\n"
     "*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU, NT, RF\n*EL FILE\nS, HFL\n*END STEP\n"},
    // A transient heat step of four increments (1e6, 2e6, 3.5e6 and 4e6).
    {"heatsteps",
     "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, 20.\n*STEP, INC=100\n*HEAT TRANSFER\n1.e6, 4.e6\n"
     "*BOUNDARY\nBOT, 11, 11, 100.\n*NODE FILE\nNT\n*EL FILE\nHFL\n*END STEP\n"},
    // Two geometrically nonlinear steps of several increments each, the first with the reactions.
    {"increments",
     "*BOUNDARY\nBOT, 1, 3\n*STEP, NLGEOM\n*STATIC\n0.25, 1.\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU, RF\n"
     "*EL FILE\nS, E, ENER\n*END STEP\n*STEP, NLGEOM\n*STATIC\n0.5, 1.\n*CLOAD\nTOP, 3, 200.\n"
     "*NODE FILE\nU\n*END STEP\n"},
    // A frequency step that writes nothing, then a modal dynamic step of four increments.
    {"modaldynamic",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY, STORAGE=YES\n4\n*END STEP\n*STEP\n*MODAL DYNAMIC\n"
     "1.e-4, 4.e-4\n*MODAL DAMPING\n1, 4, 0.02\n*CLOAD\nTOP, 1, 10.\n*NODE FILE\nU, V\n*END STEP\n"},
    // A step of a time of 1e5, a frequency step, and a step of 1: the status file gives the
    // last the time 100001, five millionths more than the first's, at which the modes are printed.
    {"longstep",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n1.e5, 1.e5\n*CLOAD\nTOP, 3, 100.\n*NODE PRINT, NSET=NALL\nU\n"
     "*END STEP\n*STEP\n*FREQUENCY\n2\n*END STEP\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 200.\n*END STEP\n"},
    // A step of a second after one of 1e6 s: the status file prints both ends as 0.100000E+07.
    {"longerstep",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n1.e6, 1.e6\n*CLOAD\nTOP, 3, 100.\n*NODE PRINT, NSET=NALL\nU\n"
     "*END STEP\n*STEP\n*STATIC\n1., 1.\n*CLOAD\nTOP, 3, 200.\n*END STEP\n"},
    {"buckle",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*BUCKLE\n2\n*CLOAD\nTOP, 3, -100.\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n"},
    // A static step, a frequency step and a static step again: the sets are the steps.
    {"mixed",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n*STEP\n*FREQUENCY\n3\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 300.\n"
     "*NODE FILE\nU\n*NODE PRINT, NSET=NALL\nU\n*END STEP\n"},
    // A static step, then a buckling step; and a static, a frequency and a buckling step. ccx
    // labels the buckling step's sets as step 1 whatever its place.
    {"staticbuckle",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU\n*EL FILE\nS\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n*STEP\n*BUCKLE\n2\n*CLOAD\nTOP, 3, -100.\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n"},
    {"staticafterbuckle",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n*STEP\n*BUCKLE\n2\n*CLOAD\nTOP, 3, -100.\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 300.\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n"},
    // Two buckling steps: each one's sets begin with its loaded state.
    {"twobuckles",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU\n*END STEP\n"
     "*STEP\n*BUCKLE\n2\n*CLOAD\nTOP, 3, -100.\n*NODE FILE\nU\n*END STEP\n"
     "*STEP\n*BUCKLE\n2\n*CLOAD\nTOP, 3, -200.\n*NODE FILE\nU\n*END STEP\n"},
    {"freqbuckle",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n*STEP\n*FREQUENCY\n2\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n*STEP\n*BUCKLE\n2\n*CLOAD\nTOP, 3, -100.\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n"},
    // A frequency step whose modes a modal dynamic step takes up, as this system's decks write
    // them (the modal step writes its increments' results; neither step lists an increment in
    // the status file), alone and after a static preload.
    {"freqmodal",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY, STORAGE=YES\n3\n*NODE FILE\nU\n*EL FILE\nS, E\n*END STEP\n"
     "*STEP, INC=100\n*MODAL DYNAMIC\n1.e-4, 3.e-4\n*MODAL DAMPING\n1, 3, 0.02\n*CLOAD\nTOP, 1, 10.\n"
     "*NODE FILE\nRF, U\n*EL FILE\nS, E, NOE\n*END STEP\n"},
    {"staticfreqmodal",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nRF, U\n*EL FILE\nS, E, NOE\n"
     "*END STEP\n*STEP\n*FREQUENCY, STORAGE=YES\n3\n*NODE FILE\nU\n*EL FILE\nS, E\n*END STEP\n"
     "*STEP, INC=100\n*MODAL DYNAMIC\n1.e-4, 3.e-4\n*MODAL DAMPING\n1, 3, 0.02\n*CLOAD\nTOP, 1, 10.\n"
     "*NODE FILE\nRF, U\n*EL FILE\nS, E, NOE\n*END STEP\n"},
    // The same modal step printing its displacements into the data file too, and a steady-state
    // dynamics step after the frequency step: a sweep from 100 to 300 kHz across the modes at
    // 224 and 413 kHz, written as magnitudes and phases.
    {"freqmodalprint",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY, STORAGE=YES\n3\n*NODE FILE\nU\n*EL FILE\nS, E\n*END STEP\n"
     "*STEP, INC=100\n*MODAL DYNAMIC\n1.e-4, 3.e-4\n*MODAL DAMPING\n1, 3, 0.02\n*CLOAD\nTOP, 1, 10.\n"
     "*NODE FILE\nRF, U\n*NODE PRINT, NSET=TOP\nU\n*END STEP\n"},
    {"freqsteady",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY, STORAGE=YES\n3\n*NODE FILE\nU\n*END STEP\n"
     "*STEP\n*STEADY STATE DYNAMICS\n1.e5, 3.e5, 5, 1.\n*MODAL DAMPING\n1, 3, 0.02\n*CLOAD\nTOP, 1, 10.\n"
     "*NODE FILE\nPU\n*NODE PRINT, NSET=TOP\nU\n*END STEP\n"},
    // Runs of eigenvalue steps alone: two buckling steps, two frequency steps, a frequency and
    // a buckling step.
    {"bucklesalone",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*BUCKLE\n2\n*CLOAD\nTOP, 3, -100.\n*NODE FILE\nU\n*END STEP\n"
     "*STEP\n*BUCKLE\n2\n*CLOAD\nTOP, 3, -200.\n*NODE FILE\nU\n*END STEP\n"},
    {"freqsalone",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY\n2\n*NODE FILE\nU\n*END STEP\n*STEP\n*FREQUENCY\n3\n"
     "*NODE FILE\nU\n*END STEP\n"},
    {"freqthenbuckle",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY\n2\n*NODE FILE\nU\n*END STEP\n*STEP\n*BUCKLE\n2\n*CLOAD\n"
     "TOP, 3, -100.\n*NODE FILE\nU\n*END STEP\n"},
    {"dyn",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*DYNAMIC, DIRECT\n1.e-5, 4.e-5\n*CLOAD\nTOP, 3, 100.\n"
     "*NODE FILE, FREQUENCY=2\nU, V\n*END STEP\n"},
    // The static deck's first step under a load of 1e-110 of its own: every displacement is
    // below 1e-99, where the data file's exponents have three digits and no letter.
    {"tiny",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 1.e-108\n*NODE PRINT, NSET=NALL\nU\n"
     "*END STEP\n"},
    // The static deck's first step over a time of 1e-105: ccx prints the times of the status
    // and data files as Fortran does ("0.100000-104") and the result file's with a C format
    // whose text fills its field.
    {"instant",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n1.e-105, 1.e-105\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n"},
    // A load far beyond what a material of almost no stiffness bears: the solution is NaN and
    // infinite, which ccx prints as "NaN" and "-Infinity" in the data file and as "-NAN" and
    // "-INF" in the result file.
    {"diverged",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 1.e+300\n*NODE FILE\nU\n*EL FILE\nS\n"
     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n"},
    {"heat",
     "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, 20.\n*STEP\n*HEAT TRANSFER, STEADY STATE\n"
     "*BOUNDARY\nBOT, 11, 11, 100.\nTOP, 11, 11, 20.\n*NODE FILE\nNT\n*END STEP\n"},
    // A frequency step whose modes a complex-frequency step of the column spinning about its axis
    // takes up: the complex step writes its modes as magnitudes and phases alone ("PU", as
    // the decks of this system ask), or also as their real parts ("PU, U").
    {"complex",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY, STORAGE=YES\n2\n*NODE FILE\nU\n*END STEP\n"
     "*STEP\n*COMPLEX FREQUENCY, CORIOLIS\n2\n*DLOAD\nEALL, CENTRIF, 1.e6, 0.5, 0.5, 0., 0., 0., 1.\n"
     "*NODE FILE, NSET=NALL\nPU\n*END STEP\n"},
    // The same after a static preload, with three modes of the frequency step and two of the
    // complex step.
    {"staticcomplex",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU\n*END STEP\n"
     "*STEP\n*FREQUENCY, STORAGE=YES\n3\n*NODE FILE\nU\n*END STEP\n"
     "*STEP\n*COMPLEX FREQUENCY, CORIOLIS\n2\n*DLOAD\nEALL, CENTRIF, 1.e6, 0.5, 0.5, 0., 0., 0., 1.\n"
     "*NODE FILE, NSET=NALL\nPU\n*END STEP\n"},
    // A frequency and a buckling step that ask for the stresses and strains of their modes, as
    // this system's decks do: ccx adds to each mode the estimate of the stresses' error.
    {"freqstress",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY\n2\n*NODE FILE\nU\n*EL FILE\nS, E\n*END STEP\n"},
    {"bucklestress",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*BUCKLE\n2\n*CLOAD\nTOP, 3, -100.\n*NODE FILE\nU\n*EL FILE\nS, E\n"
     "*END STEP\n"},
    {"cfd", kCfdDeck},
    // The same run, then a second step of twice the inlet velocity.
    {"cfdsteps", kCfdDeck + kCfdSecondStep},
    // Both steps written at their last iteration alone: each step's one set is "1PSTEP 1".
    {"cfdlaststeps", cfdWrittenEvery(kCfdDeck + kCfdSecondStep, "20")},
    {"complexu",
     "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY, STORAGE=YES\n2\n*NODE FILE\nU\n*END STEP\n"
     "*STEP\n*COMPLEX FREQUENCY, CORIOLIS\n2\n*DLOAD\nEALL, CENTRIF, 1.e6, 0.5, 0.5, 0., 0., 0., 1.\n"
     "*NODE FILE, NSET=NALL\nPU, U\n*END STEP\n"},
};

/// The mesh with every node id moved up by `offset`, in its nodes, elements and node sets.
std::string withNodeIdsFrom(const std::string& mesh, unsigned offset) {
  std::istringstream in(mesh);
  std::string out, line, card;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '*') {
      card = line.substr(0, line.find(','));
      out += line + "\n";
      continue;
    }
    std::istringstream fields(line);
    std::string field, text;
    for (int k = 0; std::getline(fields, field, ','); ++k) {
      const bool moved = card == "*NSET" || (card == "*NODE" && k == 0) || (card == "*ELEMENT" && k > 0);
      if (!text.empty()) text += ",";
      text += moved ? std::to_string(std::stoul(field) + offset) : field;
    }
    out += text + "\n";
  }
  return out;
}

/// Runs ccx on the folder's calculix_korvan.inp; true when it ended well.
bool ccxIn(const std::filesystem::path& dir) {
  QProcess ccx;
  ccx.setWorkingDirectory(q(dir));
  ccx.start(KORVAN_CCX, {"calculix_korvan"});
  return ccx.waitForFinished(120000) && ccx.exitStatus() == QProcess::NormalExit &&
         ccx.exitCode() == 0;
}

/// Runs ccx on one deck in a folder of its own, once per test program.
std::filesystem::path runCcx(const std::string& job) {
  static std::map<std::string, std::filesystem::path> done;
  if (auto it = done.find(job); it != done.end()) return it->second;
  const auto dir = kvRstTest::fixture("ccx-" + job);
  std::string mesh = job == "gaps" ? kGappedMesh : job == "farids" ? withNodeIdsFrom(kMesh, 5000000) : kMesh;
  // The two printed sets, also on the mesh of far node ids.
  if (job == "twosets" || job == "fartwosets" || job == "freqtwosets") mesh = std::string(kMesh) + "*NSET, NSET=UPPER\n5, 6, 7, 8, 9, 10, 11, 12\n";
  if (job == "fartwosets") mesh = withNodeIdsFrom(mesh, 5000000);
  if (job == "diverged") mesh.replace(mesh.find("210000., 0.3"), 12, "1.e-300, 0.3");
  const std::string& deck = kDecks.at(job == "fartwosets" ? "twosets" : job);
  if (deck.rfind("*HEADING", 0) == 0) mesh.clear();
  kvRstTest::writeFile(dir / "calculix_korvan.inp", mesh + deck);
  EXPECT_TRUE(ccxIn(dir));
  done[job] = dir;
  return dir;
}

/// A block that ccx prints into the .dat: the time of its heading and, per node id, the values.
struct DatBlock {
  double time = 0.0;
  std::map<unsigned, std::vector<double>> values;
};

/// The .dat's blocks of one heading ("displacements (vx,vy,vz)", "static pressures"), read
/// independently, in file order.
std::vector<DatBlock> datBlocks(const std::filesystem::path& dat, const std::string& heading) {
  std::vector<DatBlock> blocks;
  std::istringstream is(kvRstTest::readFile(dat));
  std::string line;
  bool in = false;
  while (std::getline(is, line)) {
    if (line.find(heading) != std::string::npos) {
      blocks.emplace_back();
      const auto at = line.find("and time");
      if (at != std::string::npos) blocks.back().time = std::stod(line.substr(at + 8));
      in = true;
      std::getline(is, line);
      continue;
    }
    if (line.find_first_not_of(' ') == std::string::npos) {
      in = false;
      continue;
    }
    if (!in) continue;
    std::istringstream ls(line);
    unsigned id;
    ls >> id;
    std::vector<double>& row = blocks.back().values[id];
    for (double v; ls >> v;) row.push_back(v);
  }
  return blocks;
}

/// The .dat's displacement blocks, read independently: per block, node id to (x, y, z).
std::vector<std::map<unsigned, std::array<double, 3>>> datDisplacements(
    const std::filesystem::path& dat) {
  std::vector<std::map<unsigned, std::array<double, 3>>> blocks;
  for (const DatBlock& b : datBlocks(dat, "displacements (vx,vy,vz)")) {
    auto& block = blocks.emplace_back();
    for (const auto& [id, row] : b.values)
      for (std::size_t k = 0; k < 3 && k < row.size(); ++k) block[id][k] = row[k];
  }
  return blocks;
}

const double* values(ResultObject& o, unsigned set, const std::string& name, std::uint64_t& n) {
  double* v = nullptr;
  short c;
  if (!o.get_result_set(set, name, &v, n, c)) return nullptr;
  return v;
}

// Reads the set from the .frd and checks its x and z displacements of the 12 nodes against a block
// the data file printed for it.
void expectSetAsPrinted(CalculiXFrdReader& frd, const std::filesystem::path& file, unsigned set,
                        ResultObject& o, const std::map<unsigned, std::array<double, 3>>& printed) {
  ASSERT_TRUE(frd.read(q(file), set, &o)) << set;
  std::uint64_t n = 0;
  const double* u = values(o, set, "U", n);
  const double* w = values(o, set, "W", n);
  ASSERT_TRUE(u && w);
  ASSERT_EQ(n, 12u);
  for (const auto& [id, v] : printed) {
    EXPECT_NEAR(u[id - 1], v[0], 1e-9 + 1e-5 * std::fabs(v[0])) << set << " " << id;
    EXPECT_NEAR(w[id - 1], v[2], 1e-9 + 1e-5 * std::fabs(v[2])) << set << " " << id;
  }
}

}  // namespace

// Reads the set from the data file and checks the z displacements of its 12 nodes against a
// block the file printed.
void expectDatSetAsPrinted(CalculiXDatReader& reader, const std::filesystem::path& file, unsigned set,
                           ResultObject& o, const std::map<unsigned, std::array<double, 3>>& printed) {
  ASSERT_TRUE(reader.read(q(file), set, &o)) << set;
  std::uint64_t n = 0;
  const double* w = values(o, set, "W", n);
  ASSERT_TRUE(w);
  ASSERT_EQ(n, 12u);
  for (const auto& [id, v] : printed) EXPECT_EQ(w[id - 1], v[2]) << set << " " << id;
}

TEST(CalculiX, StaticStepsFromResultDataAndStatusFiles) {
  const auto dir = runCcx("static");
  ResultObject o;
  CalculiXStaIO sta;
  ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &o));
  std::vector<double> times;
  o.get_times(times);
  EXPECT_EQ(times, (std::vector<double>{1.0, 2.0}));  // the total time of each step

  CalculiXFrdReader frd;
  ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &o));
  ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 2, &o));
  const auto dat = datDisplacements(dir / "calculix_korvan.dat");
  ASSERT_EQ(dat.size(), 2u);
  for (unsigned step : {1u, 2u}) {
    std::uint64_t n = 0;
    const double* u = values(o, step, "U", n);
    const double* w = values(o, step, "W", n);
    ASSERT_TRUE(u && w);
    ASSERT_EQ(n, 12u);
    for (const auto& [id, v] : dat[step - 1]) {
      if (step == 2 && id < 9) {
        // Step 2 writes its displacements for the TOP nodes only.
        EXPECT_TRUE(std::isnan(u[id - 1])) << id;
        continue;
      }
      EXPECT_NEAR(u[id - 1], v[0], 1e-9 + 1e-6 * std::fabs(v[0])) << step << " " << id;
      EXPECT_NEAR(w[id - 1], v[2], 1e-9 + 1e-6 * std::fabs(v[2])) << step << " " << id;
    }
  }
  for (const char* name : {"RFX", "RFZ", "SIG00", "SIG02", "SIGVM", "EPS00", "EPS12"}) {
    std::uint64_t n = 0;
    EXPECT_TRUE(values(o, 1, name, n)) << name;
    EXPECT_EQ(n, 12u) << name;
  }
  // Reaction forces balance the applied load of step 1 (4 x 100).
  std::uint64_t n = 0;
  const double* rfz = values(o, 1, "RFZ", n);
  double sum = 0;
  for (std::uint64_t i = 0; i < 4; ++i) sum += rfz[i];  // the supported bottom nodes
  EXPECT_NEAR(sum, -400.0, 1e-6);
  double t;
  o.getTimeFreq(2, t);
  EXPECT_EQ(t, 2.0);

  // The data file: each set's block by the set's time.
  ResultObject d;
  ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &d));
  CalculiXDatReader datReader;
  for (unsigned step : {1u, 2u}) {
    ASSERT_TRUE(datReader.read(q(dir / "calculix_korvan.dat"), step, &d));
    const double* u = values(d, step, "U", n);
    ASSERT_EQ(n, 12u);
    EXPECT_EQ(u[8], dat[step - 1].at(9)[0]);
  }
  // An object without the log: the status file beside the data file gives the step's time.
  ResultObject untimed;
  ASSERT_TRUE(datReader.read(q(dir / "calculix_korvan.dat"), 2, &untimed));
  untimed.getTimeFreq(2, t);
  EXPECT_EQ(t, 2.0);
  EXPECT_FALSE(datReader.read(q(dir / "calculix_korvan.dat"), 3, &untimed));
}

// A mesh whose node ids have gaps: the result file lists its 12 nodes, and each node's value
// is found through the node ids the reader keeps (the hub's arrays hold the file's node
// order, not node n at n - 1), as the data file prints it; the data file read instead gives
// the same values by the same ids. The reactions of the held nodes balance the load.
TEST(CalculiX, NodeIdsWithGapsFindEachNodesOwnValue) {
  const auto dir = runCcx("gaps");
  const auto dat = datDisplacements(dir / "calculix_korvan.dat");
  ASSERT_EQ(dat.size(), 1u);
  ASSERT_EQ(dat[0].size(), 12u);
  CResultHub& hub = GetResultHub();
  const unsigned object = 4242;
  hub.removeByObjId(object);
  hub.createResultObjectIfNeed(object, RESULT_OBJECT_SOLUTION);
  ASSERT_TRUE(hub.read_result_from_file(object, RST_CALCULIX, q(dir / "calculix_korvan.frd"), 1,
                                        kvCAE::ANALYSIS_STATIC));
  unsigned* ids = nullptr;
  hub.get_node_ids(object, &ids);
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(hub.get_node_count(object), 12u);
  std::vector<unsigned> listed(ids, ids + 12);
  std::vector<unsigned> printed;
  for (const auto& [id, v] : dat[0]) printed.push_back(id);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, printed);
  double* u = nullptr;
  double* w = nullptr;
  double* rx = nullptr;
  double* rz = nullptr;
  std::size_t n = 0;
  short c = 0;
  ASSERT_TRUE(hub.get_nodal_solution(object, 1, "U", &u, n, c));
  ASSERT_EQ(n, 12u);
  ASSERT_TRUE(hub.get_nodal_solution(object, 1, "W", &w, n, c));
  ASSERT_TRUE(hub.get_nodal_solution(object, 1, "RFX", &rx, n, c));
  ASSERT_TRUE(hub.get_nodal_solution(object, 1, "RFZ", &rz, n, c));
  ASSERT_EQ(n, 12u);
  for (const auto& [id, v] : dat[0]) {
    std::size_t at = 0;
    ASSERT_TRUE(hub.get_node_position(object, 1, id, at)) << id;
    ASSERT_LT(at, 12u) << id;
    EXPECT_NEAR(u[at], v[0], 1e-9 + 1e-5 * std::fabs(v[0])) << id;
    EXPECT_NEAR(w[at], v[2], 1e-9 + 1e-5 * std::fabs(v[2])) << id;
  }
  double sumX = 0.0, sumZ = 0.0;
  for (unsigned id : {101u, 102u, 105u, 104u}) {
    std::size_t at = 0;
    ASSERT_TRUE(hub.get_node_position(object, 1, id, at)) << id;
    sumX += rx[at];
    sumZ += rz[at];
  }
  EXPECT_NEAR(sumX, -100.0, 1e-2);  // the result file keeps six digits
  EXPECT_NEAR(sumZ, -50.0, 1e-2);
  std::size_t at = 0;
  EXPECT_FALSE(hub.get_node_position(object, 1, 103, at)) << "no such node";
  EXPECT_FALSE(hub.get_node_position(object, 1, 1, at)) << "no such node";
  hub.removeByObjId(object);

  // The data file's arrays hold node n at n - 1; the lookup by id finds the same values.
  ResultObject d;
  CalculiXDatReader datReader;
  ASSERT_TRUE(datReader.read(q(dir / "calculix_korvan.dat"), 1, &d));
  std::uint64_t count = 0;
  const double* du = values(d, 1, "U", count);
  ASSERT_NE(du, nullptr);
  for (const auto& [id, v] : dat[0]) {
    std::size_t p = 0;
    ASSERT_TRUE(d.get_node_position(1, id, p)) << id;
    ASSERT_LT(p, count) << id;
    EXPECT_EQ(du[p], v[0]) << id;
  }
}

// Node ids beyond 5000000 in a mesh of 12 nodes: the data file's displacements cannot stand
// at id - 1 (that would take arrays of five million values); they keep the order of the lines
// with their node ids, and each node's value is found by its id.
TEST(CalculiX, DataFileNodeIdsFarBeyondTheirCountFindEachNodesOwnValue) {
  const auto dir = runCcx("farids");
  const auto dat = datDisplacements(dir / "calculix_korvan.dat");
  ASSERT_EQ(dat.size(), 1u);
  ASSERT_EQ(dat[0].size(), 12u);
  ASSERT_EQ(dat[0].begin()->first, 5000001u);
  ResultObject d;
  CalculiXDatReader datReader;
  testing::internal::CaptureStdout();
  const bool read = datReader.read(q(dir / "calculix_korvan.dat"), 1, &d);
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read) << said;
  std::uint64_t count = 0;
  const double* u = values(d, 1, "U", count);
  const double* w = values(d, 1, "W", count);
  ASSERT_TRUE(u && w);
  EXPECT_EQ(count, 12u);
  for (const auto& [id, v] : dat[0]) {
    std::size_t p = 0;
    ASSERT_TRUE(d.get_node_position(1, id, p)) << id;
    ASSERT_LT(p, count) << id;
    EXPECT_EQ(u[p], v[0]) << id;
    EXPECT_EQ(w[p], v[2]) << id;
  }
  std::size_t p = 0;
  EXPECT_FALSE(d.get_node_position(1, 12, p));
  // The top (nodes 9 to 12) rises.
  ASSERT_TRUE(d.get_node_position(1, 5000011, p));
  EXPECT_GT(w[p], 0.0);
}

// A step whose displacements are printed for several node sets: the data file prints one block
// per set at the step's time (or per set for each mode of a frequency step), and the step's
// (the mode's) set holds the nodes of all of them, each with the value printed for it (a node in
// two sets once), on node ids near their count and far beyond.
TEST(CalculiX, DataFileDisplacementsOfSeveralNodeSetsAreOneSet) {
  const struct {
    const char* job;
    bool far;
    unsigned sets;  // steps, or the modes of the frequency step
  } cases[] = {{"twosets", false, 2}, {"fartwosets", true, 2}, {"freqtwosets", false, 3}};
  for (const auto& [job, far, sets] : cases) {
    SCOPED_TRACE(job);
    const auto dir = runCcx(job);
    // The data file prints the top, then the upper half, per set.
    const auto dat = datDisplacements(dir / "calculix_korvan.dat");
    ASSERT_EQ(dat.size(), 2 * sets);
    ResultObject o;
    CalculiXStaIO sta;
    ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &o));
    CalculiXDatReader reader;
    for (unsigned step = 1; step <= sets; ++step) {
      SCOPED_TRACE(step);
      std::map<unsigned, std::array<double, 3>> printed = dat[2 * step - 2];
      ASSERT_EQ(printed.size(), 4u);
      printed.insert(dat[2 * step - 1].begin(), dat[2 * step - 1].end());
      ASSERT_EQ(printed.size(), 8u);
      ASSERT_TRUE(reader.read(q(dir / "calculix_korvan.dat"), step, &o));
      std::uint64_t n = 0;
      const double* u = values(o, step, "U", n);
      const double* w = values(o, step, "W", n);
      ASSERT_TRUE(u && w);
      std::size_t held = 0;
      for (std::uint64_t i = 0; i < n; ++i) held += std::isnan(w[i]) ? 0 : 1;
      EXPECT_EQ(held, 8u);
      if (far) {
        EXPECT_EQ(n, 8u) << "each node once";
      }
      for (const auto& [id, v] : printed) {
        std::size_t p = 0;
        ASSERT_TRUE(o.get_node_position(step, id, p)) << id;
        ASSERT_LT(p, n) << id;
        EXPECT_EQ(u[p], v[0]) << id;
        EXPECT_EQ(w[p], v[2]) << id;
      }
    }
  }
}

/// Makes the case a structural one in SI units whose steps are of the types, step s ending at
/// time s (no steps for no types); their end times.
std::vector<double> withSteps(kvCAE::CAESet& caseSet, const std::vector<int>& types) {
  caseSet.setPhysicsType(kvCAE::PHYSICS_STRUCTURAL);
  caseSet.setAnalysisType(kvCAE::ANALYSIS_STATIC);
  caseSet.systemPart->unitSystem = 1;
  caseSet.meshPart->lengthScale = 1.0;
  std::vector<double> ends;
  for (std::size_t s = 1; s <= types.size(); ++s) ends.push_back(double(s));
  if (!types.empty()) {
    EXPECT_TRUE(caseSet.solvePart->setStepEndTimes(unsigned(ends.size()), ends));
    caseSet.solvePart->setAnalysisType(types);
  }
  return ends;
}

/// Reads sets 1, 2, ... of the folder's result file, up to 20, until one does not read: their
/// count.
unsigned readEverySet(const std::filesystem::path& dir, ResultObject& shapes) {
  CalculiXFrdReader frd;
  unsigned held = 0;
  testing::internal::CaptureStdout();
  while (held < 20 && frd.read(q(dir / "calculix_korvan.frd"), held + 1, &shapes)) ++held;
  testing::internal::GetCapturedStdout();
  return held;
}

// The rows of a table of the data file between the lines holding `from` and `to`: a number,
// then at least `columns` values, by that number.
std::map<unsigned, std::vector<double>> datTable(const std::filesystem::path& file, const char* from, const char* to, std::size_t columns) {
  std::map<unsigned, std::vector<double>> rows;
  std::istringstream is(kvRstTest::readFile(file));
  std::string line;
  bool table = false;
  while (std::getline(is, line)) {
    if (line.find(from) != std::string::npos) table = true;
    if (line.find(to) != std::string::npos) table = false;
    std::istringstream ls(line);
    unsigned number;
    std::vector<double> row(columns);
    if (!table || !(ls >> number)) continue;
    bool whole = true;
    for (double& v : row) whole = whole && static_cast<bool>(ls >> v);
    if (whole) rows[number] = row;
  }
  return rows;
}

TEST(CalculiX, StepsAroundAFrequencyStepKeepTheirSets) {
  const auto dir = runCcx("mixed");
  // The data file prints step 1, then the frequency step's modes 1 to 3, then step 3.
  const auto dat = datDisplacements(dir / "calculix_korvan.dat");
  ASSERT_EQ(dat.size(), 5u);
  // The eigenvalue table: mode, eigenvalue, radians and cycles per time.
  std::map<unsigned, double> cycles;
  for (const auto& [mode, row] : datTable(dir / "calculix_korvan.dat", "E I G E N V A L U E   O U T P U T", "P A R T I C I P A T I O N", 3))
    cycles[mode] = row[2];
  ASSERT_EQ(cycles.size(), 3u);
  ResultObject o;
  CalculiXFrdReader frd;
  // Set 2, the frequency step, holds its first mode with that mode's frequency.
  const std::map<unsigned, std::size_t> printed = {{1, 0}, {2, 1}, {3, 4}};
  for (const auto& [set, block] : printed) {
    expectSetAsPrinted(frd, dir / "calculix_korvan.frd", set, o, dat[block]);
  }
  double t = 0;
  ASSERT_TRUE(o.getTimeFreq(2, t));
  EXPECT_NEAR(t, cycles.at(1), 1e-6 * cycles.at(1));
}

// Every mode of a frequency step among other steps is a set of its own: the first is the
// step's set, the further ones follow the file's last step in order, each with its shape and its
// frequency. Sets beyond them hold nothing.
TEST(CalculiX, TheFurtherModesOfAFrequencyStepAmongOtherStepsFollowTheLastStep) {
  const auto dir = runCcx("mixed");
  const auto dat = datDisplacements(dir / "calculix_korvan.dat");
  ASSERT_EQ(dat.size(), 5u);
  std::map<unsigned, double> cycles;
  for (const auto& [mode, row] : datTable(dir / "calculix_korvan.dat", "E I G E N V A L U E   O U T P U T", "P A R T I C I P A T I O N", 3))
    cycles[mode] = row[2];
  ASSERT_EQ(cycles.size(), 3u);
  ResultObject o;
  CalculiXFrdReader frd;
  const struct {
    unsigned set, mode;
    std::size_t block;  // of the data file
  } cases[] = {{2, 1, 1}, {4, 2, 2}, {5, 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    expectSetAsPrinted(frd, dir / "calculix_korvan.frd", c.set, o, dat[c.block]);
    if (HasFatalFailure()) return;
    double t = 0;
    ASSERT_TRUE(o.getTimeFreq(c.set, t));
    EXPECT_NEAR(t, cycles.at(c.mode), 1e-6 * cycles.at(c.mode));
  }
  EXPECT_FALSE(frd.read(q(dir / "calculix_korvan.frd"), 6, &o));

  // A damaged copy that numbers the last mode in the billions: the sets are counted per step,
  // so the reading ends at once, the second mode still at set 4 and the last one far beyond.
  std::string text = kvRstTest::readFile(dir / "calculix_korvan.frd");
  const std::string third = "    1PMODE                         3";
  for (std::size_t at = text.find(third); at != std::string::npos; at = text.find(third, at))
    text.replace(at, third.size(), "    1PMODE                4000000000");
  const auto damaged = kvRstTest::scratch("frdmodes") / "m.frd";
  kvRstTest::writeFile(damaged, text);
  ResultObject d;
  ASSERT_TRUE(frd.read(q(damaged), 4, &d));
  double t = 0;
  ASSERT_TRUE(d.getTimeFreq(4, t));
  EXPECT_NEAR(t, cycles.at(2), 1e-6 * cycles.at(2));
  EXPECT_FALSE(frd.read(q(damaged), 5, &d));
  EXPECT_TRUE(frd.read(q(damaged), 3u + 3999999999u, &d));
}

// The data file prints the mode shapes of a frequency or buckling step at the time of the step
// before it: a static step's set read from the data file is the static solution, never a mode
// shape printed at the same time. In a file of one frequency step alone, set k is mode k, with
// the mode's frequency, as the result file numbers them.
TEST(CalculiX, DataFileSetsAreNotTheModeShapesPrintedAtTheirTime) {
  CalculiXDatReader datReader;
  CalculiXStaIO sta;
  for (const char* job : {"staticbuckle", "mixed"}) {
    SCOPED_TRACE(job);
    const auto dir = runCcx(job);
    const auto dat = datDisplacements(dir / "calculix_korvan.dat");
    ASSERT_GE(dat.size(), 3u);
    ResultObject o;
    ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &o));
    ASSERT_TRUE(datReader.read(q(dir / "calculix_korvan.dat"), 1, &o));
    std::uint64_t n = 0;
    const double* w = values(o, 1, "W", n);
    ASSERT_TRUE(w);
    ASSERT_EQ(n, 12u);
    for (const auto& [id, v] : dat[0]) EXPECT_EQ(w[id - 1], v[2]) << id;
  }

  // The frequency step alone, its modes printed too.
  const auto dir = kvRstTest::fixture("ccx-freqprint");
  kvRstTest::writeFile(dir / "calculix_korvan.inp",
                       std::string(kMesh) + "*BOUNDARY\nBOT, 1, 3\n*STEP\n*FREQUENCY\n3\n*NODE FILE\nU\n"
                                            "*NODE PRINT, NSET=NALL\nU\n*END STEP\n");
  ASSERT_TRUE(ccxIn(dir));
  const auto dat = datDisplacements(dir / "calculix_korvan.dat");
  ASSERT_EQ(dat.size(), 3u);
  std::map<unsigned, double> cycles;
  for (const auto& [mode, row] : datTable(dir / "calculix_korvan.dat", "E I G E N V A L U E   O U T P U T", "P A R T I C I P A T I O N", 3))
    cycles[mode] = row[2];
  ASSERT_EQ(cycles.size(), 3u);
  ResultObject o;
  ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &o));
  for (unsigned mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE(mode);
    expectDatSetAsPrinted(datReader, dir / "calculix_korvan.dat", mode, o, dat[mode - 1]);
    double t = 0;
    ASSERT_TRUE(o.getTimeFreq(mode, t));
    EXPECT_NEAR(t, cycles.at(mode), 1e-6 * cycles.at(mode));
  }
  EXPECT_FALSE(datReader.read(q(dir / "calculix_korvan.dat"), 4, &o));
}

// The data file numbers no steps: a set whose time the status file does not give (read without
// it, or the set of a modal step, which lists no increment) cannot be told among the times
// printed, and is refused, saying so, where before set n was the n-th time printed: without the
// status file set 1 of a run whose first step took two increments held that step's first
// increment (time 0.5) and set 2 its second (time 1) instead of step 2; the modal step after a
// frequency step held its second increment of three. With the status file each step's set is
// its own last increment. A file of one printed solution is still read as set 1.
TEST(CalculiX, DataFileSetsOfNoKnownTimeAreNotGuessed) {
  const auto dir = runCcx("firstofincrements");
  const auto dat = datDisplacements(dir / "calculix_korvan.dat");
  const auto printed = datBlocks(dir / "calculix_korvan.dat", "displacements (vx,vy,vz)");
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[0].time, 0.5);
  EXPECT_EQ(printed[1].time, 1.0);
  EXPECT_EQ(printed[2].time, 2.0);
  CalculiXDatReader reader;
  const QString file = q(dir / "calculix_korvan.dat");
  {
    ResultObject o;
    ASSERT_TRUE(CalculiXStaIO().read(q(dir / "calculix_korvan.sta"), &o));
    for (const auto& [set, block] : {std::pair<unsigned, std::size_t>{1, 1}, {2, 2}}) {
      SCOPED_TRACE(set);
      ASSERT_TRUE(reader.read(file, set, &o));
      std::uint64_t n = 0;
      const double* w = values(o, set, "W", n);
      ASSERT_TRUE(w);
      ASSERT_EQ(n, 12u);
      for (const auto& [id, v] : dat[block]) EXPECT_EQ(w[id - 1], v[2]) << id;
    }
  }
  // The data file alone, without its status file.
  const auto alone = kvRstTest::scratch("ccx-dat-alone");
  std::filesystem::copy_file(dir / "calculix_korvan.dat", alone / "calculix_korvan.dat");
  for (unsigned set : {1u, 2u, 3u}) {
    SCOPED_TRACE(set);
    ResultObject untimed;
    testing::internal::CaptureStdout();
    const bool read = reader.read(q(alone / "calculix_korvan.dat"), set, &untimed);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(read);
    EXPECT_NE(said.find("set " + std::to_string(set)), std::string::npos) << said;
    std::uint64_t n = 0;
    EXPECT_FALSE(values(untimed, set, "W", n));
  }

  // A frequency step and a modal step of three printed increments: the log of a case whose units
  // are not known leaves the modal step's set without a time (-1).
  {
    const auto modal = runCcx("freqmodalprint");
    ASSERT_EQ(datBlocks(modal / "calculix_korvan.dat", "displacements (vx,vy,vz)").size(), 3u);
    ResultObject log;
    log.set_log_timefreq(1, 224000.0);
    log.set_log_eigen(1, EIGEN_FREQUENCY);
    log.set_log_timefreq(2, -1.0);
    testing::internal::CaptureStdout();
    const bool read = reader.read(q(modal / "calculix_korvan.dat"), 2, &log);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(read);
    std::uint64_t n = 0;
    EXPECT_FALSE(values(log, 2, "U", n));
  }

  // One static step of one increment, read without its status file: its one solution is set 1.
  const auto one = runCcx("tiny");
  ResultObject single;
  ASSERT_TRUE(reader.read(q(one / "calculix_korvan.dat"), 1, &single));
  std::uint64_t n = 0;
  EXPECT_TRUE(values(single, 1, "W", n));
  testing::internal::CaptureStdout();
  const bool second = reader.read(q(one / "calculix_korvan.dat"), 2, &single);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(second);
}

// The log of a case gives each set its step's end time in the study, which need not be the time
// ccx printed: a linear static step runs over 1 whatever its period. A folder read from its data
// file alone (no result file) still finds each step's block by the time the status file gives,
// and the sets keep the study's times; where before, for steps ending at 2 and 3 in the study and
// at 1 and 2 in ccx, set 1 held step 2's displacements (those printed at time 2) and set 2 none.
TEST(CalculiX, DataFileSetsOfAStudysEndTimesAreTheirStepsOwn) {
  const auto ran = runCcx("static");
  const auto dat = datDisplacements(ran / "calculix_korvan.dat");
  ASSERT_EQ(dat.size(), 2u);
  const auto dir = kvRstTest::scratch("ccx-dat-study-times");
  for (const char* file : {"calculix_korvan.sta", "calculix_korvan.dat"})
    std::filesystem::copy_file(ran / file, dir / file);
  kvCAE::CAESet caseSet(1, kvCAE::DOC_FEM);
  withSteps(caseSet, {kvCAE::CCX_STATIC, kvCAE::CCX_STATIC});
  ASSERT_TRUE(caseSet.solvePart->setStepEndTimes(2, {2.0, 3.0}));
  CResultHub hub;
  hub.createResultObjectIfNeed(6, RESULT_OBJECT_SOLUTION);
  ASSERT_TRUE(hub.read_log_file(LOG_CALCULIX, 6, &caseSet, q(dir / "calculix_korvan.sta")));
  for (unsigned set : {1u, 2u}) {
    SCOPED_TRACE(set);
    testing::internal::CaptureStdout();
    const bool read = hub.read_result_from_file(6, set, q(dir), RST_CALCULIX, kvCAE::ANALYSIS_STATIC);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << said;
    ResultObject& o = *hub.getResultObject(6);
    std::uint64_t n = 0;
    const double* w = values(o, set, "W", n);
    ASSERT_TRUE(w);
    ASSERT_EQ(n, 12u);
    for (const auto& [id, v] : dat[set - 1]) EXPECT_EQ(w[id - 1], v[2]) << id;
    double t = 0.0;
    ASSERT_TRUE(o.getTimeFreq(set, t));
    EXPECT_EQ(t, set + 1.0);
  }
}

// Each step's set is the block printed at the step's own time, also where the times of two
// steps differ by less than the status file's six digits would tell apart at a glance, or tell
// apart at all (1e6 and 1e6 + 1 s are both 0.100000E+07 there; the data file prints seven).
TEST(CalculiX, DataFileStepsCloseInTimeKeepTheirOwnBlocks) {
  const struct {
    const char* job;
    std::size_t blocks;  // printed: steps and modes
    unsigned first, last;  // the sets of the two static steps
    std::size_t lastBlock;
    double lastTime;  // of the last set in the status file
  } cases[] = {{"longstep", 4, 1, 3, 3, 100001.0}, {"longerstep", 2, 1, 2, 1, 1e6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    const auto dir = runCcx(c.job);
    const auto dat = datDisplacements(dir / "calculix_korvan.dat");
    ASSERT_EQ(dat.size(), c.blocks);
    ResultObject o;
    CalculiXStaIO sta;
    ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &o));
    double t = 0;
    ASSERT_TRUE(o.getTimeFreq(c.last, t));
    EXPECT_EQ(t, c.lastTime);
    CalculiXDatReader reader;
    for (const auto& [step, block] : {std::pair<unsigned, std::size_t>{c.first, 0}, {c.last, c.lastBlock}})
      expectDatSetAsPrinted(reader, dir / "calculix_korvan.dat", step, o, dat[block]);
    // The last step's load is twice the first's.
    std::uint64_t n = 0;
    EXPECT_NEAR(values(o, c.last, "W", n)[11], 2 * values(o, c.first, "W", n)[11], 1e-9);
  }
}

TEST(CalculiX, BucklingModesNumberTheSetsWithTheirFactors) {
  const auto dir = runCcx("buckle");
  // The data file prints the load's own solution, then the shape of each mode.
  const auto dat = datDisplacements(dir / "calculix_korvan.dat");
  ASSERT_EQ(dat.size(), 3u);
  std::map<unsigned, double> factors;
  for (const auto& [mode, row] : datTable(dir / "calculix_korvan.dat", "B U C K L I N G   F A C T O R", "E I G E N V A L U E    N U M B E R", 1))
    factors[mode] = row[0];
  ASSERT_EQ(factors.size(), 2u);
  ResultObject o;
  CalculiXFrdReader frd;
  for (const auto& [mode, factor] : factors) {
    ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), mode, &o)) << mode;
    double t = 0;
    ASSERT_TRUE(o.getTimeFreq(mode, t));
    EXPECT_NEAR(t, factor, 1e-6 * factor) << mode;
    std::uint64_t n = 0;
    const double* u = values(o, mode, "U", n);
    const double* w = values(o, mode, "W", n);
    ASSERT_TRUE(u && w);
    ASSERT_EQ(n, 12u);
    for (const auto& [id, v] : dat[mode]) {
      EXPECT_NEAR(u[id - 1], v[0], 1e-9 + 1e-5 * std::fabs(v[0])) << mode << " " << id;
      EXPECT_NEAR(w[id - 1], v[2], 1e-9 + 1e-5 * std::fabs(v[2])) << mode << " " << id;
    }
  }
  EXPECT_FALSE(frd.read(q(dir / "calculix_korvan.frd"), 3, &o));

  // The data file read alone numbers the same sets: the loaded state printed before the modes
  // is none of them.
  ResultObject d;
  CalculiXStaIO sta;
  ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &d));
  CalculiXDatReader datReader;
  for (const auto& [mode, factor] : factors) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(datReader.read(q(dir / "calculix_korvan.dat"), mode, &d));
    double t = 0;
    ASSERT_TRUE(d.getTimeFreq(mode, t));
    EXPECT_EQ(t, factor);
    std::uint64_t n = 0;
    const double* w = values(d, mode, "W", n);
    ASSERT_TRUE(w);
    ASSERT_EQ(n, 12u);
    for (const auto& [id, v] : dat[mode]) EXPECT_EQ(w[id - 1], v[2]) << id;
  }
  EXPECT_FALSE(datReader.read(q(dir / "calculix_korvan.dat"), 3, &d));
}

// A buckling step among other steps takes its place in the file's steps although ccx labels its
// sets as step 1: the steps before it keep their sets, its first mode is its step's set and its
// further modes follow the last step with those of a frequency step, in the order of the steps,
// each with its shape and its factor. The loaded state written before the modes is none of them.
TEST(CalculiX, ABucklingStepAmongOtherStepsKeepsItsPlace) {
  const struct Case {
    const char* job;
    std::size_t blocks;  // of the data file
    // set, its data-file block, and its time: a static step's total time, or by mode number a
    // mode's frequency or a buckling mode's factor
    struct Set {
      unsigned set;
      std::size_t block;
      char kind;  // 's' static, 'f' frequency, 'b' buckling
      unsigned n;  // the static step's time, or the mode
    };
    std::vector<Set> sets;
  } cases[] = {
      {"staticbuckle", 4, {{1, 0, 's', 1}, {2, 2, 'b', 1}, {3, 3, 'b', 2}}},
      // The step after the buckling step is labelled with its own number.
      {"staticafterbuckle", 5, {{1, 0, 's', 1}, {2, 2, 'b', 1}, {3, 4, 's', 2}, {4, 3, 'b', 2}}},
      {"freqbuckle", 6, {{1, 0, 's', 1}, {2, 1, 'f', 1}, {3, 4, 'b', 1}, {4, 2, 'f', 2}, {5, 5, 'b', 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    const auto dir = runCcx(c.job);
    const auto datFile = dir / "calculix_korvan.dat";
    const auto dat = datDisplacements(datFile);
    ASSERT_EQ(dat.size(), c.blocks);
    std::map<unsigned, double> cycles, factors;
    for (const auto& [mode, row] : datTable(datFile, "E I G E N V A L U E   O U T P U T", "P A R T I C I P A T I O N", 3))
      cycles[mode] = row[2];
    for (const auto& [mode, row] : datTable(datFile, "B U C K L I N G   F A C T O R", "E I G E N V A L U E    N U M B E R", 1))
      factors[mode] = row[0];
    ASSERT_EQ(factors.size(), 2u);
    ResultObject o;
    CalculiXFrdReader frd;
    for (const auto& s : c.sets) {
      SCOPED_TRACE(s.set);
      expectSetAsPrinted(frd, dir / "calculix_korvan.frd", s.set, o, dat[s.block]);
      if (HasFatalFailure()) return;
      double t = 0;
      ASSERT_TRUE(o.getTimeFreq(s.set, t));
      const double want = s.kind == 's' ? s.n : s.kind == 'f' ? cycles.at(s.n) : factors.at(s.n);
      EXPECT_NEAR(t, want, 1e-6 * want);
    }
    EXPECT_FALSE(frd.read(q(dir / "calculix_korvan.frd"), c.sets.size() + 1, &o));
  }
  {
    // Two buckling steps, 2 and 3: the data file's two factor tables, in the order of the steps.
    const auto twice = runCcx("twobuckles");
    std::vector<double> printed;
    std::istringstream is(kvRstTest::readFile(twice / "calculix_korvan.dat"));
    std::string line;
    bool table = false;
    while (std::getline(is, line)) {
      if (line.find("B U C K L I N G   F A C T O R") != std::string::npos) table = true;
      if (line.find("E I G E N V A L U E    N U M B E R") != std::string::npos) table = false;
      std::istringstream ls(line);
      unsigned mode;
      double factor;
      if (table && ls >> mode >> factor) printed.push_back(factor);
    }
    ASSERT_EQ(printed.size(), 4u);
    ResultObject o;
    CalculiXFrdReader frd;
    // set to the printed factor: step 2's first mode, step 3's, then their second ones
    const std::pair<unsigned, std::size_t> sets[] = {{2, 0}, {3, 2}, {4, 1}, {5, 3}};
    for (const auto& [set, at] : sets) {
      SCOPED_TRACE(set);
      ASSERT_TRUE(frd.read(q(twice / "calculix_korvan.frd"), set, &o));
      double t = 0;
      ASSERT_TRUE(o.getTimeFreq(set, t));
      EXPECT_NEAR(t, printed[at], 1e-6 * printed[at]);
    }
    EXPECT_FALSE(frd.read(q(twice / "calculix_korvan.frd"), 6, &o));
  }
  // The static step's stresses are its set's, not those of a buckling mode.
  const auto dir = runCcx("staticbuckle");
  ResultObject o;
  CalculiXFrdReader frd;
  ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &o));
  std::uint64_t n = 0;
  const double* szz = values(o, 1, "SIG22", n);
  ASSERT_TRUE(szz);
  ASSERT_EQ(n, 12u);
  // The top's load of 4 x 100 on the unit square pulls the column: 400 at mid-height.
  for (std::uint64_t i = 4; i < 8; ++i) EXPECT_NEAR(szz[i], 400.0, 0.2 * 400.0) << i;
}

namespace {

/// The printed blocks of a data file by their first word: the leading numbers of every line.
std::map<std::string, std::vector<std::vector<double>>> datBlocks(const std::filesystem::path& dat) {
  std::map<std::string, std::vector<std::vector<double>>> blocks;
  std::istringstream is(kvRstTest::readFile(dat));
  std::string line;
  std::vector<std::vector<double>>* open = nullptr;
  while (std::getline(is, line)) {
    std::istringstream ls(line);
    std::string first;
    if (!(ls >> first)) continue;  // the empty line after a heading, or after the block
    if (std::isalpha(static_cast<unsigned char>(first[0]))) {
      open = &blocks[first];
      open->clear();
      continue;
    }
    if (!open) continue;
    std::vector<double> row{std::strtod(first.c_str(), nullptr)};
    double v;
    while (ls >> v) row.push_back(v);
    open->push_back(row);
  }
  return blocks;
}

/// The result file of the run in `dir`, read as set 1, against the displacements and the forces
/// that its data file prints: every printed node holds them, within `slack` (`forceSlack` for
/// the forces) and the result file's six digits. `rows`, when not 0, is the number of printed
/// nodes of each block. `reaction` sums the z forces of the nodes `reacts` picks.
void expectResultsAsPrinted(const std::filesystem::path& dir, std::size_t rows, double slack, double forceSlack,
                            const std::function<bool(unsigned)>& reacts, double& reaction) {
  reaction = 0.0;
  ResultObject o;
  CalculiXFrdReader frd;
  ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &o));
  auto printed = datBlocks(dir / "calculix_korvan.dat");
  for (const auto& [block, names] : std::map<std::string, std::array<const char*, 3>>{
           {"displacements", {"U", "V", "W"}}, {"forces", {"RFX", "RFY", "RFZ"}}}) {
    if (rows) {
      ASSERT_EQ(printed[block].size(), rows) << block;
    } else {
      ASSERT_FALSE(printed[block].empty()) << block;
    }
    const bool forces = block == "forces";
    for (const auto& row : printed[block]) {
      const unsigned id = static_cast<unsigned>(row[0]);
      std::size_t i = 0;
      ASSERT_TRUE(o.get_node_position(1, id, i)) << id;
      for (int k = 0; k < 3; ++k) {
        std::uint64_t n = 0;
        const double* v = values(o, 1, names[k], n);
        ASSERT_TRUE(v && i < n) << names[k];
        EXPECT_NEAR(v[i], row[1 + k], (forces ? forceSlack : slack) + 1e-4 * std::fabs(row[1 + k]))
            << names[k] << " at node " << id;
        if (forces && k == 2 && reacts && reacts(id)) reaction += v[i];
      }
    }
  }
}

}  // namespace

TEST(CalculiX, EveryElementKindReadsAsTheDataFilePrintsIt) {
  // One element of each kind with odd node numbers from 101 on. Solids and plane elements
  // take a uniform strain with all shear components (a displacement linear in x on every
  // node), shells the same in their plane, beams and trusses a tip load: the stresses and
  // strains are then one value, and the data file's at the integration points are the result
  // file's at the nodes (to the few digits that ccx's extrapolation to the nodes keeps).
  using P = std::array<double, 3>;
  auto withMids = [](std::vector<P> v, const std::vector<std::pair<int, int>>& edges) {
    const std::vector<P> corners = v;
    for (auto [a, b] : edges)
      v.push_back({(corners[a][0] + corners[b][0]) / 2, (corners[a][1] + corners[b][1]) / 2,
                   (corners[a][2] + corners[b][2]) / 2});
    return v;
  };
  const std::vector<P> cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const std::vector<P> tet = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<P> wedge = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  const std::vector<P> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<P> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const auto cube20 = withMids(cube, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}});
  const auto tet10 = withMids(tet, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}});
  const auto wedge15 = withMids(wedge, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}});
  const auto quad8 = withMids(quad, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
  const auto tri6 = withMids(tri, {{0, 1}, {1, 2}, {2, 0}});
  enum Kind { Solid, Plane, Shell, Beam, Truss };
  const std::vector<std::tuple<std::string, Kind, std::vector<P>>> elements = {
      {"C3D4", Solid, tet},     {"C3D10", Solid, tet10},   {"C3D8", Solid, cube},   {"C3D8R", Solid, cube},
      {"C3D20", Solid, cube20}, {"C3D20R", Solid, cube20}, {"C3D6", Solid, wedge},  {"C3D15", Solid, wedge15},
      {"CPS4R", Plane, quad},   {"CPE8", Plane, quad8},    {"S3", Shell, tri},      {"S6", Shell, tri6},
      {"S4", Shell, quad},      {"S8", Shell, quad8},      {"B31", Beam, {{0, 0, 0}, {1, 0, 0}}},
      {"B32", Beam, {{0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}}}, {"T3D2", Truss, {{0, 0, 0}, {1, 0, 0}}},
      {"T3D3", Truss, {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}}}};
  const double A[3][3] = {{1e-3, 2e-4, -3e-4}, {4e-4, -5e-4, 6e-4}, {-7e-4, 8e-4, 9e-4}};
  for (const auto& [type, kind, nodes] : elements) {
    SCOPED_TRACE(type);
    std::ostringstream deck;
    deck.precision(12);
    deck << "*NODE, NSET=Nall\n";
    for (std::size_t i = 0; i < nodes.size(); ++i)
      deck << 101 + 2 * i << ", " << nodes[i][0] << ", " << nodes[i][1] << ", " << nodes[i][2] << "\n";
    deck << "*ELEMENT, TYPE=" << type << ", ELSET=Eall\n7";
    for (std::size_t i = 0; i < nodes.size(); ++i) deck << (i == 15 ? ",\n" : ", ") << 101 + 2 * i;
    deck << "\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n";
    if (kind == Solid) deck << "*SOLID SECTION, ELSET=Eall, MATERIAL=STEEL\n";
    if (kind == Plane) deck << "*SOLID SECTION, ELSET=Eall, MATERIAL=STEEL\n0.1\n";
    if (kind == Shell) deck << "*SHELL SECTION, ELSET=Eall, MATERIAL=STEEL\n0.1\n";
    if (kind == Beam) deck << "*BEAM SECTION, ELSET=Eall, MATERIAL=STEEL, SECTION=RECT\n0.1, 0.2\n0., 0., 1.\n";
    if (kind == Truss) deck << "*SOLID SECTION, ELSET=Eall, MATERIAL=STEEL\n0.01\n";
    deck << "*STEP\n*STATIC\n*BOUNDARY\n";
    const int dims = kind == Solid ? 3 : 2;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (kind == Beam) {
        if (i == 0) deck << "101, 1, 6, 0.\n";
        continue;
      }
      if (kind == Truss) {
        deck << 101 + 2 * i << (i == 0 ? ", 1, 3, 0.\n" : ", 2, 3, 0.\n");
        continue;
      }
      for (int k = 0; k < dims; ++k) {
        double u = 0;
        for (int j = 0; j < dims; ++j) u += A[k][j] * nodes[i][j];
        deck << 101 + 2 * i << ", " << k + 1 << ", " << k + 1 << ", " << u << "\n";
      }
      if (kind == Shell) deck << 101 + 2 * i << ", 3, 3, 0.\n";
    }
    if (kind == Beam) deck << "*CLOAD\n103, 1, 100.\n103, 2, 10.\n";
    if (kind == Truss) deck << "*CLOAD\n" << 101 + 2 * (nodes.size() - 1) << ", 1, 100.\n";
    // The shells, beams and trusses are solved as solids and written on their expanded nodes, as
    // the deck asks for a model with shells or beams: their results come back on their own nodes.
    deck << "*NODE FILE" << (kind == Shell || kind == Beam || kind == Truss ? ", OUTPUT=3D" : "")
         << "\nU, RF\n*EL FILE\nS, E\n"
         << "*NODE PRINT, NSET=Nall\nU, RF\n*EL PRINT, ELSET=Eall\nS, E\n*END STEP\n";
    const auto dir = kvRstTest::scratch("ccx-kind-" + type);
    kvRstTest::writeFile(dir / "calculix_korvan.inp", deck.str());
    ASSERT_TRUE(ccxIn(dir));

    ResultObject o;
    CalculiXFrdReader frd;
    ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &o));
    auto printed = datBlocks(dir / "calculix_korvan.dat");
    // Node 101 + 2i is the i-th node of the result file's node block.
    auto at = [&](const std::string& name, double id) {
      std::uint64_t n = 0;
      const double* v = values(o, 1, name, n);
      const std::size_t i = static_cast<std::size_t>(id - 101) / 2;
      EXPECT_TRUE(v && i < n) << name << " " << id;
      return v && i < n ? v[i] : std::nan("");
    };
    for (const auto& [block, names] : std::map<std::string, std::array<const char*, 3>>{
             {"displacements", {"U", "V", "W"}}, {"forces", {"RFX", "RFY", "RFZ"}}}) {
      ASSERT_EQ(printed[block].size(), nodes.size()) << block;
      for (const auto& row : printed[block])
        for (int k = 0; k < 3; ++k)  // the result file keeps six digits
          EXPECT_NEAR(at(names[k], row[0]), row[1 + k], 1e-6 + 1e-5 * std::fabs(row[1 + k]))
              << names[k] << " at node " << row[0];
    }
    if (kind == Beam || kind == Truss) continue;
    // The data file prints xx, yy, zz, xy, xz, yz.
    for (const auto& [block, names] : std::map<std::string, std::array<const char*, 6>>{
             {"stresses", {"SIG00", "SIG11", "SIG22", "SIG01", "SIG02", "SIG12"}},
             {"strains", {"EPS00", "EPS11", "EPS22", "EPS01", "EPS02", "EPS12"}}}) {
      ASSERT_FALSE(printed[block].empty()) << block;
      const auto& point = printed[block].front();
      ASSERT_GE(point.size(), 8u);
      const double scale = std::fabs(point[2]) + std::fabs(point[3]) + std::fabs(point[4]);
      for (std::size_t i = 0; i < nodes.size(); ++i)
        for (int k = 0; k < 6; ++k)
          EXPECT_NEAR(at(names[k], 101 + 2 * i), point[2 + k], 1e-4 * scale) << names[k] << " at node " << 101 + 2 * i;
      if (block != "stresses") continue;
      const double s0 = point[2], s1 = point[3], s2 = point[4], s3 = point[5], s4 = point[6], s5 = point[7];
      const double vm = std::sqrt(0.5 * ((s0 - s1) * (s0 - s1) + (s1 - s2) * (s1 - s2) + (s2 - s0) * (s2 - s0)) +
                                  3 * (s3 * s3 + s4 * s4 + s5 * s5));
      EXPECT_NEAR(at("SIGVM", 101), vm, 1e-4 * vm);
    }
    const double u = at("U", 103), v = at("V", 103), w = at("W", 103);
    EXPECT_NEAR(at("UVW", 103), std::sqrt(u * u + v * v + w * w), 1e-12);
  }
}

namespace {

/// A cantilever of shell or beam elements for ccx, clamped at x = 0 and loaded by 1 across at
/// its free end, with its node coordinates by id.
struct Cantilever {
  std::string deck;
  std::map<unsigned, std::array<double, 3>> nodes;
};

/// A plate 10 long, 1 wide and 0.1 thick of S4 (20 x 2) or S8 (10 x 1) elements, loaded in z.
Cantilever cantileverPlate(const std::string& type) {
  const bool quadratic = type == "S8";
  const int step = quadratic ? 2 : 1, nx = 20, ny = 2;  // node intervals: an S8 spans two
  Cantilever c;
  std::ostringstream deck;
  deck.precision(12);
  auto id = [&](int i, int j) { return unsigned(j * (nx + 1) + i + 1); };
  deck << "*NODE, NSET=Nall\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      if (quadratic && i % 2 && j % 2) continue;  // no node in a face's middle
      c.nodes[id(i, j)] = {10.0 * i / nx, 1.0 * j / ny, 0.0};
      deck << id(i, j) << ", " << 10.0 * i / nx << ", " << 1.0 * j / ny << ", 0\n";
    }
  deck << "*ELEMENT, TYPE=" << type << ", ELSET=Eall\n";
  unsigned e = 1;
  for (int j = 0; j < ny; j += step)
    for (int i = 0; i < nx; i += step) {
      deck << e++ << ", " << id(i, j) << ", " << id(i + step, j) << ", " << id(i + step, j + step)
           << ", " << id(i, j + step);
      if (quadratic)
        deck << ", " << id(i + 1, j) << ", " << id(i + 2, j + 1) << ", " << id(i + 1, j + 2) << ", "
             << id(i, j + 1);
      deck << "\n";
    }
  deck << "*NSET, NSET=Root\n";
  for (int j = 0; j <= ny; ++j) deck << id(0, j) << ",\n";
  deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.\n"
       << "*SHELL SECTION, ELSET=Eall, MATERIAL=STEEL\n0.1\n"
       << "*BOUNDARY\nRoot, 1, 6\n*STEP\n*STATIC\n*CLOAD\n";
  for (int j = 0; j <= ny; ++j) deck << id(nx, j) << ", 3, " << 1.0 / (ny + 1) << "\n";
  c.deck = deck.str();
  return c;
}

/// A beam 1 long of B31 or B32 elements with a section 0.2 deep in y and 0.1 in z, loaded in y.
Cantilever cantileverBeam(const std::string& type) {
  const int n = type == "B32" ? 20 : 10;
  Cantilever c;
  std::ostringstream deck;
  deck.precision(12);
  deck << "*NODE, NSET=Nall\n";
  for (int i = 0; i <= n; ++i) {
    c.nodes[unsigned(i + 1)] = {1.0 * i / n, 0.0, 0.0};
    deck << i + 1 << ", " << 1.0 * i / n << ", 0, 0\n";
  }
  deck << "*ELEMENT, TYPE=" << type << ", ELSET=Eall\n";
  for (int e = 0; e < 10; ++e)
    deck << e + 1 << ", "
         << (type == "B32" ? std::to_string(2 * e + 1) + ", " + std::to_string(2 * e + 2) + ", " +
                                 std::to_string(2 * e + 3)
                           : std::to_string(e + 1) + ", " + std::to_string(e + 2))
         << "\n";
  deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.\n"
       << "*BEAM SECTION, ELSET=Eall, MATERIAL=STEEL, SECTION=RECT\n0.1, 0.2\n0., 0., 1.\n"
       << "*BOUNDARY\n1, 1, 6\n*STEP\n*STATIC\n*CLOAD\n"
       << n + 1 << ", 2, 1.\n";
  c.deck = deck.str();
  return c;
}

}  // namespace

TEST(CalculiX, ShellAndBeamStressesAreThoseOfTheirSurfacesOnTheMeshNodes) {
  // ccx writes shells and beams on its expanded nodes, the only ones with the surface stresses.
  // Read back, every result lies on the mesh's own nodes, the deflection is that of the printed
  // mesh nodes, the supports take the load, and the bending stress is M c / I of beam theory:
  // at mid-span (M = F L / 2) within 2 %, at the clamped root within 6 %.
  struct Case {
    const char* type;
    bool shell;
    double length, sigma;  // sigma: M c / I at the root
  };
  const Case cases[] = {{"S4", true, 10.0, 6000.0},
                        {"S8", true, 10.0, 6000.0},
                        {"B31", false, 1.0, 1500.0},
                        {"B32", false, 1.0, 1500.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Cantilever model = c.shell ? cantileverPlate(c.type) : cantileverBeam(c.type);
    const auto dir = kvRstTest::scratch(std::string("ccx-cantilever-") + c.type);
    kvRstTest::writeFile(
        dir / "calculix_korvan.inp",
        model.deck +
            "*NODE FILE, OUTPUT=3D\nU, RF\n*EL FILE\nS, E\n*NODE PRINT, NSET=Nall\nU\n*END STEP\n");
    ASSERT_TRUE(ccxIn(dir));
    ResultObject o;
    CalculiXFrdReader frd;
    ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &o));
    ASSERT_EQ(o.get_node_count(), model.nodes.size());
    const auto printed = datDisplacements(dir / "calculix_korvan.dat");
    ASSERT_EQ(printed.size(), 1u);
    std::uint64_t n = 0;
    const double* across = values(o, 1, c.shell ? "W" : "V", n);
    const double* sxx = values(o, 1, "SIG00", n);
    const double* vm = values(o, 1, "SIGVM", n);
    const double* rf = values(o, 1, c.shell ? "RFZ" : "RFY", n);
    ASSERT_TRUE(across && sxx && vm && rf);
    ASSERT_EQ(n, model.nodes.size());
    double reaction = 0.0, root = 0.0;
    for (const auto& [id, xyz] : model.nodes) {
      std::size_t i = 0;
      ASSERT_TRUE(o.get_node_position(1, id, i)) << id;
      const double w = printed[0].at(id)[c.shell ? 2 : 1];
      EXPECT_NEAR(across[i], w, 1e-5 * std::fabs(w) + 1e-9) << "node " << id;
      if (std::fabs(xyz[0] - c.length / 2) < 1e-9) {
        EXPECT_NEAR(std::fabs(sxx[i]), c.sigma / 2, 0.02 * c.sigma / 2) << "node " << id;
        EXPECT_NEAR(vm[i], std::fabs(sxx[i]), 0.01 * c.sigma / 2) << "node " << id;
      }
      if (xyz[0] != 0.0) continue;
      root = std::max(root, std::fabs(sxx[i]));
      reaction += rf[i];
    }
    EXPECT_NEAR(root, c.sigma, 0.06 * c.sigma);
    EXPECT_NEAR(reaction, -1.0, 1e-4);
  }
}

// A shell pulled or pushed along its length as it bends has surfaces of unequal stress: at
// mid-span of the cantilever plate 10 P (the axial load P over the section of 1 by 0.1) on both
// and 3000 (M c / I, M = 5) of opposite signs. A mesh node shows its more stressed surface:
// 4500 for P = 150, -4500 for P = -150, whichever surface ccx expands first.
TEST(CalculiX, AShellNodeShowsItsMoreStressedSurface) {
  for (const char* type : {"S4", "S8"}) {
    for (double P : {150.0, -150.0}) {
      SCOPED_TRACE(std::string(type) + " P = " + std::to_string(P));
      const Cantilever model = cantileverPlate(type);
      const auto dir = kvRstTest::scratch(std::string("ccx-pulled-") + type + (P > 0 ? "-pulled" : "-pushed"));
      std::ostringstream axial;
      axial.precision(12);
      for (const auto& [id, xyz] : model.nodes)
        if (xyz[0] == 10.0) axial << id << ", 1, " << P / 3 << "\n";
      kvRstTest::writeFile(dir / "calculix_korvan.inp",
                           model.deck + axial.str() + "*NODE FILE, OUTPUT=3D\nU\n*EL FILE\nS\n*END STEP\n");
      ASSERT_TRUE(ccxIn(dir));
      ResultObject o;
      CalculiXFrdReader frd;
      ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &o));
      std::uint64_t n = 0;
      const double* sxx = values(o, 1, "SIG00", n);
      const double* vm = values(o, 1, "SIGVM", n);
      ASSERT_TRUE(sxx && vm);
      int checked = 0;
      for (const auto& [id, xyz] : model.nodes) {
        if (std::fabs(xyz[0] - 5.0) > 1e-9) continue;
        std::size_t i = 0;
        ASSERT_TRUE(o.get_node_position(1, id, i)) << id;
        EXPECT_NEAR(sxx[i], P > 0 ? 4500.0 : -4500.0, 0.02 * 4500.0) << "node " << id;
        EXPECT_NEAR(vm[i], 4500.0, 0.02 * 4500.0) << "node " << id;
        ++checked;
      }
      EXPECT_GE(checked, 2);
    }
  }
}

TEST(CalculiX, QuadraticShellNodesTakeTheMeanThroughTheThicknessThatCcxPrints) {
  // A quadratic shell's corner becomes nodes on both faces and one at mid-thickness, through
  // which its values vary as a parabola: what ccx gives the mesh's own node is Simpson's mean of
  // the three (weights 1, 4, 1). Read back from the expanded nodes, the deflection of the plate
  // as it thins in bending (Poisson's ratio 0.3) and the temperature of the plate heated on one
  // face are those ccx prints for the mesh's nodes; before, the plain mean of the three put node 3
  // of the bent plate 0.04 % too far (0.227025 where ccx prints 0.2269348) and the free corner of
  // the heated plate 0.08 K too warm (577.497 where ccx prints 577.4136).
  Cantilever model = cantileverPlate("S8");
  const std::string material = "*ELASTIC\n210000., 0.\n";
  ASSERT_NE(model.deck.find(material), std::string::npos);
  model.deck.replace(model.deck.find(material), material.size(),
                     "*ELASTIC\n210000., 0.3\n*CONDUCTIVITY\n50.\n*SPECIFIC HEAT\n4.6e8\n*DENSITY\n7.8e-9\n");
  const std::string mesh = model.deck.substr(0, model.deck.find("*BOUNDARY"));
  struct Case {
    const char* name;
    std::string deck;
    const char* printed;
    const char* result;
  };
  const Case cases[] = {
      {"bending", model.deck + "*NODE FILE, OUTPUT=3D\nU\n*NODE PRINT, NSET=Nall\nU\n*END STEP\n",
       "displacements (vx,vy,vz)", "W"},
      {"heating",
       mesh + "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNall, 20.\n*STEP, INC=1000\n*HEAT TRANSFER, DIRECT\n"
              "0.05, 0.2\n*DFLUX\nEall, S2, 1000.\n*NODE FILE, OUTPUT=3D\nNT\n*NODE PRINT, NSET=Nall\nNT\n*END STEP\n",
       "temperatures", "TEMP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = kvRstTest::scratch(std::string("ccx-thickness-") + c.name);
    kvRstTest::writeFile(dir / "calculix_korvan.inp", c.deck);
    ASSERT_TRUE(ccxIn(dir));
    ResultObject o;
    CalculiXFrdReader frd;
    ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &o));
    const auto printed = datBlocks(dir / "calculix_korvan.dat", c.printed);
    ASSERT_FALSE(printed.empty());
    std::uint64_t n = 0;
    const double* v = values(o, 1, c.result, n);
    ASSERT_TRUE(v);
    ASSERT_EQ(n, model.nodes.size());
    for (const auto& [id, xyz] : model.nodes) {
      std::size_t i = 0;
      ASSERT_TRUE(o.get_node_position(1, id, i)) << id;
      const double expected = printed.back().values.at(id).back();
      EXPECT_NEAR(v[i], expected, 2e-5 * std::fabs(expected) + 1e-9) << "node " << id;
    }
  }
}

TEST(CalculiX, ShellsAndBeamsJoinedToASolidKeepTheSharedNodesOwnResults) {
  // A brick held on all its nodes carries a shell (two S4, one on its top face) or a beam (two
  // B31, one on its top edge) that reaches out beyond it, loaded at its tip. On the nodes that
  // the shell or beam shares with the brick, ccx writes the node's own record beside its
  // expanded nodes, and that record is already their mean, or for a force their sum: read back,
  // every node holds the displacement and the force that the data file prints for it, and the
  // supports take the load once.
  const std::string brick =
      "*NODE, NSET=NALL\n1, 0,0,0\n2, 1,0,0\n3, 1,1,0\n4, 0,1,0\n5, 0,0,1\n6, 1,0,1\n7, 1,1,1\n8, 0,1,1\n"
      "9, 2,0,1\n10, 2,1,1\n*ELEMENT, TYPE=C3D8, ELSET=ESOL\n1, 1,2,3,4,5,6,7,8\n";
  const std::string tail =
      "*NSET, NSET=HELD\n1,2,3,4,5,6,7,8\n*MATERIAL, NAME=M\n*ELASTIC\n210000., 0.3\n"
      "*SOLID SECTION, ELSET=ESOL, MATERIAL=M\n";
  const struct {
    const char* name;
    std::string deck;
    std::vector<unsigned> nodes, loaded;  // the nodes in the data file; the tip's
  } cases[] = {
      {"S4",
       brick + "*ELEMENT, TYPE=S4, ELSET=EOUT\n2, 6,9,10,7\n3, 5,6,7,8\n" + tail +
           "*SHELL SECTION, ELSET=EOUT, MATERIAL=M\n0.1\n*BOUNDARY\nHELD, 1, 3\n*STEP\n*STATIC\n*CLOAD\n"
           "9, 3, 1.\n10, 3, 1.\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {9, 10}},
      // The beam's line of nodes 5, 6, 9 would turn freely about itself: node 5 holds that turn.
      {"B31",
       brick + "*ELEMENT, TYPE=B31, ELSET=EOUT\n2, 6,9\n3, 5,6\n" + tail +
           "*BEAM SECTION, ELSET=EOUT, MATERIAL=M, SECTION=RECT\n0.1, 0.1\n0., 1., 0.\n"
           "*BOUNDARY\nHELD, 1, 3\n5, 4, 4\n*STEP\n*STATIC\n*CLOAD\n9, 3, 1.\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       {9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = kvRstTest::scratch(std::string("ccx-joined-") + c.name);
    std::string printedSet = "*NSET, NSET=PRINTED\n";
    for (unsigned id : c.nodes) printedSet += std::to_string(id) + ",\n";
    std::string deck = c.deck + "*NODE FILE, OUTPUT=3D\nU, RF\n*EL FILE\nS\n*NODE PRINT, NSET=PRINTED\nU, RF\n*END STEP\n";
    deck.insert(deck.find("*STEP"), printedSet);
    kvRstTest::writeFile(dir / "calculix_korvan.inp", deck);
    ASSERT_TRUE(ccxIn(dir));
    double reaction = 0.0;
    expectResultsAsPrinted(dir, c.nodes.size(), 1e-7, 1e-7,
                           [&c](unsigned id) { return std::find(c.loaded.begin(), c.loaded.end(), id) == c.loaded.end(); },
                           reaction);
    EXPECT_NEAR(reaction, -static_cast<double>(c.loaded.size()), 1e-3);
  }
}

TEST(CalculiX, MembranesWrittenOnTheirExpandedNodesReadOnTheMeshNodes) {
  // A sheet of two membranes, held at x = 0 and pulled and sheared at x = 2, with its results
  // asked for on the expanded nodes as for shells: read back, they lie on the mesh's own nodes
  // with the displacements that the data file prints for them.
  for (const std::string type : {"M3D4", "M3D8"}) {
    SCOPED_TRACE(type);
    const bool quadratic = type == "M3D8";
    std::map<std::pair<int, int>, unsigned> ids;  // by coordinates in half units
    std::ostringstream deck;
    deck << "*NODE, NSET=NALL\n";
    const int step = quadratic ? 1 : 2;
    for (int j = 0; j <= 2; j += step)
      for (int i = 0; i <= 4; i += step) {
        if (quadratic && i % 2 && j % 2) continue;
        const unsigned id = 3 * static_cast<unsigned>(ids.size()) + 4;
        ids[{i, j}] = id;
        deck << id << ", " << 0.5 * i << ", " << 0.5 * j << ", 0\n";
      }
    deck << "*ELEMENT, TYPE=" << type << ", ELSET=EM\n";
    for (int e = 0; e < 2; ++e) {
      const int x = 2 * e;
      deck << e + 1 << ", " << ids[{x, 0}] << ", " << ids[{x + 2, 0}] << ", " << ids[{x + 2, 2}] << ", " << ids[{x, 2}];
      if (quadratic)
        deck << ", " << ids[{x + 1, 0}] << ", " << ids[{x + 2, 1}] << ", " << ids[{x + 1, 2}] << ", " << ids[{x, 1}];
      deck << "\n";
    }
    deck << "*MATERIAL, NAME=M\n*ELASTIC\n210000., 0.3\n*MEMBRANE SECTION, ELSET=EM, MATERIAL=M\n0.01\n"
         << "*BOUNDARY\nNALL, 3, 3\n";
    for (const auto& [at, id] : ids)
      if (at.first == 0) deck << id << ", 1, 2\n";
    deck << "*STEP\n*STATIC\n*CLOAD\n";
    for (const auto& [at, id] : ids)
      if (at.first == 4) deck << id << ", 1, 10.\n" << id << ", 2, 2.\n";
    deck << "*NODE FILE, OUTPUT=3D\nU\n*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    const auto dir = kvRstTest::scratch("ccx-membrane-" + type);
    kvRstTest::writeFile(dir / "calculix_korvan.inp", deck.str());
    ASSERT_TRUE(ccxIn(dir));
    ResultObject o;
    CalculiXFrdReader frd;
    ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &o));
    EXPECT_EQ(o.get_node_count(), ids.size());
    auto printed = datBlocks(dir / "calculix_korvan.dat");
    ASSERT_EQ(printed["displacements"].size(), ids.size());
    for (const auto& row : printed["displacements"]) {
      const unsigned id = static_cast<unsigned>(row[0]);
      std::size_t i = 0;
      ASSERT_TRUE(o.get_node_position(1, id, i)) << id;
      int k = 0;
      for (const char* name : {"U", "V", "W"}) {
        std::uint64_t n = 0;
        const double* v = values(o, 1, name, n);
        ASSERT_TRUE(v && i < n) << name;
        EXPECT_NEAR(v[i], row[1 + k], 1e-9 + 1e-5 * std::fabs(row[1 + k])) << name << " at node " << id;
        ++k;
      }
    }
  }
}

TEST(CalculiX, ASetWhoseBlocksHoldNoRecordsIsRefusedWithAWord) {
  // A shell's node results asked for a set of its mesh nodes while ccx writes the expanded
  // ones: the second step's block holds no record, and its set is refused with a line that
  // says so, the first step's set read as ever.
  std::ostringstream deck;
  deck << "*NODE, NSET=NALL\n";
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i <= 4; ++i) deck << j * 5 + i + 1 << ", " << 0.5 * i << ", " << 0.5 * j << ", 0\n";
  deck << "*ELEMENT, TYPE=S4, ELSET=ESH\n";
  for (int i = 0; i < 4; ++i) deck << i + 1 << ", " << i + 1 << ", " << i + 2 << ", " << i + 7 << ", " << i + 6 << "\n";
  deck << "*NSET, NSET=TIP\n5, 10\n*MATERIAL, NAME=M\n*ELASTIC\n210000., 0.3\n"
       << "*SHELL SECTION, ELSET=ESH, MATERIAL=M\n0.05\n*BOUNDARY\n1, 1, 6\n6, 1, 6\n"
       << "*STEP\n*STATIC\n*CLOAD\n5, 3, 1.\n10, 3, 1.\n*NODE FILE, OUTPUT=3D\nU\n*END STEP\n"
       << "*STEP\n*STATIC\n*CLOAD\n5, 3, 2.\n10, 3, 2.\n*NODE FILE, OUTPUT=3D, NSET=TIP\nU\n*END STEP\n";
  const auto dir = kvRstTest::scratch("ccx-emptyset");
  kvRstTest::writeFile(dir / "calculix_korvan.inp", deck.str());
  ASSERT_TRUE(ccxIn(dir));
  ResultObject o;
  CalculiXFrdReader frd;
  testing::internal::CaptureStdout();
  const bool second = frd.read(q(dir / "calculix_korvan.frd"), 2, &o);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(second);
  EXPECT_NE(said.find("CalculiX frd reader: set 2 in "), std::string::npos) << said;
  EXPECT_NE(said.find("holds no values that could be stored"), std::string::npos) << said;
  ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &o));
  std::uint64_t n = 0;
  const double* w = values(o, 1, "W", n);
  std::size_t tip = 0;
  ASSERT_TRUE(w && o.get_node_position(1, 5, tip) && tip < n);
  EXPECT_GT(w[tip], 0.0);
}

TEST(CalculiX, DataFileThreeDigitExponents) {
  // The run is linear: the tiny load's displacements are the static deck's first step scaled.
  const auto dat = datDisplacements(runCcx("static") / "calculix_korvan.dat");
  ASSERT_FALSE(dat.empty());
  const auto dir = runCcx("tiny");
  // ccx prints them as Fortran does: "1.733333-113".
  ASSERT_TRUE(std::regex_search(kvRstTest::readFile(dir / "calculix_korvan.dat"),
                                std::regex(" [0-9]\\.[0-9]{6}-1[0-9]{2}")));
  ResultObject o;
  CalculiXDatReader reader;
  ASSERT_TRUE(reader.read(q(dir / "calculix_korvan.dat"), 1, &o));
  double largest = 0;
  for (const auto& [id, v] : dat[0]) largest = std::max(largest, std::fabs(v[2]));
  ASSERT_GT(largest, 0.0);
  const std::array<const char*, 3> names = {"U", "V", "W"};
  for (std::size_t c = 0; c < 3; ++c) {
    std::uint64_t n = 0;
    const double* u = values(o, 1, names[c], n);
    ASSERT_TRUE(u);
    ASSERT_EQ(n, 12u);
    for (const auto& [id, v] : dat[0]) {
      const double expected = v[c] * 1e-110;
      EXPECT_NEAR(u[id - 1], expected, 1e-6 * (std::fabs(expected) + largest * 1e-110))
          << names[c] << " " << id;
    }
  }
}

TEST(CalculiX, TimesWithThreeDigitExponents) {
  const auto dat = datDisplacements(runCcx("static") / "calculix_korvan.dat");
  ASSERT_FALSE(dat.empty());
  const auto dir = runCcx("instant");
  ASSERT_NE(kvRstTest::readFile(dir / "calculix_korvan.sta").find(" 0.100000-104"), std::string::npos);
  ResultObject o;
  CalculiXStaIO sta;
  ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &o));
  double t = 0;
  ASSERT_TRUE(o.getTimeFreq(1, t));
  EXPECT_NEAR(t, 1e-105, 1e-111);
  // The data file's block of the set's time.
  CalculiXDatReader datReader;
  ASSERT_TRUE(datReader.read(q(dir / "calculix_korvan.dat"), 1, &o));
  std::uint64_t n = 0;
  const double* w = values(o, 1, "W", n);
  ASSERT_TRUE(w);
  EXPECT_EQ(w[11], dat[0].at(12)[2]);
  ResultObject f;
  CalculiXFrdReader frd;
  ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &f));
  ASSERT_TRUE(f.getTimeFreq(1, t));
  EXPECT_NEAR(t, 1e-105, 1e-111);
}

TEST(CalculiX, DivergedRunShowsItsNonNumbers) {
  const auto dir = runCcx("diverged");
  // The data file's own words, per node and component.
  std::map<unsigned, std::array<std::string, 3>> printed;
  {
    std::istringstream is(kvRstTest::readFile(dir / "calculix_korvan.dat"));
    std::string line;
    bool in = false;
    while (std::getline(is, line)) {
      if (line.find("displacements (vx,vy,vz)") != std::string::npos) {
        in = true;
        std::getline(is, line);
        continue;
      }
      if (line.find_first_not_of(' ') == std::string::npos) in = false;
      std::istringstream ls(line);
      unsigned id;
      std::array<std::string, 3> w;
      if (in && (ls >> id >> w[0] >> w[1] >> w[2])) printed[id] = w;
    }
  }
  ASSERT_EQ(printed.size(), 12u);
  ASSERT_EQ(printed.at(9)[0], "NaN");
  const auto expect = [&](ResultObject& o, const char* file) {
    const std::array<const char*, 3> names = {"U", "V", "W"};
    for (std::size_t c = 0; c < 3; ++c) {
      std::uint64_t n = 0;
      const double* u = values(o, 1, names[c], n);
      ASSERT_TRUE(u) << file << " " << names[c];
      ASSERT_EQ(n, 12u);
      for (const auto& [id, w] : printed) {
        const double x = u[id - 1];
        if (w[c] == "NaN") {
          EXPECT_TRUE(std::isnan(x)) << file << " " << names[c] << " " << id << " " << x;
        } else if (w[c] == "Infinity" || w[c] == "-Infinity") {
          EXPECT_EQ(x, w[c][0] == '-' ? -HUGE_VAL : HUGE_VAL) << file << " " << names[c] << " " << id;
        } else {
          // The result file holds single precision: beyond it, an infinity.
          const double p = std::strtod(w[c].c_str(), nullptr);
          if (std::string(file) == "frd" && std::fabs(p) > FLT_MAX) {
            EXPECT_EQ(x, std::copysign(HUGE_VAL, p)) << names[c] << " " << id << " " << w[c];
          } else {
            EXPECT_NEAR(x, p, 1e-5 * std::fabs(p)) << file << " " << names[c] << " " << id << " " << w[c];
          }
        }
      }
    }
  };
  ResultObject d;
  CalculiXDatReader dat;
  ASSERT_TRUE(dat.read(q(dir / "calculix_korvan.dat"), 1, &d));
  expect(d, "dat");

  ResultObject f;
  CalculiXFrdReader frd;
  testing::internal::CaptureStdout();
  const bool read = frd.read(q(dir / "calculix_korvan.frd"), 1, &f);
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read) << said;
  EXPECT_EQ(said.find("ragged"), std::string::npos) << said;
  expect(f, "frd");
  std::uint64_t n = 0;
  const double* vm = values(f, 1, "SIGVM", n);
  ASSERT_TRUE(vm);
  EXPECT_TRUE(std::isnan(vm[11]));
}

/// The eigenvalue table of a data file, read independently: mode to cycles per time.
std::map<unsigned, double> datCycles(const std::filesystem::path& dat) {
  std::map<unsigned, double> cycles;
  std::istringstream is(kvRstTest::readFile(dat));
  std::string line;
  bool table = false;
  while (std::getline(is, line)) {
    if (line.find("E I G E N V A L U E   O U T P U T") != std::string::npos) table = true;
    if (line.find("P A R T I C I P A T I O N") != std::string::npos) table = false;
    std::istringstream ls(line);
    unsigned mode;
    double ev, rad, cyc;
    if (table && (ls >> mode >> ev >> rad >> cyc)) cycles[mode] = cyc;
  }
  return cycles;
}

TEST(CalculiX, ModesVelocitiesAndTemperatures) {
  const auto freq = runCcx("freq");
  ResultObject o;
  CalculiXFrdReader frd;
  // The eigenvalue table of the data file: mode, eigenvalue, rad/time, cycles/time.
  const std::map<unsigned, double> cycles = datCycles(freq / "calculix_korvan.dat");
  ASSERT_EQ(cycles.size(), 4u);
  for (const auto& [mode, f] : cycles) {
    ASSERT_TRUE(frd.read(q(freq / "calculix_korvan.frd"), mode, &o)) << mode;
    double t;
    ASSERT_TRUE(o.getTimeFreq(mode, t));
    EXPECT_NEAR(t, f, 1e-6 * f) << mode;
    EXPECT_TRUE(o.has_result_set(mode, "U"));
  }
  // Different modes hold different shapes.
  std::uint64_t n;
  EXPECT_NE(values(o, 1, "W", n)[11], values(o, 4, "W", n)[11]);

  const auto dyn = runCcx("dyn");
  ResultObject d;
  ASSERT_TRUE(frd.read(q(dyn / "calculix_korvan.frd"), 1, &d));
  const double* v3 = values(d, 1, "V3", n);
  ASSERT_TRUE(v3);
  EXPECT_EQ(n, 12u);
  EXPECT_NE(v3[11], 0.0);
  double t;
  d.getTimeFreq(1, t);
  EXPECT_NEAR(t, 4e-5, 1e-12);  // the last increment written

  const auto heat = runCcx("heat");
  ResultObject h;
  ASSERT_TRUE(frd.read(q(heat / "calculix_korvan.frd"), 1, &h));
  const double* temp = values(h, 1, "TEMP", n);
  ASSERT_TRUE(temp);
  EXPECT_NEAR(temp[0], 100.0, 1e-6);
  EXPECT_NEAR(temp[11], 20.0, 1e-6);
  EXPECT_NEAR(temp[5], 60.0, 1e-4);
}

// A block without records and the one-component block after it (the strain energy density):
// the second is a block of its own, stored as the file holds it, not taken for the first one's
// records.
TEST(CalculiX, ABlockAfterABlockWithoutRecordsIsReadAsItsOwn) {
  const auto dir = runCcx("freenode");
  // The file's records by block, read by their columns: " -1", the node in 10, values in 12.
  std::map<std::string, std::map<unsigned, double>> written;
  {
    std::istringstream is(kvRstTest::readFile(dir / "calculix_korvan.frd"));
    std::string line, block;
    while (std::getline(is, line)) {
      if (line.rfind(" -4", 0) == 0) written[block = line.substr(5, 8)];
      if (line.rfind(" -1", 0) == 0 && !block.empty())
        written[block][static_cast<unsigned>(std::stoul(line.substr(3, 10)))] = std::stod(line.substr(13, 12));
    }
  }
  ASSERT_EQ(written.count("DISP    "), 1u);
  EXPECT_TRUE(written["DISP    "].empty());
  ASSERT_EQ(written.count("FORC    "), 1u);
  EXPECT_TRUE(written["FORC    "].empty());
  const auto& energy = written["ENER    "];
  ASSERT_EQ(energy.size(), 12u);
  ResultObject o;
  CalculiXFrdReader frd;
  testing::internal::CaptureStdout();
  const bool read = frd.read(q(dir / "calculix_korvan.frd"), 1, &o);
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read) << said;
  EXPECT_EQ(said.find("not mapped"), std::string::npos) << said;
  std::uint64_t n = 0;
  const double* e = values(o, 1, "ENEEL", n);
  ASSERT_TRUE(e);
  for (const auto& [id, v] : energy) {
    std::size_t p = 0;
    ASSERT_TRUE(o.get_node_position(1, id, p)) << id;
    ASSERT_LT(p, n) << id;
    EXPECT_EQ(e[p], v) << id;
    EXPECT_GT(v, 0.0) << id;
  }
  EXPECT_FALSE(o.has_result_set(1, "U"));
  EXPECT_FALSE(o.has_result_set(1, "RFX"));
}

// Shells and an axisymmetric ring, a coupled temperature-displacement step, a transient heat
// step, nonlinear steps of several increments and a modal dynamic step: each set holds the
// blocks of its step's last increment, value for value and node by node, with that increment's
// time, as an independent reading of the file by its columns gives them.
TEST(CalculiX, KindsOfOutputReadAsTheFileHoldsThem) {
  const std::map<std::string, std::vector<const char*>> names = {
      {"DISP", {"U", "V", "W"}},
      {"STRESS", {"SIG00", "SIG11", "SIG22", "SIG01", "SIG12", "SIG02"}},
      {"TOSTRAIN", {"EPS00", "EPS11", "EPS22", "EPS01", "EPS12", "EPS02"}},
      {"FORC", {"RFX", "RFY", "RFZ"}},
      {"NDTEMP", {"TEMP"}},
      {"FLUX", {"HFLUX", "HFLUY", "HFLUZ"}},
      {"ENER", {"ENEEL"}},
      {"VELO", {"V1", "V2", "V3"}}};
  const struct {
    const char* job;
    std::vector<unsigned> sets;
    std::vector<const char*> blocks;  // of the last set, as the deck asks for them
  } cases[] = {
      {"shells", {1}, {"DISP", "FORC", "STRESS", "TOSTRAIN"}},
      {"axisymmetric", {1}, {"DISP", "FORC", "STRESS", "TOSTRAIN"}},
      {"coupled", {1}, {"DISP", "NDTEMP", "FORC", "STRESS", "FLUX"}},
      {"heatsteps", {1}, {"NDTEMP", "FLUX"}},
      {"increments", {1, 2}, {"DISP", "STRESS", "TOSTRAIN", "ENER"}},
      {"modaldynamic", {2}, {"DISP", "VELO"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    const auto dir = runCcx(c.job);
    // Without the job's ".12d" the reader keeps the shells' expanded nodes, as the file holds
    // them; how they fold onto the mesh's nodes is ShellAndBeamStressesAreThoseOfTheirSurfaces's.
    if (std::string(c.job) == "shells") std::filesystem::remove(dir / "calculix_korvan.12d");
    QStringList args{q(dir / "calculix_korvan.frd")};
    for (unsigned set : c.sets) args << QString::number(set);
    const QJsonObject written = kvRstTest::pythonJson("frd_sets.py", args);
    ResultObject o;
    CalculiXFrdReader frd;
    for (unsigned set : c.sets) {
      SCOPED_TRACE(set);
      const QJsonObject step = written[QString::number(set)].toObject();
      const QJsonObject blocks = step["blocks"].toObject();
      if (set == c.sets.back()) {
        for (const char* block : c.blocks) ASSERT_TRUE(blocks.contains(block)) << block;
      }
      testing::internal::CaptureStdout();
      const bool read = frd.read(q(dir / "calculix_korvan.frd"), set, &o);
      const std::string said = testing::internal::GetCapturedStdout();
      ASSERT_TRUE(read) << said;
      double t = 0;
      ASSERT_TRUE(o.getTimeFreq(set, t));
      EXPECT_EQ(t, step["time"].toDouble());
      std::size_t compared = 0;
      for (auto b = blocks.begin(); b != blocks.end(); ++b) {
        const auto it = names.find(b.key().toStdString());
        if (it == names.end()) continue;
        const QJsonObject records = b.value().toObject();
        for (std::size_t k = 0; k < it->second.size(); ++k) {
          std::uint64_t n = 0;
          const double* v = values(o, set, it->second[k], n);
          ASSERT_TRUE(v) << it->second[k];
          for (auto r = records.begin(); r != records.end(); ++r) {
            std::size_t at = 0;
            ASSERT_TRUE(o.get_node_position(set, r.key().toUInt(), at)) << r.key().toStdString();
            ASSERT_LT(at, n);
            EXPECT_EQ(v[at], r.value().toArray()[static_cast<int>(k)].toDouble())
                << it->second[k] << " at node " << r.key().toStdString();
            ++compared;
          }
        }
      }
      EXPECT_GT(compared, 0u);
    }
  }
  // The frequency step before the modal dynamic step wrote nothing.
  ResultObject o;
  CalculiXFrdReader frd;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(frd.read(q(runCcx("modaldynamic") / "calculix_korvan.frd"), 1, &o));
  testing::internal::GetCapturedStdout();
}

// The modes of frequency and buckling steps come with stresses, strains and ccx's estimate of
// the stresses' error ("ERROR"), which no result kind shows: each mode's stresses and strains are
// read, value for value as the file holds them, without a word on the estimate.
TEST(CalculiX, EigenModeStressesReadWithoutAWordOnTheirErrorEstimate) {
  const std::map<std::string, std::vector<const char*>> names = {
      {"STRESS", {"SIG00", "SIG11", "SIG22", "SIG01", "SIG12", "SIG02"}},
      {"TOSTRAIN", {"EPS00", "EPS11", "EPS22", "EPS01", "EPS12", "EPS02"}}};
  for (const char* job : {"freqstress", "bucklestress"}) {
    SCOPED_TRACE(job);
    const auto dir = runCcx(job);
    const std::string frdFile = (dir / "calculix_korvan.frd").string();
    ASSERT_NE(kvRstTest::readFile(frdFile).find(" -4  ERROR"), std::string::npos);
    ResultObject o;
    CalculiXFrdReader frd;
    for (unsigned mode : {1u, 2u}) {
      SCOPED_TRACE(mode);
      testing::internal::CaptureStdout();
      const bool read = frd.read(q(frdFile), mode, &o);
      const std::string said = testing::internal::GetCapturedStdout();
      ASSERT_TRUE(read) << said;
      EXPECT_EQ(said, "");
      for (const char* name : {"U", "SIG00", "SIGVM", "EPS02"}) EXPECT_TRUE(o.has_result_set(mode, name)) << name;
    }
    // Every block of the one step is that of increment 1: the independent reading gives the
    // first mode's, the frequency step's set 1.
    if (std::string(job) != "freqstress") continue;
    const QJsonObject blocks = kvRstTest::pythonJson("frd_sets.py", {q(frdFile), "1"})["1"].toObject()["blocks"].toObject();
    ASSERT_TRUE(blocks.contains("ERROR"));
    for (const auto& [block, components] : names) {
      const QJsonObject records = blocks[QString::fromStdString(block)].toObject();
      ASSERT_EQ(records.size(), 12) << block;
      for (std::size_t k = 0; k < components.size(); ++k) {
        std::uint64_t n = 0;
        const double* v = values(o, 1, components[k], n);
        ASSERT_TRUE(v) << components[k];
        for (auto r = records.begin(); r != records.end(); ++r) {
          std::size_t at = 0;
          ASSERT_TRUE(o.get_node_position(1, r.key().toUInt(), at));
          ASSERT_LT(at, n);
          EXPECT_EQ(v[at], r.value().toArray()[static_cast<int>(k)].toDouble()) << components[k] << " at node " << r.key().toStdString();
        }
      }
    }
  }
}

// A CFD step: ccx numbers its result sets alone in their step records ("1PSTEP 1", "1PSTEP 2")
// and names the blocks V3DF, PS3DF and TS3DF. The step's set holds its last iteration's
// velocities, static pressures and static temperatures under the names of the fluid results, as
// the data file prints them for that iteration, also where each step writes that one set alone.
TEST(CalculiX, FluidResultsOfTheLastIterationReachTheFluidNames) {
  const struct {
    const char* heading;
    std::vector<const char*> names;
  } printed[] = {{"velocities (vx,vy,vz)", {"VelocityX", "VelocityY", "VelocityZ"}},
                 {"static pressures", {"Pressure"}},
                 {"static temperatures", {"TEMP"}}};
  // Per run, the sets and the data file's blocks of their last iterations.
  const struct {
    const char* job;
    std::map<unsigned, std::size_t> lastBlock;
    std::size_t printedBlocks;
  } runs[] = {{"cfd", {{1, 1}}, 2}, {"cfdsteps", {{1, 1}, {2, 3}}, 4}, {"cfdlaststeps", {{1, 0}, {2, 1}}, 2}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.job);
    const auto dir = runCcx(run.job);
    const std::string frdFile = (dir / "calculix_korvan.frd").string();
    const std::string written = kvRstTest::readFile(frdFile);
    for (const char* block : {" -4  V3DF", " -4  PS3DF", " -4  TS3DF"}) ASSERT_NE(written.find(block), std::string::npos) << block;
    const std::filesystem::path dat = dir / "calculix_korvan.dat";
    ResultObject o;
    CalculiXFrdReader frd;
    for (const auto& [set, index] : run.lastBlock) {
      SCOPED_TRACE(set);
      testing::internal::CaptureStdout();
      const bool read = frd.read(q(frdFile), set, &o);
      const std::string said = testing::internal::GetCapturedStdout();
      ASSERT_TRUE(read) << said;
      EXPECT_EQ(said, "");
      for (const auto& p : printed) {
        SCOPED_TRACE(p.heading);
        const std::vector<DatBlock> blocks = datBlocks(dat, p.heading);
        ASSERT_EQ(blocks.size(), run.printedBlocks);
        const DatBlock& last = blocks[index];
        ASSERT_EQ(last.values.size(), 12u);
        double t = 0;
        ASSERT_TRUE(o.getTimeFreq(set, t));
        EXPECT_NEAR(t, last.time, 1e-6 * last.time);
        for (std::size_t k = 0; k < p.names.size(); ++k) {
          std::uint64_t n = 0;
          const double* v = values(o, set, p.names[k], n);
          ASSERT_TRUE(v) << p.names[k];
          for (const auto& [id, row] : last.values) {
            std::size_t at = 0;
            ASSERT_TRUE(o.get_node_position(set, id, at)) << id;
            ASSERT_LT(at, n);
            EXPECT_NEAR(v[at], row[k], 1e-5 * std::fabs(row[k]) + 1e-12) << p.names[k] << " at node " << id;
          }
        }
      }
    }
    // The steps' inlet velocities: 1 and then 2.
    std::uint64_t n = 0;
    EXPECT_EQ(values(o, 1, "VelocityZ", n)[0], 1.0);
    if (run.lastBlock.size() == 2) { EXPECT_EQ(values(o, 2, "VelocityZ", n)[0], 2.0); }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(frd.read(q(frdFile), static_cast<unsigned>(run.lastBlock.size() + 1), &o));
    testing::internal::GetCapturedStdout();
  }
}

// A frequency run's status file lists no increment: reading the run's log gives the hub every
// mode, with its frequency from the data file's table, before any mode's shape is read, and a
// shape read later keeps its mode's frequency. Runs whose status file lists their steps keep the
// sets of the status file (a run of static steps alone no more than those). A run of a buckling step alone lists no increment either: read
// without the case of its solve (a folder read in a project not solved here), its log gives
// every mode its factor, marked as a buckling mode, as that case does; before, it read as a run
// of no set.
TEST(CalculiX, TheLogOfAFrequencyRunGivesEveryModeItsFrequency) {
  const auto freq = runCcx("freq");
  ASSERT_EQ(kvRstTest::readFile(freq / "calculix_korvan.sta").find("\n     1"), std::string::npos)
      << "the status file lists increments now";
  const std::map<unsigned, double> cycles = datCycles(freq / "calculix_korvan.dat");
  ASSERT_EQ(cycles.size(), 4u);
  CResultHub hub;
  hub.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
  ASSERT_TRUE(hub.read_log_file(LOG_CALCULIX, 3, nullptr, q(freq / "calculix_korvan.sta")));
  const auto expectModes = [&] {
    std::vector<unsigned> sets;
    std::vector<double> times;
    hub.getSetNumbers(3, sets, times);
    ASSERT_EQ(sets, (std::vector<unsigned>{1, 2, 3, 4}));
    for (std::size_t k = 0; k < sets.size(); ++k) {
      EXPECT_GT(times[k], 0.0) << sets[k];
      EXPECT_NEAR(times[k], cycles.at(sets[k]), 1e-5 * cycles.at(sets[k])) << sets[k];
    }
  };
  expectModes();
  CalculiXFrdReader frd;
  ASSERT_TRUE(frd.read(q(freq / "calculix_korvan.frd"), 3, hub.getResultObject(3)));
  EXPECT_TRUE(hub.getResultObject(3)->has_result_set(3, "U"));
  expectModes();

  for (const char* job : {"static", "mixed", "staticbuckle"}) {
    SCOPED_TRACE(job);
    const auto dir = runCcx(job);
    ResultObject alone;
    CalculiXStaIO sta;
    ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &alone));
    std::vector<unsigned> expected, sets;
    std::vector<double> expectedTimes, times;
    alone.getTimeFreqs(expected, expectedTimes);
    CResultHub other;
    other.createResultObjectIfNeed(4, RESULT_OBJECT_SOLUTION);
    ASSERT_TRUE(other.read_log_file(LOG_CALCULIX, 4, nullptr, q(dir / "calculix_korvan.sta")));
    other.getSetNumbers(4, sets, times);
    // The listed sets keep their times; the modes of the runs of eigenvalue steps too come
    // beside them (checked on their own below).
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const auto at = std::find(sets.begin(), sets.end(), expected[k]);
      ASSERT_NE(at, sets.end()) << expected[k];
      EXPECT_EQ(times[at - sets.begin()], expectedTimes[k]) << expected[k];
    }
    if (std::string(job) == "static") { EXPECT_EQ(sets, expected); }
  }

  const auto buckle = runCcx("buckle");
  std::map<unsigned, double> factors;
  for (const auto& [mode, row] : datTable(buckle / "calculix_korvan.dat", "B U C K L I N G   F A C T O R",
                                          "E I G E N V A L U E    N U M B E R", 1))
    factors[mode] = row[0];
  ASSERT_EQ(factors.size(), 2u);
  // No case; the case of a project not solved here (its physics and analysis, no step named).
  kvCAE::CAESet plain(1, kvCAE::DOC_FEM);
  plain.setPhysicsType(kvCAE::PHYSICS_STRUCTURAL);
  plain.setAnalysisType(kvCAE::ANALYSIS_STATIC);
  for (kvCAE::CAESet* caseSet : {static_cast<kvCAE::CAESet*>(nullptr), &plain}) {
    SCOPED_TRACE(caseSet ? "plain case" : "no case");
    CResultHub other;
    other.createResultObjectIfNeed(4, RESULT_OBJECT_SOLUTION);
    ASSERT_TRUE(other.read_log_file(LOG_CALCULIX, 4, caseSet, q(buckle / "calculix_korvan.sta")));
    std::vector<unsigned> sets;
    std::vector<double> times;
    other.getSetNumbers(4, sets, times);
    ASSERT_EQ(sets, (std::vector<unsigned>{1, 2}));
    for (std::size_t k = 0; k < sets.size(); ++k) {
      EXPECT_NEAR(times[k], factors.at(sets[k]), 1e-6 * factors.at(sets[k])) << sets[k];
      EXPECT_EQ(other.getResultObject(4)->getEigenKind(sets[k]), EIGEN_BUCKLING) << sets[k];
    }
  }
  // A run of several eigenvalue steps alone read without a case: each whole table of the data
  // file is a step, in the file's order, of its table's kind (a complex-frequency step's table
  // has no eigenvalue column), and the log gives every set that the result file holds its mode,
  // value and kind; before, the log read as a run of no set.
  for (const char* job : {"bucklesalone", "freqsalone", "freqthenbuckle", "complex"}) {
    const auto dir = runCcx(job);
    ResultObject shapes;
    const unsigned held = readEverySet(dir, shapes);
    for (kvCAE::CAESet* caseSet : {static_cast<kvCAE::CAESet*>(nullptr), &plain}) {
      SCOPED_TRACE(std::string(job) + (caseSet ? ", plain case" : ", no case"));
      CResultHub other;
      other.createResultObjectIfNeed(4, RESULT_OBJECT_SOLUTION);
      ASSERT_TRUE(other.read_log_file(LOG_CALCULIX, 4, caseSet, q(dir / "calculix_korvan.sta")));
      std::vector<unsigned> sets, expected;
      std::vector<double> times;
      other.getSetNumbers(4, sets, times);
      for (unsigned set = 1; set <= held; ++set) expected.push_back(set);
      ASSERT_EQ(sets, expected);
      for (unsigned set : sets) {
        double logged = 0.0, read = 0.0;
        ASSERT_TRUE(shapes.getTimeFreq(set, read));
        ASSERT_TRUE(other.getResultObject(4)->getTimeFreq(set, logged));
        EXPECT_NEAR(logged, read, 1e-5 * read) << set;
        EXPECT_EQ(other.getResultObject(4)->getEigenKind(set), shapes.getEigenKind(set)) << set;
        EXPECT_NE(shapes.getEigenKind(set), EIGEN_NONE) << set;
      }
    }
  }
}

// The sets of a run's eigenvalue steps are its modes, told apart from the sets of its other
// steps: reading the log of a run of a static step before (or around) its frequency and buckling
// steps gives the hub each mode with its frequency or buckling factor from the data file, marked
// as a mode, at the set where the result file holds its shape (a step's first mode at the step's
// set, its further modes after the last step), and the static steps' sets stay no modes. Reading
// each set from the result file marks it alike, by the analysis type of its set header (2
// frequency, 4 buckling, 0 static). Before, the hub knew the static step's set alone after the
// log, and once the shapes were read nothing told the preload (time 1) from a mode of 1 Hz.
// Every step's own set stands at the step's end time, also that of a modal dynamic step after a
// frequency step, which the status file lists no more than the frequency step: before, the hub
// took the data file's one table of modes for a frequency step alone and made sets 1 to 3 the
// three modes, where the result file holds the modal step in set 2 and the modes in sets 1, 3
// and 4 (set 2 showed the second mode's 223658 Hz, mode 3 had no set), and after a static
// preload the modal step's set 3 was not known. The modes of a complex-frequency step after its
// frequency step are frequency modes at the real parts of their frequencies, numbered as the
// steps' modes are: before, the log of such a run read as one of no set where the result file
// holds sets 1 to 3, and after a static preload the hub knew the preload's set 1 alone, of 6.
TEST(CalculiX, TheModesOfEigenvalueStepsAmongOtherStepsAreMarkedAsModes) {
  using kvCAE::CCX_BUCKLE;
  using kvCAE::CCX_COMPLEX_FREQUENCY;
  using kvCAE::CCX_FREQUENCY;
  using kvCAE::CCX_MODAL_DYNAMIC;
  using kvCAE::CCX_STATIC;
  const struct {
    const char* job;
    std::vector<int> types;  // of the deck's steps
    std::vector<EigenKind> kinds;  // of sets 1, 2, ...
  } cases[] = {
      {"mixed", {CCX_STATIC, CCX_FREQUENCY, CCX_STATIC},
       {EIGEN_NONE, EIGEN_FREQUENCY, EIGEN_NONE, EIGEN_FREQUENCY, EIGEN_FREQUENCY}},
      {"staticbuckle", {CCX_STATIC, CCX_BUCKLE}, {EIGEN_NONE, EIGEN_BUCKLING, EIGEN_BUCKLING}},
      {"freqbuckle", {CCX_STATIC, CCX_FREQUENCY, CCX_BUCKLE},
       {EIGEN_NONE, EIGEN_FREQUENCY, EIGEN_BUCKLING, EIGEN_FREQUENCY, EIGEN_BUCKLING}},
      {"twobuckles", {CCX_STATIC, CCX_BUCKLE, CCX_BUCKLE},
       {EIGEN_NONE, EIGEN_BUCKLING, EIGEN_BUCKLING, EIGEN_BUCKLING, EIGEN_BUCKLING}},
      {"buckle", {CCX_BUCKLE}, {EIGEN_BUCKLING, EIGEN_BUCKLING}},
      {"freqmodal", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}, {EIGEN_FREQUENCY, EIGEN_NONE, EIGEN_FREQUENCY, EIGEN_FREQUENCY}},
      {"staticfreqmodal", {CCX_STATIC, CCX_FREQUENCY, CCX_MODAL_DYNAMIC},
       {EIGEN_NONE, EIGEN_FREQUENCY, EIGEN_NONE, EIGEN_FREQUENCY, EIGEN_FREQUENCY}},
      // A complex-frequency step's modes are frequency modes at the real parts of their
      // frequencies; ccx finds one of the two asked for alone, two after the preload.
      {"complex", {CCX_FREQUENCY, CCX_COMPLEX_FREQUENCY}, {EIGEN_FREQUENCY, EIGEN_FREQUENCY, EIGEN_FREQUENCY}},
      {"staticcomplex", {CCX_STATIC, CCX_FREQUENCY, CCX_COMPLEX_FREQUENCY},
       {EIGEN_NONE, EIGEN_FREQUENCY, EIGEN_FREQUENCY, EIGEN_FREQUENCY, EIGEN_FREQUENCY, EIGEN_FREQUENCY}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    const auto dir = runCcx(c.job);
    kvCAE::CAESet caseSet(1, kvCAE::DOC_FEM);
    const std::vector<double> ends = withSteps(caseSet, c.types);
    CResultHub hub;
    hub.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
    ASSERT_TRUE(hub.read_log_file(LOG_CALCULIX, 3, &caseSet, q(dir / "calculix_korvan.sta")));
    const ResultObject* log = hub.getResultObject(3);
    ASSERT_NE(log, nullptr);
    std::vector<unsigned> sets;
    std::vector<double> times;
    log->getTimeFreqs(sets, times);
    // The static steps' sets as the status file lists them, and every mode.
    std::vector<unsigned> expected;
    for (unsigned set = 1; set <= c.kinds.size(); ++set) expected.push_back(set);
    ASSERT_EQ(sets, expected) << ::testing::PrintToString(times);
    ResultObject shapes;
    CalculiXFrdReader frd;
    for (unsigned set = 1; set <= c.kinds.size(); ++set) {
      SCOPED_TRACE(set);
      EXPECT_EQ(log->getEigenKind(set), c.kinds[set - 1]);
      ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), set, &shapes));
      EXPECT_EQ(shapes.getEigenKind(set), c.kinds[set - 1]);
      double logged = 0.0, read = 0.0;
      ASSERT_TRUE(log->getTimeFreq(set, logged));
      // A step's own set stands at the step's end time in the study, no mode's frequency.
      if (c.kinds[set - 1] == EIGEN_NONE) {
        EXPECT_EQ(logged, ends.at(set - 1));
        continue;
      }
      ASSERT_TRUE(shapes.getTimeFreq(set, read));
      EXPECT_GT(logged, 0.0);
      EXPECT_NEAR(logged, read, 1e-5 * read);
    }
    EXPECT_FALSE(frd.read(q(dir / "calculix_korvan.frd"), unsigned(c.kinds.size()) + 1, &shapes));
  }
  // The frequencies of the modes of the run of a static, a frequency and a static step, as the
  // data file's table prints them.
  const auto mixed = runCcx("mixed");
  std::map<unsigned, double> cycles;
  for (const auto& [mode, row] :
       datTable(mixed / "calculix_korvan.dat", "E I G E N V A L U E   O U T P U T", "P A R T I C I P A T I O N", 3))
    cycles[mode] = row[2];
  ASSERT_EQ(cycles.size(), 3u);
  kvCAE::CAESet caseSet(1, kvCAE::DOC_FEM);
  caseSet.setPhysicsType(kvCAE::PHYSICS_STRUCTURAL);
  ASSERT_TRUE(caseSet.solvePart->setStepEndTimes(3, {1.0, 2.0, 3.0}));
  caseSet.solvePart->setAnalysisType({CCX_STATIC, CCX_FREQUENCY, CCX_STATIC});
  CResultHub hub;
  hub.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
  ASSERT_TRUE(hub.read_log_file(LOG_CALCULIX, 3, &caseSet, q(mixed / "calculix_korvan.sta")));
  for (const auto& [set, mode] : std::map<unsigned, unsigned>{{2, 1}, {4, 2}, {5, 3}}) {
    double f = 0.0;
    ASSERT_TRUE(hub.getResultObject(3)->getTimeFreq(set, f)) << set;
    EXPECT_DOUBLE_EQ(f, cycles.at(mode)) << set;
  }
  // A data file whose tables are not one per eigenvalue step (the run's case says two frequency
  // steps) gives no mode a set: the status file's sets stay alone.
  caseSet.solvePart->setAnalysisType({CCX_STATIC, CCX_FREQUENCY, CCX_FREQUENCY});
  CResultHub other;
  other.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
  ASSERT_TRUE(other.read_log_file(LOG_CALCULIX, 3, &caseSet, q(mixed / "calculix_korvan.sta")));
  std::vector<unsigned> sets;
  std::vector<double> times;
  other.getSetNumbers(3, sets, times);
  EXPECT_EQ(sets, (std::vector<unsigned>{1, 3}));
  EXPECT_EQ(other.getResultObject(3)->getEigenKind(1), EIGEN_NONE);
}

// A run of a frequency step and a modal dynamic or steady-state dynamics step after it lists no
// increment in its status file, and its data file may hold the frequency step's table alone, as
// a run of that step alone does. Read without the case that names its steps (in a project not
// solved here), the log gives the sets that the result file holds: the frequency step's modes,
// the first at set 1 and the further ones after the last step, and the other step's own set,
// no mode, at a time unknown until its results are read. Before, the log took the run for the
// frequency step alone and made sets 1 to 3 its three modes (set 2 at the second mode's
// 223658 Hz, where the result file holds the modal step; mode 3 had no set), and a run whose
// modal step printed its displacements read as a run of no set.
TEST(CalculiX, AModalStepAfterAFrequencyStepReadWithoutTheCaseKeepsItsSet) {
  kvCAE::CAESet plain(1, kvCAE::DOC_FEM);
  plain.setPhysicsType(kvCAE::PHYSICS_STRUCTURAL);
  plain.setAnalysisType(kvCAE::ANALYSIS_STATIC);
  for (const char* job : {"freqmodal", "freqmodalprint", "freqsteady"}) {
    const auto dir = runCcx(job);
    ResultObject shapes;
    const unsigned held = readEverySet(dir, shapes);
    ASSERT_EQ(held, 4u) << job;
    for (kvCAE::CAESet* caseSet : {static_cast<kvCAE::CAESet*>(nullptr), &plain}) {
      SCOPED_TRACE(std::string(job) + (caseSet ? ", plain case" : ", no case"));
      CResultHub hub;
      hub.createResultObjectIfNeed(4, RESULT_OBJECT_SOLUTION);
      ASSERT_TRUE(hub.read_log_file(LOG_CALCULIX, 4, caseSet, q(dir / "calculix_korvan.sta")));
      const ResultObject* log = hub.getResultObject(4);
      std::vector<unsigned> sets;
      std::vector<double> times;
      log->getTimeFreqs(sets, times);
      ASSERT_EQ(sets, (std::vector<unsigned>{1, 2, 3, 4})) << ::testing::PrintToString(times);
      for (unsigned set : sets) {
        SCOPED_TRACE(set);
        const EigenKind kind = set == 2 ? EIGEN_NONE : EIGEN_FREQUENCY;
        EXPECT_EQ(shapes.getEigenKind(set), kind);
        EXPECT_EQ(log->getEigenKind(set), kind);
        double logged = 0.0, read = 0.0;
        ASSERT_TRUE(log->getTimeFreq(set, logged));
        ASSERT_TRUE(shapes.getTimeFreq(set, read));
        if (kind == EIGEN_NONE) {
          EXPECT_EQ(logged, -1.0);
        } else {
          EXPECT_NEAR(logged, read, 1e-5 * read);
        }
      }
    }
  }
}

// A run whose status file lists the increments of its static steps, around or before its
// eigenvalue steps, read without the case that names its steps (or with a case that names
// none), gives the sets that the result file holds: each static step's own set as listed, and
// every mode with its frequency or buckling factor, marked as a mode, at the set where the
// result file holds its shape. Before, such a log gave the listed static sets alone: the run of
// a static, a frequency and a static step knew sets 1 and 3, where the result file holds 1 to 5.
TEST(CalculiX, ListedStepsAroundEigenvalueStepsReadWithoutTheCaseKeepTheModes) {
  kvCAE::CAESet plain(1, kvCAE::DOC_FEM);
  plain.setPhysicsType(kvCAE::PHYSICS_STRUCTURAL);
  plain.setAnalysisType(kvCAE::ANALYSIS_STATIC);
  for (const char* job : {"mixed", "staticbuckle", "freqbuckle", "staticfreqmodal", "staticcomplex"}) {
    const auto dir = runCcx(job);
    ResultObject shapes;
    const unsigned held = readEverySet(dir, shapes);
    ASSERT_GE(held, 3u) << job;
    // The static steps' sets and times as the status file alone gives them.
    ResultObject listed;
    CalculiXStaIO sta;
    ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &listed)) << job;
    for (kvCAE::CAESet* caseSet : {static_cast<kvCAE::CAESet*>(nullptr), &plain}) {
      SCOPED_TRACE(std::string(job) + (caseSet ? ", plain case" : ", no case"));
      CResultHub hub;
      hub.createResultObjectIfNeed(4, RESULT_OBJECT_SOLUTION);
      ASSERT_TRUE(hub.read_log_file(LOG_CALCULIX, 4, caseSet, q(dir / "calculix_korvan.sta")));
      const ResultObject* log = hub.getResultObject(4);
      std::vector<unsigned> sets, expected;
      std::vector<double> times;
      log->getTimeFreqs(sets, times);
      for (unsigned set = 1; set <= held; ++set) expected.push_back(set);
      ASSERT_EQ(sets, expected) << ::testing::PrintToString(times);
      for (unsigned set : sets) {
        SCOPED_TRACE(set);
        EXPECT_EQ(log->getEigenKind(set), shapes.getEigenKind(set));
        double logged = 0.0, read = 0.0, status = 0.0;
        ASSERT_TRUE(log->getTimeFreq(set, logged));
        if (listed.getTimeFreq(set, status)) {
          EXPECT_EQ(shapes.getEigenKind(set), EIGEN_NONE);
          EXPECT_EQ(logged, status);
        } else if (shapes.getEigenKind(set) == EIGEN_NONE) {
          EXPECT_EQ(logged, -1.0);  // a modal step's set, its time unknown until it is read
        } else {
          ASSERT_TRUE(shapes.getTimeFreq(set, read));
          EXPECT_NEAR(logged, read, 1e-5 * read);
        }
      }
    }
  }
}

// A steady-state dynamics step writes its response at each frequency of its sweep as magnitude
// and phase per direction; its set shows the real part, magnitude times the cosine of the phase,
// as ccx prints it into the data file beside the imaginary part (the magnitude is 2.5e-4 larger
// at 100 kHz, and the y motion, at a phase of 178.7 degrees, of the other sign): the sweep's first
// frequency, the step's set in the result file. Tests only, no fault found.
TEST(CalculiX, ASteadyStateResponseShowsItsRealPart) {
  const auto dir = runCcx("freqsteady");
  const auto printed = datBlocks(dir / "calculix_korvan.dat", "displacements (vx,vy,vz)");
  ASSERT_GE(printed.size(), 2u);
  // The real and the imaginary part, each printed at the frequency of the sweep.
  EXPECT_DOUBLE_EQ(printed[0].time, 1.e5);
  EXPECT_DOUBLE_EQ(printed[1].time, 1.e5);
  ResultObject o;
  CalculiXFrdReader frd;
  ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 2, &o));
  EXPECT_EQ(o.getEigenKind(2), EIGEN_NONE);
  double largest = 0.0;
  for (const auto& [id, row] : printed[0].values)
    for (double v : row) largest = std::max(largest, std::fabs(v));
  ASSERT_GT(largest, 0.0);
  const char* names[] = {"U", "V", "W"};
  for (std::size_t k = 0; k < 3; ++k) {
    std::uint64_t n = 0;
    const double* v = values(o, 2, names[k], n);
    ASSERT_TRUE(v) << names[k];
    ASSERT_EQ(n, 12u);
    // ccx prints six digits of the magnitude and the phase to the result file.
    for (const auto& [id, row] : printed[0].values) {
      ASSERT_EQ(row.size(), 3u);
      EXPECT_NEAR(v[id - 1], row[k], 2e-5 * largest) << names[k] << " node " << id;
    }
  }
}

// A run that lists no increment and whose data file's tables of modes are not one whole table
// per eigenvalue step of the run has no modes to show: the log does not read and says why, where
// before it read as a solved run of no set. So for a case that names two frequency steps where
// the file holds one table, or a frequency step and a modal step where it holds two, and for the
// data file of a frequency step and a modal step that printed its displacements, read without
// the case and without the result file that tells the modal step.
TEST(CalculiX, ARunWhoseTablesOfModesAreNotThoseOfItsStepsDoesNotRead) {
  using kvCAE::CCX_FREQUENCY;
  using kvCAE::CCX_MODAL_DYNAMIC;
  const struct {
    const char* job;
    std::vector<int> types;  // of the case's steps; none: no case
  } cases[] = {
      {"freq", {CCX_FREQUENCY, CCX_FREQUENCY}},
      {"freqsalone", {CCX_FREQUENCY, CCX_MODAL_DYNAMIC}},
      {"freqmodalprint", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    const auto ran = runCcx(c.job);
    const auto dir = kvRstTest::scratch("ccx-tables-refused");
    for (const char* file : {"calculix_korvan.sta", "calculix_korvan.dat"})
      std::filesystem::copy_file(ran / file, dir / file);
    kvCAE::CAESet caseSet(1, kvCAE::DOC_FEM);
    withSteps(caseSet, c.types);
    CResultHub hub;
    hub.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
    testing::internal::CaptureStdout();
    const bool read = hub.read_log_file(LOG_CALCULIX, 3, c.types.empty() ? nullptr : &caseSet,
                                        q(dir / "calculix_korvan.sta"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(read);
    EXPECT_NE(hub.logReadError().find("tables of modes"), std::string::npos) << hub.logReadError();
    EXPECT_NE(hub.logReadError().find("the modes of the run cannot be read"), std::string::npos);
    EXPECT_NE(printed.find("Error: " + hub.logReadError()), std::string::npos) << printed;
    std::vector<unsigned> sets;
    std::vector<double> times;
    hub.getSetNumbers(3, sets, times);
    EXPECT_TRUE(sets.empty()) << ::testing::PrintToString(times);
  }
}

// A frequency run whose data file does not give its table of modes whole has no modes to
// show: the log does not read, says why, and leaves the object without sets; where before the
// log read as a run with no sets, and a file cut in or after its table's last row as a run of
// the three modes before that row (of four). Runs of several eigenvalue steps and buckling runs,
// whose sets the data file's table does not number, read as before (the test above).
TEST(CalculiX, AFrequencyRunWhoseDataFileGivesNoWholeTableOfModesDoesNotRead) {
  const auto freq = runCcx("freq");
  const std::string dat = kvRstTest::readFile(freq / "calculix_korvan.dat");
  const std::string lastRow = "      4   0.1945394E+14   0.4410662E+07   0.7019787E+06";
  const std::size_t rowAt = dat.find("\n      4 ");
  const std::size_t factorsAt = dat.find("     P A R T I C I P A T I O N");
  ASSERT_NE(rowAt, std::string::npos);
  ASSERT_NE(factorsAt, std::string::npos);
  ASSERT_NE(dat.find(lastRow), std::string::npos) << "ccx prints another fourth mode now";
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"no data file", std::nullopt},
      {"an empty data file", std::string()},
      {"cut before its rows", dat.substr(0, dat.find("\n      1 ") + 1)},
      {"cut in its last row", dat.substr(0, rowAt + 1 + lastRow.size() - 4)},
      {"cut after its last row", dat.substr(0, factorsAt)},
      {"of a static run", kvRstTest::readFile(runCcx("static") / "calculix_korvan.dat")},
      {"of another program", std::string("Step 1\nmode 1 frequency 12.5\n")},
      {"of no text", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16)},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    const auto dir = kvRstTest::scratch("ccx-freq-dat-refused");
    std::filesystem::copy_file(freq / "calculix_korvan.sta", dir / "calculix_korvan.sta");
    if (text) kvRstTest::writeFile(dir / "calculix_korvan.dat", *text);
    CResultHub hub;
    hub.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
    testing::internal::CaptureStdout();
    const bool read = hub.read_log_file(LOG_CALCULIX, 3, nullptr, q(dir / "calculix_korvan.sta"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(read);
    EXPECT_NE(hub.logReadError().find("the modes of the run cannot be read"), std::string::npos)
        << hub.logReadError();
    EXPECT_NE(hub.logReadError().find((dir / "calculix_korvan.dat").string()), std::string::npos);
    EXPECT_NE(printed.find("Error: " + hub.logReadError()), std::string::npos) << printed;
    std::vector<unsigned> sets;
    std::vector<double> times;
    hub.getSetNumbers(3, sets, times);
    EXPECT_TRUE(sets.empty()) << ::testing::PrintToString(times);
  }
  // The whole file reads, with every mode as ccx printed it; a later read of the same hub that
  // succeeds says no reason.
  CResultHub hub;
  hub.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
  const auto dir = kvRstTest::scratch("ccx-freq-dat-whole");
  kvRstTest::writeFile(dir / "calculix_korvan.sta", kvRstTest::readFile(freq / "calculix_korvan.sta"));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(hub.read_log_file(LOG_CALCULIX, 3, nullptr, q(dir / "calculix_korvan.sta")));
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(hub.logReadError().empty());
  kvRstTest::writeFile(dir / "calculix_korvan.dat", dat);
  ASSERT_TRUE(hub.read_log_file(LOG_CALCULIX, 3, nullptr, q(dir / "calculix_korvan.sta")));
  EXPECT_TRUE(hub.logReadError().empty());
  std::vector<unsigned> sets;
  std::vector<double> times;
  hub.getSetNumbers(3, sets, times);
  EXPECT_EQ(sets, (std::vector<unsigned>{1, 2, 3, 4}));
  ASSERT_EQ(times.size(), 4u);
  EXPECT_DOUBLE_EQ(times[3], 0.7019787E+06);
}

// The modes of a complex-frequency step are written as magnitude and phase (in degrees) per
// direction; their deformation is the real part, which ccx itself writes as the step's
// displacements when they are asked for as well.
TEST(CalculiX, ComplexModesShowTheirRealPartAsDeformation) {
  const auto alone = runCcx("complex");
  const auto both = runCcx("complexu");
  // The complex step's table of the data file: mode, rad/time, cycles/time, imaginary part.
  const std::string dat = kvRstTest::readFile(alone / "calculix_korvan.dat");
  std::istringstream is(dat.substr(dat.rfind("E I G E N V A L U E   O U T P U T")));
  std::string line;
  std::map<unsigned, double> cycles;
  while (std::getline(is, line) && line.find("P A R T I C I P A T I O N") == std::string::npos) {
    std::istringstream ls(line);
    unsigned mode;
    double rad, cyc, imaginary;
    if (ls >> mode >> rad >> cyc >> imaginary) cycles[mode] = cyc;
  }
  ASSERT_FALSE(cycles.empty());
  CalculiXFrdReader frd;
  // Set 2 is the complex step's first mode (the frequency step's second follows the last step).
  const unsigned set = 2;
  ResultObject a, b;
  ASSERT_TRUE(frd.read(q(alone / "calculix_korvan.frd"), set, &a));
  ASSERT_TRUE(frd.read(q(both / "calculix_korvan.frd"), set, &b));
  double ta = 0.0, tb = 0.0;
  ASSERT_TRUE(a.getTimeFreq(set, ta) && b.getTimeFreq(set, tb));
  EXPECT_NEAR(ta, cycles.begin()->second, 1e-6 * ta);
  EXPECT_DOUBLE_EQ(ta, tb);
  double largest = 0.0;
  for (const char* name : {"U", "V", "W"}) {
    std::uint64_t na = 0, nb = 0;
    const double* va = values(a, set, name, na);
    const double* vb = values(b, set, name, nb);
    ASSERT_TRUE(va && vb) << name;
    ASSERT_EQ(na, 12u);
    ASSERT_EQ(nb, 12u);
    for (std::size_t i = 0; i < 12; ++i) largest = std::max(largest, std::fabs(vb[i]));
    // ccx prints six digits of the magnitude and of the phase.
    for (std::size_t i = 0; i < 12; ++i)
      EXPECT_NEAR(va[i], vb[i], 1e-4 * largest + 1e-12) << name << " node " << i + 1;
  }
  EXPECT_GT(largest, 0.0);
}

namespace {
const char* kSmallFrd =
    "    1C\n"
    "    2C                             3                                     1\n"
    " -1         1 0.00000E+00 0.00000E+00 0.00000E+00\n"
    " -1         2 1.00000E+00 0.00000E+00 0.00000E+00\n"
    " -1         3 0.00000E+00 1.00000E+00 0.00000E+00\n"
    " -3\n"
    "    1PSTEP                         1           1           1\n"
    "  100CL  101 1.000000000           3                     0    1           1\n"
    " -4  disp        4    1\n"
    " -5  D1          1    2    1    0\n"
    " -1         31.23456E+012.00000E+00-3.00000E+00\n"
    " -1         1 1.00000E+00 2.00000E+00 3.00000E+00\n"
    " -3\n"
    "    1PSTEP                         2           2           1\n"
    "  100CL  102 2.000000000           3                     0    1           1\n"
    " -4  DISP        4    1\n"
    " -5  D1          1    2    1    0\n"
    " -1         1 9.00000E+00 9.00000E+00 9.00000E+00\n"
    " -1         2 8.00000E+00 8.00000E+00 8.00000E+00\n"
    " -1         3 7.00000E+00 7.00000E+00 7.00000E+00\n"
    " -3\n"
    " -4  DISP        4    1\n"
    " -1         1 5.00000E+00 5.00000E+00 5.00000E+00\n"
    " -3\n"
    " -4  STRESS      6    1\n"
    " -1         1 1.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00\n"
    " -1         2 0.00000E+00 0.00000E+00 0.00000E+00 1.00000E+00 0.00000E+00 0.00000E+00\n"
    " -1         3 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00\n"
    " -3\n"
    " -4  DISP        2    1\n"
    " -1         1 5.00000E+00 5.00000E+00\n"
    " -3\n"
    " 9999\n"
    " -4  FORC        4    1\n";
}  // namespace

// cgx writes the result files it was given in the short form (five-digit node numbers, the set
// number and time run together in the result header, no ALL component of the displacements,
// the nodes a block leaves out written with zeros): each step reads as from ccx's own file,
// the same time and the same values on the nodes ccx wrote.
TEST(CalculiX, ResultFilesCgxWritesReadAsCcxsOwn) {
  const auto dir = kvRstTest::scratch("cgx-short");
  std::filesystem::copy_file(runCcx("static") / "calculix_korvan.frd", dir / "calculix_korvan.frd");
  kvRstTest::writeFile(dir / "send.fbd", "read calculix_korvan.frd\nsend all frd ds\nquit\n");
  QProcess cgx;
  cgx.setWorkingDirectory(q(dir));
  cgx.start("/usr/bin/cgx", {"-bg", "send.fbd"});
  ASSERT_TRUE(cgx.waitForFinished(120000));
  ASSERT_EQ(cgx.exitCode(), 0) << cgx.readAllStandardError().toStdString();
  const std::string written = kvRstTest::readFile(dir / "all.frd");
  ASSERT_NE(written.find("\n -1    9"), std::string::npos);  // the short form indeed
  for (unsigned step : {1u, 2u}) {
    SCOPED_TRACE(step);
    ResultObject ours, theirs;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(CalculiXFrdReader().read(q(dir / "calculix_korvan.frd"), step, &ours));
    ASSERT_TRUE(CalculiXFrdReader().read(q(dir / "all.frd"), step, &theirs));
    testing::internal::GetCapturedStdout();
    double a = -1, b = -2;
    ours.getTimeFreq(step, a);
    theirs.getTimeFreq(step, b);
    EXPECT_EQ(b, a);
    std::vector<std::string> names, cgxNames;
    ours.getDataSetBySetNum(step)->get_names_from_rst(names);
    theirs.getDataSetBySetNum(step)->get_names_from_rst(cgxNames);
    EXPECT_EQ(cgxNames, names);
    for (const std::string& name : names) {
      std::uint64_t n = 0, m = 0;
      const double* u = values(ours, step, name, n);
      const double* v = values(theirs, step, name, m);
      ASSERT_TRUE(u && v) << name;
      ASSERT_EQ(m, n) << name;
      for (std::uint64_t k = 0; k < n; ++k)
        if (!std::isnan(u[k])) {
          EXPECT_EQ(v[k], u[k]) << name << " " << k;
        }
    }
  }
}

TEST(CalculiX, FrdRecordsIncrementsAndBlocks) {
  const auto dir = kvRstTest::scratch("frdsmall");
  kvRstTest::writeFile(dir / "a.frd", kSmallFrd);
  CalculiXFrdReader frd;
  ResultObject o;
  EXPECT_FALSE(frd.read(q(dir / "a.frd"), 0, &o));
  EXPECT_FALSE(frd.read(q(dir / "a.frd"), 1, nullptr));
  ASSERT_TRUE(frd.read(q(dir / "a.frd"), 1, &o));
  std::uint64_t n;
  // Increment 2 replaces increment 1; the second DISP block of the increment is not taken.
  const double* u = values(o, 1, "U", n);
  ASSERT_TRUE(u);
  EXPECT_EQ(u[0], 9.0);
  EXPECT_EQ(u[2], 7.0);
  const double* vm = values(o, 1, "SIGVM", n);
  ASSERT_TRUE(vm);
  EXPECT_DOUBLE_EQ(vm[0], 1.0);
  EXPECT_DOUBLE_EQ(vm[1], std::sqrt(3.0));
  EXPECT_EQ(values(o, 1, "RFX", n), nullptr);  // after the end-of-data line
  double t;
  o.getTimeFreq(1, t);
  EXPECT_EQ(t, 2.0);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(frd.read(q(dir / "a.frd"), 2, &o));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("CalculiX frd reader: no results for set 2 in "),
            std::string::npos);

  // Fields that run together, a block of a node subset in another order, and a lower-case name.
  std::string one = kSmallFrd;
  one = one.substr(0, one.find("    1PSTEP                         2")) + " 9999\n";
  kvRstTest::writeFile(dir / "b.frd", one);
  ResultObject b;
  ASSERT_TRUE(frd.read(q(dir / "b.frd"), 1, &b));
  u = values(b, 1, "U", n);
  const double* v = values(b, 1, "V", n);
  const double* w = values(b, 1, "W", n);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(u[0], 1.0);
  EXPECT_TRUE(std::isnan(u[1]));
  EXPECT_DOUBLE_EQ(u[2], 12.3456);
  EXPECT_DOUBLE_EQ(v[2], 2.0);
  EXPECT_DOUBLE_EQ(w[2], -3.0);

  // Values beyond single precision and values that are not numbers, as the solver prints them.
  const std::string row = " -1         1 1.00000E+00 2.00000E+00 3.00000E+00\n";
  one.replace(one.find(row), row.size(), " -1         1         INF         nan 3.00000E+00\n");
  kvRstTest::writeFile(dir / "c.frd", one);
  ResultObject c;
  ASSERT_TRUE(frd.read(q(dir / "c.frd"), 1, &c));
  u = values(c, 1, "U", n);
  v = values(c, 1, "V", n);
  w = values(c, 1, "W", n);
  ASSERT_TRUE(u && v && w);
  EXPECT_EQ(u[0], HUGE_VAL);
  EXPECT_TRUE(std::isnan(v[0]));
  EXPECT_EQ(w[0], 3.0);
  EXPECT_DOUBLE_EQ(u[2], 12.3456);

  // A negative value (a buckling factor) fills its columns and touches the set number.
  const std::string header = "  100CL  101 1.000000000";
  one.replace(one.find(header), header.size(), "  100CL  101-2.50000E+00");
  kvRstTest::writeFile(dir / "d.frd", one);
  ResultObject d;
  ASSERT_TRUE(frd.read(q(dir / "d.frd"), 1, &d));
  ASSERT_TRUE(d.getTimeFreq(1, t));
  EXPECT_EQ(t, -2.5);
}

TEST(CalculiX, HostileResultFilesAreRefused) {
  const auto dir = kvRstTest::scratch("frdbad");
  const std::string good = kSmallFrd;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"cut in the node block", good.substr(0, 120)},
      {"cut in a block header", good.substr(0, good.find(" -4  DISP") + 6)},
      {"a huge line", good.substr(0, good.find(" -1         1 9.0")) + " -1 1 " +
                          std::string(2u << 20, '1') + "\n"},
      {"node ids beyond 32 bits", good.substr(0, good.find(" -3\n    1PSTEP")) +
                                      " -3\n    1PSTEP 1 1 1\n -4  DISP  4  1\n"
                                      " -1 99999999999999 1.0 2.0 3.0\n -3\n"},
      {"binary garbage", std::string("\x00\xff\x01 -4 \x80\x80", 9)},
  };
  CalculiXFrdReader frd;
  for (const auto& [what, text] : cases) {
    kvRstTest::writeFile(dir / "f.frd", text);
    ResultObject o;
    const bool read = frd.read(q(dir / "f.frd"), 1, &o);
    if (read) {
      // Whatever was read lands on the node block's nodes only.
      std::uint64_t n = 0;
      values(o, 1, "U", n);
      EXPECT_LE(n, 3u) << what;
    }
    if (what != "node ids beyond 32 bits") {
      EXPECT_FALSE(read) << what;
    }
  }
  ResultObject o;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(frd.read(q(dir / "missing.frd"), 1, &o));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot open"), std::string::npos);
}

// A nonlinear step that ccx gives up (its increment below the minimum after too many cutbacks)
// ends with one increment more in the result file: the best solution of the attempt that did
// not converge and its residual forces, which the status file lists as an attempt that did not
// converge ("1U"). The step's set is its last converged increment, with that increment's
// reactions and stresses; the linear step before it keeps its own.
TEST(CalculiX, AStepThatCcxGaveUpIsItsLastConvergedIncrement) {
  const auto dir = kvRstTest::scratch("ccx-givenup");
  kvRstTest::writeFile(dir / "calculix_korvan.inp",
                       std::string(kMesh) +
                           "*BOUNDARY\nBOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\nTOP, 3, 100.\n*NODE FILE\nU, RF\n"
                           "*EL FILE\nS\n*END STEP\n*STEP, NLGEOM\n*STATIC\n0.25, 1.\n*CLOAD\nTOP, 3, -200000.\n"
                           "*NODE FILE\nU, RF\n*EL FILE\nS\n*END STEP\n");
  EXPECT_FALSE(ccxIn(dir));  // the run ends with an error
  // The status file's last converged increment of step 2, whose last row did not converge.
  unsigned converged = 0;
  std::string lastAttempt;
  {
    std::istringstream is(kvRstTest::readFile(dir / "calculix_korvan.sta"));
    std::string line;
    while (std::getline(is, line)) {
      std::istringstream ls(line);
      unsigned step = 0, inc = 0;
      std::string attempt;
      if (!(ls >> step >> inc >> attempt) || step != 2) continue;
      lastAttempt = attempt;
      if (attempt.back() != 'U') converged = inc;
    }
  }
  ASSERT_GT(converged, 1u);
  ASSERT_EQ(lastAttempt.back(), 'U');
  // The result file's records by step, increment and block, read by their columns.
  std::map<std::tuple<unsigned, unsigned, std::string>, std::map<unsigned, std::array<double, 3>>> written;
  {
    std::istringstream is(kvRstTest::readFile(dir / "calculix_korvan.frd"));
    std::string line, block;
    unsigned step = 0, inc = 0;
    while (std::getline(is, line)) {
      std::istringstream ls(line);
      std::string first;
      ls >> first;
      if (first == "1PSTEP") ls >> inc >> inc >> step;
      if (line.rfind(" -4", 0) == 0) block = line.substr(5, 8);
      if (line.rfind(" -1", 0) == 0 && step != 0)
        for (std::size_t k = 0; k < 3 && line.size() >= 25 + 12 * k; ++k)
          written[{step, inc, block}][static_cast<unsigned>(std::stoul(line.substr(3, 10)))][k] =
              std::stod(line.substr(13 + 12 * k, 12));
    }
  }
  // The increment after the last converged one holds the attempt's displacements and residuals.
  ASSERT_EQ(written.count({2, converged + 1, "DISP    "}), 1u);
  ASSERT_EQ(written.count({2, converged + 1, "FORC    "}), 1u);
  EXPECT_EQ(written.count({2, converged + 1, "STRESS  "}), 0u);
  const double reaction = written[{2, converged, "FORC    "}].at(12)[2];
  const double residual = written[{2, converged + 1, "FORC    "}].at(12)[2];
  ASSERT_GT(std::fabs(reaction - residual), 1.0);

  ResultObject o;
  CalculiXFrdReader frd;
  for (const auto& [set, inc] : {std::pair<unsigned, unsigned>{1, 1}, {2, converged}}) {
    SCOPED_TRACE(set);
    ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), set, &o));
    for (const auto& [block, names] : std::map<std::string, std::array<const char*, 3>>{
             {"DISP    ", {"U", "V", "W"}}, {"FORC    ", {"RFX", "RFY", "RFZ"}}, {"STRESS  ", {"SIG00", "SIG11", "SIG22"}}}) {
      const auto& records = written[{set, inc, block}];
      ASSERT_EQ(records.size(), 12u) << block;
      for (int k = 0; k < 3; ++k) {
        std::uint64_t n = 0;
        const double* v = values(o, set, names[k], n);
        ASSERT_TRUE(v) << names[k];
        for (const auto& [id, row] : records) {
          std::size_t p = 0;
          ASSERT_TRUE(o.get_node_position(set, id, p) && p < n) << id;
          EXPECT_EQ(v[p], row[k]) << names[k] << " at node " << id;
        }
      }
    }
  }
}

// A result or data file whose tail a crash left as zeros without a line end (256 MiB here, a
// sparse file that takes no disk) is refused for its line too long without that line ever
// being held whole.
TEST(CalculiX, AFileOfALineBeyondAnyRecordIsRefusedWithoutHoldingIt) {
  const auto dir = kvRstTest::scratch("ccxzeros");
  const std::uintmax_t size = 256u << 20;
  const std::string frdHead = std::string(kSmallFrd).substr(0, std::string(kSmallFrd).find(" -4  DISP"));
  kvRstTest::writeFile(dir / "z.frd", frdHead);
  kvRstTest::writeFile(dir / "z.dat", "\n displacements (vx,vy,vz) for set NALL and time  0.1000000E+01\n\n"
                                      "         1  1.000000E+00  0.000000E+00  0.000000E+00\n");
  std::filesystem::resize_file(dir / "z.frd", size);
  std::filesystem::resize_file(dir / "z.dat", size);
  CalculiXFrdReader frd;
  CalculiXDatReader dat;
  const std::vector<std::pair<const char*, std::function<bool()>>> reads = {
      {"frd read", [&] { ResultObject o; return frd.read(q(dir / "z.frd"), 1, &o); }},
      {"frd steps", [&] { return !frd.stepsOfNoMode(q(dir / "z.frd")).empty(); }},
      {"dat read", [&] { ResultObject o; return dat.read(q(dir / "z.dat"), 1, &o); }},
      {"dat tables", [&] { return dat.holdsModeTables(q(dir / "z.dat")); }},
  };
  for (const auto& [what, read] : reads) {
    kvRstTest::resetPeakResident();
    const long before = kvRstTest::peakResidentKiB();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(read()) << what;
    testing::internal::GetCapturedStdout();
    EXPECT_LT(kvRstTest::peakResidentKiB() - before, 50 * 1024) << what;
  }
  std::filesystem::remove_all(dir);  // files that would fill a disk they are copied to
}

// The status file beside a result or data file is read with it: a crash that left its tail as
// zeros without a line end (256 MiB, sparse) costs neither of them that tail in memory, nor
// the status file itself, whose rows before the tail still give the steps' times.
TEST(CalculiX, AStatusFileOfALineBeyondAnyRowIsReadWithoutHoldingIt) {
  const auto dir = kvRstTest::scratch("ccxstazeros");
  kvRstTest::writeFile(dir / "z.frd", kSmallFrd);
  kvRstTest::writeFile(dir / "z.dat", "\n displacements (vx,vy,vz) for set NALL and time  0.2000000E+01\n\n"
                                      "         1  1.000000E+00  0.000000E+00  0.000000E+00\n\n");
  kvRstTest::writeFile(dir / "z.sta",
                       "SUMMARY OF JOB INFORMATION\n"
                       "  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n"
                       "     1          1     1     1  0.200000E+01  0.200000E+01  0.200000E+01\n");
  std::filesystem::resize_file(dir / "z.sta", 256u << 20);
  CalculiXFrdReader frd;
  CalculiXDatReader dat;
  CalculiXStaIO sta;
  const std::vector<std::pair<const char*, std::function<bool(ResultObject&)>>> reads = {
      {"sta read", [&](ResultObject& o) { return sta.read(q(dir / "z.sta"), &o); }},
      {"frd read", [&](ResultObject& o) { return frd.read(q(dir / "z.frd"), 1, &o); }},
      {"dat read", [&](ResultObject& o) { return dat.read(q(dir / "z.dat"), 1, &o); }},
  };
  for (const auto& [what, readWith] : reads) {
    ResultObject o;
    kvRstTest::resetPeakResident();
    const long before = kvRstTest::peakResidentKiB();
    testing::internal::CaptureStdout();
    const bool read = readWith(o);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(read) << what;
    EXPECT_LT(kvRstTest::peakResidentKiB() - before, 50 * 1024) << what;
  }
  ResultObject o;
  ASSERT_TRUE(sta.read(q(dir / "z.sta"), &o));
  double t = 0.0;
  ASSERT_TRUE(o.getTimeFreq(1, t));
  EXPECT_EQ(t, 2.0);
  EXPECT_EQ(sta.stepEnds().size(), 1u);
  std::filesystem::remove_all(dir);  // files that would fill a disk they are copied to

  // A line just longer than any row is passed over alone, whatever its length: one of one
  // character more than the longest row took the row after it along.
  const std::string head = "SUMMARY OF JOB INFORMATION\n"
                           "  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n";
  const auto longDir = kvRstTest::scratch("ccxstalong");
  for (const std::size_t length : {std::size_t(1) << 20, (std::size_t(1) << 20) + 1, (std::size_t(1) << 20) + 2}) {
    SCOPED_TRACE(length);
    kvRstTest::writeFile(longDir / "l.sta", head + "     1  1 1 1  0.25 0.25 0.25\n" + std::string(length, '7') +
                                                "\n     2  1 1 1  2.0 1.0 1.0\n");
    ResultObject l;
    ASSERT_TRUE(sta.read(q(longDir / "l.sta"), &l));
    std::vector<unsigned> sets;
    l.getSetNumbers(sets);
    EXPECT_EQ(sets, (std::vector<unsigned>{1, 2}));
    ASSERT_TRUE(l.getTimeFreq(2, t));
    EXPECT_EQ(t, 2.0);
  }
}

// A result file whose blocks are in binary form is refused as such, not reported as a file
// without results: its displacement block holds the 12 nodes' records (a node id and three
// single-precision values each).
TEST(CalculiX, BinaryResultFilesAreRefusedAsSuch) {
  const auto dir = runCcx("binary");
  const std::string text = kvRstTest::readFile(dir / "calculix_korvan.frd");
  const std::string header = " -5  ALL         1    2    0    0    1ALL\n";
  const std::size_t at = text.find(header);
  ASSERT_NE(at, std::string::npos);
  ASSERT_GE(text.size(), at + header.size() + 12 * 16);
  std::map<std::int32_t, std::array<float, 3>> written;
  for (std::size_t k = 0; k < 12; ++k) {
    std::int32_t id = 0;
    std::array<float, 3> v;
    std::memcpy(&id, text.data() + at + header.size() + 16 * k, 4);
    std::memcpy(v.data(), text.data() + at + header.size() + 16 * k + 4, 12);
    written[id] = v;
  }
  ASSERT_EQ(written.size(), 12u);
  EXPECT_EQ(written.begin()->first, 1);
  EXPECT_EQ(written.rbegin()->first, 12);
  EXPECT_GT(written.at(12)[2], 0.0f);  // the top rises

  ResultObject o;
  CalculiXFrdReader frd;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(frd.read(q(dir / "calculix_korvan.frd"), 1, &o));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("in binary form"), std::string::npos) << said;
  EXPECT_EQ(said.find("no results"), std::string::npos) << said;
  EXPECT_FALSE(o.has_result_set(1, "U"));
}

TEST(CalculiX, DataFileValuesByNodeNumber) {
  const auto dir = kvRstTest::scratch("datsubset");
  kvRstTest::writeFile(dir / "a.dat",
                       "\n displacements (vx,vy,vz) for set TOP and time  0.2500000-104  \n\n"
                       "         4  4.0E+00  0.0E+00  0.0E+00\n"
                       "         2  2.0E+00  0.0E+00  0.0E+00\n"
                       // A value too wide for its field, an overflow and a tiny value.
                       "         5 ************* -Infinity  1.500000-105\n\n"
                       " stresses (elem, integ.pnt.,sxx,syy,szz,sxy,sxz,syz) for set EALL and time  0.1000000E+01\n\n"
                       "         1   1  1.0 2.0 3.0 4.0 5.0 6.0\n");
  CalculiXDatReader reader;
  ResultObject o;
  ASSERT_TRUE(reader.read(q(dir / "a.dat"), 1, &o));
  std::uint64_t n = 0;
  const double* u = values(o, 1, "U", n);
  ASSERT_EQ(n, 5u);
  EXPECT_TRUE(std::isnan(u[0]));
  EXPECT_EQ(u[1], 2.0);
  EXPECT_TRUE(std::isnan(u[2]));
  EXPECT_EQ(u[3], 4.0);
  EXPECT_TRUE(std::isnan(u[4]));  // not a number, not a calm 0
  const double* v = values(o, 1, "V", n);
  const double* w = values(o, 1, "W", n);
  ASSERT_TRUE(v && w);
  EXPECT_EQ(v[4], -HUGE_VAL);
  EXPECT_DOUBLE_EQ(w[4], 1.5e-105);
  double t = 0;
  ASSERT_TRUE(o.getTimeFreq(1, t));
  EXPECT_DOUBLE_EQ(t, 2.5e-105);
  EXPECT_EQ(o.getDataSetBySetNum(1)->getEntry("SIG00"), nullptr);
}

// A data line whose first piece is no node number of 32 bits (a damaged digit, a sign, a
// number beyond them) is left out and reported: read as far as it went, or wrapped round, it
// gave its values to nodes 1 and 3, which the block does not print, or put the set's values
// out of the order of their node numbers.
TEST(CalculiX, DataFileLinesOfNoNodeNumberAreLeftOut) {
  const auto dir = kvRstTest::scratch("datnodenumbers");
  kvRstTest::writeFile(dir / "a.dat",
                       "\n displacements (vx,vy,vz) for set TOP and time  0.1000000E+01\n\n"
                       "         2  2.0E+00  0.0E+00  0.0E+00\n"
                       " 4294967297  9.0E+00  9.0E+00  9.0E+00\n"
                       "        3x  9.0E+00  9.0E+00  9.0E+00\n"
                       "        -1  9.0E+00  9.0E+00  9.0E+00\n"
                       "         4  4.0E+00  0.0E+00  0.0E+00\n\n");
  CalculiXDatReader reader;
  ResultObject o;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(reader.read(q(dir / "a.dat"), 1, &o));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("hold 3 lines of fewer than a node and its three values, left out"), std::string::npos) << said;
  std::uint64_t n = 0;
  const double* u = values(o, 1, "U", n);
  ASSERT_TRUE(u);
  ASSERT_EQ(n, 4u);
  EXPECT_TRUE(std::isnan(u[0]));
  EXPECT_EQ(u[1], 2.0);
  EXPECT_TRUE(std::isnan(u[2]));
  EXPECT_EQ(u[3], 4.0);
}

// A row of the table of modes whose mode number is beyond 32 bits (a damaged row) is left out,
// as a displacement line of such a node number is: wrapped round, it gave its frequency to mode
// 1 or 2 of the table, whose own row it replaced, and the table read as whole.
TEST(CalculiX, DataFileModeRowsOfNoModeNumberAreLeftOut) {
  const auto dir = kvRstTest::scratch("datmodenumbers");
  for (const char* damaged : {"4294967297", "4294967298", "8589934593"}) {
    SCOPED_TRACE(damaged);
    kvRstTest::writeFile(dir / "m.dat",
                         std::string("\n     E I G E N V A L U E   O U T P U T\n\n"
                                     " MODE NO    EIGENVALUE                       FREQUENCY\n"
                                     "                                     REAL PART            IMAGINARY PART\n"
                                     "                           (RAD/TIME)      (CYCLES/TIME     (RAD/TIME)\n\n"
                                     "      1   0.1974821E+13   0.1405283E+07   0.2236578E+06   0.0000000E+00\n"
                                     "      2   0.1975037E+13   0.1405360E+07   0.2236700E+06   0.0000000E+00\n ") +
                             damaged +
                             "   0.9000000E+13   0.9000000E+07   0.9999999E+06   0.0000000E+00\n\n"
                             "     P A R T I C I P A T I O N   F A C T O R S\n\n");
    CalculiXDatReader reader;
    for (int how = 0; how < 2; ++how) {
      ResultObject o;
      ASSERT_TRUE(how == 0 ? reader.readModeFrequencies(q(dir / "m.dat"), &o)
                           : reader.readStepModes(q(dir / "m.dat"), {{1, false}}, 1, &o));
      double t = 0;
      ASSERT_TRUE(o.getTimeFreq(1, t));
      EXPECT_EQ(t, 0.2236578E+06);
      ASSERT_TRUE(o.getTimeFreq(2, t));
      EXPECT_EQ(t, 0.2236700E+06);
      EXPECT_FALSE(o.getTimeFreq(3, t));
    }
  }
}

// A file of the older layout tells a set's block by its step line alone. A step number that is
// not a whole number of 32 bits (a damaged line) names no step: read as far as it went, or
// wrapped round, it named step 1 or 2, and the set read the damaged step's block.
TEST(CalculiX, DataFileStepLinesOfNoStepNumberNameNoStep) {
  const auto dir = kvRstTest::scratch("datstepnumbers");
  auto step = [](const std::string& number, const char* value) {
    return "\n                                S T E P       " + number +
           "\n\n\n displacements (vx,vy,vz) for set NALL\n\n         1  " + value + "  0.0E+00  0.0E+00\n";
  };
  for (const char* damaged : {"4294967297", "4294967298", "1x", "2x"}) {
    SCOPED_TRACE(damaged);
    kvRstTest::writeFile(dir / "s.dat", step("1", "1.0E+00") + step("2", "2.0E+00") + step(damaged, "9.0E+00") + "\n");
    CalculiXDatReader reader;
    for (unsigned set = 1; set <= 2; ++set) {
      ResultObject o;
      testing::internal::CaptureStdout();
      ASSERT_TRUE(reader.read(q(dir / "s.dat"), set, &o)) << testing::internal::GetCapturedStdout();
      testing::internal::GetCapturedStdout();
      std::uint64_t n = 0;
      const double* u = values(o, set, "U", n);
      ASSERT_TRUE(u);
      ASSERT_EQ(n, 1u);
      EXPECT_EQ(u[0], double(set));
    }
  }
}

// Two lines of a displacement block run together (a lost line end) made one line of eight
// pieces: the first node was taken and the second left without values and without a word. Such
// a line is left out and reported; a heading of all of a node's degrees of freedom prints more
// than three values a line, and those lines are still read, their translations first.
TEST(CalculiX, DataFileLinesOfMoreThanANodeAreLeftOutAndReported) {
  const auto dir = kvRstTest::scratch("datlonglines");
  struct Case {
    const char* heading;
    const char* line;
    bool leftOut;
  };
  const Case cases[] = {
      {" displacements (vx,vy,vz) for set NALL and time  0.1000000E+01\n\n",
       "         2  2.0E+00  0.0E+00  0.0E+00         3  3.0E+00  0.0E+00  0.0E+00\n", true},
      {" displacements (vx,vy,vz) for set NALL and time  0.1000000E+01\n\n",
       "         2  2.0E+00  0.0E+00  0 .5E+00\n", true},
      {" displacements (v(i),i=1..ndof) for set NALL and time  0.1000000E+01\n\n",
       "         2  2.0E+00  0.0E+00  0.5E+00  7.0E+00  8.0E+00\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    kvRstTest::writeFile(dir / "a.dat", std::string("\n") + c.heading + "         1  1.0E+00  0.0E+00  0.0E+00\n" +
                                            c.line + "         4  4.0E+00  0.0E+00  0.0E+00\n\n");
    CalculiXDatReader reader;
    ResultObject o;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(reader.read(q(dir / "a.dat"), 1, &o));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("hold 1 line of more than a node and its three values, left out") != std::string::npos,
              c.leftOut)
        << said;
    std::uint64_t n = 0;
    const double* u = values(o, 1, "U", n);
    const double* w = values(o, 1, "W", n);
    ASSERT_TRUE(u && w);
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(u[0], 1.0);
    EXPECT_EQ(u[3], 4.0);
    EXPECT_TRUE(std::isnan(u[2]));
    EXPECT_EQ(std::isnan(u[1]), c.leftOut);
    if (!c.leftOut) {
      EXPECT_EQ(w[1], 0.5);
    }
  }
}

// A solution printed for several node sets is read from all of them: a first set whose lines
// were all too long (two run together) refused the whole set as "no displacements". A set of
// which no line can be read is refused with the reason its lines give.
TEST(CalculiX, DataFileSetsOfNoReadableLineSayWhy) {
  const auto dir = kvRstTest::scratch("datunreadablesets");
  const std::string heading = " displacements (vx,vy,vz) for set ";
  const std::string timed = " and time  0.1000000E+01\n\n";
  const std::string joined = "         2  2.0E+00  0.0E+00  0.0E+00         3  3.0E+00  0.0E+00  0.0E+00\n";
  const std::string good = "         4  4.0E+00  0.0E+00  0.0E+00\n";
  const struct {
    std::string file;
    bool read;
    std::string says;
  } cases[] = {
      {"\n" + heading + "A" + timed + joined + joined + "\n" + heading + "B" + timed + good + "\n", true,
       "hold 2 lines of more than a node and its three values, left out"},
      {"\n" + heading + "A" + timed + joined + "\n", false,
       "no displacements for set 1 in " + (dir / "a.dat").string() + ": its 1 line holds more than"},
      {"\n" + heading + "A" + timed + joined + "         5  5.0E+00\n\n", false,
       ": its 2 lines hold more or fewer than a node and its three values"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    kvRstTest::writeFile(dir / "a.dat", c.file);
    CalculiXDatReader reader;
    ResultObject o;
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.read(q(dir / "a.dat"), 1, &o), c.read);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    if (!c.read) continue;
    std::uint64_t n = 0;
    const double* u = values(o, 1, "U", n);
    ASSERT_TRUE(u);
    ASSERT_EQ(n, 4u);
    EXPECT_EQ(u[3], 4.0);
    EXPECT_TRUE(std::isnan(u[1]));
  }
}

TEST(CalculiX, StatusFileLayout) {
  const auto dir = kvRstTest::scratch("sta");
  const std::string head =
      "SUMMARY OF JOB INFORMATION\n"
      "  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n";
  struct Case {
    std::string text;
    bool ok;
    std::vector<unsigned> sets;
  };
  const std::vector<Case> cases = {
      {head + "     1  1 1 1  0.25 0.25 0.25\n     1  2 1 1  1.0 1.0 0.75\n     2  1 1 1  2.0 1.0 1.0\n",
       true, {1, 2}},
      {head, true, {}},
      // A converged run with cut-backs: the increment after a cut-back has the attempt "1U".
      {head + "     1  1 2 5  0.25 0.25 0.25\n     1  2 1U 3  1.0 1.0 0.75\n", true, {1}},
      {"SUMMARY OF JOB INFORMATION \n" + head.substr(27), false, {}},
      {"SUMMARY OF JOB INFORMATION\n STEP INC ATT ITRS TOT TIME STEP TIME INC TIME\n", false, {7}},
  };
  CalculiXStaIO sta;
  for (const Case& c : cases) {
    kvRstTest::writeFile(dir / "s.sta", c.text);
    ResultObject o;
    o.createSetIfNeeded(7);
    EXPECT_EQ(sta.read(q(dir / "s.sta"), &o), c.ok) << c.text;
    std::vector<unsigned> sets;
    o.getSetNumbers(sets);
    if (c.ok) {
      EXPECT_EQ(sets, c.sets);
    } else {
      EXPECT_EQ(sets, std::vector<unsigned>{7});  // a refused file leaves the object alone
    }
  }
  kvRstTest::writeFile(dir / "s.sta", cases[0].text);
  ResultObject o;
  ASSERT_TRUE(sta.read(q(dir / "s.sta"), &o));
  double t;
  o.getTimeFreq(1, t);
  EXPECT_EQ(t, 1.0);
  o.getTimeFreq(2, t);
  EXPECT_EQ(t, 2.0);
  kvRstTest::writeFile(dir / "s.sta", cases[2].text);
  ResultObject cut;
  ASSERT_TRUE(sta.read(q(dir / "s.sta"), &cut));
  ASSERT_TRUE(cut.getTimeFreq(1, t));
  EXPECT_EQ(t, 1.0);
}

TEST(CalculiX, FilesCutInsideARecordKeepNoCutValue) {
  // A run that is stopped leaves its files cut off wherever the output stood: the cut record's
  // last number is only the front of the number the solver wrote.
  const auto dir = runCcx("static");
  const auto cut = kvRstTest::scratch("ccxcut");
  const std::string frdText = kvRstTest::readFile(dir / "calculix_korvan.frd");
  const std::string record = " -1         7-3.30591E-04-3.30591E-04 1.69833E-03\n";
  ASSERT_NE(frdText.find(record), std::string::npos);
  kvRstTest::writeFile(cut / "calculix_korvan.frd", frdText.substr(0, frdText.find(record) + 43));
  const std::string datText = kvRstTest::readFile(dir / "calculix_korvan.dat");
  const auto dat = datDisplacements(dir / "calculix_korvan.dat");
  const std::string line = "         7";
  const std::size_t at = datText.find("\n" + line) + 1;
  ASSERT_NE(at, 0u);
  kvRstTest::writeFile(cut / "calculix_korvan.dat", datText.substr(0, datText.find('\n', at) - 4));
  std::filesystem::copy_file(dir / "calculix_korvan.sta", cut / "calculix_korvan.sta");

  ResultObject o;
  CalculiXStaIO sta;
  ASSERT_TRUE(sta.read(q(cut / "calculix_korvan.sta"), &o));
  CalculiXFrdReader frd;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(frd.read(q(cut / "calculix_korvan.frd"), 1, &o));
  testing::internal::GetCapturedStdout();
  std::uint64_t n = 0;
  const double* w = values(o, 1, "W", n);
  ASSERT_TRUE(w);
  ASSERT_EQ(n, 12u);
  EXPECT_NEAR(w[5], 1.69833E-03, 1e-9);  // node 6, whole
  EXPECT_TRUE(std::isnan(w[6])) << w[6];  // node 7, cut

  CalculiXDatReader datReader;
  ResultObject d;
  ASSERT_TRUE(sta.read(q(cut / "calculix_korvan.sta"), &d));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(datReader.read(q(cut / "calculix_korvan.dat"), 1, &d));
  // The reading says that the set lacks the nodes from the cut on.
  const std::string said = testing::internal::GetCapturedStdout();
  // The line that says so, by its parts: the folder's path stands between them.
  std::string cutLine;
  for (std::size_t at = 0, end; at < said.size(); at = end + 1) {
    end = std::min(said.find('\n', at), said.size());
    const std::string line = said.substr(at, end - at);
    if (line.find("are cut off by the end of the file") != std::string::npos) cutLine = line;
  }
  EXPECT_NE(cutLine.find("displacements of set 1 in "), std::string::npos) << said;
  EXPECT_NE(cutLine.find("calculix_korvan.dat are cut off by the end of the file after node 6"), std::string::npos)
      << said;
  w = values(d, 1, "W", n);
  ASSERT_TRUE(w);
  // The values go by node number up to the highest node read: node 7's cut line is not one.
  ASSERT_EQ(n, 6u) << w[n - 1];
  EXPECT_EQ(w[5], dat[0].at(6)[2]);
  // The whole file says nothing of the kind.
  ResultObject whole;
  ASSERT_TRUE(sta.read(q(cut / "calculix_korvan.sta"), &whole));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(datReader.read(q(dir / "calculix_korvan.dat"), 1, &whole));
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("cut off"), std::string::npos);
}

TEST(CalculiX, StatusFileCutInsideItsLastRowKeepsItsWholeFields) {
  // A run that is stopped leaves its status file cut wherever the output stood: the last field
  // of the cut row is only the front of the number ccx wrote (0.200000E+0 of 0.200000E+01),
  // while the fields before it are whole. A row cut inside its total time is no row; one cut
  // inside its step time has its total time; one cut inside its increment time is whole.
  const auto dir = runCcx("increments");
  const std::string text = kvRstTest::readFile(dir / "calculix_korvan.sta");
  ASSERT_EQ(text.back(), '\n');
  const std::size_t lastRow = text.rfind('\n', text.size() - 2) + 1;
  const std::size_t rowBefore = text.rfind('\n', lastRow - 2) + 1;
  auto fieldsOf = [&](std::size_t from) {
    std::istringstream is(text.substr(from, text.find('\n', from) - from));
    std::vector<std::string> out;
    for (std::string f; is >> f;) out.push_back(f);
    return out;
  };
  const auto last = fieldsOf(lastRow), before = fieldsOf(rowBefore);
  ASSERT_EQ(last.size(), 7u);
  ASSERT_EQ(before.size(), 7u);
  ASSERT_EQ(last[0], "2");
  ASSERT_EQ(before[0], "2");  // the same step
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::size_t field;     // the field the cut falls in, three characters into it
    double total, stepTime;  // what the step's set then stands at, and where the step got to
  };
  const std::vector<Case> cases = {
      {4, std::stod(before[4]), std::stod(before[5])},
      {5, std::stod(last[4]), nan},
      {6, std::stod(last[4]), std::stod(last[5])},
  };
  const auto cut = kvRstTest::scratch("ccxstacut");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::size_t at = lastRow;
    for (std::size_t k = 0; k <= c.field; ++k) {
      at = text.find_first_not_of(' ', at);
      if (k < c.field) at = text.find(' ', at);
    }
    kvRstTest::writeFile(cut / "s.sta", text.substr(0, at + 3));
    ResultObject o;
    CalculiXStaIO sta;
    ASSERT_TRUE(sta.read(q(cut / "s.sta"), &o));
    double t = 0.0;
    ASSERT_TRUE(o.getTimeFreq(2, t));
    EXPECT_EQ(t, c.total);
    ASSERT_TRUE(sta.stepEnds().count(2));
    const double reached = sta.stepEnds().at(2).stepTime;
    if (std::isnan(c.stepTime)) {
      EXPECT_TRUE(std::isnan(reached)) << reached;
    } else {
      EXPECT_EQ(reached, c.stepTime);
    }
  }
}

// A run stopped while it writes leaves a result file without its end line, cut after some
// records of a block or between blocks. The set is read up to the cut, and the reading says
// which block is incomplete and by how many of the nodes that its set's header announces; the
// nodes it did not reach hold no value.
TEST(CalculiX, AResultFileCutByAStoppedRunNamesItsIncompleteBlock) {
  const auto dir = runCcx("static");
  const std::string text = kvRstTest::readFile(dir / "calculix_korvan.frd");
  // The text through the `count`-th line that begins with `line` and the `more` lines after it.
  auto through = [&](const std::string& line, int count, int more) {
    std::size_t at = 0;
    for (int k = 0; k < count; ++k) {
      at = text.find("\n" + line, at);
      if (at == std::string::npos) return std::string();
      at += 1;
    }
    for (int k = 0; k <= more; ++k) at = text.find('\n', at) + 1;
    return text.substr(0, at);
  };
  ResultObject whole;
  CalculiXFrdReader frd;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &whole));
  ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 2, &whole));
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("end line"), std::string::npos);
  struct Case {
    const char* what;
    std::string text;
    unsigned set;
    bool read;
    const char* said;            // what the reading says, empty for nothing about a cut
    const char* entry;           // an entry of the block, and the nodes (ids) it then lacks
    std::vector<unsigned> lacking;
  };
  const std::vector<Case> cases = {
      // Step 2 writes the displacements of the top's four nodes 9 to 12 alone.
      {"in step 2's displacements", through(" -4  DISP", 2, 6), 2, true,
       "data set 'DISP' is cut off by the end of", "W", {11, 12}},
      {"in step 1's stresses", through(" -4  STRESS", 1, 11), 1, true, "7 of its 12 nodes have no values", "SIG00",
       {6, 7, 8, 9, 10, 11, 12}},
      {"after step 1's stresses", through(" -4  STRESS", 1, 19), 1, true,
       "ends after data set 'STRESS' without its end line", "SIG00", {}},
      {"before the first record of step 2's displacements", through(" -4  DISP", 2, 4), 2, false,
       "data set 'DISP' is cut off by the end of", nullptr, {}},
      // The step before the cut is whole.
      {"in step 2, step 1 read", through(" -4  DISP", 2, 6), 1, true, "", "W", {}},
  };
  ASSERT_NE(text.find("\n  100CL  102 2.000000000           4 "), std::string::npos);
  const auto cut = kvRstTest::scratch("frdstopped");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.text.empty());
    kvRstTest::writeFile(cut / "calculix_korvan.frd", c.text);
    ResultObject o;
    testing::internal::CaptureStdout();
    EXPECT_EQ(frd.read(q(cut / "calculix_korvan.frd"), c.set, &o), c.read);
    const std::string said = testing::internal::GetCapturedStdout();
    if (*c.said) {
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    } else {
      EXPECT_EQ(said.find("end line"), std::string::npos) << said;
    }
    if (std::string(c.said).find("is cut off") != std::string::npos && c.set == 2 && c.read) {
      EXPECT_NE(said.find("2 of its 4 nodes have no values"), std::string::npos) << said;
    }
    if (!c.entry) continue;
    std::uint64_t n = 0, m = 0;
    const double* got = values(o, c.set, c.entry, n);
    const double* full = values(whole, c.set, c.entry, m);
    ASSERT_TRUE(got && full);
    ASSERT_EQ(n, 12u);
    ASSERT_EQ(m, 12u);
    for (unsigned id = 1; id <= 12; ++id) {
      const bool lacks = std::count(c.lacking.begin(), c.lacking.end(), id) != 0;
      if (lacks || std::isnan(full[id - 1])) {
        EXPECT_TRUE(std::isnan(got[id - 1])) << id << " " << got[id - 1];
      } else {
        EXPECT_EQ(got[id - 1], full[id - 1]) << id;
      }
    }
  }
}

// A node block that names a node again, its record written twice or the record of node 6
// damaged to name node 5, gave the node two places in the set: the list of the set's node ids
// held it twice and its second place held no value, the values of every later node one place
// on. Each node's first record stands and the reading says so; a damaged node 6 is left out as
// a node outside the block.
TEST(CalculiX, ANodeThatTheNodeBlockNamesAgainKeepsOnePlace) {
  const auto dir = runCcx("static");
  const std::string text = kvRstTest::readFile(dir / "calculix_korvan.frd");
  const std::size_t nodes = text.find("    2C");
  const std::size_t record = text.find("\n -1         5", nodes);
  const std::size_t next = text.find('\n', record + 1);
  ASSERT_TRUE(nodes != std::string::npos && record != std::string::npos && next != std::string::npos);
  CalculiXFrdReader frd;
  ResultObject whole;
  ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &whole));
  std::uint64_t m = 0;
  const double* u0 = values(whole, 1, "U", m);
  ASSERT_TRUE(u0);
  ASSERT_EQ(m, 12u);
  for (const bool twice : {true, false}) {
    SCOPED_TRACE(twice ? "written twice" : "node 6 damaged");
    std::string damaged = text;
    if (twice) {
      damaged.insert(next, text.substr(record, next - record));
    } else {
      const std::size_t six = damaged.find("\n -1         6", nodes);
      ASSERT_NE(six, std::string::npos);
      damaged[six + 13] = '5';
    }
    const auto folder = kvRstTest::scratch(twice ? "frdnodetwice" : "frdnodedamaged");
    kvRstTest::writeFile(folder / "calculix_korvan.frd", damaged);
    ResultObject o;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(frd.read(q(folder / "calculix_korvan.frd"), 1, &o));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("names 1 node again (the first node 5)"), std::string::npos) << said;
    std::uint64_t n = 0;
    const double* u = values(o, 1, "U", n);
    ASSERT_TRUE(u);
    const std::size_t count = o.get_node_count();
    ASSERT_EQ(n, count);
    unsigned* ids = nullptr;
    o.get_node_ids(&ids);
    ASSERT_TRUE(ids);
    std::vector<unsigned> listed(ids, ids + count), expected;
    for (unsigned id = 1; id <= 12; ++id)
      if (twice || id != 6) expected.push_back(id);
    EXPECT_EQ(listed, expected);
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(u[i], u0[listed[i] - 1]) << listed[i];
  }
}

// A unit cube of one brick, held on its face x = 0, with a beam from its corner 7 loaded at the
// tip (node 9), solved by ccx in the scratch folder `name` with the node sets `sets` and the
// output requests `output`: the folder, empty when ccx did not solve it or wrote no record of
// its expanded nodes (the .12d file).
std::filesystem::path solvedCubeWithABeam(const std::string& name, const std::string& sets, const std::string& output) {
  const auto dir = kvRstTest::scratch(name);
  kvRstTest::writeFile(dir / "calculix_korvan.inp",
                       "*NODE, NSET=Nall\n1, 0,0,0\n2, 1,0,0\n3, 1,1,0\n4, 0,1,0\n5, 0,0,1\n6, 1,0,1\n7, 1,1,1\n"
                       "8, 0,1,1\n9, 2,1,1\n*ELEMENT, TYPE=C3D8, ELSET=EC\n1, 1,2,3,4,5,6,7,8\n"
                       "*ELEMENT, TYPE=B31, ELSET=EB\n2, 7,9\n*NSET, NSET=HELD\n1, 4, 5, 8\n" +
                           sets +
                           "*MATERIAL, NAME=S\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EC, MATERIAL=S\n"
                           "*BEAM SECTION, ELSET=EB, MATERIAL=S, SECTION=RECT\n0.1, 0.1\n0., 0., 1.\n"
                           "*BOUNDARY\nHELD, 1, 3\n*STEP\n*STATIC\n*CLOAD\n9, 3, 10.\n" +
                           output + "*END STEP\n");
  if (!ccxIn(dir) || !std::filesystem::exists(dir / "calculix_korvan.12d")) return {};
  return dir;
}

// Reads set 1 of the result file in `dir` into `whole`, and into `o` a copy in the scratch
// folder `copy` (with the files ccx writes beside it) whose displacement record of node 6 names
// node 5: the copy's reading names node 5 as given different values, nodes 5 and 6 hold no
// value and the other `nodes` - 2 nodes those of the whole file.
void readWithNodeSixNamingFive(const std::filesystem::path& dir, const std::string& copy, unsigned nodes,
                               ResultObject& whole, ResultObject& o) {
  std::string text = kvRstTest::readFile(dir / "calculix_korvan.frd");
  const std::size_t block = text.find(" -4  DISP");
  const std::size_t record = text.find("\n -1         6", block);
  ASSERT_NE(record, std::string::npos);
  text[record + 13] = '5';
  const auto damaged = kvRstTest::scratch(copy);
  for (const char* beside : {"calculix_korvan.12d", "calculix_korvan.sta"})
    if (std::filesystem::exists(dir / beside))
      std::filesystem::copy_file(dir / beside, damaged / beside, std::filesystem::copy_options::overwrite_existing);
  kvRstTest::writeFile(damaged / "calculix_korvan.frd", text);
  CalculiXFrdReader frd;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(frd.read(q(dir / "calculix_korvan.frd"), 1, &whole));
  const std::string wholeSaid = testing::internal::GetCapturedStdout();
  EXPECT_EQ(wholeSaid.find("more than one record"), std::string::npos) << wholeSaid;
  EXPECT_EQ(wholeSaid.find("different values"), std::string::npos) << wholeSaid;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(frd.read(q(damaged / "calculix_korvan.frd"), 1, &o));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("data set 'DISP' names 1 node in records of different values (the first node 5)"),
            std::string::npos)
      << said;
  for (const char* name : {"U", "V", "W"}) {
    std::uint64_t n = 0, m = 0;
    const double* got = values(o, 1, name, n);
    const double* full = values(whole, 1, name, m);
    ASSERT_TRUE(got && full);
    ASSERT_EQ(n, nodes);
    ASSERT_EQ(m, nodes);
    for (unsigned id = 1; id <= nodes; ++id) {
      if (id == 5 || id == 6) {
        EXPECT_TRUE(std::isnan(got[id - 1])) << name << " " << id << " " << got[id - 1];
      } else {
        EXPECT_EQ(got[id - 1], full[id - 1]) << name << " " << id;
      }
    }
  }
}

// A damaged copy whose record of node 6 names node 5 gave node 5 the values of node 6, without
// a word: which of the two records is node 5's cannot be told, so both nodes hold no value and
// the reading says so; the other nodes stand. A node that ccx itself writes twice (a node set
// naming it twice) has the same values in both records, and keeps them.
TEST(CalculiX, ANodeThatTwoRecordsOfABlockNameHoldsNoValue) {
  const auto dir = runCcx("static");
  const auto damaged = kvRstTest::scratch("frdtwice");
  CalculiXFrdReader frd;
  ResultObject whole, o;
  readWithNodeSixNamingFive(dir, "frdtwice", 12, whole, o);
  if (HasFatalFailure()) return;
  // The other blocks of the set are whole.
  std::uint64_t n = 0, m = 0;
  const double* s = values(o, 1, "SIG22", n);
  const double* full = values(whole, 1, "SIG22", m);
  ASSERT_TRUE(s && full);
  EXPECT_EQ(s[4], full[4]);

  // Twice named by ccx, in the result file and in the data file: the values stand, as the data
  // file prints them.
  const auto twice = runCcx("twicenamed");
  const auto printed = datDisplacements(twice / "calculix_korvan.dat");
  ASSERT_FALSE(printed.empty());
  ASSERT_EQ(printed[0].size(), 3u);  // nodes 5, 6 and 7
  ResultObject fromFrd, fromDat;
  CalculiXStaIO sta;
  ASSERT_TRUE(sta.read(q(twice / "calculix_korvan.sta"), &fromDat));
  CalculiXDatReader dat;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(frd.read(q(twice / "calculix_korvan.frd"), 1, &fromFrd));
  ASSERT_TRUE(dat.read(q(twice / "calculix_korvan.dat"), 1, &fromDat));
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("different values"), std::string::npos);
  for (ResultObject* r : {&fromFrd, &fromDat}) {
    const double* w = values(*r, 1, "W", n);
    ASSERT_TRUE(w);
    ASSERT_GE(n, 7u);
    for (unsigned id : {5u, 6u, 7u})
      EXPECT_NEAR(w[id - 1], printed[0].at(id)[2], 1e-5 * std::fabs(printed[0].at(id)[2])) << id;
  }

  // A damaged data file alike: node 6's line naming node 5.
  std::string datText = kvRstTest::readFile(dir / "calculix_korvan.dat");
  const std::size_t line = datText.find("\n         6 ");
  ASSERT_NE(line, std::string::npos);
  datText[line + 10] = '5';
  kvRstTest::writeFile(damaged / "calculix_korvan.dat", datText);
  ResultObject d;
  ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &d));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(dat.read(q(damaged / "calculix_korvan.dat"), 1, &d));
  const std::string datSaid = testing::internal::GetCapturedStdout();
  EXPECT_NE(datSaid.find("name 1 node in lines of different values (the first node 5)"), std::string::npos) << datSaid;
  const double* w = values(d, 1, "W", n);
  ASSERT_TRUE(w);
  ASSERT_EQ(n, 12u);
  EXPECT_TRUE(std::isnan(w[4]) && std::isnan(w[5])) << w[4] << " " << w[5];
  EXPECT_EQ(w[6], datDisplacements(dir / "calculix_korvan.dat")[0].at(7)[2]);
}

// A model with a beam is written on ccx's expanded nodes, whose records the reading folds onto
// the mesh's nodes. A damaged record there (node 6's record naming node 5, two solid nodes the
// beam does not expand) was folded in with node 5's own: node 5 took the mean of both nodes'
// displacements without a word. As in a model without expanded nodes, such a node holds no
// value and the reading names it; the other nodes stand.
TEST(CalculiX, ANodeThatTwoRecordsOfAnExpandedModelNameHoldsNoValue) {
  const auto dir = solvedCubeWithABeam("ccx-cube-beam-twice", "", "*NODE FILE, OUTPUT=3D\nU\n");
  ASSERT_FALSE(dir.empty());
  ResultObject whole, o;
  readWithNodeSixNamingFive(dir, "ccx-cube-beam-twice-damaged", 9, whole, o);
}

// A node that two node sets print, each block of one time, is one node: ccx prints it with the
// same values in both. Where the line of the later set gives other values (a damaged line
// naming another node), which one is the node's cannot be told, as within one block: the node
// holds no value and the reading says so, where the first set's values were kept without a
// word.
TEST(CalculiX, ANodeThatTwoNodeSetsPrintWithDifferentValuesHoldsNoValue) {
  const auto line = [](unsigned node, double x) {
    char text[96];
    std::snprintf(text, sizeof text, "%10u %13.6E %13.6E %13.6E\n", node, x, 0.0, 0.0);
    return std::string(text);
  };
  const auto block = [](const char* set) {
    return std::string("\n displacements (vx,vy,vz) for set ") + set + " and time  0.1000000E+01\n\n";
  };
  struct Case {
    const char* what;
    unsigned secondNode;  // the node of set B's second line, printed with x = 3
    bool conflict;
  };
  const Case cases[] = {{"node 2 printed alike by both sets", 3, false},
                        {"set B's line of node 3 names node 2", 2, true},
                        {"set B's line of node 3 names node 1", 1, true}};
  const auto dir = kvRstTest::scratch("dat-two-sets");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = block("A") + line(1, 1.0) + line(2, 2.0) + block("B") + line(2, 2.0) +
                             line(c.secondNode, 3.0) + line(4, 4.0);
    kvRstTest::writeFile(dir / "two_sets.dat", text);
    ResultObject o;
    CalculiXDatReader dat;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(dat.read(q(dir / "two_sets.dat"), 1, &o));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("in lines of different values (the first node " + std::to_string(c.secondNode) + ")") !=
                  std::string::npos,
              c.conflict)
        << said;
    std::uint64_t n = 0;
    const double* u = values(o, 1, "U", n);
    ASSERT_TRUE(u);
    ASSERT_EQ(n, 4u);
    for (unsigned id = 1; id <= 4; ++id) {
      if (c.conflict && (id == c.secondNode || id == 3)) {
        EXPECT_TRUE(std::isnan(u[id - 1])) << id << " " << u[id - 1];
      } else {
        EXPECT_EQ(u[id - 1], double(id)) << id;
      }
    }
  }
}

// A damaged data file whose line of node 7 lost a value: the node is left out, as before, and
// now the reading says so, where it said nothing; the other nodes stand as printed.
TEST(CalculiX, DataFileLinesShortOfTheirValuesAreReported) {
  const auto dir = runCcx("static");
  std::string text = kvRstTest::readFile(dir / "calculix_korvan.dat");
  const std::size_t line = text.find("\n         7 ");
  ASSERT_NE(line, std::string::npos);
  const std::size_t end = text.find('\n', line + 1);
  const std::size_t lastValue = text.rfind(' ', end);
  text.erase(lastValue, end - lastValue);
  const auto damaged = kvRstTest::scratch("datshort");
  kvRstTest::writeFile(damaged / "calculix_korvan.dat", text);
  const auto printed = datDisplacements(dir / "calculix_korvan.dat");
  CalculiXStaIO sta;
  CalculiXDatReader dat;
  for (const bool isDamaged : {false, true}) {
    SCOPED_TRACE(isDamaged);
    ResultObject o;
    ASSERT_TRUE(sta.read(q(dir / "calculix_korvan.sta"), &o));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(dat.read(q((isDamaged ? damaged : dir) / "calculix_korvan.dat"), 1, &o));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("hold 1 line of fewer than a node and its three values, left out") != std::string::npos,
              isDamaged)
        << said;
    std::uint64_t n = 0;
    const double* u = values(o, 1, "U", n);
    ASSERT_TRUE(u);
    ASSERT_EQ(n, 12u);
    EXPECT_EQ(std::isnan(u[6]), isDamaged);
    EXPECT_EQ(u[7], printed[0].at(8)[0]);
  }
}

TEST(CalculiX, AShellAndABeamSharingNodesReadAsTheDataFilePrintsThem) {
  // The plate cantilever of S4 with a B31 stiffener 0.3 deep along its edge y = 0: no solid
  // holds the shared nodes, ccx ties each one's expanded nodes of the shell and of the beam
  // into a rigid knot and writes no record of the node itself. Read back, every node holds the
  // displacement and the force that the data file prints for it, and the root takes the load.
  Cantilever c = cantileverPlate("S4");
  std::string beams = "*ELEMENT, TYPE=B31, ELSET=Stiff\n";
  for (int i = 1; i <= 20; ++i) beams += std::to_string(100 + i) + ", " + std::to_string(i) + ", " + std::to_string(i + 1) + "\n";
  std::string deck = c.deck;
  deck.insert(deck.find("*NSET, NSET=Root"), beams);
  deck.insert(deck.find("*BOUNDARY"), "*BEAM SECTION, ELSET=Stiff, MATERIAL=STEEL, SECTION=RECT\n0.1, 0.3\n0., 0., 1.\n");
  deck += "*NODE FILE, OUTPUT=3D\nU, RF\n*EL FILE\nS\n*NODE PRINT, NSET=Nall\nU, RF\n*END STEP\n";
  const auto dir = kvRstTest::scratch("ccx-stiffened-plate");
  kvRstTest::writeFile(dir / "calculix_korvan.inp", deck);
  ASSERT_TRUE(ccxIn(dir));
  double reaction = 0.0;
  expectResultsAsPrinted(dir, c.nodes.size(), 1e-7, 1e-7, [&c](unsigned id) { return c.nodes.at(id)[0] == 0.0; },
                         reaction);
  EXPECT_NEAR(reaction, -1.0, 1e-3);
}

TEST(CalculiX, ANodeThatANodeSetNamesTwiceBesideABeamKeepsItsForce) {
  // A cube with a beam from its corner 7: the result file is written on ccx's expanded nodes.
  // Its node set names the held node 1 twice, and ccx writes node 1's record twice, alike; the
  // folding onto the mesh's nodes, which sums the forces of a node's expanded records, added
  // the repeat too, and node 1 read twice the reaction that the data file prints for it.
  const auto dir =
      solvedCubeWithABeam("ccx-cube-beam-named-twice", "*NSET, NSET=TWICE\n1, 4, 1, 5, 9\n*NSET, NSET=PRINTED\n1, 4, 5\n",
                          "*NODE FILE, OUTPUT=3D, NSET=TWICE\nU, RF\n*NODE PRINT, NSET=PRINTED\nU, RF\n");
  ASSERT_FALSE(dir.empty());
  const std::string text = kvRstTest::readFile(dir / "calculix_korvan.frd");
  const std::size_t forces = text.find(" -4  FORC");
  ASSERT_NE(forces, std::string::npos);
  const std::size_t first = text.find("\n -1         1", forces);
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(text.find("\n -1         1", first + 1), std::string::npos) << "ccx wrote node 1 once";
  double reaction = 0.0;
  expectResultsAsPrinted(dir, 3, 1e-9, 1e-4, nullptr, reaction);
}

TEST(CalculiX, PlaneElementsBesideBeamsReadOnTheirOwnNodes) {
  // A square of one plane element, held on its edge x = 0, with a beam going on from its corner
  // node 2 and loaded at the square's corner 3 and at the beam's tip. A model with beams is written
  // on its expanded nodes, and ccx expands the plane elements too: read back, every node holds
  // the displacement and the force that the data file prints for it.
  const std::string beam = "*ELEMENT, TYPE=B31, ELSET=EB\n2, 2,9\n";
  const std::string tail =
      "*MATERIAL, NAME=S\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EP, MATERIAL=S\n0.1\n"
      "*BEAM SECTION, ELSET=EB, MATERIAL=S, SECTION=RECT\n0.1, 0.1\n0., 0., 1.\n"
      "*BOUNDARY\nHELD, 1, 2\n9, 1, 6\n*STEP\n*STATIC\n*CLOAD\n3, 1, 10.\n3, 2, 5.\n"
      "*NODE FILE, OUTPUT=3D\nU, RF\n*NODE PRINT, NSET=Nall\nU, RF\n*END STEP\n";
  const std::string corners = "1, 0,0,0\n2, 1,0,0\n3, 1,1,0\n4, 0,1,0\n";
  const std::string mids = "5, 0.5,0,0\n6, 1,0.5,0\n7, 0.5,1,0\n8, 0,0.5,0\n";
  const struct {
    const char* type;
    bool quadratic;
  } cases[] = {{"CPS4", false}, {"CPE4", false}, {"CPS8", true}, {"CPE8R", true}, {"CAX4", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string deck = "*NODE, NSET=Nall\n" + corners + (c.quadratic ? mids : "") + "9, 2,0,0\n*ELEMENT, TYPE=" +
                             c.type + ", ELSET=EP\n1, 1,2,3,4" + (c.quadratic ? ", 5,6,7,8" : "") + "\n" + beam +
                             "*NSET, NSET=HELD\n1, 4" + (c.quadratic ? ", 8" : "") + "\n" + tail;
    const auto dir = kvRstTest::scratch(std::string("ccx-plane-beam-") + c.type);
    kvRstTest::writeFile(dir / "calculix_korvan.inp", deck);
    ASSERT_TRUE(ccxIn(dir));
    // A free node's forces are sums of expanded nodes' of the load's size that cancel.
    double reaction = 0.0;
    expectResultsAsPrinted(dir, 0, 1e-9, 1e-5, nullptr, reaction);
  }
}

// The solver prints each mode's heading with the mode's number alone, from 1. A heading whose
// number is damaged (a letter after it, wrapped round beyond 32 bits, cut off, 0, two numbers)
// is refused by every read of the file, with the line named: read as far as it went or wrapped
// round it filed the mode's shape under another mode ("2x" as mode 2), and without a number the
// mode's shape was taken for a static step's.
TEST(CalculiX, DataFileModeHeadingsOfNoModeNumberAreRefused) {
  const auto dir = kvRstTest::scratch("datmodeheadings");
  const std::string whole = kvRstTest::readFile(std::string(KORVAN_TEST_DATA) + "/mutation/calculix_freq.dat");
  const struct {
    const char* heading;  // the heading as printed in the file, and its line
    const char* damaged;  // what stands for its number
    unsigned line;
  } cases[] = {{"N U M B E R     2", "2x", 51},         {"N U M B E R     2", "4294967298", 51},
               {"N U M B E R     1", "4294967297", 33}, {"N U M B E R     2", "", 51},
               {"N U M B E R     1", "0", 33},          {"N U M B E R     2", "2 2", 51},
               {"N U M B E R     2", "-2", 51},         {"N U M B E R     2", "2.0", 51}};
  CalculiXDatReader reader;
  const std::vector<std::pair<const char*, std::function<bool(const QString&)>>> reads = {
      {"set 1", [&](const QString& f) { ResultObject o; return reader.read(f, 1, &o); }},
      {"set 2", [&](const QString& f) { ResultObject o; return reader.read(f, 2, &o); }},
      {"frequencies", [&](const QString& f) { ResultObject o; return reader.readModeFrequencies(f, &o); }},
      {"step modes", [&](const QString& f) { ResultObject o; return reader.readStepModes(f, {{1, false}}, 1, &o); }},
      {"tables", [&](const QString& f) { return reader.holdsModeTables(f); }},
      {"tables' steps", [&](const QString& f) { return !reader.stepsOfTables(f, {}).empty(); }},
  };
  kvRstTest::writeFile(dir / "whole.dat", whole);
  for (const auto& [what, read] : reads) {
    testing::internal::CaptureStdout();
    const bool ok = read(q(dir / "whole.dat"));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok) << what << ": " << said;
  }
  // A stopped run that cut the file in the second mode's heading, before its number or after
  // the front of it, leaves the first mode whole.
  for (const char* front : {"", "1"}) {
    kvRstTest::writeFile(dir / "cut.dat", whole.substr(0, whole.find("N U M B E R     2") + 16) + front);
    ResultObject o;
    testing::internal::CaptureStdout();
    const bool ok = reader.read(q(dir / "cut.dat"), 1, &o);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ok) << "cut to \"" << front << "\": " << said;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.heading) + " as \"" + c.damaged + "\"");
    std::string text = whole;
    const std::size_t at = text.find(c.heading);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(c.heading), std::string(c.heading, std::strlen(c.heading) - 1) + c.damaged);
    kvRstTest::writeFile(dir / "m.dat", text);
    for (const auto& [what, read] : reads) {
      testing::internal::CaptureStdout();
      const bool ok = read(q(dir / "m.dat"));
      const std::string said = testing::internal::GetCapturedStdout();
      EXPECT_FALSE(ok) << what;
      EXPECT_NE(said.find("line " + std::to_string(c.line) + " is a mode's heading without a whole mode number (\"" +
                          c.damaged + "\")"),
                std::string::npos)
          << what << ": " << said;
    }
  }
}
