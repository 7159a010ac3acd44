/*
 * Feeds taps, typed text and edit keys to an InputField and checks its text, caret, focus and
 * callbacks. Input goes through the scene's event object and is followed by Frame before the
 * result is read, while setters on the field act directly. Typed text needs a focused field, so
 * tests either tap it or call ActivateInputField first.
 */
#include "platform/ui/InputField.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>

#include "UiTestScene.h"
#include "platform/base/Utf8.h"
#include "platform/ui/Label.h"

namespace platform::ui {
namespace {

// A field with a label child that shows its text and a placeholder child. The box covers (360,
// 640), where tests tap to focus it, and not (50, 50), where they press to leave it.
class InputFieldTest : public testing::UiTestScene {
protected:
    InputFieldTest() {
        scene::Node& node = AddBox("Field", {360, 640}, {400, 80});
        field = &node.AddComponent<InputField>();
        scene::Node& text = node.CreateChild("Text");
        field->textComponent = &text.AddComponent<Label>();
        placeholder = &node.CreateChild("Placeholder");
        field->placeholder = placeholder;
    }
    // Sends the text to whatever has the focus, then runs a frame. With nothing focused the text
    // is lost.
    void Type(const std::string& text) {
        events->TextInput(text);
        Frame();
    }
    InputField* field = nullptr;
    scene::Node* placeholder = nullptr;
};

// The field and the label that draws its text read malformed bytes the same way.
TEST_F(InputFieldTest, MalformedTextReadsTheSameInTheFieldAndItsLabel) {
    // The raw bytes and the characters they must read as, with U+FFFD in place of what is
    // malformed.
    struct Case {
        std::string in;
        std::u32string chars;
    };
    // Each byte that cannot belong to a valid sequence becomes its own U+FFFD: the cut-off E3 81
    // gives two, the surrogate ED A0 80 three, and F4 90 80 80, which is above U+10FFFF, four.
    const Case cases[] = {
        {"ok \xC3\xA9", U"ok \u00E9"},
        {"a\x80z", U"a\uFFFDz"},
        {"a\xE3\x81", U"a\uFFFD\uFFFD"},
        {"\xC0\xAFx", U"\uFFFD\uFFFDx"},
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xFFw", U"\uFFFDw"},
    };
    // One label gets the raw bytes and the other the repaired text. Equal widths mean that the
    // label replaced the same bytes as the field.
    Label& label = field->textComponent->GetNode().CreateChild("Twin").AddComponent<Label>();
    Label& clean = field->textComponent->GetNode().CreateChild("Clean").AddComponent<Label>();
    for (const Case& c : cases) {
        field->SetText(c.in);
        EXPECT_EQ(field->Text(), Utf8::Encode(c.chars));
        // Length counts characters, not bytes: the first case is 5 bytes long but 4 characters.
        EXPECT_EQ(field->Length(), int(c.chars.size()));
        label.SetText(c.in);
        clean.SetText(Utf8::Encode(c.chars));
        EXPECT_GT(label.PreferredWidth(), 0.0f);
        EXPECT_FLOAT_EQ(label.PreferredWidth(), clean.PreferredWidth()) << Utf8::Encode(c.chars);
    }
}

TEST_F(InputFieldTest, TapFocusesAndTypedTextGoesInAtTheCaret) {
    Type("12");  // not focused yet
    EXPECT_EQ(field->Text(), "");
    Tap({360, 640});
    ASSERT_TRUE(field->IsFocused());
    Type("12");
    EXPECT_EQ(field->Text(), "12");
    EXPECT_FALSE(placeholder->ActiveSelf());
    field->SetCaretPosition(1);
    Type("x");
    EXPECT_EQ(field->Text(), "1x2");
    EXPECT_EQ(field->CaretPosition(), 2);
    // The caret stands after the x, so the first Backspace leaves "12". End moves behind the 2 and
    // the second Backspace removes it.
    events->Key(EditKey::Backspace);
    events->Key(EditKey::End);
    events->Key(EditKey::Backspace);
    Frame();
    EXPECT_EQ(field->Text(), "1");
    EXPECT_EQ(field->textComponent->GetText(), "1");
}

TEST_F(InputFieldTest, ValidationRefusesCharactersOneByOne) {
    // Returning the character accepts it and returning 0 drops it. The two bytes of U+00E9 arrive
    // here as one character.
    field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
        return (c >= U'0' && c <= U'9') || c == U'-' ? c : 0;
    };
    field->ActivateInputField();
    Type("12ab-3\xC3\xA9");
    EXPECT_EQ(field->Text(), "12-3");
}

TEST_F(InputFieldTest, ListenerMayRewriteTheTextAndMoveTheCaret) {
    std::vector<std::string> seen;
    // SetText inside the listener raises the event again before the first call returns. The nested
    // call gets "ab", lowers it to the same "ab", and the unchanged text raises nothing, which
    // ends the recursion. Recording before the rewrite keeps the order "AB", "ab".
    field->onValueChanged.AddListener([&](const std::string& text) {
        seen.push_back(text);
        std::string lower = text;
        // Taking unsigned char matters because std::tolower is undefined for negative values other
        // than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        field->SetText(lower);
        field->SetCaretPosition(field->Length());
    });
    field->ActivateInputField();
    Type("AB");
    EXPECT_EQ(field->Text(), "ab");
    EXPECT_EQ(field->CaretPosition(), 2);
    // The rewrite reports once more; the same text again reports nothing.
    EXPECT_THAT(seen, ::testing::ElementsAre("AB", "ab"));
}

TEST_F(InputFieldTest, CharacterLimitAndEndEditOnPressElsewhere) {
    field->characterLimit = 3;
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& text) { ended = text; });
    field->ActivateInputField();
    Type("12345");
    EXPECT_EQ(field->Text(), "123");
    Tap({50, 50});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, "123");
    field->SetText("");
    EXPECT_TRUE(placeholder->ActiveSelf());
}

}  // namespace
}  // namespace platform::ui
