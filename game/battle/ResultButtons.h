#pragma once

#include "engine/core/Node.h"

class FightScene;

// The result layer's ways on, beside the design's touch-to-continue: Retry (the
// same level with the same loadout), Next (the next level's loadout, when it is
// open; after a victory) and Map; and the battle time as minutes and seconds.
class ResultButtons : public eng::Node {
public:
    // Added by the battle to its result layer; layout is the result layer's widget tree.
    static eng::RefPtr<ResultButtons> create(FightScene* battle, eng::Node* layout, bool won);
    bool init() override;

    void retry();
    void next();
    void map();
    void save_replay();

private:
    void add_button(const std::string& name, const std::string& picture, int text, float x,
                    void (ResultButtons::*act)());

    FightScene* battle = nullptr;
    eng::Node* layout = nullptr;
    bool won = false;
    // Once one way on is taken the others are gone; saving the replay is not a way on.
    bool acted = false;
};
