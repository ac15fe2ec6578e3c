/*
 * Shows one-time letters, tutorials and help objects, and remembers them in the player's records
 * or the device's preferences. A tutorial runs from ActivateTutorial through the Opening coroutine
 * to StartDialog; each line then passes through ChangeDialog, ChangeText and a delayed
 * Start_PlayText into PlayText. Every further StartDialog call moves one line on, and the call
 * after the last line records the tutorial and switches the object off. _fastTest and _stopFor
 * carry taps into the typing and are cleared for each line.
 */
#include "game/frontend/Tutorials.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/SetTranslationAtStart.h"

namespace {

// Pointers that are not set are skipped, so panels and list entries are optional.
void SetActive(const engine::Ptr<engine::GameObject>& g, bool active) {
    if (engine::GameObject* o = g.get()) o->SetActive(active);
}

// The player records that tutorials and letters are recorded in; saved at once.
void Record(int id) {
    if (!DataStore::DataUser) return;
    DataStore::DataUser->TutorialsIndex.Add(id);
    DataStore::Save();
}

bool Shown(int id) { return DataStore::DataUser && DataStore::DataUser->TutorialIsCompleted(id); }
bool Complete(int mission) {
    // The range is checked before the cast: 65536 would otherwise wrap to 0 and ask about the
    // wrong mission.
    return DataStore::DataUser && mission >= 0 && mission <= 0xFFFF &&
           DataStore::DataUser->MissionAreComplete(static_cast<std::uint16_t>(mission));
}

}  // namespace

// --- letters ---

void ShowLetter::Start() {
    if (TranslateAtStart) ActivateLetter(TextId);
}

void ShowLetter::ActivateLetter(const std::string& textId) {
    std::string text = Internationalization::Word(textId);
    // The table holds a backslash and an n as two characters; each pair becomes one line break,
    // and the search resumes just after it.
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    if (engine::ui::Text* label = LetterText.get()) label->SetText(text);
    gameObject().SetActive(true);
    SetActive(LetterPanel, true);
}

void LetterController::Start() { ShowAvailableLetter(); }

void LetterController::ShowAvailableLetter() {
    for (const Letter& letter : Letters) {
        if (Shown(letter.Id) || !Complete(letter.QuestRequired)) continue;
        // The member ShowLetter hides the class of the same name, hence the leading "::".
        if (::ShowLetter* card = ShowLetter.get()) {
            card->TextId = std::to_string(letter.Id);
            card->gameObject().SetActive(true);
        }
        Record(letter.Id);
    }
}

// --- tutorials ---

void ShowTutorialByIndex::Awake() {
    _charComma = ',';
    _charPeriod = '.';
    KeepOriginDelay();
    // Opening makes the panel visible again after TutorialTimer.
    if (engine::ui::CanvasGroup* group = CanvasGroupPanel.get()) group->SetAlpha(0.f);
    // ChangeText invokes the typing by this name, so it must be registered before the first line.
    RegisterMethod("Start_PlayText", [this] { Start_PlayText(); });
}

void ShowTutorialByIndex::Start() {
    if (ActivateByExternalInput) {
        SetActive(Panel, false);
        return;
    }
    ActivateTutorial();
}

// Paired with OnDisable, so switching the object off and on does not add the listener twice.
void ShowTutorialByIndex::OnEnable() {
    endListener_ = EndEvent.AddListener([this] { EndCurrentDialog(); });
}

void ShowTutorialByIndex::OnDisable() { EndEvent.RemoveListener(endListener_); }

void ShowTutorialByIndex::ActivateTutorialByExternalSource() {
    if (gameObject().ActiveSelf()) ActivateTutorial();
}

void ShowTutorialByIndex::ActivateTutorial() {
    // Asked again while it opens or shows its lines (both repairs at one start): one opening.
    if (IsRunning(opening_) || (Panel && Panel->ActiveSelf() && CurrentDialogIndex > 0)) return;
    opening_ = StartCoroutine(Opening());
}

engine::Routine ShowTutorialByIndex::Opening() {
    if (Shown(TutorialIndex) || (MissionRequired >= 0 && !Complete(MissionRequired))) {
        SetActive(Panel, false);
        co_return;
    }
    SetActive(Panel, true);
    for (const auto& g : HideThisGameObjects) SetActive(g, false);
    // ShowFullText also checks this flag, so taps during the opening do nothing.
    if (engine::ui::CanvasGroup* group = CanvasGroupPanel.get()) group->Interactable = false;
    co_await engine::WaitForSeconds(TutorialTimer);
    // The group is fetched again after each wait, because it may be gone by then.
    if (engine::ui::CanvasGroup* group = CanvasGroupPanel.get()) group->SetAlpha(1.f);
    StartDialog();
    co_await engine::WaitForSeconds(1.f);
    if (engine::ui::CanvasGroup* group = CanvasGroupPanel.get()) group->Interactable = true;
}

void ShowTutorialByIndex::StartDialog() {
    const int lines = static_cast<int>(TranslationDialogKey.size());
    if (CurrentDialogIndex < lines) {
        const auto i = static_cast<std::size_t>(CurrentDialogIndex);
        if (i < DialogSprite.size() && !DialogSprite[i].empty())
            if (engine::ui::Image* avatar = AvatarImage.get()) avatar->SpriteName = DialogSprite[i];
        _stopFor = false;
        _fastTest = false;
        ChangeDialog(TranslationDialogKey[i]);
        return;
    }
    Record(TutorialIndex);
    // Comes after the record is saved, so listeners find it stored, and before the object goes
    // off, since OnDisable removes its own listener.
    EndEvent.Invoke();
    gameObject().SetActive(false);
}

// The text is disabled while the translation is filled in, so the whole line does not flash up
// before typing. The result is read back from DialogText, or looked up by key when there is no
// DialogText.
void ShowTutorialByIndex::ChangeDialog(const std::string& key) {
    ActivateDeactivateGameObjects(false);
    if (engine::ui::Text* text = DialogText.get()) {
        text->SetText("");
        text->SetEnabled(false);
    }
    if (SetTranslationAtStart* translation = TranslationComponent.get()) {
        translation->KeyWord = key;
        translation->TranslateText();
    }
    CurrentDialogIndex += 1;
    ChangeText(DialogText ? DialogText->GetText() : Internationalization::Word(key), DelayBetweenChars);
}

// Stops both a running typing and a pending start, so two of them cannot write into the same text.
void ShowTutorialByIndex::ChangeText(const std::string& textContent, float delayBetweenChars) {
    StopCoroutine(typing_);
    CancelInvoke("Start_PlayText");
    _story = textContent;
    if (engine::ui::Text* text = DialogText.get()) {
        text->SetText("");
        text->SetEnabled(true);
    }
    Invoke("Start_PlayText", delayBetweenChars);
}

void ShowTutorialByIndex::Start_PlayText() {
    StopCoroutine(typing_);
    typing_ = StartCoroutine(PlayText());
}

engine::Routine ShowTutorialByIndex::PlayText() {
    // _stopFor goes in by address, so a later tap can reach a typing already under way.
    co_await TypeStory(DialogText, _fastTest, &_stopFor);
    ActivateDeactivateGameObjects(true);
}

void ShowTutorialByIndex::ShowFullText() {
    engine::ui::CanvasGroup* group = CanvasGroupPanel.get();
    if (!group || !group->Interactable) return;
    if (!_fastTest) {
        _fastTest = true;
        return;
    }
    _stopFor = true;
    if (engine::ui::Text* text = DialogText.get()) text->SetText("");
    if (SetTranslationAtStart* translation = TranslationComponent.get()) translation->TranslateText();
}

void ShowTutorialByIndex::NormalSpeed() {
    _stopFor = false;
    _fastTest = false;
}

void ShowTutorialByIndex::ActivateDeactivateGameObjects(bool active) {
    for (const auto& g : ActivateGameObjects) SetActive(g, active);
}

void ShowTutorialByIndex::EndCurrentDialog() { engine::Log::Info("Activate end Event"); }

// --- once per device ---

void ShowTutorialByPlayerPref::Start() {
    // The key's presence decides, whatever value is stored under it.
    if (engine::Preferences::HasKey(PlayerPrefKey)) return;
    SetActive(TutorialToShow, true);
    engine::Preferences::SetInt(PlayerPrefKey, 1);
}
