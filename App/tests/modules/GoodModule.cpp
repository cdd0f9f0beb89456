// A plug-in module for the tests: format version 3, cacheable, offering plug-ins at the indexes
// 0 to 2 (the one at index 1 has no type and must be refused) and none from index 3 on.
// The environment variable KORVAN_TEST_MODULE_RECORD makes it describe itself otherwise:
// "none" returns no record, a number is taken as the record's format version. While
// KORVAN_TEST_MODULE_IDS is set, the module and its plug-ins carry other session ids than their
// own, so that a second copy of the module is a module of its own with plug-ins of the same names.

#include "Executable.h"
#include "ModuleDescriptorRecord.h"
#include "PlugIn.h"
#include "PlugInArgImp.h"
#include "PlugInArgListImp.h"
#include "SessionItemImp.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class TestPlugIn : public PlugIn, public Executable, public SessionItemImp
{
public:
  TestPlugIn(const std::string& descriptorId, const std::string& name, const std::string& type, bool multiple) :
    SessionItemImp(SessionItemImp::generateUniqueId(), name),
    mDescriptorId(descriptorId),
    mType(type),
    mMultiple(multiple),
    mMenus{"&Tools/" + name}
  {
  }

  const std::string& getId() const override { return SessionItemImp::getId(); }
  const std::string& getName() const override { return SessionItemImp::getName(); }
  const std::string& getDisplayName(bool full) const override { return SessionItemImp::getDisplayName(full); }
  const std::string& getDisplayText() const override { return SessionItemImp::getDisplayText(); }
  std::list<ContextMenuAction> getContextMenuActions() const override { return {}; }
  bool hasFilenameDisplay() const override { return false; }
  std::vector<std::string> getPropertiesPages() const override { return {}; }
  bool isValidSessionSaveItem() const override { return true; }
  bool serialize(SessionItemSerializer&) const override { return false; }
  bool deserialize(SessionItemDeserializer&) override { return false; }

  std::string getVersion() const override { return "1.2"; }
  bool isProduction() const override { return false; }
  std::string getCreator() const override { return "Test, Inc."; }
  std::string getCopyright() const override { return "none"; }
  std::map<std::string, std::string> getDependencyCopyright() const override { return {{"zlib", "free"}}; }
  std::string getDescription() const override { return "A plug-in of the test module"; }
  std::string getShortDescription() const override { return "test"; }
  std::string getType() const override { return mType; }
  std::string getSubtype() const override { return "sub"; }
  bool areMultipleInstancesAllowed() const override { return mMultiple; }
  std::string getDescriptorSessionId() const override { return mDescriptorId; }
  bool setId(const std::string& id) override { return SessionItemImp::setId(SessionItemId(id)); }

  bool isExecutedOnStartup() const override { return true; }
  bool isDestroyedAfterExecute() const override { return false; }
  const std::vector<std::string>& getMenuLocations() const override { return mMenus; }
  bool hasAbort() override { return true; }
  bool hasWizardSupport() const override { return false; }
  bool setBatch() override { mBatch = true; return true; }
  bool setInteractive() override { mBatch = false; return !mMultiple; }
  bool getInputArgList(PlugInArgList*& pArgList) override
  {
    PlugInArgListImp* pList = new PlugInArgListImp;
    const double threshold = mBatch ? 0.5 : 0.25;
    pList->addArg(*new PlugInArgImp("double", "Threshold", &threshold));
    pList->addArg(*new PlugInArgImp("Progress", "Progress"));
    pArgList = pList;
    return true;
  }
  bool getOutputArgList(PlugInArgList*&) override { return true; }

private:
  std::string mDescriptorId;
  std::string mType;
  bool mMultiple;
  bool mBatch = true;
  std::vector<std::string> mMenus;
};

const ModuleDescriptorRecord sRecord = {3, "{6d7a6c34-3c1e-4a4e-9a55-1c1f3b0e0001}", "create_test_plugin", 0, true};

// The session id `id`, or its twin under KORVAN_TEST_MODULE_IDS (its first digit turned to 7).
std::string sessionId(std::string id)
{
  if (std::getenv("KORVAN_TEST_MODULE_IDS") != nullptr)
  {
    id[1] = '7';
  }
  return id;
}
} // namespace

extern "C" const ModuleDescriptorRecord* roverov_get_module_descriptor(External*)
{
  static ModuleDescriptorRecord record;
  const char* pChoice = std::getenv("KORVAN_TEST_MODULE_RECORD");
  static std::string id;
  if (std::getenv("KORVAN_TEST_MODULE_IDS") == nullptr && pChoice == nullptr)
  {
    return &sRecord;
  }
  if (pChoice != nullptr && std::string(pChoice) == "none")
  {
    return nullptr;
  }
  record = sRecord;
  if (pChoice != nullptr)
  {
    record.version = static_cast<uint32_t>(std::atoi(pChoice));
  }
  id = sessionId(sRecord.mpModuleId);
  record.mpModuleId = id.c_str();
  return &record;
}

extern "C" bool create_test_plugin(External*, unsigned int index, PlugIn** ppPlugIn)
{
  switch (index)
  {
  case 0:
    *ppPlugIn = new TestPlugIn(sessionId("{6d7a6c34-3c1e-4a4e-9a55-1c1f3b0e0010}"), "GoodPlugIn", "Algorithm", false);
    return true;
  case 1:
    *ppPlugIn = new TestPlugIn(sessionId("{6d7a6c34-3c1e-4a4e-9a55-1c1f3b0e0011}"), "Typeless", "", false);
    return true;
  case 2:
    *ppPlugIn = new TestPlugIn(sessionId("{6d7a6c34-3c1e-4a4e-9a55-1c1f3b0e0012}"), "SecondPlugIn", "Importer", true);
    return true;
  default:
    return false;
  }
}
