/*
 * Runs the language pickers: they show flags and marks, store the chosen index through
 * Internationalization and have the scene's labels translated again. In each picker the index is
 * stored before the labels are refreshed, since translation takes the language from the player
 * record. Pickers with an information panel then decide whether to show it for the new language.
 */
#include "game/data/records/LanguagePickers.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"

namespace {

// The stored index as it is, without the range check of Internationalization::GetLanguageIndex; 0
// when no player record is installed.
int CurrentLanguage() { return DataStore::DataUser ? DataStore::DataUser->LanguageIndex : 0; }

// A flag picture by language index. A language without a flag keeps the picture shown (the
// language is already stored): logged, never a crash.
void ShowFlag(engine::ui::Image* image, const std::vector<std::string>& flags, int index, const char* who) {
    if (!image) return;
    // With four flags, 0 to 3 pass. The sign is tested before the cast below, where -1 would
    // become a huge position.
    if (index < 0 || index >= static_cast<int>(flags.size())) {
        engine::Log::Warning(std::string(who) + ": no flag for language " + std::to_string(index));
        return;
    }
    image->SpriteName = flags[static_cast<std::size_t>(index)];
}

void RetranslateScene() {
    if (Internationalization* i = Internationalization::Instance()) i->UpdateSceneTexts();
}

}  // namespace

void FinishedLanguages::ShowNoticeFor(int index) const {
    engine::GameObject* panel = ExtraInfoPanel.get();
    if (!panel) return;
    bool finished = std::find(CurrentFinishImpact.begin(), CurrentFinishImpact.end(), index) != CurrentFinishImpact.end();
    // The panel shows for languages not in the list: with 0 and 2 listed, 1 shows it and 2 hides
    // it.
    panel->SetActive(!finished);
}

void ChoseLanguage::Start() {
    // The live instance is preferred because it turns an index outside the table into 0: a stored
    // 9 with five languages shows flag 0.
    int index = Internationalization::Instance() ? Internationalization::Instance()->GetLanguageIndex() : CurrentLanguage();
    ShowFlag(LanguageSelected.get(), LanguageSprites, index, "ChoseLanguage");
}

void ChoseLanguage::ShowLanguagePopUp() {
    if (engine::GameObject* p = LanguagePopUp.get()) p->SetActive(true);
}

void ChoseLanguage::SetThisLanguage(int index) {
    // Must come before UpdateSceneTexts, or the labels would be translated into the previous
    // language.
    if (Internationalization* i = Internationalization::Instance()) i->SetLangIndex(index);
    ShowFlag(LanguageSelected.get(), LanguageSprites, index, "ChoseLanguage");
    UpdateSceneTexts();
    if (engine::GameObject* p = LanguagePopUp.get()) p->SetActive(false);
    ShowNoticeFor(index);
}

void ChoseLanguage::UpdateSceneTexts() { RetranslateScene(); }

// The same order as in ChoseLanguage, without a flag to change or a pop-up to close.
void SimpleChoseLanguage::SetThisLanguage(int index) {
    if (Internationalization* i = Internationalization::Instance()) i->SetLangIndex(index);
    UpdateSceneTexts();
    ShowNoticeFor(index);
}

void SimpleChoseLanguage::UpdateSceneTexts() { RetranslateScene(); }

// Runs at each enabling, so the mark also follows a language changed while the pop-up was hidden.
void SelectLanguageFromPopUp::OnEnable() { SetLanguageMark(CurrentLanguage()); }

void SelectLanguageFromPopUp::SetLanguageMark(int index) {
    // One pass turns the chosen mark on and the others off; an index without a mark turns them all
    // off.
    for (std::size_t i = 0; i < LanguageSelectedMark.size(); ++i)
        if (engine::GameObject* mark = LanguageSelectedMark[i].get()) mark->SetActive(static_cast<int>(i) == index);
}

void SetLanguageDropDown::OnEnable() {
    // The lambda takes the object as a parameter instead of capturing it: a coroutine keeps its
    // parameters across the wait, while captures would go with the temporary lambda.
    StartCoroutine([](SetLanguageDropDown* self) -> engine::Routine {
        co_await engine::WaitForSeconds(0.05f);
        // Instance and label are fetched after the wait, so the values in use are current ones.
        Internationalization* i = Internationalization::Instance();
        engine::ui::Text* label = self->Label.get();
        // The text on the label serves as the key, so a text that is no key stays as it is.
        if (i && label) label->SetText(i->GetWord(label->GetText()));
    }(this));
}

// Goes through the full SetLanguage, so the start also stores the current index again and
// translates the scene.
void SetLanguageOnChangeOption::Start() { SetLanguage(CurrentLanguage()); }

void SetLanguageOnChangeOption::SetLanguage(int index) {
    // Stores through the linked LanguageScript, while the refresh below goes through the live
    // instance.
    if (Internationalization* i = LanguageScript.get()) i->SetLangIndex(index);
    ShowFlag(LanguageSprite.get(), ImageCountrySprites, index, "SetLanguageOnChangeOption");
    UpdateSceneTexts();
}

void SetLanguageOnChangeOption::ShowSelectLanguagePopUp(bool active) {
    if (engine::GameObject* p = LanguagePopUp.get()) p->SetActive(active);
}

void SetLanguageOnChangeOption::UpdateSceneTexts() { RetranslateScene(); }
