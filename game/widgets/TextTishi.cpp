/*
 * Builds a text label in the middle of the visible area and sends it on a timed move that ends
 * with its removal. The static show functions go the whole way: look up or take the text, create
 * the label, add it to the parent, then start the move. A null parent or a failed label ends the
 * call quietly.
 */
#include "game/widgets/TextTishi.h"

#include "engine/core/Director.h"
#include "engine/core/actions/MoveTo.h"
#include "engine/core/actions/RemoveSelf.h"
#include "engine/core/actions/Sequence.h"
#include "engine/scene/Sprite.h"
#include "game/data/GameText.h"

namespace {
constexpr eng::Color4B kPlate{24, 16, 10, 200};
} // namespace

eng::RefPtr<eng::Label> TextTishi::createTextTishi(const std::string& text, int size, eng::Color3B colour)
{
    auto label = eng::Label::createWithTTF(text, "ui/fonts/msyh.ttf", static_cast<float>(size), eng::Size(),
                                           eng::TextHAlignment::Left, eng::TextVAlignment::Top);
    if (!label) {
        return label;
    }
    label->setAnchorPoint({0.5f, 0.0f});
    label->setColor(colour);
    // On a dark plate, so that it reads over any panel or battlefield.
    label->enableOutline({20, 12, 6, 255}, 2);
    label->setBackdrop(kPlate, static_cast<float>(size) * 0.3f);
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    label->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    // Set icon_path before the call; show_text leaves it empty, so its hints have no picture.
    if (!icon_path.empty()) {
        if (auto icon = eng::Sprite::create(icon_path)) {
            icon->setScale(0.5f);
            icon->setAnchorPoint({1.0f, 0.0f});
            icon->setPosition(0, 8);
            label->addChild(icon);
            // Sets the plate again with room for the picture, which is drawn at half scale: one 60
            // wide needs 30 more.
            label->setBackdrop(kPlate, static_cast<float>(size) * 0.3f, icon->getContentSize().width * 0.5f);
        }
    }
    return label;
}

void TextTishi::tishi_move(eng::Label* label, eng::Vec2 target, float duration)
{
    if (label) {
        label->runAction(eng::Sequence::create(eng::MoveTo::create(duration, target), eng::RemoveSelf::create()));
    }
}

void TextTishi::show(eng::Node* parent, int n)
{
    if (!parent) {
        return;
    }
    show_text(parent, GameText::get(n));
}

void TextTishi::show_text(eng::Node* parent, const std::string& text)
{
    if (!parent) {
        return;
    }
    TextTishi hint;
    auto label = hint.createTextTishi(text, 50, eng::Color3B{240, 42, 16});
    if (!label) {
        return;
    }
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    parent->addChild(label);
    // The rise shrinks as the visible height grows: 64000 / 800 is 80, while a height of 640 gives
    // 100.
    hint.tishi_move(label.get(), eng::Vec2(visible.width * 0.5f, visible.height * 0.5f + 64000.0f / visible.height),
                    2.0f);
}
