/*
 * Sells one more loadout slot for the rmb balance kept in the user table. The dialog builds its
 * widgets only when a notification brings the current slot count, which also selects the price to
 * show. Confirming runs one database transaction that checks the balance, takes the price and
 * raises the slot count. A successful purchase is announced to the loadout layer before the dialog
 * closes, while a failed one leaves the dialog open with a message.
 */
#include "game/prepare/LayerBuyTouFW.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "game/data/GameText.h"
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"
#include "game/data/SqliteData.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

#include <sqlite3.h>

namespace {

// One integer column of row 1 on an open connection; false when it cannot be read.
bool read_int(sqlite3* db, const char* sql, long long& out)
{
    // Stays null if the prepare fails, and sqlite3_finalize accepts null, so one exit path serves
    // every outcome. On failure out keeps its former value.
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW;
    if (ok) {
        out = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return ok;
}

// Returns false after logging a failure, so callers can chain statements with && and stop at the
// first one that fails.
bool run(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) {
        eng::log("LayerBuyTouFW: %s failed: %s", sql.c_str(), error ? error : "");
    }
    sqlite3_free(error);
    return ok;
}

// The list is indexed by the number of slots already owned: with 5 owned, the next one costs
// list[5], the sixth entry. The configuration is read again on each call.
std::vector<std::string> prices()
{
    return MySelfFunction().to_vector(ReadStaticJson("data/gameinit.json").select_x_from_Json("tfwNeedYb", 1), ",");
}

} // namespace

eng::RefPtr<LayerBuyTouFW> LayerBuyTouFW::create()
{
    return eng::makeInitialized<LayerBuyTouFW>();
}

LayerBuyTouFW::~LayerBuyTouFW()
{
    // The observer's lambda captures this, so it must not outlive the dialog. The check avoids
    // reaching for a director that no longer exists.
    if (eng::Director::hasInstance()) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

bool LayerBuyTouFW::init()
{
    if (!Layer::init()) {
        return false;
    }
    get_data_from_peizhiLayer();
    // The back action passes Ended because the listener ignores other touch types; it then closes
    // exactly as the cancel button does.
    on_back([this] { close_button_listener(nullptr, eng::Widget::TouchEventType::Ended); });
    return true;
}

void LayerBuyTouFW::get_data_from_peizhiLayer()
{
    eng::Director::getInstance().getNotificationCenter().addObserver(
        this, "Fight_PeiZhiLayer_send_player_tfw_num_to_buyTouFW", [this](eng::Ref* payload) {
            auto* text = dynamic_cast<eng::RefString*>(payload);
            // A missing payload or one of another type counts as "0", which shows the first price.
            chuli_data_from_peizhiLayer(text ? text->getString() : std::string("0"));
        });
}

void LayerBuyTouFW::chuli_data_from_peizhiLayer(const std::string& text)
{
    create_ui();
    show_txt(text);
}

void LayerBuyTouFW::create_ui()
{
    layout_root = eng::LayoutReader::load("ui/BuyTouFW.json");
    add_mask();
    if (!layout_root) {
        eng::log("LayerBuyTouFW: ui/BuyTouFW.json cannot be loaded; the dialog closes");
        // Closing waits for a scheduled callback because the caller still goes on to show_txt on
        // this object. price_label may be null then, hence the check there.
        scheduleOnce([this](float) { close_ui(); }, 0, "close_without_layout");
        return;
    }
    price_label = eng::findWidget<eng::Text>(layout_root.get(), "Label_txt");
    if (auto* ok = eng::findWidget<eng::Button>(layout_root.get(), "Button_ok")) {
        ok->addTouchEventListener([this](eng::Ref* s, eng::Widget::TouchEventType t) { ok_button_listener(s, t); });
    }
    if (auto* cancel = eng::findWidget<eng::Button>(layout_root.get(), "Button_cancel")) {
        cancel->addTouchEventListener(
            [this](eng::Ref* s, eng::Widget::TouchEventType t) { close_button_listener(s, t); });
    }
    addChild(layout_root);
}

void LayerBuyTouFW::show_txt(const std::string& text)
{
    const int u = MySelfFunction().stringToNum(text);
    const std::vector<std::string> list = prices();
    // The sign is tested before the cast, since -1 as size_t would become a huge index. A count
    // outside the list shows 0 here, whereas buy_slot refuses the purchase.
    const int price = u >= 0 && static_cast<size_t>(u) < list.size() ? MySelfFunction().stringToNum(list[u]) : 0;
    std::string line = GameText::get(55);
    // The text comes from a data file: only its one %d is filled, it is never used as a format.
    if (const size_t at = line.find("%d"); at != std::string::npos) {
        line.replace(at, 2, std::to_string(price));
    }
    if (price_label) {
        price_label->setString(line);
    }
}

void LayerBuyTouFW::ok_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    buyTouFW();
}

void LayerBuyTouFW::close_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    close_ui();
}

// Charges by the slot count stored in the database, not by the price on the label. Failed is the
// starting result, so each path that does not set another one reports failure.
LayerBuyTouFW::Result LayerBuyTouFW::buy_slot(const std::string& db_path)
{
    sqlite3* db = nullptr;
    if (SqliteData::open_db(db_path, &db) != SQLITE_OK) {
        return Result::Failed;
    }
    // Paying and delivering the slot are one transaction: a failed second write takes the payment back.
    Result result = Result::Failed;
    // An immediate transaction takes the write lock before the reads, so no other connection can
    // change the balance between the check and the payment.
    if (run(db, "begin immediate")) {
        long long slots = 0;
        long long balance = 0;
        if (read_int(db, "select tfwnum from user where id=1", slots) &&
            read_int(db, "select rmb from user where id=1", balance)) {
            const std::vector<std::string> list = prices();
            if (slots < 0 || static_cast<size_t>(slots) >= list.size()) {
                eng::log("LayerBuyTouFW: data/gameinit.json tfwNeedYb has no price for %lld slots", slots);
            } else {
                const long long price = MySelfFunction().stringToNum(list[static_cast<size_t>(slots)]);
                // A balance equal to the price is enough: 100 against 100 buys the slot and leaves
                // 0, while 99 gives NotEnough with nothing written.
                if (balance < price) {
                    result = Result::NotEnough;
                } else if (run(db, "update user set rmb=rmb-" + std::to_string(price) + " where id=1") &&
                           run(db, "update user set tfwnum=tfwnum+1 where id=1") && run(db, "commit")) {
                    result = Result::Bought;
                }
            }
        }
        // Also ends the transaction when the balance is too low or the commit itself fails, so the
        // connection is closed with nothing pending.
        if (result != Result::Bought) {
            sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close(db);
    return result;
}

LayerBuyTouFW::Result LayerBuyTouFW::buyTouFW()
{
    const Result result = buy_slot(eng::Director::getInstance().getFileUtils().writablePath() + SqliteData::db_name);
    switch (result) {
    case Result::NotEnough: tishi(17); break;
    case Result::Failed: tishi(56); break;
    case Result::Bought:
        // The loadout layer is told first, while this dialog is still attached. After close_ui the
        // object may be gone, so only the local result is used from there on.
        send_data_FightPeiZhiLayer();
        close_ui();
        break;
    }
    return result;
}

void LayerBuyTouFW::send_data_FightPeiZhiLayer()
{
    // The local reference keeps the string alive while the notification is delivered through a raw
    // pointer.
    auto zero = eng::RefString::create("0");
    eng::Director::getInstance().getNotificationCenter().postNotification("BuyTouFW_to_FightPeiZhiLayer", zero.get());
}

void LayerBuyTouFW::close_ui()
{
    // Observers go first, so a dialog still referenced elsewhere no longer reacts to the
    // notification once closed.
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    // The parent may hold the last reference; this one keeps the object alive until
    // removeFromParent has returned.
    eng::RefPtr<LayerBuyTouFW> self(this);
    removeFromParent();
}

void LayerBuyTouFW::tishi(int text)
{
    TextTishi::show(this, text);
}
