/*
 * Fills the ranking screen through a chain of server replies. The first request brings the titles,
 * which load the layout and build the title buttons; then the rows are asked for, and once they
 * are drawn the player's own place is asked for. Pressing a title button enters the chain again at
 * the rows. Replies arrive through one notification and are parsed into the shared reply member,
 * whose p1 picks the step. layout doubles as the sign that something is on screen: a failed
 * connection or an unreadable reply closes the screen only while it is null.
 */
#include "game/city/LayerRank.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/GameText.h"
#include "game/net/CSManger.h"
#include "game/net/LayerResultFromServer.h"
#include "game/net/Msg.h"
#include "game/net/ServerConnector.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

namespace {

eng::RefPtr<eng::TextAtlas> number_label(const std::string& text)
{
    auto atlas = eng::TextAtlas::create(text, "ui/GUI/labelatlasimg.png", 24, 32, '0');
    return atlas;
}

} // namespace

eng::RefPtr<LayerRank> LayerRank::create()
{
    return eng::makeInitialized<LayerRank>();
}

bool LayerRank::init()
{
    if (!Layer::init()) {
        return false;
    }
    // The observer has to be in place before the first request goes out, or nobody would take its
    // reply.
    get_msg();
    // Registered before the request's overlay, which holds Back while it waits.
    on_back([this] { close_button_lister(nullptr, eng::Widget::TouchEventType::Ended); });
    send_msg_toserver(0, "-1");
    return true;
}

void LayerRank::get_msg()
{
    eng::Director::getInstance().getNotificationCenter().addObserver(
        this, kReplyNotification, [this](eng::Ref* payload) { chuli_ResultFromServer(payload); });
}

void LayerRank::send_msg_toserver(int n, const std::string& text)
{
    // Any text other than "999" is sent as an empty s1, so the "-1" the callers pass does not
    // reach the server. The lambda copies n and s1 and does not depend on the caller's string
    // still being there.
    const std::string s1 = text == "999" ? "999" : "";
    ServerConnector::connect(this, [this, n, s1](bool connected) {
        if (!connected) {
            TextTishi::show(this, ServerConnector::kOfflineText);
            if (!layout) {
                // Nothing to show without the server: the screen goes once the hint is read.
                scheduleOnce([this](float) { close_button_lister(nullptr, eng::Widget::TouchEventType::Ended); }, 2.0f,
                             "close_offline");
            }
            return;
        }
        ServerConnector::request(Msg(8, -1, n, s1, ""), this, LayerResultFromServer::kRouteNext);
    });
}

// Entry for the replies of this screen. The cast is tested first, so a null payload or one of
// another type is dropped without being parsed. A p1 of 0 brings the titles; other values go to
// show_rank, which ignores all but 1 and 999.
void LayerRank::chuli_ResultFromServer(eng::Ref* payload)
{
    auto* text = dynamic_cast<eng::RefString*>(payload);
    if (!text || !reply.parse(text->getString())) {
        eng::log("LayerRank: reply dropped");
        if (!layout) {
            close_button_lister(nullptr, eng::Widget::TouchEventType::Ended); // nothing would ever show
        }
        return;
    }
    if (reply.get_msg_org_p1() == 0) {
        create_rank_layer(reply.get_fields());
    } else {
        show_rank(reply.get_msg_org_p1(), reply.get_fields());
    }
}

void LayerRank::show_rank(int status, const std::vector<std::string>& fields)
{
    if (status == 1) {
        rank_ph_one(fields);
    } else if (status == 999) {
        show_my_rank(fields);
    }
}

void LayerRank::create_rank_layer(const std::vector<std::string>& titles)
{
    if (layout) {
        return; // one title list per screen
    }
    layout = eng::LayoutReader::load(kLayoutFile);
    if (!layout) {
        eng::log("LayerRank: no %s", kLayoutFile);
        return;
    }
    if (auto* close = eng::findWidget<eng::Button>(layout.get(), "button_close")) {
        close->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { close_button_lister(sender, type); });
    }
    // Both pointers are borrowed from the layout's tree. Either may be null when the layout has no
    // such widget, and the steps that fill them test for that.
    rank_titles = eng::findWidget<eng::ScrollView>(layout.get(), "ScrollView_rankTitle");
    rank_rows = eng::findWidget<eng::ScrollView>(layout.get(), "ScrollView_rank");
    add_mask("LiaoTian_z_zhao");
    addChild(layout);
    show_rank_title(titles);
}

void LayerRank::show_rank_title(const std::vector<std::string>& titles)
{
    if (rank_titles) {
        const float width = eng::Director::getInstance().getVisibleSize().width;
        const float gap = width * 5 / 1280;
        const eng::Size view = rank_titles->getContentSize();
        float button_height = 64;
        const float needed = static_cast<float>(titles.size()) * (button_height + gap);
        // At least the view's height, so that a few titles still start at the top: positions are
        // measured down from inner_height. On a width of 1280 the gap is 5, so ten titles need 10
        // * 69 = 690 and the first centre lies 34.5 below the top.
        const float inner_height = std::max(view.height, needed);
        rank_titles->setInnerContainerSize(eng::Size(view.width, inner_height));
        for (size_t i = 0; i < titles.size(); ++i) {
            auto button = eng::Button::create("ui/PaiHanglistson_1.png", "ui/PaiHanglistson_2.png");
            button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            button->setTitleText(titles[i]);
            button->setTitleFontName("ui/fonts/msyh.ttf");
            button->setTitleFontSize(24);
            button->setTitleColor(eng::Color3B{92, 58, 24});
            button->setTag(static_cast<int>(i));
            button->setName("Button_rankTitle" + std::to_string(i));
            button->setPosition(
                eng::Vec2(view.width / 2, inner_height - (static_cast<float>(i) + 0.5f) * (button_height + gap)));
            button->addTouchEventListener(
                [this](eng::Ref* sender, eng::Widget::TouchEventType type) { titile_button_listener(sender, type); });
            rank_titles->addChild(button);
        }
    }
    // Asks for the first ranking without waiting for a press, with the same request the button
    // with tag 0 sends. It goes out even when the layout has no title list.
    send_msg_toserver(1, "-1");
}

void LayerRank::rank_ph_one(const std::vector<std::string>& fields)
{
    if (rank_rows) {
        const float width = eng::Director::getInstance().getVisibleSize().width;
        const float wide = width * 70 / 1280;
        const float mid = width * 50 / 1280;
        const float narrow = width * 20 / 1280;
        const std::string level_word = GameText::get(31);
        // Four fields make a row: rank, name, chapter, level. A remainder is left out, so 11
        // fields give two rows.
        const size_t count = fields.size() / 4;
        const float row_height = 68;
        const eng::Size view = rank_rows->getContentSize();
        // A new ranking replaces the rows of the one shown before.
        rank_rows->getInnerContainer()->removeAllChildren();
        rows = 0;
        const float inner_height = std::max(view.height, static_cast<float>(count) * row_height);
        rank_rows->setInnerContainerSize(eng::Size(view.width, inner_height));
        for (size_t i = 0; i < count; ++i) {
            const std::string& rank = fields[i * 4];
            const std::string& name = fields[i * 4 + 1];
            const int chapter = FromServerMsg::to_int(fields[i * 4 + 2]);
            const int level = FromServerMsg::to_int(fields[i * 4 + 3]);
            auto row = eng::Sprite::create("ui/PaiHangson2.png");
            // A row whose picture fails to load is skipped without raising rows, so the next one
            // takes its place and its name and no gap is left between them.
            if (!row) {
                continue;
            }
            row->setScaleX(1.39f);
            row->setName("rank_row" + std::to_string(rows));
            const float y = inner_height - (static_cast<float>(rows) + 0.5f) * row_height;
            row->setPosition(eng::Vec2(view.width / 2, y));
            rank_rows->addChild(row);
            // The row's content is not stretched with its picture.
            auto content = eng::Node::create();
            // Content shares the row's y but starts 300 left of the middle. On a width of 1280 the
            // place stands 50 from there, the name at 120, the level word at 400 and the level
            // number at 470.
            content->setPosition(eng::Vec2(view.width / 2 - 300, y));
            content->setName("rank_row_content" + std::to_string(rows));
            auto place = number_label(rank);
            place->setPosition(eng::Vec2(mid, 0));
            place->setName("rank_place");
            content->addChild(place);
            auto who = eng::Label::createWithTTF(name, "ui/fonts/msyh.ttf", 25);
            who->setAnchorPoint(eng::Vec2(0, 0.5f));
            who->setPosition(eng::Vec2(mid + wide, 0));
            who->setColor(eng::Color3B{92, 58, 24});
            who->setName("rank_name");
            content->addChild(who);
            auto lv = eng::Sprite::create("ui/LV.png");
            const float lv_x = 330;
            if (lv) {
                lv->setPosition(eng::Vec2(lv_x, 0));
                content->addChild(lv);
                auto one = number_label("1");
                one->setScale(0.6f);
                one->setPosition(eng::Vec2(lv_x + 28 + narrow / 2, 0));
                content->addChild(one);
            }
            auto word = eng::Label::createWithTTF(level_word, "ui/fonts/msyh.ttf", 20);
            word->setAnchorPoint(eng::Vec2(0, 0.5f));
            word->setPosition(eng::Vec2(lv_x + mid + narrow, 0));
            word->setColor(eng::Color3B{120, 84, 44});
            content->addChild(word);
            // Levels are counted through all chapters: chapter 3, level 5 gives 2 * 14 + 5 = 33.
            auto overall = number_label(std::to_string(overall_level(chapter, level)));
            overall->setAnchorPoint(eng::Vec2(0, 0.5f));
            overall->setPosition(eng::Vec2(lv_x + mid + narrow + wide, 0));
            overall->setName("rank_level");
            content->addChild(overall);
            rank_rows->addChild(content);
            ++rows;
        }
    }
    // Sent after the rows, also when there is no list to draw them in, so each new ranking is
    // followed by a request for the own place.
    send_msg_toserver(1, "999");
}

void LayerRank::show_my_rank(const std::vector<std::string>& fields)
{
    if (fields.empty() || !layout) {
        return;
    }
    if (auto* mine = eng::findWidget<eng::TextAtlas>(layout.get(), "AtlasLabel_myRank")) {
        mine->setString(fields[0]);
    }
}

void LayerRank::titile_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    if (auto* button = dynamic_cast<eng::Node*>(sender)) {
        // Title 0 asks for ranking 1 and title 1 for ranking 2, since an n of 0 is the request for
        // the titles themselves.
        send_msg_toserver(button->getTag() + 1, "-1");
    }
}

// The common way out for the close button, Back, the offline timer and a bad first reply; the last
// three pass a null sender and an Ended event of their own. closed lets only the first call
// through, for instance when the timer fires after Back.
void LayerRank::close_button_lister(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended || closed) {
        return;
    }
    closed = true;
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    // The observer's lambda holds a bare this, so it is taken off before the layer leaves its
    // parent. The removal stays last because it may release the final reference.
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    removeFromParentAndCleanup(true);
}
