/*
 * Keeps one countdown per card number in a vector that start() grows on demand, so a card never
 * started reads as not cooling. advance() moves the running countdowns and clears their running
 * flag, which cooling() and left() go by.
 */
#include "game/battle/model/CardCooldowns.h"

#include <algorithm>
#include <limits>

float CardCooldowns::Cooldown::done() const
{
    // The clamp keeps left() from going negative when a frame overshoots, as with 5.2 elapsed of
    // 5.
    return std::clamp(elapsed / duration, 0.0f, 1.0f);
}

void CardCooldowns::start(int card, float seconds)
{
    if (card < 0) {
        return;
    }
    const auto i = static_cast<std::size_t>(card);
    if (cards_.size() <= i) {
        cards_.resize(i + 1);
    }
    // No time at all would divide by zero: it is the shortest time there is.
    cards_[i] = {seconds > 0 ? seconds : std::numeric_limits<float>::epsilon(), 0, true, true};
}

bool CardCooldowns::cooling(int card) const
{
    return card >= 0 && static_cast<std::size_t>(card) < cards_.size() &&
           cards_[static_cast<std::size_t>(card)].running;
}

float CardCooldowns::left(int card) const
{
    return cooling(card) ? 1 - cards_[static_cast<std::size_t>(card)].done() : 0;
}

std::vector<int> CardCooldowns::advance(float dt)
{
    std::vector<int> ready;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        Cooldown& c = cards_[i];
        if (!c.running) {
            continue;
        }
        if (c.first_frame) {
            c.first_frame = false;
        } else {
            c.elapsed += dt;
        }
        // A zero-second card has elapsed 0 on its first frame, so it becomes ready on the next
        // one.
        if (c.done() >= 1) {
            c.running = false;
            ready.push_back(static_cast<int>(i));
        }
    }
    return ready;
}
