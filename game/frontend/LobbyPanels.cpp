/*
 * Holds small, independent screen components that react to being enabled or to a click by toggling
 * objects, setting translated text or leaving the network session. They share no state, and a
 * scene reference that is empty or gone is skipped.
 */
#include "game/frontend/LobbyPanels.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/os/Clipboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/net/connect/GameNetworkManager.h"

void BackButtonLobby::OnEnable() { GameNetworkManager = engine::Ptr<::GameNetworkManager>(::GameNetworkManager::Find()); }

// The manager is looked up again if the one found in OnEnable is missing. A running server means
// this player hosts, so the host is stopped; otherwise only the client is.
void BackButtonLobby::Back() {
    if (!GameNetworkManager.get()) GameNetworkManager = engine::Ptr<::GameNetworkManager>(::GameNetworkManager::Find());
    ::GameNetworkManager* manager = GameNetworkManager.get();
    if (!manager) return;
    // Either way the network layer then loads its offline scene.
    if (manager->IsServerActive()) manager->StopHost();
    else manager->StopClient();
}

void InfoForDisconnect::Start() {
    // Without user data the notice stays hidden.
    if (auto* panel = Panel.get()) panel->SetActive(DataStore::DataUser && DataStore::DataUser->LeaveOnlineMatch);
}

void Tab::ActiveTab(bool active) {
    if (auto* t = FocusText.get()) t->SetActive(active);
    if (auto* t = FocusTab.get()) t->SetActive(active);
    // The open tab's button is locked, so it cannot be pressed again.
    if (auto* b = TapButton.get()) b->SetInteractable(!active);
}

void ManageHeroesTabs::ActiveTabSection(int tabIndex) {
    CurrentTabActive = tabIndex;
    // An index that matches no tab closes them all.
    for (Tab& tab : Tabs) tab.ActiveTab(tab.TabIndex == tabIndex);
}

namespace {
void SetAll(std::vector<engine::Ptr<engine::GameObject>>& objects, bool active) {
    for (auto& o : objects)
        if (auto* g = o.get()) g->SetActive(active);
}
}  // namespace

// The show list is applied last, so an object in both lists ends up visible here and hidden after
// BackGuildCard.
void ShowGuildInfo::ShowGuildCard() {
    SetAll(ComponentsToHide, false);
    SetAll(ComponentsToShow, true);
}

void ShowGuildInfo::BackGuildCard() {
    SetAll(ComponentsToHide, true);
    SetAll(ComponentsToShow, false);
}

void ShowRandomTip::OnEnable() {
    if (RandomTip.empty()) return;  // nothing to say: the label keeps its text
    int index = engine::Random::Range(0, static_cast<int>(RandomTip.size()));
    if (auto* text = TipText.get()) text->SetText(Internationalization::Word(RandomTip[static_cast<std::size_t>(index)]));
}

void ActivateAndSetInfoOnPanel::SetInfo(const std::string& infoKey) {
    // The text is set before the panel appears, so the previous message is not seen.
    if (auto* text = InfoText.get()) text->SetText(Internationalization::Word(infoKey));
    if (auto* panel = PanelGameObject.get()) panel->SetActive(true);
}

void ChangeInfoTranslations::ChangePopUpInfo(const std::string& translationKey) {
    if (auto* label = SetTranslationAtStart.get()) {
        // The key goes in before TranslateText is called, and it stays on the label for later
        // translations.
        label->KeyWord = translationKey;
        label->TranslateText();
    }
}

void CopyToClipBoard::CopyToClipboard(const std::string& text) { engine::os::Clipboard::SetText(text); }
