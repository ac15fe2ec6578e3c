#pragma once
// The lobby's two match lists: the ranked matches being fought, to watch, and the public online
// missions waiting for a partner. Each asks the server when it is shown and lays out its rows
// 0.5 s after the answer.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/net/screens/LobbyBoards.h"

class UILobby;
class MatchMaker;
struct Mission;

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// A loading overlay that gives up after 30 s with the lobby's cannot-connect notice; a late
// answer still fills the list.
class ListLoading {
public:
    static constexpr float kLimit = 30.f;
    engine::Ptr<engine::GameObject> LoadPanel;
    void Begin();
    void End();
    // Called every frame by the list.
    void Tick(UILobby* lobby);

private:
    float waited_ = -1.f;
};

// What both lists share: the scene's one instance, the rows, the loading overlay, and dropping
// the rows of a match.
template <class Self, class Service, class Row>
class MatchListScreen : public engine::Component, public Service {
public:
    static inline engine::Ptr<Self> Instance;
    std::vector<engine::Ptr<Row>> Rows;
    engine::Ptr<UILobby> UiLobby;
    ListLoading Loading;

    void RemoveMatchOnList(const std::string& matchId) {
        for (const auto& row : Rows)
            if (auto* r = row.get(); r && r->MatchId == matchId) r->ActivateButton(false);
        Loading.End();
    }

public:
    void Awake() override {
        Instance = engine::Ptr<Self>(static_cast<Self*>(this));
        Service::Install(*this);
    }
    void OnEnable() override { static_cast<Self*>(this)->ResetMatchesList(); }
    void Update() override { Loading.Tick(UiLobby.get()); }
    void OnDestroy() override {
        if (Instance.get() == this) Instance.reset();
        Service::Uninstall(*this);
    }

protected:
    void HideRows() {
        for (const auto& row : Rows)
            if (auto* r = row.get()) r->ActivateButton(false);
    }
};

class ManageGamesToSpectate;

class SpectateButton : public engine::Component {
public:
    engine::Ptr<engine::ui::Text> PlayersVersus;
    std::string MatchId;
    engine::Ptr<engine::ui::Image> CopImage;
    std::array<std::string, 5> Leagues;
    engine::Ptr<::ManageGamesToSpectate> ManageGamesToSpectate;

    void SetButton(const Match& match);
    void ActivateButton(bool active) { gameObject().SetActive(active); }
    void TryToSpectate();
};

class ManageGamesToSpectate : public MatchListScreen<ManageGamesToSpectate, SpectateList, SpectateButton> {
public:
    std::vector<engine::Ptr<SpectateButton>>& SpectateButtons = Rows;

    void ResetMatchesList();
    void FillMatchList(const engine::List<std::shared_ptr<Match>>& matches) override;
    void TryToJoinLikeSpectator(const std::string& matchId);
    // The client's listed matches that are in play and ranked one against one.
    static std::vector<std::shared_ptr<Match>> GetCurrentMatchToWatch();

private:
    engine::Routine Fill(std::vector<std::shared_ptr<Match>> matches);
};

class PublicPveGamesToJoin;

class PveGamesButton : public engine::Component {
public:
    engine::Ptr<engine::ui::Text> MissionName, MissionCoins, MissionDiamonds, MissionChest, MissionEpicChest;
    engine::Ptr<engine::ui::Text> ZoneName;
    engine::Ptr<engine::ui::Image> QuestSelectedFloorImage;
    std::array<std::string, 9> LevelsSprites;
    engine::Ptr<::PublicPveGamesToJoin> PublicPveGamesToJoin;
    std::string MatchId;

    void SetButton(const Match& match, const Mission& mission);
    void ActivateButton(bool active) { gameObject().SetActive(active); }
    void JointToMatch();
    static bool CheckMissionAvailability(const Mission& mission);
    static int CalculateMin(int day, int hours, int min) { return day * 1440 + hours * 60 + min; }
    // The floor picture index of a mission scene; -1 keeps the picture.
    static int FloorIndex(const std::string& sceneName);
};

class PublicPveGamesToJoin : public MatchListScreen<PublicPveGamesToJoin, MissionList, PveGamesButton> {
public:
    std::vector<engine::Ptr<PveGamesButton>>& MissionsToJoinButtons = Rows;

    void ResetMatchesList();
    void FillMatchList(const engine::List<std::shared_ptr<Match>>& matches) override;
    void HideSearchPanel(const std::string& matchId);
    void TryToJoinMission(const std::string& matchId);

private:
    engine::Routine Fill(std::vector<std::shared_ptr<Match>> matches);
};
