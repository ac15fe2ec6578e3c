/*
 * Runs the training of one hero at a time, from confirmation and payment through the countdown to
 * the level-up. StartTraining stores the duration and start moment in the preferences and the hero
 * in the player record, then restarts the countdown, which reads the times back; Start resumes a
 * stored training the same way. Poll compares the elapsed time with the duration and opens the
 * finish panel once. The level is granted only in ConfirmFinishTheTraining. A _heroOnTrainingIndex
 * of -1 means that nobody trains.
 */
#include "game/heroes/ManageTraining.h"

#include <exception>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Clock.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/NotificationService.h"
#include "game/data/tables/Hero.h"
#include "game/frontend/Countdowns.h"
#include "game/frontend/Wealth.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/TavernKit.h"
#include "game/heroes/TrainingGround.h"
#include "game/heroes/TrainingRules.h"

namespace {

// Preference that marks the stored duration as usable. While it is missing, StartTrainingCoroutine
// writes it and ignores any stored duration for that call.
constexpr const char* kNewTimeSystem = "NewTimeSystem";

using TavernKit::RefreshHeader;
using TavernKit::Show;

// Returns a pointer into the scene's table, or null when the scene or table is missing or the
// index lies outside it. The -1 for no hero also ends up as null, so callers need no check of
// their own for it.
const Hero* CatalogueOf(const SelectHeroTrainingScene* scene, int heroIndex) {
    if (!scene || !scene->HeroDb || heroIndex < 0 || heroIndex >= scene->HeroDb->Heroes.Count()) return nullptr;
    return &scene->HeroDb->Heroes[heroIndex];
}

}  // namespace

void ManageTraining::Start() {
    // Has to be set before the two calls below, which both read it.
    _heroOnTrainingIndex = DataStore::DataUser ? DataStore::DataUser->GetTrainingHero() : -1;
    ShowCurrentTrainingHeroAvatar();
    StartTrainingCoroutine();
}

void ManageTraining::ShowCurrentTrainingHeroAvatar() {
    if (const Hero* hero = CatalogueOf(HeroTrainingScene.get(), _heroOnTrainingIndex))
        if (auto* i = HeroOnTrainingImage.get()) i->SpriteName = hero->HeroIcon.str();
}

// Returns false both when nothing is stored and when the text cannot be read; in either case
// _trainingStartTime keeps its former value, so the caller must go by the result.
bool ManageTraining::LoadStart() {
    if (!engine::Preferences::HasKey(TimePrefKey)) return false;
    const std::string stored = engine::Preferences::GetString(TimePrefKey);
    if (auto moment = TrainingRules::ReadMoment(stored)) {
        _trainingStartTime = *moment;
        return true;
    }
    engine::Log::Warning("Training: the stored start \"" + stored + "\" is no moment; no training is counted");
    return false;
}

// Called at startup and again after each new training. It takes duration and start moment from the
// preferences, so both must have been stored before the call.
void ManageTraining::StartTrainingCoroutine() {
    if (!engine::Preferences::HasKey(kNewTimeSystem))
        engine::Preferences::SetInt(kNewTimeSystem, 1);
    else if (engine::Preferences::HasKey(TimeToActivateMinKey))
        TimeToActivateSec = engine::Preferences::GetInt(TimeToActivateMinKey);
    startKnown_ = LoadStart();
    if (!startKnown_ && _heroOnTrainingIndex >= 0 && DataStore::DataUser) {
        // A training whose start cannot be read grants nothing: the hero leaves the field untrained.
        engine::Log::Warning(engine::Format("Training: hero {0} trains without a readable start; the training is dropped",
                                            _heroOnTrainingIndex));
        DataStore::DataUser->SetHeroOnTraining(_heroOnTrainingIndex, false);
        DataStore::Save();
        if (auto* scene = HeroTrainingScene.get()) {
            // Needs the index, so the reset to -1 has to wait until after this call.
            scene->RemoveTrainingHero(_heroOnTrainingIndex);
            scene->HeroInTrainingIndex = -1;
        }
        _heroOnTrainingIndex = -1;
    }
    _fullTime = engine::TimeSpan::FromSeconds(TimeToActivateSec);
    // Ends the former loop first; otherwise every new training would add another loop polling
    // beside it.
    StopCoroutine(countdown_);
    countdown_ = StartCoroutine(CalculateAndDisplay());
}

// Polls at once and then again after each kPoll wait, so the display is right from the first
// moment. Clearing _runWhile takes effect when the current wait ends.
engine::Routine ManageTraining::CalculateAndDisplay() {
    while (_runWhile) {
        Poll();
        co_await engine::WaitForSeconds(kPoll);
    }
}

void ManageTraining::Poll() {
    _currentDate = engine::Clock::Now();
    const engine::TimeSpan elapsed = _currentDate - _trainingStartTime;
    // Adds up the day, hour, minute and second parts: 1 day, 2 hours, 3 minutes and 4 seconds give
    // 86400 + 7200 + 180 + 4 = 93784. The day part is widened first so that the product cannot
    // overflow an int.
    const long long elapsedSeconds = static_cast<long long>(elapsed.Days()) * 86400 + elapsed.Hours() * 3600 +
                                     elapsed.Minutes() * 60 + elapsed.Seconds();
    const bool training = _heroOnTrainingIndex >= 0;
    // An idle field and a finished training share this branch, since both hide the countdown and
    // offer the start controls. Only the finished one opens the panel, and the flag keeps later
    // polls from opening it again while it waits for confirmation.
    if (!training || elapsedSeconds >= TimeToActivateSec) {
        Show(ComponentToActivate, true);
        Show(RemainingTimeGameObject, false);
        if (auto* t = RemainingTime.get()) t->gameObject().SetActive(false);
        if (training && !_showingFinishTrainingAlert) ShowFinishTrainingPopUp();
        return;
    }
    // Refreshed only while a training runs. TryToForceFinishTraining prices the rest from this
    // value, which can be one poll interval old.
    _timeToUnlock = _fullTime - elapsed;
    if (auto* t = RemainingTime.get()) {
        t->SetText(ClockText(_timeToUnlock));
        t->gameObject().SetActive(true);
    }
    Show(ComponentToActivate, false);
    Show(RemainingTimeGameObject, true);
}

// Only previews the training: nothing is charged or stored in the record here. Diamonds are
// checked before energy, so a player short of both sees the diamond message.
void ManageTraining::ShowConfirmationStartTraining() {
    SelectHeroTrainingScene* scene = HeroTrainingScene.get();
    if (!scene || !DataStore::DataUser) return;
    if (DataStore::DataUser->Diamonds < scene->HeroTrainingPrice) {
        Show(NotEnoughDiamondsPopUp, true);
        return;
    }
    if (DataStore::DataUser->Energy <= 0) {
        Show(NotEnoughEnergyPopUp, true);
        return;
    }
    // Multiplied as double so that a large product is clamped instead of overflowing; price 50 at
    // level 10 gives 500 seconds. StartTraining computes the duration anew before storing it.
    _timeForTheTraining = TrainingRules::ClampToInt(static_cast<double>(scene->HeroTrainingPrice) * scene->HeroLevel);
    if (auto* t = TrainingTimeToFinish.get()) t->SetText(ClockText(engine::TimeSpan::FromSeconds(_timeForTheTraining)));
    Show(StartTrainingConfirmationPopUp, true);
}

void ManageTraining::StartTraining() {
    Show(StartTrainingConfirmationPopUp, false);
    SelectHeroTrainingScene* scene = HeroTrainingScene.get();
    DataUser* user = DataStore::DataUser.get();
    if (!scene || !user) return;
    // The confirmation may stand over a changed record: everything is checked again here.
    const HeroUnlocked* hero = user->GetHeroUnlocked(scene->HeroIndex);
    // Price 0 stands in for a hero missing from the record. The hero pointer is used again below
    // the switch, so that code depends on CheckStart answering Allowed only for an owned hero.
    const int price = hero ? TrainingRules::Price(hero->Level) : 0;
    switch (TrainingRules::CheckStart(*user, scene->HeroIndex, price, scene->MaxHeroLevel)) {
        case TrainingRules::StartCheck::Allowed: break;
        case TrainingRules::StartCheck::NoDiamonds: Show(NotEnoughDiamondsPopUp, true); return;
        case TrainingRules::StartCheck::NoEnergy: Show(NotEnoughEnergyPopUp, true); return;
        case TrainingRules::StartCheck::OtherHeroTraining:
            engine::Log::Warning(engine::Format("Training: hero {0} trains already; no second training starts", user->GetTrainingHero()));
            return;
        case TrainingRules::StartCheck::NotOwned:
            engine::Log::Warning(engine::Format("Training: hero {0} is not owned; no training starts", scene->HeroIndex));
            return;
        case TrainingRules::StartCheck::MaxLevel:
            engine::Log::Warning(engine::Format("Training: hero {0} is at the level limit; no training starts", scene->HeroIndex));
            return;
    }
    _timeForTheTraining = TrainingRules::Seconds(hero->Level);
    // Must precede StartTrainingCoroutine, which reloads the duration from this key.
    engine::Preferences::SetInt(TimeToActivateMinKey, _timeForTheTraining);
    _heroOnTrainingIndex = scene->HeroIndex;
    ShowCurrentTrainingHeroAvatar();
    // SaveNewTrainingTime charges the price held by the scene, so the freshly computed one has to
    // be put there first.
    scene->HeroTrainingPrice = price;
    SaveNewTrainingTime(_heroOnTrainingIndex);
    StartTrainingCoroutine();
    scene->SetupTrainingHero();
    scene->MoveCamera();
    const Hero* catalogue = CatalogueOf(scene, _heroOnTrainingIndex);
    SetupTrainingNotification(_timeForTheTraining, catalogue ? catalogue->HeroName.str() : "");
}

// Stores the start moment, takes the payment and marks the hero as training. It dereferences the
// player record unchecked, so the caller must have made sure there is one, as StartTraining does.
void ManageTraining::SaveNewTrainingTime(int heroIndex) {
    DataUser& user = *DataStore::DataUser;
    _trainingStartTime = engine::Clock::Now();
    // LoadStart reads this text back through ReadMoment, so the two TrainingRules functions must
    // agree on the format.
    engine::Preferences::SetString(TimePrefKey, TrainingRules::StoreMoment(_trainingStartTime));
    engine::Preferences::Save();
    if (auto* scene = HeroTrainingScene.get()) user.Diamonds -= scene->HeroTrainingPrice;
    user.SetHeroOnTraining(heroIndex, true);
    // The energy point is spent through the header when one exists and straight from the record
    // otherwise; doing both would charge twice.
    if (auto* header = ShowEconomyStats::ShowEconomyStatsInstance()) {
        header->UseEnergy();
    } else {
        user.UseEnergyPoint();
        DataStore::Save();
    }
    DataStore::Save();
    RefreshHeader();
}

void ManageTraining::SetupTrainingNotification(int trainingTime, const std::string& heroName) {
    LocalNotification n;
    n.Id = kNotificationId;
    n.Title = Internationalization::Word("TrainingEndNotificationTitle");
    n.Text = Internationalization::Word("TrainingEndNotificationBody");
    // The search resumes behind the inserted name, so a name that itself contains the marker
    // cannot cause an endless loop. The 5 is the length of #name.
    for (std::size_t at = n.Text.find("#name"); at != std::string::npos; at = n.Text.find("#name", at + heroName.size()))
        n.Text.replace(at, 5, heroName);
    n.SmallIcon = "train_small";
    n.LargeIcon = "icon_large";
    n.Channel = "TrainingChannel";
    // Uses the device's own time, while the countdown itself runs on Clock::Now.
    n.FireTime = engine::Clock::DeviceNow().AddSeconds(trainingTime);
    // A failure here is only logged: the training is already paid for and saved, and it goes on
    // without a notification.
    try {
        NotificationService::Current().SendNotification(n);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Training: the end notification could not be scheduled: ") + e.what());
    }
}

void ManageTraining::CancelTrainingNotification() {
    try {
        NotificationService::Current().CancelNotification(kNotificationId);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Training: the end notification could not be cancelled: ") + e.what());
    }
}

void ManageTraining::TryToForceFinishTraining() {
    SelectHeroTrainingScene* scene = HeroTrainingScene.get();
    DataUser* user = DataStore::DataUser.get();
    if (!scene || !user || scene->HeroInTrainingIndex < 0) return;
    // Priced from the hero the record names as training, not from the one selected in the scene.
    const HeroUnlocked* training = user->GetHeroUnlocked(user->GetTrainingHero());
    if (!training) return;
    const int p = TrainingRules::Price(training->Level);
    scene->HeroTrainingPrice = p;
    // The result stays in the scene, and ForceEndTraining charges exactly this amount, so this
    // method has to run before it.
    scene->HeroTrainingForceEndPrice =
        TrainingRules::ForceEndPrice(_timeToUnlock.TotalSeconds(), engine::Preferences::GetInt(TimeToActivateMinKey), p);
    if (auto* t = scene->HeroTrainingForceEndPriceText.get()) t->SetText(std::to_string(scene->HeroTrainingForceEndPrice));
    if (user->Diamonds < scene->HeroTrainingForceEndPrice)
        Show(NotEnoughDiamondsPopUp, true);
    else
        Show(ForceEndTrainingPopUp, true);
}

// Grants no level itself. It pays and sets the duration to zero, so the next Poll finds the
// training complete and opens the finish panel as usual.
void ManageTraining::ForceEndTraining() {
    Show(ForceEndTrainingPopUp, false);
    SelectHeroTrainingScene* scene = HeroTrainingScene.get();
    DataUser* user = DataStore::DataUser.get();
    if (!scene || !user) return;
    // Otherwise the notification would still arrive at the original end time of a training already
    // over.
    CancelTrainingNotification();
    // The stored duration is zeroed along with the field below, so a later reload from the
    // preferences also finds the training complete.
    engine::Preferences::SetInt(TimeToActivateMinKey, 0);
    TimeToActivateSec = 0;
    user->Diamonds -= scene->HeroTrainingForceEndPrice;
    DataStore::Save();
    RefreshHeader();
}

void ManageTraining::ShowFinishTrainingPopUp() {
    // The time may run out while the force-end question is still open; closing it keeps the player
    // from paying for a finished training.
    Show(ForceEndTrainingPopUp, false);
    if (auto* scene = HeroTrainingScene.get()) scene->RemoveTrainingHero(_heroOnTrainingIndex);
    _showingFinishTrainingAlert = true;
    SetupNewHeroLevelInfo(_heroOnTrainingIndex);
    Show(CompleteTrainingPanel, true);
}

// Previews the coming level, because the record is not raised until the player confirms: the panel
// shows Level + 1.
void ManageTraining::SetupNewHeroLevelInfo(int heroIndex) {
    const HeroUnlocked* hero = DataStore::DataUser ? DataStore::DataUser->GetHeroUnlocked(heroIndex) : nullptr;
    const Hero* catalogue = CatalogueOf(HeroTrainingScene.get(), heroIndex);
    if (!hero || !catalogue) return;
    if (auto* i = HeroImage.get()) i->SpriteName = catalogue->HeroIcon.str();
    ::HeroStatsInfo* panel = HeroStatsInfo.get();
    if (!panel) return;
    panel->UpdateHeroGeneralInfo(catalogue->HeroName.str(), hero->Level + 1, "", catalogue->HeroTypeIcon.str(), hero->SkillsPoints);
    // Both levels are computed from the same initial stats and subtracted. A value of 100 now and
    // 110 at the next level shows 110 with +10.
    const FiveValues now = TrainingRules::BaseValues(catalogue->HeroInitialStats, hero->Level);
    const FiveValues next = TrainingRules::BaseValues(catalogue->HeroInitialStats, hero->Level + 1);
    panel->UpdateStats(next[0], next[0] - now[0], next[1], next[1] - now[1], next[2], next[2] - now[2], next[3],
                       next[3] - now[3], next[4], next[4] - now[4]);
}

void ManageTraining::ConfirmFinishTheTraining() {
    // Only an open finish panel may be confirmed; with the flag lowered right after, a second tap
    // cannot grant another level.
    if (!_showingFinishTrainingAlert) return;
    _showingFinishTrainingAlert = false;
    Show(CompleteTrainingPanel, false);
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    // The level must be raised before the achievement check, which would otherwise look at the old
    // level, and before the save that stores it.
    user->LevelUpHero(_heroOnTrainingIndex);
    user->SetHeroOnTraining(_heroOnTrainingIndex, false);
    if (auto* achievements = HeroLevelAchievements::Instance()) achievements->CheckForHeroLevels();
    DataStore::Save();
    // Frees the field. If the index stayed, the next Poll would see the same finished training
    // with the flag down and open the panel again.
    _heroOnTrainingIndex = -1;
    if (auto* scene = HeroTrainingScene.get()) {
        scene->HeroInTrainingIndex = -1;
        scene->SelectHeroByIndexOnList(scene->CurrentIndexPosition);
    }
}
