/*
 * Builds a scene from the engine's widget gallery and adds a stage layer holding a bitmap-font
 * line and a row of animated units. createScene loads and places each armature, then hands it to
 * perform, which schedules a callback on the stage that steps through kMovements. A font, file or
 * armature that fails to load is left out and the rest still appears.
 */
#include "game/app/GalleryScene.h"

#include "engine/anim/Armature.h"
#include "engine/animdata/ArmatureDataManager.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/WidgetGallery.h"

#include <array>

namespace {

constexpr const char* kFont = "ui/fonts/msyh.ttf";

// One of each arm of service and side, a hero and a building.
struct Performer {
    const char* file;
    const char* armature;
    bool player; // player units face right
};
constexpr std::array<Performer, 7> kPerformers{{
    {"action/sold110.ExportJson", "sold110", true},
    {"action/sold120.ExportJson", "sold120", true},
    {"action/sold130.ExportJson", "sold130", true},
    {"action/sold141.ExportJson", "sold141", true},
    {"action/hero2.ExportJson", "hero2", true},
    {"action/sold13.ExportJson", "sold13", false},
    {"action/sold42.ExportJson", "sold42", false},
}};
constexpr std::array<const char*, 4> kMovements{"daiji", "move", "gongji", "dead"};

// Plays the movements in turn, a fixed time each, and shows the name below.
void perform(eng::Node& stage, const eng::RefPtr<eng::Armature>& armature, const eng::RefPtr<eng::Label>& caption)
{
    // The counter is shared so that the direct call below and the scheduled calls advance one
    // sequence, even when the callback is copied. Counts 0 to 3 give daiji, move, gongji and dead;
    // at 4 the remainder is 0 and daiji comes round again.
    auto step = std::make_shared<size_t>(0);
    auto play = [armature, caption, step](float) {
        const char* movement = kMovements[*step % kMovements.size()];
        armature->getAnimation()->play(movement);
        if (caption) {
            caption->setString(movement);
        }
        ++*step;
    };
    play(0);
    // All units are scheduled on the same stage, so the armature's name keeps these strings apart.
    stage.schedule(play, 1.5f, "perform " + armature->getName());
}

} // namespace

eng::RefPtr<eng::Scene> GalleryScene::createScene()
{
    auto scene = eng::WidgetGallery::createScene(kFont);
    auto stage = eng::Layer::create();

    if (auto digits = eng::TextBMFont::create("Bitmap font 0123456789", "ui/fonts/djz.fnt")) {
        digits->setScale(0.65f);
        digits->setPosition(1070, 290);
        stage->addChild(digits);
    }

    auto& armatures = eng::Director::getInstance().getArmatureDataManager();
    float x = 500;
    for (const auto& performer : kPerformers) {
        if (!armatures.addArmatureFileInfo(performer.file)) {
            continue;
        }
        auto armature = eng::Armature::create(performer.armature);
        if (!armature) {
            continue;
        }
        armature->setAnchorPoint({0.5f, 0.0f});
        armature->setPosition(x, 100);
        armature->setScaleX(performer.player ? -1.0f : 1.0f);
        armature->setName(performer.armature);
        stage->addChild(armature);
        auto caption = eng::Label::createWithTTF("", kFont, 18);
        if (caption) {
            caption->setPosition(x, 80);
            stage->addChild(caption);
        }
        perform(*stage, armature, caption);
        // Reached only when a unit was placed, so a skipped one leaves no gap: 500, 615, 730 and
        // so on, up to 1190 for the seventh.
        x += 115;
    }
    scene->addChild(stage);
    return scene;
}
