/*
 * Exercises the session manager on real files: locking, saving, the index file, creating and
 * restoring items, and closing. The fixture gives each test a scratch folder and recorders for
 * verification reports, progress and signals, and swaps the ModuleManager's connection for the
 * length of the test. The manager itself is one object for the whole process, so the tests balance
 * their locks, detach slots that point to local objects and clear the plug-ins they load. Closing
 * cannot be undone that way, since the name is gone afterwards, so that test runs alone in its
 * process.
 */
#include "ConnectionManager.h"
#include "ModuleManager.h"
#include "PlugInDescriptorImp.h"
#include "PlugInManagerServicesImp.h"
#include "PmTestSupport.h"
#include "RunAloneSupport.h"
#include "Service.h"
#include "SessionItemImp.h"
#include "SessionManagerImp.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "../../Base/tests/SpecialFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// A file that cannot be opened reads as "" just like an empty one, so a test expecting "" has to
// show separately that the file exists.
std::string contents(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces what the file held. The stream is a temporary, closed at the end of the statement, so
// the text is on disk before the next step of the test. Missing folders are not created.
void writeFile(const std::string& path, const std::string& text)
{
  std::ofstream(path) << text;
}

class Sessions : public ::testing::Test
{
protected:
  // The ModuleManager outlives the test, so its former connection is kept here and put back in
  // TearDown(), also when a test ends early on a failed ASSERT.
  void SetUp() override
  {
    mpPreviousConnection = ModuleManager::instance()->getConnection();
    ModuleManager::instance()->setConnection(ConnectionManager::instance());
    mFolder = pmtest::scratchFolder(pmtest::testName());
  }
  void TearDown() override { ModuleManager::instance()->setConnection(mpPreviousConnection); }

  External* mpPreviousConnection = nullptr;

  // The one instance of the process: its lock count, name and attached slots carry over from test
  // to test.
  static SessionManagerImp& manager() { return *SessionManagerImp::instance(); }

  std::string mFolder;
  pmtest::VerificationRecorder mReports;
  pmtest::RecordingProgress mProgress;
  pmtest::SignalRecorder mSignals;
};

// Serves both as the list to attach to and as the expected order of arrival, so the order of its
// entries matters.
const std::vector<std::string> sSaveSignals = {SessionManager::signalAboutToSaveSession(),
                                              SessionManager::signalSessionSaved()};
} // namespace

TEST_F(Sessions, OneManagerNamedByAUniqueId)
{
  SessionManager* pFirst = Service<SessionManager>().get();
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst, Service<SessionManager>().get());
  EXPECT_EQ(pFirst, static_cast<SessionManager*>(&manager()));
  // Holds only while no session has been closed in this process: close() leaves the name empty for
  // good, which is why the test that closes one runs alone.
  const std::string name = pFirst->getName();
  EXPECT_EQ(name.size(), 38u);
  EXPECT_EQ(name.front(), '{');
  EXPECT_EQ(pFirst->getName(), name);
  EXPECT_TRUE(manager().isKindOf("SessionManager"));
  EXPECT_TRUE(manager().isKindOf("Subject"));
  EXPECT_FALSE(manager().isSessionLoading());
}

TEST_F(Sessions, SaveLocksNest)
{
  // If the count went to -1 here, the two locks and one unlock below would end at 0 and the
  // session would look unlocked; held at 0, they end at 1 and it is still locked.
  manager().unlockSessionSave(); // unmatched: stays at 0
  EXPECT_FALSE(manager().isSessionSaveLocked());
  manager().lockSessionSave();
  manager().lockSessionSave();
  manager().unlockSessionSave();
  EXPECT_TRUE(manager().isSessionSaveLocked());

  mSignals.attachTo(manager(), sSaveSignals);
  const std::string file = mFolder + "/locked.ses";
  // The lock is checked before anything else happens: no signal, no progress report and no session
  // folder, which for "locked.ses" would be "locked.sessionDir".
  SessionManager::SaveResult result = manager().serialize(file, &mProgress);
  EXPECT_EQ(result.first, SessionManager::STATUS_LOCKED);
  EXPECT_TRUE(result.second.empty());
  EXPECT_TRUE(mSignals.mNames.empty());
  EXPECT_TRUE(mProgress.mReports.empty());
  EXPECT_FALSE(fs::exists(mFolder + "/locked.sessionDir"));

  // Brings the count back to 0; a lock left over would make the saves of later tests return
  // STATUS_LOCKED.
  manager().unlockSessionSave();
  EXPECT_FALSE(manager().isSessionSaveLocked());
}

TEST_F(Sessions, FailedSaveLosesNothing)
{
  // An earlier session: its index and an item file must survive a save that fails.
  const std::string file = mFolder + "/a.b.ses";
  writeFile(file, "earlier index");
  // Only the last extension is replaced: "a.b.ses" belongs to "a.b.sessionDir", not to
  // "a.sessionDir".
  fs::create_directory(mFolder + "/a.b.sessionDir");
  writeFile(mFolder + "/a.b.sessionDir/{x}.sessionItem", "earlier item");
  writeFile(mFolder + "/a.b.sessionDir/notes.txt", "the user's notes");

  mSignals.attachTo(manager(), sSaveSignals);
  SessionManager::SaveResult result = manager().serialize(file, &mProgress);
  EXPECT_EQ(result.first, SessionManager::STATUS_FAILURE);
  EXPECT_TRUE(result.first.isValid());

  EXPECT_EQ(contents(file), "earlier index");
  EXPECT_EQ(contents(mFolder + "/a.b.sessionDir/{x}.sessionItem"), "earlier item");
  EXPECT_EQ(contents(mFolder + "/a.b.sessionDir/notes.txt"), "the user's notes");

  // A save that fails still sends both signals, so listeners that prepared for the save also learn
  // that it has ended.
  EXPECT_EQ(mSignals.mNames, sSaveSignals);
  typedef std::pair<SessionManager::SerializationStatus, std::string> Outcome;
  // The value at index 1 belongs to the second signal, the one for the saved session. The cast of
  // a pointer gives null unless the stored type is exactly this pair, so listeners depend on the
  // pair's types.
  const Outcome* pOutcome = boost::any_cast<Outcome>(&mSignals.mValues[1]);
  ASSERT_NE(pOutcome, nullptr);
  EXPECT_EQ(pOutcome->first, SessionManager::STATUS_FAILURE);
  EXPECT_TRUE(pOutcome->second.empty());

  ASSERT_EQ(mProgress.mReports.size(), 2u);
  EXPECT_EQ(mProgress.mReports[0].text, "Creating index file...");
  EXPECT_EQ(mProgress.mReports[0].percent, 0);
  // The closing report reads "Done." at 100 percent even after a failure; only its level tells the
  // two apart.
  EXPECT_EQ(mProgress.mReports[1].text, "Done.");
  EXPECT_EQ(mProgress.mReports[1].percent, 100);
  EXPECT_EQ(mProgress.mReports[1].level, LEVEL_ERROR);
  EXPECT_FALSE(manager().isSessionSaving());
}

TEST_F(Sessions, FailedSaveTakesAwayOnlyTheFoldersItMade)
{
  const std::string file = mFolder + "/new/deeper/s.ses";
  // A null progress is accepted. It also keeps this save out of mProgress, so the count further
  // down covers the second save alone.
  EXPECT_EQ(manager().serialize(file, nullptr).first, SessionManager::STATUS_FAILURE);
  // Neither of the two missing levels, "new" and "new/deeper", may be left behind, while the
  // folder that was there before stays.
  EXPECT_FALSE(fs::exists(mFolder + "/new"));
  EXPECT_TRUE(fs::exists(mFolder));

  // A session folder that cannot be made: no "Done." report.
  writeFile(mFolder + "/plain", "a file where a folder would go");
  // The path needs a folder where a plain file stands, so the save stops after its first report
  // and must leave that file as it was.
  EXPECT_EQ(manager().serialize(mFolder + "/plain/s.ses", &mProgress).first, SessionManager::STATUS_FAILURE);
  ASSERT_EQ(mProgress.mReports.size(), 1u);
  EXPECT_EQ(contents(mFolder + "/plain"), "a file where a folder would go");
}

TEST_F(Sessions, ItemFilesAndObsoleteOnes)
{
  SessionManagerImp::IndexFileItem empty;
  EXPECT_EQ(manager().getPathForItem("d", empty), "d/.sessionItem");
  PlugInDescriptorImp x("x", nullptr);
  std::vector<SessionManagerImp::IndexFileItem> items(2);
  // Built from a descriptor, the entry takes over its id "x" and refers to it; the next entry gets
  // only an id.
  items[0] = SessionManagerImp::IndexFileItem(&x);
  items[1].itemId = "y";
  EXPECT_EQ(manager().getPathForItem("d", items[0]), "d/x.sessionItem");

  writeFile(mFolder + "/x.sessionItem", "x");
  writeFile(mFolder + "/y.sessionItem", "y");
  writeFile(mFolder + "/notes.txt", "notes");
  // Being listed by id does not keep a file: "y" is in the list, but its entry has no session
  // item, so its file goes. Files with another extension are not touched.
  manager().deleteObsoleteFiles(mFolder, items);
  EXPECT_TRUE(fs::exists(mFolder + "/x.sessionItem"));
  EXPECT_FALSE(fs::exists(mFolder + "/y.sessionItem"));
  EXPECT_TRUE(fs::exists(mFolder + "/notes.txt"));

  EXPECT_THROW(manager().readIndexFile(mFolder + "/x.sessionItem"), SessionManagerImp::Failure);
  EXPECT_TRUE(manager().open("anything", nullptr));
  EXPECT_EQ(manager().getSessionItem("x"), nullptr);
}

// The index file is saved as every file of the user's is: a complete new file replaces the old
// one, which another name of the old file (a hard link, a backup) keeps; a folder, device or
// pipe in its place is never written or replaced.
TEST_F(Sessions, IndexFileIsReplacedWholeNeverWrittenInPlace)
{
  const std::string index = mFolder + "/run.session";
  writeFile(index, "an earlier index");
  // A mode set on purpose, to show below that the new file takes over the permissions of the one
  // it replaces.
  ASSERT_EQ(::chmod(index.c_str(), 0640), 0);
  // Both names now refer to the same file. Writing in place would change the backup too; putting a
  // new file under the index name leaves it with the old text.
  ASSERT_EQ(::link(index.c_str(), (mFolder + "/backup.session").c_str()), 0);
  EXPECT_TRUE(manager().writeIndexFile(index, {}));
  // No items give an empty index. The stat() below shows that the file is there and not merely
  // unreadable.
  EXPECT_EQ(contents(index), "");
  EXPECT_EQ(contents(mFolder + "/backup.session"), "an earlier index");
  struct stat st{};
  ASSERT_EQ(::stat(index.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  EXPECT_TRUE(manager().writeIndexFile(mFolder + "/new.session", {}));
  EXPECT_TRUE(fs::is_regular_file(mFolder + "/new.session"));
  // The folders above an index file are not created here; a missing one makes the write fail.
  EXPECT_FALSE(manager().writeIndexFile(mFolder + "/no/such/folder/x.session", {}));

  for (specialfiles::Kind kind : specialfiles::allKinds())
  {
    const std::string path = mFolder + "/special" + std::to_string(int(kind));
    // A kind that cannot be made on this system is passed over, not counted as a failure.
    if (!specialfiles::makeOrNote(path, kind))
    {
      continue;
    }
    EXPECT_FALSE(manager().writeIndexFile(path, {})) << specialfiles::name(kind);
    EXPECT_TRUE(specialfiles::unchanged(path, kind)) << specialfiles::name(kind);
  }
  // Nothing but the files above: no temporary file is left.
  size_t entries = 0;
  // A leading dot is taken as the mark of a leftover temporary file.
  for (const auto& entry : fs::directory_iterator(mFolder))
  {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    ++entries;
  }
  // The three are run.session, backup.session and new.session. How many special files were made
  // varies, so this is a lower bound.
  EXPECT_GE(entries, 3u);
}

TEST_F(Sessions, CreatingItemsStopsAtAnUnknownKind)
{
  std::vector<SessionManagerImp::IndexFileItem> items(3);
  // The part before the slash selects the creator. This kind is known but its plug-in is not, so
  // the item gets a warning and the loop goes on; "Foo" has no creator, which is reported as a
  // failed verification and ends the loop. "View" is never reached, hence two progress reports and
  // not three.
  items[0].itemType = "PlugInInstance/NoSuchPlugIn";
  items[0].itemName = "first";
  items[1].itemType = "Foo";
  items[2].itemType = "View";
  manager().createSessionItems(items, &mProgress);

  EXPECT_EQ(mReports.texts(), std::vector<std::string>{"pNode != creators.end()"});
  ASSERT_EQ(mProgress.mReports.size(), 2u);
  EXPECT_EQ(mProgress.mReports[0].text, "Creating session items...");
  EXPECT_EQ(mProgress.mReports[1].text, "Error creating:\n  PlugInInstance/NoSuchPlugIn\nNamed:\n  first");
  EXPECT_EQ(mProgress.mReports[1].level, LEVEL_WARNING);
  for (const auto& item : items)
  {
    EXPECT_EQ(item.sessionItem, nullptr);
  }

  mReports.clear();
  PlugInDescriptorImp item("id", nullptr);
  manager().destroyFailedSessionItem("Bogus/kind", &item);
  // Only "Bogus" is reported. "Module" is a known kind whose item is left alone, which matters
  // here because the item lives on the stack.
  manager().destroyFailedSessionItem("Module", &item);
  EXPECT_EQ(mReports.texts(), std::vector<std::string>{"pNode != destroyers.end()"});
}

TEST_F(Sessions, CloseClearsThePlugInsAndTheName)
{
  // The session keeps no name after the close, for the rest of the process.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  // Loads the modules first, so that the count of 0 after the close means something.
  PlugInManagerServicesImp::instance()->buildPlugInList(std::string());
  ASSERT_FALSE(PlugInManagerServicesImp::instance()->getModuleDescriptors().empty());

  struct Watcher
  {
    // Runs for both signals and overwrites the values each time, so after the close they describe
    // the moment of the second signal; only the names add up.
    void closed(Subject&, const std::string& name, const boost::any&)
    {
      names.push_back(name);
      sessionName = SessionManagerImp::instance()->getName();
      locked = SessionManagerImp::instance()->isSessionSaveLocked();
      modules = PlugInManagerServicesImp::instance()->getModuleDescriptors().size();
    }
    std::vector<std::string> names;
    // The starting values differ from the expected ones, so a slot that was never called cannot
    // pass for a good result.
    std::string sessionName = "unset";
    bool locked = false;
    size_t modules = 99;
  } watcher;
  manager().attach(SessionManager::signalClosed(), Slot(&watcher, &Watcher::closed));
  manager().attach(SessionManagerImp::signalSessionFullyClosed(), Slot(&watcher, &Watcher::closed));

  manager().close();
  EXPECT_EQ(watcher.names,
            (std::vector<std::string>{SessionManager::signalClosed(), SessionManagerImp::signalSessionFullyClosed()}));
  // When the session is fully closed, the name and the modules are already gone but saving is
  // still locked, so a listener cannot save a half-cleared session. The lock is released before
  // close() returns.
  EXPECT_EQ(watcher.sessionName, "");
  EXPECT_TRUE(watcher.locked);
  EXPECT_EQ(watcher.modules, 0u);
  EXPECT_FALSE(manager().isSessionSaveLocked());
  EXPECT_EQ(manager().getName(), "");
  // The watcher is a local object and the manager lives on, so its slots must not outlast the
  // test.
  manager().detach(SessionManager::signalClosed(), Slot(&watcher, &Watcher::closed));
  manager().detach(SessionManagerImp::signalSessionFullyClosed(), Slot(&watcher, &Watcher::closed));
}

TEST_F(Sessions, RestoredItemsArePlugInsAndTheirDescriptors)
{
  PlugInManagerServicesImp::setPlugInDirectory(mFolder);
  pmtest::installModule("GoodModule", mFolder + "/GoodModule.so");
  PlugInManagerServicesImp& plugIns = *PlugInManagerServicesImp::instance();
  plugIns.buildPlugInList(mFolder);

  std::vector<SessionManagerImp::IndexFileItem> items(3);
  // A descriptor is looked up, not made: the entry gets the very object that the plug-in manager
  // holds, so GoodPlugIn has to be in the list built above.
  items[0].itemType = "PlugInDescriptor/GoodPlugIn";
  items[1].itemType = "PlugInInstance/SecondPlugIn";
  // The saved id is given to the new instance, but the saved name is not: the item is called
  // "SecondPlugIn", not "second".
  items[1].itemId = "{restored-instance}";
  items[1].itemName = "second";
  items[2].itemType = "PlugInInstance"; // no plug-in named: nothing to make
  manager().createSessionItems(items, &mProgress);

  ASSERT_NE(items[0].sessionItem, nullptr);
  EXPECT_EQ(items[0].sessionItem, static_cast<SessionItem*>(plugIns.getPlugInDescriptor("GoodPlugIn")));
  ASSERT_NE(items[1].sessionItem, nullptr);
  EXPECT_EQ(items[1].sessionItem->getId(), "{restored-instance}");
  EXPECT_EQ(items[1].sessionItem->getName(), "SecondPlugIn");
  EXPECT_EQ(items[2].sessionItem, nullptr);
  EXPECT_EQ(plugIns.getPlugInInstances("SecondPlugIn").size(), 1u);

  // Restoring fails item by item, with a warning for each item that exists.
  mProgress.mReports.clear();
  // Fills the manager's map from the entries before the restoring starts.
  manager().populateItemMap(items);
  manager().restoreSessionItems(items, &mProgress);
  size_t warnings = 0;
  for (const auto& report : mProgress.mReports)
  {
    warnings += report.level == LEVEL_WARNING ? 1 : 0;
  }
  // Three entries, but the third has no session item and is passed over, so two warnings.
  EXPECT_EQ(warnings, 2u);

  // A failed instance goes back to the plug-in manager; descriptors stay.
  manager().destroyFailedSessionItem(items[1].itemType, items[1].sessionItem);
  // From here on items[1].sessionItem points to a destroyed instance and must not be used; the
  // descriptor in items[0] is still valid.
  manager().destroyFailedSessionItem(items[0].itemType, items[0].sessionItem);
  EXPECT_TRUE(plugIns.getPlugInInstances("SecondPlugIn").empty());
  EXPECT_NE(plugIns.getPlugInDescriptor("GoodPlugIn"), nullptr);
  mReports.clear();
  manager().destroyPlugInInstance(items[0].sessionItem); // a descriptor is no instance
  EXPECT_EQ(mReports.texts(), std::vector<std::string>{"pPlugIn != __null"});

  // Unloads the test's modules and resets the directory, so that later tests do not find plug-ins
  // from this scratch folder.
  plugIns.clear();
  PlugInManagerServicesImp::setPlugInDirectory(std::string());
}
