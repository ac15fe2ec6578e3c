#pragma once
// One mission line of a quest board: the mission's translated name, coloured for a main mission,
// and its check box, ticked while the line is the board's selection.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"
#include "game/data/tables/Mission.h"

class QuestBoard;
class SetTranslationAtStart;

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class QuestButton : public engine::Component {
public:
    engine::Ptr<SetTranslationAtStart> MissionName;
    engine::Ptr<engine::ui::Text> MissionNameText;
    engine::Ptr<engine::ui::Image> CheckBoxImage;
    std::string SelectedSprite, NormalSprite;
    ::Mission Mission;
    engine::Ptr<::QuestBoard> QuestBoard;
    engine::ui::Color NormalColor = engine::ui::Color::White();
    engine::ui::Color SelectedColor = engine::ui::Color::White();
    engine::ui::Color NormalMainMissionColor = engine::ui::Color::White();
    engine::ui::Color SelectedMainMissionColor = engine::ui::Color::White();

    // The line's button: the board selects this line.
    void SelectThisMission();
    void SetupMission(const ::Mission& mission);
    void Selected(bool selected);
};
