/*
 * Draws a player's card in the match lobby and copies the cards into the versus display. SetPlayer
 * binds a card to its PlayerController, after which Update, UpdateUi and the getters read from
 * that controller. ShowPlayerOnLoading keeps no player data: on enable it finds the cards by tag
 * and takes name, rating and portrait from them, so the cards must still exist and be filled by
 * then.
 */
#include "game/frontend/LobbyCards.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/data/records/Internationalization.h"
#include "game/data/tables/Hero.h"
#include "game/net/PlayerController.h"

namespace {

// The portrait of a hero index outside the table.
constexpr const char* kNeutralPortrait = "icon/hero/unknown";

const engine::ui::Color kReadyGreen{0.f, 1.f, 0.f, 1.f};

}  // namespace

// The length is counted in UTF-8 characters, so a cut never splits one. At the default 18, a
// 20-character name keeps its first 17 characters and gets three dots.
void SetPlainName(engine::ui::Text& label, std::string_view text, std::size_t maxChars) {
    label.RichText = false;
    label.Wrap = false;
    if (engine::ui::utf8::Length(text) <= maxChars) return label.SetText(std::string(text));
    std::string cut;
    std::size_t n = 0;
    engine::ui::utf8::ForEachChar(text, [&](std::string_view c) {
        if (n++ < maxChars - 1) cut += c;
    });
    label.SetText(cut + "...");
}

// --- a card ---

const Hero* UIPlayer::HeroOf(std::uint16_t index) {
    if (HeroDb && index < HeroDb->Heroes.size()) return &HeroDb->Heroes[index];
    // The flag belongs to the card, not to the index, so a second bad index on the same card is
    // not logged.
    if (!loggedBadHero_)
        engine::Log::Warning("UIPlayer: hero " + std::to_string(index) + " is not in the hero table; a neutral portrait is shown");
    loggedBadHero_ = true;
    return nullptr;
}

void UIPlayer::UpdatePlayerAvatarUi(std::uint16_t heroAvatarIndex) {
    const Hero* hero = HeroOf(heroAvatarIndex);
    if (auto* i = PlayerAvatar.get()) i->SpriteName = hero ? hero->HeroIcon.str() : kNeutralPortrait;
}

// Binds the card and fills it at once. PlayerText shows the hero's name here, until UpdateUi
// replaces it with the player's number.
void UIPlayer::SetPlayer(PlayerController& playerController) {
    _playerController = engine::Ptr<PlayerController>(&playerController);
    if (auto* t = PlayerNickNameText.get()) SetPlainName(*t, playerController.PlayerNickName.Get().str());
    const Hero* hero = HeroOf(playerController.TeamLeaderIndex);
    if (auto* t = PlayerText.get()) t->SetText(hero ? hero->HeroName.str() : "");
    UpdatePlayerAvatarUi(playerController.TeamLeaderIndex);
    // A controller that already has a lobby card object keeps it.
    if (!playerController.playerLobbyUI) playerController.playerLobbyUI = engine::Ptr<engine::GameObject>(&gameObject());
    if (!playerController.IsLocalPlayer()) {
        if (auto* b = ReadyButton.get()) b->SetInteractable(false);
        if (auto* t = ButtonText.get()) t->SetText(Internationalization::Word("Not Ready"));
    }
}

void UIPlayer::Update() {
    if (PlayerController* p = _playerController.get()) p->SelectTeamSlot();
}

void UIPlayer::UpdateUi() {
    PlayerController* p = _playerController.get();
    if (!p) return;
    if (auto* t = PlayerText.get()) t->SetText(Internationalization::Word("Player") + " " + std::to_string(p->PlayerIndex.Get()));
    UpdatePlayerAvatarUi(p->TeamLeaderIndex);
}

void UIPlayer::ReadyToStart() {
    if (PlayerController* p = _playerController.get()) p->ReadyToPlay();
}

// Going ready locks the button for everyone; going back unlocks it only on the local player's
// card, so another player's card stays locked as SetPlayer left it.
void UIPlayer::SetButtonReady(bool ready) {
    engine::ui::Button* b = ReadyButton.get();
    auto* image = b ? b->gameObject().GetComponent<engine::ui::Image>() : nullptr;
    if (ready) {
        if (b) b->SetInteractable(false);
        if (auto* t = ButtonText.get()) t->SetText(Internationalization::Word("Ready"));
        if (image) image->color = kReadyGreen;
        return;
    }
    if (auto* t = ButtonText.get()) t->SetText(Internationalization::Word("Start"));
    if (image) image->color = engine::ui::Color::White();
    PlayerController* p = _playerController.get();
    if (b && p && p->IsLocalPlayer()) b->SetInteractable(true);
}

int UIPlayer::GetSlot() const {
    PlayerController* p = _playerController.get();
    return p ? p->PlayerSlot.Get() : 0;
}

std::string UIPlayer::GetName() const { return PlayerNickNameText ? PlayerNickNameText->GetText() : ""; }

std::string UIPlayer::GetElo() const {
    PlayerController* p = _playerController.get();
    return std::to_string(p ? p->PlayerElo.Get() : 0);
}

std::string UIPlayer::GetIcon() const { return PlayerAvatar ? PlayerAvatar->SpriteName : ""; }

// --- the versus display ---

void ShowPlayerOnLoading::Show() {
    std::vector<UIPlayer*> cards;
    // A card queued for destruction is still found by its tag, so it is skipped here; otherwise a
    // player who left could take an entry.
    for (engine::GameObject* g : engine::FindGameObjectsWithTag(kPlayerCardTag))
        if (auto* card = g->GetComponent<UIPlayer>(); card && !g->IsDestroyQueued()) cards.push_back(card);
    // Cards on slots 0, 1 and 3 fill the entries in the order 3, 1, 0. Equal slots keep the order
    // in which they were found.
    std::stable_sort(cards.begin(), cards.end(), [](UIPlayer* a, UIPlayer* b) { return a->GetSlot() > b->GetSlot(); });
    // Entries 2 and 3 are hidden first and come back only if a card fills them, so a two-player
    // match shows no empty boxes.
    for (int i = 2; i < 4; ++i)
        if (auto* s = Slots[static_cast<std::size_t>(i)].get()) s->SetActive(false);
    for (std::size_t i = 0; i < cards.size() && i < 4; ++i) {
        if (i >= 2)
            if (auto* s = Slots[i].get()) s->SetActive(true);
        // GetName returns the text as drawn. A name already cut to 17 characters and three dots
        // counts 20, so it is cut again to the same text.
        if (auto* t = PLayerName[i].get()) SetPlainName(*t, cards[i]->GetName());
        if (auto* t = PLayerElo[i].get()) t->SetText(cards[i]->GetElo());
        if (auto* a = Avatar[i].get()) a->SpriteName = cards[i]->GetIcon();
    }
    if (auto* v = VersusPanel.get()) v->SetActive(cards.size() >= 2);
}
