/*
 * Drives ArmatureDataManager in a headless engine, loading armature files both directly and in the
 * background, and checks the stored data, the log lines and the callbacks. Background requests are
 * answered while frames are stepped, so a test has to step before it looks at the records. The
 * fixture's recorder notes which request was answered, in what order, with what progress and on
 * which thread. Later tests cancel requests, remove files and reset the engine while requests are
 * still open.
 */
#include "engine/anim/Armature.h"
#include "engine/animdata/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "tests/support/HeadlessTest.h"

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace eng {
namespace {

class ArmatureLoaderTest : public testing::HeadlessTest {
protected:
    // The base set-up comes first because the Director is used right after it. googletest runs
    // SetUp and the test body on the same thread, so the id taken here is that of the thread
    // stepping the frames.
    void SetUp() override
    {
        HeadlessTest::SetUp();
        Director::getInstance().getFileUtils().addSearchPath(fixturesDir(), true);
        mainThread_ = std::this_thread::get_id();
    }

    ArmatureDataManager& manager() { return Director::getInstance().getArmatureDataManager(); }

    // Records the callback of one request: which file, on which thread, with what progress.
    ArmatureDataManager::LoadCallback recorder(const std::string& path)
    {
        // The path is copied because the callback outlives this call, while the fixture is
        // captured by pointer and must outlive the open requests. The records have no lock: they
        // depend on callbacks running on the main thread, and offMainThread_ counts those that do
        // not.
        return [this, path](float progress) {
            calls_[path] += 1;
            order_.push_back(path);
            progress_.push_back(progress);
            offMainThread_ += std::this_thread::get_id() != mainThread_ ? 1 : 0;
        };
    }

    // Runs frames until every request is answered (the cap only ends a broken run).
    void runUntilAnswered()
    {
        // The pause gives the loader threads time to work: 20000 rounds of 500 microseconds make
        // at least 10 seconds before the cap is reached.
        for (int i = 0; i < 20000 && manager().pendingRequestCount() > 0; ++i) {
            stepFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // A failed ASSERT returns from this helper, not from the test that called it.
        ASSERT_EQ(manager().pendingRequestCount(), 0u);
    }

    std::thread::id mainThread_;
    // A missing key means the callback never ran. Reading with [] inserts a zero entry, so checks
    // for absence use count() or empty().
    std::map<std::string, int> calls_;
    std::vector<std::string> order_;
    std::vector<float> progress_;
    int offMainThread_ = 0;
};

TEST_F(ArmatureLoaderTest, SyncLoadReportsMissingAndBrokenFilesByName)
{
    // A null logLine skips the log checks.
    struct Case {
        const char* path;
        bool loads;
        const char* logLine;
    };
    const Case cases[] = {
        {"armatures/probe.ExportJson", true, nullptr},
        {"armatures/none.ExportJson", false, "cannot load \"armatures/none.ExportJson\": no such file"},
        {"armatures/broken.ExportJson", false, "cannot load \"armatures/broken.ExportJson\": not valid JSON"},
        {"armatures/badevent.ExportJson", false,
         "cannot load \"armatures/badevent.ExportJson\": armature \"badevent\", movement \"gongji\": event \"hurt\" "
         "at frame 8 is outside 0..7"},
    };
    for (const auto& c : cases) {
        // The log is emptied before each file, so the counts below belong to that file alone: one
        // matching line and no other.
        clearLog();
        EXPECT_EQ(manager().addArmatureFileInfo(c.path), c.loads) << c.path;
        EXPECT_EQ(manager().isFileLoaded(c.path), c.loads) << c.path;
        if (c.logLine) {
            EXPECT_EQ(countLogged(c.logLine), 1) << c.path;
            EXPECT_EQ(logLines().size(), 1u) << c.path;
        }
    }
    EXPECT_TRUE(manager().getArmatureData("probe"));
    EXPECT_TRUE(manager().getArmatureData("probe_small"));
    // A fault in one event costs the whole armature, not just the movement that holds it.
    EXPECT_FALSE(manager().getArmatureData("badevent"));
    // Loading again is a no-op that still says yes.
    EXPECT_TRUE(manager().addArmatureFileInfo("armatures/probe.ExportJson"));
}

TEST_F(ArmatureLoaderTest, AsyncAnswersEveryRequestOnceOnTheMainThreadAlsoForBadFiles)
{
    // The probe file is listed twice, making five requests for four files, to show that requests
    // sharing a file are answered separately.
    const std::vector<std::string> paths = {"armatures/probe.ExportJson", "armatures/none.ExportJson",
                                            "armatures/broken.ExportJson", "armatures/badevent.ExportJson",
                                            "armatures/probe.ExportJson"};
    for (const auto& path : paths) {
        manager().addArmatureFileInfoAsync(path, nullptr, recorder(path));
    }
    EXPECT_TRUE(calls_.empty()); // never from inside the request
    runUntilAnswered();
    EXPECT_EQ(calls_["armatures/probe.ExportJson"], 2);
    EXPECT_EQ(calls_["armatures/none.ExportJson"], 1);
    EXPECT_EQ(calls_["armatures/broken.ExportJson"], 1);
    EXPECT_EQ(calls_["armatures/badevent.ExportJson"], 1);
    EXPECT_EQ(order_.size(), paths.size());
    EXPECT_EQ(offMainThread_, 0);
    EXPECT_FLOAT_EQ(progress_.back(), 1.0f);
    // The comparison is strict, so two answers may not report the same progress, even when they
    // are for the same file.
    for (size_t i = 1; i < progress_.size(); ++i) {
        EXPECT_GT(progress_[i], progress_[i - 1]);
    }
    // One line per faulty file, not per request.
    EXPECT_EQ(countLogged("cannot load \"armatures/none.ExportJson\": no such file"), 1);
    EXPECT_EQ(countLogged("cannot load \"armatures/broken.ExportJson\": not valid JSON"), 1);
    EXPECT_EQ(countLogged("cannot load \"armatures/badevent.ExportJson\""), 1);

    // The loaded armature is usable, with the pictures decoded by the loader.
    auto armature = Armature::create("probe");
    ASSERT_TRUE(armature);
    EXPECT_FALSE(logged("texture:"));
}

TEST_F(ArmatureLoaderTest, FileAlreadyLoadedAnswersOnTheNextFrame)
{
    ASSERT_TRUE(manager().addArmatureFileInfo("armatures/probe.ExportJson"));
    manager().addArmatureFileInfoAsync("armatures/probe.ExportJson", nullptr, recorder("again"));
    EXPECT_EQ(calls_["again"], 0);
    stepFrames(1);
    EXPECT_EQ(calls_["again"], 1);
    // Further frames show that the answer is not repeated.
    stepFrames(3);
    EXPECT_EQ(calls_["again"], 1);
}

TEST_F(ArmatureLoaderTest, DestroyedOrCleanedUpTargetGetsNoCallback)
{
    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    stepFrames(1);
    // The nodes meet different ends: destroyed loses the reference held here, removed is cleaned
    // up but stays alive through its pointer, and kept stays in the scene.
    auto destroyed = Node::create();
    auto removed = Node::create();
    auto kept = Node::create();
    scene->addChild(removed);
    scene->addChild(kept);
    manager().addArmatureFileInfoAsync("armatures/probe.ExportJson", destroyed.get(), recorder("destroyed"));
    manager().addArmatureFileInfoAsync("armatures/probe.ExportJson", removed.get(), recorder("removed"));
    manager().addArmatureFileInfoAsync("armatures/probe.ExportJson", kept.get(), recorder("kept"));
    manager().addArmatureFileInfoAsync("armatures/none.ExportJson", destroyed.get(), recorder("destroyed-missing"));
    // No frame has run since the requests were made, so their answers are still open when the
    // targets go.
    destroyed.reset();
    removed->removeFromParentAndCleanup(true);
    // The wait succeeds only if cancelled requests leave the pending count as well.
    runUntilAnswered();
    EXPECT_EQ(calls_["kept"], 1);
    EXPECT_EQ(calls_.count("destroyed"), 0u);
    EXPECT_EQ(calls_.count("removed"), 0u);
    EXPECT_EQ(calls_.count("destroyed-missing"), 0u);
    EXPECT_FLOAT_EQ(progress_.back(), 1.0f);         // cancelled requests count as answered
    EXPECT_TRUE(manager().getArmatureData("probe")); // the load itself still happened

    // A target destroyed after the file is loaded, before its next-frame answer.
    auto late = Node::create();
    manager().addArmatureFileInfoAsync("armatures/probe.ExportJson", late.get(), recorder("late"));
    late.reset();
    // A loaded file is answered within one frame, so after two frames a missing call means it was
    // dropped.
    stepFrames(2);
    EXPECT_EQ(calls_.count("late"), 0u);
}

TEST_F(ArmatureLoaderTest, RemovingAFileForgetsItsArmaturesAndAPendingLoadOfIt)
{
    ASSERT_TRUE(manager().addArmatureFileInfo("armatures/probe.ExportJson"));
    auto made = Armature::create("probe");
    manager().removeArmatureFileInfo("armatures/probe.ExportJson");
    EXPECT_FALSE(manager().getArmatureData("probe"));
    EXPECT_FALSE(manager().isFileLoaded("armatures/probe.ExportJson"));
    EXPECT_EQ(made->getArmatureData().name(), "probe"); // nodes keep their data
    EXPECT_FALSE(Armature::create("probe"));

    manager().addArmatureFileInfoAsync("armatures/probe.ExportJson", nullptr, recorder("removed-while-loading"));
    // No frame runs between request and removal. The request still gets its one answer, but the
    // data must not be put back into the manager.
    manager().removeArmatureFileInfo("armatures/probe.ExportJson");
    runUntilAnswered();
    EXPECT_EQ(calls_["removed-while-loading"], 1);
    EXPECT_FALSE(manager().getArmatureData("probe"));

    // Asked for again, it loads again.
    manager().addArmatureFileInfoAsync("armatures/probe.ExportJson", nullptr, recorder("again"));
    runUntilAnswered();
    EXPECT_TRUE(manager().getArmatureData("probe"));
}

TEST_F(ArmatureLoaderTest, ResetWhileLoadsAreRunningLeavesNothingBehind)
{
    // Many requests, then the engine goes away mid-load: the loader threads stop and no
    // callback reaches a node of the old engine.
    auto target = Node::create();
    // This opens 80 requests, half of them with a target. Even rounds take the broken file and odd
    // rounds the good one, so both outcomes are under way at the reset.
    for (int i = 0; i < 40; ++i) {
        const char* path = i % 2 ? "armatures/probe.ExportJson" : "armatures/broken.ExportJson";
        manager().addArmatureFileInfoAsync(path, target.get(), recorder("any"));
        // This callback captures nothing, so it depends on neither the fixture nor a node.
        manager().addArmatureFileInfoAsync(path, nullptr, [](float) {});
    }
    // The target goes before the engine and no frame is stepped, so a recorded call could come
    // only from the requests themselves or from the reset.
    target.reset();
    Director::resetInstance();
    EXPECT_EQ(calls_.count("any"), 0u);
}

} // namespace
} // namespace eng
