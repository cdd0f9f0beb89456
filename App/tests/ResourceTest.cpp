#include "VariantTestSupport.h"

#include "ApplicationServices.h"
#include "DataVariantFactoryImp.h"
#include "DynamicObject.h"
#include "External.h"
#include "ModuleManager.h"
#include "Service.h"
#include "UtilityServices.h"
#include "FactoryResource.h"
#include "FileResource.h"
#include "kvResource.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace
{
class FakeApplicationServices : public ApplicationServices
{
public:
  ConfigurationSettings* getConfigurationSettings() override { return nullptr; }
  SessionManager* getSessionManager() override { return nullptr; }
  DataVariantFactory* getDataVariantFactory() override
  {
    ++mFactoryRequests;
    return DataVariantFactoryImp::instance();
  }
  ObjectFactory* getObjectFactory() override { return nullptr; }

  int mFactoryRequests = 0;
};

class FakeUtilityServices : public UtilityServices
{
public:
  MessageLogMgr* getMessageLog() override { return nullptr; }
};

// Answers the three names the plug-in framework registers, as its connection manager does.
class FakeConnection : public External
{
public:
  bool queryInterface(const char* name, void** out) override
  {
    *out = nullptr;
    const std::string asked = name;
    if (asked == "ApplicationServices2")
    {
      *out = static_cast<ApplicationServices*>(&mApplication);
    }
    else if (asked == "UtilityServices2")
    {
      *out = static_cast<UtilityServices*>(&mUtilities);
    }
    return *out != nullptr;
  }

  FakeApplicationServices mApplication;
  FakeUtilityServices mUtilities;
};

// A kind that counts what it obtains and disposes of.
struct CountingObject
{
  struct Args
  {
    std::string mValue;
    bool mGiveNothing = false;
  };
  static inline int sObtained = 0;
  static inline int sDisposed = 0;

  std::string* obtainResource(Args& args) const
  {
    if (args.mGiveNothing)
    {
      return nullptr;
    }
    ++sObtained;
    return new std::string(args.mValue);
  }
  void releaseResource(Args&, std::string* object) const
  {
    ++sDisposed;
    delete object;
  }
};

std::string scratchFile(const std::string& name)
{
  return std::string(KORVAN_TEST_SCRATCH) + "/ResourceTest-" + name;
}

void writeFile(const std::string& path, const std::string& text)
{
  std::ofstream(path) << text;
}

bool exists(const std::string& path)
{
  return std::ifstream(path).good();
}
} // namespace

class ResourceTest : public VariantTest
{
protected:
  void TearDown() override
  {
    ModuleManager::instance()->setConnection(nullptr);
    VariantTest::TearDown();
  }
};

TEST_F(ResourceTest, ServicesAreLookedUpOnEveryCall)
{
  EXPECT_EQ(Service<ApplicationServices>().get(), nullptr);
  EXPECT_EQ(Service<UtilityServices>().get(), nullptr);
  EXPECT_EQ(Service<MessageLogMgr>().get(), nullptr);
  EXPECT_EQ(Service<ObjectFactory>().get(), nullptr);
  // Variants work before the application services exist.
  EXPECT_EQ(Service<DataVariantFactory>().get(), DataVariantFactoryImp::instance());

  FakeConnection connection;
  ModuleManager::instance()->setConnection(&connection);
  EXPECT_EQ(ModuleManager::instance()->getConnection(), &connection);
  EXPECT_EQ(Service<ApplicationServices>().get(), &connection.mApplication);
  EXPECT_EQ(Service<ApplicationServices>().get(), Service<ApplicationServices>().get());
  EXPECT_EQ(Service<UtilityServices>().get(), &connection.mUtilities);
  EXPECT_EQ(Service<ModelServices>().get(), nullptr);
  EXPECT_EQ(Service<AnimationServices>().get(), nullptr);
  EXPECT_EQ(Service<DesktopServices>().get(), nullptr);
  EXPECT_EQ(Service<PlugInManagerServices>().get(), nullptr);
  EXPECT_EQ(Service<ObjectFactory>().get(), nullptr);

  DataVariant first(1);
  DataVariant second(2);
  EXPECT_EQ(connection.mApplication.mFactoryRequests, 2); // nothing is cached

  EXPECT_THROW(Service<SessionExplorer>().get(), std::logic_error);
}

TEST_F(ResourceTest, HoldersDisposeOfWhatTheyOwnExactlyOnce)
{
  CountingObject::sObtained = 0;
  CountingObject::sDisposed = 0;
  {
    kvResource<std::string, CountingObject> nothing(CountingObject::Args{"", true});
    EXPECT_EQ(nothing.get(), nullptr);
  }
  EXPECT_EQ(CountingObject::sDisposed, 0);

  std::string* released = nullptr;
  {
    kvResource<std::string, CountingObject> holder(CountingObject::Args{"seven", false});
    ASSERT_NE(holder.get(), nullptr);
    EXPECT_EQ(*holder.get(), "seven");
    released = holder.release();
    EXPECT_EQ(holder.get(), released);
  }
  EXPECT_EQ(CountingObject::sDisposed, 0);
  EXPECT_EQ(*released, "seven");
  delete released;

  {
    kvResource<std::string, CountingObject> holder(CountingObject::Args{"eight", false});
    holder.destroyIfOwned();
    holder.destroyIfOwned();
    EXPECT_EQ(holder.get(), nullptr);
  }
  EXPECT_EQ(CountingObject::sDisposed, 1);

  {
    kvResource<std::string, CountingObject> adopted(new std::string("nine"), CountingObject::Args{});
    EXPECT_EQ(*adopted.get(), "nine");
  }
  EXPECT_EQ(CountingObject::sObtained, 2);
  EXPECT_EQ(CountingObject::sDisposed, 2);
}

TEST_F(ResourceTest, FactoryResourcesMakeObjectsWithoutAnObjectFactory)
{
  const int living = VariantTestFilename::sLiving;
  {
    FactoryResource<Filename> name;
    ASSERT_NE(name.get(), nullptr);
    EXPECT_EQ(VariantTestFilename::sLiving, living + 1);
    FactoryResource<DateTime> date;
    ASSERT_NE(date.get(), nullptr);
    EXPECT_FALSE(date.get()->isValid());
    FactoryResource<DynamicObject> tree;
    ASSERT_NE(tree.get(), nullptr);
    EXPECT_TRUE(tree.get()->isKindOf("DynamicObjectAdapter"));
    FactoryResource<DataRequest> request; // only an object factory could make one
    EXPECT_EQ(request.get(), nullptr);
  }
  EXPECT_EQ(VariantTestFilename::sLiving, living);
}

TEST_F(ResourceTest, FilesOpenExactlyAsNamed)
{
  const std::string upper = scratchFile("CASE.TXT");
  writeFile(upper, "upper\n");
  {
    FileResource sameName(upper, "r");
    ASSERT_NE(sameName.get(), nullptr);
    char line[16] = {};
    ASSERT_NE(std::fgets(line, sizeof line, sameName.get()), nullptr);
    EXPECT_STREQ(line, "upper\n");

    // No second try under another spelling of the name.
    FileResource lower(scratchFile("case.txt"), "r");
    EXPECT_EQ(lower.get(), nullptr);
    FileResource mixed(scratchFile("Case.Txt"), "r", true);
    EXPECT_EQ(mixed.get(), nullptr);
    FileResource noName("", "r");
    EXPECT_EQ(noName.get(), nullptr);
  }
  EXPECT_TRUE(exists(upper));
  std::remove(upper.c_str());
}

TEST_F(ResourceTest, DeleteOnCloseRemovesOnlyTheFileItOpened)
{
  const std::string path = scratchFile("scratch.tmp");
  {
    FileResource file(path, "w", true);
    ASSERT_NE(file.get(), nullptr);
    std::fputs("temporary", file.get());
  }
  EXPECT_FALSE(exists(path));

  // The file is moved away while open and another file takes its name: that one stays.
  const std::string moved = scratchFile("scratch.moved");
  {
    FileResource file(path, "w", true);
    ASSERT_NE(file.get(), nullptr);
    ASSERT_EQ(std::rename(path.c_str(), moved.c_str()), 0);
    writeFile(path, "someone else's\n");
  }
  EXPECT_TRUE(exists(path));
  EXPECT_TRUE(exists(moved));
  std::remove(path.c_str());
  std::remove(moved.c_str());

  {
    FileResource kept(path, "w", true);
    ASSERT_NE(kept.get(), nullptr);
    FILE* stream = kept.release();
    std::fclose(stream);
  }
  EXPECT_TRUE(exists(path)); // released: neither closed nor removed by the holder
  std::remove(path.c_str());
}
