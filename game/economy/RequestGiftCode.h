#pragma once
// Gift codes: the player types a code, the client downloads the one gift record that is live and,
// when the typed text matches its code (letter case aside) and the code is not the one the player
// redeemed last, grants its energy, coins, diamonds and chests in one save.
//
// The record is outside input: a failed download, an answer over its cap, anything but one flat
// object of texts, or an amount that is not a whole number from 0 to 1,000,000 answers
// "GiftCodeProblem" and changes nothing; a blank code is never accepted. Every press runs its own
// request; the busy indicator shows while any runs.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/io/Http.h"

namespace engine {
class GameObject;
namespace ui {
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

class RequestGiftCode : public engine::Component {
public:
    RequestGiftCode();

    engine::Ptr<engine::ui::InputField> CodeInputField;
    engine::Ptr<engine::GameObject> InRequest, ObtainCodePanel;
    engine::Ptr<engine::ui::Text> ResponseText;
    // The gift file; the setting's value unless set before the first press.
    std::string JsonUrl;
    static constexpr long long kMaxAmount = 1'000'000;

    void RequestGiftByCode();
    bool CheckCode(const std::string& code) const;
    void ObtainGif(int meat, int coins, int diamond, int chest, int epicChest);

    int RequestsRunning() const { return static_cast<int>(requests_.size()); }

    void OnDestroy() override;

private:
    void GetData(const std::string& url);
    void OnAnswer(const engine::HttpResponse& r, const std::string& typed);
    void Answer(const char* key);
    static bool Matches(const std::string& code, const std::string& typed);

    std::vector<std::shared_ptr<engine::HttpRequest>> requests_;
};

namespace GiftCodes {
// Both texts folded to one letter case (ASCII and Latin-1 letters), then compared.
bool SameIgnoringCase(const std::string& a, const std::string& b);
}  // namespace GiftCodes
