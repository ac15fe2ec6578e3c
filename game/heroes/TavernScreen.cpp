/*
 * Builds the tavern in code and hands the finished widgets to the components that run it.
 * AddToMainMenu starts from the menu's panel, adds a control there, sets up the avatar stage, then
 * lays a hidden canvas with a tab strip, the team tab, the other two tabs and the quit pop-up, and
 * binds the clicks last, once ManageTavernMenu knows its parts. One canvas group ties it together:
 * ManageTavernMenu receives it, and TavernBackdrop watches its alpha to hide or restore the rest
 * of the menu. The panel builders, stat rows and card templates outside the unnamed namespace
 * serve other hero screens too, and templates must be registered before a component spawns from
 * them by name.
 */
#include "game/heroes/TavernScreen.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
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
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/records/TranslatedText.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ItemCards.h"
#include "game/heroes/Tavern.h"
#include "game/heroes/TavernKit.h"
#include "game/heroes/TavernTabs.h"

namespace ui = engine::ui;

namespace TavernScreen {
namespace {

using TavernKit::Label;
using TavernKit::OnClick;
using TavernKit::Picture;
using TavernKit::RarityPalette;

// Everything on the main menu's canvas but its button panel hides while the tavern shows (the
// avatars stand behind it), and comes back as it was when the tavern closes.
class TavernBackdrop : public engine::Component {
public:
    // Both are weak handles that Update checks each time, since either canvas can be destroyed
    // before this component stops running.
    engine::Ptr<ui::CanvasGroup> Tavern;
    engine::Ptr<engine::GameObject> MenuCanvas;
    // Polls the group's alpha and acts just on a change: hiding_ remembers which side of 0.5 was
    // handled last, so the child list is walked once per opening and once per closing, not each
    // frame. A group halfway through a fade still falls clearly on one side.
    void Update() override {
        auto* t = Tavern.get();
        auto* canvas = MenuCanvas.get();
        if (!t || !canvas) return;
        const bool tavernShown = t->Alpha() >= 0.5f;
        if (tavernShown && !hiding_) {
            for (engine::GameObject* child : canvas->Children())
                if (child->Name() != "Menu" && child->ActiveSelf()) {
                    // A child that was already inactive is neither touched nor recorded, so
                    // closing the tavern does not switch on something the menu had hidden itself.
                    // Recording has to go with hiding, as hidden_ is the sole list the return trip
                    // reads.
                    child->SetActive(false);
                    hidden_.emplace_back(child);
                }
            // Set after a single pass, so a child added or switched on while the tavern shows
            // stays visible until the next opening.
            hiding_ = true;
        } else if (!tavernShown && hiding_) {
            // A recorded child may have been destroyed meanwhile, hence the check on each handle.
            for (auto& h : hidden_)
                if (auto* g = h.get()) g->SetActive(true);
            // Without this, the next closing would also reactivate children recorded in an earlier
            // round, even if the menu had hidden them since.
            hidden_.clear();
            hiding_ = false;
        }
    }

private:
    // True from the pass that hid the children until the pass that restored them; hidden_ has
    // entries only in that span.
    bool hiding_ = false;
    std::vector<engine::Ptr<engine::GameObject>> hidden_;
};

// Registers the builder of one hero button under HeroButtonTemplate. The check at the top lets the
// menu be built again without registering the name twice, and the builder captures nothing, so it
// does not depend on this call's locals.
void RegisterHeroButton() {
    if (engine::Templates::Has(HeroButtonTemplate)) return;
    engine::Templates::Register(HeroButtonTemplate, [](engine::GameObject& root) {
        ui::RectOf(root).SizeDelta = {210.f, 270.f};
        ui::Image& face = root.AddComponent<ui::Image>();
        face.SpriteName = "ui.panel";
        face.color = StylePack::Color("Field");
        ui::Button& tap = root.AddComponent<ui::Button>();
        root.AddComponent<PlaySoundButton>();
        // Made with CreateImage because Picture would also preserve the sprite's aspect, while
        // this tint has to fill the whole 210 by 270 face. Its raycasts are turned off by hand so
        // that a click on a marked hero still reaches the button underneath.
        ui::Image& marked = ui::CreateImage(root, "Marked", "ui.tile", StylePack::Color("Accent").WithAlpha(0.45f));
        marked.RaycastTarget = false;
        ui::RectOf(marked.gameObject()).Stretch();
        marked.gameObject().SetActive(false);
        ui::Image& avatar = Picture(root, "Avatar", "");
        ui::RectOf(avatar.gameObject()).Place({0.5f, 1.f}, {116.f, 116.f}, {0.f, -34.f});
        ui::Text& name = Label(root, "Name", "", "Caption");
        name.BestFit = true;
        ui::RectOf(name.gameObject()).Place({0.5f, 0.f}, {190.f, 44.f}, {0.f, 76.f});
        ui::Text& level = Label(root, "Level", "", "Number");
        level.color = StylePack::Color("Accent");
        ui::RectOf(level.gameObject()).Place({0.f, 1.f}, {56.f, 40.f}, {8.f, -8.f});
        // ToParty and ToStock lie on the same spot in the upper right corner and both start
        // hidden; showing the two together would draw one over the other.
        ui::Image& toParty = Picture(root, "ToParty", "status/attack-up");
        ui::RectOf(toParty.gameObject()).Place({1.f, 1.f}, {48.f, 48.f}, {-8.f, -8.f});
        toParty.gameObject().SetActive(false);
        ui::Image& toStock = Picture(root, "ToStock", "status/attack-down");
        ui::RectOf(toStock.gameObject()).Place({1.f, 1.f}, {48.f, 48.f}, {-8.f, -8.f});
        toStock.gameObject().SetActive(false);
        // A second button inside the first: a tap on the face selects the hero, a tap here runs
        // AddRemoveAction instead.
        ui::Button& move = MenuKit::SmallButton(root, "MoveButton", "MoveHero");
        ui::RectOf(move.gameObject()).Place({0.5f, 0.f}, {170.f, 56.f}, {0.f, 12.f});

        // Added once the pieces exist, so its fields can point straight at them. The clicks are
        // bound after the fields are filled.
        auto& button = root.AddComponent<HeroSelectButton>();
        button.HeroName = &name;
        button.HeroLevel = &level;
        button.HeroAvatar = &avatar;
        button.Marked = &marked.gameObject();
        button.ToPartyImage = &toParty.gameObject();
        button.ToStockImage = &toStock.gameObject();
        OnClick(tap, button, &HeroSelectButton::SelectButton);
        OnClick(move, button, &HeroSelectButton::AddRemoveAction);
    });
}

// Builds the pieces both card templates share on an empty root and returns pointers to them, which
// the caller copies into its card's Face. The root's Button gets no listener here, because the two
// card types run different methods; the caller must bind it.
CardFace BuildCardFace(engine::GameObject& root) {
    ui::RectOf(root).SizeDelta = {180.f, 180.f};
    CardFace face;
    // The rarity tint shows as a ring round the border.
    ui::Image& back = root.AddComponent<ui::Image>();
    // This image fills the 180 by 180 card and the border over it is inset by 10 on each side,
    // leaving 160 by 160, so a ring 10 wide of this colour stays visible.
    back.CornerRadius = 18.f;
    root.AddComponent<ui::Button>();
    root.AddComponent<PlaySoundButton>();
    ui::Image& border = Picture(root, "Border", "ui.tile");
    ui::RectOf(border.gameObject()).Stretch(10.f, 10.f, 10.f, 10.f);
    // Picture preserves the aspect by default; turned off so the border fills its rectangle and
    // the ring keeps an even width.
    border.PreserveAspect = false;
    ui::Image& icon = Picture(root, "Icon", "");
    ui::RectOf(icon.gameObject()).Stretch(24.f, 24.f, 24.f, 24.f);
    ui::Image& mark = Picture(root, "Mark", "ui.tile", StylePack::Color("Accent").WithAlpha(0.4f));
    ui::RectOf(mark.gameObject()).Stretch();
    ui::Image& equipped = Picture(root, "Equipped", "star/full");
    ui::RectOf(equipped.gameObject()).Place({0.f, 1.f}, {44.f, 44.f}, {8.f, -8.f});
    ui::Image& other = Picture(root, "EquippedOnOtherMember", "icon/hero/other", ui::Color::White());
    ui::RectOf(other.gameObject()).Place({0.f, 0.f}, {44.f, 44.f}, {8.f, 8.f});
    other.gameObject().SetActive(false);
    ui::Image& badge = Picture(root, "Upgrade", "medal/silver");
    ui::RectOf(badge.gameObject()).Place({1.f, 1.f}, {60.f, 60.f}, {-6.f, -6.f});
    // A child of the badge, so hiding the badge takes its number along.
    ui::Text& number = Label(badge.gameObject(), "Number", "0", "Number");
    number.Shadow = true;
    ui::RectOf(number.gameObject()).Stretch();
    face.ItemBackGround = &back;
    face.SpriteBorder = &border;
    face.ItemIcon = &icon;
    face.Mark = &mark.gameObject();
    face.Equipped = &equipped.gameObject();
    face.EquippedOnOtherMember = &other.gameObject();
    face.UpgradeImage = &badge;
    face.CurrentUpgradeText = &number;
    face.FullUpgrade = "medal/gold";
    face.NormalUpgrade = "medal/silver";
    // Both arrays are indexed in the order Common, Rare, Epic, Legendary. The four sprites are the
    // same, so it is the colour that tells the rarities apart; a reordering of the palette would
    // change the tint of each card.
    face.RarityColors = RarityPalette();
    face.RaritySprites = {"ui.tile", "ui.tile", "ui.tile", "ui.tile"};
    return face;
}

// The column that holds StatRow's rows; top is the height kept free for the panel's header. The
// name "Stats" matters, because BuildEquipmentTab looks up "Stats/Price" by path. The side insets
// leave 520 of a 600 wide panel, less than the 560 a row asks for, so the layout is set to control
// the width.
engine::GameObject& Rows(engine::GameObject& parent, float top) {
    engine::GameObject& rows = ui::CreateUiObject(parent, "Stats");
    ui::RectOf(rows).Stretch(40.f, 30.f, 40.f, top);
    auto& layout = rows.AddComponent<ui::LayoutGroup>();
    layout.Spacing = 6.f;
    layout.ControlChildWidth = true;
    return rows;
}

ui::Button& Tab(engine::GameObject& bar, const char* name, const char* key) {
    ui::Button& b = MenuKit::Button(bar, name, key);
    ui::RectOf(b.gameObject()).SizeDelta = {300.f, 88.f};
    return b;
}

// A framed list of hero buttons: its title, its counter and the control that moves the marked hero out.
struct HeroList {
    // Plain pointers into the panel that ListPanel has just built; they are meant for wiring
    // during construction and do not keep or track the objects.
    engine::GameObject* Panel = nullptr;
    ui::Text* Counter = nullptr;
    ui::Button* Move = nullptr;
};

// Builds the frame without placing it or binding its button, since the team and box lists differ
// in both; the caller must do the two. The counter starts at 250, where the 220 wide title that
// begins at 30 ends.
HeroList ListPanel(engine::GameObject& parent, const char* name, const char* titleKey, const char* counterName,
                   const char* moveName, const char* moveKey) {
    ui::Image& panel = ui::CreatePanel(parent, name);
    ui::Text& title = MenuKit::Caption(panel.gameObject(), "Title", titleKey, "Heading");
    title.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {220.f, 60.f}, {30.f, -20.f});
    ui::Text& counter = Label(panel.gameObject(), counterName, "0/0", "Number");
    counter.color = StylePack::Color("Accent");
    ui::RectOf(counter.gameObject()).Place({0.f, 1.f}, {120.f, 60.f}, {250.f, -20.f});
    ui::Button& move = MenuKit::SmallButton(panel.gameObject(), moveName, moveKey);
    ui::RectOf(move.gameObject()).Place({1.f, 1.f}, {260.f, 64.f}, {-24.f, -18.f});
    return {&panel.gameObject(), &counter, &move};
}

// The 3D stage the avatars stand on, seen by the scene's camera.
std::vector<engine::Ptr<engine::GameObject>> AvatarStage() {
    namespace gfx = engine::gfx;
    // These objects are created through the runtime and not under the tavern's canvas, so hiding
    // the canvas group does not hide the stage.
    auto& rt = engine::Runtime::Get();
    engine::GameObject& camera = rt.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<gfx::Camera>().FieldOfView = 34.f;
    // The avatars stand to the left of the screen, beside the team and box lists.
    camera.transform().SetPosition({3.8f, 1.5f, -10.f});
    // The camera and its target share x 3.8, so the view runs straight along z and the avatars
    // around x 0 fall off centre. Changing one x without the other would turn the view instead of
    // shifting it.
    camera.transform().LookAt({3.8f, 1.f, 0.f});
    engine::GameObject& sun = rt.CreateObject("Sun");
    sun.AddComponent<gfx::DirectionalLight>();
    sun.transform().SetRotation(engine::EulerDegrees({50.f, -30.f, 0.f}));
    engine::GameObject& ground = rt.CreateObject("Ground");
    // Lowered by half the cylinder's height of 0.1, which puts the top of a disc centred on its
    // origin at y 0, the height the avatars' places use.
    ground.transform().SetPosition({0.f, -0.05f, 0.f});
    ground.AddComponent<gfx::MeshRenderer>(gfx::Share(gfx::shapes::Cylinder(4.f, 0.1f, 48)),
                                           gfx::MakeMaterial(engine::palette::StoneDark, 2.f));
    std::vector<engine::Ptr<engine::GameObject>> places;
    // The order is the party's order: place 0 is the middle one and also stands 0.4 nearer to the
    // camera, places 1 and 2 are 1.05 to either side of it. ShowHeroAvatar receives the places in
    // this order.
    const float xs[3] = {0.f, -1.05f, 1.05f};
    for (int p = 0; p < 3; ++p) {
        engine::GameObject& place = rt.CreateObject("HeroPosition" + std::to_string(p));
        place.transform().SetPosition({xs[p], 0.f, p == 0 ? -0.4f : 0.f});
        // Half a turn makes a model that faces +z look towards the camera, which stands at z -10.
        place.transform().SetRotation(engine::RotationAboutUp(180.f));
        places.emplace_back(&place);
    }
    return places;
}

}  // namespace

// Three columns share the row. At a width of 560 the name takes 0 to 300, the number 300 to 440
// and the difference 440 to 560. Without a difference the number reaches the right edge, unless
// plusColumn keeps that space empty so that the numbers of neighbouring rows stay in line.
ui::Text& StatRow(engine::GameObject& rows, const char* name, const char* key, ui::Text** plus, bool plusColumn) {
    engine::GameObject& row = ui::CreateUiObject(rows, name);
    ui::RectOf(row).SizeDelta = {560.f, 58.f};
    ui::Text& caption = MenuKit::Caption(row, "Name", key, "Body");
    caption.Alignment = ui::TextAnchor::MiddleLeft;
    caption.color = StylePack::Color("MutedText");
    ui::RectOf(caption.gameObject()).Stretch(0.f, 0.f, 260.f, 0.f);
    ui::Text& value = Label(row, "Value", "0", "Number", ui::TextAnchor::MiddleRight);
    ui::RectOf(value.gameObject()).Stretch(300.f, 0.f, plus || plusColumn ? 120.f : 0.f, 0.f);
    // Null means the caller wants no difference label; then none is created and nothing is
    // written.
    if (plus) {
        ui::Text& p = Label(row, "Plus", "", "Number", ui::TextAnchor::MiddleRight);
        ui::RectOf(p.gameObject()).Stretch(440.f, 0.f, 0.f, 0.f);
        *plus = &p;
    }
    return value;
}

// Builds the panel and fills the fields of its HeroStatsInfo, but leaves the panel's position and
// size to the caller. With a flag off, the matching field of the info is simply not set here, so
// code that uses it has to cope with that.
HeroStatsInfo& BuildHeroPanel(engine::GameObject& parent, bool withSkillPoints, bool withClassInfo) {
    ui::Image& panel = ui::CreatePanel(parent, "HeroStats");
    engine::GameObject& g = panel.gameObject();
    auto& info = g.AddComponent<HeroStatsInfo>();
    ui::Image& type = Picture(g, "HeroType", "");
    ui::RectOf(type.gameObject()).Place({0.f, 1.f}, {96.f, 96.f}, {36.f, -36.f});
    ui::Text& name = Label(g, "HeroName", "", "Heading", ui::TextAnchor::MiddleLeft);
    name.BestFit = true;
    ui::RectOf(name.gameObject()).Place({0.f, 1.f}, {400.f, 60.f}, {156.f, -36.f});
    ui::Text& level = Label(g, "HeroLevel", "", "Body", ui::TextAnchor::MiddleLeft);
    level.color = StylePack::Color("Accent");
    ui::RectOf(level.gameObject()).Place({0.f, 1.f}, {400.f, 44.f}, {156.f, -94.f});
    // Where the stat rows begin, counted from the panel's top. The class text spans 150 to 240, so
    // with it the rows move down from 170 to 260.
    float top = 170.f;
    if (withClassInfo) {
        ui::Text& cls = Label(g, "ClassInfo", "", "Caption");
        cls.color = StylePack::Color("MutedText");
        ui::RectOf(cls.gameObject()).Place({0.5f, 1.f}, {520.f, 90.f}, {0.f, -150.f});
        info.HeroInfoTranslationComponent = &Translate(cls, "Empty");
        top = 260.f;
    }
    engine::GameObject& rows = Rows(g, top);
    // StatRow hands each difference label back through a plain pointer; they are passed on to the
    // info after the rows are built.
    ui::Text *lifePlus = nullptr, *attackPlus = nullptr, *magicPlus = nullptr, *defPlus = nullptr, *magicDefPlus = nullptr;
    info.Life = &StatRow(rows, "Life", "StatLife", &lifePlus);
    info.Attack = &StatRow(rows, "Attack", "StatAttack", &attackPlus);
    info.MagicAttack = &StatRow(rows, "MagicAttack", "StatMagicAttack", &magicPlus);
    info.Def = &StatRow(rows, "Def", "StatDefense", &defPlus);
    info.MagicDef = &StatRow(rows, "MagicDef", "StatMagicDefense", &magicDefPlus);
    // Passes no label but asks for the free column, so the skill points line up with the numbers
    // above, which do have a difference beside them.
    if (withSkillPoints) info.HeroSkillPoints = &StatRow(rows, "SkillPoints", "SkillPoints", nullptr, true);
    info.LifePlus = lifePlus;
    info.AttackPlus = attackPlus;
    info.MagicAttackPlus = magicPlus;
    info.DefPlus = defPlus;
    info.MagicDefPlus = magicDefPlus;
    info.HeroName = &name;
    info.HeroLevel = &level;
    info.HeroTypeSprite = &type;
    info.PlusColor = StylePack::Color("Good");
    info.NegativePlusColor = StylePack::Color("Bad");
    return info;
}

// The item counterpart of BuildHeroPanel, also placed by the caller. Its rows ask for no
// difference column, so the numbers reach the right edge.
WeaponStatsInfo& BuildItemPanel(engine::GameObject& parent) {
    ui::Image& panel = ui::CreatePanel(parent, "ItemStats");
    engine::GameObject& g = panel.gameObject();
    auto& info = g.AddComponent<WeaponStatsInfo>();
    ui::Text& name = Label(g, "ItemName", "", "Heading");
    name.BestFit = true;
    ui::RectOf(name.gameObject()).Place({0.5f, 1.f}, {520.f, 64.f}, {0.f, -30.f});
    info.WeaponName = &name;
    info.WeaponNameTranslation = &Translate(name, "Empty");
    engine::GameObject& rows = Rows(g, 116.f);
    info.Life = &StatRow(rows, "Life", "StatLife", nullptr);
    info.Attack = &StatRow(rows, "Attack", "StatAttack", nullptr);
    info.MagicAttack = &StatRow(rows, "MagicAttack", "StatMagicAttack", nullptr);
    info.Def = &StatRow(rows, "Def", "StatDefense", nullptr);
    info.MagicDef = &StatRow(rows, "MagicDef", "StatMagicDefense", nullptr);
    info.Price = &StatRow(rows, "Price", "StatPrice", nullptr);
    // Replaces the "0" that StatRow starts with, so that no price shows until one is set.
    info.Price->SetText("");
    engine::GameObject& sockets = ui::CreateUiObject(rows, "Sockets");
    ui::RectOf(sockets).SizeDelta = {560.f, 80.f};
    for (int i = 0; i < 2; ++i) {
        ui::Image& gem = Picture(sockets, "Gem" + std::to_string(i), "");
        ui::RectOf(gem.gameObject()).Place({0.5f, 0.5f}, {72.f, 72.f}, {i == 0 ? -50.f : 50.f, 0.f});
        gem.gameObject().SetActive(false);
        // Index 0 is the left socket and 1 the right. Each is 72 wide and centred 50 from the
        // middle, which leaves 28 between them, and both start hidden.
        info.GemsImage.emplace_back(&gem);
    }
    info.CategoryColors = RarityPalette();
    return info;
}

// Can be called by each screen that shows cards: the two names are checked separately, so a
// repeated call changes nothing and one existing template does not stop the other.
void RegisterCardTemplates() {
    if (!engine::Templates::Has("ItemComponent"))
        engine::Templates::Register("ItemComponent", [](engine::GameObject& root) {
            CardFace face = BuildCardFace(root);
            auto& card = root.AddComponent<ItemComponent>();
            card.Face = face;
            // Created after the shared face, so it lies over the whole card, and made with
            // Picture, so clicks still get through to the button. The other template has no such
            // veil.
            ui::Image& cant = Picture(root, "CantUseItem", "", StylePack::Color("Bad").WithAlpha(0.5f));
            ui::RectOf(cant.gameObject()).Stretch();
            cant.gameObject().SetActive(false);
            card.CantUseItem = &cant;
            // The lookup is dereferenced without a check and relies on BuildCardFace having put a
            // Button on the root.
            OnClick(*root.GetComponent<ui::Button>(), card, &ItemComponent::SelectItem);
        });
    if (!engine::Templates::Has("ItemComponentItem"))
        engine::Templates::Register("ItemComponentItem", [](engine::GameObject& root) {
            CardFace face = BuildCardFace(root);
            auto& card = root.AddComponent<ItemComponentItem>();
            card.Face = face;
            OnClick(*root.GetComponent<ui::Button>(), card, &ItemComponentItem::SelectItem);
        });
}

ui::Button* AddHeroMenuButton(const char* name, const char* key, int siblingIndex) {
    engine::GameObject* mainCanvas = nullptr;
    // A menu waiting to be destroyed can still be among the objects, so it is skipped, as is
    // anything with a parent. If several roots match, the last one found is used.
    for (engine::GameObject* g : engine::Runtime::Get().AllObjects())
        if (!g->Parent() && !g->IsDestroyQueued() && g->Name() == "MainMenu") mainCanvas = g;
    engine::GameObject* menu = mainCanvas ? mainCanvas->FindChild("Menu") : nullptr;
    if (!menu) return nullptr;
    ui::Button& open = MenuKit::Button(*menu, name, key);
    open.gameObject().SetSiblingIndex(siblingIndex);
    // The panel grows downwards by the new button, its top staying under the title; its margins
    // and gaps tighten so that five buttons still end above the screen's edge.
    ui::RectTransform& rect = ui::RectOf(*menu);
    // The panel's top edge, taken before its height changes. With pivot 0.5, y 0 and height 400 it
    // is 200; at a new height of 500 the last step sets y to 200 - 250 = -50, and the top is still
    // 200.
    const float top = rect.AnchoredPosition.y + rect.SizeDelta.y * (1.f - rect.Pivot.y);
    if (auto* layout = menu->GetComponent<ui::LayoutGroup>()) {
        layout->Pad.Top = layout->Pad.Bottom = 32.f;
        layout->Spacing = 16.f;
        float height = layout->Pad.Top + layout->Pad.Bottom;
        for (engine::GameObject* child : menu->Children()) height += ui::RectOf(*child).SizeDelta.y;
        // There is one gap fewer than there are children: five buttons add 4 * 16 = 64, on top of
        // the two margins of 32.
        height += layout->Spacing * static_cast<float>(std::max(menu->ChildCount() - 1, 0));
        rect.SizeDelta.y = height;
    }
    rect.AnchoredPosition.y = top - rect.SizeDelta.y * (1.f - rect.Pivot.y);
    // Decided once, while the menu is built; without user data the button stays hidden. It is
    // still created and returned, so null tells the caller that the menu's panel was not found,
    // never that the player owns no hero.
    const bool ownsHero = DataStore::DataUser && !DataStore::DataUser->UnlockedHeroes.empty();
    open.gameObject().SetActive(ownsHero);
    return &open;
}

void AddToMainMenu(engine::Scene&) {
    // The control on the menu's panel, first of its buttons.
    ui::Button* control = AddHeroMenuButton("TavernButton", "Tavern", 0);
    // Leaves before a template, stage or canvas is created, so a scene without the menu is not
    // changed.
    if (!control) return;
    ui::Button& open = *control;
    engine::GameObject* menu = open.gameObject().Parent();
    engine::GameObject* mainCanvas = menu->Parent();
    // Components below keep this table's address, so the loaded game data has to outlive them.
    const HeroDB& heroDb = GameData::Current().HeroDB();
    RegisterAvatarTemplates(heroDb);
    RegisterHeroButton();

    auto places = AvatarStage();
    auto& avatars = engine::Runtime::Get().CreateObject("ShowHeroAvatar").AddComponent<ShowHeroAvatar>();
    avatars.HeroDb = &heroDb;
    avatars.HeroPosition = places;

    engine::GameObject& canvas = ui::CreateCanvas("Tavern", {1920.f, 1080.f}, 10);
    engine::ConstructionScope scope;
    ui::CanvasGroup& group = ui::AddCanvasGroup(canvas);
    // Starts hidden. This same group goes to TavernBackdrop and to ManageTavernMenu, which is how
    // the backdrop follows the tavern without a call between the two.
    group.SetVisible(false);
    auto& tavern = canvas.AddComponent<ManageTavernMenu>();
    auto& hide = canvas.AddComponent<TavernBackdrop>();
    hide.Tavern = &group;
    hide.MenuCanvas = mainCanvas;

    // The tab strip.
    ui::Text& title = MenuKit::Caption(canvas, "Title", "Tavern", "Title");
    title.color = StylePack::Color("Accent");
    title.Shadow = true;
    title.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {440.f, 100.f}, {40.f, -16.f});
    engine::GameObject& bar = ui::CreateUiObject(canvas, "Tabs");
    // Exactly the three tabs and their gaps: 3 * 300 + 2 * 24 = 948. Another tab or a new width
    // has to change this as well.
    ui::RectOf(bar).Place({0.5f, 1.f}, {948.f, 88.f}, {40.f, -22.f});
    auto& barLayout = bar.AddComponent<ui::LayoutGroup>();
    barLayout.Kind = ui::LayoutKind::Horizontal;
    barLayout.Spacing = 24.f;
    ui::Button& teamTab = Tab(bar, "TeamTabButton", "TeamTab");
    ui::Button& equipmentTab = Tab(bar, "EquipmentTabButton", "EquipmentTab");
    ui::Button& skillTab = Tab(bar, "SkillTabButton", "SkillsTab");
    ui::Button& back = MenuKit::SmallButton(canvas, "BackButton", "MainMenuButton", InterfaceSounds::Back);
    ui::RectOf(back.gameObject()).Place({1.f, 1.f}, {280.f, 80.f}, {-40.f, -26.f});

    // The team tab.
    engine::GameObject& tab = ui::CreateUiObject(canvas, "TeamSelection");
    // Leaves 130 at the top for the title and tab strip. TabRoot uses the same inset for the other
    // two tabs, so change them together.
    ui::RectOf(tab).Stretch(0.f, 0.f, 0.f, 130.f);
    ui::AddCanvasGroup(tab).SetVisible(false);
    auto& team = tab.AddComponent<TeamSelection>();
    team.HeroDb = &heroDb;
    team.HeroButtonComponent = HeroButtonTemplate;

    HeroList teamList = ListPanel(tab, "TeamPanel", "TeamTitle", "OnTeamText", "MoveToStockButton", "MoveToBox");
    // The tab is 950 high: this panel covers 10 to 450 from its top and the box panel 470 to 910.
    // Both run from x 560 to 1280, where the hero panel begins, and the space left of 560 stays
    // free for the avatars.
    ui::RectOf(*teamList.Panel).Place({0.f, 1.f}, {720.f, 440.f}, {560.f, -10.f});
    ui::Text& onTeam = *teamList.Counter;
    ui::Button& toBox = *teamList.Move;
    engine::GameObject& slots = ui::CreateUiObject(*teamList.Panel, "CurrentHeroTransform");
    // Leaves 672 by 324, just enough width for three hero buttons of 210 with gaps of 20, which
    // need 670.
    ui::RectOf(slots).Stretch(24.f, 16.f, 24.f, 100.f);
    auto& slotLayout = slots.AddComponent<ui::LayoutGroup>();
    slotLayout.Kind = ui::LayoutKind::Horizontal;
    slotLayout.Spacing = 20.f;

    HeroList boxList = ListPanel(tab, "BoxPanel", "BoxTitle", "OnBoxText", "MoveToTeamButton", "MoveToTeam");
    ui::RectOf(*boxList.Panel).Place({0.f, 0.f}, {720.f, 440.f}, {560.f, 40.f});
    ui::Text& onBox = *boxList.Counter;
    ui::Button& toTeam = *boxList.Move;
    engine::GameObject& boxPanel = *boxList.Panel;
    ui::ScrollRect& box = ui::CreateScrollView(boxPanel, "Box", ui::LayoutKind::Horizontal);
    ui::RectOf(box.gameObject()).Stretch(20.f, 16.f, 20.f, 100.f);
    engine::GameObject& content = box.Content->gameObject();
    if (auto* l = content.GetComponent<ui::LayoutGroup>()) {
        l->Spacing = 20.f;
        l->Pad = {10.f, 10.f, 10.f, 10.f};
    }

    HeroStatsInfo& heroPanel = BuildHeroPanel(tab);
    ui::RectOf(heroPanel.gameObject()).Place({1.f, 1.f}, {600.f, 780.f}, {-40.f, -10.f});

    team.CurrentHeroTransform = &slots;
    team.ContentTransform = &content;
    team.OnTeamText = &onTeam;
    team.OnBoxText = &onBox;
    team.HeroStatsInfo = &heroPanel;
    team.MainPanel = menu;
    OnClick(toBox, team, &TeamSelection::MoveToStockFromTeam);
    OnClick(toTeam, team, &TeamSelection::MoveToTeamFromEmptySpace);

    // The other two tabs and the quit question.
    EquipRemoveWeapons& equip = BuildEquipmentTab(canvas);
    equip.MainPanel = menu;
    SkillTabParts skillParts = BuildSkillTab(canvas);
    SkillsManager& skillTabPanel = *skillParts.Skills;
    SelectSkillToShortcut& shortcuts = *skillParts.Shortcuts;
    engine::GameObject& quit = MenuKit::Popup("TavernQuitPopUp", "QuitTitle", "QuitQuestion");
    engine::GameObject& quitPanel = *quit.FindChild("Panel");
    ui::Button& yes = MenuKit::SmallButton(quitPanel, "YesButton", "Quit", InterfaceSounds::Back);
    ui::RectOf(yes.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {-160.f, 70.f});
    ui::Button& no = MenuKit::SmallButton(quitPanel, "NoButton", "Close");
    ui::RectOf(no.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {160.f, 70.f});
    // The listener holds a weak handle, so a click that arrives after the pop-up is gone does
    // nothing.
    engine::Ptr<engine::GameObject> quitRef(&quit);
    no.onClick.AddListener([quitRef] {
        if (auto* q = quitRef.get()) q->SetActive(false);
    });

    tavern.MainMenu = menu;
    tavern.QuitPopUp = &quit;
    tavern.TeamSelection = &team;
    tavern.EquipRemoveWeapons = &equip;
    tavern.SkillsManager = &skillTabPanel;
    tavern.SelectSkillToShortcut = &shortcuts;
    tavern.TavernCanvasGroup = &group;
    // This button sits on the main menu and not on the tavern's canvas, so it may outlive the
    // tavern; OnClick's weak handle then turns the click into nothing.
    OnClick(open, tavern, &ManageTavernMenu::GoToTavern);
    OnClick(teamTab, tavern, &ManageTavernMenu::ShowTeamSelectionTab);
    OnClick(equipmentTab, tavern, &ManageTavernMenu::ShowEquipmentTab);
    OnClick(skillTab, tavern, &ManageTavernMenu::ShowSkillTab);
    OnClick(back, tavern, &ManageTavernMenu::GoToMainMenu);
    OnClick(yes, tavern, &ManageTavernMenu::QuitApplication);
}

}  // namespace TavernScreen
