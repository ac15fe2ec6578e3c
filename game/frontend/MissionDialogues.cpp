/*
 * Runs a mission's dialogue from its first line to a single report of its end. Open copies the
 * lines into the box, a coroutine types one, EndDialogLine moves the index on and picks the
 * button, and Next types the following line. The end event leads to EndOfDialogue, which hides the
 * group and calls onEnd_. The mission must be set before a dialogue is started, otherwise nothing
 * opens.
 */
#include "game/frontend/MissionDialogues.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/Internationalization.h"

namespace {
void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (engine::GameObject* o = g.get()) o->SetActive(shown);
}
}  // namespace

// --- the box ---

void ShowDialogText::Awake() {
    _charComma = ',';
    _charPeriod = '.';
    KeepOriginDelay();
}

void ShowDialogText::OnEnable() {
    endListener_ = EndEvent.AddListener([this] { EndCurrentDialog(); });
}

void ShowDialogText::OnDisable() { EndEvent.RemoveListener(endListener_); }

void ShowDialogText::StartDialog() {
    CurrentDialogIndex = 0;
    if (!Dialogues.empty()) StartDialog(Dialogues.front().DialogText.str());
}

void ShowDialogText::StartDialog(const std::string& dialogText) {
    Show(EndButton, false);
    Show(NextButton, false);
    FastText = false;
    const auto i = static_cast<std::size_t>(CurrentDialogIndex);
    // Past the last line the portrait stays; a negative index turns into a huge unsigned value and
    // fails the test too.
    if (i < Dialogues.size())
        if (engine::ui::Image* avatar = Avatar.get()) avatar->SpriteName = Dialogues[i].Avatar.str();
    if (engine::ui::Text* text = DialogText.get()) text->SetText("");
    _story = Internationalization::Word(dialogText);
    // Two running coroutines would write into the same text and both advance the index.
    StopCoroutine(typing_);
    typing_ = StartCoroutine(PlayText());
}

void ShowDialogText::Next() {
    if (CurrentDialogIndex < 0 || static_cast<std::size_t>(CurrentDialogIndex) >= Dialogues.size()) return;
    StartDialog(Dialogues[static_cast<std::size_t>(CurrentDialogIndex)].DialogText.str());
}

engine::Routine ShowDialogText::PlayText() {
    co_await TypeStory(DialogText, FastText, nullptr);
    EndDialogLine();
}

void ShowDialogText::EndDialogLine() {
    // With two lines, the first ends at index 1 and shows the next button; the second ends at 2
    // and shows the end button.
    CurrentDialogIndex += 1;
    const bool more = static_cast<std::size_t>(CurrentDialogIndex) < Dialogues.size();
    Show(NextButton, more);
    Show(EndButton, !more);
}

void ShowDialogText::EndCurrentDialog() { engine::Log::Info("Activate end Event"); }

// --- the guide ---

void MainMissionsGuide::Awake() { Install(*this); }

void MainMissionsGuide::Start() {
    if (::ShowDialogText* box = ShowDialogText.get())
        binding_ = box->EndEvent.AddListener([ref = engine::Ptr<MainMissionsGuide>(this)] {
            if (MainMissionsGuide* guide = ref.get()) guide->EndOfDialogue();
        });
}

void MainMissionsGuide::OnDestroy() {
    Uninstall(*this);
    if (::ShowDialogText* box = ShowDialogText.get()) box->EndEvent.RemoveListener(binding_);
}

void MainMissionsGuide::Update() {
    if (engine::Input::GetButton("Cancel")) ForceEndDialog();
}

bool MainMissionsGuide::HasLines(bool closing) const {
    if (!Mission) return false;
    return !(closing ? Mission->MainMissionEndDialogs : Mission->MainMissionDialogs).empty();
}

void MainMissionsGuide::StartDialog() {
    if (Mission) Open(Mission->MainMissionDialogs);
}

void MainMissionsGuide::StartEndDialog() {
    // The screen may have been switched off between the two dialogues.
    gameObject().SetActive(true);
    if (Mission) Open(Mission->MainMissionEndDialogs);
}

void MainMissionsGuide::Open(const engine::List<Dialog>& lines) {
    ::ShowDialogText* box = ShowDialogText.get();
    // An empty list opens nothing and does not lead to onEnd_; HasLines tells the caller
    // beforehand.
    if (lines.empty() || !box) return;
    ActivateCanvasGroup(true);
    box->SetupDialog(std::vector<Dialog>(lines.begin(), lines.end()));
    // An earlier dialogue leaves the index where it stopped.
    box->CurrentDialogIndex = 0;
    box->StartDialog(lines.front().DialogText.str());
    open_ = true;
}

void MainMissionsGuide::ActivateCanvasGroup(bool active) {
    if (engine::ui::CanvasGroup* group = CanvasGroup.get()) group->SetVisible(active);
}

void MainMissionsGuide::ForceEndDialog() {
    if (::ShowDialogText* box = ShowDialogText.get()) box->EndEvent.Invoke();
}

void MainMissionsGuide::EndOfDialogue() {
    // The end event can fire again after the end, as with Cancel held; only the first one counts.
    if (!open_) return;
    // Cleared before the callback, so a dialogue opened from onEnd_ stays marked open.
    open_ = false;
    ActivateCanvasGroup(false);
    if (onEnd_) onEnd_();
}
