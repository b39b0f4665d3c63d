#pragma once

#include "engine/base/Ref.h"
#include "game/net/FromServerMsg.h"
#include "game/net/LiaoTian.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Takes the texts the receive thread delivers and hands them out on the main
// thread: every 0.05 s the queue is drained and each text is routed by its
// first field ("7" chat record, "16" premium top-up result, anything else a
// reply for the waiting overlay).
class socketMsgManger : public eng::Ref {
public:
    static constexpr float kDrainInterval = 0.05f;
    static constexpr const char* kDrainKey = "socketMsgManger.update";

    // Route kinds of sendMsg.
    static constexpr int kReply = 0;
    static constexpr int kChat = 1;
    static constexpr int kTopUp = 16;

    static eng::RefPtr<socketMsgManger> create();
    // The process-wide dispatcher, created on first use. Every call makes sure
    // its drain runs on the engine's current scheduler.
    static socketMsgManger* getIstance();

    bool init();
    ~socketMsgManger() override;

    // Receive thread: queues a copy of the text.
    void pushMsg(const std::string& text);
    // Main thread: routes every queued text in arrival order.
    void update(float dt);
    // Main thread: routes one text of the given kind.
    void sendMsg(int kind, const std::string& text);

    [[nodiscard]] size_t queued_count() const;
    // Any thread: whether the answer to request `number` is queued (an
    // acknowledgement, a push or an answer to another request is not).
    [[nodiscard]] bool holds_reply_to(int number) const;

    // Chat records that arrived while the chat screen was closed. Main thread only.
    static std::vector<LiaoTian> liaoTian_vector;
    // The most records kept while the chat screen is closed; the oldest go first.
    static constexpr size_t kMaxStoredChatRecords = 200;
    // How the dispatcher learns whether the chat screen is open; the chat
    // screen installs it. Without one the screen counts as closed.
    static void set_liaoTian_open_check(std::function<bool()> check);

private:
    void scheduleDrain();
    void storeChatRecord(const std::string& text);

    std::deque<std::string> msg_queue;
    mutable std::mutex queue_mutex;
    FromServerMsg from_server_msg;

    static std::function<bool()> liaoTian_open_check;
    static socketMsgManger* d_socketMstManger;
};
