/*
 * Checks a typed gift code against a downloaded record and pays out the amounts in it. A press
 * goes through GetData, whose completion runs OnAnswer in a later frame; that reads the texts,
 * checks the amounts, matches the code and only then calls ObtainGif. The running downloads sit in
 * requests_, which decides whether the busy indicator stays up and what OnDestroy has to cancel.
 * Success and failure alike reach the player through Answer, as a word key.
 */
#include "game/economy/RequestGiftCode.h"

#include <algorithm>
#include <array>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/economy/LiveDownloads.h"
#include "game/economy/Purse.h"

namespace {

void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}

// Lower case of ASCII letters and of the two-byte Latin-1 capitals (U+00C0..U+00DE, not U+00D7).
std::string Folded(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < s.size()) {
            auto next = static_cast<unsigned char>(s[i + 1]);
            // After 0xC3, the bytes 0x80 to 0x9E are those capitals, and the small letter lies
            // 0x20 higher: C3 89 becomes C3 A9.
            if (next >= 0x80 && next <= 0x9E && next != 0x97) next += 0x20;
            out += static_cast<char>(c);
            out += static_cast<char>(next);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

bool GiftCodes::SameIgnoringCase(const std::string& a, const std::string& b) { return Folded(a) == Folded(b); }

RequestGiftCode::RequestGiftCode() {
    // Without the setting JsonUrl stays empty unless it is set from outside, and GetData refuses
    // an empty address.
    if (engine::Settings::IsDeclared(LiveSettings::GiftCodeUrl)) JsonUrl = engine::Settings::GetString(LiveSettings::GiftCodeUrl);
}

void RequestGiftCode::OnDestroy() {
    // The completions capture this, so they must not outlive the component.
    for (auto& r : requests_) engine::Http::Cancel(r);
    requests_.clear();
}

void RequestGiftCode::RequestGiftByCode() {
    Show(InRequest, true);
    GetData(JsonUrl);
}

void RequestGiftCode::GetData(const std::string& url) {
    const std::string typed = CodeInputField ? CodeInputField->GetText() : std::string();
    if (url.empty()) {
        engine::Log::Warning("No gift-code address is set: codes cannot be checked");
        // The press has already raised the indicator; as no request is added here, only earlier
        // ones may keep it up.
        Show(InRequest, !requests_.empty());
        Answer("GiftCodeProblem");
        return;
    }
    // The request's own pointer is found again by its completion, which runs in a later frame.
    auto holder = std::make_shared<std::weak_ptr<engine::HttpRequest>>();
    auto request = engine::Http::Get(
        url,
        [this, holder, typed](const engine::HttpResponse& r) {
            // A strong reference, so the request stays alive while its entry is erased below.
            auto self = holder->lock();
            // Erased before OnAnswer, which takes an empty list to mean that nothing is running
            // any more.
            std::erase_if(requests_, [&](const auto& q) { return q == self || q->IsDone(); });
            OnAnswer(r, typed);
        },
        this, LiveDownloads::TextOptions());
    *holder = request;
    requests_.push_back(request);
}

void RequestGiftCode::OnAnswer(const engine::HttpResponse& r, const std::string& typed) {
    Show(InRequest, !requests_.empty());
    if (!r.Ok()) {
        engine::Log::Warning("Gift code not checked: " + r.Error);
        return Answer("GiftCodeProblem");
    }
    LiveDownloads::Texts texts;
    std::string error;
    if (!LiveDownloads::ReadTexts(r.Body, texts, error)) {
        engine::Log::Warning("Gift code not checked: the answer is " + error);
        return Answer("GiftCodeProblem");
    }
    static constexpr std::array<const char*, 5> kAmounts = {"Meat", "Coins", "Diamonds", "NormalChest", "EpicChest"};
    // Same order as kAmounts and as the parameters of ObtainGif.
    std::array<int, 5> amounts{};
    for (std::size_t i = 0; i < kAmounts.size(); ++i) {
        auto it = texts.find(kAmounts[i]);
        long long value = 0;
        // All amounts are checked before anything is granted, so a bad EpicChest also holds back
        // the coins.
        if (it == texts.end() || !LiveDownloads::ReadWhole(it->second, 0, kMaxAmount, value)) {
            engine::Log::Warning(std::string("Gift code refused: the amount ") + kAmounts[i] +
                                 " is not a whole number from 0 to 1000000");
            return Answer("GiftCodeProblem");
        }
        amounts[i] = static_cast<int>(value);
    }
    const std::string code = LiveDownloads::TextOf(texts, "Code");
    // The text typed when the button was pressed is the one checked.
    const bool accepted = Matches(code, typed);
    if (!accepted) return Answer("GiftCodeInvalid");
    // The record's spelling is kept, not the player's, because Matches compares LastCode exactly.
    // It is set before ObtainGif, whose save then covers the code together with the gifts.
    DataStore::DataUser->LastCode = code;
    ObtainGif(amounts[0], amounts[1], amounts[2], amounts[3], amounts[4]);
    Answer("GiftCodeSuccess");
}

bool RequestGiftCode::CheckCode(const std::string& code) const {
    return Matches(code, CodeInputField ? CodeInputField->GetText() : std::string());
}

bool RequestGiftCode::Matches(const std::string& code, const std::string& typed) {
    // Without the blank test, an empty code would match an empty input field.
    if (!DataStore::DataUser || code.find_first_not_of(" \t\r\n") == std::string::npos) return false;
    return code != DataStore::DataUser->LastCode.str() && GiftCodes::SameIgnoringCase(typed, code);
}

void RequestGiftCode::ObtainGif(int meat, int coins, int diamond, int chest, int epicChest) {
    if (!DataStore::DataUser) return;
    DataUser& user = *DataStore::DataUser;
    // Energy is added through the record's rule (which also restamps its timer), held at the top.
    user.AddEnergyPoints(std::min(std::max(meat, 0), INT_MAX - std::max(user.Energy, 0)));
    Purse purse(user);
    purse.GrantCoins(coins);
    purse.GrantDiamonds(diamond);
    purse.GrantChests(chest);
    if (epicChest > 0) user.CurrentEpicChests = Purse::SaturatingAdd(user.CurrentEpicChests, epicChest);
    SaveAndShowEconomy();
}

void RequestGiftCode::Answer(const char* key) {
    Show(ObtainCodePanel, true);
    if (auto* t = ResponseText.get()) t->SetText(Internationalization::Word(key));
}
