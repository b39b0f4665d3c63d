/*
 * Checks the armature files in the game's assets against what the game expects of them. One
 * hand-kept list gives each path a kind, and the kind decides which movements must exist, whether
 * they loop and whether they strike. The list is tested in both directions: what it names must
 * load, and armature files found on disk must be in it. Two further tests compare the paired
 * soldier armatures and play the hit effects to their end to see that nothing stays visible.
 */
#include "engine/anim/Armature.h"
#include "engine/animdata/ArmatureDataManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "tests/support/HeadlessTest.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace eng {
namespace {

// Each number stands for two armatures: n for the enemy side and n + 100 for the player's, such as
// sold10 and sold110.
const int kSoldiers[] = {10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 30, 31, 32, 33, 34, 40, 41, 42, 43, 44};

// Selects the checks in the loading test. A Hero needs what a Unit needs plus "skill", a HitEffect
// must play "use" once, and a LastingEffect just has to have "use". Interface armatures are
// checked by name after the loop.
enum class Kind { Unit, Hero, HitEffect, LastingEffect, Interface };

struct ShippedArmature {
    std::string path;
    Kind kind;
};

// Adding or removing an asset means changing this list and the expected total in the loading test:
// 40 soldiers, 5 heroes, 5 buildings, 17 hit effects, 14 lasting effects and 4 interface armatures
// make 85.
std::vector<ShippedArmature> shippedArmatures()
{
    std::vector<ShippedArmature> all;
    for (int n : kSoldiers) {
        all.push_back({"action/sold" + std::to_string(n) + ".ExportJson", Kind::Unit});
        all.push_back({"action/sold" + std::to_string(n + 100) + ".ExportJson", Kind::Unit});
    }
    for (int n = 1; n <= 5; ++n) {
        all.push_back({"action/hero" + std::to_string(n) + ".ExportJson", Kind::Hero});
    }
    for (int n : {1, 7, 8, 9, 10}) {
        all.push_back({"action/BuildH" + std::to_string(n) + ".ExportJson", Kind::Unit});
    }
    for (int n = 1; n <= 17; ++n) {
        all.push_back({"ActTx/daji" + std::to_string(n) + ".ExportJson", Kind::HitEffect});
    }
    for (int n = 1; n <= 14; ++n) {
        all.push_back({"bd/bd" + std::to_string(n) + ".ExportJson", Kind::LastingEffect});
    }
    for (const char* path : {"teacher/YinDXK.ExportJson", "teacher/TouFYD.ExportJson", "uie/BaoSHC_M.ExportJson",
                             "uie/XuanBingTX.ExportJson"}) {
        all.push_back({path, Kind::Interface});
    }
    return all;
}

// The manager is asked for an armature by this name, not by path: "action/sold10.ExportJson"
// becomes "sold10".
std::string stem(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

class ArmatureAssetsTest : public testing::HeadlessTest {
protected:
    ArmatureDataManager& manager() { return Director::getInstance().getArmatureDataManager(); }

    // With hurts true the movement must hold exactly one "hurt" event; with false the events are
    // not judged at all. A missing movement ends this helper but not the calling test, so the
    // caller's other movements are still checked.
    static void expectMovement(const ArmatureData& data, const std::string& name, bool loops, bool hurts)
    {
        const auto* m = data.findMovement(name);
        ASSERT_NE(m, nullptr) << data.name() << " has no \"" << name << "\"";
        EXPECT_EQ(m->loop, loops) << data.name() << "/" << name;
        int hurtEvents = 0;
        for (const auto& e : m->events) {
            hurtEvents += e.name == "hurt" ? 1 : 0;
        }
        if (hurts) {
            EXPECT_EQ(hurtEvents, 1) << data.name() << "/" << name << " strikes once, at its \"hurt\" frame";
        }
    }
};

TEST_F(ArmatureAssetsTest, EveryShippedArmatureLoadsWithTheMovementsTheGameUses)
{
    const auto all = shippedArmatures();
    ASSERT_EQ(all.size(), 85u); // 67 preloaded, 2 tutorial guides, 14 lasting effects, 2 city animations
    for (const auto& file : all) {
        SCOPED_TRACE(file.path);
        ASSERT_TRUE(manager().addArmatureFileInfo(file.path));
        auto data = manager().getArmatureData(stem(file.path));
        ASSERT_TRUE(data) << "the armature is named after its file";
        EXPECT_GT(data->contentSize().width, 0);
        switch (file.kind) {
        // Falls through on purpose, so heroes also get the unit checks.
        case Kind::Hero: expectMovement(*data, "skill", false, true); [[fallthrough]];
        case Kind::Unit:
            expectMovement(*data, "daiji", true, false);
            expectMovement(*data, "move", true, false);
            expectMovement(*data, "gongji", false, true);
            expectMovement(*data, "dead", false, false);
            break;
        case Kind::HitEffect: expectMovement(*data, "use", false, false); break;
        // Looping is left open for this kind, so expectMovement, which demands a definite value,
        // is not used.
        case Kind::LastingEffect: ASSERT_NE(data->findMovement("use"), nullptr); break;
        case Kind::Interface: break;
        }
    }
    // The guide plays "use" + the step's animation number.
    auto guide = manager().getArmatureData("YinDXK");
    // The data loaded in the loop above is still held by the manager, so these armatures are
    // looked up without loading them again.
    for (int i = 0; i <= 5; ++i) {
        expectMovement(*guide, "use" + std::to_string(i), true, false);
    }
    for (const char* name : {"TouFYD", "BaoSHC_M", "XuanBingTX"}) {
        expectMovement(*manager().getArmatureData(name), "use", true, false);
    }
    // Asked after the loop, so one check covers the pictures of all the files loaded there.
    EXPECT_FALSE(logged("texture:")) << "every bone picture exists and decodes";
}

// The reverse of the loading test: it starts from the disk, so a new file left out of the list is
// reported instead of going unchecked.
TEST_F(ArmatureAssetsTest, NoArmatureFileShipsThatThisTestDoesNotKnow)
{
    std::set<std::string> known;
    for (const auto& file : shippedArmatures()) {
        known.insert(file.path);
    }
    const std::filesystem::path root = assetsDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() == ".ExportJson") {
            // Made relative to the asset root and written with forward slashes on any platform, to
            // match the form of the listed paths.
            const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
            EXPECT_TRUE(known.count(rel)) << rel << " is shipped but not checked here";
        }
    }
}

TEST_F(ArmatureAssetsTest, BothSidesOfASoldierTypeShareSizeAndStrikeTiming)
{
    for (int n : kSoldiers) {
        const std::string enemy = "sold" + std::to_string(n);
        const std::string player = "sold" + std::to_string(n + 100);
        ASSERT_TRUE(manager().addArmatureFileInfo("action/" + enemy + ".ExportJson"));
        ASSERT_TRUE(manager().addArmatureFileInfo("action/" + player + ".ExportJson"));
        auto a = manager().getArmatureData(enemy);
        auto b = manager().getArmatureData(player);
        EXPECT_EQ(a->contentSize(), b->contentSize()) << n;
        // Compares the first event of the attack, which requires the movement to have one. The
        // loading test asks for a "hurt" event in each soldier's "gongji", so the list is not
        // empty there.
        EXPECT_EQ(a->findMovement("gongji")->events[0].frame, b->findMovement("gongji")->events[0].frame) << n;
        EXPECT_FLOAT_EQ(a->findMovement("gongji")->seconds(), b->findMovement("gongji")->seconds()) << n;
        // The pictures differ: the sides have their own colours.
        EXPECT_NE(a->displays(), b->displays()) << n;
    }
}

TEST_F(ArmatureAssetsTest, HitEffectsEndInvisibleBecauseTheBattleLeavesThemInPlace)
{
    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    stepFrames(1);
    for (int n = 1; n <= 17; ++n) {
        const std::string name = "daji" + std::to_string(n);
        ASSERT_TRUE(manager().addArmatureFileInfo("ActTx/" + name + ".ExportJson"));
        auto effect = Armature::create(name);
        ASSERT_TRUE(effect);
        scene->addChild(effect);
        effect->getAnimation()->play("use");
        // The extra tenth of a second carries playback past the end, so rounding in the steps
        // cannot leave the effect just short of complete.
        stepSeconds(effect->getAnimation()->getMovementDuration("use") + 0.1);
        EXPECT_TRUE(effect->getAnimation()->isComplete()) << name;
        for (const auto& bone : effect->getArmatureData().bones()) {
            // A bone counts as hidden if it has no picture or no opacity left; either is enough.
            // Opacity passes down to child bones, so a faded parent hides its children as well.
            const bool shows = !effect->getBoneDisplay(bone.name).empty() && effect->getBoneOpacity(bone.name) > 0;
            EXPECT_FALSE(shows) << name << " still shows " << bone.name;
        }
    }
}

} // namespace
} // namespace eng
