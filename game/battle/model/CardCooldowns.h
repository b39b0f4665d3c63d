#pragma once

#include <cstddef>
#include <vector>

// The deploy cards' cooldowns as numbers, advanced by the frame's time the way a timed
// action runs: the frame a cooldown starts counts no time, each later frame its dt, and it
// is over on the frame its time reaches the card's cooldown.
class CardCooldowns {
public:
    // Card `card` starts cooling down for `seconds` (a card with none is ready a frame later).
    void start(int card, float seconds);
    [[nodiscard]] bool cooling(int card) const;
    // What is left of card `card`'s cooldown, 1 at its start and 0 once over.
    [[nodiscard]] float left(int card) const;
    // One frame: the cards whose cooldown is over, in card order.
    std::vector<int> advance(float dt);

private:
    struct Cooldown {
        float duration = 0;
        float elapsed = 0;
        bool first_frame = true;
        bool running = false;
        // How much of it is behind it, 0 to 1, as a timed action reckons it.
        [[nodiscard]] float done() const;
    };
    std::vector<Cooldown> cards_;
};
