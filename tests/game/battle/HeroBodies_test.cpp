// The heroes' bodies on clients: built from the body catalogue when the server sets a fighter
// up, with the worn weapons on the body's mounts and the body's animator driving what the
// server decides; trailing their heroes; hidden, shown and darkened as the hero's state says;
// never built on a match server.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/HeroBody.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/FollowHeroTransform.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroEffects.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"
#include "game/bodies/BodyCatalogue.h"
#include "game/bodies/HandleWeaponPosition.h"
#include "game/bodies/SetLifeBarsPosition.h"
#include "game/data/tables/GameData.h"
#include "tests/game/battle/PartyKit.h"

namespace {

// The shipped tables installed for every process of the session, the party spawned from them:
// Bramwell with sword and shield, Corvin with two daggers, Rowan with a bow.
const GameData& Shipped() {
    // The lambda runs on the first call only and later calls reuse the installed tables. If it
    // throws, the static stays uninitialised, so the next test that calls Shipped tries the load
    // again and fails with the same kind of message instead of running without tables.
    static const bool installed = [] {
        GameData::LoadResult loaded = GameData::Load(std::string(CV_SOURCE_DIR) + "/assets");
        if (!loaded.Data) throw std::runtime_error(loaded.Error);
        GameData::Install(std::move(loaded.Data));
        // Has to follow Install, because the body templates are registered from the tables that
        // GameData::Current returns.
        RegisterBodyTemplates(GameData::Current());
        return true;
    }();
    (void)installed;
    return GameData::Current();
}

// Indices into the hero tables, not places in the party. The tests address heroes by spawn order,
// so Corvin is hero 1 to Copy and Id although his index is 4, and Rowan is hero 2 although his is
// 7.
constexpr std::uint16_t kBramwell = 0, kCorvin = 4, kRowan = 7;
constexpr std::uint16_t kOgreKing = 16;

// A running session with one server and two clients, where the owner has spawned a party of three.
// The tests change the server's heroes through Heroes, pump the session so the change travels,
// then look at what each client made of it through Copy.
struct Bodies {
    partytest::Session s;
    engine::NetworkManager* owner = nullptr;
    engine::NetworkManager* other = nullptr;
    PlayerController* served = nullptr;

    explicit Bodies(bool host = false) {
        // The template function outlives this constructor, so it captures a plain pointer into the
        // installed tables by value and no local of the constructor.
        const HeroDB* db = &Shipped().HeroDB();
        // Registered before Start and the joins, so that the template with its hero tables is in
        // place when the first player object is needed.
        engine::Templates::Register(partytest::kPlayer, [db](engine::GameObject& g) {
            g.AddComponent<engine::NetworkIdentity>();
            g.AddComponent<engine::NetworkMatch>();
            g.AddComponent<PlayerController>();
            g.AddComponent<PlayerParty>().HeroDb = db;
        });
        s.Start(host);
        owner = &s.Join();
        other = &s.Join();
        EXPECT_TRUE(s.AllReady());
        served = &s.Member(*owner, 1);
        // Called for its effect on the session; the controller it returns is not kept, since only
        // the owner's player has a party here.
        s.Member(*other, 2);
        engine::List<HeroUnlocked> heroes;
        for (std::uint16_t index : {kBramwell, kCorvin, kRowan}) heroes.Add(partytest::Record(index, 3));
        // The parentheses matter: they make fifteen zeros, while braces would make a list of the
        // two numbers 15 and 0.
        s.Local(*owner).CmdSpawnHero(1, heroes, engine::List<std::uint16_t>(std::vector<std::uint16_t>(15, 0)));
        s.Pump(8);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // set-up is only recorded here and the test body still runs.
        EXPECT_EQ(Heroes().size(), 3u) << "the party spawned";
        // Walking is switched off on the server's heroes, so a hero's position changes only when a
        // test sets it.
        for (engine::GameObject* hero : Heroes())
            if (auto* walk = hero->GetComponent<PlayerMovement>()) walk->SetEnabled(false);
    }

    // Reads the server's party list afresh on each call. The pointers do not own the heroes, so a
    // result kept from before a hero was destroyed must not be used afterwards.
    std::vector<engine::GameObject*> Heroes() {
        std::vector<engine::GameObject*> out;
        auto& heroes = partytest::PartyOf(*served).Heroes;
        for (int i = 0; i < heroes.Count(); ++i) out.push_back(heroes[i]);
        return out;
    }
    // The network id is what ties the server's hero to its copies. A hero number outside the party
    // makes at() throw instead of reading past the end.
    std::uint32_t Id(int hero) { return Heroes().at(static_cast<std::size_t>(hero))->GetComponent<engine::NetworkIdentity>()->NetId(); }
    // Needs the hero alive on the server, because the id is read there first. A test that destroys
    // a hero therefore fetches the copy beforehand.
    Player* Copy(engine::NetworkManager& side, int hero) { return s.On<Player>(side, Id(hero)); }
    // The mounts sit on the body's root, which is the parent of the visible body that HeroBody
    // points to. Without a body the result is null, so callers that are not sure of one have to
    // check.
    static HandleWeaponPosition* Mounts(const Player& p) {
        return p.HeroBody ? p.HeroBody->Parent()->GetComponent<HandleWeaponPosition>() : nullptr;
    }
    static engine::GameObject* Root(const Player& p) { return p.HeroBody ? p.HeroBody->Parent() : nullptr; }
};

// Reads the colour actually drawn, whether it comes from the renderer's own material or the shared
// one. The part needs a first child that carries a MeshRenderer.
engine::Color Tint(engine::GameObject* part) {
    return part->Children().front()->GetComponent<engine::gfx::MeshRenderer>()->ActiveMaterial().BaseColor;
}

TEST(HeroBodies, EveryClientBuildsTheBodyWithItsWeaponsInHandAndTheServerNone) {
    Bodies b;
    for (engine::NetworkManager* side : {b.owner, b.other}) {
        Player& paladin = *b.Copy(*side, 0);
        Player& thief = *b.Copy(*side, 1);
        Player& archer = *b.Copy(*side, 2);
        for (Player* p : {&paladin, &thief, &archer}) {
            SCOPED_TRACE(p->gameObject().Name());
            // Fatal, because the lines below go through HeroBody to the mounts; a missing body
            // ends the test here instead of dereferencing null.
            ASSERT_TRUE(p->HeroBody);
            HandleWeaponPosition* mounts = Bodies::Mounts(*p);
            ASSERT_NE(mounts, nullptr);
            EXPECT_EQ(Bodies::Root(*p)->Children().front(), p->HeroBody.get()) << "the visible body is the first child";
            // Both sides must point to the same animator, otherwise the server's decisions would
            // move one and the player would see another. Two null pointers would compare equal as
            // well, which the next line rules out.
            EXPECT_EQ(p->HeroAnimations->PlayerAnimator.get(), mounts->HeroAnimator.get());
            EXPECT_NE(mounts->HeroAnimator.get(), nullptr);
            ASSERT_TRUE(p->HeroWeapon);
            EXPECT_EQ(p->HeroWeapon->Parent(), mounts->WeaponPosition.get());
        }
        ASSERT_TRUE(thief.HeroWeapon2) << "the off-hand dagger";
        EXPECT_EQ(thief.HeroWeapon2->Parent(), Bodies::Mounts(thief)->WeaponPosition2.get());
        EXPECT_FALSE(archer.HeroWeapon2);
        EXPECT_FALSE(paladin.HeroWeapon2) << "sword and shield are one model";
        EXPECT_NE(paladin.HeroWeapon->FindChild("Shield"), nullptr);
        EXPECT_FALSE(Bodies::Mounts(paladin)->WeaponAnimator);
        ASSERT_TRUE(Bodies::Mounts(archer)->WeaponAnimator) << "the bow draws through its animator";

        // The bow's clip draws it at the start of the shot and lets go half-way.
        Bodies::Mounts(archer)->StartWeaponAnimation(0);
        EXPECT_TRUE(Bodies::Mounts(archer)->WeaponAnimator->GetBool("Play"));
        Bodies::Mounts(archer)->StartWeaponAnimation(1);
        EXPECT_FALSE(Bodies::Mounts(archer)->WeaponAnimator->GetBool("Play"));
    }
    // The server's own objects, as opposed to the client copies checked above.
    for (engine::GameObject* hero : b.Heroes()) {
        const Player& served = *hero->GetComponent<Player>();
        EXPECT_FALSE(served.HeroBody) << "a match server builds no body";
        EXPECT_FALSE(served.HeroWeapon);
    }
    // Server and clients share one process here, so the search sees the objects of all sides: 3
    // heroes times 2 clients is 6, and bodies built on the server too would raise it to 9.
    EXPECT_EQ(engine::FindObjectsOfType<FollowHeroTransform>().size(), 6u) << "three heroes on two clients";
}

TEST(HeroBodies, ABodyTrailsItsHeroAndRunsWhileItLagsAndGoesWithIt) {
    Bodies b;
    Player& copy = *b.Copy(*b.owner, 0);
    engine::GameObject* root = Bodies::Root(copy);
    ASSERT_NE(root, nullptr);
    b.s.Pump(2);
    // With no parent, the root is not carried along when the hero's transform moves; it has to
    // close the distance itself, which the rest of the test measures.
    EXPECT_EQ(root->Parent(), nullptr) << "the body walks in world space";
    engine::anim::Animator& animator = *Bodies::Mounts(copy)->HeroAnimator;

    engine::GameObject& served = *b.Heroes()[0];
    const engine::Vector3 start = served.transform().Position();
    const engine::Vector3 goal = start + engine::Vector3(4.f, 0.f, 0.f);
    served.transform().SetPosition(goal);
    // Waits for the client's copy to arrive, not the body. Once the copy stands at the goal, the
    // distance from root to goal is the body's lag behind its hero.
    b.s.PumpUntil([&] { return engine::Distance(copy.transform().Position(), goal) < 0.01f; });
    b.s.Pump(1);
    const float trailing = engine::Distance(root->transform().Position(), goal);
    // The body began 4 units away, so a lag between 0.5 and 4 shows that it has set off but has
    // not jumped along with the hero.
    EXPECT_GT(trailing, 0.5f) << "the body trails its hero";
    EXPECT_LT(trailing, 4.f);
    EXPECT_TRUE(animator.GetBool("Running"));
    b.s.Pump(60);
    EXPECT_LT(engine::Distance(root->transform().Position(), goal), 0.01f);
    EXPECT_FALSE(animator.GetBool("Running"));

    // The checked pointer turns null when its object is destroyed; the raw root pointer would be
    // left dangling and could not be tested.
    engine::Ptr<engine::GameObject> body = root;
    // Only the server's hero is destroyed. The client's copy goes through the network, and the
    // body, being no child of that copy, has to be removed separately; the pumps leave time for
    // both.
    engine::Destroy(&served);
    b.s.Pump(6);
    EXPECT_FALSE(body) << "the body goes once its hero is gone";
}

// A body beside a hero of its own: the follower's running rule by itself.
TEST(HeroBodies, TheFollowerRunsAtLagsThatDependOnTheHerosSlow) {
    struct Case {
        std::int16_t speedChange;
        float lag;
        bool running;
    };
    // Without a slow the limit lies between 0.12, where the body still stands, and 0.13, where it
    // runs. At a speed change of -2 a lag of 0.05 is already enough but 0.02 is not, while at -1
    // the same 0.05 does not count as running.
    const Case cases[] = {{-2, 0.05f, true}, {0, 0.05f, false}, {0, 0.13f, true}, {-1, 0.05f, false},
                          {-2, 0.02f, false}, {0, 0.12f, false}};
    engine::test::World world;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speedChange << " " << c.lag);
        engine::GameObject& hero = world.Create("Hero");
        auto& stats = hero.AddComponent<Stats>();
        hero.AddComponent<Player>();
        // Sets the value locally, as there is no session here to synchronise it through.
        stats.SpeedChange.SetWithoutSync(c.speedChange);
        // The body is created under the hero because the follower takes its hero from there; the
        // frame below lets it do so before the lag is set.
        engine::GameObject& body = world.Create("Body", &hero);
        auto& animator = body.AddComponent<engine::anim::Animator>(engine::anim::MakeHeroController(1));
        auto& follower = body.AddComponent<FollowHeroTransform>();
        world.Frame();
        ASSERT_EQ(follower.ObserverTransform.get(), &hero);
        body.transform().SetPosition(hero.transform().Position() + engine::Vector3(0.f, 0.f, c.lag));
        // Called by hand directly after placing the body, so the rule is judged at exactly the lag
        // of the case, before a frame can move the body closer.
        follower.FixedUpdate();
        EXPECT_EQ(animator.GetBool("Running"), c.running);
        // Clears the hero away before the next case, so that one case's objects do not run on
        // during the next.
        engine::Destroy(&hero);
        world.Frame();
    }
}

TEST(HeroBodies, TheLastKnownSlowHoldsWhenTheHerosPlayerIsGone) {
    engine::test::World world;
    engine::GameObject& hero = world.Create("Hero");
    auto& stats = hero.AddComponent<Stats>();
    auto& player = hero.AddComponent<Player>();
    stats.SpeedChange.SetWithoutSync(-3);
    engine::GameObject& body = world.Create("Body", &hero);
    auto& animator = body.AddComponent<engine::anim::Animator>(engine::anim::MakeHeroController(1));
    auto& follower = body.AddComponent<FollowHeroTransform>();
    world.Frame();
    // This step lets the follower read the slow of -3 while the player is still there. Without it
    // there would be no last known value to hold.
    follower.FixedUpdate();
    engine::Destroy(&player);
    world.Frame();
    // A lag of 0.05 tells the two outcomes apart: an unslowed hero's body stands at that distance,
    // as the cases above show, so running proves that the slow was remembered.
    body.transform().SetPosition(hero.transform().Position() + engine::Vector3(0.05f, 0.f, 0.f));
    follower.FixedUpdate();
    EXPECT_TRUE(animator.GetBool("Running")) << "still slowed as last seen";
}

TEST(HeroBodies, EachServerDecisionReachesTheRealBodyWithNoMissingParameterOrEvent) {
    Bodies b;
    // Starts after the session is set up, so only messages caused by the calls below are
    // collected.
    engine::LogCapture log;
    HeroAnimations& served = *b.Heroes()[1]->GetComponent<HeroAnimations>();
    // Watched on the client that does not own the hero, so each decision has to cross the network
    // to be seen.
    engine::anim::Animator& seen = *b.Copy(*b.other, 1)->HeroAnimations->PlayerAnimator;
    served.AttackAnimation(1);
    b.s.Pump(2);
    // Either strike state is accepted, since the animator may have moved on between the pumps; the
    // count on the next line is what pins down the strike that was sent.
    EXPECT_TRUE(seen.IsInState("Attack2") || seen.IsInState("Attack"));
    EXPECT_EQ(seen.GetInteger("AttackCount"), 1);
    served.LaunchSkillAnimationBool(1, true);
    b.s.Pump(2);
    EXPECT_TRUE(seen.GetBool("Skill_1_bool"));
    EXPECT_TRUE(seen.IsInState("Skill_1"));
    served.LaunchSkillAnimationBool(1, false);
    served.LaunchSkillAnimation(0);
    served.LaunchItemAnimation();
    // Sent in the same pump as the skill and item calls before it, so the death has to win over
    // animations that have only just been asked for.
    served.KillPlayerAnimation();
    b.s.Pump(3);
    EXPECT_FALSE(seen.GetBool("Skill_1_bool"));
    EXPECT_TRUE(seen.GetBool("Dead"));
    served.RevivePlayerAnimation();
    b.s.Pump(3);
    EXPECT_FALSE(seen.GetBool("Dead"));
    // A long fight of every call: strikes with their clip events, skills, throws, deaths.
    for (int round = 0; round < 40; ++round) {
        served.AttackAnimation(round % 2);
        b.s.Pump(20);
        // The flag is on in rounds 0, 3, 6 and so on, for the skill of that round's parity. Skill
        // 0 goes on in round 0 and off in round 2, skill 1 on in round 3 and off in round 5, so a
        // held skill overlaps the next round's strike and throw.
        served.LaunchSkillAnimationBool(static_cast<std::uint16_t>(round % 2), round % 3 == 0);
        served.LaunchSkillAnimation(static_cast<std::uint16_t>(round % 2));
        b.s.Pump(20);
        served.LaunchItemAnimation();
        b.s.Pump(20);
        // True in rounds 9, 19, 29 and 39. The commas keep the death, the wait and the revival
        // together under the one condition.
        if (round % 10 == 9) served.KillPlayerAnimation(), b.s.Pump(30), served.RevivePlayerAnimation();
    }
    for (const std::string& line : log.Texts()) {
        EXPECT_EQ(line.find("no parameter"), std::string::npos) << line;
        EXPECT_EQ(line.find("receives"), std::string::npos) << line;
    }
    // The loop above names the offending lines; this asks for no log line at all. The message is
    // built only on failure, so front() is not reached on an empty list.
    EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
}

TEST(HeroBodies, CallsBeforeABodyExistsDoNothing) {
    Bodies b;
    Player& copy = *b.Copy(*b.other, 0);
    HeroAnimations& animations = *copy.HeroAnimations;
    // Destroying the root takes the visible body with it, which leaves the copy as it is before a
    // body has been built.
    engine::Destroy(Bodies::Root(copy));
    b.s.Pump(1);
    // Cleared by hand so that the calls below meet a null animator for certain.
    animations.PlayerAnimator = nullptr;
    HeroAnimations& served = *b.Heroes()[0]->GetComponent<HeroAnimations>();
    // These arrive over the network, while the two calls after the pump go straight to the
    // client's component, so both ways in are tried without a body.
    served.AttackAnimation(1);
    served.LaunchSkillAnimationBool(0, true);
    served.SetBodyVisibility(0, false);
    b.s.Pump(4);
    animations.SetInvisibility(true);
    animations.SetStunAnimation(true);
    // None of the calls may bring a body back; apart from that, the test passes by getting here
    // without a crash.
    EXPECT_FALSE(copy.HeroBody);
}

TEST(HeroBodies, AHiddenBodyAndAnInvisibleHeroAsEachClientSeesThem) {
    Bodies b;
    Player& mine = *b.Copy(*b.owner, 1);
    Player& theirs = *b.Copy(*b.other, 1);
    Stats& stats = *b.Heroes()[1]->GetComponent<Stats>();
    // Whatever the body's colour before, it comes back as the hero's original colour.
    mine.HeroWeapon->Children().front()->GetComponent<engine::gfx::MeshRenderer>()->Material().BaseColor =
        engine::palette::Crimson;
    // Set on the server only. After the pump each client decides from its own view: the owner's
    // copy is darkened but stays active, the other's is switched off together with its weapons and
    // bar.
    stats.Invisibility = true;
    b.s.Pump(4);
    EXPECT_EQ(Tint(mine.HeroBody.get()), engine::palette::Black) << "the owner sees its hero dark";
    EXPECT_EQ(Tint(mine.HeroWeapon.get()), engine::palette::Black);
    EXPECT_TRUE(mine.HeroBody->ActiveSelf());
    EXPECT_FALSE(theirs.HeroBody->ActiveSelf()) << "the others do not see it";
    EXPECT_FALSE(theirs.HeroWeapon->ActiveSelf());
    EXPECT_FALSE(theirs.HeroWeapon2->ActiveSelf());
    auto* bar = theirs.gameObject().GetComponent<UiHeroController>();
    EXPECT_EQ(bar->PanelAlpha(), 0.f);
    EXPECT_NE(mine.HeroWeapon->Children().front()->GetComponent<engine::gfx::MeshRenderer>()->SharedMaterial().get(),
              nullptr);

    stats.Invisibility = false;
    b.s.Pump(4);
    EXPECT_EQ(Tint(mine.HeroBody.get()), mine.HeroAnimations->OriginalColor);
    EXPECT_EQ(Tint(mine.HeroWeapon.get()), mine.HeroAnimations->OriginalColor);
    EXPECT_TRUE(theirs.HeroBody->ActiveSelf());
    EXPECT_TRUE(theirs.HeroWeapon2->ActiveSelf());

    HeroAnimations& served = *b.Heroes()[1]->GetComponent<HeroAnimations>();
    // Unlike invisibility, this makes no exception for the owner, so both clients lose the body
    // and both daggers.
    served.SetBodyVisibility(2, false);
    b.s.Pump(4);
    for (Player* p : {&mine, &theirs}) {
        EXPECT_FALSE(p->HeroBody->ActiveSelf());
        EXPECT_FALSE(p->HeroWeapon->ActiveSelf());
        EXPECT_FALSE(p->HeroWeapon2->ActiveSelf());
    }
    served.SetBodyVisibility(2, true);
    b.s.Pump(4);
    for (Player* p : {&mine, &theirs}) {
        EXPECT_TRUE(p->HeroBody->ActiveSelf());
        EXPECT_TRUE(p->HeroWeapon2->ActiveSelf());
    }
}

TEST(HeroBodies, AHitFlashesTheBodyAndPlaysItsHitEffectOnEveryClient) {
    Bodies b;
    Stats& served = *b.Heroes()[0]->GetComponent<Stats>();
    // Lowering the life points on the server is all it takes; no effect is called directly. The
    // cast is needed because the subtraction is done in int.
    served.LifePoints = static_cast<std::int16_t>(served.LifePoints.Get() - 40);
    // Kept short, because the flash is brief and has to be caught while it is still running.
    b.s.Pump(3);
    for (engine::NetworkManager* side : {b.owner, b.other}) {
        Player& p = *b.Copy(*side, 0);
        engine::GameObject* root = Bodies::Root(p);
        ASSERT_NE(root, nullptr);
        auto* flash = root->GetComponent<BodyOutlineFlash>();
        auto* effects = root->GetComponent<BodyEffects>();
        ASSERT_NE(flash, nullptr);
        ASSERT_NE(effects, nullptr);
        auto* body = p.HeroBody->GetComponentInChildren<engine::gfx::MeshRenderer>();
        ASSERT_NE(body, nullptr);
        EXPECT_NE(std::find_if(flash->m_BorderRenderers.begin(), flash->m_BorderRenderers.end(),
                               [&](const auto& r) { return r.get() == body; }),
                  flash->m_BorderRenderers.end())
            << "the visible body carries the outline";
        // The flash colours a material of the renderer's own, so other bodies drawn with the
        // shared one do not turn red with it.
        EXPECT_TRUE(body->HasOwnMaterial());
        EXPECT_GT(body->ActiveMaterial().OutlineColor.r, 0.5f) << "the hit shows red";
        ASSERT_FALSE(effects->OnDamageEffects.empty());
        EXPECT_TRUE(effects->OnDamageEffects[0]->IsPlaying()) << "the hit's sparks";
    }
    b.s.Pump(30);
    for (engine::NetworkManager* side : {b.owner, b.other})
        EXPECT_FALSE(b.Copy(*side, 0)->HeroBody->GetComponentInChildren<engine::gfx::MeshRenderer>()->HasOwnMaterial())
            << "the shared material is back";
}

TEST(HeroBodies, AMonstersBodyIsDrawnAtOneOfItsSizesWithItsBarAndLaunchPointOnIt) {
    Bodies b;
    engine::GameObject* g = engine::Templates::Instantiate(kMonsterTemplate, {5.f, 0.f, 0.f}, engine::IdentityRotation());
    Player& monster = *g->GetComponent<Player>();
    // Set before Spawn, with the same match name that InitializeEnemy gets below, so the monster
    // already belongs to the match when it is spawned.
    g->GetComponent<engine::NetworkMatch>()->SetMatchId(MatchExtensions::ToGuid("MATCH"));
    b.s.server->Server()->Spawn(*g);
    HeroUnlocked record = partytest::Record(kOgreKing, 0);
    monster.InitializeEnemy(record, 1000, engine::String("MATCH"), {});
    b.s.Pump(8);
    const std::uint32_t id = g->GetComponent<engine::NetworkIdentity>()->NetId();
    for (engine::NetworkManager* side : {b.owner, b.other}) {
        Player& copy = *b.s.On<Player>(*side, id);
        ASSERT_TRUE(copy.HeroBody);
        // Divides out a fixed factor of 2.3 / 1.7, about 1.353, to leave the chosen size: a local
        // scale of about 1.894 gives 1.4.
        const float scale = copy.HeroBody->transform().LocalScale().x / (2.3f / 1.7f);
        EXPECT_EQ(copy.gameObject().Name(), "Grimjaw the Ogre King");
        // Any of the three sizes passes, with a small tolerance for the rounding of the division.
        // Each client is checked by itself; the two are not compared.
        EXPECT_TRUE(std::abs(scale - 1.3f) < 1e-3f || std::abs(scale - 1.4f) < 1e-3f || std::abs(scale - 1.5f) < 1e-3f)
            << scale;
        ASSERT_TRUE(copy.HeroWeapon) << "the body has a weapon mount";
        HandleWeaponPosition& mounts = *Bodies::Mounts(copy);
        ASSERT_TRUE(mounts.LaunchPositionOnBody);
        // Where the chest was at the set-up; it breathes a little since.
        EXPECT_LT(engine::Distance(copy.AttackSystem->AttackLaunchZone->transform().Position(),
                                   mounts.LaunchPositionOnBody->transform().Position()),
                  0.2f);
        auto* place = Bodies::Root(copy)->GetComponent<SetLifeBarsPosition>();
        ASSERT_NE(place, nullptr);
        auto* ui = copy.gameObject().GetComponent<UiHeroController>();
        // Compared exactly, unlike the launch zone above: the bars must stand on the body's own
        // marker at this moment.
        EXPECT_EQ(ui->PlayerHealthBarsCanvasGroup->transform().Position(),
                  place->LifeBarsPositionsTransform->transform().Position());
    }
    EXPECT_FALSE(monster.HeroBody);
}

}  // namespace
