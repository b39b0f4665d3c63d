#pragma once

#include <map>
#include <vector>

// The battle's two resources and the provision machines' clock. Provisions pay for
// deployments and grow every second and from the machines; gold is the player's
// stored gold, which only the machines spend.
class BattleEconomy {
public:
    // Provisions when the battle is built, and what the battle's start adds to them: it
    // starts with 610.
    static constexpr int kBuiltProvisions = 110;
    static constexpr int kStartGrant = 500;
    // What every second of the battle adds.
    static constexpr int kIncomePerSecond = 1;

    // A resource change by type code: 0 subtracts, 1 adds, 2 changes nothing, any other
    // sets 0. The new value, or the old one when the change is refused (type 2, or below 0).
    [[nodiscard]] static int changed(int value, int type, int amount, bool& stored);

    [[nodiscard]] int provisions() const { return provisions_; }
    void set_provisions(int v) { provisions_ = v; }
    [[nodiscard]] int gold() const { return gold_; }
    void set_gold(int v) { gold_ = v; }

    // True when the provisions changed.
    bool change_provisions(int type, int amount);

    struct GoldChange {
        bool stored = false; // the gold changed: it is written and shown
        bool paid = false;   // a machine may produce: the change went through, or gold costs nothing
    };
    GoldChange change_gold(int type, int amount);
    // "kouchuGoldsPre" of the building table: while it is 0 a machine produces even without gold.
    void set_file_gold_cost(int cost) { file_gold_cost_ = cost; }

    [[nodiscard]] bool affords(int cost) const { return provisions_ >= cost; }
    enum class CostColour { Red, White, Kept };
    // A card's cost digits: red while it cannot be paid, white once it can, except the
    // hero's card, which keeps its colour.
    [[nodiscard]] CostColour cost_colour(int cost, bool hero_card) const;

    // A machine (unit index) first produces a whole cycle from the machine second it is placed at.
    void add_machine(int unit, float cycle);
    void remove_machine(int unit) { machines_.erase(unit); }
    // Machine unit index -> the machine second it next produces at.
    [[nodiscard]] const std::map<int, int>& machines() const { return machines_; }
    [[nodiscard]] int machine_second() const { return machine_second_; }
    // One second of the machine clock; false when no machine is left, and the clock stops.
    bool machine_clock();
    // The machines due this machine second, in unit order.
    [[nodiscard]] std::vector<int> due_machines() const;
    // A machine produced: its next cycle starts. One that could not pay is left as it is
    // and never produces again.
    void machine_produced(int unit, float cycle);

private:
    int provisions_ = kBuiltProvisions;
    int gold_ = 0;
    int file_gold_cost_ = 0;
    int machine_second_ = 0;
    std::map<int, int> machines_;
};
