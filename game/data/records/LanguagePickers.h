#pragma once
// The pickers that let the player change the language and re-translate what is on screen.
// Lists and pictures are indexed by language index.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class Internationalization;

// Shows the languages whose texts are finished; the notice panel comes up for the others.
struct FinishedLanguages {
    std::vector<int> CurrentFinishImpact;
    engine::Ptr<engine::GameObject> ExtraInfoPanel;
    void ShowNoticeFor(int index) const;
};

// The language flag with its pop-up list.
class ChoseLanguage : public engine::Component, public FinishedLanguages {
public:
    engine::Ptr<engine::GameObject> LanguagePopUp;
    engine::Ptr<engine::ui::Image> LanguageSelected;
    std::vector<std::string> LanguageSprites;

    void ShowLanguagePopUp();
    void SetThisLanguage(int index);
    void UpdateSceneTexts();

public:
    void Start() override;
};

// Language buttons without flag or pop-up.
class SimpleChoseLanguage : public engine::Component, public FinishedLanguages {
public:
    void SetThisLanguage(int index);
    void UpdateSceneTexts();
};

// The marks of the pop-up's language rows: only the current language's is shown.
class SelectLanguageFromPopUp : public engine::Component {
public:
    std::vector<engine::Ptr<engine::GameObject>> LanguageSelectedMark;

    void SetLanguageMark(int index);

public:
    void OnEnable() override;
};

// An option label of a drop-down list, written as a key and translated when shown.
class SetLanguageDropDown : public engine::Component {
public:
    engine::Ptr<engine::ui::Text> Label;

public:
    void OnEnable() override;
};

// The language option of the settings screen.
class SetLanguageOnChangeOption : public engine::Component {
public:
    engine::Ptr<engine::GameObject> LanguagePopUp;
    engine::Ptr<engine::ui::Image> LanguageSprite;
    std::vector<std::string> ImageCountrySprites;
    engine::Ptr<Internationalization> LanguageScript;

    void SetLanguage(int index);
    void ShowSelectLanguagePopUp(bool active);
    void UpdateSceneTexts();

public:
    void Start() override;
};
