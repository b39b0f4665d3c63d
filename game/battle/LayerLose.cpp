/*
 * Builds the defeat screen from its layout, starts the layout's animation and plays the defeat
 * sound.
 */
#include "game/battle/LayerLose.h"

#include "engine/base/Log.h"
#include "engine/ui/ActionPlayer.h"
#include "engine/ui/LayoutReader.h"
#include "game/widgets/MusicManger.h"

eng::RefPtr<LayerLose> LayerLose::create()
{
    return eng::makeInitialized<LayerLose>();
}

bool LayerLose::init()
{
    if (!Layer::init()) {
        return false;
    }
    if (auto root = eng::LayoutReader::load("ui/loseLayer.json")) {
        addChild(root);
        eng::ActionPlayer::play("loseLayer.json", "use");
    } else {
        // A layout that cannot be loaded does not fail init: the layer stays usable and the sound
        // below is still played.
        eng::log("LayerLose: ui/loseLayer.json cannot be loaded; the defeat is shown without its screen");
    }
    MusicManger::getinstance()->playMusic(1, "music/lose.mp3");
    return true;
}
