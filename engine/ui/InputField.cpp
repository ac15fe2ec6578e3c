/*
 * Turns typed keys into edits of one UTF-8 string, mirrors that string into a label and a
 * placeholder, and draws the caret. Typed text passes through Accepts one character at a time,
 * while text set from code is stored unfiltered. Every edit ends in Changed, which refreshes the
 * label before listeners run. Focus is kept both in focused_ and in the event system, so the
 * activate and deactivate methods update the two together.
 */
#include "engine/ui/InputField.h"

#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Painter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// `text` is what stands before the new character, so a minus sign passes only as the first one.
// With DecimalNumber and "-1.5", a further '-' or '.' is refused and a digit is taken.
bool InputField::Accepts(ContentType type, const std::string& text, std::string_view c) {
    if (c.empty()) return false;
    unsigned char first = static_cast<unsigned char>(c[0]);
    // Refusing control bytes here also keeps a zero byte away from strchr below, which would match
    // it against the string's terminator.
    if (c.size() == 1 && (first < 0x20 || first == 0x7f)) return false;
    bool ascii = c.size() == 1;
    char ch = c[0];
    switch (type) {
        case ContentType::Standard:
        case ContentType::Password: return true;
        case ContentType::Alphanumeric: return ascii && (IsDigit(ch) || IsAsciiLetter(ch));
        case ContentType::IntegerNumber: return ascii && (IsDigit(ch) || (ch == '-' && text.empty()));
        case ContentType::DecimalNumber:
            return ascii && (IsDigit(ch) || (ch == '-' && text.empty()) || (ch == '.' && text.find('.') == std::string::npos));
        case ContentType::Pin: return ascii && IsDigit(ch);
        case ContentType::Name: return !ascii || IsAsciiLetter(ch) || ch == ' ' || ch == '\'' || ch == '-';
        case ContentType::EmailAddress:
            return ascii && (IsDigit(ch) || IsAsciiLetter(ch) || std::strchr("!#$%&'*+-/=?^_`{|}~.@", ch) != nullptr);
    }
    return false;
}

void InputField::SetText(std::string text) {
    // Equal text raises no event, so a listener that sets the same text again does not loop.
    if (text == text_) return;
    text_ = std::move(text);
    Changed(true);
}

void InputField::SetTextWithoutNotify(std::string text) {
    text_ = std::move(text);
    Changed(false);
}

void InputField::Changed(bool notify) {
    RefreshLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::RefreshLabel() {
    if (TextComponent) TextComponent->SetText(DisplayText());
    if (Placeholder) Placeholder->SetActive(text_.empty());
}

std::string InputField::DisplayText() const {
    if (Type != ContentType::Password && Type != ContentType::Pin) return text_;
    std::string masked;
    // Counts characters rather than bytes, so the mask does not grow for multi-byte input.
    for (std::size_t i = 0, n = utf8::Length(text_); i < n; ++i) masked += AsteriskChar;
    return masked;
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    EventSystem::SetFocusedField(this);
    RefreshLabel();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the calls below, so a nested call from an onEndEdit listener stops at the
    // guard and the edit ends once.
    focused_ = false;
    EventSystem::ReleaseFocus(this);
    onEndEdit.Invoke(text_);
}

void InputField::TypeText(std::string_view typed) {
    if (ReadOnly) return;
    utf8::ForEachChar(typed, [&](std::string_view c) {
        // Tested per character because text_ grows during the loop: with a limit of 5 and "abc"
        // present, typing "defg" adds only "de". The return leaves just the lambda, so a refused
        // character does not stop later ones; a pin field turns "1a2" into "12".
        if (CharacterLimit > 0 && utf8::Length(text_) >= static_cast<std::size_t>(CharacterLimit)) return;
        if (!Accepts(Type, text_, c)) return;
        text_.append(c);
        Changed(true);
    });
}

void InputField::ProcessKeyboard() {
    if (!focused_) return;
    // A field that loses interactability while focused still ends its edit and raises onEndEdit.
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    if (!ReadOnly && Input::GetKeyDown(Key::Backspace) && !text_.empty()) {
        utf8::PopBack(text_);
        Changed(true);
    }
    TypeText(Input::InputString());
    if (Input::GetKeyDown(Key::Enter)) {
        onSubmit.Invoke(text_);
        DeactivateInputField();
    } else if (Input::GetKeyDown(Key::Escape)) {
        // Escape keeps the typed text; no earlier value is restored.
        DeactivateInputField();
    }
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::DrawUi(Painter& p, const Rect& r, float alpha) {
    if (!focused_) return;
    // The caret blinks twice a second after the end of the text.
    if (std::fmod(Time::RealtimeSinceStartup(), 1.f) > 0.5f) return;
    Rect area = r;
    FontStyle font{24.f, false};
    if (TextComponent) {
        area = RectOf(TextComponent->gameObject()).ScreenRect();
        // The caret is drawn in screen pixels, so the label's font size is scaled too: 24 at a
        // scale of 1.5 becomes 36.
        font = {TextComponent->FontSize * RectOf(TextComponent->gameObject()).Frame().Scale.y, TextComponent->Bold};
    }
    float w = p.MeasureText(font, DisplayText()).x;
    // Long text pins the caret inside the right edge: in an area from 100 to 300, text 250 wide
    // puts it at 299.
    float x = std::min(area.x + w + 1.f, area.XMax() - 1.f);
    float h = p.LineHeight(font);
    Color c = CaretColor;
    c.a *= alpha;
    p.Line({x, area.Center().y - h * 0.45f}, {x, area.Center().y + h * 0.45f}, std::max(1.5f, font.Size * 0.07f), c);
}

}  // namespace engine::ui
