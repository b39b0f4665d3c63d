// Projectiles in flight, with no scene: where they are each frame and when they land.
#include "game/battle/model/Projectiles.h"

#include "engine/core/Node.h"
#include "engine/core/actions/BezierTo.h"
#include "engine/core/actions/MoveTo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both ends are at height 350, so a straight flight changes only x. The pairing plays no part in
// the path and comes back with the landing.
Projectile flight(Projectile::Path path, float sx, float ex, int pairing = 0)
{
    Projectile p;
    p.pairing = pairing;
    p.path = path;
    p.start_x = sx;
    p.start_y = 350;
    p.end_x = ex;
    p.end_y = 350;
    return p;
}

} // namespace

// The arrow used to fly as a timed move: it lands on the same frame and is drawn where
// that move would have put it, frame after frame, to the last bit.
TEST(Projectiles, AFlightLandsAndMovesExactlyAsTheTimedMoveItReplaces)
{
    // Flights to the right and to the left at different frame lengths, and an arc that comes down
    // where it began.
    const struct {
        Projectile::Path path;
        float sx, ex, dt;
    } cases[] = {
        {Projectile::Path::Straight, 1000, 1200, 1 / 60.0f}, {Projectile::Path::Straight, 1800, 1550, 1 / 60.0f},
        {Projectile::Path::Arc, 1000, 1237.5f, 1 / 60.0f},   {Projectile::Path::Arc, 2100, 1890, 1 / 30.0f},
        {Projectile::Path::Arc, 700, 700, 1 / 144.0f},
    };
    for (const auto& c : cases) {
        const Projectile p = flight(c.path, c.sx, c.ex);
        auto arrow = eng::Node::create();
        // The move is given only its end, so the node must stand at the start before
        // startWithTarget is called.
        arrow->setPosition(p.start_x, p.start_y);
        const eng::Vec2 end(p.end_x, p.end_y);
        // The arc bends towards one point, used for both controls: halfway along in x and
        // kArcHeight above the end. From 1000 to 1237.5 its x is 1118.75.
        const eng::Vec2 control(p.start_x + (p.end_x - p.start_x) / 2, p.end_y + Projectile::kArcHeight);
        eng::RefPtr<eng::ActionInterval> move;
        if (c.path == Projectile::Path::Arc) {
            move = eng::BezierTo::create(Projectile::kFlightTime, control, control, end);
        } else {
            move = eng::MoveTo::create(Projectile::kFlightTime, end);
        }
        move->startWithTarget(arrow.get());
        Projectiles flights;
        const int id = flights.launch(p);
        bool landed = false;
        int frames = 0;
        // The limit turns a flight that never lands into a failed check below instead of an
        // endless loop.
        while (!landed && frames < 1000) {
            move->step(c.dt);
            const std::vector<Projectiles::Landing> now = flights.advance(c.dt);
            // Only one projectile is in flight, so anything in the list means that it has landed.
            landed = !now.empty();
            ++frames;
            ASSERT_EQ(landed, move->isDone()) << "frame " << frames;
            // Positions are compared only before the landing, because afterwards the id no longer
            // stands for a flight.
            if (!landed) {
                float x = 0;
                float y = 0;
                flights.at(id).position(x, y);
                EXPECT_EQ(x, arrow->getPositionX()) << "frame " << frames;
                EXPECT_EQ(y, arrow->getPositionY()) << "frame " << frames;
            }
        }
        EXPECT_TRUE(landed);
        EXPECT_TRUE(flights.in_flight().empty());
    }
}

TEST(Projectiles, FlightsLandInTheOrderTheyWereLoosedEachWithItsOwnPairing)
{
    Projectiles flights;
    const float dt = 1 / 60.0f;
    flights.launch(flight(Projectile::Path::Straight, 0, 100, 7));
    flights.launch(flight(Projectile::Path::Arc, 0, 100, 3));
    flights.advance(dt);
    flights.advance(dt);
    // Loosed two frames after the others, so it must also land in a later frame than theirs.
    const int late = flights.launch(flight(Projectile::Path::Straight, 0, 100, 9));
    std::vector<std::vector<int>> pairings;
    for (int frame = 0; frame < 20; ++frame) {
        std::vector<int> now;
        for (const auto& landing : flights.advance(dt)) {
            now.push_back(landing.projectile.pairing);
        }
        // Frames without a landing are left out, so each inner list holds the landings of one
        // frame. Pairings 7 and 3 share a frame and keep their launch order, though one flies
        // straight and the other in an arc.
        if (!now.empty()) {
            pairings.push_back(now);
        }
    }
    EXPECT_EQ(pairings, (std::vector<std::vector<int>>{{7, 3}, {9}}));
    // All three have landed by now, and the next launch gets the id of the one that landed last.
    EXPECT_EQ(flights.launch(flight(Projectile::Path::Straight, 0, 1, 1)), late) << "a landed id is free again";
    // The flight just launched is dropped here. Without this, the one second step below, longer
    // than the flights above took, would land it.
    flights.clear();
    EXPECT_TRUE(flights.in_flight().empty());
    EXPECT_TRUE(flights.advance(1).empty()) << "nothing lands once the battle is over";
}
