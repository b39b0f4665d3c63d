#pragma once

#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "game/net/FromServerMsg.h"
#include "game/widgets/ModalDialog.h"

#include <functional>
#include <string>

// The sign-up dialog: account, password and the password again, checked here
// and then by the server (request 14). On success the server's name for the
// player is stored under "nicai" in "data/nicai.json" and posted with the
// account as "LayerRegistered_to_SceneLogin".
class LayerRegistered : public ModalDialog {
public:
    static constexpr const char* kNotification = "LayerRegistered_to_SceneLogin";
    static constexpr const char* kReplyNotification = "LayerResultFromServer_to_LayerRegistered";
    static constexpr const char* kLayoutFile = "ui/registered.json";
    static constexpr const char* kNameFile = "data/nicai.json";
    static constexpr const char* kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

    static eng::RefPtr<LayerRegistered> create();
    bool init() override;

    void get_msg();
    [[nodiscard]] bool check_passwords_isEquel() const;
    // 1 when the text holds two consecutive bytes with the high bit set.
    static int check_have_zhonwen(const std::string& text);
    // 1 the account holds such a character, 2 the password does, 0 neither.
    [[nodiscard]] int check_have_zhonwen() const;
    // -1 empty, 1 a byte outside the alphabet, 0 fine.
    static int check_safe(const std::string& text);
    // 1 bad account, 2 bad password, 3 one of them empty, 0 both fine.
    [[nodiscard]] int check_is_safe() const;
    [[nodiscard]] bool check_is_pingbi() const { return false; }
    void send_msg_toserver();
    void send_data_to(const std::string& name);
    void tishi(int n, int kind);
    void close_ui();

    void ok_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void account_listener(eng::Ref* sender, int event) {}
    void close_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void chuli_ResultFromServer(eng::Ref* payload);

    // The stored name, "" before a sign-up.
    static std::string stored_name();
    // The server's id for the signed-up player, "" before a sign-up.
    static std::string stored_player_id();

    [[nodiscard]] const std::string& get_account() const { return account; }
    // Runs once when the dialog closes, signed up or not.
    void set_on_closed(std::function<void()> done) { on_closed = std::move(done); }

private:
    std::string account;
    std::string password;
    std::string repassword;
    eng::TextField* account_in = nullptr;
    eng::TextField* pass_in = nullptr;
    eng::TextField* repass_in = nullptr;
    FromServerMsg reply;
    bool closed = false;
    std::function<void()> on_closed;
};
