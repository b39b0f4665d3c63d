/*
 * Keeps the rules for provisions, gold and the machine clock. Both resources go through changed,
 * which refuses a result below 0. Machines store the absolute second they are next due at, so a
 * caller advances the clock, takes the due ones and reschedules those that produced.
 */
#include "game/battle/model/BattleEconomy.h"

int BattleEconomy::changed(int value, int type, int amount, bool& stored)
{
    int next = 0;
    switch (type) {
    case 0: next = value - amount; break;
    case 1: next = value + amount; break;
    case 2: stored = false; return value;
    default: next = 0; break;
    }
    // Taking 6 from 5 would give -1, so 5 is kept and stored is false.
    stored = next >= 0;
    return stored ? next : value;
}

bool BattleEconomy::change_provisions(int type, int amount)
{
    bool stored = false;
    provisions_ = changed(provisions_, type, amount, stored);
    return stored;
}

BattleEconomy::GoldChange BattleEconomy::change_gold(int type, int amount)
{
    GoldChange change;
    gold_ = changed(gold_, type, amount, change.stored);
    change.paid = change.stored || file_gold_cost_ == 0;
    return change;
}

BattleEconomy::CostColour BattleEconomy::cost_colour(int cost, bool hero_card) const
{
    if (!affords(cost)) {
        return CostColour::Red;
    }
    return hero_card ? CostColour::Kept : CostColour::White;
}

void BattleEconomy::add_machine(int unit, float cycle)
{
    // Placed at second 7 with a cycle of 10.5, a machine is due at 17. A unit already listed keeps
    // its time.
    machines_.try_emplace(unit, static_cast<int>(static_cast<float>(machine_second_) + cycle));
}

bool BattleEconomy::machine_clock()
{
    machine_second_ += 1;
    return !machines_.empty();
}

std::vector<int> BattleEconomy::due_machines() const
{
    std::vector<int> due;
    for (const auto& [unit, next] : machines_) {
        if (next == machine_second_) {
            due.push_back(unit);
        }
    }
    return due;
}

void BattleEconomy::machine_produced(int unit, float cycle)
{
    if (auto it = machines_.find(unit); it != machines_.end()) {
        it->second += static_cast<int>(cycle);
    }
}
