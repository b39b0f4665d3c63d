#pragma once

#include "engine/scene/Label.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"
#include "engine/update/AssetsManager.h"
#include "game/net/FromServerMsg.h"
#include "game/widgets/ModalDialog.h"

#include <string>

// The version check: asks the server whether "version.json" is current and,
// when a new version is out, downloads its files with the assets manager. It
// opens the server connection; without one the game goes on offline. Closing
// always posts "LayerUpdateVer_to_SceneLogin" with "-1".
class LayerUpdateVer : public ModalDialog {
public:
    static constexpr const char* kNotification = "LayerUpdateVer_to_SceneLogin";
    static constexpr const char* kReplyNotification = "LayerResultFromServer_to_UpdateVerLayer";
    static constexpr const char* kLayoutFile = "ui/UpdateVer.json";
    static constexpr const char* kVersionFile = "version.json";
    static constexpr const char* kManifestFile = "project.manifest";
    static constexpr int kUpdateFailedText = 161;
    static constexpr int kUpdateDoneText = 162;
    // How long a headless start holds its frames for the version answer.
    static constexpr int kReplyHoldMs = 5000;

    static eng::RefPtr<LayerUpdateVer> create();
    bool init() override;
    ~LayerUpdateVer() override;

    std::string get_local_ver();
    void update_local_ver(const std::string& version);
    void get_msg();
    // Connects (off the frame loop), then sends request 11 with the local version.
    void send_msg_toserver();
    void chuli_ResultFromServer(eng::Ref* payload);
    void create_UpdateVer_layer();
    void set_content_s(const std::string& text) { content_s = text; }
    void ok_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void create_update_jindutiao();
    void show_jindutiao(float percent);
    void InitDownLoadDirEx();
    // The process-wide assets manager for the current storage path.
    eng::AssetsManager* getAssetsManagerEx();
    void update_start();
    void onAssetsEvent(const eng::AssetsManagerEvent& event);
    void send_data();
    void close_layer();

    [[nodiscard]] int get_update_type() const { return update_type; }
    [[nodiscard]] const std::string& get_content_s() const { return content_s; }
    [[nodiscard]] const std::string& get_pending_version() const { return pending_version; }
    [[nodiscard]] eng::Label* get_progress_label() const { return progress_label.get(); }
    [[nodiscard]] eng::LoadingBar* get_loading_bar() const { return loading_bar.get(); }

private:
    void stop_listening();

    std::string local_ver;
    std::string content_s;
    int update_type = -1;
    std::string storage_path;
    // The version the server announced; written to "version.json" only once
    // its files are all in place, so a failed download is tried again.
    std::string pending_version;
    eng::RefPtr<eng::Widget> layout;
    eng::RefPtr<eng::Label> progress_label;
    eng::RefPtr<eng::LoadingBar> loading_bar;
    FromServerMsg reply;
    bool closed = false;

    static eng::RefPtr<eng::AssetsManager> assets_manager;
    static LayerUpdateVer* listening; // the check the assets manager reports to
};
