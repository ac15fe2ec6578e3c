/*
 * Registers scenes and templates as builder functions and checks which objects exist after loads,
 * unloads and spawns. A scene's builder makes its objects when the scene is loaded, and a
 * template's builder fills the root object it is handed. When a load takes effect depends on where
 * it is asked: at once outside a frame, at the frame's end from an Update, and after the callbacks
 * have returned from an Awake. Objects that may be gone are looked up by name or through a weak
 * pointer, never through an old reference.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/TestWorld.h"

namespace {

struct Marker : engine::Component {
    int value = 0;
};

struct SceneTest : ::testing::Test {
    engine::test::World world;
    // Only stores the builders. The objects they make do not exist until a test loads the scene.
    void SetUp() override {
        engine::SceneManager::Register("Lobby", [](engine::Scene&) {
            engine::Runtime::Get().CreateObject("lobbyRoot").AddComponent<Marker>().value = 1;
        });
        engine::SceneManager::Register("Arena", [](engine::Scene&) {
            engine::Runtime::Get().CreateObject("arenaRoot").AddComponent<Marker>().value = 2;
        });
    }
};

TEST_F(SceneTest, SingleLoadReplacesObjectsButKeepsPersistentOnes) {
    engine::SceneManager::LoadScene("Lobby");
    auto& keeper = world.Create("keeper");
    // A single load destroys what the scenes before it held. This mark is what carries keeper over
    // to Arena.
    engine::DontDestroyOnLoad(keeper);
    // Turns null if the object dies, so the last check does not touch freed memory.
    engine::Ptr<engine::GameObject> k(&keeper);
    ASSERT_NE(engine::FindObject("lobbyRoot"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Lobby");
    engine::SceneManager::LoadScene("Arena");
    EXPECT_EQ(engine::FindObject("lobbyRoot"), nullptr);
    EXPECT_NE(engine::FindObject("arenaRoot"), nullptr);
    EXPECT_TRUE(k);
}

TEST_F(SceneTest, LoadsAskedDuringAFrameHappenAtItsEnd) {
    struct Loader : engine::Component {
        // Starts true so that the test fails if Update never ran.
        bool sawLobby = true;
        bool asked = false;
        void Update() override {
            // The holder survives the load, so without this check each later frame would ask for
            // the lobby again.
            if (asked) return;
            asked = true;
            engine::SceneManager::LoadScene("Lobby");
            sawLobby = engine::FindObject("lobbyRoot") != nullptr;
        }
    };
    auto& holder = world.Create("l");
    // Keeps the holder through the load, so that l can still be read after the frame.
    engine::DontDestroyOnLoad(holder);
    auto& l = holder.AddComponent<Loader>();
    world.Frame();
    EXPECT_FALSE(l.sawLobby);
    EXPECT_NE(engine::FindObject("lobbyRoot"), nullptr);
}

TEST_F(SceneTest, ALoadAskedInAwakeOutsideAFrameWaitsForTheCallbackToReturn) {
    // A start-up object that sends the player on to the lobby from its Awake: the load would
    // destroy that object while its Awake still runs.
    struct Bootstrap : engine::Component {
        // The log comes through the constructor because Awake writes to it before AddComponent
        // returns, too early for a field set afterwards.
        explicit Bootstrap(std::vector<std::string>* l) : log(l) {}
        std::vector<std::string>* log;
        void Awake() override {
            engine::SceneManager::LoadScene("Lobby");
            log->push_back("awake ends");
        }
        void OnEnable() override { log->push_back("enabled"); }
        void OnDestroy() override { log->push_back("destroyed"); }
    };
    std::vector<std::string> log;
    world.Create("boot").AddComponent<Bootstrap>(&log);
    // OnEnable still runs although the load has already been asked for. The load then destroys the
    // object before AddComponent returns, so the reference that call gives back must not be used.
    EXPECT_EQ(log, (std::vector<std::string>{"awake ends", "enabled", "destroyed"}));
    EXPECT_EQ(engine::FindObject("boot"), nullptr);
    EXPECT_NE(engine::FindObject("lobbyRoot"), nullptr);
}

TEST_F(SceneTest, AdditiveAndAsyncLoadsAndUnload) {
    engine::SceneManager::LoadScene("Lobby");
    auto op = engine::SceneManager::LoadSceneAsync("Arena", engine::LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // Outside a frame even the asynchronous load is complete when the call returns.
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(engine::FindObject("lobbyRoot"), nullptr);
    EXPECT_NE(engine::FindObject("arenaRoot"), nullptr);
    // An additive load adds its objects but leaves the active scene as it was.
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Lobby");
    EXPECT_EQ(engine::SceneManager::SceneCount(), 2);
    auto& moved = world.Create("moved");
    // Once moved, the object belongs to Arena and goes when that scene is unloaded.
    engine::SceneManager::MoveGameObjectToScene(moved, *engine::SceneManager::GetSceneByName("Arena"));
    engine::SceneManager::UnloadSceneAsync("Arena");
    EXPECT_EQ(engine::FindObject("arenaRoot"), nullptr);
    EXPECT_EQ(engine::FindObject("moved"), nullptr);
    // A name that was never registered gives false and a log line that holds the name.
    EXPECT_FALSE(engine::SceneManager::LoadScene("Nowhere"));
    EXPECT_TRUE(world.Logged("Nowhere"));
}

TEST_F(SceneTest, TemplatesInstantiateAtAPlaceUnderAParent) {
    engine::Templates::Register("Bolt", [](engine::GameObject& root) {
        root.SetTag("Projectile");
        root.AddComponent<Marker>().value = 7;
    });
    auto& parent = world.Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    auto* bolt = engine::Instantiate("Bolt", {11, 2, 3}, engine::IdentityRotation(), &parent);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->Parent(), &parent);
    EXPECT_FLOAT_EQ(bolt->transform().Position().x, 11.f);
    // The place given to Instantiate is in world space: x 11 under a parent at x 10 leaves a local
    // x of 1.
    EXPECT_FLOAT_EQ(bolt->transform().LocalPosition().x, 1.f);
    EXPECT_EQ(bolt->GetComponent<Marker>()->value, 7);
    EXPECT_EQ(engine::Templates::IdOf("Bolt"), engine::Templates::IdOf(std::string("Bolt")));
    EXPECT_EQ(*engine::Templates::NameOf(engine::Templates::IdOf("Bolt")), "Bolt");
    // An unknown template gives null, so callers must check the result.
    EXPECT_EQ(engine::Instantiate("Nope", {}, engine::IdentityRotation()), nullptr);

    // A second copy of a one-of-a-kind object removes itself in Awake: outside a frame it is
    // gone before Instantiate returns, so the caller gets null, never a freed object.
    struct OneOfAKind : engine::Component {
        void Awake() override {
            // The search already finds the object whose Awake is running, so a count of 1 means it
            // is alone and 2 means another was there first.
            if (engine::FindObjectsOfType<OneOfAKind>().size() > 1) engine::Destroy(&gameObject());
        }
    };
    engine::Templates::Register("Manager", [](engine::GameObject& root) { root.AddComponent<OneOfAKind>(); });
    EXPECT_NE(engine::Templates::Instantiate("Manager"), nullptr);
    EXPECT_EQ(engine::Templates::Instantiate("Manager"), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<OneOfAKind>().size(), 1u);
}

// A spawn is named by its template (found by that name, a long one too), keeps the name when the
// templates are cleared or registered again, and takes a name given to it later.
TEST_F(SceneTest, ASpawnKeepsItsTemplatesNameUntilItIsGivenAnother) {
    // At 31 characters the text is too long for the in-place buffer of the usual std::string
    // implementations, so a name that only pointed into a cleared template would dangle.
    const std::string longName = "AFarTravellingFireBoltOfTheMage";
    engine::Templates::Register(longName, [](engine::GameObject& root) { root.AddComponent<Marker>(); });
    auto& parent = world.Create("parent");
    auto* bolt = engine::Instantiate(longName, {}, engine::IdentityRotation(), &parent);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->Name(), longName);
    EXPECT_EQ(parent.FindChild(longName), bolt);
    // The template goes while its spawn lives on, and the same name is then registered with a
    // builder that adds nothing.
    engine::Templates::Clear();
    engine::Templates::Register(longName, [](engine::GameObject&) {});
    EXPECT_EQ(bolt->Name(), longName);
    bolt->SetName("spent");
    EXPECT_EQ(bolt->Name(), "spent");
    EXPECT_EQ(parent.FindChild("spent"), bolt);
    // The lookup follows the new name and must no longer answer to the old one.
    EXPECT_EQ(parent.FindChild(longName), nullptr);
    EXPECT_EQ(engine::Instantiate(longName, {}, engine::IdentityRotation())->Name(), longName);
}

}  // namespace
