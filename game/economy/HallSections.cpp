// The hall's Hire section and Cauldron, laid out in the style pack's look.

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Mesh.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/TranslatedText.h"
#include "game/data/tables/GameData.h"
#include "game/economy/AssociationController.h"
#include "game/economy/AssociationScreen.h"
#include "game/economy/Cauldron.h"
#include "game/economy/HireSection.h"
#include "game/economy/ScreenKit.h"
#include "game/frontend/FirstHero.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/Tavern.h"
#include "game/heroes/TavernScreen.h"

namespace ui = engine::ui;
using engine::Ptr;
using ScreenKit::ClosablePopup;
using ScreenKit::Label;
using ScreenKit::OnClick;
using ScreenKit::Picture;

namespace AssociationScreen {
namespace {

// The hire stage shows only the offer it is given, never the party.
class HireStage : public ShowHeroAvatar {
public:
    // The empty override keeps the base class's own Start from running, so the avatars here come
    // from the InstantiateHero calls that SearchForNewHeroes makes.
    void Start() override {}
};

// Creates the 3D side of the hire section straight in the running scene: camera, light, ground
// disc, the hero's place and the stage component itself. Each call makes a new set of these
// objects, so it belongs in a builder that runs once per scene.
HireStage& Stage() {
    namespace gfx = engine::gfx;
    auto& rt = engine::Runtime::Get();
    // The templates come from the same hero table that the stage receives below, so a hero index
    // means the same hero in both.
    RegisterAvatarTemplates(GameData::Current().HeroDB());
    engine::GameObject& camera = rt.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<gfx::Camera>().FieldOfView = 34.f;
    // The avatar stands on the left third of the screen.
    camera.transform().SetPosition({2.6f, 1.3f, -7.f});
    // Camera and target share x = 2.6, so the view runs straight along z and the stage centre at x
    // = 0 falls to the left. The target is 0.3 lower over a distance of 7, which tilts the view
    // down by about 2.5 degrees.
    camera.transform().LookAt({2.6f, 1.f, 0.f});
    engine::GameObject& sun = rt.CreateObject("Sun");
    sun.AddComponent<gfx::DirectionalLight>();
    sun.transform().SetRotation(engine::EulerDegrees({50.f, -30.f, 0.f}));
    engine::GameObject& ground = rt.CreateObject("Ground");
    // Lowering the disc by 0.05, half its 0.1 thickness, brings the top face to y = 0 for a mesh
    // centred on its origin, level with the hero's place. A change of thickness needs a matching
    // change here.
    ground.transform().SetPosition({0.f, -0.05f, 0.f});
    ground.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Cylinder(1.6f, 0.1f, 48)),
                                           gfx::MakeMaterial(engine::palette::StoneDark, 2.f));
    engine::GameObject& place = rt.CreateObject("HeroPosition");
    // Half a turn about the up axis makes the place face negative z, the side where the camera
    // stands.
    place.transform().SetRotation(engine::RotationAboutUp(180.f));
    auto& stage = rt.CreateObject("HireStage").AddComponent<HireStage>();
    stage.HeroDb = &GameData::Current().HeroDB();
    // The list holds a single place, so there is room for one avatar. ShowHeroToUnlock therefore
    // clears the previous body before it puts up the next.
    stage.HeroPosition = {Ptr<engine::GameObject>(&place)};
    return stage;
}

// Builds the skill panel as two fixed grids of hidden buttons, active skills above passive ones,
// with one name and one description text below for the selected skill. Browsing creates no
// buttons: ShowHeroSkillsPreview hides them all and turns on as many as the hero needs.
PreviewSkillsInfo& SkillPreview(engine::GameObject& section, SearchForNewHeroes& hire) {
    ui::Image& panel = ui::CreatePanel(section, "SkillsPreview");
    ui::RectOf(panel.gameObject()).Place({0.f, 1.f}, {480.f, 880.f}, {760.f, -160.f});
    engine::GameObject& g = panel.gameObject();
    auto& preview = g.AddComponent<PreviewSkillsInfo>();
    preview.HeroDb = &GameData::Current().HeroDB();
    preview.SearchForNewHeroes = &hire;
    // Pass 0 builds the active block and pass 1 the passive one. The offsets stack them: the
    // active row starts at -75 and is 170 high, so it ends at -245, just above the passive title
    // at -250; the passive row ends at -475, above the skill name at -500.
    for (int passive = 0; passive < 2; ++passive) {
        ui::Text& title = MenuKit::Caption(g, passive ? "PassiveTitle" : "ActiveTitle", passive ? "PassiveSkills" : "ActiveSkills", "Body");
        title.color = StylePack::Color("Accent");
        title.RaycastTarget = false;
        ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {440.f, 50.f}, {0.f, passive ? -250.f : -20.f});
        engine::GameObject& row = ui::CreateUiObject(g, passive ? "PassiveSkillButtons" : "ActiveSkillButtons");
        ui::RectOf(row).Place({0.5f, 1.f}, {440.f, 170.f}, {0.f, passive ? -305.f : -75.f});
        auto& layout = row.AddComponent<ui::LayoutGroup>();
        layout.Kind = ui::LayoutKind::Grid;
        // Five cells fill a row: 5 * 78 + 4 * 10 = 430 of the 440 available. Ten buttons then make
        // two rows, 2 * 78 + 10 = 166 of 170, so a larger cell or more buttons also need a larger
        // row.
        layout.CellSize = {78.f, 78.f};
        layout.GridSpacing = {10.f, 10.f};
        // Ten is the limit for each kind. ShowHeroSkillsPreview leaves out the skills that find no
        // button in the list.
        for (int i = 0; i < 10; ++i) {
            ui::Image& face = ui::CreateImage(row, "Skill" + std::to_string(i), "", ui::Color::White());
            ui::Button& tap = face.gameObject().AddComponent<ui::Button>();
            ui::Image& mark = ui::CreateImage(face.gameObject(), "CheckMark", "ui.tile", StylePack::Color("Accent").WithAlpha(0.45f));
            // The mark covers the whole face, so it must let taps through to the button beneath
            // it.
            mark.RaycastTarget = false;
            ui::RectOf(mark.gameObject()).Stretch();
            mark.gameObject().SetActive(false);
            auto& button = face.gameObject().AddComponent<PreviewSkillInfoButton>();
            button.SkillIcon = &face;
            button.SkillCheckMark = &mark.gameObject();
            button.PreviewSkillsInfo = &preview;
            OnClick(tap, button, &PreviewSkillInfoButton::SelectThisSkill);
            // The button stays hidden until SetupSkillButton gives it a skill and switches it on.
            // Its mark has a separate switch, which SelectThisSkill turns on.
            face.gameObject().SetActive(false);
            (passive ? preview.PreviewPassiveSkillInfoButtons : preview.PreviewSkillInfoButtons).emplace_back(&button);
        }
    }
    ui::Text& name = Label(g, "SkillName", "", "Heading");
    name.color = StylePack::Color("Accent");
    name.BestFit = true;
    ui::RectOf(name.gameObject()).Place({0.5f, 1.f}, {440.f, 60.f}, {0.f, -500.f});
    ui::Text& info = Label(g, "SkillInfo", "", "Caption", ui::TextAnchor::UpperLeft);
    // The description starts 10 below the name, which ends at -560, and its 300 height ends at
    // -870, inside the panel's 880.
    ui::RectOf(info.gameObject()).Place({0.5f, 1.f}, {440.f, 300.f}, {0.f, -570.f});
    preview.SkillName = &name;
    preview.SkillInfo = &info;
    return preview;
}

}  // namespace

// Builds the hire section's widgets and hands them to the SearchForNewHeroes component, which does
// the work from then on. No offer is loaded here; the texts and icons stay blank until
// OpenCloseSection(true) picks a hero. NewHeroButton and HiddenWhileOpen are not set here, and the
// component's methods test both for null.
SearchForNewHeroes& BuildHireSection(engine::GameObject& section, AssociationController& hall) {
    TavernScreen::RegisterCardTemplates();
    auto& hire = section.AddComponent<SearchForNewHeroes>();
    hire.HeroDb = &GameData::Current().HeroDB();
    hire.AssociationController = &hall;
    // The stage is created in the scene and not under the section, so hiding the section does not
    // hide the avatar. That is why closing the section calls ClearAvatar.
    hire.HeroPositionTransform = &Stage();

    // The offer: above the avatar its class texts and icon, below it the browse buttons, the price
    // and the hire.
    ui::Image& classPanel = ui::CreatePanel(section, "ClassPanel");
    ui::RectOf(classPanel.gameObject()).Place({0.f, 1.f}, {700.f, 140.f}, {40.f, -160.f});
    engine::GameObject& top = classPanel.gameObject();
    ui::Image& icon = Picture(top, "HeroAvatarImage", "");
    ui::RectOf(icon.gameObject()).Place({0.f, 0.5f}, {110.f, 110.f}, {16.f, 0.f});
    ui::Text& className = Label(top, "ClassName", "", "Heading", ui::TextAnchor::MiddleLeft);
    className.color = StylePack::Color("Accent");
    // The texts begin at 140, clear of the icon, which spans 16 to 126, and their 550 width ends
    // at 690 of the panel's 700.
    ui::RectOf(className.gameObject()).Place({0.f, 1.f}, {550.f, 56.f}, {140.f, -10.f});
    ui::Text& classInfo = Label(top, "ClassInfo", "", "Caption", ui::TextAnchor::UpperLeft);
    ui::RectOf(classInfo.gameObject()).Place({0.f, 1.f}, {550.f, 70.f}, {140.f, -66.f});
    auto& typeInfo = top.AddComponent<HeroTypeInfo>();
    // Both texts start on the key "Empty". ShowHeroToUnlock replaces it through HeroTypeInfo,
    // which gets the translation components and not the plain texts.
    typeInfo.HeroTypeTranslationScript = &Translate(className, "Empty");
    typeInfo.HeroInfoTranslationScript = &Translate(classInfo, "Empty");

    ui::Image& offerPanel = ui::CreatePanel(section, "Offer");
    ui::RectOf(offerPanel.gameObject()).Place({0.f, 0.f}, {700.f, 140.f}, {40.f, 40.f});
    engine::GameObject& offer = offerPanel.gameObject();
    ui::Button& previous = MenuKit::SmallButton(offer, "PreviousButton", "Previous");
    // The offer bar's 700 width is fully shared out: Previous takes 20 to 170, Next 180 to 330,
    // the price 350 to 480, and Hire, set from the right edge, 480 to 680. Widening one of them
    // means moving its neighbours.
    ui::RectOf(previous.gameObject()).Place({0.f, 0.5f}, {150.f, 80.f}, {20.f, 0.f});
    ui::Button& next = MenuKit::SmallButton(offer, "NextButton", "Next");
    ui::RectOf(next.gameObject()).Place({0.f, 0.5f}, {150.f, 80.f}, {180.f, 0.f});
    // The caption is found as the button's first child, so both buttons must have a child; the
    // null test only covers a child without a text. BestFit lets longer translations fit the 150
    // wide buttons.
    for (ui::Button* b : {&previous, &next})
        if (auto* t = b->gameObject().FirstChild()->GetComponent<ui::Text>()) t->BestFit = true;
    engine::GameObject& price = ui::CreateUiObject(offer, "PriceRow");
    ui::RectOf(price).Place({0.f, 0.5f}, {130.f, 70.f}, {350.f, 0.f});
    ui::Image& diamond = Picture(price, "Icon", "currency/diamond");
    ui::RectOf(diamond.gameObject()).Place({0.f, 0.5f}, {54.f, 54.f});
    ui::Text& cost = Label(price, "NewHeroPrice", "", "Number", ui::TextAnchor::MiddleLeft);
    // The left inset of 64 leaves room for the 54 wide diamond and a gap of 10.
    ui::RectOf(cost.gameObject()).Stretch(64.f, 0.f, 0.f, 0.f);
    ui::Button& buy = MenuKit::Button(offer, "HireButton", "HireHero");
    ui::RectOf(buy.gameObject()).Place({1.f, 0.5f}, {200.f, 96.f}, {-20.f, 0.f});

    hire.PreviewSkillsInfo = &SkillPreview(section, hire);
    HeroStatsInfo& stats = TavernScreen::BuildHeroPanel(section, false, true);
    // The section has three columns with gaps of 20: offer 40 to 740, skills 760 to 1240, stats
    // 1260 to 1860.
    ui::RectOf(stats.gameObject()).Place({0.f, 1.f}, {600.f, 700.f}, {1260.f, -160.f});

    // ClosablePopup fills this pointer with the pop-up's close button. It has to be set before the
    // OnClick below dereferences it.
    ui::Button* closeHired = nullptr;
    engine::GameObject& hired = ClosablePopup("HeroUnlockedPanel", "HeroHired", "Empty", {800.f, 900.f}, &closeHired);
    engine::GameObject& hiredPanel = *hired.FindChild("Panel");
    // This pop-up shows an icon and stats in place of a message, so the message object, on the key
    // "Empty", is shrunk to 10 by 10 at the bottom edge, out of the way.
    ui::RectOf(*hiredPanel.FindChild("Message")).Place({0.5f, 0.f}, {10.f, 10.f});
    ui::Image& hiredIcon = Picture(hiredPanel, "HeroUnlockedImage", "");
    ui::RectOf(hiredIcon.gameObject()).Place({0.5f, 1.f}, {120.f, 120.f}, {0.f, -150.f});
    HeroStatsInfo& hiredStats = TavernScreen::BuildHeroPanel(hiredPanel, false, false);
    // The stats start 10 below the icon, which spans -150 to -270, and end at -760 in a panel 900
    // high.
    ui::RectOf(hiredStats.gameObject()).Place({0.5f, 1.f}, {600.f, 480.f}, {0.f, -280.f});
    // Closing has to go through this handler, because it also moves the section on: to another
    // offer, or back to the hall's main panel once every hireable hero is owned.
    OnClick(*closeHired, hire, &SearchForNewHeroes::CloseHeroUnlockedAlert);

    hire.HeroAvatarImage = &icon;
    hire.HeroTypeInfo = &typeInfo;
    hire.NewHeroPrice = &cost;
    hire.HeroUnlockedPanel = &hired;
    hire.HeroUnlockedImage = &hiredIcon;
    hire.HeroStatsInfoUnlockedPanel = &hiredStats;
    hire.DontHaveDiamondsPopUp = &ClosablePopup("DontHaveDiamondsPopUp", "NotEnoughDiamondsTitle", "NotEnoughDiamonds", {900.f, 460.f});
    hire.HeroStatsInfo = &stats;
    OnClick(previous, hire, &SearchForNewHeroes::SelectPreviousHero);
    OnClick(next, hire, &SearchForNewHeroes::SelectNextHero);
    OnClick(buy, hire, &SearchForNewHeroes::HireHero);
    return hire;
}

// Builds the Cauldron's widgets and hands them to the PotionStoreController, which reacts to the
// tabs, the potion grid and the two action buttons. Selling and brewing share the same grid and
// info panel; the tabs only call different methods of the store.
PotionStoreController& BuildCauldronSection(engine::GameObject& section) {
    auto& store = section.AddComponent<PotionStoreController>();
    const PotionsDb& potions = GameData::Current().PotionsDb();
    store.PotionsDb = &potions;
    store.GemsDb = &GameData::Current().GemsDb();

    engine::GameObject& tabs = ui::CreateUiObject(section, "Tabs");
    ui::RectOf(tabs).Place({0.f, 1.f}, {700.f, 80.f}, {40.f, -160.f});
    ui::Button& sale = MenuKit::SmallButton(tabs, "SaleTab", "CauldronSale");
    ui::RectOf(sale.gameObject()).Place({0.f, 0.5f}, {340.f, 80.f});
    ui::Button& brew = MenuKit::SmallButton(tabs, "BrewTab", "CauldronBrew");
    ui::RectOf(brew.gameObject()).Place({1.f, 0.5f}, {340.f, 80.f});
    OnClick(sale, store, &PotionStoreController::ShowPotionInStockToSell);
    OnClick(brew, store, &PotionStoreController::ShowPotionInStockToCreate);

    ui::Image& list = ui::CreatePanel(section, "Potions");
    // With a padding of 22, four cells fit across: 4 * 144 + 3 * 14 = 618 of 656, while a fifth
    // would need 776. Four rows fit the 741 left in height, so the panel holds 16 potions at this
    // cell size.
    ui::RectOf(list.gameObject()).Place({0.f, 1.f}, {700.f, 785.f}, {40.f, -255.f});
    auto& grid = list.gameObject().AddComponent<ui::LayoutGroup>();
    grid.Kind = ui::LayoutKind::Grid;
    grid.CellSize = {144.f, 144.f};
    grid.GridSpacing = {14.f, 14.f};
    grid.Pad = {22.f, 22.f, 22.f, 22.f};
    // One button is made for each potion in table order, so entry i of PotionItemButtons is the
    // button built for potion i.
    for (int i = 0; i < potions.Potions.Count(); ++i) {
        ui::Image& face = ui::CreateImage(list.gameObject(), "Potion" + std::to_string(i), "ui.tile", StylePack::Color("Field"));
        ui::Button& tap = face.gameObject().AddComponent<ui::Button>();
        face.gameObject().AddComponent<PlaySoundButton>();
        ui::Image& icon = Picture(face.gameObject(), "Icon", "");
        ui::RectOf(icon.gameObject()).Stretch(14.f, 14.f, 14.f, 14.f);
        ui::Image& mark = ui::CreateImage(face.gameObject(), "CheckMark", "ui.tile", StylePack::Color("Accent").WithAlpha(0.4f));
        // The mark lies over the whole face and would otherwise take the taps meant for the
        // button. Unlike the skill marks, it is not switched off here.
        mark.RaycastTarget = false;
        ui::RectOf(mark.gameObject()).Stretch();
        auto& button = face.gameObject().AddComponent<PotionItemButton>();
        button.Icon = &icon;
        button.CheckMark = &mark.gameObject();
        OnClick(tap, button, &PotionItemButton::SelectThisPotion);
        store.PotionItemButtons.emplace_back(&button);
    }

    ui::Image& info = ui::CreatePanel(section, "PotionInfo");
    ui::RectOf(info.gameObject()).Place({0.f, 1.f}, {600.f, 420.f}, {760.f, -160.f});
    engine::GameObject& g = info.gameObject();
    ui::Text& name = Label(g, "PotionName", "", "Heading");
    name.color = StylePack::Color("Accent");
    name.BestFit = true;
    ui::RectOf(name.gameObject()).Place({0.5f, 1.f}, {540.f, 64.f}, {0.f, -24.f});
    ui::Text& description = Label(g, "PotionDescription", "", "Caption", ui::TextAnchor::UpperLeft);
    ui::RectOf(description.gameObject()).Place({0.5f, 1.f}, {540.f, 150.f}, {0.f, -100.f});
    ui::Text& inStock = Label(g, "InStockSelectedPotion", "0", "Number", ui::TextAnchor::MiddleRight);
    // Caption and count share one line, 110 above the panel's bottom: the caption runs from 30 to
    // 390, and the count, aligned right, from 450 to 570.
    ui::RectOf(inStock.gameObject()).Place({1.f, 0.f}, {120.f, 60.f}, {-30.f, 110.f});
    ui::Text& inStockCaption = MenuKit::Caption(g, "InStockCaption", "InStock", "Body");
    inStockCaption.Alignment = ui::TextAnchor::MiddleLeft;
    inStockCaption.color = StylePack::Color("MutedText");
    ui::RectOf(inStockCaption.gameObject()).Place({0.f, 0.f}, {360.f, 60.f}, {30.f, 110.f});
    // The store receives this whole row as its BuyButton, so switching that off also removes the
    // coin and the price. The brew button occupies the same strip at the bottom of the panel, 16
    // to 106 against the row's 14 to 110, so the two would overlap if both were visible.
    engine::GameObject& buyRow = ui::CreateUiObject(g, "BuyButton");
    ui::RectOf(buyRow).Place({0.5f, 0.f}, {540.f, 96.f}, {0.f, 14.f});
    ui::Button& buy = MenuKit::Button(buyRow, "Button", "Buy");
    ui::RectOf(buy.gameObject()).Place({1.f, 0.5f}, {280.f, 90.f});
    ui::Image& coin = Picture(buyRow, "Icon", "currency/coin");
    ui::RectOf(coin.gameObject()).Place({0.f, 0.5f}, {54.f, 54.f}, {20.f, 0.f});
    ui::Text& price = Label(buyRow, "PriceText", "", "Number", ui::TextAnchor::MiddleLeft);
    ui::RectOf(price.gameObject()).Place({0.f, 0.5f}, {160.f, 60.f}, {84.f, 0.f});
    ui::Button& create = MenuKit::Button(g, "CreatePotionButton", "Brew");
    ui::RectOf(create.gameObject()).Place({0.5f, 0.f}, {300.f, 90.f}, {0.f, 16.f});
    // This relies on MenuKit::Button placing an Image on the button's own object; the result is
    // dereferenced without a test.
    create.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Good");
    OnClick(buy, store, &PotionStoreController::BuyPotion);
    OnClick(create, store, &PotionStoreController::CreateNewPotion);

    // The three ingredients with their counts, frames and missing marks.
    ui::Image& needs = ui::CreatePanel(section, "Ingredients");
    // The panel starts 20 below the potion info, which ends at -160 - 420 = -580.
    ui::RectOf(needs.gameObject()).Place({0.f, 1.f}, {600.f, 300.f}, {760.f, -600.f});
    // The group gives the store one handle for the title, slots and counts together.
    ui::CanvasGroup& group = ui::AddCanvasGroup(needs.gameObject());
    ui::Text& title = MenuKit::Caption(needs.gameObject(), "Title", "Ingredients", "Body");
    title.color = StylePack::Color("Accent");
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {540.f, 50.f}, {0.f, -14.f});
    // The parts of one ingredient slot that the store needs. The pointers only refer to the
    // scene's objects; they own nothing.
    struct Slot {
        ui::Image* Border;
        ui::Image* Icon;
        ui::Text* Count;
        engine::GameObject* Missing;
    };
    // Builds one ingredient slot at x, measured from the panel's centre. The border is a full tile
    // with the back inset by 8 on top, so only a rim of 8 shows and tinting the border colours
    // just that rim.
    auto slot = [&](const char* nm, float x) {
        ui::Image& border = ui::CreateImage(needs.gameObject(), nm, "ui.tile", ui::Color::White());
        border.RaycastTarget = false;
        ui::RectOf(border.gameObject()).Place({0.5f, 1.f}, {150.f, 150.f}, {x, -76.f});
        ui::Image& inner = ui::CreateImage(border.gameObject(), "Back", "ui.tile", StylePack::Color("Field"));
        inner.RaycastTarget = false;
        ui::RectOf(inner.gameObject()).Stretch(8.f, 8.f, 8.f, 8.f);
        ui::Image& icon = Picture(border.gameObject(), "Icon", "");
        ui::RectOf(icon.gameObject()).Stretch(20.f, 20.f, 20.f, 20.f);
        ui::Image& missing = Picture(border.gameObject(), "NotInStock", "status/heal-reduction");
        // The missing mark is created after the icon, so it is drawn over it, in the slot's top
        // left corner.
        ui::RectOf(missing.gameObject()).Place({0.f, 1.f}, {48.f, 48.f}, {4.f, -4.f});
        // The count belongs to the panel and not to the border. It is placed from the panel's
        // bottom edge with the same x, which keeps it under its slot and leaves a gap of 10
        // between them.
        ui::Text& count = Label(needs.gameObject(), std::string(nm) + "Count", "0", "Number");
        ui::RectOf(count.gameObject()).Place({0.5f, 0.f}, {150.f, 50.f}, {x, 14.f});
        return Slot{&border, &icon, &count, &missing.gameObject()};
    };
    // Slots 150 wide with centres 185 apart leave gaps of 35 and span 520 of the panel's 600.
    Slot first = slot("FirstPotion", -185.f), second = slot("SecondPotion", 0.f), gem = slot("Gem", 185.f);
    // The store's field names do not follow the slot numbers: FirstPotionIngredient2 is the icon
    // of the second potion, and SecondIngredient is the icon of the gem, in the third slot. Check
    // each pair when changing these lines, since a swap would still compile.
    store.FirstIngredientBorder = first.Border, store.FirstPotionIngredient = first.Icon;
    store.InStockPotion1 = first.Count, store.NotInStock1 = first.Missing;
    store.SecondIngredientBorder = second.Border, store.FirstPotionIngredient2 = second.Icon;
    store.InStockPotion2 = second.Count, store.NotInStock2 = second.Missing;
    store.ThirdIngredientBorder = gem.Border, store.SecondIngredient = gem.Icon;
    store.InStockGem = gem.Count, store.NotInStock3 = gem.Missing;

    engine::GameObject& obtained = ClosablePopup("NewPotionInfo", "PotionObtained", "Empty", {900.f, 620.f});
    engine::GameObject& obtainedPanel = *obtained.FindChild("Panel");
    ui::RectOf(*obtainedPanel.FindChild("Message")).Place({0.5f, 0.f}, {10.f, 10.f});
    // The component sits on the inner panel, but its Panel field gets the whole pop-up, so acting
    // on that field affects everything the pop-up contains.
    auto& newPotion = obtainedPanel.AddComponent<NewPotionInfo>();
    ui::Image& potionIcon = Picture(obtainedPanel, "PotionIcon", "");
    ui::RectOf(potionIcon.gameObject()).Place({0.5f, 1.f}, {150.f, 150.f}, {0.f, -120.f});
    ui::Text& potionName = Label(obtainedPanel, "PotionNameText", "", "Heading");
    ui::RectOf(potionName.gameObject()).Place({0.5f, 1.f}, {800.f, 60.f}, {0.f, -280.f});
    ui::Text& potionInfo = Label(obtainedPanel, "PotionDescriptionText", "", "Caption");
    // Icon, name and description are stacked from the top: -120 to -270, -280 to -340 and -345 to
    // -455, inside a height of 620.
    ui::RectOf(potionInfo.gameObject()).Place({0.5f, 1.f}, {800.f, 110.f}, {0.f, -345.f});
    newPotion.PotionIcon = &potionIcon;
    newPotion.PotionNameText = &potionName;
    newPotion.PotionDescriptionText = &potionInfo;
    newPotion.Panel = &obtained;

    store.PotionName = &name;
    store.PotionDescription = &description;
    store.BuyButton = &buyRow;
    store.PriceText = &price;
    store.CreatePotionButton = &create;
    store.IngredientsToConsumePanel = &group;
    store.InStockSelectedPotion = &inStock;
    store.NewPotionInfo = &newPotion;
    store.NeedMoreCoins = &ClosablePopup("NeedMoreCoins", "NotEnoughCoinsTitle", "NotEnoughCoins", {900.f, 460.f});
    return store;
}

}  // namespace AssociationScreen
