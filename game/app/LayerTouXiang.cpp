/*
 * Runs the player's profile: name, avatar and the two sound switches. init only subscribes and
 * reads the switches; the window is built when the "main_to_touXiang" notification brings the
 * player record, so the layer must exist before that is posted. Renames and name proposals go to
 * the server one at a time under the waiting flag, and their replies come back as a notification
 * to chuli_ResultFromServer. An accepted change is put into the player record, then the stored
 * row, then the city screen, which is this layer's parent.
 */
#include "game/app/LayerTouXiang.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/base/Utf8.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/ActionPlayer.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "game/city/CityCounters.h"
#include "game/city/CityText.h"
#include "game/city/LayerBuyWithRmb.h"
#include "game/data/MySelfFunction.h"
#include "game/data/PlayerRowWriter.h"
#include "game/data/ReadStaticJson.h"
#include "game/net/ServerRequest.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

// Static, so the count carries on when the profile is closed and opened again. Each request for
// names sends the current value, starting with 0.
int LayerTouXiang::random_name_requests = 0;

namespace {

constexpr const char* kSettings = "data/gameinit.json";

int setting(ReadStaticJson& settings, const char* key)
{
    return MySelfFunction().stringToNum(settings.select_x_from_Json(key, 0));
}

} // namespace

eng::RefPtr<LayerTouXiang> LayerTouXiang::create()
{
    return eng::makeInitialized<LayerTouXiang>();
}

LayerTouXiang::~LayerTouXiang()
{
    // The observers capture a bare this and must be gone before the object is. A layer destroyed
    // after the Director has no notification center left to leave.
    if (eng::Director::hasInstance()) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

bool LayerTouXiang::init()
{
    if (!Layer::init()) {
        return false;
    }
    get_msg();
    get_date_from_main();
    init_music_state();
    // Back closes the profile, as its close button does.
    on_back([this] {
        MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
        close_ui();
    });
    return true;
}

void LayerTouXiang::get_msg()
{
    eng::Director::getInstance().getNotificationCenter().addObserver(
        this, "LayerResultFromServer_to_next", [this](eng::Ref* payload) {
            // A payload that is missing or of another type becomes an empty text and is still
            // passed on, so that waiting is cleared in that case too.
            auto* text = dynamic_cast<eng::RefString*>(payload);
            chuli_ResultFromServer(text ? text->getString() : std::string());
        });
}

void LayerTouXiang::get_date_from_main()
{
    eng::Director::getInstance().getNotificationCenter().addObserver(
        this, "main_to_touXiang",
        [this](eng::Ref* payload) { chuli_data_from_MainCityScreen(dynamic_cast<Player*>(payload)); });
}

// For both switches 0 means on and 1 means off, as music_on and music_off store them.
void LayerTouXiang::init_music_state()
{
    ReadStaticJson settings(kSettings);
    music_switch = setting(settings, "music1");
    effect_switch = setting(settings, "music2");
}

void LayerTouXiang::chuli_data_from_MainCityScreen(Player* payload)
{
    player = payload;
    if (!player) {
        eng::log("LayerTouXiang: no player record; the profile closes");
        close_ui();
        return;
    }
    shown_name = player->get_name();
    // The name "user" is shown with the player's id, so id 57 reads "user57". Only the displayed
    // text changes, not the record.
    if (shown_name == "user") {
        shown_name += std::to_string(player->get_id());
    }
    // OK without touching the grid keeps the avatar the player has.
    chosen_picture = player->get_touxiang_id();
    create_ui();
}

void LayerTouXiang::bind(const char* name, void (LayerTouXiang::*handler)())
{
    auto* button = eng::findWidget<eng::Button>(layout_root.get(), name);
    if (!button) {
        return;
    }
    // Worked out once here, so the callback carries a bool and does not depend on the name pointer
    // later.
    const bool close = std::string(name) == "Button_close";
    button->addTouchEventListener([this, handler, close](eng::Ref*, eng::Widget::TouchEventType type) {
        if (type != eng::Widget::TouchEventType::Ended) {
            return;
        }
        MusicManger::getinstance()->playMusic(1, close ? "music/UI_Click_Up.mp3" : "music/UI_Click_Down.mp3");
        (this->*handler)();
    });
}

// Needs player to be set, which chuli_data_from_MainCityScreen checks first. Widgets are looked up
// by name, and those the layout lacks stay null, so the methods that use them later test for that.
void LayerTouXiang::create_ui()
{
    layout_root = eng::LayoutReader::load("ui/player_1.json");
    if (!layout_root) {
        close_ui();
        return;
    }
    add_mask("XuanGuan_z_zhao");
    if (auto* name = eng::findWidget<eng::Text>(layout_root.get(), "Label_name")) {
        name->setString(shown_name);
    }
    // Has to be found before show_touxiang, which does nothing without it.
    avatar_image = eng::findWidget<eng::ImageView>(layout_root.get(), "Image_touxiang");
    show_touxiang(player->get_touxiang_id());
    name_panel = eng::Widget::seekWidgetByName(layout_root.get(), "Panel_modify_name");
    picture_panel = eng::Widget::seekWidgetByName(layout_root.get(), "Panel_modify_TouXiang");
    name_field = eng::findWidget<eng::TextField>(layout_root.get(), "TextField_18");
    picture_grid = eng::findWidget<eng::ScrollView>(layout_root.get(), "ScrollView_touXiang");
    auto hide = [this](const char* name) {
        if (eng::Widget* widget = eng::Widget::seekWidgetByName(layout_root.get(), name)) {
            widget->setVisible(false);
        }
    };
    // The visible button names the action it performs, not the current state: with music on (0)
    // the "on" button is hidden and "off" is offered. Any value other than 0 or 1 leaves both
    // buttons as the layout has them.
    if (music_switch == 0) {
        hide("Button_bgMusic_on");
    } else if (music_switch == 1) {
        hide("Button_bgMusic_off");
    }
    if (effect_switch == 0) {
        hide("Button_efMucis_on");
    } else if (effect_switch == 1) {
        hide("Button_efMucis_off");
    }
    bind("Button_modifyName", &LayerTouXiang::modify_name);
    bind("Button_modifyTouxiang", &LayerTouXiang::modify_touxiang);
    bind("Button_bgMusic_on", &LayerTouXiang::music_on);
    bind("Button_bgMusic_off", &LayerTouXiang::music_off);
    bind("Button_efMucis_on", &LayerTouXiang::effects_on);
    bind("Button_efMucis_off", &LayerTouXiang::effects_off);
    bind("Button_ok_name", &LayerTouXiang::ok_name);
    bind("Button_radom_name", &LayerTouXiang::radom_name);
    bind("Button_ok_touXiang", &LayerTouXiang::ok_touxiang);
    bind("Button_close", &LayerTouXiang::close_ui);
    read_touXiang_pth();
    if (picture_grid && !picture_paths.empty()) {
        const float visible_width = eng::Director::getInstance().getVisibleSize().width;
        // The gaps scale with the visible width and are cut to whole units: 12 and 7 at a width of
        // 1280, 18 and 10 at 1920.
        const int gap_x = static_cast<int>(visible_width * 12 / 1280);
        const int gap_y = static_cast<int>(visible_width * 7 / 1280);
        // Made only to measure a cell and never added to the grid. This is why the list must not
        // be empty; if the picture fails to load, cells count as 120 by 120.
        auto first = eng::Button::create(picture_paths[0], picture_paths[0]);
        const eng::Size cell = first ? first->getContentSize() : eng::Size(120, 120);
        const int count = static_cast<int>(picture_paths.size());
        const eng::Size inner = picture_grid->getInnerContainerSize();
        // Eight pictures to a row, rounded up: 8 need one row, 9 need two. With cells 120 high and
        // a gap of 7, 20 pictures take 3 * 127 = 381. Taking at least the container's own height
        // keeps a short grid at the top.
        const float grid_height = std::max(((count - 1) / 8 + 1) * (cell.height + gap_y), inner.height);
        for (int k = 0; k < count; ++k) {
            auto button =
                eng::Button::create(picture_paths[static_cast<size_t>(k)], picture_paths[static_cast<size_t>(k)]);
            // Positions come from k, so a picture that fails to load leaves its cell empty and the
            // others keep the place and number that belong to them.
            if (!button) {
                continue;
            }
            button->setTag(k);
            button->setName("touXiang_" + std::to_string(k));
            button->setAnchorPoint({0, 0});
            // Heights count from the bottom, so rows are subtracted from the top edge. With 120 by
            // 120 cells, gaps of 12 and 7 and a height of 381, k = 10 is column 2 of the second
            // row: x = 264, y = 381 - 254 = 127.
            button->setPosition(static_cast<float>(k % 8) * (cell.width + gap_x),
                                grid_height - static_cast<float>(k / 8 + 1) * (cell.height + gap_y));
            button->addTouchEventListener([this, k](eng::Ref*, eng::Widget::TouchEventType type) {
                if (type == eng::Widget::TouchEventType::Ended) {
                    chosen_picture = k;
                    show_touxiang(k);
                }
            });
            picture_grid->addChild(button);
        }
        if (grid_height > inner.height) {
            picture_grid->setInnerContainerSize({inner.width, grid_height});
        }
    }
    addChild(layout_root);
}

// A path's index in the list is also the avatar id sent to the server and stored, so the order
// must not change. The count is capped at 10000; zero or less gives an empty list and no grid.
void LayerTouXiang::read_touXiang_pth()
{
    picture_paths.clear();
    ReadStaticJson settings(kSettings);
    const int count = std::min(setting(settings, "touXiangNum"), 10000);
    for (int k = 0; k < count; ++k) {
        picture_paths.push_back("TouXiang/touXiang" + std::to_string(k) + ".png");
    }
}

// Builds the path from the id rather than from picture_paths, so the current avatar can be shown
// before the list is read.
void LayerTouXiang::show_touxiang(int k)
{
    if (avatar_image) {
        avatar_image->loadTexture("TouXiang/touXiang" + std::to_string(k) + ".png");
    }
}

// The name and picture panels exclude each other: each of the two openers hides the other's panel
// first.
void LayerTouXiang::modify_name()
{
    if (picture_panel && picture_panel->isVisible()) {
        picture_panel->setVisible(false);
    }
    if (name_panel) {
        name_panel->setVisible(true);
    }
    eng::ActionPlayer::play("player_1.json", "use1");
}

void LayerTouXiang::modify_touxiang()
{
    if (name_panel && name_panel->isVisible()) {
        name_panel->setVisible(false);
    }
    if (picture_panel) {
        picture_panel->setVisible(true);
    }
    eng::ActionPlayer::play("player_1.json", "use2");
}

// Returns 0 for a usable name, otherwise the number of the text to show. Both typed names and the
// server's proposals pass through here.
int LayerTouXiang::name_problem(const std::string& name)
{
    if (name.empty()) {
        return kEmptyNameText;
    }
    // The limit is in bytes, not characters: a Chinese character usually takes three bytes in
    // UTF-8 and uses it up faster.
    if (name.size() > kMaxNameBytes) {
        return kLongNameText;
    }
    std::string rebuilt;
    for (const eng::Utf8Character& c : eng::splitUtf8(name)) {
        // Refuses control characters, comma and bar, while a space is allowed: "a b" passes and
        // "a,b" gives 61.
        if (c.code < 0x20 || c.code == 0x7f || (c.code >= 0x80 && c.code < 0xa0) || c.code == ',' || c.code == '|') {
            return 61;
        }
        rebuilt += c.bytes;
    }
    // Bytes dropped by the split were not UTF-8.
    return rebuilt == name ? 0 : 61;
}

void LayerTouXiang::ok_name()
{
    if (waiting || !name_field) {
        return;
    }
    const std::string name = name_field->getString();
    if (const int problem = name_problem(name)) {
        tishi(problem);
        return;
    }
    if (!ServerRequest::connect() || !ServerRequest::send(21, -1, -1, name, "", LayerResultFromServer::kRouteNext,
                                                          getParent() ? getParent() : this)) {
        tishi(ServerRequest::kUnreachableText);
        return;
    }
    // Kept because the rename reply is read only for the new balance; the name applied on success
    // is this one. Both fields are set only after a successful send, so a failed one can be
    // retried at once.
    requested_name = name;
    waiting = true;
}

void LayerTouXiang::request_names()
{
    if (waiting) {
        return;
    }
    if (!ServerRequest::connect() ||
        !ServerRequest::send(23, -1, random_name_requests, "", "", LayerResultFromServer::kRouteNext, this)) {
        tishi(ServerRequest::kUnreachableText);
        return;
    }
    // Counted only once the request is out, so a retry after a failed send repeats the same
    // number.
    ++random_name_requests;
    waiting = true;
}

// Walks through one batch of proposals before asking for another. Index 0 means no batch is in
// use, as the first name is shown on arrival and moves the index to 1. With three names, two more
// taps show the second and third, and the tap after that sends a new request.
void LayerTouXiang::radom_name()
{
    if (proposal_index == 0) {
        request_names();
    } else if (proposal_index < static_cast<int>(proposals.size())) {
        show_radom_name();
    } else {
        // Reset before asking, so that if the request fails the next tap asks again and does not
        // repeat old names.
        proposal_index = 0;
        request_names();
    }
}

void LayerTouXiang::show_radom_name()
{
    if (proposal_index < 0 || proposal_index >= static_cast<int>(proposals.size())) {
        return;
    }
    if (name_field) {
        name_field->setString(proposals[static_cast<size_t>(proposal_index)]);
    }
    ++proposal_index;
}

void LayerTouXiang::ok_touxiang()
{
    if (!player) {
        return;
    }
    // Nothing answers a picture change: only a send that failed is known, and then nothing changes.
    if (!ServerRequest::connect() || !ServerRequest::send_no_wait(22, -1, chosen_picture, "", "")) {
        tishi(ServerRequest::kUnreachableText);
        return;
    }
    // The record changes first because change_name_rmb_touxiang reads the avatar from it. If the
    // row cannot be written, the player is told but the new picture stays in use for now.
    player->set_touxiang_id(chosen_picture);
    if (!PlayerRowWriter::write({{"touXiangid", static_cast<long long>(chosen_picture)}})) {
        tishi(LayerBuyWithRmb::kNotSaved);
    }
    change_name_rmb_touxiang(1);
    eng::ActionPlayer::play("player_1.json", "use3");
}

void LayerTouXiang::switch_buttons(const char* hide, const char* show)
{
    if (eng::Widget* widget = eng::Widget::seekWidgetByName(layout_root.get(), hide)) {
        widget->setVisible(false);
    }
    if (eng::Widget* widget = eng::Widget::seekWidgetByName(layout_root.get(), show)) {
        widget->setVisible(true);
    }
}

void LayerTouXiang::music_on()
{
    switch_buttons("Button_bgMusic_on", "Button_bgMusic_off");
    music_switch = 0;
    MusicManger::getinstance()->set_switch("music1", 0);
    eng::Director::getInstance().getAudioEngine().playBackgroundMusic("music/city.mp3", false);
}

void LayerTouXiang::music_off()
{
    switch_buttons("Button_bgMusic_off", "Button_bgMusic_on");
    music_switch = 1;
    MusicManger::getinstance()->set_switch("music1", 1);
    eng::Director::getInstance().getAudioEngine().stopBackgroundMusic();
}

void LayerTouXiang::effects_on()
{
    switch_buttons("Button_efMucis_on", "Button_efMucis_off");
    // Unlike the music switch, this one only stores the setting; no playback is started or stopped
    // here.
    effect_switch = 0;
    MusicManger::getinstance()->set_switch("music2", 0);
}

void LayerTouXiang::effects_off()
{
    switch_buttons("Button_efMucis_off", "Button_efMucis_on");
    effect_switch = 1;
    MusicManger::getinstance()->set_switch("music2", 1);
}

// Copies the player record onto the city screen's widgets: 1 refreshes the avatar, any other value
// the name and the balance. Works only while this layer still has a parent.
void LayerTouXiang::change_name_rmb_touxiang(int what)
{
    eng::Node* city = getParent();
    if (!player || !city) {
        return;
    }
    if (what == 1) {
        if (auto* avatar = dynamic_cast<eng::ImageView*>(CityCounters::find(city, "Image_touxiang"))) {
            avatar->loadTexture("TouXiang/touXiang" + std::to_string(player->get_touxiang_id()) + ".png");
        }
        return;
    }
    if (auto* name = dynamic_cast<eng::Text*>(CityCounters::find(city, "lbl_name"))) {
        name->setString(player->get_name());
    }
    CityCounters::show(city, "nub_yangb", player->get_rmb(), true);
}

void LayerTouXiang::chuli_ResultFromServer(const std::string& text)
{
    // Cleared before the text is parsed, so an unreadable or refused reply also lets the player
    // try again.
    waiting = false;
    if (!reply.parse(text)) {
        tishi(LayerBuyWithRmb::kUnreadableReply);
        return;
    }
    const std::vector<std::string> fields = reply.get_fields();
    if (reply.get_msg_org() == 23) {
        std::vector<std::string> names;
        for (const std::string& name : fields) {
            // Drops names that ok_name would refuse, so any proposal shown can be confirmed as it
            // stands.
            if (name_problem(name) == 0) {
                names.push_back(name);
            }
        }
        if (names.empty()) {
            eng::log("LayerTouXiang: no usable name in \"%s\"", text.c_str());
            tishi(LayerBuyWithRmb::kUnreadableReply);
            return;
        }
        proposals = std::move(names);
        proposal_index = 0;
        show_radom_name();
        return;
    }
    if (reply.get_msg_org() != 21) {
        return;
    }
    switch (reply.get_msg_org_p1()) {
    case 0: {
        int rmb = 0;
        // The balance is read before anything is changed, so a reply without a valid one alters
        // neither the name nor the money.
        if (fields.empty() || !ServerRequest::read_int(fields[0], rmb) || !player) {
            eng::log("LayerTouXiang: rename reply without a balance \"%s\"", text.c_str());
            tishi(LayerBuyWithRmb::kUnreadableReply);
            return;
        }
        player->set_rmb(rmb);
        player->set_name(requested_name);
        // The server has taken the name and the payment: the row keeps both.
        if (!PlayerRowWriter::write({{"name", requested_name}, {"rmb", static_cast<long long>(rmb)}})) {
            // Shown on the parent because close_ui below removes this layer, and a message
            // attached to it would go too.
            TextTishi::show(getParent() ? getParent() : this, LayerBuyWithRmb::kNotSaved);
        }
        // Must come before close_ui, since it finds the city through getParent().
        change_name_rmb_touxiang(0);
        close_ui();
        break;
    }
    // A refusal only shows its text; the profile stays open with the typed name, ready for another
    // attempt.
    case 1: tishi(60); break;
    case 2:
    case 3: tishi(61); break;
    case 4: tishi(62); break;
    case 5: tishi(63); break;
    default: eng::log("LayerTouXiang: rename reply with status %d", reply.get_msg_org_p1()); break;
    }
}

// Unsubscribes first so that a late reply no longer reaches the layer. The local reference keeps
// the object alive until this method returns; after that it may be gone, so callers must not touch
// members once they have called it.
void LayerTouXiang::close_ui()
{
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    eng::RefPtr<LayerTouXiang> self(this);
    removeFromParent();
}

void LayerTouXiang::tishi(int n)
{
    TextTishi::show(this, n);
}
