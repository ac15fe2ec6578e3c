/*
 * Runs small interface effects from the engine's Awake, OnEnable and Start calls, and checks typed
 * text when a screen asks. The scale animations record their size in Awake and start tweens on
 * enabling, while the quest check, timed switch and fade are coroutines that wait and then act
 * through pointers tested for null. Caseless comparison works one code point at a time: CaseFold
 * decodes UTF-8, Fold maps the letter and AppendUtf8 encodes it again.
 */
#include "game/frontend/SmallWidgets.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/os/OpenAddress.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/frontend/EmailAddress.h"

// Only x is kept and later applied to all three axes, so an unevenly scaled mark would lose its
// proportions.
void MoveMarkAnimation::Awake() { _startScale = transform().LocalScale().x; }

void MoveMarkAnimation::OnEnable() {
    // A reused mark starts from its own size every time, not from where the last shrink ended.
    transform().SetLocalScale(engine::Vector3(_startScale));
    // The tween completes later, so the callback holds a Ptr and tests it. Switching the object
    // off at the end lets the next activation run OnEnable again.
    engine::Tweens::Scale(transform(), engine::Vector3(0.1f), Duration).OnComplete([ref = engine::Ptr<MoveMarkAnimation>(this)] {
        if (MoveMarkAnimation* self = ref.get()) self->DisableMark();
    });
}

void MoveMarkAnimation::DisableMark() { gameObject().SetActive(false); }

void PopUpAnimation::Awake() { _startScale = transform().LocalScale().x; }

void PopUpAnimation::OnEnable() {
    engine::Sequence s;
    s.Append(engine::Tweens::Scale(transform(), engine::Vector3(_startScale + 0.5f), Duration));
    s.Append(engine::Tweens::Scale(transform(), engine::Vector3(_startScale), Duration));
    s.SetLink(gameObject());
}

void CheckForQuestComplete::Start() {
    // The component comes in as an argument because captures would live in the temporary lambda,
    // which is gone by the time the coroutine resumes after its wait.
    StartCoroutine([](CheckForQuestComplete* self) -> engine::Routine {
        co_await engine::WaitForSeconds(0.4f);
        // Without user data the quest counts as incomplete, so the object is switched on.
        bool complete = DataStore::DataUser && DataStore::DataUser->MissionAreComplete(static_cast<std::uint16_t>(self->QuestIndex));
        if (auto* g = self->GameObjectToActive.get()) g->SetActive(!complete);
    }(this));
}

void DeactivateGameObjectsByTime::DeactivateByTime(int time) { StartCoroutine(Deactivate(static_cast<float>(time))); }

engine::Routine DeactivateGameObjectsByTime::Deactivate(float time) {
    co_await engine::WaitForSeconds(time);
    for (auto& o : GameObjectsToDeactivate)
        if (auto* g = o.get()) g->SetActive(false);
}

void EnableOnDisable::OnEnable() {
    if (auto* g = Counterpart.get()) g->SetActive(false);
}

void EnableOnDisable::OnDisable() {
    if (auto* g = Counterpart.get()) g->SetActive(true);
}

void OpenUrl::OpenUrlString(const std::string& url) { engine::os::OpenAddress(url); }

float SmoothFade::Curve(float from, float to, float duration, float t) {
    // A duration of zero or less goes straight to the end value instead of dividing by it. The
    // weight w eases both ends, and the final clamp lets from and to lie outside 0 to 1: Curve(1,
    // -1, 1.5, 0.75) has u = 0.5 and w = 0.5, giving 0.
    float u = std::clamp(duration > 0.f ? t / duration : 1.f, 0.f, 1.f);
    float w = 3.f * u * u - 2.f * u * u * u;
    return std::clamp(from * (1.f - w) + to * w, 0.f, 1.f);
}

void SmoothFade::OnEnable() {
    auto* group = CanvasGroup.get();
    if (!group) return;
    group->Interactable = true;
    group->BlocksRaycasts = true;
    group->SetAlpha(0.f);
    // Aiming at 1.2 reaches full opacity after about 0.74 seconds, so the loop, which writes
    // nothing once t passes duration, has normally settled at 1 before it ends.
    running_ = StartCoroutine(SmoothCanvasGroup(0.f, 1.2f, 1.f));
}

void SmoothFade::FadeOut() {
    // A fade in may still be running; stopping it keeps two coroutines from writing the opacity in
    // turn. The target of -1 brings the opacity to 0 halfway, at 0.75 seconds.
    StopCoroutine(running_);
    running_ = StartCoroutine(SmoothCanvasGroup(1.f, -1.f, 1.5f));
}

engine::Routine SmoothFade::SmoothCanvasGroup(float from, float to, float duration) {
    float t = 0.f;
    while (t <= duration) {
        if (auto* group = CanvasGroup.get()) group->SetAlpha(Curve(from, to, duration, t));
        co_await engine::NextFrame();
        t += engine::Time::DeltaTime();
    }
    // A start above 0 marks a fade out. Input is released only after the loop, so the group keeps
    // blocking raycasts until then.
    if (from > 0.f)
        if (auto* group = CanvasGroup.get()) {
            group->Interactable = false;
            group->BlocksRaycasts = false;
        }
}

void StartAnimationOnEnable::OnEnable() {
    if (auto* a = Animator.get()) a->SetTrigger(In);
}

bool ValidateEmail::ValidateEmailField(const std::string& email) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    std::size_t b = 0, e = email.size();
    while (b < e && blank(email[b])) ++b;
    while (e > b && blank(email[e - 1])) --e;
    return IsBareMailAddress(std::string_view(email).substr(b, e - b));
}

void ValidateEmail::ValidateEmailInput() {
    auto* field = InputField.get();
    bool valid = field && ValidateEmailField(field->GetText());
    if (auto* t = InputText.get()) t->color = valid ? NormalTextColor : BadColor;
    if (auto* i = InputImage.get()) i->color = valid ? NormalColor : BadColor;
}

void ValidateSameInputString::ValidateStringInput(const std::string& input) {
    // Both sides are folded, so the typed word may differ from KeyWord in letter case.
    if (auto* b = DeleteButton.get()) b->SetInteractable(CaseFold(input) == CaseFold(KeyWord));
}

void PlayAnimationAndSound::PlayAnimation() {
    if (auto* a = Animator.get()) a->SetBool("Out", true);
}

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For example, 0x3C3 becomes 0xCF 0x83: the upper bits go in the lead byte and the low six
        // in the continuation byte.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t Fold(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // In these ranges the capital has the odd number, so 0x141 becomes 0x142; in the rest of
        // the block even numbers move up, as 0x160 does to 0x161.
        bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddPairs) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c == 0x17F) return 's';
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2)) return c + 32;
    if (c == 0x3C2) return 0x3C3;  // final sigma
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

}  // namespace

std::string CaseFold(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the string is read as a single byte, which keeps the
        // loop below within the string.
        if (i + static_cast<std::size_t>(len) > utf8.size()) len = 1;
        // The mask drops the length bits. For 0xD0 0x96, 0xD0 & 0x1F is 0x10, and the next six
        // bits make it 0x416, which Fold turns into 0x436.
        char32_t c = len == 1 ? b : static_cast<char32_t>(b & (0xFF >> (len + 1)));
        for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(len);
        if (c == 0xDF) {
            out += "ss";
            continue;
        }
        AppendUtf8(out, Fold(c));
    }
    return out;
}
