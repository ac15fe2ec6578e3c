/*
 * Builds the main menu's news, gift-code, profile and rating screens in code and connects them to
 * the components that run them. AddToMainMenu creates the three menu buttons and hands each to its
 * Build function, which makes a popup, fills its panel with widgets, adds the controlling
 * component and gives it Ptr references to those widgets. ManageNews, RequestGiftCode, the share
 * components and SimpleRatingSystem sit on the canvas, not inside the popups, so hiding a popup
 * does not switch them off. Click listeners hold a Ptr and test it on each click.
 */
#include "game/economy/LiveScreens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/economy/ManageNews.h"
#include "game/economy/RequestGiftCode.h"
#include "game/economy/ShareAndRating.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"

namespace ui = engine::ui;
using engine::GameObject;
using engine::Ptr;

namespace {

// The child "Panel" must exist, as the result is dereferenced unchecked. Pass only popups made by
// MenuKit::Popup.
GameObject& PanelOf(GameObject& popup) { return *popup.FindChild("Panel"); }

void Show(const Ptr<GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}

// Connects a click to a member function without arguments. The listener captures a Ptr instead of
// the reference, so it has something to test before the call if the target is gone by then.
template <class T, class F>
void OnClick(ui::Button& button, T& target, F f) {
    button.onClick.AddListener([ref = Ptr<T>(&target), f] {
        if (auto* t = ref.get()) (t->*f)();
    });
}

// Adds the button to the panel of `popup`, but a click hides `hide`, which may be another object.
// The gift and profile popups build their own close button, because theirs shares the bottom row
// with a second button.
ui::Button& CloseButton(GameObject& popup, GameObject& hide) {
    ui::Button& close = MenuKit::SmallButton(PanelOf(popup), "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {0.f, 40.f});
    close.onClick.AddListener([ref = Ptr<GameObject>(&hide)] { Show(ref, false); });
    return close;
}

// A label whose text is set at run time, not through a translation key, so it starts empty. Rich
// text is off because the content may be downloaded or typed by a player, and markup in it should
// show as written. Without a raycast target it does not catch clicks meant for what lies below.
ui::Text& Plain(GameObject& parent, std::string name, std::string_view role) {
    ui::Text& t = ui::CreateLabel(parent, std::move(name), "", StylePack::Font(role).Size);
    t.Bold = StylePack::Font(role).Bold;
    t.RichText = false;
    t.RaycastTarget = false;
    return t;
}

ui::Image& Badge(GameObject& parent) {
    ui::Image& badge = ui::CreateImage(parent, "CallToAction", "ui.toggle", StylePack::Color("Bad"));
    ui::RectOf(badge.gameObject()).Place({1.f, 1.f}, {30.f, 30.f}, {-8.f, -8.f});
    // The badge overlaps the corner of its button; as a raycast target it would take the clicks
    // made there.
    badge.RaycastTarget = false;
    return badge;
}

// The body text takes the panel's width, or the part right of the picture while one shows.
class NewsLayout : public engine::Component {
public:
    Ptr<ui::Image> Picture;
    Ptr<ui::Text> Info;
    void Update() override {
        auto* info = Info.get();
        if (!info) return;
        // Polled each frame, so whoever shows or hides the picture need not know about this
        // layout.
        const bool picture = Picture && Picture->gameObject().ActiveSelf();
        // placed_ forces the first pass: without a picture, `picture` already equals the initial
        // withPicture_, and the text would never be placed from here. After that only a change of
        // visibility moves it.
        if (picture == withPicture_ && placed_) return;
        placed_ = true, withPicture_ = picture;
        // The left margin of 520 is the picture's offset of 60 plus its width of 420 plus a gap of
        // 40; changing the picture's place in BuildNews means changing this too.
        ui::RectOf(info->gameObject()).Stretch(picture ? 520.f : 60.f, 150.f, 60.f, 240.f);
    }

private:
    bool placed_ = false, withPicture_ = false;
};

// Builds the news popup and wires it to ManageNews. The button goes through ActivateNewPanel
// instead of just showing the popup, so the component takes part in each opening.
void BuildNews(GameObject& canvas, ui::Button& button) {
    GameObject& popup = MenuKit::Popup("NewsPopup", "NewsTitle", "Empty", {1300.f, 900.f});
    GameObject& panel = PanelOf(popup);
    // The kit's title shows a fixed translated word; NewsName below stands in for it and can take
    // any text.
    panel.FindChild("Title")->SetActive(false);
    auto& news = canvas.AddComponent<ManageNews>();
    ui::Text& title = Plain(panel, "NewsName", "Heading");
    title.color = StylePack::Color("Accent");
    title.BestFit = true;
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {1180.f, 90.f}, {0.f, -40.f});
    ui::Image& picture = ui::CreateImage(panel, "Picture", ManageNews::PictureSprite);
    picture.PreserveAspect = true;
    picture.RaycastTarget = false;
    ui::RectOf(picture.gameObject()).Place({0.f, 0.5f}, {420.f, 420.f}, {60.f, 40.f});
    ui::Text& info = Plain(panel, "NewsInfo", "Body");
    info.Alignment = ui::TextAnchor::UpperLeft;
    info.BestFit = true;
    // The same margins NewsLayout uses without a picture, valid until its first Update. The 240 at
    // the bottom clears the closing line, which sits at 150 and is 70 high, so it ends at 220.
    ui::RectOf(info.gameObject()).Stretch(60.f, 150.f, 60.f, 240.f);
    ui::Text& end = Plain(panel, "NewsInfoEnd", "Caption");
    end.color = StylePack::Color("MutedText");
    end.BestFit = true;
    ui::RectOf(end.gameObject()).Place({0.5f, 0.f}, {1180.f, 70.f}, {0.f, 150.f});
    CloseButton(popup, popup);
    ui::Image& badge = Badge(button.gameObject());

    news.UiTitleText = Ptr<ui::Text>(&title);
    news.UiNewsInfo = Ptr<ui::Text>(&info);
    news.UiNewsInfoEnd = Ptr<ui::Text>(&end);
    news.RawImage = Ptr<ui::Image>(&picture);
    news.NewButton = Ptr<GameObject>(&button.gameObject());
    news.NewsPanel = Ptr<GameObject>(&popup);
    news.NewCallToAction = Ptr<GameObject>(&badge.gameObject());
    // Hidden from the start; the component holds it as NewCallToAction and can turn it on.
    badge.gameObject().SetActive(false);
    OnClick(button, news, &ManageNews::ActivateNewPanel);
    auto& layout = panel.AddComponent<NewsLayout>();
    layout.Picture = Ptr<ui::Image>(&picture);
    layout.Info = Ptr<ui::Text>(&info);
}

// Builds the gift-code form with two covers over it, one for a running request and one for the
// answer. Both start hidden and are handed to RequestGiftCode, which gets the input field and the
// answer label as well.
void BuildGift(GameObject& canvas, ui::Button& button) {
    GameObject& popup = MenuKit::Popup("GiftCodePopup", "GiftCodeTitle", "GiftCodeInfo", {1100.f, 720.f});
    GameObject& panel = PanelOf(popup);
    ui::RectOf(*panel.FindChild("Message")).Place({0.5f, 1.f}, {980.f, 80.f}, {0.f, -150.f});
    auto& gift = canvas.AddComponent<RequestGiftCode>();
    ui::InputField& field = ui::CreateInputField(panel, "CodeInputField", "GiftCodePlaceholder");
    ui::RectOf(field.gameObject()).Place({0.5f, 0.5f}, {640.f, 96.f}, {0.f, 20.f});
    if (auto* placeholder = field.gameObject().FindChild("Placeholder"))
        if (auto* text = placeholder->GetComponent<ui::Text>()) {
            // Clears the text CreateInputField was given, which is the bare key, and leaves the
            // wording to the translation component.
            text->SetText("");
            placeholder->AddComponent<SetTranslationAtStart>().KeyWord = "GiftCodePlaceholder";
        }
    ui::Button& redeem = MenuKit::Button(panel, "RedeemButton", "GiftCodeRedeem");
    ui::RectOf(redeem.gameObject()).Place({0.5f, 0.f}, {380.f, 96.f}, {-200.f, 60.f});
    ui::Button& close = MenuKit::SmallButton(panel, "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {300.f, 96.f}, {220.f, 60.f});
    close.onClick.AddListener([ref = Ptr<GameObject>(&popup)] { Show(ref, false); });

    // The busy indicator and the result stand over the form while they show.
    ui::Image& busy = ui::CreateImage(panel, "InRequest", "ui.field", StylePack::Color("Field"));
    // Takes the clicks while it shows, so the code cannot be redeemed a second time during a
    // request. Its margins of 40 cover the buttons too, as they stand 60 above the panel's bottom.
    busy.RaycastTarget = true;
    ui::RectOf(busy.gameObject()).Stretch(40.f, 40.f, 40.f, 40.f);
    ui::Text& wait = MenuKit::Caption(busy.gameObject(), "Text", "GiftCodeChecking", "Heading");
    ui::RectOf(wait.gameObject()).Place({0.5f, 0.5f}, {900.f, 100.f});
    busy.gameObject().SetActive(false);

    ui::Image& result = ui::CreateImage(panel, "ObtainCodePanel", "ui.field", StylePack::Color("Panel"));
    result.RaycastTarget = true;
    ui::RectOf(result.gameObject()).Stretch(40.f, 40.f, 40.f, 40.f);
    ui::Text& answer = Plain(result.gameObject(), "ResponseText", "Heading");
    answer.BestFit = true;
    ui::RectOf(answer.gameObject()).Place({0.5f, 0.5f}, {920.f, 200.f}, {0.f, 60.f});
    ui::Button& ok = MenuKit::Button(result.gameObject(), "OkButton", "Close", InterfaceSounds::Back);
    ui::RectOf(ok.gameObject()).Place({0.5f, 0.f}, {300.f, 96.f}, {0.f, 40.f});
    // Hides only the answer; the form below stays open for another code.
    ok.onClick.AddListener([ref = Ptr<GameObject>(&result.gameObject())] { Show(ref, false); });
    result.gameObject().SetActive(false);

    gift.CodeInputField = Ptr<ui::InputField>(&field);
    gift.InRequest = Ptr<GameObject>(&busy.gameObject());
    gift.ObtainCodePanel = Ptr<GameObject>(&result.gameObject());
    gift.ResponseText = Ptr<ui::Text>(&answer);
    OnClick(redeem, gift, &RequestGiftCode::RequestGiftByCode);
    button.onClick.AddListener([ref = Ptr<GameObject>(&popup)] { Show(ref, true); });
}

// Adds one line to the profile card, a translated label on the left and its value on the right,
// and returns the value for the caller to bind. The key serves as translation key and as the
// value's object name, so it must differ from row to row.
ui::Text& CardRow(GameObject& card, int row, std::string key) {
    // Rows are 54 apart and 48 high. Row 0 starts at -110 and row 7 at -488, ending at 536 within
    // the card's 560; a ninth row would end at 590 and stick out.
    const float y = -110.f - static_cast<float>(row) * 54.f;
    ui::Text& label = MenuKit::Caption(card, key + "Label", key, "Body");
    label.color = StylePack::Color("MutedText");
    label.Alignment = ui::TextAnchor::MiddleLeft;
    label.BestFit = true;
    ui::RectOf(label.gameObject()).Place({0.f, 1.f}, {380.f, 48.f}, {40.f, y});
    ui::Text& value = Plain(card, key, "Number");
    value.Alignment = ui::TextAnchor::MiddleRight;
    value.BestFit = true;
    ui::RectOf(value.gameObject()).Place({0.f, 1.f}, {200.f, 48.f}, {440.f, y});
    return value;
}

// Builds the profile popup: a card whose texts HeroInfoToShare fills, and two alternative share
// buttons below it. The card's component gets its references before anything about sharing is set
// up, and the popup's button only shows it.
void BuildProfile(GameObject& canvas, ui::Button& button) {
    GameObject& popup = MenuKit::Popup("ProfilePopup", "ProfileButton", "Empty", {1000.f, 940.f});
    GameObject& panel = PanelOf(popup);
    panel.FindChild("Message")->SetActive(false);

    ui::Image& cardBox = ui::CreateImage(panel, "ProfileCard", "ui.field", StylePack::Color("Field"));
    ui::RectOf(cardBox.gameObject()).Place({0.5f, 1.f}, {900.f, 560.f}, {0.f, -160.f});
    GameObject& card = cardBox.gameObject();
    auto& info = card.AddComponent<HeroInfoToShare>();
    ui::Text& name = Plain(card, "Name", "Heading");
    name.color = StylePack::Color("Accent");
    name.BestFit = true;
    name.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(name.gameObject()).Place({0.f, 1.f}, {600.f, 64.f}, {40.f, -24.f});
    ui::Image& cup = ui::CreateImage(card, "CupImage", "league/0");
    cup.RaycastTarget = false;
    ui::RectOf(cup.gameObject()).Place({1.f, 1.f}, {150.f, 150.f}, {-55.f, -40.f});
    ui::Text& league = MenuKit::Caption(card, "LeagueName", "League0", "Caption");
    league.color = StylePack::Color("Accent");
    league.BestFit = true;
    league.Wrap = false;
    // Centres the league name under the cup: 10 + 240 / 2 and 55 + 150 / 2 both lie 130 from the
    // card's right edge.
    ui::RectOf(league.gameObject()).Place({1.f, 1.f}, {240.f, 44.f}, {-10.f, -200.f});

    info.Name = Ptr<ui::Text>(&name);
    info.QuestComplete = Ptr<ui::Text>(&CardRow(card, 0, "ProfileMissions"));
    info.HeroUnlocked = Ptr<ui::Text>(&CardRow(card, 1, "ProfileHeroes"));
    info.OnlineRanking = Ptr<ui::Text>(&CardRow(card, 2, "ProfileRanking"));
    info.HonorPoints = Ptr<ui::Text>(&CardRow(card, 3, "ProfileHonor"));
    info.BestHonorPoints = Ptr<ui::Text>(&CardRow(card, 4, "ProfileBestHonor"));
    info.OnlineGames = Ptr<ui::Text>(&CardRow(card, 5, "ProfileGames"));
    info.GamesWon = Ptr<ui::Text>(&CardRow(card, 6, "ProfileGamesWon"));
    info.GameTime = Ptr<ui::Text>(&CardRow(card, 7, "ProfilePlayTime"));
    info.CupImage = Ptr<ui::Image>(&cup);
    // The league name is a translated label, so the card gets its translation component, not its
    // text, and can change the league by key.
    info.TranslationText = Ptr<SetTranslationAtStart>(league.gameObject().GetComponent<SetTranslationAtStart>());
    // Picture and name of a league share one index: entry 3 is "league/3" with "League3". A new
    // league needs both, and room in the two arrays.
    for (int i = 0; i < 5; ++i) {
        info.Leagues[static_cast<std::size_t>(i)] = "league/" + std::to_string(i);
        info.LeagueNames[static_cast<std::size_t>(i)] = "League" + std::to_string(i);
    }
    // Shown only in the shared picture.
    ui::Text& brand = MenuKit::Caption(panel, "ShareBrand", "ShareBrand", "Heading");
    brand.color = StylePack::Color("Accent");
    // Uses the strip where the buttons stand. They do not collide, because the share and close
    // buttons are hidden while the picture is taken.
    ui::RectOf(brand.gameObject()).Place({0.5f, 0.f}, {820.f, 80.f}, {0.f, 70.f});
    brand.gameObject().SetActive(false);

    // The share components sit on the menu's canvas, which the picture keeps.
    auto& plain = canvas.AddComponent<ShareOnSocialMedia>();
    auto& first = canvas.AddComponent<ShareFirstTimeOnMedia>();
    ui::Button& share = MenuKit::Button(panel, "ShareButton", "Share");
    ui::RectOf(share.gameObject()).Place({0.5f, 0.f}, {440.f, 96.f}, {-200.f, 60.f});
    ui::Button& shareFirst = MenuKit::Button(panel, "ShareFirstTimeButton", "ShareFirstTime");
    // Same place and size as the normal share button, so only one of the two should be active at a
    // time. This one starts hidden, and ShareFirstTimeOnMedia holds both to switch between them.
    ui::RectOf(shareFirst.gameObject()).Place({0.5f, 0.f}, {440.f, 96.f}, {-200.f, 60.f});
    ui::Image& diamond = ui::CreateImage(shareFirst.gameObject(), "Diamond", "currency/diamond");
    diamond.RaycastTarget = false;
    ui::RectOf(diamond.gameObject()).Place({0.f, 0.5f}, {48.f, 48.f}, {18.f, 0.f});
    shareFirst.gameObject().SetActive(false);
    ui::Button& close = MenuKit::SmallButton(panel, "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {300.f, 96.f}, {250.f, 60.f});
    close.onClick.AddListener([ref = Ptr<GameObject>(&popup)] { Show(ref, false); });

    // Both components hide the close button and show the brand. These assignments replace the
    // whole list, so each component's own button has to be added after the loop.
    for (ShareOnSocialMedia* s : {static_cast<ShareOnSocialMedia*>(&plain), static_cast<ShareOnSocialMedia*>(&first)}) {
        s->ComponentsToHide = {Ptr<GameObject>(&close.gameObject())};
        s->ComponentsToShow = {Ptr<GameObject>(&brand.gameObject())};
    }
    plain.ComponentsToHide.emplace_back(&share.gameObject());
    first.ComponentsToHide.emplace_back(&shareFirst.gameObject());
    first.ShareObject = Ptr<GameObject>(&shareFirst.gameObject());
    first.ShareNormalObject = Ptr<GameObject>(&share.gameObject());
    OnClick(share, plain, &ShareOnSocialMedia::Share);
    // Keeps the type ShareFirstTimeOnMedia, so a Share declared there is the one called, even
    // where it is not virtual.
    shareFirst.onClick.AddListener([ref = Ptr<ShareFirstTimeOnMedia>(&first)] {
        if (auto* f = ref.get()) f->Share();
    });
    button.onClick.AddListener([ref = Ptr<GameObject>(&popup)] { Show(ref, true); });
}

void BuildRating(GameObject& canvas) {
    // Shown and hidden through its group, so it stays active (and silent) while hidden.
    ui::Image& panelImage = ui::CreatePopup("RatingPrompt", {1100.f, 620.f});
    GameObject& panel = panelImage.gameObject();
    // CreatePopup returns the panel's image; the popup's root is the parent, which also holds the
    // blocker. The canvas group goes on this root so that one switch covers the blocker and the
    // panel together.
    GameObject& prompt = *panel.Parent();
    prompt.FindChild("Blocker")->GetComponent<ui::Image>()->color = StylePack::Color("PopupBlocker");
    ui::Text& title = MenuKit::Caption(panel, "Title", "RateTitle", "Heading");
    title.color = StylePack::Color("Accent");
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {1000.f, 120.f});
    ui::Text& message = MenuKit::Caption(panel, "Message", "RateMessage", "Body");
    ui::RectOf(message.gameObject()).Stretch(60.f, 130.f, 60.f, 180.f);
    ui::CanvasGroup& group = ui::AddCanvasGroup(prompt);
    auto& rating = canvas.AddComponent<SimpleRatingSystem>();
    rating.QuestToCheck = RatingPromptMissions();
    rating.RatingCanvasGroup = Ptr<ui::CanvasGroup>(&group);
    // Comes after RatingCanvasGroup is set, since that is the group it switches. Hides the prompt
    // until the rating component asks for it.
    rating.ActiveCanvasGroup(false);
    // One answer of the prompt: its button's name, text key, horizontal place and the action it
    // runs.
    struct Choice {
        const char* Name;
        const char* Key;
        float X;
        void (SimpleRatingSystem::*Act)();
    };
    for (const Choice& c : {Choice{"RateNowButton", "RateNow", -330.f, &SimpleRatingSystem::RateNow},
                            Choice{"RateLaterButton", "RateLater", 0.f, &SimpleRatingSystem::RateLatter},
                            Choice{"NoRateButton", "NoRate", 330.f, &SimpleRatingSystem::NoRate}}) {
        // X also picks the style: the middle button is a full one, and the outer two are small
        // ones with the back sound. Comparing a float exactly works because X is a literal.
        // Centres 330 apart with a width of 300 leave gaps of 30.
        ui::Button& b = c.X == 0.f ? MenuKit::Button(panel, c.Name, c.Key)
                                   : MenuKit::SmallButton(panel, c.Name, c.Key, InterfaceSounds::Back);
        ui::RectOf(b.gameObject()).Place({0.5f, 0.f}, {300.f, 96.f}, {c.X, 50.f});
        OnClick(b, rating, c.Act);
    }
}

}  // namespace

namespace LiveScreens {

// A scene without a root named "MainMenu" is left unchanged. Each call adds a fresh set of buttons
// and popups, so call it once per loaded menu.
void AddToMainMenu(engine::Scene& scene) {
    GameObject* canvas = MenuKit::RootNamed(scene, "MainMenu");
    if (!canvas) return;
    // Lives until the function returns, so everything built below falls within it.
    engine::ConstructionScope scope;
    ui::Button& news = MenuKit::Button(*canvas, "NewsButton", "NewsButton");
    // The three buttons are 96 high and 104 apart (-212, -316, -420), which leaves 8 between them.
    ui::RectOf(news.gameObject()).Place({0.f, 0.5f}, {380.f, 96.f}, {230.f, -212.f});
    ui::Button& gift = MenuKit::Button(*canvas, "GiftCodeButton", "GiftCodeButton");
    ui::RectOf(gift.gameObject()).Place({0.f, 0.5f}, {380.f, 96.f}, {230.f, -316.f});
    ui::Button& profile = MenuKit::Button(*canvas, "ProfileButton", "ProfileButton");
    ui::RectOf(profile.gameObject()).Place({0.f, 0.5f}, {380.f, 96.f}, {230.f, -420.f});
    BuildNews(*canvas, news);
    BuildGift(*canvas, gift);
    BuildProfile(*canvas, profile);
    BuildRating(*canvas);
    // Works on the scene as a whole, so it comes last, when all the buttons exist.
    MenuKit::AddClickSounds(scene);
}

}  // namespace LiveScreens
