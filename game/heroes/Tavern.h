#pragma once
// The tavern, shown in place of the main menu's panel: the team tab (every owned hero as a button,
// split into the team of one to three and the box), the hero panel with its stat preview, the
// party's avatars, and the equipment and skill tabs it switches to. It works only on the local
// records and writes the team on every exit from the team tab.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/bodies/BodyCatalogue.h"
#include "game/bodies/HandleWeaponPosition.h"
#include "game/heroes/HeroButtonFace.h"

struct Hero;
struct HeroDB;
struct HeroUnlocked;
class HeroStatsInfo;
class EquipRemoveWeapons;
class SkillsManager;
class SelectSkillToShortcut;
class TeamSelection;
namespace engine {
class GameObject;
}
namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui
namespace engine::anim {
class Animator;
}

class ManageTavernMenu : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::GameObject> MainMenu;
    engine::Ptr<engine::GameObject> QuitPopUp;
    engine::Ptr<::TeamSelection> TeamSelection;
    engine::Ptr<::EquipRemoveWeapons> EquipRemoveWeapons;
    engine::Ptr<::SkillsManager> SkillsManager;
    engine::Ptr<::SelectSkillToShortcut> SelectSkillToShortcut;
    static int CurrentHeroSelected;
    engine::Ptr<engine::ui::CanvasGroup> TavernCanvasGroup;

    void GoToTavern();
    void ShowTeamSelectionTab();
    void ShowEquipmentTab();
    void ShowSkillTab();
    void GoToMainMenu();
    void ShowQuitPopUp();
    void QuitApplication();

    void Start() override;
    void Update() override;
};

class HeroSelectButton : public HeroButtonFace {
public:
    const ::Hero* Hero = nullptr;
    engine::Ptr<engine::GameObject> Marked;
    engine::Ptr<engine::GameObject> ToPartyImage;
    engine::Ptr<engine::GameObject> ToStockImage;
    engine::Ptr<::TeamSelection> _teamSelection;
    bool IsMarked = false;

    void SetHeroData(::HeroUnlocked& savedHeroStats, const ::Hero& hero, ::TeamSelection& teamSelection);
    void SelectButton();
    void AddRemoveAction();
    void AddToSelected();
    void AddToNotSelected();
    void RemoveMark();
    void CheckMobilityStatus();
    void UpdateHeroLevel();
};

class TeamSelection : public engine::Component {
public:
    // --- fields, in declaration order ---
    const HeroDB* HeroDb = nullptr;
    engine::Ptr<engine::GameObject> CurrentHeroTransform;
    engine::Ptr<engine::GameObject> ContentTransform;
    std::string HeroButtonComponent;  // the template of one hero button
    int OnTeam = 0;
    int UnlockedHeroes = 0;
    int HeroBoxMaxHeroes = 0;
    engine::Ptr<engine::ui::Text> OnTeamText;
    engine::Ptr<engine::ui::Text> OnBoxText;
    std::vector<engine::Ptr<HeroSelectButton>> HeroSelectedButtons;
    std::vector<engine::Ptr<HeroSelectButton>> HeroToSelectButtons;
    engine::Ptr<::HeroStatsInfo> HeroStatsInfo;
    engine::Ptr<engine::GameObject> MainPanel;
    engine::Ptr<engine::ui::CanvasGroup> _canvasGroup;
    bool _teamLoaded = false;

    void ShowTeamSelection();
    void ExitTeamSelection();
    void CompleteTeamCreation();
    void SetHeroTeam();
    void LoadTeam();
    bool MoveToSelected(HeroSelectButton& heroSelectButton);
    void MoveToNotSelectedList(HeroSelectButton& heroSelectButton);
    void MoveToTeamFromEmptySpace();
    void MoveToStockFromTeam();
    void ShowHeroStats(HeroSelectButton& heroSelectButton);
    void RemoveOtherMarks(HeroSelectButton& heroSelectButton);
    void UpdateInfo(int currentOnTeam);
    void AddHeroesToSelectionPanel();
    void CalculateHeroSelectedCurrentStats(const ::HeroUnlocked& hero);

    void Start() override;

private:
    bool built_ = false;
};

class ShowHeroAvatar : public engine::Component {
public:
    // --- fields, in declaration order ---
    std::vector<engine::Ptr<engine::GameObject>> HeroPosition;
    std::vector<engine::Ptr<engine::GameObject>> HeroInScene;
    const HeroDB* HeroDb = nullptr;
    std::vector<::HeroUnlocked> _heroOnParty;

    void InstantiateAllHero();
    void InstantiateHero(int heroIndex, int weaponIndex, int position);

    void Start() override;
};

