#pragma once
// The ranking board: the best players by honor in pages of 20 under the player's own row, each
// with the cup of its league; and the small cup of the player's own league.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/records/ServerUser.h"
#include "game/data/accounts/UserData.h"
#include "game/net/screens/LobbyBoards.h"

class UILobby;

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

// The pictures of the five league cups, league 0 first.
std::array<std::string, 5> LeagueCups();

class RankingBoardComponent : public engine::Component {
public:
    engine::Ptr<engine::ui::Text> Rank, Name, HonorPoint;
    engine::Ptr<engine::GameObject> Medal;
    engine::Ptr<engine::ui::Image> CupImage;
    std::array<std::string, 5> Leagues = LeagueCups();

    void SetupButton(int rank, const std::string& playerName, int honorPoint);
    static std::uint16_t GetPlayerLeague(int honorPoint);
};

// A holder of a full ranking list for the board's local paging.
struct GetRankData {
    std::vector<UserData> FullUserData;
};

class RankingBoard : public engine::Component, public RankingScreen {
public:
    static constexpr int kPageRows = 20;
    static constexpr float kFillDelay = 1.f;
    static constexpr float kLoadingLimit = 30.f;

    static inline engine::Ptr<RankingBoard> Instance;
    int CurrentPage = 0;
    engine::Ptr<engine::GameObject> LoadingPanel;
    engine::Ptr<RankingBoardComponent> PlayerBoardComponent;
    std::vector<engine::Ptr<RankingBoardComponent>> RankingBoardComponents;
    std::vector<UserData> UserDataOnDb;
    std::vector<ServerUser> UserDataOnPhone;
    engine::Ptr<engine::ui::Button> RankButton;
    engine::Ptr<engine::ui::Button> NextButton, BackButton;
    ::GetRankData* GetRankData = nullptr;
    engine::Ptr<engine::ui::CanvasGroup> RankingBoardCanvas;
    // Where the notice goes when an answer never comes.
    engine::Ptr<UILobby> UiLobby;

    void ShowRankingBoard(bool active);
    void RefreshRankingBoard();
    void NextOnline();
    void BackOnline();
    void ReFillRankingBoard() override;
    void WaitToActivateAndFill();
    void FillRankingBoardOnPhone();
    void CheckButtonOnline();

    void ShowUsersOnRank(const std::vector<UserData>& serverUsers);
    void FillRankingBoard();
    void Next();
    void Back();
    void FillRankingBoardByPage(int currentStartPlayer, const std::vector<UserData>& users);
    void CheckButtons();

public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OwnRow();
    void HideRows();
    void PageOfFullList();
    float waited_ = -1.f;
};

class ShowCurrentLeague : public engine::Component {
public:
    engine::Ptr<engine::ui::Image> CupImage;
    std::array<std::string, 5> Leagues = LeagueCups();

    void SetLeagueCup();
    std::uint16_t GetPlayerLeague() const;

public:
    void Start() override { SetLeagueCup(); }
};
