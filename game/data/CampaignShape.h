#pragma once

// The campaign's shape, which the campaign map and the battle's Next both follow:
// chapters of levels, the map showing one chapter a page.
struct CampaignShape {
    static constexpr int kChapters = 7;
    static constexpr int kLevelsPerChapter = 14;
};
