/*
 * Asks the server whether this version is current and, when told to, downloads the new files
 * before the game goes on. The reply's status decides between going on at once, showing a notice
 * and offering a download; the OK button then closes the notice or starts the AssetsManager, whose
 * events arrive in onAssetsEvent. The stored version changes only on events that report the files
 * as current. Whatever the outcome, a finished check leaves through close_layer, which posts one
 * notification to whoever waits. The manager is shared between checks, and listening records which
 * of them receives its events.
 */
#include "game/net/LayerUpdateVer.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "game/data/DocumentCache.h"
#include "game/data/ReadStaticJson.h"
#include "game/net/CSManger.h"
#include "game/net/LayerResultFromServer.h"
#include "game/net/Msg.h"
#include "game/net/ServerConnector.h"
#include "game/widgets/MusicManger.h"

#include <cstdio>

// Static, so the manager outlives a single check and a later one with the same storage path uses
// it again.
eng::RefPtr<eng::AssetsManager> LayerUpdateVer::assets_manager;
// Does not own the layer; it is compared with this and reset in stop_listening before that layer
// is gone.
LayerUpdateVer* LayerUpdateVer::listening = nullptr;

eng::RefPtr<LayerUpdateVer> LayerUpdateVer::create()
{
    return eng::makeInitialized<LayerUpdateVer>();
}

bool LayerUpdateVer::init()
{
    if (!Layer::init()) {
        return false;
    }
    local_ver = get_local_ver();
    get_msg();
    return true;
}

LayerUpdateVer::~LayerUpdateVer()
{
    // An unclosed check may still be holding the frames for its reply; close_layer would have
    // released them.
    if (!closed) {
        ServerConnector::release_frames();
    }
    stop_listening();
}

// The manager outlives the layer and its listener captures this, so the listener must go before
// the layer does. Called from close_layer and again from the destructor, where the second call
// finds listening changed and does nothing.
void LayerUpdateVer::stop_listening()
{
    // Only the check that listens lets go: a newer one may listen by now.
    if (assets_manager && listening == this) {
        assets_manager->setEventListener({});
        listening = nullptr;
    }
}

std::string LayerUpdateVer::get_local_ver()
{
    return ReadStaticJson(kVersionFile).select_x_from_Json("version", 1);
}

void LayerUpdateVer::update_local_ver(const std::string& version)
{
    ReadStaticJson(kVersionFile).update_x_to_Json("version", 1, version);
    // Kept in step with the file, because send_msg_toserver sends the member and does not read the
    // file again.
    local_ver = version;
}

void LayerUpdateVer::get_msg()
{
    eng::Director::getInstance().getNotificationCenter().addObserver(
        this, kReplyNotification, [this](eng::Ref* payload) { chuli_ResultFromServer(payload); });
}

void LayerUpdateVer::send_msg_toserver()
{
    ServerConnector::connect(this, [this](bool connected) {
        if (!connected) {
            // Offline: the city says so once, and the game goes on without the server.
            eng::log("version check skipped: the server cannot be reached");
            ServerConnector::set_start_notice(ServerConnector::kOfflineText);
            close_layer();
            return;
        }
        ServerConnector::request(Msg(11, -1, -1, local_ver, ""), getParent(), LayerResultFromServer::kRouteUpdateVer);
        // A headless start waits (in real time) for the answer, as a player would.
        ServerConnector::hold_frames_for_reply(Msg::get_msgNum(), kReplyHoldMs);
    });
}

void LayerUpdateVer::chuli_ResultFromServer(eng::Ref* payload)
{
    // Stands before the parsing, so a dropped reply also lets the frames run again.
    ServerConnector::release_frames();
    auto* text = dynamic_cast<eng::RefString*>(payload);
    if (!text || !reply.parse(text->getString())) {
        // Nothing to go by: the start goes on rather than wait for good.
        eng::log("LayerUpdateVer: reply dropped");
        close_layer();
        return;
    }
    const std::vector<std::string> fields = reply.get_fields();
    update_type = reply.get_msg_org_p1();
    content_s = fields.empty() ? std::string() : fields[0];
    switch (update_type) {
    case 1: create_UpdateVer_layer(); break;
    case 2:
        // The second field is what gets stored after the download. Without it version.json would
        // keep the old number, and the next check would send that again.
        if (fields.size() < 2 || fields[1].empty()) {
            eng::log("LayerUpdateVer: reply without a version dropped: %s", text->getString().c_str());
            // Matches neither branch of ok_button_listener.
            update_type = -1;
            close_layer();
            return;
        }
        create_UpdateVer_layer();
        pending_version = fields[1];
        break;
    default: close_layer(); break; // 0, and statuses this game does not know
    }
}

void LayerUpdateVer::create_UpdateVer_layer()
{
    add_mask("XuanGuan_z_zhao");
    layout = eng::LayoutReader::load(kLayoutFile);
    if (!layout) {
        eng::log("LayerUpdateVer: no %s", kLayoutFile);
        close_layer();
        return;
    }
    if (auto* ok = eng::findWidget<eng::Button>(layout.get(), "Button_ok")) {
        ok->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { ok_button_listener(sender, type); });
    }
    if (auto* scroll = eng::findWidget<eng::ScrollView>(layout.get(), "ScrollView_content")) {
        const eng::Size inner = scroll->getInnerContainerSize();
        // The width is fixed and the height of 0 lets the text grow. With an inner width of 400
        // the label is 360 wide and starts at 20, which leaves 20 on either side. The anchor at
        // the top left makes the text run downwards from 20 below the upper edge.
        auto label = eng::Label::createWithTTF(content_s, "ui/fonts/msyh.ttf", 20, eng::Size(inner.width - 40, 0));
        label->setAnchorPoint(eng::Vec2(0, 1));
        label->setPosition(eng::Vec2(20, inner.height - 20));
        label->setColor(eng::Color3B{92, 58, 24});
        label->setName("Label_content");
        scroll->addChild(label);
    }
    progress_label = eng::Label::createWithTTF("0", "ui/fonts/msyh.ttf", 20);
    progress_label->setPosition(eng::Vec2(500, 300));
    progress_label->setName("Label_progress");
    progress_label->enableOutline(eng::Color4B{40, 24, 8, 255}, 2);
    // Stays hidden while the notice is read; create_update_jindutiao shows it and moves it over
    // the bar.
    progress_label->setVisible(false);
    // Order 2 puts the text above the bar's background, which is added with order 1.
    addChild(progress_label, 2);
    addChild(layout);
}

void LayerUpdateVer::ok_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    // Type 1 is only a notice, so OK closes it. Type 2 starts the download, and the 3 set below
    // fits neither branch.
    if (update_type == 1) {
        close_layer();
    } else if (update_type == 2) {
        if (auto* panel = eng::Widget::seekWidgetByName(layout.get(), "img_pzbg")) {
            panel->setVisible(false);
        }
        update_type = 3; // downloading: a second press starts nothing
        // The bar is made before the update starts, so that an event raised during update()
        // already finds it.
        create_update_jindutiao();
        update_start();
    }
}

void LayerUpdateVer::create_update_jindutiao()
{
    auto background = eng::Sprite::create("ui/img_jindutiaobg.png");
    // Without the picture the download still runs: loading_bar stays null, which show_jindutiao
    // tests for, and the progress text stays hidden.
    if (!background) {
        return;
    }
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    const eng::Size size = background->getContentSize();
    background->setAnchorPoint(eng::Vec2(0, 0.5f));
    // The anchor is at the left edge, so half the width is taken off to centre it: a visible width
    // of 960 and a picture of 400 give 280, and the bar spans 280 to 680.
    background->setPosition(eng::Vec2(visible.width / 2 - size.width / 2, 300));
    background->setName("img_jindutiaobg");
    loading_bar = eng::LoadingBar::create("ui/img_jindutiao2.png", 100);
    loading_bar->setDirection(eng::LoadingBar::Direction::LeftToRight);
    // As a child of the background the bar is placed in the background's own coordinates, here its
    // middle.
    loading_bar->setPosition(eng::Vec2(size.width / 2, size.height / 2));
    loading_bar->setName("LoadingBar_update");
    background->addChild(loading_bar);
    addChild(background, 1);
    if (progress_label) {
        progress_label->setVisible(true);
        progress_label->setPosition(eng::Vec2(visible.width / 2, 350));
    }
    // The bar is created with 100, so it is emptied before the first progress event.
    show_jindutiao(0);
}

void LayerUpdateVer::show_jindutiao(float percent)
{
    if (loading_bar) {
        loading_bar->setPercent(percent);
    }
}

void LayerUpdateVer::InitDownLoadDirEx()
{
    // Has to be set before getAssetsManagerEx, which compares it with the manager's path;
    // update_start keeps that order.
    storage_path = eng::Director::getInstance().getFileUtils().writablePath();
}

eng::AssetsManager* LayerUpdateVer::getAssetsManagerEx()
{
    // A manager made for another folder cannot be used again; its work is cancelled before it is
    // replaced.
    if (!assets_manager || assets_manager->getStoragePath() != storage_path) {
        if (assets_manager) {
            assets_manager->cancel();
        }
        assets_manager = eng::AssetsManager::create(kManifestFile, storage_path);
        if (!assets_manager->isLocalManifestLoaded()) {
            eng::log("Fail to update assets, step skipped.");
        }
    }
    // Set on each call, also for a manager used again, so events go to the newest check. listening
    // moves along with it, which keeps an older layer from removing this listener when it closes.
    assets_manager->setEventListener([this](const eng::AssetsManagerEvent& event) { onAssetsEvent(event); });
    listening = this;
    return assets_manager.get();
}

void LayerUpdateVer::update_start()
{
    InitDownLoadDirEx();
    getAssetsManagerEx()->update();
}

void LayerUpdateVer::onAssetsEvent(const eng::AssetsManagerEvent& event)
{
    // A case that breaks goes on to the failure notice and the closing at the end. A case that
    // returns has either closed the layer itself or leaves it waiting for a further event.
    switch (event.code) {
    case eng::AssetsManagerEvent::ERROR_NO_LOCAL_MANIFEST: eng::log("no local mainifast file"); break;
    case eng::AssetsManagerEvent::ERROR_DOWNLOAD_MANIFEST: eng::log("dowon load server mainifast false"); break;
    case eng::AssetsManagerEvent::ERROR_PARSE_MANIFEST: eng::log("parse mainifaset false"); break;
    case eng::AssetsManagerEvent::NEW_VERSION_FOUND: eng::log("find new v"); return;
    // Takes the same steps as UPDATE_FINISHED, but sets no start notice.
    case eng::AssetsManagerEvent::ALREADY_UP_TO_DATE:
        eng::log("loaded ok 1");
        // The files already match what the server calls current.
        if (!pending_version.empty()) {
            update_local_ver(pending_version);
        }
        // The update may have brought new texts or unit tables.
        DocumentCache::forget();
        close_layer();
        return;
    case eng::AssetsManagerEvent::UPDATE_PROGRESSION: {
        eng::log("loading...");
        char text[512];
        // Gives a text such as "a.png,50.00,12.50". An asset id too long for the buffer is cut
        // off, and the text still ends in a zero.
        std::snprintf(text, sizeof text, "%s,%0.2f,%0.2f", event.assetId.c_str(), event.percentByFile, event.percent);
        if (progress_label) {
            progress_label->setString(text);
        }
        show_jindutiao(event.percent);
        return;
    }
    case eng::AssetsManagerEvent::ASSET_UPDATED: eng::log("check update..."); return;
    case eng::AssetsManagerEvent::ERROR_UPDATING: eng::log("update error"); return;
    case eng::AssetsManagerEvent::UPDATE_FINISHED:
        eng::log("loaded ok 2");
        // Only now is the new version ours.
        if (!pending_version.empty()) {
            update_local_ver(pending_version);
        }
        // The update may have brought new texts or unit tables.
        DocumentCache::forget();
        // Set before close_layer, whose notification lets the game go on: the notice has to be in
        // place by then.
        ServerConnector::set_start_notice(kUpdateDoneText);
        close_layer();
        return;
    case eng::AssetsManagerEvent::UPDATE_FAILED: eng::log("loaded false 1"); break;
    case eng::AssetsManagerEvent::ERROR_DECOMPRESS: eng::log("zip out error"); return;
    default: return;
    }
    // The update ended without the new version: "version.json" keeps the old
    // one, so the next start tries again, and the game goes on meanwhile.
    ServerConnector::set_start_notice(kUpdateFailedText);
    close_layer();
}

void LayerUpdateVer::send_data()
{
    // The payload is the same for each outcome, so an observer learns only that the check is over.
    eng::Director::getInstance().getNotificationCenter().postNotification(kNotification,
                                                                          eng::RefString::create("-1").get());
}

void LayerUpdateVer::close_layer()
{
    if (closed) {
        return;
    }
    // Set first, so a call that comes back here while the observers run returns at once. The
    // destructor reads it too.
    closed = true;
    // Download events are cut off before the observers run, so none can reach a layer that is
    // closing.
    stop_listening();
    ServerConnector::release_frames();
    eng::RefPtr<LayerUpdateVer> keep(this); // the observer may free the parent, and this with it
    send_data();
    // The local reference above still holds the layer here, even if the observer has removed its
    // parent.
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    removeFromParentAndCleanup(true);
}
