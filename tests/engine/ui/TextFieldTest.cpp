/*
 * Tests text entry at two levels. Some tests call insertText, deleteBackward and setString on a
 * field directly, to check how UTF-8 text is cleaned, counted and cut. Others go through the event
 * dispatcher, where a tap attaches a field and "text_input" events and the Backspace key then
 * reach the attached field alone. The text shown is checked apart from the text stored, because a
 * placeholder or password marks can stand in its place.
 */
#include "engine/ui/TextField.h"
#include "engine/core/EventDispatcher.h"
#include "tests/engine/ui/UiTest.h"

namespace eng::testing {
namespace {

using E = TextField::EventType;
// An input entry equal to this string makes the test loop call deleteBackward instead of inserting
// the entry as text.
const std::string kBackspace = "<BS>";

class TextFieldTest : public UiTest {
protected:
    // Turning off content adaptation lets the set size hold, so an empty field still has a fixed
    // 300 x 40 area to tap, whatever its text measures.
    RefPtr<TextField> makeField(const std::string& placeholder = "name")
    {
        auto field = TextField::create(placeholder, kFont, 20);
        field->ignoreContentAdaptWithSize(false);
        field->setContentSize({300, 40});
        return field;
    }
};

TEST_F(TextFieldTest, TypingCountsAndRemovesWholeUtf8Characters)
{
    struct Case {
        const char* name;
        // Counted in characters; 0 means no limit, as the rows with 0 that keep all of their valid
        // text show.
        size_t maxLength;
        std::vector<std::string> input;
        std::string expected;
        size_t length;
    };
    // With a limit of 4, "ab" leaves room for two more, so "cde" is cut to "cd" and "f" adds
    // nothing. The limit of 3 keeps nine bytes, because those characters take three bytes each.
    // The malformed literal is split before "b" because a hex escape would otherwise take the b as
    // another digit.
    const Case cases[] = {
        {"ascii", 0, {"abc"}, "abc", 3},
        {"two-byte character, backspace", 0, {"a\xc3\xa9", kBackspace}, "a", 1},
        {"three- and four-byte characters", 0, {"\xe4\xb8\xad\xf0\x9f\x98\x80", kBackspace}, "\xe4\xb8\xad", 1},
        {"backspace on empty text", 0, {kBackspace, kBackspace}, "", 0},
        {"limit counts characters, not bytes",
         3,
         {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xa7"},
         "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
         3},
        {"limit across inserts", 4, {"ab", "cde", "f"}, "abcd", 4},
        {"room again after backspace", 2, {"ab", kBackspace, "z"}, "az", 2},
        {"malformed bytes dropped",
         0,
         {"a\xff\xc3"
          "b",
          "\xe4\xb8"},
         "ab",
         2},
        {"overlong form and surrogate dropped", 0, {"\xc0\xaf", "\xed\xa0\x80", "x"}, "x", 1},
        {"control characters dropped", 0, {"a\nb\tc\x7f"}, "abc", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = makeField();
        field->setMaxLength(c.maxLength);
        int inserts = 0;
        int deletes = 0;
        field->addEventListener([&](Ref*, E type) {
            inserts += type == E::InsertText ? 1 : 0;
            deletes += type == E::DeleteBackward ? 1 : 0;
        });
        int expectedDeletes = 0;
        for (const auto& in : c.input) {
            if (in == kBackspace) {
                // Look at the text before deleting: a backspace on empty text must report nothing,
                // and afterwards the two cases could look the same.
                expectedDeletes += field->getString().empty() ? 0 : 1;
                field->deleteBackward();
            } else {
                field->insertText(in.c_str());
            }
        }
        EXPECT_EQ(field->getString(), c.expected);
        EXPECT_EQ(field->getStringLength(), c.length);
        EXPECT_EQ(deletes, expectedDeletes);
        // This is an upper bound only: an insert may be reported at most once per input entry, and
        // the test leaves open whether an entry that adds no text is reported.
        EXPECT_LE(inserts, static_cast<int>(c.input.size()));
    }
}

TEST_F(TextFieldTest, OnlyTheAttachedFieldTakesTypedTextAndBackspace)
{
    auto first = makeField();
    first->setPosition(300, 500);
    auto second = makeField();
    second->setPosition(300, 300);
    std::vector<E> events;
    first->addEventListener([&](Ref*, E type) { events.push_back(type); });
    show(first);
    show(second);
    auto& dispatcher = Director::getInstance().getEventDispatcher();
    char typed[] = "h\xc3\xa9llo";

    dispatcher.dispatchCustomEvent("text_input", typed); // nobody attached yet
    EXPECT_EQ(first->getString(), "");
    tap({300, 500});
    EXPECT_TRUE(first->isAttached());
    dispatcher.dispatchCustomEvent("text_input", typed);
    // Two backspaces take "l" and "o" off the five typed characters, leaving three characters in
    // four bytes.
    dispatcher.dispatchKeyPressed(KeyCode::Backspace);
    dispatcher.dispatchKeyPressed(KeyCode::Backspace);
    EXPECT_EQ(first->getString(), "h\xc3\xa9l");
    EXPECT_EQ(second->getString(), "");

    tap({300, 300}); // the other field takes over
    EXPECT_FALSE(first->isAttached());
    EXPECT_TRUE(second->isAttached());
    dispatcher.dispatchCustomEvent("text_input", typed);
    EXPECT_EQ(first->getString(), "h\xc3\xa9l");
    EXPECT_EQ(second->getString(), typed);

    tap({900, 100}); // empty space
    EXPECT_FALSE(second->isAttached());
    dispatcher.dispatchCustomEvent("text_input", typed);
    dispatcher.dispatchCustomEvent("text_input", nullptr);
    EXPECT_EQ(second->getString(), typed);
    // The list holds the first field's events alone. The typed word counts as one insert, and the
    // detach comes from the tap on the second field.
    EXPECT_EQ(events, (std::vector<E>{E::AttachWithIME, E::InsertText, E::DeleteBackward, E::DeleteBackward,
                                      E::DetachWithIME}));
}

TEST_F(TextFieldTest, ShowsThePlaceholderGreyedAndMasksPasswords)
{
    auto field = makeField("your name");
    EXPECT_EQ(field->getDisplayedText(), "your name");
    ASSERT_NE(field->getLabel(), nullptr);
    EXPECT_EQ(field->getLabel()->getString(), "your name");
    EXPECT_EQ(field->getLabel()->getTextColor(), Color4B(166, 166, 166, 255));
    field->insertText("\xe6\x97\xa5\xe6\x9c\xac");
    EXPECT_EQ(field->getLabel()->getString(), "\xe6\x97\xa5\xe6\x9c\xac");
    EXPECT_EQ(field->getLabel()->getTextColor(), Color4B(255, 255, 255, 255));
    field->setPasswordEnabled(true);
    // There is one mark per character, not per byte: the text is two characters in six bytes.
    EXPECT_EQ(field->getDisplayedText(), "**");
    field->setPasswordStyleText('#');
    EXPECT_EQ(field->getLabel()->getString(), "##");
    EXPECT_EQ(field->getString(), "\xe6\x97\xa5\xe6\x9c\xac");
}

TEST_F(TextFieldTest, TextSetFromCodeIsCleanedAndCut)
{
    auto field = makeField();
    field->setMaxLength(2);
    // The bad byte is dropped before the cut, so it does not use up one of the two places: "xyz"
    // remains and is cut to "xy". Lowering the limit later cuts the stored text again.
    field->setString("x\xffyz");
    EXPECT_EQ(field->getString(), "xy");
    field->setMaxLength(1);
    EXPECT_EQ(field->getString(), "x");
}

TEST_F(TextFieldTest, LeavingTheScreenDetachesQuietly)
{
    auto field = makeField();
    field->setPosition(300, 500);
    show(field);
    tap({300, 500});
    ASSERT_TRUE(field->isAttached());
    // The local reference keeps the field alive after the scene lets go of it, so its state can
    // still be read. A field that stayed attached here would go on taking typed text off screen.
    field->removeFromParent();
    EXPECT_FALSE(field->isAttached());
    char typed[] = "a";
    Director::getInstance().getEventDispatcher().dispatchCustomEvent("text_input", typed);
    EXPECT_EQ(field->getString(), "");
}

} // namespace
} // namespace eng::testing
