/*
 * Pins how a session item handles its id, its name and the display name derived from it, its
 * property pages and its context menu actions. The items are built directly, without a session
 * manager. File name display is the thread through the middle tests: while it is on, the display
 * name follows the name, and rename() switches it according to whether the new name is an existing
 * file. Cases that depend on folders or files on disk use a scratch folder per test.
 */
#include "PmTestSupport.h"
#include "SessionItemImp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace
{
// One row of the display table: the name given to the item and the two texts expected from it.
// Empty texts mean that no file name display could be derived.
struct DisplayCase
{
  std::string name;
  std::string displayName;
  std::string displayText;
};
} // namespace

TEST(SessionItem, IdIsFixedOnceRead)
{
  SessionItemImp item("first");
  EXPECT_TRUE(item.setId(SessionItemId("second")));
  EXPECT_EQ(item.getId(), "second");
  // The first getId() has locked the id, so this change is refused and the value stays "second".
  EXPECT_FALSE(item.setId(SessionItemId("third")));
  EXPECT_EQ(item.getId(), "second");
}

TEST(SessionItem, EmptyIdIsReportedButTheItemIsBuilt)
{
  // Has to exist before the items, because the reports come from their constructors: one for each
  // item with an empty id, whichever constructor is used.
  pmtest::VerificationRecorder recorder;
  SessionItemImp one("");
  SessionItemImp two("", "/tmp/x");
  EXPECT_EQ(recorder.texts(), (std::vector<std::string>{"mId.empty() == false", "mId.empty() == false"}));
  EXPECT_EQ(two.getName(), "/tmp/x");
  EXPECT_TRUE(two.getDisplayName().empty()); // no display computed without an id
}

TEST(SessionItem, UniqueIdsAreBracedLowerCaseUuids)
{
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i)
  {
    const std::string id = SessionItemImp::generateUniqueId();
    // A UUID is 36 characters long; the two braces make 38.
    ASSERT_EQ(id.size(), 38u);
    EXPECT_EQ(id.front(), '{');
    EXPECT_EQ(id.back(), '}');
    // In a bare UUID the hyphens stand at 8, 13, 18 and 23; the opening brace moves each by one.
    for (size_t pos : {9u, 14u, 19u, 24u})
    {
      EXPECT_EQ(id[pos], '-');
    }
    EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(SessionItem, FileNameDisplayFindsTheLongestExistingDirectory)
{
  const std::string root = pmtest::scratchFolder("display");
  std::filesystem::create_directories(root + "/data");

  // The display name is what remains after the longest leading directory that exists. "nowhere"
  // does not exist below root, so the second row is cut at root and keeps
  // "nowhere/deeper/model.step"; "/top.step" is cut at "/". Names that do not start with "/" get
  // no display, and that includes the Windows path.
  const std::vector<DisplayCase> cases = {
    {root + "/data/model.step", "model.step", root + "/data/model.step"},
    {root + "/nowhere/deeper/model.step", "nowhere/deeper/model.step", root + "/nowhere/deeper/model.step"},
    {"C:\\data\\model.step", "", ""},
    {"model.step", "", ""},
    {"abc/def", "", ""},
    {"/top.step", "top.step", "/top.step"},
  };
  for (const DisplayCase& c : cases)
  {
    SessionItemImp item("id", c.name);
    EXPECT_EQ(item.getDisplayName(), c.displayName) << c.name;
    EXPECT_EQ(item.getDisplayText(), c.displayText) << c.name;
    // With true, getDisplayName() falls back to the plain name when there is no display name.
    EXPECT_EQ(item.getDisplayName(true), c.displayName.empty() ? c.name : c.displayName) << c.name;
  }
}

TEST(SessionItem, NameChangesFollowTheFileNameDisplaySwitch)
{
  const std::string root = pmtest::scratchFolder("switch");
  SessionItemImp item("id", root + "/a.txt");
  EXPECT_EQ(item.getDisplayName(), "a.txt");

  // An empty name is ignored, not stored.
  item.setName("");
  EXPECT_EQ(item.getName(), root + "/a.txt");

  item.setFilenameDisplay(false);
  item.setName(root + "/b.txt");
  EXPECT_EQ(item.getDisplayName(), "a.txt"); // kept as it was while the display is off
  // Switching the display on recomputes it from the current name, which changed while it was off.
  item.setFilenameDisplay(true);
  EXPECT_EQ(item.getDisplayName(), "b.txt");
}

TEST(SessionItem, RenameSwitchesTheDisplayByWhetherTheNameIsAFile)
{
  const std::string root = pmtest::scratchFolder("rename");
  const std::string file = root + "/present.dat";
  std::ofstream(file) << "x";

  SessionItemImp item("id", "plain");
  std::string error = "untouched";
  // Starts from off, so that the first rename() has to switch the display on, the case in which
  // the display name is computed and kept.
  item.setFilenameDisplay(false);
  EXPECT_TRUE(item.rename(file, error));
  EXPECT_TRUE(item.hasFilenameDisplay());
  EXPECT_EQ(item.getDisplayName(), "present.dat");
  EXPECT_EQ(error, "untouched");

  // Already on: the name's recomputation comes first, then the display name is cleared.
  const std::string other = root + "/other.dat";
  std::ofstream(other) << "y";
  EXPECT_TRUE(item.rename(other, error));
  EXPECT_EQ(item.getDisplayName(), "");
  EXPECT_EQ(item.getDisplayName(true), other);
  EXPECT_EQ(item.getDisplayText(), other);

  EXPECT_TRUE(item.rename("not a file", error));
  EXPECT_FALSE(item.hasFilenameDisplay());
}

TEST(SessionItem, PagesAndActionsKeepTheirOwnDuplicateRules)
{
  SessionItemImp item("id");
  item.addPropertiesPage("A");
  item.addPropertiesPage("A");
  item.addPropertiesPage("");
  EXPECT_EQ(item.getPropertiesPages(), std::vector<std::string>{"A"});
  // addPropertiesPage() drops duplicates and empty names, but setPropertiesPages() takes the list
  // as it is. Removal takes only the first match: B, "", B, C becomes "", B, C.
  item.setPropertiesPages({"B", "", "B", "C"});
  item.removePropertiesPage("B");
  EXPECT_EQ(item.getPropertiesPages(), (std::vector<std::string>{"", "B", "C"}));

  ContextMenuAction unset;
  unset.actionId = "act";
  ContextMenuAction set = unset;
  // A value of 0 is still a value: this action differs from the one without it, so adding both
  // keeps two. The second copy of the unset one is dropped.
  set.extraValue = 0;
  item.addContextMenuAction(unset);
  item.addContextMenuAction(unset);
  item.addContextMenuAction(set);
  EXPECT_EQ(item.getContextMenuActions().size(), 2u);
  // Setting the whole list keeps equal actions, unlike adding them one by one.
  item.setContextMenuActions({set, set});
  EXPECT_EQ(item.getContextMenuActions().size(), 2u);
}

TEST(SessionItem, AssignmentCopiesAllButIdAndActions)
{
  SessionItemImp source("source", "name");
  source.setDisplayName("shown");
  source.addPropertiesPage("P");
  source.setValidSessionSaveItem(false);
  ContextMenuAction action;
  action.actionId = "a";
  source.addContextMenuAction(action);
  (void)source.getId();

  SessionItemImp target("target");
  target = source;
  EXPECT_EQ(target.getName(), "name");
  EXPECT_EQ(target.getPropertiesPages(), std::vector<std::string>{"P"});
  EXPECT_FALSE(target.isValidSessionSaveItem());
  EXPECT_TRUE(target.getContextMenuActions().empty());
  // The target's own id has not been read so far, so only the lock taken over from the source,
  // whose id was read above, can refuse this change.
  EXPECT_FALSE(target.setId(SessionItemId("new"))); // the lock was copied
  EXPECT_EQ(target.getId(), "target");
}
