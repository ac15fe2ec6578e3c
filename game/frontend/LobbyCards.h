#pragma once
// The match lobby's player cards and the versus display of the loading panel, which reads them.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/net/screens/LobbyScreen.h"

struct Hero;
struct HeroDB;

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// Other players' text (nicknames, match names, ranking rows, team names) as drawn: no markup, one
// line, cut with an ellipsis past `maxChars` characters.
void SetPlainName(engine::ui::Text& label, std::string_view text, std::size_t maxChars = 18);

// The cards of the match lobby carry this tag; the versus display gathers them by it.
inline constexpr const char* kPlayerCardTag = "PlayerUiOnMultiplayer";

class UIPlayer : public engine::Component, public LobbyCard {
public:
    engine::Ptr<engine::ui::Text> PlayerText;
    engine::Ptr<engine::ui::Text> PlayerNickNameText;
    engine::Ptr<engine::ui::Text> ButtonText;
    engine::Ptr<engine::ui::Button> ReadyButton;
    engine::Ptr<engine::ui::Image> PlayerAvatar;
    const ::HeroDB* HeroDb = nullptr;

    void SetPlayer(PlayerController& playerController);
    void UpdateUi() override;
    void ReadyToStart();
    void SetButtonReady(bool ready) override;
    void UpdatePlayerAvatarUi(std::uint16_t heroAvatarIndex);

    int GetSlot() const;
    std::string GetName() const;
    std::string GetElo() const;
    std::string GetIcon() const;
    PlayerController* Player() const { return _playerController.get(); }

public:
    void Update() override;

private:
    // The hero of a peer's index, or null (a neutral portrait and no name, logged once).
    const Hero* HeroOf(std::uint16_t index);

    engine::Ptr<PlayerController> _playerController;
    bool loggedBadHero_ = false;
};

class ShowPlayerOnLoading : public engine::Component {
public:
    std::array<engine::Ptr<engine::ui::Text>, 4> PLayerName;
    std::array<engine::Ptr<engine::ui::Text>, 4> PLayerElo;
    std::array<engine::Ptr<engine::ui::Image>, 4> Avatar;
    std::array<engine::Ptr<engine::GameObject>, 4> Slots;
    engine::Ptr<engine::GameObject> VersusPanel;

    // Fills the display from the cards of the match lobby, highest slot first.
    void Show();

public:
    void OnEnable() override { Show(); }
};
