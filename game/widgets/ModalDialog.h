#pragma once

#include "engine/scene/Layer.h"

#include <functional>

// A dialog over a screen: the modal mask under its content swallows every
// touch meant for what lies beneath, and Back answers to the dialog while it
// is open.
class ModalDialog : public eng::Layer {
protected:
    // Lays the mask, named name; content added after it lies above it.
    void add_mask(const char* name = "z_zhao");
    // What Back does while the dialog is open; an empty action holds Back here, so nothing beneath acts.
    void on_back(std::function<void()> action);
    // Back no longer answers to the dialog (one emptied but still attached).
    void release_back();
    // Shows text n of "txt.json" in the layout's "Label_txt", in the dialogs' font; logs when there is none.
    static void show_message(eng::Node* layout, const char* layout_file, int n);
};
