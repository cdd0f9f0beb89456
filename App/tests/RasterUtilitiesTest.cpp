/*
 * Checks RasterUtilities and DimensionDescriptor against fakes that take the place of the
 * application's services. The RasterUtilitiesTest fixture puts a FakeConnection into the global
 * ModuleManager. Calls that need a service then get the fake object factory, settings store or
 * model services by interface name. Tests steer those fakes through flags and templates set before
 * a call, and afterwards read their counters and request lists. Failed checks inside the utilities
 * arrive through a log hook as text and are compared in call order. The connection and the hook
 * are global state, so TearDown has to undo both before the fixture goes away; tests that need no
 * services use plain TEST.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppVerify.h"
#include "ApplicationServices.h"
#include "ConfigurationSettingsImp.h"
#include "DataVariant.h"
#include "DataVariantFactoryImp.h"
#include "DynamicObjectAdapter.h"
#include "Endian.h"
#include "External.h"
#include "ModelServices.h"
#include "ModuleManager.h"
#include "ObjectFactory.h"
#include "PmTestSupport.h"
#include "Progress.h"
#include "RasterFakes.h"
#include "RasterUtilities.h"

using namespace fakes;
using pmtest::RecordingProgress;

namespace
{
// Makes the fakes by class name and counts what it makes and disposes of.
class FakeObjectFactory : public ObjectFactory
{
public:
  // Gives out a void pointer, which loses the type. Each branch therefore casts to the interface
  // class named by the request before the pointer is returned, and disposeObject casts back to
  // that same class. Converting straight from the fake's own type could give a different address
  // when several bases are involved.
  void* makeObject(const std::string& name) override
  {
    // Refusal comes before counting, so a refused name leaves mMade as it was.
    if (mRefused.count(name) != 0)
    {
      return nullptr;
    }
    ++mMade[name];
    if (name == "RasterFileDescriptor")
    {
      return static_cast<RasterFileDescriptor*>(new FakeRasterFileDescriptor);
    }
    if (name == "SignatureFileDescriptor")
    {
      return static_cast<SignatureFileDescriptor*>(new FakeSignatureFileDescriptor);
    }
    if (name == "FileDescriptor")
    {
      return static_cast<FileDescriptor*>(new FakeFileDescriptor);
    }
    if (name == "DataRequest")
    {
      return static_cast<DataRequest*>(new FakeDataRequest);
    }
    if (name == "Wavelengths")
    {
      // Copies the template, so a test sets mWavelengths before the call and each new object
      // starts from those values. What the caller does to its object does not flow back into the
      // template.
      return static_cast<Wavelengths*>(new FakeWavelengths(mWavelengths));
    }
    // The count was raised before the name was recognised, so an unknown name takes it back. The
    // map keeps an entry of 0 for that name.
    --mMade[name];
    return nullptr;
  }
  // The name must be the one the object was made under, since it alone selects the type to delete
  // through. A call with an unknown name is still counted, but deletes nothing.
  void disposeObject(void* object, const std::string& name) override
  {
    ++mDisposed[name];
    if (name == "RasterFileDescriptor")
    {
      delete static_cast<RasterFileDescriptor*>(object);
    }
    else if (name == "SignatureFileDescriptor")
    {
      delete static_cast<SignatureFileDescriptor*>(object);
    }
    else if (name == "FileDescriptor")
    {
      delete static_cast<FileDescriptor*>(object);
    }
    else if (name == "DataRequest")
    {
      delete static_cast<DataRequest*>(object);
    }
    else if (name == "Wavelengths")
    {
      delete static_cast<Wavelengths*>(object);
    }
  }

  // Counts by class name. Reading a name that was not seen inserts 0, so tests can compare with 0
  // without looking the name up first.
  std::map<std::string, int> mMade;
  // Counts only objects given back through disposeObject. One that a test frees through a
  // unique_ptr does not show up here.
  std::map<std::string, int> mDisposed;
  // Class names for which makeObject returns null, to play a factory that cannot make them.
  std::set<std::string> mRefused;
  // Template for new Wavelengths objects, set by the tests that match bands.
  FakeWavelengths mWavelengths;
};

// A settings store of the framework's own for each test, made when it is first asked for. The
// store makes its user folder under HOME, so that points into the scratch area.
class SettingsStore : public ConfigurationSettingsImp
{
};

// Gives out the fake factory and a private settings store, but the framework's own
// DataVariantFactoryImp, so variants in these tests behave as real ones. There is no session
// manager.
class FakeApplicationServices : public ApplicationServices
{
public:
  ConfigurationSettings* getConfigurationSettings() override { return &settings(); }
  SessionManager* getSessionManager() override { return nullptr; }
  DataVariantFactory* getDataVariantFactory() override { return DataVariantFactoryImp::instance(); }
  ObjectFactory* getObjectFactory() override { return mHasFactory ? &mFactory : nullptr; }

  // HOME has to be set before the store is constructed, because the constructor decides where the
  // user folder goes. The value replaces an existing HOME and stays set for the rest of the
  // process.
  ConfigurationSettingsImp& settings()
  {
    if (mpSettings == nullptr)
    {
      setenv("HOME", KORVAN_TEST_SCRATCH, 1);
      mpSettings = std::make_unique<SettingsStore>();
    }
    return *mpSettings;
  }

  // Null until settings() is first called, so tests that read no settings create no store.
  std::unique_ptr<SettingsStore> mpSettings;
  FakeObjectFactory mFactory;
  // When false, getObjectFactory returns null, which lets a test see how the utilities fail
  // without a factory.
  bool mHasFactory = true;
};

// Makes raster descriptors and elements and records what it is asked for.
class FakeModelServices : public ModelServices
{
public:
  // Notes the request before choosing a result, so a request that ends in null is listed too.
  // mMakesSignatures is looked at first and wins over mRefuseDescriptors. The caller owns the
  // descriptor it gets.
  DataDescriptor* makeDataDescriptor(const std::string& name, const std::string& type,
                                     DataElement* parent) override
  {
    mRequests.push_back({name, type, parent});
    if (mMakesSignatures)
    {
      return new FakeSignatureDataDescriptor;
    }
    return mRefuseDescriptors ? nullptr : new FakeRasterDataDescriptor;
  }
  void disposeDataDescriptor(DataDescriptor* descriptor) override
  {
    ++mDescriptorsDisposed;
    delete descriptor;
  }
  // Reads the values out of the descriptor into the element's own descriptor and keeps no pointer
  // to the one passed in. The caller can therefore destroy its descriptor as soon as the element
  // exists, which createRasterElement is expected to do.
  DataElement* makeElement(DataDescriptor* descriptor) override
  {
    // The cast yields null both for a null pointer and for a descriptor of another kind, so one
    // test covers the two.
    auto* raster = dynamic_cast<RasterDataDescriptor*>(descriptor);
    if (raster == nullptr || mRefuseElements)
    {
      return nullptr;
    }
    // Elements are one byte wide with pages of one row, whatever the data type. The type is only
    // noted in the descriptor, which is what the tests ask such an element about.
    auto* element = new FakeRasterElement(raster->getRowCount(), raster->getColumnCount(), raster->getBandCount(),
                                          1, raster->getInterleaveFormat(), 1);
    element->mDescriptor.mDataType = raster->getDataType();
    element->mDescriptor.mLocation = raster->getProcessingLocation();
    // Handed to the element at creation, so a test has to change the flag before it asks for the
    // element.
    element->mCreatesStorage = mElementsCreateStorage;
    return element;
  }
  void disposeElement(DataElement* element) override
  {
    ++mElementsDisposed;
    delete element;
  }
  ImportDescriptor* makeImportDescriptor(DataDescriptor*, bool) override { return nullptr; }
  ImportDescriptor* makeImportDescriptor(const std::string&, const std::string&, DataElement*, bool) override
  {
    return nullptr;
  }
  ImportDescriptor* makeImportDescriptor(const std::string&, const std::string&, const std::vector<std::string>&,
                                         bool) override
  {
    return nullptr;
  }
  void disposeImportDescriptor(ImportDescriptor*) override {}

  struct Request
  {
    std::string name;
    std::string type;
    // Not owned; tests only compare the pointer.
    DataElement* parent;
  };
  // In call order, including requests answered with null.
  std::vector<Request> mRequests;
  int mDescriptorsDisposed = 0;
  int mElementsDisposed = 0;
  bool mRefuseDescriptors = false;
  bool mRefuseElements = false;
  // Makes makeDataDescriptor return a signature descriptor even when a raster one is asked for, to
  // exercise the path where the kind does not fit.
  bool mMakesSignatures = false;
  // Copied into each new element; false makes the element fail when it is asked to create its
  // storage.
  bool mElementsCreateStorage = true;
};

// The single entry point to the fakes: the utilities ask the connection for a service by interface
// name and get one of the two members below.
class FakeConnection : public External
{
public:
  // Sets the output to null first, so an unknown name or a withheld service returns false with a
  // null pointer. The casts to the interface classes matter for the same reason as in makeObject:
  // the pointer travels as void.
  bool queryInterface(const char* name, void** out) override
  {
    const std::string wanted(name);
    *out = nullptr;
    if (wanted == "ApplicationServices2")
    {
      *out = static_cast<ApplicationServices*>(&mServices);
    }
    else if (wanted == "ModelServices2" && mHasModelServices)
    {
      *out = static_cast<ModelServices*>(&mModel);
    }
    return *out != nullptr;
  }
  FakeApplicationServices mServices;
  FakeModelServices mModel;
  // When false, a request for the model services fails exactly like one for an unknown name.
  bool mHasModelServices = true;
};

// Installs the fake services and records verification reports for one test.
class RasterUtilitiesTest : public ::testing::Test
{
protected:
  // The earlier connection is read before it is replaced, since TearDown needs it to put things
  // back.
  void SetUp() override
  {
    mpPreviousConnection = ModuleManager::instance()->getConnection();
    ModuleManager::instance()->setConnection(&mConnection);
    // Flattens each report into one string of name=value; pairs in the order the properties come.
    // A failed pointer check becomes, for example, "Verify=pDd !=
    // __null;File=PersistData/PlugInUtilities/RasterUtilities;Line=375;". The hook captures this
    // fixture, so it must not outlive it.
    VerificationHooks::setLogHook([this](const VerificationReport& report) {
      std::string text;
      for (const VerificationProperty& property : report.properties)
      {
        // A property holds either text or a number, and isText says which of the two fields
        // counts.
        text += property.name + "=" + (property.isText ? property.text : std::to_string(property.number)) + ";";
      }
      mVerifications.push_back(text);
    });
  }
  // The hook captures the fixture and the connection is one of its members, so leaving either
  // installed would leave the global objects pointing at a destroyed fixture.
  void TearDown() override
  {
    VerificationHooks::setLogHook({});
    ModuleManager::instance()->setConnection(mpPreviousConnection);
  }

  // Builds the same text as the log hook, property for property, so expected and received reports
  // compare as plain strings. The number is the place of the check in the utilities' source and
  // has to follow when that check moves. GCC defines NULL as __null, which is why the expected
  // expressions contain it: the text is taken after macro expansion.
  static std::string verification(const char* expression, unsigned int line)
  {
    return std::string("Verify=") + expression +
           ";File=PersistData/PlugInUtilities/RasterUtilities;Line=" + std::to_string(line) + ";";
  }

  FakeObjectFactory& factory() { return mConnection.mServices.mFactory; }

  // Google Test creates a new fixture object for each test, so flags, counters and request lists
  // start afresh each time.
  FakeConnection mConnection;
  // Not owned; only kept to be put back.
  External* mpPreviousConnection = nullptr;
  // One string for each report, oldest first.
  std::vector<std::string> mVerifications;
};

// Names an entry by its original number alone; the active and on-disk numbers stay invalid. The
// subset calls take such values as range ends and as band picks.
DimensionDescriptor original(unsigned int number)
{
  DimensionDescriptor descriptor;
  descriptor.setOriginalNumber(number);
  return descriptor;
}

DimensionDescriptor onDisk(unsigned int number)
{
  DimensionDescriptor descriptor;
  descriptor.setOnDiskNumber(number);
  return descriptor;
}

// Reads the numbers without asking whether they are valid, so it suits vectors whose entries are
// known to carry an original number.
std::vector<unsigned int> originalNumbers(const std::vector<DimensionDescriptor>& values)
{
  std::vector<unsigned int> numbers;
  for (const DimensionDescriptor& value : values)
  {
    numbers.push_back(value.getOriginalNumber());
  }
  return numbers;
}

// Checks validity as well. An invalid number may read as 0, as GenerateAndSubset shows for the
// active number, and would otherwise pass for the first entry.
std::vector<unsigned int> onDiskNumbers(const std::vector<DimensionDescriptor>& values)
{
  std::vector<unsigned int> numbers;
  for (const DimensionDescriptor& value : values)
  {
    EXPECT_TRUE(value.isOnDiskNumberValid());
    numbers.push_back(value.getOnDiskNumber());
  }
  return numbers;
}
} // namespace

// Two descriptors with no valid number are equal. After that, a number counts only while it is
// marked valid.
TEST(DimensionDescriptorTest, EqualityLooksOnlyAtValidNumbers)
{
  DimensionDescriptor a;
  DimensionDescriptor b;
  EXPECT_EQ(a, b);
  a.setOriginalNumber(3);
  EXPECT_NE(a, b);
  b.setOriginalNumber(3);
  EXPECT_EQ(a, b);
  a.setActiveNumber(1);
  a.setActiveNumberValid(false);
  EXPECT_EQ(a, b); // the invalid active number is not compared
  // A valid 0 is not the same as no number: b now has an on-disk number and a has none, so they
  // differ although the value is 0.
  b.setOnDiskNumber(0);
  EXPECT_NE(a, b);
}

TEST(RasterDimensionsTest, GenerateAndSubset)
{
  // The three flags turn on the original, active and on-disk numbers, in that order. Here the
  // active number is off, so it is invalid and reads 0, while the other two equal the index.
  const std::vector<DimensionDescriptor> generated = RasterUtilities::generateDimensionVector(3, true, false, true);
  ASSERT_EQ(generated.size(), 3u);
  for (unsigned int i = 0; i < 3; ++i)
  {
    EXPECT_TRUE(generated[i].isOriginalNumberValid());
    EXPECT_EQ(generated[i].getOriginalNumber(), i);
    EXPECT_FALSE(generated[i].isActiveNumberValid());
    EXPECT_EQ(generated[i].getActiveNumber(), 0u);
    EXPECT_EQ(generated[i].getOnDiskNumber(), i);
  }
  EXPECT_TRUE(RasterUtilities::generateDimensionVector(0).empty());

  const std::vector<DimensionDescriptor> ten = RasterUtilities::generateDimensionVector(10);
  // Both ends are inclusive and compared by original number. An end with no valid number leaves
  // that side open. The skip counts the entries left out between two kept ones, so the walk moves
  // by skip + 1.
  struct Case
  {
    DimensionDescriptor start;
    DimensionDescriptor stop;
    unsigned int skip;
    std::vector<unsigned int> expected;
  };
  // From 2 to 7 with skip 1 the walk keeps 2, 4 and 6, and the next step, 8, is past the end. With
  // an open start, a stop of 3 and skip 2 it keeps 0 and 3. A reversed range, or one outside the
  // ten entries, gives an empty vector. UINT_MAX is the edge case because adding 1 to it in
  // unsigned int wraps to 0, a step that would not advance.
  const Case cases[] = {
    {original(2), original(7), 1, {2, 4, 6}},
    {DimensionDescriptor(), DimensionDescriptor(), 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {DimensionDescriptor(), original(3), 2, {0, 3}},
    {original(8), DimensionDescriptor(), 0, {8, 9}},
    {original(5), original(5), 0, {5}},
    {original(7), original(2), 0, {}},
    {original(0), original(9), UINT_MAX, {0}}, // a huge skip ends the walk, never loops
    {original(20), original(30), 0, {}},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(originalNumbers(RasterUtilities::subsetDimensionVector(ten, c.start, c.stop, c.skip)), c.expected);
  }
  EXPECT_TRUE(RasterUtilities::subsetDimensionVector({}, DimensionDescriptor(), DimensionDescriptor(), 0).empty());
}

// determineSkipFactor judges a run by its on-disk numbers and determineExportSkipFactor by its
// active numbers. Each set of numbers is therefore built in both kinds and must give the same
// answer from the matching function.
TEST(RasterDimensionsTest, SkipFactors)
{
  struct Case
  {
    std::vector<unsigned int> numbers;
    bool expected;
    unsigned int skip;
  };
  // The run 0, 3, 6, 9 has a constant gap of 3, which is a skip of 2. Gaps of 3 and then 2 are
  // uneven and fail, and so do falling and repeated numbers. No entry or a single entry has no gap
  // to judge and counts as skip 0.
  const Case cases[] = {
    {{0, 3, 6, 9}, true, 2}, {{0, 3, 5}, false, 0}, {{5, 2}, false, 0},   {{}, true, 0},
    {{4}, true, 0},          {{1, 2, 3}, true, 0},  {{2, 2}, false, 0},
  };
  for (const Case& c : cases)
  {
    std::vector<DimensionDescriptor> disk;
    std::vector<DimensionDescriptor> active;
    for (unsigned int number : c.numbers)
    {
      disk.push_back(onDisk(number));
      DimensionDescriptor a;
      a.setActiveNumber(number);
      active.push_back(a);
    }
    // Starting from 99 proves that a successful call writes the factor, even when the factor is 0.
    // On failure the value is not checked.
    unsigned int skip = 99;
    EXPECT_EQ(RasterUtilities::determineSkipFactor(disk, skip), c.expected);
    if (c.expected)
    {
      EXPECT_EQ(skip, c.skip);
    }
    // Reset, so that the second call cannot pass on what the first one left behind.
    skip = 99;
    EXPECT_EQ(RasterUtilities::determineExportSkipFactor(active, skip), c.expected);
    if (c.expected)
    {
      EXPECT_EQ(skip, c.skip);
    }
    // The other kind of number is not set, so the run cannot be judged.
    if (!c.numbers.empty())
    {
      EXPECT_FALSE(RasterUtilities::determineSkipFactor(active, skip));
    }
  }
}

TEST(RasterSizesTest, BytesInEncodingAndFileSizes)
{
  // Indexed by the numeric value of the encoding type, so a change in the order of that
  // enumeration shows up here.
  const uint64_t bytes[] = {1, 1, 2, 2, 4, 4, 4, 4, 8, 8};
  for (int i = 0; i < 10; ++i)
  {
    EXPECT_EQ(RasterUtilities::bytesInEncoding(static_cast<EncodingTypeEnum>(i)), bytes[i]);
  }
  EXPECT_EQ(RasterUtilities::bytesInEncoding(ENCODING_TYPE_FLT8COMPLEX), 8u);
  // An enum wrapper without a value and a number just past the last encoding both give 0 bytes.
  EXPECT_EQ(RasterUtilities::bytesInEncoding(EnumWrapper<EncodingTypeEnum>()), 0u);
  EXPECT_EQ(RasterUtilities::bytesInEncoding(static_cast<EncodingTypeEnum>(10)), 0u);

  // Makes a file descriptor with a different value for each kind of padding, so that a term left
  // out, or counted at the wrong level, changes the total.
  auto make = [](unsigned int rows, unsigned int columns, unsigned int bands, unsigned int bits,
                 EnumWrapper<InterleaveFormatTypeEnum> interleave) {
    FakeRasterFileDescriptor descriptor;
    descriptor.mRows = RasterUtilities::generateDimensionVector(rows);
    descriptor.mColumns = RasterUtilities::generateDimensionVector(columns);
    descriptor.mBands = RasterUtilities::generateDimensionVector(bands);
    descriptor.mBits = bits;
    descriptor.mInterleave = interleave;
    descriptor.mHeader = 100;
    descriptor.mTrailer = 7;
    descriptor.mPreline = 3;
    descriptor.mPostline = 2;
    descriptor.mPreband = 11;
    descriptor.mPostband = 13;
    return descriptor;
  };
  // 4 rows, 5 columns, 3 bands of 12 bits.
  FakeRasterFileDescriptor bip = make(4, 5, 3, 12, INTERLEAVE_FORMAT_TYPE_BIP);
  // A row holds 5 * 3 * 12 = 180 bits, which integer division makes 22 bytes. With 3 + 2 bytes
  // around it that is 27 a row and 108 for 4 rows, and header and trailer bring it to 215. The
  // band padding of 11 and 13 plays no part in this interleave.
  EXPECT_EQ(RasterUtilities::calculateFileSize(&bip), 4 * (5 * 3 * 12 / 8 + 3 + 2) + 100 + 7);
  FakeRasterFileDescriptor bil = make(4, 5, 3, 12, INTERLEAVE_FORMAT_TYPE_BIL);
  EXPECT_EQ(RasterUtilities::calculateFileSize(&bil), RasterUtilities::calculateFileSize(&bip));
  FakeRasterFileDescriptor bsq = make(4, 5, 3, 16, INTERLEAVE_FORMAT_TYPE_BSQ);
  // Each row now holds one band: 10 bytes of pixels and 5 of padding. Four rows make 60, the band
  // padding makes it 84, three bands make 252, and header and trailer bring it to 359.
  EXPECT_EQ(RasterUtilities::calculateFileSize(&bsq), (4 * (3 + 2 + 5 * 16 / 8) + 11 + 13) * 3 + 100 + 7);
  // With a file for each band the result is the size of one such file: 84 + 100 + 7 = 191, without
  // the factor of three.
  bsq.mBandFiles = {"b1.raw", "b2.raw", "b3.raw"};
  EXPECT_EQ(RasterUtilities::calculateFileSize(&bsq), (4 * (3 + 2 + 5 * 16 / 8) + 11 + 13) + 100 + 7);

  // An interleave without a value, a number outside the enumeration and a null descriptor all give
  // -1, which cannot be taken for a real size.
  FakeRasterFileDescriptor invalid = make(4, 5, 3, 8, EnumWrapper<InterleaveFormatTypeEnum>());
  EXPECT_EQ(RasterUtilities::calculateFileSize(&invalid), -1);
  FakeRasterFileDescriptor unknown = make(4, 5, 3, 8, static_cast<InterleaveFormatTypeEnum>(7));
  EXPECT_EQ(RasterUtilities::calculateFileSize(&unknown), -1);
  EXPECT_EQ(RasterUtilities::calculateFileSize(nullptr), -1);

  // Counts that reach past 64 bits give -1 rather than a wrapped size. The fake's counts come
  // from its lists, so a large cube is described through a descriptor whose counts are stated.
  struct HugeDescriptor : public FakeRasterFileDescriptor
  {
    unsigned int getRowCount() const override { return UINT_MAX; }
    unsigned int getColumnCount() const override { return UINT_MAX; }
    unsigned int getBandCount() const override { return UINT_MAX; }
  };
  HugeDescriptor huge;
  huge.mBits = 64;
  huge.mInterleave = INTERLEAVE_FORMAT_TYPE_BIP;
  // Three counts near 2 to the 32nd at 64 bits each need about 102 bits. The sequential format is
  // checked as well, because its size is put together by a different formula.
  EXPECT_EQ(RasterUtilities::calculateFileSize(&huge), -1);
  huge.mInterleave = INTERLEAVE_FORMAT_TYPE_BSQ;
  EXPECT_EQ(RasterUtilities::calculateFileSize(&huge), -1);
}

TEST_F(RasterUtilitiesTest, SubsetAndSubcube)
{
  FakeRasterDataDescriptor descriptor;
  descriptor.mRows = RasterUtilities::generateDimensionVector(10);
  descriptor.mColumns = RasterUtilities::generateDimensionVector(8);
  descriptor.mBands = RasterUtilities::generateDimensionVector(4);
  FakeRasterFileDescriptor file;
  file.mRows = descriptor.mRows;
  file.mColumns = descriptor.mColumns;
  file.mBands = descriptor.mBands;
  descriptor.setFileDescriptor(&file);
  // The descriptor has as many rows, columns and bands as its file, so it is not a subcube even
  // when bands are counted.
  EXPECT_FALSE(RasterUtilities::isSubcube(&descriptor, true));

  // The band list is taken in the order given and matched by original number: 3 comes before 0 in
  // the result, and 9 matches nothing and drops out. The columns have open ends and no skip, so
  // all 8 stay.
  RasterUtilities::subsetDataDescriptor(&descriptor, original(2), original(7), 1, DimensionDescriptor(),
                                        DimensionDescriptor(), 0, {original(3), original(9), original(0)});
  EXPECT_EQ(originalNumbers(descriptor.mRows), (std::vector<unsigned int>{2, 4, 6}));
  EXPECT_EQ(descriptor.mColumns.size(), 8u);
  EXPECT_EQ(originalNumbers(descriptor.mBands), (std::vector<unsigned int>{3, 0})); // 9 is no band
  // Three of ten rows are enough; the bands need not be looked at.
  EXPECT_TRUE(RasterUtilities::isSubcube(&descriptor, false));

  FakeRasterDataDescriptor bandsOnly;
  bandsOnly.mBands = RasterUtilities::generateDimensionVector(4);
  bandsOnly.setFileDescriptor(&file);
  bandsOnly.mRows = file.mRows;
  bandsOnly.mColumns = file.mColumns;
  RasterUtilities::subsetDataDescriptor(&bandsOnly, DimensionDescriptor(), DimensionDescriptor(), 0,
                                        DimensionDescriptor(), DimensionDescriptor(), 0, original(1), original(3),
                                        1);
  EXPECT_EQ(originalNumbers(bandsOnly.mBands), (std::vector<unsigned int>{1, 3}));
  // Rows and columns are complete here and only bands are left out. The answer therefore depends
  // on the second argument, which says whether bands count.
  EXPECT_FALSE(RasterUtilities::isSubcube(&bandsOnly, false));
  EXPECT_TRUE(RasterUtilities::isSubcube(&bandsOnly, true));
  // A band range that holds no band leaves no band, as a row range that holds no row does; an
  // empty list given as the subset itself still keeps every band.
  FakeRasterDataDescriptor outside;
  // The rows asked for are 20 to 30 of 0 to 9, and the bands 5 to 9 of 0 to 3, so neither range
  // meets an entry.
  outside.mRows = RasterUtilities::generateDimensionVector(10);
  outside.mBands = RasterUtilities::generateDimensionVector(4);
  RasterUtilities::subsetDataDescriptor(&outside, original(20), original(30), 0, DimensionDescriptor(),
                                        DimensionDescriptor(), 0, original(5), original(9), 0);
  EXPECT_TRUE(outside.mRows.empty());
  EXPECT_TRUE(outside.mBands.empty());
  FakeRasterDataDescriptor kept;
  kept.mBands = RasterUtilities::generateDimensionVector(4);
  RasterUtilities::subsetDataDescriptor(&kept, DimensionDescriptor(), DimensionDescriptor(), 0,
                                        DimensionDescriptor(), DimensionDescriptor(), 0,
                                        std::vector<DimensionDescriptor>());
  EXPECT_EQ(kept.mBands.size(), 4u);

  // Without a file descriptor there is nothing to compare with, and the answer is false rather
  // than an error. A null descriptor gives the same.
  FakeRasterDataDescriptor noFile;
  EXPECT_FALSE(RasterUtilities::isSubcube(&noFile, true));
  EXPECT_FALSE(RasterUtilities::isSubcube(nullptr, true));
  // A descriptor that is not a raster one and a null pointer must both be accepted quietly.
  // Nothing is asserted afterwards; the calls only have to return.
  FakeSignatureDataDescriptor signature;
  RasterUtilities::subsetDataDescriptor(&signature, original(0), original(0), 0, original(0), original(0), 0,
                                        std::vector<DimensionDescriptor>());
  RasterUtilities::subsetDataDescriptor(nullptr, original(0), original(0), 0, original(0), original(0), 0,
                                        std::vector<DimensionDescriptor>());
}

TEST_F(RasterUtilitiesTest, FileDescriptorsForImport)
{
  FakeUnits units;
  FakeRasterDataDescriptor raster;
  // The on-disk numbers are switched off in all three directions, so the ones found later must
  // have been set by generateFileDescriptor.
  raster.mRows = RasterUtilities::generateDimensionVector(3, true, true, false);
  raster.mColumns = RasterUtilities::generateDimensionVector(2, true, true, false);
  raster.mBands = RasterUtilities::generateDimensionVector(2, true, true, false);
  raster.mDataType = ENCODING_TYPE_INT2UBYTES;
  raster.mInterleave = INTERLEAVE_FORMAT_TYPE_BIL;
  raster.mXPixelSize = 0.5;
  raster.mYPixelSize = 2.0;
  raster.mpUnits = &units;

  // The result belongs to the caller. The unique_ptr deletes it directly, so this object does not
  // appear in the factory's count of disposals.
  std::unique_ptr<FileDescriptor> made(
    RasterUtilities::generateFileDescriptor(&raster, "cube.raw", "/data", ENDIAN_TYPE_BIG));
  auto* rasterFd = dynamic_cast<FakeRasterFileDescriptor*>(made.get());
  ASSERT_NE(rasterFd, nullptr);
  EXPECT_EQ(rasterFd->mFilename, "cube.raw");
  EXPECT_EQ(rasterFd->mLocation, "/data");
  EXPECT_EQ(rasterFd->mEndian, EnumWrapper<EndianTypeEnum>(ENDIAN_TYPE_BIG));
  // Two bytes an element times 8 bits.
  EXPECT_EQ(rasterFd->mBits, 16u);
  EXPECT_EQ(onDiskNumbers(rasterFd->mRows), (std::vector<unsigned int>{0, 1, 2}));
  EXPECT_EQ(onDiskNumbers(rasterFd->mBands), (std::vector<unsigned int>{0, 1}));
  EXPECT_EQ(onDiskNumbers(raster.mColumns), (std::vector<unsigned int>{0, 1})); // both get them
  EXPECT_EQ(rasterFd->mpUnits, &units);
  EXPECT_EQ(rasterFd->mXPixelSize, 0.5);
  EXPECT_EQ(rasterFd->mYPixelSize, 2.0);
  EXPECT_EQ(rasterFd->mInterleave, EnumWrapper<InterleaveFormatTypeEnum>(INTERLEAVE_FORMAT_TYPE_BIL));

  // Set into the descriptor: the descriptor keeps a copy, the one made goes back to the factory.
  FileDescriptor* owned = RasterUtilities::generateAndSetFileDescriptor(&raster, "cube2.raw", "", ENDIAN_TYPE_LITTLE);
  ASSERT_NE(owned, nullptr);
  // The pointer returned is the descriptor's own, not a new object, so it is not put into a
  // unique_ptr and the test must not delete it.
  EXPECT_EQ(owned, raster.getFileDescriptor());
  EXPECT_EQ(owned->getFilename(), "cube2.raw");
  // One was made by the earlier generateFileDescriptor call and one by this call. Only the second
  // went back to the factory; the first is still held by the unique_ptr above.
  EXPECT_EQ(factory().mMade["RasterFileDescriptor"], 2);
  EXPECT_EQ(factory().mDisposed["RasterFileDescriptor"], 1);

  // A signature's units go to the file descriptor it holds.
  FakeSignatureDataDescriptor signature;
  signature.mUnits = {{"Reflectance", &units}};
  // On import a signature descriptor needs a file descriptor that is already set, because that is
  // where its units are put. The case without one is among the failures below.
  FakeSignatureFileDescriptor held;
  signature.setFileDescriptor(&held);
  FileDescriptor* sigFd = RasterUtilities::generateAndSetFileDescriptor(&signature, "sig.txt", "", ENDIAN_TYPE_LITTLE);
  ASSERT_NE(dynamic_cast<FakeSignatureFileDescriptor*>(sigFd), nullptr);
  EXPECT_EQ(dynamic_cast<FakeSignatureFileDescriptor*>(sigFd)->mUnits["Reflectance"], &units);

  // A null data descriptor is allowed here and gives a plain file descriptor with name and byte
  // order, without a report. generateAndSetFileDescriptor, which has to store its result
  // somewhere, reports null instead.
  std::unique_ptr<FileDescriptor> plain(RasterUtilities::generateFileDescriptor(nullptr, "x", "y", ENDIAN_TYPE_BIG));
  ASSERT_NE(dynamic_cast<FakeFileDescriptor*>(plain.get()), nullptr);
  EXPECT_EQ(plain->getFilename(), "x");
  // Looked at before the failure cases, so that the list compared at the end holds reports of
  // those cases only.
  EXPECT_TRUE(mVerifications.empty());

  // Failures are reported with the place of the check.
  EXPECT_EQ(RasterUtilities::generateAndSetFileDescriptor(nullptr, "a", "", ENDIAN_TYPE_BIG), nullptr);
  FakeSignatureDataDescriptor signatureWithoutFile;
  // The result is not checked, only the report is; the unique_ptr frees whatever comes back.
  std::unique_ptr<FileDescriptor> unfilled(
    RasterUtilities::generateFileDescriptor(&signatureWithoutFile, "s", "", ENDIAN_TYPE_BIG));
  // From here on no object can be made. The order matters, since the calls above still needed the
  // factory.
  mConnection.mServices.mHasFactory = false;
  EXPECT_EQ(RasterUtilities::generateFileDescriptor(&raster, "a", "", ENDIAN_TYPE_BIG), nullptr);
  FakeRasterDataDescriptor bare;
  EXPECT_EQ(RasterUtilities::generateAndSetFileDescriptor(&bare, "a", "", ENDIAN_TYPE_BIG), nullptr);
  // Four failing calls give one report each, in call order: a null descriptor, a signature without
  // a file descriptor, a descriptor that could not be made, and one that could not be copied in.
  const std::vector<std::string> expected = {verification("pDd != __null", 375), verification("pSigFd != __null", 265),
                                             verification("pFd != __null", 365),
                                             verification("pCopy != __null", 398)};
  EXPECT_EQ(mVerifications, expected);
}

// Export differs from import in that the on-disk numbers describe the file about to be written.
// They are counted anew from 0 over the chosen rows and columns.
TEST_F(RasterUtilitiesTest, FileDescriptorsForExport)
{
  FakeRasterDataDescriptor raster;
  raster.mRows = RasterUtilities::generateDimensionVector(6, true, true, false);
  raster.mColumns = RasterUtilities::generateDimensionVector(4, true, true, false);
  raster.mBands = RasterUtilities::generateDimensionVector(3, true, true, false);
  raster.mDataType = ENCODING_TYPE_FLT4BYTES;
  raster.mInterleave = INTERLEAVE_FORMAT_TYPE_BSQ;

  std::unique_ptr<FileDescriptor> whole(RasterUtilities::generateFileDescriptorForExport(&raster, "out.raw"));
  auto* wholeFd = dynamic_cast<FakeRasterFileDescriptor*>(whole.get());
  ASSERT_NE(wholeFd, nullptr);
  // No byte order is passed in, so the file is described in the order of the machine that runs the
  // test.
  EXPECT_EQ(wholeFd->mEndian, Endian::getSystemEndian());
  EXPECT_EQ(wholeFd->mBits, 32u);
  EXPECT_EQ(onDiskNumbers(wholeFd->mRows), (std::vector<unsigned int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(onDiskNumbers(wholeFd->mBands), (std::vector<unsigned int>{0, 1, 2}));

  // Rows 1 to 5 with skip 1 are 1, 3 and 5. Columns start at 2 with an open end, which leaves 2
  // and 3 of four. The band list asks for 2, then 7, which does not exist, then 0.
  std::unique_ptr<RasterFileDescriptor> chip(RasterUtilities::generateRasterFileDescriptorForExport(
    &raster, "chip.raw", original(1), original(5), 1, original(2), DimensionDescriptor(), 0,
    {raster.mBands[2], original(7), raster.mBands[0]}));
  auto* chipFd = dynamic_cast<FakeRasterFileDescriptor*>(chip.get());
  ASSERT_NE(chipFd, nullptr);
  EXPECT_EQ(originalNumbers(chipFd->mRows), (std::vector<unsigned int>{1, 3, 5}));
  // The chosen rows are numbered 0, 1, 2 without gaps, whatever their original numbers.
  EXPECT_EQ(onDiskNumbers(chipFd->mRows), (std::vector<unsigned int>{0, 1, 2}));
  EXPECT_EQ(originalNumbers(chipFd->mColumns), (std::vector<unsigned int>{2, 3}));
  // Bands keep their place in the subset as on-disk number; the unknown one is left out.
  EXPECT_EQ(originalNumbers(chipFd->mBands), (std::vector<unsigned int>{2, 0}));
  // Unlike the rows, the bands keep a gap: 7 held place 1 in the list, so band 0 stays at place 2.
  EXPECT_EQ(onDiskNumbers(chipFd->mBands), (std::vector<unsigned int>{0, 2}));

  // The longer form takes the bands as a range with skip instead of a list.
  std::unique_ptr<RasterFileDescriptor> ranged(RasterUtilities::generateRasterFileDescriptorForExport(
    &raster, "r.raw", DimensionDescriptor(), DimensionDescriptor(), 0, DimensionDescriptor(), DimensionDescriptor(),
    0, original(1), original(2), 0));
  EXPECT_EQ(originalNumbers(ranged->getBands()), (std::vector<unsigned int>{1, 2}));
  std::unique_ptr<RasterFileDescriptor> outside(RasterUtilities::generateRasterFileDescriptorForExport(
    &raster, "o.raw", DimensionDescriptor(), DimensionDescriptor(), 0, DimensionDescriptor(), DimensionDescriptor(),
    0, original(5), original(9), 0));
  // A band range that meets no band is not a failure: a descriptor comes back with no bands, and
  // its 6 rows are unaffected.
  ASSERT_NE(outside, nullptr);
  EXPECT_TRUE(outside->getBands().empty());
  EXPECT_EQ(outside->getRows().size(), 6u);

  // No file descriptor is set on this signature. Export fills the units into the new descriptor
  // without needing one, which import does not.
  FakeSignatureDataDescriptor signature;
  FakeUnits units;
  signature.mUnits = {{"Radiance", &units}};
  std::unique_ptr<FileDescriptor> sig(RasterUtilities::generateFileDescriptorForExport(&signature, "s.sig"));
  auto* sigFd = dynamic_cast<FakeSignatureFileDescriptor*>(sig.get());
  ASSERT_NE(sigFd, nullptr);
  EXPECT_EQ(sigFd->mUnits["Radiance"], &units);
  EXPECT_EQ(sigFd->mFilename, "s.sig");

  // The raster form insists on a raster descriptor and reports null, while a null passed to the
  // general form below only fails because the factory is gone.
  EXPECT_EQ(RasterUtilities::generateRasterFileDescriptorForExport(nullptr, "x", DimensionDescriptor(),
                                                                   DimensionDescriptor(), 0, DimensionDescriptor(),
                                                                   DimensionDescriptor(), 0, {}),
            nullptr);
  mConnection.mServices.mHasFactory = false;
  EXPECT_EQ(RasterUtilities::generateFileDescriptorForExport(nullptr, "x"), nullptr);
  const std::vector<std::string> expected = {verification("pRasterDd != __null", 452),
                                             verification("pFd != __null", 434)};
  EXPECT_EQ(mVerifications, expected);
}

// Walks through the sources of a band name from the weakest to the strongest: the built-in prefix,
// a prefix from the metadata, then a list of names.
TEST_F(RasterUtilitiesTest, BandNames)
{
  DynamicObjectAdapter metadata;
  FakeRasterDataDescriptor descriptor;
  descriptor.mpMetadata = &metadata;
  DimensionDescriptor band;
  // The active and original numbers differ on purpose, so that the result shows which was used.
  // The generated name counts from 1 using the original number, so 6 gives "Band 7".
  band.setActiveNumber(4);
  band.setOriginalNumber(6);
  EXPECT_EQ(RasterUtilities::getBandName(&descriptor, band), "Band 7");

  // Without an original number no name can be generated, although an active number is present.
  DimensionDescriptor noOriginal;
  noOriginal.setActiveNumber(0);
  EXPECT_EQ(RasterUtilities::getBandName(&descriptor, noOriginal), "");

  DataVariant prefix(std::string("Channel"));
  ASSERT_TRUE(metadata.adoptAttributeByPath("Special/BandNamePrefix", prefix));
  EXPECT_EQ(RasterUtilities::getBandName(&descriptor, band), "Channel 7");

  // The list is indexed by active number, so 4 picks the fifth name, "e", ahead of the prefix that
  // is still set.
  DataVariant names(std::vector<std::string>{"a", "b", "c", "d", "e"});
  ASSERT_TRUE(metadata.adoptAttributeByPath("Special/Band/Names", names));
  EXPECT_EQ(RasterUtilities::getBandName(&descriptor, band), "e");

  // Seven bands but only five names: bands 5 and 6 are past the end of the list and fall back to
  // prefix and number, "Channel 6" and "Channel 7".
  descriptor.mBands = RasterUtilities::generateDimensionVector(7, true, true, false);
  EXPECT_EQ(RasterUtilities::getBandNames(&descriptor),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "Channel 6", "Channel 7"}));
  // One band without an active number empties the whole result, so a caller does not get a list
  // whose places no longer match the bands.
  descriptor.mBands[3].setActiveNumberValid(false);
  EXPECT_TRUE(RasterUtilities::getBandNames(&descriptor).empty());

  // Even the built-in prefix is not used when the descriptor has no metadata.
  descriptor.mpMetadata = nullptr;
  EXPECT_EQ(RasterUtilities::getBandName(&descriptor, band), "");
  EXPECT_TRUE(RasterUtilities::getBandNames(nullptr).empty());
}

TEST(RasterWavelengthsTest, BestMatchAndRanges)
{
  // The arguments are the values, the target, the tolerance and the index to start from. Of two
  // equally near values the first wins. The distance has to be strictly below the tolerance, so a
  // tolerance of 0 rejects even an exact match. Starting at 2 passes over the equal value at 1.
  EXPECT_EQ(RasterUtilities::findBestMatch({1.0, 2.0, 2.0}, 2.0, 0.5, 0), 1);
  EXPECT_EQ(RasterUtilities::findBestMatch({1.0, 2.0, 2.0}, 2.0, 0.0, 0), -1);
  EXPECT_EQ(RasterUtilities::findBestMatch({1.0, 2.0, 2.0}, 2.0, 0.5, 2), 2);
  // Both 1.9 and 2.05 are within 0.5 of the target; the nearer one wins, not the earlier one.
  EXPECT_EQ(RasterUtilities::findBestMatch({1.0, 1.9, 2.05}, 2.0, 0.5, 0), 2);
  // A start index past the end, a negative one and an empty list all give -1.
  EXPECT_EQ(RasterUtilities::findBestMatch({1.0}, 1.0, 0.5, 1), -1);
  EXPECT_EQ(RasterUtilities::findBestMatch({1.0}, 1.0, 0.5, -1), -1);
  EXPECT_EQ(RasterUtilities::findBestMatch({}, 1.0, 0.5, 0), -1);

  // Three bands with gaps between them: 0.4 to 0.45, 0.52 to 0.55 and 0.58 to 0.7.
  const std::vector<double> starts = {0.4, 0.52, 0.58};
  const std::vector<double> ends = {0.45, 0.55, 0.7};
  struct Case
  {
    double low;
    double high;
    bool partial;
    std::vector<unsigned int> expected;
  };
  // A band matches when it lies inside the target range, or when the target range lies inside it.
  // Partial overlaps are used only if allowed and if no such match exists. For 0.5 to 0.6, band 1
  // lies inside, so band 2 is not added although it overlaps. For 0.53 to 0.60 no band lies
  // inside, so both overlapping bands come back, or none when partial matches are off.
  const Case cases[] = {
    {0.5, 0.6, true, {1}},      {0.53, 0.60, true, {1, 2}}, {0.53, 0.60, false, {}},
    {0.53, 0.54, true, {1}},    {0.53, 0.54, false, {1}},   {0.0, 1.0, false, {0, 1, 2}},
    {0.8, 0.9, true, {}},       {0.44, 0.53, true, {0, 1}},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(RasterUtilities::findBandWavelengthMatches(c.low, c.high, starts, ends, c.partial), c.expected)
      << c.low << " " << c.high << " " << c.partial;
  }
  // Centres only: a band matches when it lies within the targets; results sorted by wavelength.
  EXPECT_EQ(RasterUtilities::findBandWavelengthMatches(0.5, 0.7, {0.65, 0.4, 0.55}, {}, true),
            (std::vector<unsigned int>{2, 0}));
  // One start and two ends cannot be paired, so nothing matches.
  EXPECT_TRUE(RasterUtilities::findBandWavelengthMatches(0.5, 0.7, {0.6}, {0.6, 0.7}, true).empty());
  EXPECT_TRUE(RasterUtilities::findBandWavelengthMatches(0.5, 0.7, {}, {}, true).empty());

  // The single match is taken from the middle of the list, at size / 2: index 1 of {0, 1, 2} is
  // band 1.
  EXPECT_EQ(RasterUtilities::findBandWavelengthMatch(0.0, 1.0, starts, ends, false), 1); // second of three
  // For the two matches {1, 2} the middle is again index 1, which is band 2.
  EXPECT_EQ(RasterUtilities::findBandWavelengthMatch(0.53, 0.60, starts, ends, true), 2); // second of two
  EXPECT_EQ(RasterUtilities::findBandWavelengthMatch(0.8, 0.9, starts, ends, true), -1);

  // The four channels are expected in enumeration order, from 0 to 3.
  const std::vector<EnumWrapper<RasterChannelTypeEnum>> channels = RasterUtilities::getVisibleRasterChannels();
  ASSERT_EQ(channels.size(), 4u);
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_TRUE(channels[i].isValid());
    EXPECT_EQ(static_cast<int>(static_cast<RasterChannelTypeEnum>(channels[i])), i);
  }
}

TEST_F(RasterUtilitiesTest, WavelengthMatchOfADescriptor)
{
  DynamicObjectAdapter metadata;
  FakeRasterDataDescriptor descriptor;
  descriptor.mpMetadata = &metadata;
  descriptor.mBands = RasterUtilities::generateDimensionVector(3, true, true, false);
  // Sets the template that the factory copies for each Wavelengths object, so the values reach the
  // utilities without being written into the metadata.
  factory().mWavelengths.mStart = {0.4, 0.52, 0.58};
  factory().mWavelengths.mEnd = {0.45, 0.55, 0.7};

  DimensionDescriptor band = RasterUtilities::findBandWavelengthMatch(0.0, 1.0, &descriptor, false);
  EXPECT_EQ(band, descriptor.mBands[1]);
  // The temporary Wavelengths object has to go back to the factory after the search.
  EXPECT_EQ(factory().mDisposed["Wavelengths"], 1);

  // A chip of the bands: the matches are original numbers, and only loaded ones count.
  descriptor.mBands = {descriptor.mBands[0], descriptor.mBands[2]};
  // The remaining second band gets active number 1, so the loaded bands count 0, 1 while their
  // original numbers are 0, 2.
  descriptor.mBands[1].setActiveNumber(1);
  // The wavelengths still describe three bands. Band 1 falls out because it is not loaded, and the
  // middle is chosen from what is left.
  band = RasterUtilities::findBandWavelengthMatch(0.0, 1.0, &descriptor, false);
  EXPECT_EQ(band.getOriginalNumber(), 2u); // of {0, 2}, the middle (index 1)
  band = RasterUtilities::findBandWavelengthMatch(0.5, 0.56, &descriptor, false);
  EXPECT_FALSE(band.isValid()); // band 1 is not loaded

  // Centres alone stand for both ends.
  factory().mWavelengths.mStart.clear();
  factory().mWavelengths.mEnd.clear();
  factory().mWavelengths.mCenter = {0.4, 0.5, 0.6};
  descriptor.mBands = RasterUtilities::generateDimensionVector(3, true, true, false);
  // The range 0.55 to 0.65 takes in the centre 0.6 only, which is band 2.
  EXPECT_EQ(RasterUtilities::findBandWavelengthMatch(0.55, 0.65, &descriptor, false), descriptor.mBands[2]);

  // Makes the Wavelengths object fail to read itself from the metadata; the search then returns a
  // descriptor with no valid number.
  factory().mWavelengths.mInitializes = false;
  EXPECT_FALSE(RasterUtilities::findBandWavelengthMatch(0.0, 1.0, &descriptor, true).isValid());
  descriptor.mpMetadata = nullptr;
  EXPECT_FALSE(RasterUtilities::findBandWavelengthMatch(0.0, 1.0, &descriptor, true).isValid());
}

TEST_F(RasterUtilitiesTest, ColorComposites)
{
  DynamicObjectAdapter metadata;
  FakeRasterDataDescriptor descriptor;
  descriptor.mpMetadata = &metadata;
  descriptor.mBands = RasterUtilities::generateDimensionVector(4, true, true, false);
  // Four narrow bands, so that each colour range used below holds one of them or none.
  factory().mWavelengths.mStart = {0.45, 0.55, 0.65, 0.85};
  factory().mWavelengths.mEnd = {0.5, 0.6, 0.7, 0.9};

  // Builds one composite: lower limit, upper limit and band number for each colour. Green and blue
  // are fixed, and only red varies. Without blue its three values are left out altogether.
  auto composite = [](double redLower, double redUpper, unsigned int redBand, bool withBlue) {
    DynamicObjectAdapter object;
    const std::pair<std::string, DataVariant> values[] = {
      {"redLower", DataVariant(redLower)},     {"redUpper", DataVariant(redUpper)},
      {"redBand", DataVariant(redBand)},       {"greenLower", DataVariant(0.54)},
      {"greenUpper", DataVariant(0.61)},       {"greenBand", DataVariant(0u)},
    };
    for (const auto& [name, value] : values)
    {
      DataVariant copy(value);
      object.adoptAttribute(name, copy);
    }
    if (withBlue)
    {
      DataVariant lower(0.44), upper(0.51), band(0u);
      object.adoptAttribute("blueLower", lower);
      object.adoptAttribute("blueUpper", upper);
      object.adoptAttribute("blueBand", band);
    }
    return DataVariant(static_cast<const DynamicObject&>(object));
  };
  DynamicObjectAdapter composites;
  DataVariant trueColor = composite(0.64, 0.71, 0, true);
  // No band reaches 2.0 to 3.0, so red has to come from its band number, 4.
  DataVariant byNumber = composite(2.0, 3.0, 4, true);
  DataVariant noBlue = composite(0.64, 0.71, 0, false);
  composites.adoptAttribute("True Color", trueColor);
  composites.adoptAttribute("By Number", byNumber);
  composites.adoptAttribute("No Blue", noBlue);
  DataVariant compositesSetting(static_cast<const DynamicObject&>(composites));
  // Puts the composites where the utilities look them up by name. The setting goes into this
  // fixture's own store, so it does not reach other tests.
  ASSERT_TRUE(mConnection.mServices.settings().setTemporarySetting("RasterLayer/ColorComposites",
                                                                   compositesSetting));

  DimensionDescriptor red, green, blue;
  // Red, 0.64 to 0.71, holds band 2; green, 0.54 to 0.61, holds band 1; blue, 0.44 to 0.51, holds
  // band 0. The band numbers of 0 in the composite are not needed.
  EXPECT_TRUE(RasterUtilities::findColorCompositeDimensionDescriptors(&descriptor, "True Color", red, green, blue));
  EXPECT_EQ(red, descriptor.mBands[2]);
  EXPECT_EQ(green, descriptor.mBands[1]);
  EXPECT_EQ(blue, descriptor.mBands[0]);

  // No wavelength in range: the 1-based band number is used.
  EXPECT_TRUE(RasterUtilities::findColorCompositeDimensionDescriptors(&descriptor, "By Number", red, green, blue));
  // Number 4 counted from 1 is index 3.
  EXPECT_EQ(red, descriptor.mBands[3]);

  // A missing value stops the search but keeps what was found.
  EXPECT_FALSE(RasterUtilities::findColorCompositeDimensionDescriptors(&descriptor, "No Blue", red, green, blue));
  EXPECT_EQ(red, descriptor.mBands[2]);
  EXPECT_EQ(green, descriptor.mBands[1]);
  // Blue was valid after the call before, so an invalid value here shows that the outputs are
  // cleared at the start and not merely left alone.
  EXPECT_FALSE(blue.isValid());

  // A name that is not among the composites also clears the outputs, as red shows.
  EXPECT_FALSE(RasterUtilities::findColorCompositeDimensionDescriptors(&descriptor, "Unknown", red, green, blue));
  EXPECT_FALSE(red.isValid());
  EXPECT_FALSE(RasterUtilities::findColorCompositeDimensionDescriptors(nullptr, "True Color", red, green, blue));
}

TEST_F(RasterUtilitiesTest, ChipMetadata)
{
  // Builds a selection from active numbers alone, because those are what chipMetadata uses as
  // positions in the metadata vectors.
  auto selection = [](std::vector<unsigned int> active) {
    std::vector<DimensionDescriptor> values;
    for (unsigned int number : active)
    {
      DimensionDescriptor value;
      value.setActiveNumber(number);
      values.push_back(value);
    }
    return values;
  };

  DynamicObjectAdapter metadata;
  // Takes the variant by value so that it has an object of its own to hand over. ASSERT_TRUE
  // returns only from this lambda, so a failed put is reported and the test carries on.
  auto put = [&metadata](const std::string& path, DataVariant value) {
    ASSERT_TRUE(metadata.adoptAttributeByPath(path, value)) << path;
  };
  // Vectors under Row have 5 entries, those under Column 4 and those under Band 3, one for each
  // row, column and band of the cube described. Different element types are used because each
  // needs its own handling, and vector<bool> stores bits rather than bool objects.
  put("Special/Row/Times", DataVariant(std::vector<double>{10, 11, 12, 13, 14}));
  put("Special/Row/Flags", DataVariant(std::vector<bool>{true, false, true, false, true}));
  put("Special/Row/Deeper/Labels", DataVariant(std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // A value that is not a vector has no entry for each row, so it must come through unchanged.
  put("Special/Row/Name", DataVariant(std::string("kept as it is")));
  put("Special/Column/Offsets", DataVariant(std::vector<int>{0, 1, 2, 3}));
  put("Special/Band/Gains", DataVariant(std::vector<float>{1.5f, 2.5f, 3.5f}));
  put("Special/Band/Ids", DataVariant(std::vector<unsigned short>{7, 8, 9}));
  // Outside the row, column and band groups, so it keeps its 3 values although 3 is also the
  // number of bands.
  put("Other/Values", DataVariant(std::vector<double>{1, 2, 3}));

  std::vector<DimensionDescriptor> bands = selection({0, 2});
  EXPECT_TRUE(RasterUtilities::chipMetadata(&metadata, selection({1, 3}), selection({0, 3, 1}), bands));
  auto get = [&metadata](const std::string& path) -> const DataVariant& {
    return static_cast<const DynamicObject&>(metadata).getAttributeByPath(path);
  };
  EXPECT_EQ(*dv_cast<std::vector<double>>(get("Special/Row/Times")), (std::vector<double>{11, 13}));
  // Entries 1 and 3 of true, false, true, false, true.
  EXPECT_EQ(*dv_cast<std::vector<bool>>(get("Special/Row/Flags")), (std::vector<bool>{false, false}));
  EXPECT_EQ(*dv_cast<std::vector<std::string>>(get("Special/Row/Deeper/Labels")),
            (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(*dv_cast<std::string>(get("Special/Row/Name")), "kept as it is");
  // Out of order: 0 and 3 are kept, the 1 after them is never reached.
  EXPECT_EQ(*dv_cast<std::vector<int>>(get("Special/Column/Offsets")), (std::vector<int>{0, 3}));
  EXPECT_EQ(*dv_cast<std::vector<float>>(get("Special/Band/Gains")), (std::vector<float>{1.5f, 3.5f}));
  EXPECT_EQ(*dv_cast<std::vector<unsigned short>>(get("Special/Band/Ids")), (std::vector<unsigned short>{7, 9}));
  EXPECT_EQ(dv_cast<std::vector<double>>(get("Other/Values"))->size(), 3u);
  EXPECT_TRUE(mVerifications.empty());

  // A selected entry without an active number leaves the attribute as it was, with a report.
  std::vector<DimensionDescriptor> broken = selection({0});
  broken.push_back(DimensionDescriptor());
  // The result is still true; the problem shows only in the report. Gains was cut to two values by
  // the first call and must stay at two, not shrink to the one valid pick.
  EXPECT_TRUE(RasterUtilities::chipMetadata(&metadata, {}, {}, broken));
  EXPECT_EQ(dv_cast<std::vector<float>>(get("Special/Band/Gains"))->size(), 2u);
  ASSERT_FALSE(mVerifications.empty());
  // Only the first report is compared, since two vectors lie under Special/Band and each may
  // report.
  EXPECT_EQ(mVerifications.front(), verification("selectedDimIter->isActiveNumberValid()", 1101));

  // No metadata means nothing to cut, which counts as success.
  EXPECT_TRUE(RasterUtilities::chipMetadata(nullptr, {}, {}, {}));
}

namespace
{
// Fills every element of a cube with a value that names its row, column and band.
unsigned char sourceValue(unsigned int row, unsigned int column, unsigned int band)
{
  // The largest value in the 5 by 5 by 2 cube is 100 + 40 + 4 + 1 = 145, which fits a byte. Adding
  // 1 keeps 0, the bad value used in the test, from being a pixel value. Values stay distinct
  // while rows and columns are below 10.
  return static_cast<unsigned char>(100 * band + 10 * row + column + 1);
}

// Writes one byte an element, so it is meant for cubes with a one-byte data type.
void fillSource(FakeRasterElement& element, unsigned int rows, unsigned int columns, unsigned int bands)
{
  for (unsigned int r = 0; r < rows; ++r)
  {
    for (unsigned int c = 0; c < columns; ++c)
    {
      for (unsigned int b = 0; b < bands; ++b)
      {
        *element.element(r, c, b) = sourceValue(r, c, b);
      }
    }
  }
}
} // namespace

TEST_F(RasterUtilitiesTest, RotateMovesPixelsAboutTheCentre)
{
  // With an odd size the centre is the pixel (2, 2), and quarter turns map pixels exactly onto
  // pixels. Nearest neighbour must then give exact values.
  const unsigned int rows = 5, columns = 5, bands = 2;
  struct Case
  {
    const char* what;
    double angle;
    // The source (row, column) that output (r, k) comes from.
    std::pair<int, int> (*from)(int r, int k);
  };
  // For the quarter turn, output (0, 0) comes from source (0, 4) and output (0, 4) from source (4,
  // 4). A full turn checks that rounding in the sine and cosine does not shift a pixel.
  const Case cases[] = {
    {"no rotation", 0.0, [](int r, int k) { return std::make_pair(r, k); }},
    {"half turn", M_PI, [](int r, int k) { return std::make_pair(4 - r, 4 - k); }},
    {"quarter turn", M_PI / 2, [](int r, int k) { return std::make_pair(k, 4 - r); }},
    {"full turn", 2 * M_PI, [](int r, int k) { return std::make_pair(r, k); }},
  };
  for (const auto interleave : {INTERLEAVE_FORMAT_TYPE_BIP, INTERLEAVE_FORMAT_TYPE_BSQ})
  {
    for (const Case& c : cases)
    {
      SCOPED_TRACE(std::string(c.what) + (interleave == INTERLEAVE_FORMAT_TYPE_BIP ? " BIP" : " BSQ"));
      // Pages of two rows, so that moving about the source reloads pages.
      FakeRasterElement source(rows, columns, bands, 1, interleave, 2);
      FakeRasterElement destination(rows, columns, bands, 1, interleave, 2);
      source.mDescriptor.mDataType = ENCODING_TYPE_INT1UBYTE;
      destination.mDescriptor.mDataType = ENCODING_TYPE_INT1UBYTE;
      fillSource(source, rows, columns, bands);
      RecordingProgress progress;
      bool abort = false;
      // The destination comes first and the source second. The angle is in radians, and the 0
      // after it is the value for pixels without a source.
      ASSERT_TRUE(RasterUtilities::rotate(&destination, &source, c.angle, 0, INTERPOLATION_TYPE_NEAREST_NEIGHBOR,
                                          &progress, &abort));
      for (unsigned int r = 0; r < rows; ++r)
      {
        for (unsigned int k = 0; k < columns; ++k)
        {
          const auto [sr, sc] = c.from(static_cast<int>(r), static_cast<int>(k));
          for (unsigned int b = 0; b < bands; ++b)
          {
            EXPECT_EQ(*destination.element(r, k, b), sourceValue(sr, sc, b)) << r << "," << k << "," << b;
          }
        }
      }
      // One update at the end, even for the sequential format, which works through the bands in
      // separate passes.
      EXPECT_EQ(destination.mUpdates, 1);
      // The fill value is recorded as a bad value on the destination, so that readers can tell
      // filled pixels from real ones.
      EXPECT_EQ(destination.mDescriptor.mBadValues, std::vector<int>{0});
      EXPECT_GT(source.mPageLoads, 0);
      // Two requests a pass, each taken over by its element.
      EXPECT_EQ(factory().mMade["DataRequest"], interleave == INTERLEAVE_FORMAT_TYPE_BIP ? 2 : 2 * bands);
      EXPECT_EQ(factory().mDisposed["DataRequest"], 0);
      ASSERT_FALSE(progress.mReports.empty());
      EXPECT_EQ(progress.mReports.front().text, "Calculating row shifts.");
      EXPECT_EQ(progress.mReports.back().text, "Warping rows.");
      // Progress is given by row index: the last of 5 rows has index 4, and 4 * 100 / 5 is 80. No
      // closing report follows.
      EXPECT_EQ(progress.mReports.back().percent, 80);
      // The fixture lives through the whole loop, so the counts have to start from zero for the
      // next case.
      factory().mMade.clear();
      factory().mDisposed.clear();
    }
  }
}

TEST_F(RasterUtilitiesTest, RotateFillsWhatComesFromOutside)
{
  // An eighth of a turn: the corners of the output come from outside the source.
  const unsigned int rows = 7, columns = 7;
  FakeRasterElement source(rows, columns, 1, 2, INTERLEAVE_FORMAT_TYPE_BSQ, 3);
  FakeRasterElement destination(rows, columns, 1, 2, INTERLEAVE_FORMAT_TYPE_BSQ, 3);
  // Two-byte signed elements, so that a negative fill value can be stored and the copying of wider
  // pixels is covered.
  source.mDescriptor.mDataType = ENCODING_TYPE_INT2SBYTES;
  destination.mDescriptor.mDataType = ENCODING_TYPE_INT2SBYTES;
  for (unsigned int r = 0; r < rows; ++r)
  {
    for (unsigned int c = 0; c < columns; ++c)
    {
      // One value everywhere: whatever is not 1 in the output must have come from the fill.
      const int16_t value = 1;
      std::memcpy(source.element(r, c, 0), &value, sizeof(value));
    }
  }
  FakeBadValues badValues;
  // With a bad values object on the descriptor, the fill value is put there. In the test before,
  // without one, it went into the descriptor's own list.
  destination.mDescriptor.mpBadValuesObject = &badValues;
  // Progress and abort flag are left out here; both are optional.
  ASSERT_TRUE(RasterUtilities::rotate(&destination, &source, M_PI / 4, -7, INTERPOLATION_TYPE_NEAREST_NEIGHBOR));
  EXPECT_EQ(badValues.mValues, std::vector<int>{-7});
  // Copies the bytes into an int16_t, as element() gives the address of raw bytes.
  auto at = [&destination](unsigned int r, unsigned int c) {
    int16_t value = 0;
    std::memcpy(&value, destination.element(r, c, 0), sizeof(value));
    return value;
  };
  // A corner is 3 * sqrt(2), about 4.24 pixels, from the centre. Turned by 45 degrees, it comes
  // from a point on an axis at that distance, and the source reaches only 3 pixels from its
  // centre.
  EXPECT_EQ(at(0, 0), -7);
  EXPECT_EQ(at(0, 6), -7);
  EXPECT_EQ(at(6, 0), -7);
  EXPECT_EQ(at(6, 6), -7);
  // The centre maps onto itself under any angle.
  EXPECT_EQ(at(3, 3), 1);
}

TEST_F(RasterUtilitiesTest, RotateFailures)
{
  // The source is fixed at 4 by 4 pixels with 2 bands of one byte. Only the destination varies,
  // and its data type follows the number of bytes, so a wider element is also described as one.
  auto makePair = [](EnumWrapper<InterleaveFormatTypeEnum> dstInterleave, unsigned int dstColumns,
                     unsigned int dstBytes) {
    auto source = std::make_unique<FakeRasterElement>(4, 4, 2, 1, INTERLEAVE_FORMAT_TYPE_BIP, 4);
    auto destination = std::make_unique<FakeRasterElement>(4, dstColumns, 2, dstBytes, dstInterleave, 4);
    source->mDescriptor.mDataType = ENCODING_TYPE_INT1UBYTE;
    destination->mDescriptor.mDataType = dstBytes == 1 ? ENCODING_TYPE_INT1UBYTE : ENCODING_TYPE_INT2UBYTES;
    return std::make_pair(std::move(source), std::move(destination));
  };
  // Returns an empty report when none was made, because calling back() on an empty vector is
  // undefined. The text comparison then fails normally instead.
  auto lastReport = [](const RecordingProgress& progress) {
    return progress.mReports.empty() ? RecordingProgress::Report{"", -1, LEVEL_PROGRESS} : progress.mReports.back();
  };

  {
    RecordingProgress progress;
    EXPECT_FALSE(RasterUtilities::rotate(nullptr, nullptr, 0, 0, INTERPOLATION_TYPE_NEAREST_NEIGHBOR, &progress));
    EXPECT_EQ(lastReport(progress).text, "Invalid cube");
    EXPECT_EQ(lastReport(progress).level, LEVEL_ERROR);
  }
  {
    auto [source, destination] = makePair(INTERLEAVE_FORMAT_TYPE_BIP, 4, 1);
    destination->mHasDescriptor = false;
    RecordingProgress progress;
    EXPECT_FALSE(RasterUtilities::rotate(destination.get(), source.get(), 0, 0, INTERPOLATION_TYPE_NEAREST_NEIGHBOR,
                                         &progress));
    EXPECT_EQ(lastReport(progress).text, "Unable to access the raster data descriptors.");
  }
  struct Incompatible
  {
    const char* what;
    EnumWrapper<InterleaveFormatTypeEnum> interleave;
    unsigned int columns;
    unsigned int bytes;
  };
  const Incompatible incompatible[] = {
    {"other interleave", INTERLEAVE_FORMAT_TYPE_BSQ, 4, 1},
    {"other size", INTERLEAVE_FORMAT_TYPE_BIP, 5, 1},
    {"wider elements", INTERLEAVE_FORMAT_TYPE_BIP, 4, 2}, // would copy past the pixels
  };
  for (const Incompatible& c : incompatible)
  {
    // A new pair for each case, so the accessor count below belongs to this case alone.
    auto [source, destination] = makePair(c.interleave, c.columns, c.bytes);
    RecordingProgress progress;
    EXPECT_FALSE(RasterUtilities::rotate(destination.get(), source.get(), 0, 0, INTERPOLATION_TYPE_NEAREST_NEIGHBOR,
                                         &progress))
      << c.what;
    EXPECT_EQ(lastReport(progress).text, "Destination cube is not compatible with source cube.") << c.what;
    // The mismatch has to be found before the destination's pixels are opened.
    EXPECT_EQ(destination->mAccessorsMade, 0);
  }
  // Bilinear is a known method that is not supported here, and the empty wrapper is no method at
  // all. Both must end in the same message.
  for (const auto interpolation : {EnumWrapper<InterpolationTypeEnum>(INTERPOLATION_TYPE_BILINEAR),
                                   EnumWrapper<InterpolationTypeEnum>()})
  {
    auto [source, destination] = makePair(INTERLEAVE_FORMAT_TYPE_BIP, 4, 1);
    // Fills the destination with a pattern, so that a single written byte would lower the count
    // below.
    std::fill(destination->mData.begin(), destination->mData.end(), 0xAB);
    RecordingProgress progress;
    EXPECT_FALSE(RasterUtilities::rotate(destination.get(), source.get(), 0.3, 0, interpolation, &progress));
    EXPECT_EQ(lastReport(progress).text, "Invalid or unsupported interpolation method.");
    EXPECT_EQ(std::count(destination->mData.begin(), destination->mData.end(), 0xAB),
              static_cast<long>(destination->mData.size())); // no pixel written
  }
  {
    auto [source, destination] = makePair(INTERLEAVE_FORMAT_TYPE_BIP, 4, 1);
    RecordingProgress progress;
    // Set before the call, so the rotation has to notice it while working and stop with the abort
    // level rather than an error.
    bool abort = true;
    EXPECT_FALSE(RasterUtilities::rotate(destination.get(), source.get(), 0, 0, INTERPOLATION_TYPE_NEAREST_NEIGHBOR,
                                         &progress, &abort));
    EXPECT_EQ(lastReport(progress).text, "Aborted by user.");
    EXPECT_EQ(lastReport(progress).level, LEVEL_ABORTED);
  }
  {
    auto [source, destination] = makePair(INTERLEAVE_FORMAT_TYPE_BIP, 4, 1);
    // The compatibility check passes, and the failure comes only when the pixels are about to be
    // accessed.
    destination->mRefuseAccessors = true;
    RecordingProgress progress;
    EXPECT_FALSE(RasterUtilities::rotate(destination.get(), source.get(), 0, 0, INTERPOLATION_TYPE_NEAREST_NEIGHBOR,
                                         &progress));
    EXPECT_EQ(lastReport(progress).text, "Error copying data.");
  }
  {
    auto [source, destination] = makePair(INTERLEAVE_FORMAT_TYPE_BIP, 4, 1);
    factory().mRefused.insert("DataRequest");
    EXPECT_FALSE(RasterUtilities::rotate(destination.get(), source.get(), 0, 0, INTERPOLATION_TYPE_NEAREST_NEIGHBOR));
    // Exactly one report also shows that the failures above, which share this fixture, went to the
    // progress object and made no verification report.
    ASSERT_EQ(mVerifications.size(), 1u);
    EXPECT_EQ(mVerifications[0], verification("pSrcRequest.get() && pDstRequest.get()", 1501));
  }
}

TEST_F(RasterUtilitiesTest, DescriptorsAndElementsThroughTheModelServices)
{
  FakeModelServices& model = mConnection.mModel;
  FakeRasterElement parent(1, 1, 1, 1, INTERLEAVE_FORMAT_TYPE_BIP, 1);
  std::unique_ptr<RasterDataDescriptor> descriptor(RasterUtilities::generateRasterDataDescriptor(
    "cube", &parent, 4, 3, 2, INTERLEAVE_FORMAT_TYPE_BSQ, ENCODING_TYPE_FLT4BYTES, PROCESSING_LOCATION_ON_DISK));
  ASSERT_NE(descriptor, nullptr);
  ASSERT_EQ(model.mRequests.size(), 1u);
  EXPECT_EQ(model.mRequests[0].name, "cube");
  EXPECT_EQ(model.mRequests[0].type, "RasterElement");
  EXPECT_EQ(model.mRequests[0].parent, &parent);
  // Only the original numbers are set. The new descriptor does not claim that anything is loaded
  // or lies in a file, even with an on-disk location.
  EXPECT_EQ(descriptor->getRows(), RasterUtilities::generateDimensionVector(4, true, false, false));
  EXPECT_EQ(descriptor->getColumns(), RasterUtilities::generateDimensionVector(3, true, false, false));
  EXPECT_EQ(descriptor->getBands(), RasterUtilities::generateDimensionVector(2, true, false, false));
  EXPECT_EQ(descriptor->getInterleaveFormat(), EnumWrapper<InterleaveFormatTypeEnum>(INTERLEAVE_FORMAT_TYPE_BSQ));
  EXPECT_EQ(descriptor->getDataType(), EnumWrapper<EncodingTypeEnum>(ENCODING_TYPE_FLT4BYTES));
  EXPECT_EQ(descriptor->getProcessingLocation(), EnumWrapper<ProcessingLocationEnum>(PROCESSING_LOCATION_ON_DISK));

  // The shorter form has neither band count nor interleave, and stands for one band interleaved by
  // pixel.
  std::unique_ptr<RasterDataDescriptor> single(RasterUtilities::generateRasterDataDescriptor(
    "band", nullptr, 2, 2, ENCODING_TYPE_INT1UBYTE, PROCESSING_LOCATION_IN_MEMORY));
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->getBandCount(), 1u);
  EXPECT_EQ(single->getInterleaveFormat(), EnumWrapper<InterleaveFormatTypeEnum>(INTERLEAVE_FORMAT_TYPE_BIP));

  // A descriptor of another kind is given back rather than left behind.
  model.mMakesSignatures = true;
  EXPECT_EQ(RasterUtilities::generateRasterDataDescriptor("s", nullptr, 1, 1, ENCODING_TYPE_INT1UBYTE,
                                                          PROCESSING_LOCATION_IN_MEMORY),
            nullptr);
  EXPECT_EQ(model.mDescriptorsDisposed, 1);
  model.mMakesSignatures = false;

  // An element in memory gets its storage; the descriptor is destroyed once the element exists.
  model.mDescriptorsDisposed = 0;
  std::unique_ptr<RasterElement> element(
    RasterUtilities::createRasterElement("e", 3, 2, ENCODING_TYPE_INT2SBYTES, true));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(model.mDescriptorsDisposed, 1);
  EXPECT_EQ(element->getDataDescriptor()->getRowCount(), 3u);
  EXPECT_EQ(element->getDataDescriptor()->getProcessingLocation(),
            EnumWrapper<ProcessingLocationEnum>(PROCESSING_LOCATION_IN_MEMORY));
  std::unique_ptr<RasterElement> onDiskElement(RasterUtilities::createRasterElement(
    "d", 3, 2, 2, ENCODING_TYPE_INT2SBYTES, INTERLEAVE_FORMAT_TYPE_BIL, false));
  // False as the last argument selects on-disk processing, where the call before asked for memory.
  ASSERT_NE(onDiskElement, nullptr);
  EXPECT_EQ(onDiskElement->getDataDescriptor()->getProcessingLocation(),
            EnumWrapper<ProcessingLocationEnum>(PROCESSING_LOCATION_ON_DISK));

  // Storage that cannot be made: the element is destroyed and nothing is returned.
  model.mElementsCreateStorage = false;
  // The model services still make the element; only its storage fails, so the element has to be
  // given back.
  EXPECT_EQ(RasterUtilities::createRasterElement("f", 3, 2, ENCODING_TYPE_INT2SBYTES, true), nullptr);
  // The elements made earlier are held by unique_ptrs and do not pass through disposeElement, so
  // the one counted is the failed one.
  EXPECT_EQ(model.mElementsDisposed, 1);

  // Caller data goes with the location value 3 only, and is handed over with its ownership flag.
  char data[6] = {};
  const auto callerLocation = static_cast<ProcessingLocationEnum>(3);
  // The ownership flag is false because the array is on the stack and must not be freed by the
  // element.
  std::unique_ptr<RasterElement> withData(RasterUtilities::createRasterElement(
    "g", 3, 2, 1, ENCODING_TYPE_INT1UBYTE, callerLocation, INTERLEAVE_FORMAT_TYPE_BIP, nullptr, data, false));
  ASSERT_NE(withData, nullptr);
  EXPECT_EQ(static_cast<FakeRasterElement*>(withData.get())->mpRawData, data);
  EXPECT_FALSE(static_cast<FakeRasterElement*>(withData.get())->mTookOwnership);
  const size_t requestsBefore = model.mRequests.size();
  // The flag is true here, yet the refused call must leave the array alone, since it is not heap
  // memory.
  EXPECT_EQ(RasterUtilities::createRasterElement("h", 3, 2, 1, ENCODING_TYPE_INT1UBYTE, PROCESSING_LOCATION_IN_MEMORY,
                                                 INTERLEAVE_FORMAT_TYPE_BIP, nullptr, data, true),
            nullptr);
  EXPECT_EQ(model.mRequests.size(), requestsBefore); // refused before anything is made

  // Works in the middle of a test because the utilities are expected to ask the connection again.
  // Both ways of making something then give null.
  mConnection.mHasModelServices = false;
  EXPECT_EQ(RasterUtilities::createRasterElement("i", 3, 2, ENCODING_TYPE_INT1UBYTE, true), nullptr);
  EXPECT_EQ(RasterUtilities::generateRasterDataDescriptor("j", nullptr, 1, 1, ENCODING_TYPE_INT1UBYTE,
                                                          PROCESSING_LOCATION_IN_MEMORY),
            nullptr);
}

TEST_F(RasterUtilitiesTest, UnchippedDescriptorDescribesTheWholeFile)
{
  // A chip of rows 2 to 4 of a file of 6 rows, 3 columns and 2 bands.
  FakeRasterElement element(3, 3, 2, 4, INTERLEAVE_FORMAT_TYPE_BIP, 3);
  element.mDescriptor.mDataType = ENCODING_TYPE_FLT4BYTES;
  // A list of two, to show below that the permitted types are carried over along with the current
  // one.
  element.mDescriptor.mValidTypes = {ENCODING_TYPE_FLT4BYTES, ENCODING_TYPE_FLT8BYTES};
  FakeRasterFileDescriptor file;
  // All three kinds of number are valid here, so the result can show that only the active ones are
  // dropped.
  file.mRows = RasterUtilities::generateDimensionVector(6, true, true, true);
  file.mColumns = RasterUtilities::generateDimensionVector(3, true, true, true);
  file.mBands = RasterUtilities::generateDimensionVector(2, true, true, true);
  // Differs from the interleave of the element, so the result shows that the file's layout is the
  // one used.
  file.mInterleave = INTERLEAVE_FORMAT_TYPE_BIL;
  file.mFilename = "whole.raw";
  element.mDescriptor.setFileDescriptor(&file);

  // Takes rows, columns, bands and interleave from the file descriptor and the data type from the
  // element. The caller owns the result.
  std::unique_ptr<RasterDataDescriptor> unchipped(RasterUtilities::generateUnchippedRasterDataDescriptor(&element));
  ASSERT_NE(unchipped, nullptr);
  ASSERT_EQ(mConnection.mModel.mRequests.size(), 1u);
  EXPECT_EQ(mConnection.mModel.mRequests[0].name, "TempImport");
  EXPECT_EQ(mConnection.mModel.mRequests[0].type, "RasterElement");
  EXPECT_EQ(mConnection.mModel.mRequests[0].parent, &element);
  // Original and on-disk numbers without active ones: the descriptor covers all 6 rows of the
  // file, not just the 3 that are loaded.
  const std::vector<DimensionDescriptor> rows = RasterUtilities::generateDimensionVector(6, true, false, true);
  EXPECT_EQ(unchipped->getRows(), rows);
  EXPECT_EQ(unchipped->getColumns(), RasterUtilities::generateDimensionVector(3, true, false, true));
  EXPECT_EQ(unchipped->getInterleaveFormat(), EnumWrapper<InterleaveFormatTypeEnum>(INTERLEAVE_FORMAT_TYPE_BIL));
  EXPECT_EQ(unchipped->getDataType(), EnumWrapper<EncodingTypeEnum>(ENCODING_TYPE_FLT4BYTES));
  EXPECT_EQ(unchipped->getValidDataTypes().size(), 2u);
  EXPECT_EQ(unchipped->getProcessingLocation(),
            EnumWrapper<ProcessingLocationEnum>(PROCESSING_LOCATION_ON_DISK_READ_ONLY));
  const auto* unchippedFile = dynamic_cast<const RasterFileDescriptor*>(unchipped->getFileDescriptor());
  ASSERT_NE(unchippedFile, nullptr);
  // The file descriptor inside the result loses its active numbers too. This is done on a copy, as
  // the checks on the original show.
  EXPECT_EQ(unchippedFile->getRows(), rows);
  EXPECT_EQ(unchippedFile->getFilename(), "whole.raw");
  EXPECT_EQ(file.mRows.size(), 6u);
  EXPECT_TRUE(file.mRows[0].isActiveNumberValid()); // the element's own file descriptor is untouched

  // An element without a raster file descriptor, or no element, gives null without a report, as
  // there is no file to describe.
  FakeRasterElement withoutFile(1, 1, 1, 1, INTERLEAVE_FORMAT_TYPE_BIP, 1);
  EXPECT_EQ(RasterUtilities::generateUnchippedRasterDataDescriptor(&withoutFile), nullptr);
  EXPECT_EQ(RasterUtilities::generateUnchippedRasterDataDescriptor(nullptr), nullptr);
  EXPECT_TRUE(mVerifications.empty());

  // Now the element is good but no descriptor can be made, and this failure is reported.
  mConnection.mHasModelServices = false;
  EXPECT_EQ(RasterUtilities::generateUnchippedRasterDataDescriptor(&element), nullptr);
  ASSERT_EQ(mVerifications.size(), 1u);
  EXPECT_EQ(mVerifications[0], verification("pNewDescriptor.get() != __null", 723));
}
