/*
 * Maps a unit number to its slice of records_ through runs_, which is indexed by unit. Adding an
 * effect or setting a mark goes through run() and creates the entry it needs; the reading methods
 * create nothing and answer empty, 0, false or -1 for a unit beyond runs_. The two in-force marks
 * are stored separately, so a caller changing one must keep the other in step.
 */
#include "game/battle/model/EffectStore.h"

#include <algorithm>

namespace {
constexpr std::size_t kFirstRun = 4;
} // namespace

// The unit must be 0 or more. The reference lasts only until a later call grows runs_.
EffectStore::Run& EffectStore::run(int unit)
{
    const auto u = static_cast<std::size_t>(unit);
    if (u >= runs_.size()) {
        runs_.resize(u + 1);
    }
    return runs_[u];
}

void EffectStore::add(int unit, const CarriedEffect& effect)
{
    Run& r = run(unit);
    if (r.size == r.capacity) {
        // A new run has capacity 0 and gets 4, then 8, then 16.
        const std::size_t capacity = std::max(kFirstRun, 2 * r.capacity);
        const std::size_t begin = records_.size();
        records_.resize(begin + capacity);
        // Iterators are taken after the resize, which may move the whole array; the old run lies
        // before begin, so the ranges cannot overlap.
        std::copy_n(records_.begin() + static_cast<std::ptrdiff_t>(r.begin), r.size,
                    records_.begin() + static_cast<std::ptrdiff_t>(begin));
        r.begin = begin;
        r.capacity = capacity;
    }
    records_[r.begin + r.size] = effect;
    r.size += 1;
}

std::size_t EffectStore::count(int unit) const
{
    const auto u = static_cast<std::size_t>(unit);
    return u < runs_.size() ? runs_[u].size : 0;
}

std::span<CarriedEffect> EffectStore::of(int unit)
{
    const auto u = static_cast<std::size_t>(unit);
    if (u >= runs_.size()) {
        return {};
    }
    return {records_.data() + runs_[u].begin, runs_[u].size};
}

std::span<const CarriedEffect> EffectStore::of(int unit) const
{
    const auto u = static_cast<std::size_t>(unit);
    if (u >= runs_.size()) {
        return {};
    }
    return {records_.data() + runs_[u].begin, runs_[u].size};
}

bool EffectStore::in_force(int unit) const
{
    const auto u = static_cast<std::size_t>(unit);
    return u < runs_.size() && runs_[u].in_force;
}

int EffectStore::in_force_entry(int unit) const
{
    const auto u = static_cast<std::size_t>(unit);
    return u < runs_.size() ? runs_[u].in_force_entry : -1;
}

void EffectStore::set_in_force(int unit, bool in_force)
{
    run(unit).in_force = in_force;
}

void EffectStore::set_in_force_entry(int unit, int entry)
{
    run(unit).in_force_entry = entry;
}
