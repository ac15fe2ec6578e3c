/*
 * Registers a scene that loads the style pack, draws the menus' backdrop on its own canvas and
 * then opens the mission guide on one mission's dialogue.
 */
#include "tests/app/DialogueGallery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/DialoguePanels.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/MissionDialogues.h"
#include "game/frontend/StylePack.h"

void RegisterDialogueGallery() {
    engine::SceneManager::Register(kDialogueGallery, [](engine::Scene&) {
        StylePack::EnsureLoaded();
        MenuKit::Backdrop(engine::ui::CreateCanvas("Backdrop"));
        MainMissionsGuide& guide = DialoguePanels::MissionGuideScreen();
        // With no mission 9 in the tables, the dialogue is neither set up nor started.
        if (const Mission* mission = GameData::Current().LevelsDb().GetMissionById(9)) {
            guide.SetupMainMission(*mission);
            guide.StartDialog();
        }
    });
}
