#include "tests/app/AccountGallery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkIdentity.h"
#include "game/data/saveserver/SavePlayer.h"
#include "game/frontend/AccountScreen.h"
#include "game/frontend/FrontendScenes.h"

namespace {
// Shows the screen as a device does once its player object has started.
class ShowAccountScreen : public engine::Component {
public:
    engine::Ptr<SavePlayer> Player;
    void Update() override {
        if (SavePlayer* p = Player.get(); p && p->CanvasGameObject && !shown_) {
            shown_ = true;
            p->CheckCurrentSaveState();
        }
    }

private:
    bool shown_ = false;
};
}  // namespace

void RegisterAccountGallery() {
    engine::SceneManager::Register(kAccountGallery, [](engine::Scene& scene) {
        engine::GameObject& g = engine::Runtime::Get().CreateObject("SavePlayer");
        g.AddComponent<engine::NetworkIdentity>();
        auto& player = g.AddComponent<SavePlayer>();
        // Without a connection the object is nobody's own player: the screen is drawn for it here.
        AccountScreen::Draw(player);
        g.AddComponent<ShowAccountScreen>().Player = engine::Ptr<SavePlayer>(&player);
        FrontendScenes::Dress(scene);
    });
}
