/*
 * Fills a profile card from the player record, shares a captured picture of the screen and asks
 * for a rating after chosen missions. Share starts a coroutine that rearranges the screen,
 * captures it at the end of the frame, waits, restores it and calls AfterShare, which the
 * first-time button overrides to swap itself for the plain one. The rating prompt keeps its
 * progress in one integer preference, read as a position in QuestToCheck until it equals kDone.
 */
#include "game/economy/ShareAndRating.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "engine/io/Settings.h"
#include "engine/os/OpenAddress.h"
#include "engine/os/Share.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/tables/AssetsRoot.h"
#include "game/economy/LiveDownloads.h"
#include "game/economy/Purse.h"
#include "game/frontend/Wealth.h"

using engine::Preferences;

namespace {

void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}

void Set(const engine::Ptr<engine::ui::Text>& label, std::string text) {
    if (auto* t = label.get()) t->SetText(std::move(text));
}

}  // namespace

// ---- the profile card

void HeroInfoToShare::OnEnable() { SetHeroData(); }

std::string HeroInfoToShare::PlayTime(engine::TimeSpan t) {
    char text[64];
    // Two digits are a minimum, not a limit: 1 day, 2 h, 3 min and 4 s give "01:02:03:04", while
    // 123 days print as "123".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", t.Days(), t.Hours(), t.Minutes(), t.Seconds());
    return text;
}

void HeroInfoToShare::SetHeroData() {
    if (!DataStore::DataUser) return;
    const DataUser& u = *DataStore::DataUser;
    Set(Name, u.NickName.str());
    Set(QuestComplete, std::to_string(u.MissionsCompleted.size()));
    Set(HeroUnlocked, std::to_string(u.UnlockedHeroes.size()));
    // Rank counts from zero, so 0 is shown as "1"; it is widened first so that adding one cannot
    // overflow. A player without any best honor gets "--" instead of a place.
    Set(OnlineRanking, u.MaxHonorPoint <= 0 ? std::string("--") : std::to_string(static_cast<long long>(u.Rank) + 1));
    Set(HonorPoints, std::to_string(u.HonorPoints));
    Set(BestHonorPoints, std::to_string(u.MaxHonorPoint));
    Set(OnlineGames, std::to_string(u.OnlineGames));
    Set(GamesWon, std::to_string(u.OnlineGamesWon));
    Set(GameTime, PlayTime(u.GameTime));
    SetLeagueCup();
}

std::uint16_t HeroInfoToShare::GetPlayerLeague() const {
    // Before "::" the compiler skips variables, so Leagues here is not the member array of that
    // name. Without a player record the card falls back to league 0.
    return DataStore::DataUser ? Leagues::Of(DataStore::DataUser->HonorPoints) : 0;
}

void HeroInfoToShare::SetLeagueCup() {
    // Indexes both five-entry arrays without a check, so the league must stay within 0 to 4.
    const std::uint16_t league = GetPlayerLeague();
    if (auto* cup = CupImage.get()) cup->SpriteName = Leagues[league];
    if (auto* name = TranslationText.get()) {
        name->KeyWord = LeagueNames[league];
        name->TranslateText();
    }
}

// ---- sharing a picture of the screen

std::string ShareOnSocialMedia::PicturePath() {
    std::string folder = engine::Paths::CachePath();
    // Without a cache folder the bare name is used, which is relative to the working directory.
    return folder.empty() ? std::string(kPictureName) : folder + "/" + kPictureName;
}

void ShareOnSocialMedia::Share() { StartCoroutine(TakeScreeShotAndShare()); }

engine::Routine ShareOnSocialMedia::TakeScreeShotAndShare() {
    // A count rather than a flag, because presses can overlap: Sharing stays true until the last
    // run ends.
    ++running_;
    for (auto& g : ComponentsToHide) Show(g, false);
    for (auto& g : ComponentsToShow) Show(g, true);
    // The objects hidden and shown above reach the picture only once this frame has been drawn.
    co_await engine::EndOfFrame();
    {
        // The inner block frees the pixels before the wait below; otherwise the coroutine would
        // hold them for that second.
        engine::gfx::Image picture = Capture ? Capture() : engine::gfx::ReadLastFrame();
        const std::string path = PicturePath();
        if (picture.Rgba.empty()) {
            engine::Log::Warning("Share: the screen could not be captured, nothing is shared");
        } else if (engine::gfx::WritePng(path, picture, engine::gfx::PngPixels::Rgb)) {
            engine::os::Share::SharePicture(path, "", "");
        } else {
            engine::Log::Warning("Share: the picture could not be written, nothing is shared");
        }
    }
    // Failed captures and writes come through here too, so the screen is restored in those cases
    // as well.
    co_await engine::WaitForSeconds(1.f);
    for (auto& g : ComponentsToHide) Show(g, true);
    for (auto& g : ComponentsToShow) Show(g, false);
    // Called after both lists are restored, so an override has the last word on objects that are
    // also in them.
    AfterShare();
    --running_;
}

void ShareFirstTimeOnMedia::Start() {
    if (DataStore::DataUser && !DataStore::DataUser->SharedOnSocialMedia) {
        Show(ShareObject, true);
        Show(ShareNormalObject, false);
    }
}

void ShareFirstTimeOnMedia::Share() {
    // Paid at the press, once: a press while the first share runs pays nothing more.
    if (DataStore::DataUser && !DataStore::DataUser->SharedOnSocialMedia) {
        DataUser& u = *DataStore::DataUser;
        Purse(u).GrantDiamonds(kFirstShareDiamonds);
        // Set before the save, so that the diamonds and the mark that they were paid are stored
        // together.
        u.SharedOnSocialMedia = true;
        SaveAndShowEconomy();
    }
    ShareOnSocialMedia::Share();
}

void ShareFirstTimeOnMedia::AfterShare() {
    Show(ShareObject, false);
    Show(ShareNormalObject, true);
}

// ---- the rating prompt

namespace {
struct RatingPromptContent {
    std::vector<int> QuestToCheck;
    template <class V>
    void Fields(V& v) {
        v("QuestToCheck", QuestToCheck);
    }
};
}  // namespace

std::vector<int> RatingPromptMissions() {
    RatingPromptContent content;
    engine::json::JsonError err;
    if (!engine::json::LoadJsonFile(AssetsRoot() + "/tables/RatingPrompt.json", content, err))
        engine::Log::Error("Rating prompt content not loaded: " + err.ToString());
    return content.QuestToCheck;
}

void SimpleRatingSystem::Start() {
    if (engine::Settings::IsDeclared(LiveSettings::StorePageUrl))
        _url = engine::Settings::GetString(LiveSettings::StorePageUrl);
    if (Preferences::HasKey(RATE_KEY)) Rated = Preferences::GetInt(RATE_KEY) == kDone;
    // Hidden first; only CheckQuestStatus may bring the prompt up again.
    ActiveCanvasGroup(false);
    if (!Rated) CheckQuestStatus();
}

void SimpleRatingSystem::CheckQuestStatus() {
    const int i = Preferences::GetInt(RATE_KEY, 0);
    CurrentStatus = i;
    // A step past the end of the list means there is no mission left to ask after.
    if (i < 0 || static_cast<std::size_t>(i) >= QuestToCheck.size()) return;
    const int mission = QuestToCheck[static_cast<std::size_t>(i)];
    // Checked before the cast to 16 bits, which would turn 65536 into mission 0.
    if (!DataStore::DataUser || mission < 0 || mission > 0xFFFF) return;
    if (DataStore::DataUser->MissionAreComplete(static_cast<std::uint16_t>(mission))) ActiveCanvasGroup(true);
}

void SimpleRatingSystem::ActiveCanvasGroup(bool active) {
    if (auto* g = RatingCanvasGroup.get()) {
        g->SetAlpha(active ? 1.f : 0.f);
        g->Interactable = active;
        // Alpha 0 only makes the group invisible; this stops it from catching clicks meant for
        // what lies beneath.
        g->BlocksRaycasts = active;
    }
}

void SimpleRatingSystem::RateNow() {
    Preferences::SetInt(RATE_KEY, kDone);
    ActiveCanvasGroup(false);
    GoToAppStore();
}

void SimpleRatingSystem::RateLatter() {
    // Steps and kDone share one preference: "later" at step 9 stores 10, which the next Start
    // reads as rated.
    Preferences::SetInt(RATE_KEY, CurrentStatus + 1);
    ActiveCanvasGroup(false);
}

void SimpleRatingSystem::NoRate() {
    Preferences::SetInt(RATE_KEY, kDone);
    ActiveCanvasGroup(false);
}

void SimpleRatingSystem::GoToAppStore() {
    if (_url.empty()) {
        engine::Log::Warning("Editor setup");
        return;
    }
    // The store page is a setting; only an https address is opened.
    if (_url.rfind("https://", 0) != 0) {
        engine::Log::Warning("The store page is not an https address and is not opened");
        return;
    }
    engine::os::OpenAddress(_url);
}
