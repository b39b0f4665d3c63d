/*
 * Runs the campaign map, from saved progress to the start of a battle. createLayer reads the
 * progress first, since reached_count decides which level buttons are disabled and the stored
 * chapter decides which page opens. show_page then titles a page and connects its buttons, both at
 * the start and after each page turn. The player record, and in mode 1 a level to point out,
 * arrive later as notifications that get_data_from subscribes to. A tapped button's number gives
 * chapter and level, which go to Navigator before the scene changes and the player record is
 * posted onward.
 */
#include "game/prepare/XuanGuanLayer.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/actions/RepeatForever.h"
#include "engine/core/actions/ScaleTo.h"
#include "engine/core/actions/Sequence.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "game/data/GameText.h"
#include "game/data/MySelfFunction.h"
#include "game/data/SqliteData.h"
#include "game/nav/Navigator.h"
#include "game/prepare/LockedLevelHint.h"
#include "game/tutorial/LayerFlowMe.h"
#include "game/tutorial/Teach.h"
#include "game/units/BattleJson.h"
#include "game/widgets/MusicManger.h"

#include "engine/render/BitmapFont.h"
#include "engine/scene/Sprite.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

// The next code point of UTF-8 text; invalid bytes read as themselves.
char32_t next_code_point(const std::string& text, size_t& i)
{
    // Needs i below the text's size, and moves it on by at least one byte, so a caller's loop
    // always ends.
    const auto byte = static_cast<unsigned char>(text[i++]);
    // The lead byte tells how many bytes follow and how many of its own bits count. E7 AB A0 keeps
    // 7, then adds 2B and 20 six bits at a time, giving 7AE0. A sequence cut short stops at the
    // first byte that is not a continuation.
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? byte & 0x07u : extra == 2 ? byte & 0x0Fu : extra == 1 ? byte & 0x1Fu : byte;
    while (extra-- > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u) {
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
    }
    return cp;
}

// A line of text in a bitmap font: one sprite per glyph, the node as big as the line.
eng::RefPtr<eng::Node> bitmap_label(const std::string& text, const std::string& font_path)
{
    auto& director = eng::Director::getInstance();
    auto font = eng::BitmapFont::create(font_path, director.getFileUtils(), director.getTextureCache());
    // The empty result lets show_page fall back to an ordinary text label.
    if (!font) {
        return {};
    }
    auto line = eng::Node::create();
    float pen = 0;
    char32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = next_code_point(text, i);
        const eng::BitmapFont::Glyph* glyph = font->glyph(cp);
        // A character the font lacks takes no room and leaves previous alone, so kerning pairs the
        // glyphs on either side of it.
        if (!glyph) {
            continue;
        }
        pen += static_cast<float>(previous ? font->kerning(previous, cp) : 0);
        // A glyph without area, such as a space, needs no sprite but still advances the pen below.
        if (glyph->width > 0 && glyph->height > 0) {
            auto piece = eng::Sprite::createWithTexture(
                font->pageTexture(glyph->page),
                eng::Rect(static_cast<float>(glyph->x), static_cast<float>(glyph->y), static_cast<float>(glyph->width),
                          static_cast<float>(glyph->height)));
            if (piece) {
                // The font measures yoffset down from the top of the line while y grows upward
                // here. With a line height of 40 and a yoffset of 6, the glyph's top edge sits at
                // 34.
                piece->setAnchorPoint({0, 1});
                piece->setPosition(pen + static_cast<float>(glyph->xoffset),
                                   static_cast<float>(font->lineHeight() - glyph->yoffset));
                line->addChild(piece);
            }
        }
        pen += static_cast<float>(glyph->xadvance);
        previous = cp;
    }
    // Without a size the label could be neither centred nor shrunk to fit by show_page.
    line->setContentSize({pen, static_cast<float>(font->lineHeight())});
    return line;
}

} // namespace

eng::RefPtr<XuanGuanLayer> XuanGuanLayer::create()
{
    return eng::makeInitialized<XuanGuanLayer>();
}

XuanGuanLayer::~XuanGuanLayer()
{
    // The observers capture this layer, so they must go with it; at shutdown the director may
    // already be gone, and asking for it first avoids using it then.
    if (eng::Director::hasInstance()) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

bool XuanGuanLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    createLayer();
    // Back acts as a finished touch because close_xuanguan ignores every other event type.
    on_back([this] { close_xuanguan(nullptr, eng::Widget::TouchEventType::Ended); });
    return true;
}

void XuanGuanLayer::read_user_guaka_db_sqlite()
{
    const std::string path = eng::Director::getInstance().getFileUtils().writablePath() + SqliteData::db_name;
    sqlite3* db = nullptr;
    if (SqliteData::open_db(path, &db) == SQLITE_OK) {
        char** table = nullptr;
        int rows = 0;
        int columns = 0;
        char* error = nullptr;
        if (sqlite3_get_table(db, "select zhangjie,guanka from user where id=1", &table, &rows, &columns, &error) ==
                SQLITE_OK &&
            rows >= 1 && columns >= 2) {
            // sqlite3_get_table puts the column names first, so entries 0 and 1 are headings and
            // the row's values start at 2. A NULL column comes back as a null pointer and is
            // stored as empty text.
            stored_chapter = eng::Value(std::string(table[2] ? table[2] : ""));
            stored_level = eng::Value(std::string(table[3] ? table[3] : ""));
        }
        sqlite3_free(error);
        sqlite3_free_table(table);
        sqlite3_close(db);
    }
    MySelfFunction helper;
    // With no database or no row the stored values are still null and count as 0.
    const int chapter = stored_chapter.isNull() ? 0 : helper.stringToNum(stored_chapter.asString());
    const int level = stored_level.isNull() ? 0 : helper.stringToNum(stored_level.asString());
    eng::log("zhangjie:%d,guanka%d", chapter, level);
    // The stored chapter counts from 1, so one chapter is taken off again: chapter 2 level 3 gives
    // 28 + 3 - 14 = 17. Chapter 0 level 0 gives -14, which leaves no level open.
    reached_count = chapter * kLevelsPerChapter + level - kLevelsPerChapter;
}

void XuanGuanLayer::createLayer()
{
    // Must come first: the button locking, the opening page and the completion line below all
    // depend on these values.
    read_user_guaka_db_sqlite();
    add_mask("XuanGuan_z_zhao");
    layout_root = eng::LayoutReader::load("ui/XuanGuan_1.json");
    if (layout_root) {
        title_image = eng::findWidget<eng::ImageView>(layout_root.get(), "Image_djzbgm");
        if (auto* close = eng::findWidget<eng::Button>(layout_root.get(), "btn_close")) {
            close->addTouchEventListener(
                [this](eng::Ref* sender, eng::Widget::TouchEventType type) { close_xuanguan(sender, type); });
        }
    } else {
        eng::log("XuanGuanLayer: ui/XuanGuan_1.json cannot be loaded; the campaign map is empty");
    }
    content_layer = eng::Layer::create();
    content_layer->setName("xuan_guan_ui");
    if (layout_root) {
        content_layer->addChild(layout_root);
    }
    change_guanka_tubiao();
    // A borrowed pointer, like title_image: layout_root owns the widget and has to outlive its
    // use.
    page_view = layout_root ? eng::findWidget<eng::PageView>(layout_root.get(), "XG_PageView") : nullptr;
    if (page_view) {
        page_view->addEventListener(
            [this](eng::Ref* sender, eng::PageView::EventType type) { listen_pageView(sender, type); });
        page_view->setForwardSwipeLimit(7);
        page_view->setDirection(eng::ScrollView::Direction::Horizontal);
        MySelfFunction helper;
        const int chapter = stored_chapter.isNull() ? 0 : helper.stringToNum(stored_chapter.asString());
        // Past the last level the map stays on the last chapter.
        page_view->setCurrentPageIndex(std::clamp(chapter - 1, 0, kChapters - 1));
        // The level -1 matches no button, so nothing pulses on the opening page.
        show_page(page_view->getCurrentPageIndex(), -1);
    }
    addChild(content_layer);
    if (campaign_complete()) {
        show_campaign_complete();
    }
    // Created after the buttons are locked and placed above the layout. As a child of
    // content_layer it leaves the screen together with the map.
    if (auto locked = LockedLevelHint::create(this)) {
        content_layer->addChild(locked, 100);
    }
    eng::log("in onEnterTransitionDidFinish");
    if (auto guide = LayerFlowMe::start_for_screen(Teach::kLevelSelection)) {
        addChild(guide);
    }
}

void XuanGuanLayer::change_guanka_tubiao()
{
    Json::Value root;
    if (BattleJson::load(settings_path, root)) {
        level_icon_codes = MySelfFunction().string_to_valueVector(BattleJson::textOf(root, "guankaTX"));
    }
    if (!layout_root) {
        return;
    }
    // One icon code per level, in campaign order. Button numbers skip four after each chapter, so
    // index 13 is btn_14 and index 14 is btn_19.
    for (size_t b = 0; b < level_icon_codes.size(); ++b) {
        const int index = static_cast<int>(b);
        auto* button = eng::findWidget<eng::Button>(layout_root.get(), "btn_" + std::to_string(button_of_level(index)));
        if (!button) {
            continue;
        }
        const int code = level_icon_codes[b].asInt();
        // Code 99 keeps the picture from the layout. Any other code is turned into a picture
        // number: 7 gives 1 * 10 + 2 + 10 = 22, and so img_XGsold22_1.png for the normal state.
        if (code != 99) {
            const std::string s = std::to_string(soldier_picture(code));
            button->loadTextureNormal("ui/img_XGsold" + s + "_1.png");
            button->loadTexturePressed("ui/img_XGsold" + s + "_2.png");
            button->loadTextureDisabled("ui/img_XGsold" + s + "_3.png");
            // Mirrors the picture; guanka_touxiang_donhua has to keep this sign when it scales the
            // button.
            button->setScaleX(-1);
            button->setScaleY(1);
        }
        // The index counts from 0, so with 17 reached, indexes 0 to 16 stay enabled. The disabled
        // state is also how LockedLevelHint recognises a locked level.
        if (index >= reached_count) {
            button->setEnabled(false);
        }
    }
}

std::string XuanGuanLayer::create_djz_string(int page)
{
    MySelfFunction helper;
    const std::vector<std::string> frame = helper.to_vector(GameText::get(37), ",");
    const std::vector<std::string> words = helper.to_vector(GameText::get(36), ",");
    // Words are numbered from 1, and a number outside the list gives empty text instead of reading
    // past its end.
    auto word = [&words](int n) { return n >= 1 && static_cast<size_t>(n) <= words.size() ? words[n - 1] : ""; };
    const int n = page + 1;
    std::string numeral;
    // Numerals are put together from digit words and the word for ten: 7 is word 7, 12 is word 10
    // and word 2, 20 is word 2 and word 10, and 23 is word 2, word 10 and word 3.
    if (n < 10) {
        numeral = word(n);
    } else if (n < 20) {
        numeral = word(10) + (n % 10 ? word(n % 10) : "");
    } else {
        numeral = word(n / 10) + word(10) + (n % 10 ? word(n % 10) : "");
    }
    // The frame text holds what goes before and after the numeral; a missing part is left empty.
    const std::string prefix = frame.empty() ? "" : frame[0];
    const std::string suffix = frame.size() > 1 ? frame[1] : "";
    return prefix + numeral + suffix;
}

std::string XuanGuanLayer::chapter_title(int page)
{
    // txt.json keeps 240 to 246 for the chapter names, one a page
    constexpr int kFirstTitle = 240;
    // Empty text makes show_page centre the number alone on the banner.
    if (page < 0 || page >= kChapters) {
        return {};
    }
    return GameText::get(kFirstTitle + page);
}

void XuanGuanLayer::show_page(int page, int pulse_level)
{
    if (title_image) {
        auto make_label = [](const std::string& text) {
            eng::RefPtr<eng::Node> label = bitmap_label(text, "ui/fonts/djz.fnt");
            if (!label) {
                eng::log("XuanGuanLayer: ui/fonts/djz.fnt cannot be loaded; the chapter title uses the text font");
                label = eng::Text::create(text, "ui/fonts/msyh.ttf", 36);
            }
            label->setAnchorPoint({0.5f, 0.5f});
            return label;
        };
        // Both lines stay on the banner's gold plate (320 x 52 in the middle of the picture); a long name
        // shrinks to its width rather than running onto the ribbon.
        auto fit = [](eng::Node* label, float width, float height) {
            // Scale starts at 1, so a label is never enlarged. A 400 x 60 label in 300 x 27.5
            // first gets 0.75; its height would then be 45, so the scale drops to 27.5 / 60, about
            // 0.46, which also keeps the width inside.
            const eng::Size size = label->getContentSize();
            float scale = 1.0f;
            if (size.width > width) {
                scale = width / size.width;
            }
            if (size.height * scale > height) {
                scale = height / size.height;
            }
            label->setScale(scale);
        };
        constexpr float kPlateWidth = 300;
        constexpr float kPlateHeight = 50;
        // The previous page's title is cleared, or the titles would pile up at each page turn.
        title_image->removeAllChildren();
        const eng::Rect box = title_image->getBoundingBox();
        const eng::Vec2 middle{box.size.width / 2, box.size.height / 2};
        eng::RefPtr<eng::Node> number = make_label(create_djz_string(page));
        number->setName("djz_title");
        const std::string name = chapter_title(page);
        if (name.empty()) {
            number->setPosition(middle);
        } else {
            eng::RefPtr<eng::Node> title = make_label(name);
            title->setName("djz_name");
            // The number gets 20 of the plate's height, centred 12.5 above the middle, and the
            // name 27.5, centred 10 below it. Both stay within the 25 available on either side of
            // the middle.
            fit(number.get(), kPlateWidth, kPlateHeight * 0.4f);
            fit(title.get(), kPlateWidth, kPlateHeight * 0.55f);
            number->setPosition({middle.x, middle.y + kPlateHeight * 0.25f});
            title->setPosition({middle.x, middle.y - kPlateHeight * 0.2f});
            title_image->addChild(title);
        }
        title_image->addChild(number);
    }
    if (!layout_root) {
        return;
    }
    // A page owns 18 button numbers but only its first fourteen are levels: page index 1 covers
    // btn_19 to btn_32.
    for (int k = page * kButtonsPerPage + 1; k <= page * kButtonsPerPage + kLevelsPerChapter; ++k) {
        auto* button = eng::findWidget<eng::Button>(layout_root.get(), "btn_" + std::to_string(k));
        if (!button) {
            continue;
        }
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { gotoScence(sender, type); });
        // pulse_level counts from 1 within the chapter, unlike the zero-based page.
        if (k - page * kButtonsPerPage == pulse_level) {
            guanka_touxiang_donhua(button);
        }
    }
}

void XuanGuanLayer::show_campaign_complete()
{
    constexpr int kCompleteText = 247;
    constexpr eng::Vec2 kUnderTheBanner{640, 696};
    // The text is filled with the total number of levels in the campaign.
    auto line = eng::Text::create(GameText::filled(kCompleteText, {std::to_string(kChapters * kLevelsPerChapter)}),
                                  "ui/fonts/msyh.ttf", 26);
    if (!line) {
        return;
    }
    line->setName("campaign_complete");
    line->setTextColor({255, 236, 160, 255});
    line->enableOutline({60, 32, 8, 255}, 3);
    line->setAnchorPoint({0.5f, 0.5f});
    line->setPosition(kUnderTheBanner);
    // Order 50 puts the line above the layout and below the hint node at 100. content_layer must
    // already exist here.
    content_layer->addChild(line, 50);
}

void XuanGuanLayer::guanka_touxiang_donhua(eng::Widget* button)
{
    // The sign is kept because a mirrored button scaled to a positive x would flip over during the
    // pulse. Ending at exactly sx and 1 lets each two-second round start where the last one
    // stopped.
    const float sx = button->getScaleX() < 0 ? -1.0f : 1.0f;
    auto pulse =
        eng::Sequence::create(eng::ScaleTo::create(1.0f, 1.3f * sx, 1.3f), eng::ScaleTo::create(1.0f, sx, 1.0f));
    button->runAction(eng::RepeatForever::create(pulse));
}

void XuanGuanLayer::get_data_from(int mode)
{
    // The mode is kept for later: 1 means the map was opened from the army layer, which affects
    // the notifications heard here, the clean-up before a battle and what closing shows again.
    entry_mode = mode;
    auto& centre = eng::Director::getInstance().getNotificationCenter();
    centre.addObserver(this, "main_to_xuanguan",
                       [this](eng::Ref* payload) { chuli_data_from_MainCityScreen(dynamic_cast<Player*>(payload)); });
    if (mode == 1) {
        centre.addObserver(this, "jundui_to_xuanguan", [this](eng::Ref* payload) {
            auto* text = dynamic_cast<eng::RefString*>(payload);
            // A payload of another type becomes empty text, which selects no level.
            chuli_data_from_junduiLayer(text ? text->getString() : std::string());
        });
    }
}

void XuanGuanLayer::chuli_data_from_MainCityScreen(Player* record)
{
    // Held until send_data_to_FightPeiZhiLayer passes it on; a null record is accepted and logged
    // as id 0.
    player = record;
    eng::log("xuanguanlayer player_id:%d", record ? record->get_id() : 0);
    if (entry_mode == 0) {
        eng::log("0");
    }
}

void XuanGuanLayer::chuli_data_from_junduiLayer(const std::string& text)
{
    eng::log("in chuli_data_from_junduiLayer");
    const eng::ValueVector values = MySelfFunction().string_to_valueVector(text);
    // The first value is the chapter and the second the level, with -1 for a missing one. Values 2
    // and 5 open page index 1 and make btn_23 pulse; without a chapter the page stays as it is.
    army_target_chapter = !values.empty() ? values[0].asInt() : -1;
    army_target_level = values.size() > 1 ? values[1].asInt() : -1;
    if (entry_mode == 1 && army_target_chapter != -1 && page_view) {
        page_view->setCurrentPageIndex(army_target_chapter - 1);
        show_page(page_view->getCurrentPageIndex(), army_target_level);
    }
}

void XuanGuanLayer::listen_pageView(eng::Ref*, eng::PageView::EventType type)
{
    if (type == eng::PageView::EventType::TurningPage && page_view) {
        MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
        // The title and the button listeners belong to a single page, so they are set up again for
        // the one now shown.
        show_page(page_view->getCurrentPageIndex(), -1);
    }
}

void XuanGuanLayer::gotoScence(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    // A touch that slid off the button makes the click sound but starts nothing.
    if (type == eng::Widget::TouchEventType::Canceled) {
        MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
        return;
    }
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    auto* button = dynamic_cast<eng::Widget*>(sender);
    if (!button) {
        return;
    }
    touched_button_name = button->getName();
    // The number after the underscore is the button's: btn_23 gives chapter 23 / 18 + 1 = 2 and
    // level 23 % 18 = 5, so the file is guanka/levelSold2-5.json.
    const size_t cut = touched_button_name.find('_');
    const int k = cut == std::string::npos ? 0 : MySelfFunction().stringToNum(touched_button_name.substr(cut + 1));
    chosen_chapter = k / kButtonsPerPage + 1;
    chosen_level = k % kButtonsPerPage;
    level_file = "guanka/levelSold" + std::to_string(chosen_chapter) + "-" + std::to_string(chosen_level) + ".json";
    // The choice has to reach Navigator before goto_fightScene asks it for the battle.
    Navigator::choose_level(chosen_chapter, chosen_level);
    goto_fightScene(0);
}

void XuanGuanLayer::goto_fightScene(float)
{
    auto& centre = eng::Director::getInstance().getNotificationCenter();
    // The layers about to be replaced stop listening first, so notifications sent during the
    // change no longer reach them: this one, the node two levels up and, in mode 1, the army layer
    // beside it.
    centre.removeAllObservers(this);
    if (eng::Node* parent = getParent()) {
        if (eng::Node* city = parent->getParent()) {
            centre.removeAllObservers(city);
        }
        if (entry_mode == 1) {
            if (eng::Node* army = parent->getChildByName("LayerJunDui")) {
                centre.removeAllObservers(army);
            }
        }
    }
    // Kept alive until the post: replacing the scene releases the city and this layer with it.
    eng::RefPtr<XuanGuanLayer> self(this);
    Navigator::go_battle();
    // Posted after the scene change, so that an observer registered while the new screen is built
    // can receive it.
    send_data_to_FightPeiZhiLayer();
}

void XuanGuanLayer::send_data_to_FightPeiZhiLayer()
{
    // The payload is null if no player record has arrived.
    eng::Director::getInstance().getNotificationCenter().postNotification("xuanguan_to_peizhi", player.get());
}

void XuanGuanLayer::close_xuanguan(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    if (entry_mode == 1 && getParent()) {
        if (eng::Node* army = getParent()->getChildByName("LayerJunDui")) {
            // Closing in mode 1 brings the army layer back into view.
            army->setVisible(true);
        }
    }
    // The handler now running may belong to something released below, so this reference keeps the
    // layer alive until the function ends.
    eng::RefPtr<XuanGuanLayer> self(this);
    // The emptied layer stays attached: it no longer answers Back.
    release_back();
    // Takes away the map, the hint and the guide, while this layer itself remains a child of its
    // parent.
    removeAllChildren();
}
