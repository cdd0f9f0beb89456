#pragma once

#include <cstdint>

class External;
class PlugIn;

// What a plug-in module hands back from its entry point "roverov_get_module_descriptor":
//
//   extern "C" const ModuleDescriptorRecord* roverov_get_module_descriptor(External* services);
//
// For format version 2 and higher, the entry point named by mpInterfaceEntry makes plug-ins:
//
//   extern "C" bool <name>(External* services, unsigned int index, PlugIn** plugIn);
//
// setting *plugIn to a new instance, or leaving it null when the module has none at that index.
// The record must stay valid while the library is open.
struct ModuleDescriptorRecord
{
  uint32_t version;              // format version, 2 or higher
  const char* mpModuleId;        // the module's session id
  const char* mpInterfaceEntry;  // name of the plug-in creating entry point
  char mReserved;
  bool mCanCache;                // read for format version 3 and higher
};

typedef const ModuleDescriptorRecord* (*ModuleDescriptorProc)(External* pServices);
typedef bool (*ModuleInitializeProc)(External* pServices);
typedef bool (*ModuleInstantiateV1Proc)(unsigned int index, PlugIn** ppPlugIn);
typedef bool (*ModuleInstantiateProc)(External* pServices, unsigned int index, PlugIn** ppPlugIn);
