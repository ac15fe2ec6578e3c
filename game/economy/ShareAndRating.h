#pragma once
// The profile card, sharing a picture of the screen, and the rate-the-app prompt of the main
// menu. Everything lives in the player record and the preferences; nothing goes to the servers.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/gfx/Screenshot.h"
#include "engine/io/DateTime.h"

class SetTranslationAtStart;

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// The player's progress in nine texts and the league cup, filled whenever the card is enabled.
class HeroInfoToShare : public engine::Component {
public:
    engine::Ptr<engine::ui::Text> Name, QuestComplete, HeroUnlocked, OnlineRanking, HonorPoints, BestHonorPoints,
        OnlineGames, GamesWon, GameTime;
    engine::Ptr<engine::ui::Image> CupImage;
    std::array<std::string, 5> Leagues;  // a cup picture per league
    engine::Ptr<SetTranslationAtStart> TranslationText;
    std::array<std::string, 5> LeagueNames;  // a translation key per league

    void SetHeroData();
    void SetLeagueCup();
    std::uint16_t GetPlayerLeague() const;

    // "{0:D2}:{1:D2}:{2:D2}:{3:D2}": days, hours, minutes and seconds.
    static std::string PlayTime(engine::TimeSpan t);

    void OnEnable() override;
};

// The plain share button: composes the picture (hides and shows the listed objects), captures the
// whole screen at the end of the frame into "sharedImg.png" in the cache folder (24-bit RGB),
// opens the share action with it, and after 1 s restores the screen. A capture that fails is
// logged and nothing is shared.
class ShareOnSocialMedia : public engine::Component {
public:
    std::vector<engine::Ptr<engine::GameObject>> ComponentsToHide, ComponentsToShow;

    virtual void Share();
    bool Sharing() const { return running_ > 0; }

    static constexpr const char* kPictureName = "sharedImg.png";
    // The screen picture; the renderer's last frame unless a test puts its own.
    static inline std::function<engine::gfx::Image()> Capture;
    static std::string PicturePath();

protected:
    engine::Routine TakeScreeShotAndShare();
    virtual void AfterShare() {}

private:
    int running_ = 0;
};

// The share button that pays 10 diamonds the first time, then turns into the plain one.
class ShareFirstTimeOnMedia : public ShareOnSocialMedia {
public:
    static constexpr int kFirstShareDiamonds = 10;
    engine::Ptr<engine::GameObject> ShareObject, ShareNormalObject;

    void Share() override;
    void Start() override;

protected:
    void AfterShare() override;
};

// The rate-the-app prompt: shown at a start once the mission of the current step is completed;
// "later" moves to the next step, "rate" and "no" end the prompts for good (counter 10).
class SimpleRatingSystem : public engine::Component {
public:
    bool Rated = false;
    int CurrentStatus = 0;
    std::vector<int> QuestToCheck;
    engine::Ptr<engine::ui::CanvasGroup> RatingCanvasGroup;
    static constexpr const char* RATE_KEY = "RateAppKey";
    static constexpr int kDone = 10;

    void CheckQuestStatus();
    void ActiveCanvasGroup(bool active);
    void RateNow();
    void RateLatter();
    void NoRate();
    void GoToAppStore();
    const std::string& StoreUrl() const { return _url; }

    void Start() override;

private:
    std::string _url;
};

// The missions after which the prompt asks, from the content (assets/tables/RatingPrompt.json).
std::vector<int> RatingPromptMissions();
