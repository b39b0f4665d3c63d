/*
 * Launches the game with its gallery switched on beforehand and follows one archer's armature as
 * time passes, from daiji through move to gongji.
 */
#include "engine/anim/Armature.h"
#include "engine/core/Director.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/AppDelegate.h"
#include "tests/support/HeadlessTest.h"

namespace {

class GalleryFlow : public eng::testing::HeadlessTest {};

TEST_F(GalleryFlow, ShowsTheWidgetsAndParadesTheUnitsThroughTheirMovements)
{
    game::AppDelegate app;
    app.set_show_gallery(true);
    ASSERT_TRUE(launch(app));
    stepFrames(2);
    auto* archer = dynamic_cast<eng::Armature*>(findNode("sold120"));
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(archer->getAnimation()->getCurrentMovementID(), "daiji");
    // Steps past the first change of movement; the 1.5 seconds below, 3.1 in all, pass the second.
    stepSeconds(1.6);
    EXPECT_EQ(archer->getAnimation()->getCurrentMovementID(), "move");
    stepSeconds(1.5);
    EXPECT_EQ(archer->getAnimation()->getCurrentMovementID(), "gongji");
    EXPECT_LT(archer->getScaleX(), 0); // the player's side faces right
    EXPECT_NE(findNode("sold13"), nullptr);
    EXPECT_FALSE(logged("armature: cannot load"));
}

} // namespace
