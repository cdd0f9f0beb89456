/*
 * Exercises PlugInDescriptorImp with a fake plug-in whose answers are fixed, so expected values
 * can be traced to its overrides. A descriptor is built from a model instance, asked for what it
 * learned, offered further instances to register and destroy, and written to a byte record and
 * read back. The record tests share one path: updateSettings fills a QByteArray, and fromSettings
 * returns a new descriptor or null. A counter kept outside the fakes shows which instances the
 * descriptor really deleted.
 */
#include "Executable.h"
#include "Exporter.h"
#include "Importer.h"
#include "PlugIn.h"
#include "PlugInArgImp.h"
#include "PlugInArgListImp.h"
#include "PlugInDescriptorImp.h"
#include "PmTestSupport.h"
#include "SessionItemImp.h"
#include "Testable.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A plug-in that reads and writes files and can run in batch mode only.
class FakePlugIn : public PlugIn, public Executable, public Importer, public Exporter, public Testable, public SessionItemImp
{
public:
  // Every fake has the id {fake}, so the tests tell instances apart by name, type or address. The
  // counter behind pDeaths must outlive the fake; null means that its death is not counted.
  FakePlugIn(const std::string& name, const std::string& type, int* pDeaths = nullptr) :
    SessionItemImp("{fake}", name),
    mType(type),
    mpDeaths(pDeaths)
  {
  }
  ~FakePlugIn() override
  {
    if (mpDeaths != nullptr)
    {
      ++*mpDeaths;
    }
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

  std::string getVersion() const override { return "2.0"; }
  bool isProduction() const override { return true; }
  std::string getCreator() const override { return "Maker"; }
  std::string getCopyright() const override { return "(c)"; }
  std::map<std::string, std::string> getDependencyCopyright() const override { return {{"a", "1"}, {"b", "2"}}; }
  std::string getDescription() const override { return "Reads, writes"; }
  std::string getShortDescription() const override { return "rw"; }
  std::string getType() const override { return mType; }
  std::string getSubtype() const override { return "Sub"; }
  bool areMultipleInstancesAllowed() const override { return true; }
  std::string getDescriptorSessionId() const override { return "{fake}"; }
  bool setId(const std::string& id) override { return SessionItemImp::setId(SessionItemId(id)); }

  bool isExecutedOnStartup() const override { return false; }
  bool isDestroyedAfterExecute() const override { return false; }
  const std::vector<std::string>& getMenuLocations() const override { return mMenus; }
  bool hasAbort() override { return false; }
  bool hasWizardSupport() const override { return true; }
  // Accepting batch and refusing interactive is what the tests see as hasBatchSupport true,
  // hasInteractiveSupport false and a null interactive argument list.
  bool setBatch() override { return true; }
  bool setInteractive() override { return false; }
  // Makes a new list on each call. The default is passed as the address of a local that ends with
  // the call, yet the round trip test reads 5 from the restored argument, so the value itself has
  // to travel.
  bool getInputArgList(PlugInArgList*& pList) override
  {
    PlugInArgListImp* pArgs = new PlugInArgListImp;
    const int count = 5;
    pArgs->addArg(*new PlugInArgImp("int", "Count", &count));
    pList = pArgs;
    return true;
  }
  // Reports success but leaves the caller's pointer as it was; the round trip test expects a null
  // output list from this.
  bool getOutputArgList(PlugInArgList*&) override { return true; }

  std::string getFileExtensions() const override { return "*.in"; }

private:
  std::string mType;
  int* mpDeaths;
  // A member because getMenuLocations returns a reference, which must stay valid after the call.
  std::vector<std::string> mMenus{"&File/Read", "&File/Write"};
};

} // namespace

// With no plug-in to ask, the descriptor falls back on defaults: mostly empty, zero or false, but
// isDestroyedAfterExecute is true.
TEST(PlugInDescriptor, DefaultsWithoutAnInstance)
{
  PlugInDescriptorImp descriptor("{id}", nullptr);
  EXPECT_TRUE(descriptor.getName().empty());
  EXPECT_EQ(descriptor.getPlugInNumber(), 0u);
  EXPECT_TRUE(descriptor.isDestroyedAfterExecute());
  EXPECT_FALSE(descriptor.hasExecutableInterface());
  EXPECT_FALSE(descriptor.isTestable());
  EXPECT_TRUE(descriptor.getMenuLocations().empty());
  EXPECT_EQ(descriptor.getBatchInputArgList(), nullptr);
  EXPECT_EQ(descriptor.getNumPlugIns(), 0u);
  EXPECT_FALSE(descriptor.destroyPlugIn(nullptr));
  EXPECT_EQ(descriptor.getProgress(nullptr), nullptr);
}

// pGood is on the heap because the descriptor deletes it in destroyPlugIns. The refused fakes are
// on the stack, where a delete by the descriptor would be undefined behaviour.
TEST(PlugInDescriptor, InstancesMustMatchAndOnlyOwnOnesAreDestroyed)
{
  FakePlugIn model("Reader", "Importer");
  PlugInDescriptorImp descriptor("{id}", &model);
  EXPECT_EQ(descriptor.getName(), "Reader");
  EXPECT_TRUE(descriptor.hasBatchSupport());
  EXPECT_FALSE(descriptor.hasInteractiveSupport());
  EXPECT_TRUE(descriptor.hasImporterInterface());
  EXPECT_TRUE(descriptor.hasExporterInterface());
  EXPECT_TRUE(descriptor.isTestable());
  EXPECT_EQ(descriptor.getInteractiveInputArgList(), nullptr);
  ASSERT_NE(descriptor.getBatchInputArgList(), nullptr);

  // Declared before the fakes on the stack, so it still exists when their destructors add to it at
  // the end of the test.
  int deaths = 0;
  FakePlugIn* pGood = new FakePlugIn("Reader", "Importer", &deaths);
  FakePlugIn otherType("Reader", "Exporter", &deaths);
  FakePlugIn noName("", "Importer", &deaths);
  EXPECT_FALSE(descriptor.addPlugIn(&otherType));
  EXPECT_FALSE(descriptor.addPlugIn(&noName));
  EXPECT_TRUE(descriptor.addPlugIn(pGood));
  // A second registration of the same pointer is refused; if accepted, it would be counted twice
  // and could be deleted twice.
  EXPECT_FALSE(descriptor.addPlugIn(pGood));
  EXPECT_EQ(descriptor.getNumPlugIns(), 1u);

  // Not registered here: left alone, so its owner can still delete it.
  EXPECT_FALSE(descriptor.destroyPlugIn(&otherType));
  EXPECT_EQ(deaths, 0);

  Progress* pProgress = descriptor.getProgress(pGood);
  ASSERT_NE(pProgress, nullptr);
  EXPECT_EQ(descriptor.getProgress(pGood), pProgress);
  EXPECT_EQ(descriptor.getProgress(&otherType), nullptr);
  descriptor.destroyPlugIns();
  // Just pGood has died so far; otherType and noName raise the counter to 3 later, after this
  // check.
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(descriptor.getNumPlugIns(), 0u);
}

TEST(PlugInDescriptor, RecordRoundTripAndTruncatedRecords)
{
  FakePlugIn model("Reader", "Importer");
  PlugInDescriptorImp descriptor("{id}", &model);
  descriptor.setModuleName("/plugins/m.so");
  descriptor.setModuleFileName("/plugins/m.so");
  descriptor.setPlugInNumber(4);

  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    ASSERT_TRUE(descriptor.updateSettings(out));
  }
  {
    QDataStream in(bytes);
    std::unique_ptr<PlugInDescriptorImp> pBack(PlugInDescriptorImp::fromSettings(in));
    ASSERT_NE(pBack, nullptr);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(pBack->getId(), "{id}");
    EXPECT_EQ(pBack->getName(), "Reader");
    EXPECT_EQ(pBack->getModuleName(), "/plugins/m.so");
    EXPECT_EQ(pBack->getPlugInNumber(), 4u);
    EXPECT_EQ(pBack->getVersion(), "2.0");
    EXPECT_TRUE(pBack->isProduction());
    EXPECT_EQ(pBack->getDescription(), "Reads, writes");
    EXPECT_EQ(pBack->getMenuLocations(), descriptor.getMenuLocations());
    EXPECT_EQ(pBack->getDependencyCopyright(), descriptor.getDependencyCopyright());
    EXPECT_EQ(pBack->getFileExtensions(), descriptor.getFileExtensions());
    EXPECT_TRUE(pBack->hasWizardSupport());
    EXPECT_TRUE(pBack->hasTestableInterface());
    EXPECT_EQ(pBack->getBatchOutputArgList(), nullptr);
    ASSERT_NE(pBack->getBatchInputArgList(), nullptr);
    PlugInArg* pArg = nullptr;
    ASSERT_TRUE(pBack->getBatchInputArgList()->getArg("Count", pArg));
    EXPECT_EQ(*static_cast<const int*>(pArg->getDefaultValue()), 5);

    QByteArray again;
    QDataStream out(&again, QIODevice::WriteOnly);
    ASSERT_TRUE(pBack->updateSettings(out));
    // Writing the restored descriptor must give the same bytes, which also covers fields of the
    // record that have no check above.
    EXPECT_EQ(again, bytes);
  }

  // Tries each proper prefix: a record of 100 bytes would be cut to 0, 1 and so on up to 99 bytes.
  // The full length is left out because it is valid.
  for (qsizetype cut = 0; cut < bytes.size(); ++cut)
  {
    QDataStream in(bytes.left(cut));
    EXPECT_EQ(PlugInDescriptorImp::fromSettings(in), nullptr) << cut;
  }
}

TEST(PlugInDescriptor, DamagedRecordsAreReadOrRefusedWhole)
{
  FakePlugIn model("Reader", "Importer");
  PlugInDescriptorImp descriptor("{id}", &model);
  descriptor.setModuleName("m");
  descriptor.setModuleFileName("/plugins/m.so");
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    ASSERT_TRUE(descriptor.updateSettings(out));
  }

  // Every byte replaced in turn by a few values: counts, lengths, flags and type names that the
  // record never held. Each copy gives a descriptor that writes itself again, or none at all.
  int read = 0;
  for (qsizetype at = 0; at < bytes.size(); ++at)
  {
    // The lowest and highest byte, and the values on either side of the sign bit, where signed and
    // unsigned readings part: 0x7f is 127 in both, 0x80 is 128 or -128.
    for (const unsigned char value : {0x00, 0x01, 0x7f, 0x80, 0xff})
    {
      QByteArray damaged = bytes;
      // Skipped, since the copy would be the intact record, which would raise the count without
      // any damage.
      if (static_cast<unsigned char>(damaged[at]) == value)
      {
        continue;
      }
      damaged[at] = static_cast<char>(value);
      QDataStream in(damaged);
      std::unique_ptr<PlugInDescriptorImp> pBack(PlugInDescriptorImp::fromSettings(in));
      if (pBack != nullptr)
      {
        ++read;
        QByteArray again;
        QDataStream out(&again, QIODevice::WriteOnly);
        EXPECT_TRUE(pBack->updateSettings(out)) << at << " " << int(value);
      }
    }
  }
  // Refusal is a valid outcome for each copy, so without this the test would pass even if every
  // damaged record were refused.
  EXPECT_GT(read, 0);
}
