/*
 * Gives dialogs their shared parts: a touch mask, a Back handler and a message label. The handler
 * is registered under the dialog's own pointer, so release_back finds it again without a stored
 * handle.
 */
#include "game/widgets/ModalDialog.h"

#include "engine/base/Log.h"
#include "engine/core/BackHandlers.h"
#include "engine/core/Director.h"
#include "engine/ui/Text.h"
#include "game/data/GameText.h"
#include "game/widgets/LayerZheZhao.h"

#include <utility>

void ModalDialog::add_mask(const char* name)
{
    if (auto mask = LayerZheZhao::create()) {
        mask->setName(name);
        addChild(mask);
    }
}

void ModalDialog::on_back(std::function<void()> action)
{
    // An empty std::function would throw when called, so a lambda that does nothing takes its
    // place.
    eng::Director::getInstance().getBackHandlers().add(
        this, action ? std::move(action) : [] {});
}

void ModalDialog::release_back()
{
    eng::Director::getInstance().getBackHandlers().remove(this);
}

void ModalDialog::show_message(eng::Node* layout, const char* layout_file, int n)
{
    auto* label = eng::findWidget<eng::Text>(layout, "Label_txt");
    if (!label) {
        eng::log("%s: no Label_txt", layout_file);
        return;
    }
    label->setFontName("ui/fonts/msyh.ttf");
    label->setFontSize(30);
    label->setString(GameText::get(n));
}
