// A story mission hosted on the player's device with an opening and a closing dialogue, its
// box clicked through by path over the real mission referee.
#include "engine/core/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "game/frontend/DialoguePanels.h"
#include "game/frontend/MissionDialogues.h"
#include "tests/game/frontend/FrontendKit.h"
#include "tests/game/modes/MissionKit.h"

namespace {

using engine::ui::ClickResult;
using Heard = std::vector<std::string>;

bool Shown(const std::string& path) {
    engine::GameObject* g = frontendtest::At(path);
    return g && g->ActiveInHierarchy();
}

class HostedMission : public ::testing::Test {
protected:
    missiontest::Server s;
    MainMissionsGuide* guide = nullptr;
    engine::NetworkManager* c = nullptr;

    void SetUp() override {
        ASSERT_TRUE(StylePack::EnsureLoaded());
        frontendtest::AddTranslations(s.world);
        guide = &DialoguePanels::MissionGuideScreen();
        s.world.Frame();
    }
    bool Open() const { return guide->CanvasGroup->Alpha() == 1.f; }
    // The player hosts mission 2 on this device and begins it; its referee.
    GameManagerPvE* Host(Mission m) {
        s.Add(std::move(m));
        c = &s.Join();
        PlayerController::localPlayerController = &s.Served(*c);
        return s.Play(*c, 2);
    }
    // Every line of the open dialogue read as a player does: a tap to hurry it, then its button.
    void ReadUpTo(const char* button) {
        for (int line = 0; line < 5 && !Shown("MissionGuide/Panel/" + std::string(button)); ++line) {
            ASSERT_EQ(engine::ui::EventSystem::ClickByPath("MissionGuide/Panel/TapArea"), ClickResult::Clicked);
            s.world.Advance(1.5f);
            if (Shown("MissionGuide/Panel/NextButton")) {
                ASSERT_EQ(engine::ui::EventSystem::ClickByPath("MissionGuide/Panel/NextButton"), ClickResult::Clicked);
                s.world.Frame();
            }
        }
        ASSERT_TRUE(Shown("MissionGuide/Panel/" + std::string(button)));
    }
};

TEST_F(HostedMission, NoMonsterComesBeforeTheOpeningsEndButtonAndTheClosingsEndAnnouncesTheWinOnce) {
    Mission m = missiontest::Plain(2, 1);
    m.StartDialog = m.EndDialog = true;
    m.MainMissionDialogs = {Dialog{engine::String("portrait/guide-aldous"), engine::String("TrainingGroundsDialog1")},
                            Dialog{engine::String("portrait/morwen"), engine::String("TheBogWitchDialog2")}};
    m.MainMissionEndDialogs = {Dialog{engine::String("portrait/guide-aldous"), engine::String("TrainingGroundsEndDialog1")}};
    GameManagerPvE* referee = Host(m);
    ASSERT_NE(referee, nullptr);
    EXPECT_EQ(guide->Mission, referee->Mission);
    EXPECT_FALSE(Open());
    // The host's own match set-up ends by opening the dialogue.
    referee->StartGameGameManagerDialog();
    ASSERT_TRUE(Open());
    ReadUpTo("EndButton");
    s.world.Advance(20.f);
    EXPECT_EQ(referee->EnemiesAlive, 0) << "the mission waits for the end of its opening";
    ASSERT_EQ(engine::ui::EventSystem::ClickByPath("MissionGuide/Panel/EndButton"), ClickResult::Clicked);
    EXPECT_FALSE(Open());
    s.world.Advance(0.1f);
    EXPECT_EQ(referee->EnemiesAlive, 1);

    s.KillAll(*referee, c);
    EXPECT_TRUE(Open()) << "the closing dialogue";
    // The opening ended on a full stop: the closing begins with its pause.
    s.world.Advance(1.f);
    EXPECT_EQ(frontendtest::TextAt("MissionGuide/Panel/Text").substr(0, 3),
              Internationalization::Word("TrainingGroundsEndDialog1").substr(0, 3));
    s.Pump(3);
    EXPECT_EQ(s.Heard(*c), (Heard{"TargetUpdateEnemiesCount(0,1)"})) << "no win before the closing ends";
    ReadUpTo("EndButton");
    ASSERT_EQ(engine::ui::EventSystem::ClickByPath("MissionGuide/Panel/EndButton"), ClickResult::Clicked);
    s.Pump(3);
    // The back key held afterwards fires the box's end event again; nothing more is announced.
    engine::Input::SetKey(engine::Key::Escape, true);
    s.world.Frames(4);
    engine::Input::SetKey(engine::Key::Escape, false);
    s.Pump(3);
    EXPECT_EQ(s.Heard(*c), (Heard{"TargetUpdateEnemiesCount(0,1)", "TargetFinishPveGame(true)"}));
    EXPECT_FALSE(Open());
}

TEST_F(HostedMission, HoldingTheBackKeyEndsTheOpeningAndStartsTheMissionOnce) {
    Mission m = missiontest::Plain(2, 2);
    m.StartDialog = true;
    m.MainMissionDialogs = {Dialog{engine::String("portrait/guide-aldous"), engine::String("GoblinAmbushDialog1")}};
    GameManagerPvE* referee = Host(m);
    ASSERT_NE(referee, nullptr);
    referee->StartGameGameManagerDialog();
    ASSERT_TRUE(Open());
    engine::Input::SetKey(engine::Key::Escape, true);
    s.world.Frames(3);
    engine::Input::SetKey(engine::Key::Escape, false);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(referee->Active);
    s.world.Advance(0.1f);
    EXPECT_EQ(referee->EnemiesAlive, 1);
}

}  // namespace
