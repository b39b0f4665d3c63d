#pragma once

#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "game/net/FromServerMsg.h"
#include "game/widgets/ModalDialog.h"

#include <string>
#include <vector>

// The rankings: the server's titles down the left, the rows of the chosen
// ranking beside them and the player's own place. All of it from request 8.
class LayerRank : public ModalDialog {
public:
    static constexpr const char* kLayoutFile = "ui/PaiHang_1.json";
    static constexpr const char* kReplyNotification = "LayerResultFromServer_to_next";
    static constexpr int kLevelsPerChapter = 14;

    static eng::RefPtr<LayerRank> create();
    bool init() override;

    void get_msg();
    // Request 8: p2 n, s1 "999" for the own place.
    void send_msg_toserver(int n, const std::string& text);
    void chuli_ResultFromServer(eng::Ref* payload);
    void show_rank(int status, const std::vector<std::string>& fields);
    void create_rank_layer(const std::vector<std::string>& titles);
    void show_rank_title(const std::vector<std::string>& titles);
    void rank_ph_one(const std::vector<std::string>& rows);
    void show_my_rank(const std::vector<std::string>& fields);
    void titile_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void close_button_lister(eng::Ref* sender, eng::Widget::TouchEventType type);

    // (chapter - 1) * 14 + level.
    static int overall_level(int chapter, int level) { return (chapter - 1) * kLevelsPerChapter + level; }
    [[nodiscard]] int row_count() const { return rows; }

private:
    FromServerMsg reply;
    eng::RefPtr<eng::Widget> layout;
    eng::ScrollView* rank_titles = nullptr;
    eng::ScrollView* rank_rows = nullptr;
    int rows = 0;
    bool closed = false;
};
