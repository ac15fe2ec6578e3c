/*
 * Keeps one live translation component and answers words through it in the language of the player
 * record. Awake claims the shared pointer and OnDestroy gives it up. A new language goes into the
 * record first, and the scene's labels are translated after that.
 */
#include "game/data/records/Internationalization.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/SetTranslationAtStart.h"

namespace {

// A function-local static is built on first use, so it does not depend on the order in which other
// statics are initialised.
engine::Ptr<Internationalization>& Live() {
    static engine::Ptr<Internationalization> live;
    return live;
}

}  // namespace

Internationalization* Internationalization::Instance() { return Live().get(); }

std::string Internationalization::Word(std::string_view key) {
    Internationalization* live = Instance();
    return live ? live->GetWord(key) : std::string(key);
}

void Internationalization::Awake() {
    // The first instance stays; a later one has its whole game object destroyed and leaves the
    // pointer alone.
    if (Internationalization* live = Instance(); live && live != this) {
        engine::Destroy(&gameObject());
        return;
    }
    Live() = this;
}

void Internationalization::OnDestroy() {
    // A duplicate turned away by Awake is destroyed as well, and this check keeps it from clearing
    // the live instance's pointer.
    if (Instance() == this) Live().reset();
}

std::string Internationalization::GetWord(std::string_view key) const {
    // Without a table an empty one answers, so the key comes back and the lookup is logged. The
    // leading :: names the type, which the member of the same name hides.
    if (!InternationalizationDb) return ::InternationalizationDb{}.GetWord(GetLanguageIndex(), key);
    return InternationalizationDb->GetWord(GetLanguageIndex(), key);
}

int Internationalization::GetLanguageIndex() const {
    int index = DataStore::DataUser ? DataStore::DataUser->LanguageIndex : 0;
    int languages = InternationalizationDb ? InternationalizationDb->LanguageCount() : 0;
    // With three languages, 0 to 2 pass while -1 and 3 read as 0; without a table the count is 0
    // and every index reads as 0.
    if (index < 0 || index >= languages) return 0;
    return index;
}

void Internationalization::SetLangIndex(int index) {
    if (!DataStore::DataUser) {
        engine::Log::Warning("SetLangIndex: no player record installed");
        return;
    }
    DataStore::DataUser->LanguageIndex = index;
    DataStore::Save();
}

void Internationalization::SetLangIndexAndUpdateScene(int index) {
    SetLangIndex(index);
    UpdateSceneTexts();
}

void Internationalization::UpdateSceneTexts() {
    for (SetTranslationAtStart* text : engine::FindObjectsOfType<SetTranslationAtStart>()) {
        if (text->IsActiveAndEnabled()) text->TranslateText();
    }
}
