// The region lobby as players meet it, against the built game run as the match server: each
// device a client of its own process with its own data folder, booted as a player boots it and
// pressed only through its screens by path. One device hosts a private one-against-one and
// shows its code; another types that code in lower case and joins; both see both cards and the
// readiness; the versus panel names both; a third device watches the running match from the
// spectate list, sees both teams and books nothing; wrong codes, a full match and a finished
// one each open the cannot-connect notice and leave the lobby as it was; the ranking board
// shows the server's ranks and the device's own.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/frontend/LobbyCards.h"
#include "game/frontend/ObserverDisplay.h"
#include "game/net/Match.h"
#include "game/net/PlayerController.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/ConnectionSettings.h"
#include "tests/app/ClientWalkSteps.h"
#include "tests/engine/io/TempDir.h"
#include "tests/integration/ForkedProcess.h"
#include "tests/integration/FreshClient.h"
#include "tests/integration/GameProcess.h"
#include "tests/integration/RegionServerFixture.h"
#include "tests/integration/ScreenDevice.h"

namespace {

using Clock = std::chrono::steady_clock;
using screendevice::ActiveScene;
using screendevice::Interactable;
using screendevice::Shown;
using screendevice::TextAt;
using screendevice::TextOf;

// --- the device, in its own process ---

class LobbyDevice : public screendevice::Screens {
public:
    LobbyDevice(std::uint16_t port, int commands, int reports) : Screens(commands, reports) {
        engine::Settings::Set(ConnectionSettings::MasterServerAddressEu, "127.0.0.1");
        engine::Settings::Set(ConnectionSettings::MasterServerPort, std::to_string(port));
    }

private:
    void Type(const std::string& code) {
        if (engine::GameObject* g = Shown("Lobby/Menu/JoinCode"))
            g->GetComponent<engine::ui::InputField>()->SetText(code);
    }

    bool Obey(const std::string& verb, std::istringstream& in) override {
        std::string arg;
        in >> arg;
        if (verb == "boot") {
            std::string id;
            in >> id;
            Boot(arg, id);
        } else if (verb == "region") {
            Region();
        } else if (verb == "host") {
            Press("Lobby/Menu/Host1v1");
            awaiting_ = "host";
        } else if (verb == "join" || verb == "watch-code") {
            Type(arg);
            Press(verb == "join" ? "Lobby/Menu/JoinButton" : "Lobby/Menu/WatchButton");
            awaiting_ = verb;
        } else if (verb == "spectate-list") {
            Press("Lobby/SpectateListButton");
            awaiting_ = "list";
        } else if (verb == "spectate") {
            Press("SpectateList/Panel/Row0");
            awaiting_ = "watch";
        } else if (verb == "cards") {
            Say("cards " + Cards());
        } else if (verb == "ready") {
            PlayerController* me = PlayerController::localPlayerController.get();
            engine::GameObject* card = me ? me->playerLobbyUI.get() : nullptr;
            Press(card ? card->FindChild("ReadyButton") : nullptr, "the own card's ReadyButton");
        } else if (verb == "surrender") {
            Press("MatchDisplay/Controls/PauseButton");
            client_.w.Frames(2);
            Press("PanelLeaveGame/Panel/SurrenderButton");
        } else if (verb == "close") {
            Press("CantConnectPopUp/Panel/CloseButton");
            client_.w.Frames(2);
            Say(std::string("closed ") + (Shown("CantConnectPopUp/Panel") ? "still shown" : "") +
                (Interactable("Lobby/Menu/Host1v1") ? "unlocked" : "locked"));
        } else if (verb == "ranking") {
            // The lobby's greeting box stands over the board's button until it is read to its end.
            std::vector<std::string> seen;
            for (int taps = 0; taps < 100 && walk::DismissInterruption(seen); ++taps) client_.w.Frames(3);
            Press("Lobby/RankingButton");
            awaiting_ = "ranking";
            rankingAsked_ = false;
        } else if (verb == "records") {
            const DataUser& u = *DataStore::DataUser;
            Say("records games=" + std::to_string(u.OnlineGames) + " energy=" + std::to_string(u.Energy) +
                " honor=" + std::to_string(u.HonorPoints) + " left=" + std::to_string(u.LeaveOnlineMatch ? 1 : 0));
        } else {
            Say("error unknown " + verb);
        }
        return true;
    }

    // The fixture player under the nickname and account of the region server's store, with a
    // ranking page kept from an earlier visit, so the board's button shows; then the region lobby.
    void Boot(const std::string& nick, const std::string& account) {
        std::string error;
        if (!client_.OpenMenu() || !walk::InstallFixturePlayer(error)) return Say("error boot " + error);
        DataUser& u = *DataStore::DataUser;
        u.NickName = engine::String(nick);
        u.PlayerOnServerIndex = -1;
        u.ServerDbId = engine::String(account);
        u.ServerUsers = engine::List<ServerUser>{ServerUser(0, engine::String("Old"), 1)};
        DataStore::Save();
        if (engine::FindObject("LetterCard")) Say("note letter");
        Region();
    }
    void Region() {
        Press("ConnectionMenu/Menu/RegionServerButton");
        inLobby_ = false;
    }

    // Each card: nickname, its button's word, "green" when it is coloured so, and its slot.
    static std::string Cards() {
        std::string all;
        for (UIPlayer* card : engine::Runtime::Get().FindObjectsOfType<UIPlayer>()) {
            if (!card->gameObject().ActiveInHierarchy()) continue;
            auto* image = card->ReadyButton ? card->ReadyButton->gameObject().GetComponent<engine::ui::Image>() : nullptr;
            const bool green = image && image->color.r == 0.f && image->color.g == 1.f && image->color.b == 0.f;
            all += (all.empty() ? "" : ";") + TextOf(card->PlayerNickNameText ? &card->PlayerNickNameText->gameObject() : nullptr) +
                   "|" + TextOf(card->ButtonText ? &card->ButtonText->gameObject() : nullptr) + (green ? "|green" : "|") +
                   "|" + std::to_string(card->GetSlot());
        }
        return all;
    }

    // The rows of a board or list shown under `panel`: "Row0" on, each child text joined.
    static std::string Rows(const std::string& panel, int count, std::initializer_list<const char*> parts) {
        std::string all;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* row = Shown(panel + "/Row" + std::to_string(i));
            if (!row) break;
            std::string cells;
            for (const char* part : parts)
                cells += (cells.empty() ? "" : " ") + TextOf(*part ? row->FindChild(part) : row->FirstChild());
            all += (all.empty() ? "" : ";") + cells;
        }
        return all;
    }

    std::string Notice() {
        return TextAt("CantConnectPopUp/Panel/Title") + ": " + TextAt("CantConnectPopUp/Panel/Message");
    }

    // What the device shows, reported once each.
    void Watch() override {
        if (!inLobby_ && processtest::FreshClient::InLobby("RegionLobby") && Shown("Lobby/Menu") &&
            PlayerController::localPlayerController && PlayerController::localPlayerController->PlayerElo.Get() != 0) {
            inLobby_ = true;
            Say("lobby elo=" + std::to_string(PlayerController::localPlayerController->PlayerElo.Get()));
        }
        if (!inLobby_) return;
        const std::string code = TextAt("MatchLobby/Panel/MatchCode");
        const bool notice = Shown("CantConnectPopUp/Panel") != nullptr;
        if (awaiting_ == "host" && !code.empty()) {
            awaiting_.clear();
            Say("code " + code);
        } else if ((awaiting_ == "join" || awaiting_ == "watch-code") && (notice || !code.empty())) {
            Say(notice ? "refused " + Notice() + (Shown("MatchLobby/Panel") ? " in the match lobby" : "")
                       : "joined " + code);
            awaiting_.clear();
        } else if (awaiting_ == "list" && Shown("SpectateList/Panel/Row0") && !Shown("SpectateList/Panel/LoadPanel")) {
            awaiting_.clear();
            Say("listed " + Rows("SpectateList/Panel", 8, {""}));
        } else if (awaiting_ == "ranking") {
            engine::GameObject* loading = walk::Find("RankingBoard/Panel/LoadingPanel");
            if (loading && loading->ActiveSelf()) rankingAsked_ = true;
            if (rankingAsked_ && loading && !loading->ActiveSelf()) {
                awaiting_.clear();
                engine::GameObject* own = Shown("RankingBoard/Panel/OwnRow");
                Say("board own=" + (own ? TextOf(own->FindChild("Rank")) + " " + TextOf(own->FindChild("Name")) + " " +
                                              TextOf(own->FindChild("Honor"))
                                        : std::string("none")) +
                    " rows=" + Rows("RankingBoard/Panel", 20, {"Rank", "Name", "Honor"}) +
                    " next=" + (Shown("RankingBoard/Panel/NextButton") ? "shown" : "hidden"));
            }
        }
        if (!versusSeen_ && Shown("LoadingScenePanel/Versus")) {
            versusSeen_ = true;
            Say("versus " + TextAt("LoadingScenePanel/Slot0/Name") + "|" +
                TextAt("LoadingScenePanel/Slot1/Name") + "|" + TextAt("LoadingScenePanel/Slot2/Name"));
        }
        const std::string scene = ActiveScene();
        PlayerController* me = PlayerController::localPlayerController.get();
        const std::shared_ptr<Match> match = me ? me->currentMatch.Get() : nullptr;
        if (scene != arena_ && match && scene == match->MatchScene.str() && !Shown("Lobby/Menu")) {
            arena_ = scene;
            Say("arena " + scene);
        }
        if (!observed_)
            for (InGameObserverUi* display : engine::Runtime::Get().FindObjectsOfType<InGameObserverUi>()) {
                const int team1 = Avatars(display->HeroAvatarTransformTeam1.get());
                const int team2 = Avatars(display->HeroAvatarTransformTeam2.get());
                if (team1 == 0 || team2 == 0) continue;
                observed_ = true;
                Say("observed " + std::to_string(team1) + "+" + std::to_string(team2) + " " +
                    TextOf(display->Team1Name ? &display->Team1Name->gameObject() : nullptr) + " vs " +
                    TextOf(display->Team2Name ? &display->Team2Name->gameObject() : nullptr));
            }
        const auto& texts = client_.w.Log().Texts();
        for (; seenLines_ < texts.size(); ++seenLines_) {
            const std::string& t = texts[seenLines_];
            if (t.starts_with("Enemy rating: ") || t.starts_with("The match watched ends")) Say("finished " + t);
        }
        // Leaving a match ends the connection: back in the connection menu.
        if (!arena_.empty() && scene == ConnectionMenu::SceneName && Shown("ConnectionMenu/Menu/RegionServerButton")) {
            arena_.clear();
            versusSeen_ = observed_ = false;
            Say("menu");
        }
    }
    static int Avatars(engine::GameObject* column) {
        int n = 0;
        if (column)
            for (engine::GameObject* child : column->Children())
                if (child->ActiveSelf() && child->GetComponent<SelectHeroUi>()) ++n;
        return n;
    }

    bool inLobby_ = false;
    std::string awaiting_;
    bool rankingAsked_ = false;
    bool versusSeen_ = false, observed_ = false;
    std::string arena_;
    std::size_t seenLines_ = 0;
};

// --- the test's side ---

using Device = screendevice::Device<LobbyDevice>;

class RegionLobby : public processtest::RegionServerWithDevices<Device> {
protected:
    static std::string Lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
};

TEST_F(RegionLobby, DevicesHostJoinByCodeWatchAndReadTheBoard) {
    // The region server's ranking store: two players above Ann, two below.
    Account("Zed", 2300);
    Account("Yan", 1800);
    const std::string annId = Account("Ann", 1200), bobId = Account("Bob", 1000), catId = Account("Cat", 900);
    ann->Send("boot Ann " + annId);
    bob->Send("boot Bob " + bobId);
    cat->Send("boot Cat " + catId);
    ASSERT_EQ(ann->Await("lobby", 40), "lobby elo=1200") << Logs();
    ASSERT_EQ(bob->Await("lobby", 40), "lobby elo=1000") << Logs();
    ASSERT_EQ(cat->Await("lobby", 40), "lobby elo=900") << Logs();
    const std::string notice = "refused Cannot connect: The match could not be reached. It may be full or over.";

    // Ann hosts a private one-against-one and her match lobby shows its code.
    ann->Send("host");
    const std::string hosted = ann->Await("code ");
    ASSERT_FALSE(hosted.empty()) << Logs();
    const std::string code = hosted.substr(5);

    // A code nobody hosts: the notice, and the lobby free again.
    cat->Send("join " + Lower(code) + "x");
    EXPECT_EQ(cat->Await("refused"), notice) << Logs();
    cat->Send("close");
    EXPECT_EQ(cat->Await("closed"), "closed unlocked") << Logs();

    // Bob types the code in lower case and joins; both stand in the match lobby with both cards,
    // Bob's not ready yet on Ann's screen.
    bob->Send("join " + Lower(code));
    ASSERT_EQ(bob->Await("joined"), "joined " + code) << Logs();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ann->Send("cards");
    const std::string annCards = ann->Await("cards ");
    EXPECT_NE(annCards.find("Ann|Start||0"), std::string::npos) << annCards;
    EXPECT_NE(annCards.find("Bob|Not Ready||1"), std::string::npos) << annCards;
    bob->Send("cards");
    const std::string bobCards = bob->Await("cards ");
    EXPECT_NE(bobCards.find("Bob|Start||1"), std::string::npos) << bobCards;
    EXPECT_NE(bobCards.find("Ann|Not Ready||0"), std::string::npos) << bobCards;

    // The match is full: Cat's join by code is refused the same way.
    cat->Send("join " + code);
    EXPECT_EQ(cat->Await("refused"), notice) << Logs();
    cat->Send("close");
    EXPECT_EQ(cat->Await("closed"), "closed unlocked") << Logs();

    // Bob is ready: green on both screens; once Ann is ready too the versus panel names both.
    bob->Send("ready");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ann->Send("cards");
    EXPECT_NE(ann->Await("cards ").find("Bob|Ready|green|1"), std::string::npos) << ann->Log();
    ann->Send("ready");
    for (auto* d : {ann.get(), bob.get()}) {
        const std::string versus = d->Await("versus ");
        EXPECT_NE(versus.find("Ann"), std::string::npos) << versus;
        EXPECT_NE(versus.find("Bob"), std::string::npos) << versus;
        EXPECT_FALSE(d->Await("arena ", 30).empty()) << Logs();
    }

    // Cat watches the running match from the spectate list and sees both teams' heroes.
    cat->Send("records");
    const std::string catBefore = cat->Await("records ");
    cat->Send("spectate-list");
    const std::string listed = cat->Await("listed ");
    EXPECT_NE(listed.find("Ann"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Bob"), std::string::npos) << listed;
    cat->Send("spectate");
    EXPECT_FALSE(cat->Await("arena ", 30).empty()) << Logs();
    const std::string observed = cat->Await("observed ", 30);
    EXPECT_EQ(observed.substr(0, 13), "observed 3+3 ") << Logs();

    // Bob gives up from the pause panel; Cat's display shows the result and leaves the server 10 s
    // later; back in the lobby, Cat has booked nothing.
    bob->Send("surrender");
    EXPECT_FALSE(ann->Await("finished Enemy rating: ", 20).empty()) << Logs();
    EXPECT_FALSE(cat->Await("finished The match watched ends", 20).empty()) << Logs();
    ASSERT_EQ(cat->Await("menu", 30), "menu") << Logs();
    cat->Send("region");
    ASSERT_EQ(cat->Await("lobby", 30), "lobby elo=900") << Logs();
    cat->Send("records");
    EXPECT_EQ(cat->Await("records "), catBefore) << "a spectator books nothing";

    // The match is over: neither a player's nor a spectator's join reaches it.
    cat->Send("join " + code);
    EXPECT_EQ(cat->Await("refused"), notice) << Logs();
    cat->Send("close");
    EXPECT_EQ(cat->Await("closed"), "closed unlocked") << Logs();
    cat->Send("watch-code " + code);
    EXPECT_EQ(cat->Await("refused"), notice) << Logs();
    cat->Send("close");
    EXPECT_EQ(cat->Await("closed"), "closed unlocked") << Logs();

    // The ranking board: the server's page in its order (accounts of 1000 honor or more) and
    // Cat's own row at its rank below them.
    cat->Send("ranking");
    EXPECT_EQ(cat->Await("board ", 30),
              "board own=5 Cat 900 rows=1 Zed 2300;2 Yan 1800;3 Ann 1200;4 Bob 1000 next=hidden")
        << Logs();
    EXPECT_EQ(server->Stop(SIGTERM), 0) << server->Output();
}

}  // namespace
