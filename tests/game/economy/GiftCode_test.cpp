// Gift codes against a file host on the loopback interface: accepted in another letter case and
// only once in a row, and every bad record or failed download answered with nothing granted.

#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "game/data/records/Internationalization.h"
#include "tests/game/economy/LiveKit.h"

namespace {

// Builds a gift record in which the amounts are texts, as the reader expects them. The defaults
// give 5 meat, 500 coins, 20 diamonds, 1 normal and 2 epic chests.
std::string Gift(const std::string& code, const std::string& meat = "5", const std::string& coins = "500",
                 const std::string& diamonds = "20", const std::string& chest = "1", const std::string& epic = "2") {
    return R"({"Code":")" + code + R"(","Meat":")" + meat + R"(","Coins":")" + coins + R"(","Diamonds":")" + diamonds +
           R"(","NormalChest":")" + chest + R"(","EpicChest":")" + epic + R"("})";
}

class Gifts : public LiveMenu {
protected:
    Gifts() {
        engine::Settings::Set(LiveSettings::GiftCodeUrl, server.Url("/gift"));
        // Known starting amounts: with the default gift they become 8 energy, 600 coins, 30
        // diamonds, 1 chest and 2 epic chests.
        user().Energy = 3, user().Coins = 100, user().Diamonds = 10, user().CurrentChests = 0,
        user().CurrentEpicChests = 0;
        OpenMenu();
        EXPECT_EQ(Click("MainMenu/GiftCodeButton"), engine::ui::ClickResult::Clicked);
    }
    // Types the code and presses the redeem button; the busy indicator shows until the answer.
    void Redeem(const std::string& typed, int presses = 1) {
        On<engine::ui::InputField>("GiftCodePopup/Panel/CodeInputField").SetText(typed);
        for (int i = 0; i < presses; ++i) {
            // The answer to an earlier code is closed first, so the panel found at the end belongs
            // to this request.
            if (Shown("GiftCodePopup/Panel/ObtainCodePanel")) {
                ASSERT_EQ(Click("GiftCodePopup/Panel/ObtainCodePanel/OkButton"), engine::ui::ClickResult::Clicked);
            }
            if (Shown("GiftCodePopup/Panel/InRequest")) {
                // Calls the handler directly instead of clicking, so the handler itself has to
                // cope with a request that is already running.
                On<RequestGiftCode>("MainMenu").RequestGiftByCode();  // a second press under the indicator
            } else {
                ASSERT_EQ(Click("GiftCodePopup/Panel/RedeemButton"), engine::ui::ClickResult::Clicked);
            }
            EXPECT_TRUE(Shown("GiftCodePopup/Panel/InRequest"));
        }
        // Waits for the answer; afterwards the indicator must be gone and the answer panel open,
        // whether the code was accepted or not.
        Settle();
        EXPECT_FALSE(Shown("GiftCodePopup/Panel/InRequest"));
        EXPECT_TRUE(Shown("GiftCodePopup/Panel/ObtainCodePanel"));
    }
    static std::string Answer() { return TextAt("GiftCodePopup/Panel/ObtainCodePanel/ResponseText"); }
    static std::string Word(const char* key) { return Internationalization::Word(key); }
    // Holds everything a gift can change, together with the last accepted code, so one comparison
    // also catches a refusal that stored its code.
    struct Wealth {
        int Energy, Coins, Diamonds, Chests, EpicChests;
        std::string LastCode;
        bool operator==(const Wealth&) const = default;
    };
    Wealth Now() {
        const DataUser& u = user();
        return {u.Energy, u.Coins, u.Diamonds, u.CurrentChests, u.CurrentEpicChests, u.LastCode.str()};
    }
};

TEST_F(Gifts, ACodeIsAcceptedInAnotherLetterCaseOnceInARow) {
    server.AddFile("/gift", Gift("SPRING-Ñandú"));
    Redeem("spring-ñANDÚ");
    EXPECT_EQ(Answer(), Word("GiftCodeSuccess"));
    // The stored code is spelled as in the gift record, not as the player typed it.
    EXPECT_EQ(Now(), (Wealth{8, 600, 30, 1, 2, "SPRING-Ñandú"}));
    // The records on disk hold the grant and the code.
    DataStore::LoadData();
    // The load replaced the live record, so the rest of the test continues on what was saved.
    EXPECT_EQ(Now(), (Wealth{8, 600, 30, 1, 2, "SPRING-Ñandú"}));

    // The code equals the last one accepted, so it is refused as invalid and the amounts stay as
    // they were.
    Redeem("SPRING-Ñandú");
    EXPECT_EQ(Answer(), Word("GiftCodeInvalid"));
    EXPECT_EQ(Now(), (Wealth{8, 600, 30, 1, 2, "SPRING-Ñandú"}));

    // Another code in between makes the first one good again.
    server.AddFile("/gift", Gift("OTHER", "0", "1"));
    // Moves the time on, so the energy timer can equal now only if this gift stamped it.
    engine::Clock::AdvanceForTesting(engine::TimeSpan::FromMinutes(5));
    Redeem("other");
    EXPECT_EQ(Answer(), Word("GiftCodeSuccess"));
    EXPECT_EQ(user().EnergyTimer, engine::Clock::Now());  // energy 0 still restamps the timer
    server.AddFile("/gift", Gift("SPRING-Ñandú"));
    Redeem("spring-ñandú");
    EXPECT_EQ(Answer(), Word("GiftCodeSuccess"));
    // The first gift brought the coins to 600, the other one added 1 and the repeated one 500
    // more.
    EXPECT_EQ(user().Coins, 1101);
}

TEST_F(Gifts, TwoPressesInFlightGrantOnce) {
    server.AddFile("/gift", Gift("TWICE"));
    // Both presses fall within one request. A double grant would show as 13 energy instead of 8.
    Redeem("twice", 2);
    EXPECT_EQ(Now(), (Wealth{8, 600, 30, 1, 2, "TWICE"}));
}

// Each refusal changes nothing and answers with its message.
TEST_F(Gifts, BadRecordsAndFailedDownloadsGrantNothing) {
    struct Case {
        const char* name;
        std::string body;  // empty: the file host has no file
        std::string typed;
        const char* answer;
    };
    // Records with a wrong, blank or missing code are answered as invalid. Blank and empty codes
    // are refused even though the typed text matches them. In the records with a bad amount the
    // typed code fits, so the amount alone causes the refusal; those and unreadable records are
    // answered as a problem.
    const std::vector<Case> cases = {
        {"a wrong code", Gift("WINTER"), "summer", "GiftCodeInvalid"},
        {"a blank code", Gift(" "), " ", "GiftCodeInvalid"},
        {"an empty code", Gift(""), "", "GiftCodeInvalid"},
        {"a missing code", R"({"Meat":"1","Coins":"1","Diamonds":"1","NormalChest":"1","EpicChest":"1"})", "",
         "GiftCodeInvalid"},
        {"a negative amount", Gift("NEG", "5", "-500"), "neg", "GiftCodeProblem"},
        {"a huge amount", Gift("HUGE", "5", "500", "1000001"), "huge", "GiftCodeProblem"},
        {"an amount beyond any int", Gift("HUGE", "99999999999999999999"), "huge", "GiftCodeProblem"},
        {"a fraction", Gift("HALF", "5", "500", "20", "1.5"), "half", "GiftCodeProblem"},
        {"an amount with blanks", Gift("BLANK", " 5"), "blank", "GiftCodeProblem"},
        {"a missing amount", R"({"Code":"GONE","Meat":"1","Coins":"1","Diamonds":"1","NormalChest":"1"})", "gone",
         "GiftCodeProblem"},
        {"numbers in place of texts", R"({"Code":"NUM","Meat":5,"Coins":"1","Diamonds":"1","NormalChest":"1","EpicChest":"1"})",
         "num", "GiftCodeProblem"},
        {"broken JSON", R"({"Code":"BROKEN")", "broken", "GiftCodeProblem"},
        {"an array", R"(["BROKEN"])", "broken", "GiftCodeProblem"},
        {"no file", "", "any", "GiftCodeProblem"},
    };
    const Wealth before = Now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.body.empty()) engine::Settings::Set(LiveSettings::GiftCodeUrl, server.Url("/missing"));
        else server.AddFile("/gift", c.body);
        Redeem(c.typed);
        EXPECT_EQ(Answer(), Word(c.answer));
        // Some records have good amounts next to a bad one: "NEG" offers 5 meat along with -500
        // coins. None of it may be granted, so the amounts have to be checked before the first is
        // added.
        EXPECT_EQ(Now(), before);
    }
}

TEST_F(Gifts, AServerThatNeverAnswersOrNoAddressAnswersAProblem) {
    // One address leads to a path that gives no answer and the other is empty; both must end in
    // the same message.
    for (const std::string& url : {server.Url("/slow"), std::string()}) {
        SCOPED_TRACE(url);
        // The address is read when the screen is made.
        engine::Settings::Set(LiveSettings::GiftCodeUrl, url);
        // A short limit keeps the wait for the silent path brief.
        engine::Settings::Set(LiveSettings::DownloadTimeout, "0.5");
        OpenMenu();
        ASSERT_EQ(Click("MainMenu/GiftCodeButton"), engine::ui::ClickResult::Clicked);
        const Wealth before = Now();
        On<engine::ui::InputField>("GiftCodePopup/Panel/CodeInputField").SetText("any");
        ASSERT_EQ(Click("GiftCodePopup/Panel/RedeemButton"), engine::ui::ClickResult::Clicked);
        Settle();
        // The indicator has to go away after a failure too, or the player could not try again.
        EXPECT_FALSE(Shown("GiftCodePopup/Panel/InRequest"));
        EXPECT_EQ(Answer(), Word("GiftCodeProblem"));
        EXPECT_EQ(Now(), before);
    }
}

// Case is ignored but accents are not: "É" equals "é", while "e" does not. The signs × and ÷ are
// as far apart in Unicode as a capital and its small letter in that range, so folding by distance
// alone would wrongly make them equal. A trailing blank makes a code different.
TEST(GiftCodeText, LetterCaseFoldsForAsciiAndLatinLetters) {
    struct Case {
        const char *a, *b;
        bool same;
    };
    for (const Case& c : {Case{"Code", "cODE", true}, Case{"ÉTÉ", "été", true}, Case{"ete", "été", false},
                          Case{"×", "÷", false}, Case{"code ", "code", false}})
        EXPECT_EQ(GiftCodes::SameIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
