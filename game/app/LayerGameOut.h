#pragma once

#include "game/widgets/ModalDialog.h"

// Asks whether to leave the game. Confirming tells the server and ends the
// game; cancelling closes the server connection and the dialog.
class LayerGameOut : public ModalDialog {
public:
    static eng::RefPtr<LayerGameOut> create();
    bool init() override;

    void close_button_listen();
    void quxiao_button_listen();
    void send_msg_to_server();
    void close_ui();
};
