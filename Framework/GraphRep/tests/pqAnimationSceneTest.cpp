#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <limits>
#include <memory>

#include "QtTestSupport.h"
#include "pqAnimationScene.h"

namespace {

// The scene's ticks are timer events: the tests run them in a Qt event loop.
class AnimationSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    commands = scene.signalControllerCommand.connect(
        [this](const std::string& command, bool flag) { received.emplace_back(command, flag); });
    clears = scene.signalClearCuesData.connect([this] { ++clearNotices; });
  }

  std::vector<double> frameTimes() const {
    std::vector<double> out;
    for (const pqAnimationCue* cue : scene.getCues()) out.push_back(cue->getTime());
    return out;
  }

  // Runs the event loop until `done` holds or 30 s have passed: ticks of a millisecond may come
  // slowly on a busy machine, and only ticks that never come use the whole time.
  void runUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done()) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
  }

  kvGphTest::CoreApplication application;
  pqAnimationScene scene;
  std::vector<std::pair<std::string, bool>> received;
  int clearNotices = 0;
  boost::signals2::scoped_connection commands;
  boost::signals2::scoped_connection clears;
};

void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write("x");
}

}  // namespace

TEST_F(AnimationSceneTest, NewSceneAndFrameLayouts) {
  EXPECT_TRUE(scene.getCues().isEmpty());
  EXPECT_EQ(scene.getXByCueIndex(0), 0.0);
  EXPECT_EQ(scene.getClockTimeRange(), std::make_pair(-1.0, 0.0));
  EXPECT_EQ(scene.getTotalNumFrames(), 20u);
  EXPECT_EQ(scene.getPlayDurationTime(), 0.5);
  EXPECT_TRUE(scene.isLoop());
  EXPECT_FALSE(scene.isDistributedMode());

  scene.setTotalNumFrames(20);
  EXPECT_EQ(clearNotices, 0);
  scene.setTotalNumFrames(5);
  EXPECT_EQ(clearNotices, 1);
  EXPECT_EQ(frameTimes(), (std::vector<double>{-1.0, -0.75, -0.5, -0.25, 0.0}));

  scene.setTotalNumFrames(20);
  scene.setTimeRange(false, {1, 2, 3}, {0.0, 0.5, 2.0});
  EXPECT_EQ(clearNotices, 3);
  EXPECT_EQ(scene.getClockTimeRange(), std::make_pair(0.0, 2.0));
  const std::vector<double> times = frameTimes();
  ASSERT_EQ(times.size(), 20u);
  EXPECT_EQ(times.front(), 0.0);
  EXPECT_EQ(times.back(), 2.0);  // the last frame sits exactly on the end
  EXPECT_DOUBLE_EQ(times[1], 2.0 / 19.0);
  EXPECT_EQ(scene.getCues().front()->getModalMode(), 0.0);
  scene.setCurrentSetNumber(2);
  EXPECT_EQ(scene.getSetNumberTime(), 0.5);

  // Too few times: only the modal flag is taken.
  scene.setTimeRange(true, {1}, {0.0});
  EXPECT_TRUE(scene.isModal());
  EXPECT_EQ(scene.getCues().size(), 20);
  EXPECT_EQ(clearNotices, 3);

  // A range that does not increase: no frames, but new result sets and a notice.
  scene.setTimeRange(false, {4, 5}, {3.0, 3.0});
  EXPECT_TRUE(scene.getCues().isEmpty());
  EXPECT_EQ(clearNotices, 4);
  scene.setCurrentSetNumber(5);
  EXPECT_EQ(scene.getSetNumberTime(), 3.0);

  scene.resetCues(1, 0.0, 1.0);
  EXPECT_TRUE(scene.getCues().isEmpty());
}

TEST_F(AnimationSceneTest, ModalLayoutAndMarker) {
  kvGphTest::Spy<double> marks(&scene, &pqAnimationScene::signalCueTime);
  scene.setTotalNumFrames(5);
  scene.setTimeRange(true, {1, 2, 3}, {0.0, 1.0, 2.0});
  std::vector<double> modal;
  for (const pqAnimationCue* cue : scene.getCues()) modal.push_back(cue->getModalMode());
  EXPECT_EQ(modal, (std::vector<double>{1.0, 1.5, 2.0, 2.5, 3.0}));
  EXPECT_EQ(scene.getXByCueIndex(1), 1.5);

  marks.clear();
  scene.setCurrentSetNumber(3);
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks.takeFirst(), 3.0);
  scene.setCurrentSetNumber(3);
  EXPECT_TRUE(marks.isEmpty());
  scene.setCurrentSetNumber(9);  // no such set: the marker stays
  EXPECT_TRUE(marks.isEmpty());
  EXPECT_EQ(scene.getXBySetNumber(), 9.0);

  scene.setTimeRange(false, {1, 2, 3}, {0.0, 1.0, 2.0});
  scene.setCurrentSetNumber(2);
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks.takeFirst(), 1.0);
  EXPECT_EQ(scene.getXBySetNumber(), 1.0);

  scene.setCurrentCue(2);
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks.takeFirst(), scene.getCueTimeByIndex(2));
  EXPECT_EQ(scene.getCueTime(), scene.getCueTimeByIndex(2));
  scene.setCurrentCue(99);
  EXPECT_TRUE(marks.isEmpty());
  EXPECT_EQ(scene.getCueTime(), 0.0);
  scene.refreshVerticalBarBySetNumber(3);
  EXPECT_EQ(marks.size(), 1);
  EXPECT_EQ(scene.getCurrentSetNumber(), 2u);
}

TEST_F(AnimationSceneTest, NextCueIndex) {
  scene.setTotalNumFrames(5);
  scene.setTimeRange(false, {1, 2}, {0.0, 4.0});
  unsigned next = 99;
  scene.playAnimation();  // a tick: the scene is playing
  ASSERT_TRUE(scene.isPlaying());
  scene.setCurrentCue(4);
  EXPECT_TRUE(scene.getNextCueIndex(true, next));
  EXPECT_EQ(next, 0u);
  EXPECT_TRUE(scene.getNextCueIndex(false, next));
  EXPECT_EQ(next, 4u);
  scene.setCurrentCue(2);
  EXPECT_TRUE(scene.getNextCueIndex(false, next));
  EXPECT_EQ(next, 3u);
  scene.setCurrentCue(5);
  EXPECT_FALSE(scene.getNextCueIndex(true, next));
  EXPECT_EQ(next, 0u);

  // Not playing: the frame after the current result set's time.
  scene.stopAnimation();
  scene.setTotalNumFrames(20);
  scene.setTimeRange(false, {1, 2, 3, 4}, {0.0, 6.5, 7.0, 19.0});
  const struct {
    unsigned set;
    bool loop;
    unsigned next;
  } cases[] = {{3, true, 8}, {2, true, 7}, {1, true, 1}, {4, true, 0}, {4, false, 19}};
  for (const auto& c : cases) {
    scene.setCurrentSetNumber(c.set);
    EXPECT_TRUE(scene.getNextCueIndex(c.loop, next)) << c.set;
    EXPECT_EQ(next, c.next) << c.set;
  }
  scene.createSetNumber(9, 25.0);  // beyond every frame
  scene.setCurrentSetNumber(9);
  EXPECT_TRUE(scene.getNextCueIndex(false, next));
  EXPECT_EQ(next, 1u);
  scene.setCurrentSetNumber(10);
  EXPECT_FALSE(scene.getNextCueIndex(false, next));
}

TEST_F(AnimationSceneTest, FramesOverADecimalRangeStandOnItsSetsTimes) {
  // Eleven result sets at 0, 0.1, ..., 1 (the times the result files give) and a frame for each:
  // every frame stands at its set's time, and the frame after a set is the next one, where frames
  // of summed steps stood a hair off (0.30000000000000004 after the set at 0.3, whose next frame
  // was then the one at 0.3 itself).
  std::vector<unsigned> sets;
  std::vector<double> times;
  for (unsigned k = 0; k <= 10; ++k) {
    sets.push_back(k + 1);
    times.push_back(k / 10.0);
  }
  scene.setTotalNumFrames(11);
  scene.setTimeRange(false, sets, times);
  EXPECT_EQ(frameTimes(), times);
  unsigned next = 0;
  for (unsigned k = 0; k < 10; ++k) {
    scene.setCurrentSetNumber(sets[k]);
    ASSERT_TRUE(scene.getNextCueIndex(false, next));
    EXPECT_EQ(next, k + 1) << times[k];
  }
  // A range from 4 to 7 in steps of 0.3, whose summed steps stood at 4.8999999999999995 on.
  scene.setTimeRange(false, sets, {4.0, 4.3, 4.6, 4.9, 5.2, 5.5, 5.8, 6.1, 6.4, 6.7, 7.0});
  EXPECT_EQ(frameTimes(), (std::vector<double>{4.0, 4.3, 4.6, 4.9, 5.2, 5.5, 5.8, 6.1, 6.4, 6.7, 7.0}));
}

TEST_F(AnimationSceneTest, CommandsAndTicksInTheEventLoop) {
  kvGphTest::Spy<> ends(&scene, &pqAnimationScene::endPlay);
  scene.InvokeCommand("Pause");
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(ends.size(), 0);
  scene.InvokeCommand("GoToNext");
  EXPECT_EQ(received, (std::vector<std::pair<std::string, bool>>{{"GoToNext", false}}));
  EXPECT_EQ(ends.size(), 0);
  received.clear();

  // The owner advances on every tick and stops after three.
  scene.setPlayDurationTime(0.001);
  scene.setLoop(false);
  int ticks = 0;
  boost::signals2::scoped_connection owner =
      scene.signalControllerCommand.connect([&](const std::string&, bool) {
        if (++ticks == 3) scene.stopAnimation();
      });
  scene.InvokeCommand("Play");
  EXPECT_TRUE(scene.isTimerActive());
  EXPECT_FALSE(scene.isPlaying());  // only the first tick makes it play
  EXPECT_TRUE(received.empty());
  runUntil([&] { return ticks >= 3; });
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(scene.isTimerActive());
  EXPECT_FALSE(scene.isPlaying());
  EXPECT_EQ(ends.size(), 1);
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received.front(), std::make_pair(std::string("Play"), false));

  // A command outside the table changes what the following ticks carry.
  owner.disconnect();
  received.clear();
  scene.setLoop(true);
  scene.InvokeCommand("Play");
  scene.InvokeCommand("Custom");
  EXPECT_TRUE(scene.isTimerActive());
  runUntil([&] { return !received.empty(); });
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front(), std::make_pair(std::string("Custom"), true));
  received.clear();
  scene.InvokeCommand("Stop");
  EXPECT_EQ(received, (std::vector<std::pair<std::string, bool>>{{"Stop", false}}));
  EXPECT_EQ(ends.size(), 2);
  EXPECT_FALSE(scene.isTimerActive());

  kvGphTest::Spy<double> times(&scene, &pqAnimationScene::animationTime);
  scene.onAnimationTimePropertyChanged();
  ASSERT_EQ(times.size(), 1);
  EXPECT_EQ(times.values.front(), 0.0);
}

// The play timer waits the frame's duration, to the nearest millisecond; a duration longer
// than a timer can wait waits as long as it can, it does not play at full speed.
TEST_F(AnimationSceneTest, PlayTimerIntervalFollowsTheDuration) {
  QTimer* timer = scene.findChild<QTimer*>();
  ASSERT_NE(timer, nullptr);
  const struct {
    double seconds;
    int interval;
  } cases[] = {{0.5, 500},          {0.0015, 2},         {0.0, 0},
               {2147483.647, 2147483647}, {2147483.648, 2147483647},
               {3e6, 2147483647}, {1e300, 2147483647}, {std::numeric_limits<double>::infinity(), 2147483647}};
  for (const auto& c : cases) {
    for (const char* command : {"Play", "Record"}) {
      scene.setPlayDurationTime(c.seconds);
      scene.InvokeCommand(command);
      EXPECT_TRUE(timer->isActive()) << c.seconds << " " << command;
      EXPECT_EQ(timer->interval(), c.interval) << c.seconds << " " << command;
      scene.stopAnimation();
    }
  }
}

TEST_F(AnimationSceneTest, RecordClearsOnlyRecordedFrames) {
  QTemporaryDir scratch(QDir::currentPath() + QStringLiteral("/sceneXXXXXX"));
  ASSERT_TRUE(scratch.isValid());
  const QString folder = scratch.path() + QStringLiteral("/clip");
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/image_00004.png")));
  for (const char* name : {"image_00000.png", "image_00001.PNG", "image_00002.jpeg", "holiday.png",
                           "notes.txt", ".image_00003.png", "image_7.png"}) {
    touch(folder + QLatin1Char('/') + QLatin1String(name));
  }
  scene.setFileName(scratch.path() + QStringLiteral("/clip.mp4"));
  EXPECT_EQ(scene.getPngFilePath(), folder);
  EXPECT_EQ(scene.getVideoFileName(), scratch.path() + QStringLiteral("/clip.mp4"));

  scene.setPlayDurationTime(10.0);
  scene.InvokeCommand("Record");
  EXPECT_EQ(received, (std::vector<std::pair<std::string, bool>>{{"Stop", true}}));
  EXPECT_TRUE(scene.isTimerActive());
  EXPECT_EQ(scene.getLastCommand(), "Record");
  QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  left.sort();
  EXPECT_EQ(left, (QStringList{".image_00003.png", "holiday.png", "image_00004.png", "image_7.png",
                               "notes.txt"}));
  scene.stopAnimation();

  EXPECT_EQ(pqAnimationScene::frameFileName(12, QStringLiteral("jpeg")),
            QStringLiteral("image_00012.jpeg"));
  EXPECT_TRUE(
      pqAnimationScene::isRecordedFrameName(pqAnimationScene::frameFileName(123456, "png")));
}

TEST_F(AnimationSceneTest, FrameFolderNames) {
  scene.setFileName(QStringLiteral("/data/run/anim.mp4"));
  EXPECT_EQ(scene.getPngFilePath(), QStringLiteral("/data/run/anim"));
  scene.setFileName(QStringLiteral("/data/run/anim.v2.mp4"));
  EXPECT_EQ(scene.getPngFilePath(), QStringLiteral("/data/run/anim.v2"));
  scene.setFileName(QStringLiteral("rel.mp4"));
  EXPECT_EQ(scene.getPngFilePath(), QDir::currentPath() + QStringLiteral("/rel"));

  // Without a base name there is no frame folder, and nothing is cleared.
  const QString here = QDir::currentPath() + QStringLiteral("/image_00000.png");
  touch(here);
  for (const char* name : {"", "/"}) {
    scene.setFileName(QString::fromLatin1(name));
    EXPECT_TRUE(scene.getPngFilePath().isEmpty()) << name;
    scene.deletePngFiles();
  }
  EXPECT_TRUE(QFile::exists(here));
  QFile::remove(here);
}

TEST_F(AnimationSceneTest, CuesBelongToTheScene) {
  auto* owned = new pqAnimationScene;
  owned->setTotalNumFrames(3);
  pqAnimationCue* frame = owned->createCue(1, 0.5, 0.0);
  kvGphTest::Spy<QObject*> gone(frame, &QObject::destroyed);
  owned->createCue(1, 0.7, 0.0);  // replaces and deletes the cue under that index
  EXPECT_EQ(gone.size(), 1);
  EXPECT_EQ(owned->getCueTimeByIndex(1), 0.7);
  pqAnimationCue* set = owned->createSetNumber(4, 1.0);
  kvGphTest::Spy<QObject*> setGone(set, &QObject::destroyed);
  delete owned;
  EXPECT_EQ(setGone.size(), 1);

  pqAnimationCue named(QStringLiteral("n"), QStringLiteral("t"), nullptr);
  EXPECT_EQ(named.getKeyFrameType(), QStringLiteral("CompositeKeyFrame"));
  EXPECT_EQ(named.parent(), nullptr);
  EXPECT_FALSE(named.isEnabled());
  EXPECT_EQ(named.getNumberOfKeyFrames(), 0);
  EXPECT_TRUE(named.getKeyFrames().isEmpty());
  kvGphTest::Spy<bool> enabled(&named, &pqAnimationCue::enabled);
  named.onEnabledModified();
  ASSERT_EQ(enabled.size(), 1);
  EXPECT_FALSE(enabled.values.front());
  const pqAnimationCue modal(3, 2.5, 7.0);
  EXPECT_EQ(modal.getModalMode(), 2.5);
  EXPECT_EQ(modal.getTime(), 7.0);
  EXPECT_EQ(modal.getIndex(), 3u);
}

TEST_F(AnimationSceneTest, FramesOnlyForTwoOrMoreOverARangeThatIncreases) {
  const double nan = std::nan("");
  const struct {
    unsigned count;
    double start, end;
    std::vector<double> times;
  } cases[] = {{0, 0.0, 1.0, {}},           {1, 0.0, 1.0, {}},
               {2, 0.0, 1.0, {0.0, 1.0}},   {3, -3.0, -1.0, {-3.0, -2.0, -1.0}},
               {4, 2.0, 2.0, {}},           {4, 2.0, 1.0, {}},
               {4, nan, 1.0, {}},           {4, 0.0, nan, {}},
               {5, -0.5, 0.5, {-0.5, -0.25, 0.0, 0.25, 0.5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " over " << c.start << " to " << c.end);
    scene.resetCues(c.count, c.start, c.end);
    EXPECT_EQ(frameTimes(), c.times);
    // The modal layout over set numbers 1 to 3 lays the same times; over numbers that do not
    // increase, or fewer than two, it lays none.
    scene.resetCues(c.count, {1, 2, 3}, c.start, c.end);
    EXPECT_EQ(frameTimes(), c.times);
    for (const std::vector<unsigned>& sets :
         {std::vector<unsigned>{3, 2, 1}, std::vector<unsigned>{2, 2}, std::vector<unsigned>{1}}) {
      scene.resetCues(c.count, sets, c.start, c.end);
      EXPECT_TRUE(scene.getCues().isEmpty());
    }
  }

  // Without frames a playing scene has no next frame, and the marker of a frame stays put.
  kvGphTest::Spy<double> marks(&scene, &pqAnimationScene::signalCueTime);
  scene.resetCues(0, 0.0, 1.0);
  scene.playAnimation();
  unsigned next = 7;
  EXPECT_FALSE(scene.getNextCueIndex(true, next));
  EXPECT_EQ(next, 0u);
  scene.setCurrentCue(1);
  EXPECT_TRUE(marks.isEmpty());
  EXPECT_EQ(scene.getCueTime(), 0.0);
}
