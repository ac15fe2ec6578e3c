// The main menu's news against a file host on the loopback interface: downloaded, cached and
// throttled on the device clock, the badge by id, the picture, and every hostile answer ending
// in the cached item with nothing changed.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "engine/ui/Image.h"
#include "tests/game/economy/LiveKit.h"

namespace {

using engine::Preferences;
using engine::TimeSpan;

// Runs the main menu's news against a local file server and checks the texts, badge, picture,
// preferences and timer afterwards. NewsJson and the PNG helpers make the answers, UseNews sets
// the addresses, and OpenMenu loads the menu and runs frames until no download is pending. The
// answer and the address must therefore be in place before OpenMenu. Preferences, the user record
// and the clock last from one opening to the next within a test, which lets a second opening stand
// for a restart; a download also restarts the throttle, so tests that need another one set
// CheckNewsTimer back by an hour.
std::string NewsJson(const std::string& id, const std::string& title, const std::string& picture = "") {
    return R"({"Id":")" + id + R"(","NewsName":")" + title + R"(","NewsInfo":"Body of )" + title +
           R"(","NewsInfoEnd":"See you","ImageUrl":")" + picture + R"(","LinkUrl":"https://example.invalid/"})";
}

// Encodes a plain grey RGB picture in memory. The library hands its output to the callback, which
// appends to the string passed as context, so the result is complete once the call returns.
std::string Png(int width, int height) {
    std::string pixels(static_cast<std::size_t>(width * height * 3), '\x7f');
    std::string bytes;
    stbi_write_png_to_func([](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); },
                           &bytes, width, height, 3, pixels.data(), width * 3);
    return bytes;
}

// A real PNG whose header states another size (the chunk's checksum is not checked by decoders
// that read only the header).
std::string PngStating(int width, int height) {
    std::string bytes = Png(2, 2);
    for (int i = 0; i < 4; ++i) {
        // Width and height follow the 8-byte signature and the header chunk's 4-byte length and
        // 4-byte type, so they start at offsets 16 and 20. Both are stored high byte first: 100000
        // is 0x000186A0 and becomes 00 01 86 A0.
        bytes[16 + i] = static_cast<char>((static_cast<unsigned>(width) >> (24 - 8 * i)) & 0xFF);
        bytes[20 + i] = static_cast<char>((static_cast<unsigned>(height) >> (24 - 8 * i)) & 0xFF);
    }
    return bytes;
}

class News : public LiveMenu {
protected:
    // Compares the full request line, so a fetch of /news.other does not count as one of /news.
    int Requests(const std::string& path) {
        int n = 0;
        for (const std::string& line : server.RequestLines()) n += line == "GET " + path + " HTTP/1.1";
        return n;
    }
    ManageNews& news() { return On<ManageNews>("MainMenu"); }
    static bool Badge() { return Shown("MainMenu/NewsButton/CallToAction"); }
    static std::string Title() { return TextAt("NewsPopup/Panel/NewsName"); }
    // Loads the menu scene again; preferences, record and clock are kept, as over a real restart.
    void Restart() {
        OpenMenu();
    }
};

TEST_F(News, IsDownloadedCachedShownWithinTheThrottleAndDownloadedAfterIt) {
    UseNews("/news");
    server.AddFile("/news", NewsJson("6", "Spring event"));
    // The fixture put the last check an hour back, so the first opening is due for a download.
    OpenMenu();
    EXPECT_EQ(Requests("/news"), 1);
    EXPECT_EQ(Title(), "Spring event");
    EXPECT_EQ(TextAt("NewsPopup/Panel/NewsInfo"), "Body of Spring event");
    EXPECT_EQ(TextAt("NewsPopup/Panel/NewsInfoEnd"), "See you");
    EXPECT_EQ(Preferences::GetString(ManageNews::NewsTitleKey), "Spring event");
    EXPECT_EQ(Preferences::GetInt(ManageNews::NewsKey, 99), -1);  // written the first time
    EXPECT_TRUE(Shown("MainMenu/NewsButton"));
    EXPECT_TRUE(Badge());  // 6 is newer than nothing read
    EXPECT_FALSE(Shown("NewsPopup/Panel/Picture"));
    // Reads the record back from disk, so the next check covers the saved timer and not just the
    // one in memory. The test clock stands still, hence the exact comparison.
    DataStore::LoadData();
    EXPECT_EQ(user().CheckNewsTimer, engine::Clock::DeviceNow());

    ASSERT_EQ(Click("MainMenu/NewsButton"), engine::ui::ClickResult::Clicked);
    EXPECT_TRUE(Shown("NewsPopup/Panel"));
    EXPECT_FALSE(Badge());
    // Opening the panel is what marks the item as read: its id is stored and the badge goes.
    EXPECT_EQ(Preferences::GetInt(ManageNews::NewsKey), 6);

    // 19 minutes later the cached texts show, without a download and without the badge.
    server.AddFile("/news", NewsJson("7", "Summer event"));
    engine::Clock::AdvanceForTesting(TimeSpan::FromMinutes(19));
    Restart();
    EXPECT_EQ(Requests("/news"), 1);
    EXPECT_EQ(Title(), "Spring event");
    EXPECT_FALSE(Badge());
    // -1 stands for nothing downloaded by this menu, although cached texts are on screen.
    EXPECT_EQ(news().NewId(), -1);
    // Opening the panel with nothing downloaded keeps the read item.
    ASSERT_EQ(Click("MainMenu/NewsButton"), engine::ui::ClickResult::Clicked);
    EXPECT_EQ(Preferences::GetInt(ManageNews::NewsKey), 6);

    // 19 + 1 minutes: the download is due at exactly 20, not just after it. Item 7 is newer than
    // 6, the last one read, so the badge is back.
    engine::Clock::AdvanceForTesting(TimeSpan::FromMinutes(1));
    Restart();
    EXPECT_EQ(Requests("/news"), 2);
    EXPECT_EQ(Title(), "Summer event");
    EXPECT_TRUE(Badge());

    // A device clock moved back before the last download counts as due.
    engine::Clock::SetDeviceTimeForTesting(engine::Clock::DeviceUtcNow() - TimeSpan::FromDays(2));
    server.AddFile("/news", NewsJson("7", "Summer event, again"));
    Restart();
    EXPECT_EQ(Requests("/news"), 3);
    EXPECT_EQ(Title(), "Summer event, again");
    EXPECT_TRUE(Badge());  // 7 is not read yet
}

TEST_F(News, TheBadgeFollowsTheIdAgainstTheLastOneRead) {
    UseNews("/news");
    Preferences::SetInt(ManageNews::NewsKey, 5);
    // The badge needs an id above the stored 5: the same id and a negative one do not show it. The
    // panel is never opened here, so the 5 stays for all three rounds.
    for (const auto& [id, badge] : {std::pair{"5", false}, std::pair{"6", true}, std::pair{"-3", false}}) {
        SCOPED_TRACE(id);
        server.AddFile("/news", NewsJson(id, "Item"));
        // The round before has just downloaded and set the timer to now; without this the next
        // answer would wait out the throttle.
        user().CheckNewsTimer = engine::Clock::DeviceNow() - TimeSpan::FromHours(1);
        OpenMenu();
        EXPECT_EQ(Badge(), badge);
        EXPECT_EQ(news().NewId(), std::atoi(id));
    }
}

TEST_F(News, TheFileFollowsTheLanguageIndex) {
    UseNews("/news");
    server.AddFile("/news", NewsJson("1", "Language zero"));
    server.AddFile("/news.other", NewsJson("1", "Other language"));
    user().LanguageIndex = 1;
    OpenMenu();
    EXPECT_EQ(Requests("/news.other"), 1);
    EXPECT_EQ(Requests("/news"), 0);
    EXPECT_EQ(Title(), "Other language");
}

TEST_F(News, APictureIsShownAndOnlyAllowedAddressesAreFetched) {
    UseNews("/news");
    server.AddFile("/picture", Png(64, 32));
    // The spaces around the address must not stop the picture from loading.
    server.AddFile("/news", NewsJson("2", "With a picture", "  " + server.Url("/picture") + " "));
    OpenMenu();
    EXPECT_EQ(Requests("/picture"), 1);
    EXPECT_TRUE(Shown("NewsPopup/Panel/Picture"));
    EXPECT_TRUE(w.Log().Has("Success"));

    // Plain http to another host is refused before any request.
    const std::string elsewhere = "http://localhost:" + server.Url("").substr(server.Url("").rfind(':') + 1) + "/picture";
    server.AddFile("/news", NewsJson("3", "Picture elsewhere", elsewhere));
    user().CheckNewsTimer = engine::Clock::DeviceNow() - TimeSpan::FromHours(1);
    OpenMenu();
    EXPECT_EQ(Title(), "Picture elsewhere");
    EXPECT_EQ(Requests("/picture"), 1);
    EXPECT_FALSE(Shown("NewsPopup/Panel/Picture"));
    EXPECT_TRUE(w.Log().Has("Error"));

    // Without the developer switch even the loopback address needs https.
    engine::Settings::Set(LiveSettings::DeveloperLoopbackHttp, "false");
    user().CheckNewsTimer = engine::Clock::DeviceNow() - TimeSpan::FromHours(1);
    w.Log().Clear();
    OpenMenu();
    EXPECT_EQ(Requests("/news"), 2);
    EXPECT_TRUE(w.Logged("News not updated: Refused address (only https is fetched)"));
}

TEST_F(News, DownloadedTextsArePlainAndCut) {
    UseNews("/news");
    const std::string longBody(5000, 'x');
    // The title carries a markup tag, the body is longer than the limit, one key is unknown and
    // NewsInfoEnd is missing; the item is still accepted.
    server.AddFile("/news", R"({"Id":"4","NewsName":"<size=900>Huge</size>","NewsInfo":")" + longBody +
                                R"(","Extra":"ignored"})");
    OpenMenu();
    auto& title = On<engine::ui::Text>("NewsPopup/Panel/NewsName");
    // With rich text off the tag is shown as typed, so a downloaded title cannot change its own
    // size.
    EXPECT_FALSE(title.RichText);
    EXPECT_EQ(title.GetText(), "<size=900>Huge</size>");
    EXPECT_EQ(TextAt("NewsPopup/Panel/NewsInfo").size(), ManageNews::kMaxInfoChars);
    EXPECT_EQ(TextAt("NewsPopup/Panel/NewsInfoEnd"), "");  // a missing text reads as empty
}

// Each hostile answer ends in the cached item: nothing applied, the badge hidden, the read state,
// the timer and the record unchanged, and the reason in the log.
TEST_F(News, HostileAnswersLeaveTheCachedItem) {
    struct Case {
        const char* name;
        std::string path, body;
    };
    // 4 << 20 is 4,194,304 characters, in otherwise valid JSON, so its length is what gets it
    // refused.
    const std::string huge = R"({"Id":"9","NewsName":")" + std::string(4 << 20, 'a') + R"("})";
    // Id 9 is above the stored 3, so an answer accepted by mistake would light the badge. 9.5
    // tests that the whole text must be a number, and 99999999999 lies above 2147483647, the
    // largest 32-bit int.
    const std::vector<Case> cases = {
        {"not found", "/missing", ""},
        {"never answers", "/slow", ""},
        {"far over the cap", "/huge", huge},
        {"broken JSON", "/broken", R"({"Id":"9","NewsName":)"},
        {"an array", "/array", R"(["9","Title"])"},
        {"numbers in place of texts", "/numbers", R"({"Id":9,"NewsName":"Title"})"},
        {"no Id", "/noid", R"({"NewsName":"Title"})"},
        {"an Id that is no whole number", "/badid", R"({"Id":"9.5","NewsName":"Title"})"},
        {"an Id beyond an int", "/bigid", R"({"Id":"99999999999","NewsName":"Title"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty body adds no file, which is how /missing comes to be not found. The half-second
        // limit for /slow keeps the wait short.
        if (!c.body.empty()) server.AddFile(c.path, c.body);
        engine::Settings::Set(LiveSettings::DownloadTimeout, c.path == "/slow" ? "0.5" : "5");
        UseNews(c.path);
        // Set anew in each round, so that one case cannot hide what another changed.
        Preferences::SetInt(ManageNews::NewsKey, 3);
        Preferences::SetString(ManageNews::NewsTitleKey, "Cached title");
        // Kept to show that a failed download does not move the timer: the check stays due and the
        // next start tries again.
        const engine::DateTime last = engine::Clock::DeviceNow() - TimeSpan::FromHours(1);
        user().CheckNewsTimer = last;
        w.Log().Clear();
        OpenMenu();
        EXPECT_EQ(Title(), "Cached title");
        EXPECT_FALSE(Badge());
        EXPECT_TRUE(Shown("MainMenu/NewsButton"));
        EXPECT_EQ(news().NewId(), -1);
        EXPECT_EQ(Preferences::GetInt(ManageNews::NewsKey), 3);
        EXPECT_EQ(Preferences::GetString(ManageNews::NewsTitleKey), "Cached title");
        EXPECT_EQ(user().CheckNewsTimer, last);
        EXPECT_TRUE(w.Logged("News not updated"));
    }
}

TEST_F(News, HostilePicturesKeepTheViewHidden) {
    struct Case {
        const char* name;
        std::string body;
    };
    // The first states 100000 by 100000 pixels, about 30 GB as RGB, over a 2 by 2 picture. The
    // last keeps the complete header, 8 bytes of signature and 25 of header chunk, and is cut at
    // byte 60, so its stated size is fine and the failure comes later.
    for (const Case& c : {Case{"a huge stated size", PngStating(100000, 100000)}, Case{"bytes that are no picture",
                                                                                       std::string(2000, 'z')},
                          Case{"a picture that does not decode", Png(8, 8).substr(0, 60)}}) {
        SCOPED_TRACE(c.name);
        server.AddFile("/picture", c.body);
        server.AddFile("/news", NewsJson("2", c.name, server.Url("/picture")));
        UseNews("/news");
        user().CheckNewsTimer = engine::Clock::DeviceNow() - TimeSpan::FromHours(1);
        // Cleared in each round, so Error and the absence of Success belong to this picture.
        w.Log().Clear();
        OpenMenu();
        EXPECT_EQ(Title(), c.name);  // the texts stand
        EXPECT_FALSE(Shown("NewsPopup/Panel/Picture"));
        EXPECT_TRUE(w.Log().Has("Error"));
        EXPECT_FALSE(w.Log().Has("Success"));
    }
}

// UseNews is not called, so there is no address to fetch from, and the cached title is shown
// without a request. The button depends on the stored id being there: with the key deleted it is
// hidden, even though the cached title is still stored.
TEST_F(News, NoAddressMeansNoDownload) {
    Preferences::SetInt(ManageNews::NewsKey, 2);
    Preferences::SetString(ManageNews::NewsTitleKey, "Cached title");
    OpenMenu();
    EXPECT_TRUE(server.RequestLines().empty());
    EXPECT_EQ(Title(), "Cached title");
    // A player who never read an item has no news button.
    Preferences::DeleteKey(ManageNews::NewsKey);
    OpenMenu();
    EXPECT_FALSE(Shown("MainMenu/NewsButton"));
}

}  // namespace
