#pragma once
// Small pieces of the lobby and menu screens: the lobby's back button that leaves the server,
// the notice of a match left early, tabs, the guild card's two sides, a random tip, a panel with
// one translated message, a label whose key changes, and copying to the clipboard.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameNetworkManager;
class SetTranslationAtStart;

namespace engine {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class BackButtonLobby : public engine::Component {
public:
    engine::Ptr<::GameNetworkManager> GameNetworkManager;
    void Back();

public:
    void OnEnable() override;
};

class InfoForDisconnect : public engine::Component {
public:
    engine::Ptr<engine::GameObject> Panel;

public:
    void Start() override;
};

struct Tab {
    int TabIndex = 0;
    engine::Ptr<engine::ui::Button> TapButton;
    engine::Ptr<engine::GameObject> FocusText;
    engine::Ptr<engine::GameObject> FocusTab;
    void ActiveTab(bool active);
};

class ManageHeroesTabs : public engine::Component {
public:
    int CurrentTabActive = 0;
    std::vector<Tab> Tabs;
    void ActiveTabSection(int tabIndex);
};

class ShowGuildInfo : public engine::Component {
public:
    std::vector<engine::Ptr<engine::GameObject>> ComponentsToHide, ComponentsToShow;
    void ShowGuildCard();
    void BackGuildCard();
};

class ShowRandomTip : public engine::Component {
public:
    std::vector<std::string> RandomTip;
    engine::Ptr<engine::ui::Text> TipText;

public:
    void OnEnable() override;
};

class ActivateAndSetInfoOnPanel : public engine::Component {
public:
    engine::Ptr<engine::ui::Text> InfoText;
    engine::Ptr<engine::GameObject> PanelGameObject;
    void SetInfo(const std::string& infoKey);
};

class ChangeInfoTranslations : public engine::Component {
public:
    engine::Ptr<::SetTranslationAtStart> SetTranslationAtStart;
    void ChangePopUpInfo(const std::string& translationKey);
};

class CopyToClipBoard : public engine::Component {
public:
    static void CopyToClipboard(const std::string& text);
};

// The loading panels' tips, authored in every language.
inline const std::vector<std::string> kLoadingTips{"Tip1", "Tip2", "Tip3", "Tip4", "Tip5", "Tip6"};
