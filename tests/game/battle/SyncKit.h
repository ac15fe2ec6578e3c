/*
 * Test classes turn a fighter's presentation and avatar calls into short text lines, kept in call
 * order, so a test compares strings instead of looking at graphics. Session registers the object
 * templates, starts the server, joins clients and spawns fighters, and finds any side's copy of an
 * object by the network id the copies share. Start has to come before Join and Spawn, because both
 * go through the server pointer it sets. Watched runs the common sequence once, from start to an
 * empty record, and leaves the test to change server values and read what the client copy logged.
 */
#pragma once
// Fighters seen by clients over the in-memory transport: a fighter template whose presentation
// is a record of what it was asked to show, player objects whose display holder lists avatar
// buttons with recorded status icons, and a server or host with its clients.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/net/NetworkIdentity.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroPresentation.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"
#include "tests/engine/net/NetKit.h"

namespace synctest {

inline constexpr const char* kFighter = "SyncFighter";
inline constexpr const char* kPlayer = "SyncPlayer";

// The expected strings in tests rest on this spelling: Flags(true, false) gives "1,0", with a
// comma and no space.
inline std::string Flags(bool a) { return a ? "1" : "0"; }
inline std::string Flags(bool a, bool b) { return Flags(a) + "," + Flags(b); }

// What the body was asked to show, one line a call.
class Shown : public engine::Component, public HeroEffectsController, public DamageOutlineFlash, public OtherEffects {
public:
    std::vector<std::string> log;

    // A value not listed in the switch falls out of it and is logged as "?", so two unlisted kinds
    // would look alike in the record.
    static const char* NameOf(Particles p) {
        switch (p) {
            case Particles::Stun: return "Stun";
            case Particles::Fear: return "Fear";
            case Particles::Poison: return "Poison";
            case Particles::DontMove: return "DontMove";
            case Particles::Heal: return "Heal";
        }
        return "?";
    }
    static const char* NameOf(EffectObject e) {
        switch (e) {
            case EffectObject::Feared: return "Feared";
            case EffectObject::PoisonImage: return "PoisonImage";
            case EffectObject::Bleeding: return "Bleeding";
        }
        return "?";
    }
    void PlayParticles(Particles p) override { log.push_back(std::string(NameOf(p)) + ".Play"); }
    void StopParticles(Particles p) override { log.push_back(std::string(NameOf(p)) + ".Stop"); }
    // Showing and hiding share one form, Feared(1) and then Feared(0), while particles write the
    // action as a suffix, as in Fear.Play and Fear.Stop.
    void ShowEffectObject(EffectObject e, bool shown) override {
        log.push_back(std::string(NameOf(e)) + "(" + Flags(shown) + ")");
    }
    void ActiveDamageBuff(bool a, bool p) override { log.push_back("DamageBuff(" + Flags(a, p) + ")"); }
    void ActiveMagicDamageBuff(bool a, bool p) override { log.push_back("MagicDamageBuff(" + Flags(a, p) + ")"); }
    void ActiveDefenceBuff(bool a, bool p) override { log.push_back("DefenceBuff(" + Flags(a, p) + ")"); }
    void ActiveMagicDefenceBuff(bool a, bool p) override { log.push_back("MagicDefenceBuff(" + Flags(a, p) + ")"); }
    void ActiveSpeedChangeBuff(bool a, bool p) override { log.push_back("SpeedBuff(" + Flags(a, p) + ")"); }
    void ActiveAttackSpeedBuff(bool a, bool p) override { log.push_back("AttackSpeedBuff(" + Flags(a, p) + ")"); }
    void ActiveDontMoveNegativeBuff(bool a) override { log.push_back("DontMoveBuff(" + Flags(a) + ")"); }
    void ActivateHealReductionNegativeBuff(bool a) override { log.push_back("HealReductionBuff(" + Flags(a) + ")"); }
    void ActivePolymorph(bool a) override { log.push_back("Polymorph(" + Flags(a) + ")"); }
    void ActiveHealEffect() override { log.push_back("HealEffect"); }
    // The type is written as its number, so reordering PopUpType changes the logged text. The view
    // is copied into a string, because the characters behind it need not outlive the call.
    void PopUpDamageHealText(PopUpType type, std::string_view text) override {
        log.push_back("PopUp " + std::to_string(static_cast<int>(type)) + ":" + std::string(text));
    }
    void StartDamageFlash() override { log.push_back("Flash"); }
    void StopAllParticles() override { log.push_back("StopAllParticles"); }
};

// The status icons of one avatar button.
class Icons : public StatusEffectAvatarUi {
public:
    // The same kind of buff is spelled differently here than in Shown: Damage(1,0) on an icon
    // against DamageBuff(1,0) on the body.
    std::vector<std::string> log;
    void ActivateDeadImage(bool a) override { log.push_back("Dead(" + Flags(a) + ")"); }
    void ActivateStunImage(bool a) override { log.push_back("Stun(" + Flags(a) + ")"); }
    void ActivatePoisonImage(bool a) override { log.push_back("Poison(" + Flags(a) + ")"); }
    void ActivateBleedingImage(bool a) override { log.push_back("Bleeding(" + Flags(a) + ")"); }
    void ActiveDontMoveNegativeBuff(bool a) override { log.push_back("DontMove(" + Flags(a) + ")"); }
    void ActivateFearImage(bool a) override { log.push_back("Fear(" + Flags(a) + ")"); }
    void ActiveSpeedChange(bool a, bool p) override { log.push_back("Speed(" + Flags(a, p) + ")"); }
    void ActiveDamageBuff(bool a, bool p) override { log.push_back("Damage(" + Flags(a, p) + ")"); }
    void ActiveMagicDamageBuff(bool a, bool p) override { log.push_back("MagicDamage(" + Flags(a, p) + ")"); }
    void ActiveDefenceBuff(bool a, bool p) override { log.push_back("Defence(" + Flags(a, p) + ")"); }
    void ActiveMagicDefenceBuff(bool a, bool p) override { log.push_back("MagicDefence(" + Flags(a, p) + ")"); }
    void ActiveAttackSpeedBuff(bool a, bool p) override { log.push_back("AttackSpeed(" + Flags(a, p) + ")"); }
    void ActiveHealReductionNegativeBuf(bool a) override { log.push_back("HealReduction(" + Flags(a) + ")"); }
};

// A display holder whose two displays each list one button per given fighter copy.
class Displays : public engine::Component, public MatchDisplay, public HeroAvatarDisplays {
public:
    // Each Icons object is held through a unique_ptr, so it keeps its address when the vector
    // grows. The buttons below are built from those addresses and would dangle if the icons were
    // stored by value.
    std::vector<std::unique_ptr<Icons>> ownerIcons, observerIcons;
    std::vector<AvatarHeroButton> owner, observer;

    // Adds one entry to each of the four vectors, so index n means the same hero in all of them. A
    // hero listed twice gets two buttons on each display. Growing the vectors can invalidate spans
    // returned earlier, so list the heroes before holding one.
    void List(Player& hero) {
        ownerIcons.push_back(std::make_unique<Icons>());
        observerIcons.push_back(std::make_unique<Icons>());
        owner.push_back({&hero, ownerIcons.back().get()});
        observer.push_back({&hero, observerIcons.back().get()});
    }
    std::span<const AvatarHeroButton> InGameMenuAvatarHeroButtons() const override { return owner; }
    std::span<const AvatarHeroButton> InGameObserverAvatarHeroButtons() const override { return observer; }
    void InstantiateGameUi() override {}
    void InstantiateGameUiGuildWar() override {}
    void InstantiateGameUiObserver() override {}
    // There is no menu behind this holder, and the Instantiate functions above build nothing, so
    // the buttons come from List alone.
    MatchMenu* InGameMenuUi() override { return nullptr; }
};

// The functions run on each new instance, not here. Each fighter built this way carries a Shown
// and each player object a Displays, which is what lets ShownOf fetch a record from any side's
// copy.
inline void RegisterTemplates() {
    engine::Templates::Register(kFighter, [](engine::GameObject& g) {
        g.SetTag("Player");
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<Player>();
        g.AddComponent<Stats>();
        g.AddComponent<HeroAnimations>();
        g.AddComponent<UiHeroController>();
        g.AddComponent<Shown>();
    });
    engine::Templates::Register(kPlayer, [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
        g.AddComponent<PlayerController>();
        g.AddComponent<Displays>();
    });
}

class Session : public nettest::Session {
public:
    // The managers made later refer to both templates by name, so the names are registered before
    // a manager can exist.
    Session() { RegisterTemplates(); }

    // Call it once, before Join and Spawn. The pointer is stored before the start, and the choice
    // between host and dedicated server is made only here.
    engine::NetworkManager& Start(bool host) {
        server = &Manager(host ? "Host" : "Server");
        if (host) server->StartHost();
        else server->StartServer();
        return *server;
    }
    // Clients are named by how many joined before, Client0 and then Client1. The port has to be
    // copied from the running server before StartClient. The connection is not waited for, so let
    // the clients get ready, as Watched does with AllReady, before asking for their local player.
    engine::NetworkManager& Join() {
        auto& c = Manager("Client" + std::to_string(clients.size()));
        c.gameObject().GetComponent<engine::Transport>()->Port = server->ServerPort();
        c.StartClient();
        clients.push_back(&c);
        return c;
    }

    // A fighter spawned by the server, owned by that side's player (none: the server's own).
    Stats& Spawn(engine::NetworkManager* owner = nullptr, std::uint16_t team = 1,
                 const std::function<void(Stats&)>& values = nullptr) {
        engine::GameObject* g = engine::Templates::Instantiate(kFighter);
        engine::NetworkConnection* conn = nullptr;
        if (owner) {
            // The owner's player object exists on both sides under one network id. The id is read
            // on the client and looked up on the server, which yields the connection that will own
            // the fighter. Both lookups are dereferenced, so the owner must have its local player
            // by now.
            const std::uint32_t player = owner->Client()->LocalPlayer()->NetId();
            conn = server->Server()->Find(player)->ConnectionToClient();
        }
        auto& stats = *g->GetComponent<Stats>();
        // Team and starting values are written before the network spawn, so they are part of the
        // fighter's initial state and not later changes. The callback runs after the team is set
        // and may replace it.
        stats.HeroTeam = team;
        if (values) values(stats);
        server->Server()->Spawn(*g, conn);
        fighters.push_back(&stats);
        return stats;
    }

    // The fighter may be given as any side's copy, since only its network id is used. The result
    // is dereferenced, so the object must have reached that side already, usually after Settle.
    template <class T = Stats>
    T& Copy(engine::NetworkManager& side, const Stats& fighter) {
        return *On<T>(side, fighter.NetId());
    }
    static Shown& ShownOf(const engine::Component& c) { return *c.gameObject().GetComponent<Shown>(); }
    PlayerController& Local(engine::NetworkManager& side) {
        return *side.Client()->LocalPlayer()->gameObject().GetComponent<PlayerController>();
    }
    // Returns the server's instance of that client's player object, whereas Local returns the
    // client's own. Values meant to spread from the server, such as Observer, are set on this one.
    PlayerController& OnServerOf(engine::NetworkManager& side) {
        return *OnServer<PlayerController>(side.Client()->LocalPlayer()->NetId());
    }
    // Sync a few times over.
    void Settle() { Pump(8); }

    std::vector<Stats*> fighters;

private:
    engine::NetworkManager& Manager(const std::string& name) {
        auto& m = MakeManager(name);
        m.PlayerTemplate = kPlayer;
        m.SpawnTemplates = {kFighter};
        return m;
    }
};

// A dedicated server and one client watching one fighter of the server (team 2) at full life
// of 120, settled, with the client copy's record cleared.
struct Watched {
    Session net;
    engine::NetworkManager* client = nullptr;
    Stats* hero = nullptr;

    // The callback runs after life is set to 120, so a test can override that too. Clearing the
    // record drops the lines caused by the spawn itself; the server copy's record is left as it
    // is.
    explicit Watched(const std::function<void(Stats&)>& values = nullptr) {
        net.Start(false);
        client = &net.Join();
        net.AllReady();
        hero = &net.Spawn(nullptr, 2, [&](Stats& s) {
            s.MaxLifePoints = 120;
            s.LifePoints = 120;
            if (values) values(s);
        });
        net.Settle();
        Seen().clear();
    }
    Stats& Copy() { return net.Copy(*client, *hero); }
    std::vector<std::string>& Seen() { return Session::ShownOf(Copy()).log; }
    std::vector<std::string>& OnServer() { return Session::ShownOf(*hero).log; }
    UiHeroController& Ui() { return *Copy().gameObject().GetComponent<UiHeroController>(); }
    // Writes on the server only and then syncs, so each call reaches the client as a change of its
    // own.
    void Life(std::int16_t v) {
        hero->LifePoints = v;
        net.Settle();
    }
};

}  // namespace synctest
