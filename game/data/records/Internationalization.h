#pragma once
// The scene's translation service: the live instance answers every word that code builds at run
// time, in the language of the player record. A language index outside the table's languages
// reads as the first language; the record keeps its value until the player picks another.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/data/records/InternationalizationDb.h"

class Internationalization : public engine::Component {
public:
    Internationalization() = default;
    explicit Internationalization(std::shared_ptr<const ::InternationalizationDb> table)
        : InternationalizationDb(std::move(table)) {}

    std::shared_ptr<const ::InternationalizationDb> InternationalizationDb;

    // The live instance, or null.
    static Internationalization* Instance();
    // The word of key through the live instance; the key itself when there is none.
    static std::string Word(std::string_view key);

    std::string GetWord(std::string_view key) const;
    int GetLanguageIndex() const;
    // Stores the choice in the player record and saves it.
    void SetLangIndex(int index);
    void SetLangIndexAndUpdateScene(int index);
    // Translates again every active translated label of the loaded scenes.
    void UpdateSceneTexts();

public:
    void Awake() override;
    void OnDestroy() override;
};
