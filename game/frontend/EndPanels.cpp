/*
 * Fills the panels shown after a match or a cleared wave by writing numbers and translation keys
 * into labels that the layout has linked. Each Setup method of the end panel handles one kind of
 * result through the same small helpers, which skip a label that is not linked. The wave pop-up
 * shows itself and starts a routine that hides it again. The boss rush result is the one that also
 * changes and saves the user's record.
 */
#include "game/frontend/EndPanels.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/SetTranslationAtStart.h"

namespace {

void SetNumber(const engine::Ptr<engine::ui::Text>& label, int value) {
    if (auto* t = label.get()) t->SetText(std::to_string(value));
}

// The row a reward label sits in.
void ShowRow(const engine::Ptr<engine::ui::Text>& label, bool shown) {
    // The switch acts on the label's parent, so whatever else sits in the row goes with the
    // number. A label without a parent is left as it is.
    if (auto* t = label.get())
        if (engine::GameObject* row = t->gameObject().Parent()) row->SetActive(shown);
}

}  // namespace

// --- the end-of-match panel ---

void ManageGameOverPanel::Title(engine::Ptr<SetTranslationAtStart>& label, const char* key) {
    if (auto* t = label.get()) {
        // TranslateText takes no key of its own, so KeyWord has to be set before the call.
        t->KeyWord = key;
        t->TranslateText();
    }
}

void ManageGameOverPanel::LightStars(int count) {
    // The count is held to the images present: with three images a count of 5 lights three, and
    // zero or less lights none. Stars past the count keep the sprite they had.
    for (int i = 0; i < count && i < static_cast<int>(StarsImages.size()); ++i)
        if (auto* star = StarsImages[static_cast<std::size_t>(i)].get()) star->SpriteName = Star;
}

void ManageGameOverPanel::HideCurrencyRows() {
    ShowRow(CoinsRewards, false);
    ShowRow(DiamondsRewards, false);
    if (auto* g = WaveGameObject.get()) g->SetActive(true);
}

void ManageGameOverPanel::SetupGameOverPanel(bool pvp, bool winner, int coins, int diamonds, int chest, int epicChest,
                                             int startsCount) {
    SetNumber(CoinsRewards, coins);
    SetNumber(DiamondsRewards, diamonds);
    // After a loss the chest rows and the stars are not touched, so they keep the state they had
    // before.
    if (winner) {
        ShowRow(ChestRewards, chest > 0);
        SetNumber(ChestRewards, chest);
        ShowRow(EpicChestRewards, epicChest > 0);
        SetNumber(EpicChestRewards, epicChest);
    }
    Title(GameOverText, winner ? (pvp ? "YourWinPvP" : "YourWinPve") : (pvp ? "YourLosePvP" : "YourLosePve"));
    if (winner) LightStars(startsCount);
}

void ManageGameOverPanel::SetupWaveEnd(std::uint16_t waveCount, int, int) {
    // The coins and diamonds arguments are unnamed because their rows are hidden here.
    HideCurrencyRows();
    Title(WaveText, "Waves");
    SetNumber(WaveCount, waveCount);
    Title(GameOverText, "YourLosePve");
}

void ManageGameOverPanel::SetupRushBossWinEnd(std::uint16_t waveCount, int, int, bool winner) {
    HideCurrencyRows();
    Title(WaveText, "Bosses");
    if (winner) {
        if (auto* g = BossRushRewards.get()) g->SetActive(true);
        Title(GameOverText, "EndBossRush");
        if (DataStore::DataUser) {
            // Each winning call adds a chest, so this method must run once per match.
            DataStore::DataUser->CurrentEpicChests += 1;
            if (!DataStore::Save()) engine::Log::Error("ManageGameOverPanel: the boss rush's epic chest was not saved");
        }
    } else {
        Title(GameOverText, "YourLosePve");
    }
    SetNumber(WaveCount, waveCount);
    if (winner) LightStars(3);
}

void ManageGameOverPanel::SetupDraw() {
    SetNumber(CoinsRewards, 0);
    SetNumber(DiamondsRewards, 0);
    Title(GameOverText, "YourDrawPvP");
}

void ManageGameOverPanel::SetupGuildWard(bool winner) {
    SetNumber(CoinsRewards, 0);
    SetNumber(DiamondsRewards, 0);
    Title(GameOverText, winner ? "YourWinPvP" : "YourLosePvP");
}

// --- the wave reward pop-up ---

void EndlessRewards::SetPlayerRewards(int gold, int diamond, int chest) {
    SetNumber(GoldText, gold);
    SetNumber(DiamondText, diamond);
    SetNumber(ChestText, chest);
    ShowRow(ChestText, chest > 0);
    ActivePlayerRewards(true);
    // An earlier pop-up's sequence keeps running: the first one to end hides the pop-up.
    StartCoroutine(DeactivateRewards());
}

void EndlessRewards::ActivePlayerRewards(bool active) {
    if (auto* g = Panel.get()) g->SetActive(active);
}

engine::Routine EndlessRewards::DeactivateRewards() {
    // The wait is kShown, 9 seconds, counted from the call that filled the labels.
    co_await engine::WaitForSeconds(kShown);
    ActivePlayerRewards(false);
}
