/*
 * Moves server texts from the receive thread to the main thread. pushMsg() appends to msg_queue
 * under queue_mutex; the scheduled update() takes the whole batch, picks a kind from the first
 * field, and sendMsg() posts the text to the matching screen or stores it as a chat record. The
 * queue is what the threads share; the chat store and from_server_msg have no lock and belong to
 * the main thread.
 */
#include "game/net/socketMsgManger.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"

#include <algorithm>

std::vector<LiaoTian> socketMsgManger::liaoTian_vector;
std::function<bool()> socketMsgManger::liaoTian_open_check;
socketMsgManger* socketMsgManger::d_socketMstManger = nullptr;

eng::RefPtr<socketMsgManger> socketMsgManger::create()
{
    return eng::makeInitialized<socketMsgManger>();
}

socketMsgManger* socketMsgManger::getIstance()
{
    if (!d_socketMstManger) {
        eng::RefPtr<socketMsgManger> made = create();
        made->retain(); // kept for the whole run
        d_socketMstManger = made.get();
    }
    d_socketMstManger->scheduleDrain();
    return d_socketMstManger;
}

bool socketMsgManger::init()
{
    scheduleDrain();
    return true;
}

// The scheduled callback captures this, so it has to go before the object does.
socketMsgManger::~socketMsgManger()
{
    eng::Director::getInstance().getScheduler().unschedule(kDrainKey, this);
}

// The isScheduled() test lets getIstance() call this each time without adding a second drain, and
// starts one again when the current scheduler has none.
void socketMsgManger::scheduleDrain()
{
    auto& scheduler = eng::Director::getInstance().getScheduler();
    if (!scheduler.isScheduled(kDrainKey, this)) {
        scheduler.schedule([this](float dt) { update(dt); }, this, kDrainInterval, false, kDrainKey);
    }
}

void socketMsgManger::set_liaoTian_open_check(std::function<bool()> check)
{
    liaoTian_open_check = std::move(check);
}

void socketMsgManger::pushMsg(const std::string& text)
{
    std::lock_guard lock(queue_mutex);
    msg_queue.push_back(text);
}

size_t socketMsgManger::queued_count() const
{
    std::lock_guard lock(queue_mutex);
    return msg_queue.size();
}

// Compares the second header field as text. With number 12, "3,12,x" matches, while "ok,12" and
// "3,120,x" do not. When no comma follows the number, number_end is npos and the oversized length
// makes compare() run to the end of the text.
bool socketMsgManger::holds_reply_to(int number) const
{
    const std::string wanted = std::to_string(number);
    std::lock_guard lock(queue_mutex);
    return std::any_of(msg_queue.begin(), msg_queue.end(), [&](const std::string& text) {
        // The header starts "type,number"; "ok" only acknowledges a request.
        const size_t kind_end = text.find(',');
        if (kind_end == std::string::npos || text.compare(0, kind_end, "ok") == 0) {
            return false;
        }
        const size_t number_end = text.find(',', kind_end + 1);
        return text.compare(kind_end + 1, number_end - kind_end - 1, wanted) == 0;
    });
}

void socketMsgManger::update(float)
{
    // Handlers run without the lock: one that closes or reopens the connection
    // waits for the receive thread, which may itself be waiting in pushMsg.
    std::deque<std::string> batch;
    {
        std::lock_guard lock(queue_mutex);
        // The swap empties the queue in one step; texts pushed while this batch is handled wait
        // for the next drain.
        batch.swap(msg_queue);
    }
    for (const std::string& text : batch) {
        eng::log("msg:%s", text.c_str());
        const std::string kind = text.substr(0, text.find(','));
        if (kind == "7") {
            sendMsg(kChat, text);
        } else if (kind == "16") {
            sendMsg(kTopUp, text);
        } else {
            sendMsg(kReply, text);
        }
    }
}

// A chat record is posted while the installed check reports the screen open; otherwise, and also
// with no check installed, it is stored. An unknown kind posts nothing.
void socketMsgManger::sendMsg(int kind, const std::string& text)
{
    eng::RefPtr<eng::RefString> payload = eng::RefString::create(text + ",server");
    auto& notifications = eng::Director::getInstance().getNotificationCenter();
    switch (kind) {
    case kReply: notifications.postNotification("to_LayerResultFromServer", payload.get()); break;
    case kChat:
        if (liaoTian_open_check && liaoTian_open_check()) {
            notifications.postNotification("to_LayerLiaoTian", payload.get());
        } else {
            storeChatRecord(text);
        }
        break;
    case kTopUp: notifications.postNotification("to_LayerBuyRmb", payload.get()); break;
    default: break;
    }
}

void socketMsgManger::storeChatRecord(const std::string& text)
{
    if (!from_server_msg.parse(text)) {
        eng::log("chat record dropped: %s", text.c_str());
        return;
    }
    std::optional<LiaoTian> record = LiaoTian::from_server_fields(from_server_msg.get_fields());
    if (!record) {
        eng::log("chat record dropped: %s", text.c_str());
        return;
    }
    // A flood of pushes while nobody reads them must not grow the store without end.
    if (liaoTian_vector.size() >= kMaxStoredChatRecords) {
        // Makes room before the append: at 200 records, 200 - 200 + 1 = 1 is erased, and push_back
        // brings the store back to 200.
        liaoTian_vector.erase(liaoTian_vector.begin(),
                              liaoTian_vector.begin() +
                                  static_cast<std::ptrdiff_t>(liaoTian_vector.size() - kMaxStoredChatRecords + 1));
    }
    liaoTian_vector.push_back(std::move(*record));
}
