/*
 * Handles the nickname form, the counting of play time, the version label and keeping the screen
 * awake. NickScripts checks the text on each change to switch the button, and again in SetNick
 * before storing it. GameTimeManager adds elapsed device-clock time to the user record at
 * intervals.
 */
#include "game/frontend/StartUp.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/os/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/data/records/DataStore.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

bool NickScripts::Acceptable(const std::string& nick) {
    // An empty nick also counts as only blanks, since all_of is true for an empty range. The
    // length must then be at least 4.
    bool onlyBlanks = std::all_of(nick.begin(), nick.end(), IsBlank);
    return !onlyBlanks && engine::ui::utf8::Length(nick) > 3;
}

void NickScripts::Start() {
    if (auto* field = NickInputText.get()) {
        field->CharacterLimit = kMaxNickLength;
        // The text is set without notifying, so the direct ValidateButton call below gives the
        // button its first state.
        field->SetTextWithoutNotify(StartNick);
        field->onValueChanged.AddListener([ref = engine::Ptr<NickScripts>(this)](const std::string&) {
            if (NickScripts* self = ref.get()) self->ValidateButton();
        });
    }
    ValidateButton();
}

void NickScripts::ValidateButton() {
    auto* field = NickInputText.get();
    if (auto* button = NextButton.get()) button->SetInteractable(field && Acceptable(field->GetText()));
}

void NickScripts::SetNick() {
    auto* field = NickInputText.get();
    if (!field || !Acceptable(field->GetText()) || !DataStore::DataUser) return;
    DataStore::DataUser->NickName = field->GetText();
    DataStore::DataUser->NewData = true;
    DataStore::Save();
    // The item record carries the nickname as its UserId, so it is updated and saved along with
    // the user record.
    if (DataStore::ItemData) {
        DataStore::ItemData->UserId = DataStore::DataUser->NickName;
        DataStore::ItemDataSave();
    }
    if (auto* panel = NickPanel.get()) panel->SetActive(false);
}

void GameTimeManager::Start() {
    StartTime = engine::Clock::DeviceNow();
    _timeToSaveGameTime = TimeToSaveGameTime;
}

void GameTimeManager::Update() {
    _timeToSaveGameTime -= engine::Time::DeltaTime();
    if (_timeToSaveGameTime > 0.f) return;
    _timeToSaveGameTime = TimeToSaveGameTime;
    engine::DateTime now = engine::Clock::DeviceNow();
    if (DataStore::DataUser) DataStore::DataUser->GameTime += now - StartTime;
    // Moving the start forward makes each step add only its own span: two steps of 60 seconds add
    // 60 and 60, not 60 and 120.
    StartTime = now;
}

void GetVersion::Start() {
    if (auto* label = AppVersion.get()) label->SetText(PlusText + "  v. " + engine::Application::Version());
}

void AvoidScreenSleep::Start() { engine::os::SetScreenNeverSleeps(); }
