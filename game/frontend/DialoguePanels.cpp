/*
 * Builds the tutorial boxes, the letter card and the mission dialogue screen, and holds the
 * tutorials' texts as translation keys. Tutorial and MissionGuideScreen both start from
 * DialogueBox, which returns raw pointers to the parts, and then attach their own components and
 * connect the taps and buttons to them. Letters builds its own pop-up and gives it to a controller
 * on a separate object. The AddTo functions and AddBesideLobby choose what a scene gets, and
 * OpenWithMatchDisplay delays the first match's tutorial until the match display has been up for a
 * while.
 */
#include "game/frontend/DialoguePanels.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/RemoveAllGemsOnOldAccounts.h"
#include "game/data/records/RemoveBadGems.h"
#include "game/data/records/TranslatedText.h"
#include "game/frontend/InGameMenu.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/MissionDialogues.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"

namespace ui = engine::ui;
using MenuKit::Ref;

namespace DialoguePanels {

namespace {

// In a match: above the match display, below the pop-ups.
constexpr int kOverTheFightOrder = 900;
// Tutorials and mission dialogues share this size. After the margins set in DialogueBox, the text
// keeps 974 by 108.
constexpr engine::Vector2 kBoxSize{1250.f, 230.f};
// In a match: above the skill bar, in the middle.
constexpr engine::Vector2 kOverTheFight{0.5f, 0.f}, kOverTheFightOffset{0.f, 240.f};

// The parts of a dialogue box: portrait, typed text, a tap area over the whole box and the
// next button (and the end button for mission dialogues).
struct Box {
    // These are plain pointers to freshly built objects, meant for use during construction;
    // components that outlive it are given Ref or Ptr handles instead.
    engine::GameObject* Root = nullptr;
    ui::Image* Panel = nullptr;
    ui::CanvasGroup* Group = nullptr;
    ui::Button* Tap = nullptr;
    ui::Image* Portrait = nullptr;
    ui::Text* Text = nullptr;
    // Null for a mission dialogue, whose lines are not written by a translated label.
    SetTranslationAtStart* Translation = nullptr;
    ui::Button* Next = nullptr;
    // Null for a tutorial, which gets no end button.
    ui::Button* End = nullptr;
};

// The next and end buttons both use this same spot, so at most one of them should be visible at a
// time. Both start hidden.
ui::Button& ControlAtCorner(engine::GameObject& panel, std::string name, std::string key) {
    ui::Button& b = MenuKit::SmallButton(panel, std::move(name), std::move(key));
    ui::RectOf(b.gameObject()).Place({1.f, 0.f}, {230.f, 70.f}, {-24.f, 14.f});
    b.gameObject().SetActive(false);
    return b;
}

// The flag missionDialogue picks between two shapes: true gives an end button and no translated
// label, false the reverse. Callers must not dereference the part their shape lacks.
Box DialogueBox(std::string name, int order, engine::Vector2 anchor, engine::Vector2 offset, std::string portrait,
                bool missionDialogue) {
    Box box;
    box.Root = &ui::CreateCanvas(std::move(name), {1920.f, 1080.f}, order);
    engine::ConstructionScope scope;
    box.Panel = &ui::CreatePanel(*box.Root, "Panel");
    ui::Color opaque = StylePack::Color("Panel");
    // Forces full opacity whatever alpha the style's colour has, so nothing shows through behind
    // the text.
    opaque.a = 1.f;
    box.Panel->color = opaque;
    ui::RectOf(box.Panel->gameObject()).Place(anchor, kBoxSize, offset);
    box.Group = &ui::AddCanvasGroup(box.Panel->gameObject());
    engine::GameObject& panel = box.Panel->gameObject();

    // An image with zero alpha cannot be seen but gives the button below a surface to hit. It
    // covers the whole panel, so the next and end buttons, created after it, need to lie above it
    // to get their own taps.
    ui::Image& tap = ui::CreateImage(panel, "TapArea", {}, ui::Color{0.f, 0.f, 0.f, 0.f});
    ui::RectOf(tap.gameObject()).Stretch();
    box.Tap = &tap.gameObject().AddComponent<ui::Button>();

    ui::Image& frame = ui::CreateImage(panel, "Portrait", std::move(portrait), ui::Color::White());
    ui::RectOf(frame.gameObject()).Place({0.f, 0.5f}, {180.f, 180.f}, {26.f, 0.f});
    // Lets a tap on the portrait reach the tap area; the text gives up its raycasts for the same
    // reason.
    frame.RaycastTarget = false;
    box.Portrait = &frame;

    ui::FontStyle font = StylePack::Font("Body");
    ui::Text& text = ui::CreateLabel(panel, "Text", "", font.Size);
    text.Alignment = ui::TextAnchor::UpperLeft;
    text.color = StylePack::Color("Text");
    text.RaycastOff();
    // The left margin of 236 clears the portrait, which ends at 26 + 180 = 206, by 30; the bottom
    // margin of 92 clears the button, which ends at 14 + 70 = 84, by 8.
    ui::RectOf(text.gameObject()).Stretch(236.f, 92.f, 40.f, 30.f);
    box.Text = &text;
    // A tutorial's lines are written by a translated label; a dialogue's by the box itself.
    if (!missionDialogue) box.Translation = &Translate(text, "Empty");

    box.Next = &ControlAtCorner(panel, "NextButton", "Next");
    if (missionDialogue) {
        box.End = &ControlAtCorner(panel, "EndButton", "DialogEnd");
        box.End->gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Button");
    }
    return box;
}

std::vector<engine::Ptr<engine::GameObject>> Objects(std::initializer_list<engine::GameObject*> list) {
    std::vector<engine::Ptr<engine::GameObject>> out;
    for (engine::GameObject* g : list) out.emplace_back(g);
    return out;
}

// Opens its tutorial (from outside) once an owner's match display has been up for the match's
// set-up, and never over a mission dialogue: it waits until that dialogue has ended.
class OpenWithMatchDisplay : public engine::Component {
public:
    engine::Ptr<ShowTutorialByIndex> Tutorial;
    // At one look every 0.5 s, the sum reaches 5 on the tenth look in a row that finds the
    // display.
    static constexpr float kPoll = 0.5f, kAfterSetUp = 5.f;

    void Start() override {
        InvokeRepeating("LookForDisplay", kPoll, kPoll, [this] { LookForDisplay(); });
    }

private:
    void LookForDisplay() {
        // Once the display is gone both values are reset, so the next match counts its own five
        // seconds and asks for the tutorial again.
        if (!engine::FindObjectOfType<InGameMenuUi>()) {
            up_ = 0.f;
            opened_ = false;
            return;
        }
        up_ += kPoll;
        // The cast gives null when there is no guide or it is of another type, and then nothing is
        // waited for. While a dialogue shows, up_ keeps growing, so the tutorial opens on the
        // first look after it ends, without another five seconds.
        const auto* guide = dynamic_cast<const MainMissionsGuide*>(MissionGuide::Instance());
        if (opened_ || up_ < kAfterSetUp || (guide && guide->Showing())) return;
        // Set before the call, so the tutorial is requested once per match display, even if its
        // reference is empty.
        opened_ = true;
        if (ShowTutorialByIndex* t = Tutorial.get()) t->ActivateTutorialByExternalSource();
    }
    float up_ = 0.f;
    bool opened_ = false;
};

}  // namespace

// Copies the content into a ShowTutorialByIndex on a new canvas. The box is built with
// missionDialogue false, which is what makes box.Translation valid below.
ShowTutorialByIndex& Tutorial(const TutorialContent& content) {
    // Without portraits the guide's picture is used for the box, while DialogSprite below still
    // receives the empty list.
    const std::string portrait = content.Portraits.empty() ? kGuidePortrait : content.Portraits.front();
    Box box = DialogueBox(content.Name, content.Order, content.Anchor, content.Offset, portrait, false);
    engine::ConstructionScope scope;
    // Goes on the root and not on the panel, because the panel is deactivated at the end and a
    // component on it would be inactive too.
    auto& t = box.Root->AddComponent<ShowTutorialByIndex>();
    t.ActivateByExternalInput = content.External;
    t.TutorialIndex = content.Id;
    t.MissionRequired = content.MissionRequired;
    t.AvatarImage = Ref(*box.Portrait);
    t.Panel = engine::Ptr<engine::GameObject>(&box.Panel->gameObject());
    t.CanvasGroupPanel = Ref(*box.Group);
    t.TranslationDialogKey = content.Lines;
    t.DialogSprite = content.Portraits;
    t.DialogText = Ref(*box.Text);
    t.TranslationComponent = Ref(*box.Translation);
    t.ActivateGameObjects = Objects({&box.Next->gameObject()});
    // A tap anywhere on the box asks for the full text, while the next button moves the dialogue
    // on through StartDialog.
    MenuKit::OnClick(*box.Tap, t, &ShowTutorialByIndex::ShowFullText);
    MenuKit::OnClick(*box.Next, t, &ShowTutorialByIndex::StartDialog);
    // Hidden until its opening: an open but empty box would take the taps beneath it.
    box.Panel->gameObject().SetActive(false);
    return t;
}

LetterController& Letters(std::vector<Letter> letters) {
    const engine::Vector2 size{1100.f, 540.f};
    ui::Image& panel = ui::CreatePopup("LetterCard", size);
    // The card is the panel's parent and also holds the blocker, so switching the card on or off
    // takes both with it.
    engine::GameObject& card = *panel.gameObject().Parent();
    card.FindChild("Blocker")->GetComponent<ui::Image>()->color = StylePack::Color("PopupBlocker");
    engine::ConstructionScope scope;
    ui::Text& title = MenuKit::Caption(panel.gameObject(), "Title", "LetterTitle", "Heading");
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {size.x - 80.f, size.y * 0.2f});
    title.color = StylePack::Color("Accent");
    // The letter's own text: written by the card, not by a translated label.
    ui::Text& text = ui::CreateLabel(panel.gameObject(), "LetterText", "", StylePack::Font("Body").Size);
    text.Alignment = ui::TextAnchor::UpperLeft;
    text.color = StylePack::Color("Text");
    text.RaycastOff();
    // The title covers the top 108 of 540; the text starts 128.8 down, about 21 below it.
    ui::RectOf(text.gameObject()).Stretch(64.f, 140.f, 64.f, size.y * 0.22f + 10.f);
    ui::Button& close = MenuKit::SmallButton(panel.gameObject(), "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {0.f, 70.f});
    // Closing hides the card without destroying it, so the controller can use it again.
    close.onClick.AddListener([ref = engine::Ptr<engine::GameObject>(&card)] {
        if (engine::GameObject* c = ref.get()) c->SetActive(false);
    });
    // Tied to enabling, so the sound belongs to each opening of the card and no caller has to play
    // it.
    card.AddComponent<PlaySoundOnEnable>().SoundIndex = InterfaceSounds::Popup;
    auto& show = card.AddComponent<ShowLetter>();
    show.LetterText = Ref(text);
    // Hidden once it is fully assembled, until a letter is to be shown.
    card.SetActive(false);

    // The controller lives on an object of its own, which stays active while the card is switched
    // off.
    engine::GameObject& keeper = engine::Runtime::Get().CreateObject("Letters");
    auto& controller = keeper.AddComponent<LetterController>();
    controller.Letters = std::move(letters);
    controller.ShowLetter = Ref(show);
    return controller;
}

// Splits the work between two components: ShowDialogText on the panel handles the typed line and
// the three controls, MainMissionsGuide on the root holds the dialogue and the canvas group.
MainMissionsGuide& MissionGuideScreen() {
    Box box = DialogueBox("MissionGuide", kOverTheFightOrder, kOverTheFight, kOverTheFightOffset, kGuidePortrait, true);
    engine::ConstructionScope scope;
    auto& dialog = box.Panel->gameObject().AddComponent<ShowDialogText>();
    dialog.Avatar = Ref(*box.Portrait);
    dialog.DialogText = Ref(*box.Text);
    dialog.NextButton = engine::Ptr<engine::GameObject>(&box.Next->gameObject());
    dialog.EndButton = engine::Ptr<engine::GameObject>(&box.End->gameObject());
    MenuKit::OnClick(*box.Tap, dialog, &ShowDialogText::SpeedDialog);
    MenuKit::OnClick(*box.Next, dialog, &ShowDialogText::Next);
    MenuKit::OnClick(*box.End, dialog, &ShowDialogText::ActivateEndEventByButton);
    auto& guide = box.Root->AddComponent<MainMissionsGuide>();
    guide.CanvasGroup = Ref(*box.Group);
    guide.ShowDialogText = Ref(dialog);
    // Hidden through the canvas group and not by deactivating the panel as tutorials are, so
    // ShowDialogText on the panel stays active.
    box.Group->SetVisible(false);
    return guide;
}

// --- the content ---

const std::vector<Letter>& StoryLetters() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<Letter> letters = {
        {501, 0}, {502, 2}, {503, 7}, {504, 9}, {505, 12}, {506, 14},
    };
    return letters;
}

namespace {
// A tutorial of the guide's, in the menus' place.
TutorialContent Guides(std::string name, int id, std::vector<std::string> lines, bool external = false) {
    // Fields not set here keep the defaults of TutorialContent: the lower right corner, order 2
    // and a MissionRequired of -1.
    TutorialContent c;
    c.Name = std::move(name);
    c.Id = id;
    c.External = external;
    c.Lines = std::move(lines);
    c.Portraits = {kGuidePortrait};
    return c;
}
}  // namespace

TutorialContent MainMenuTutorial() {
    return Guides("MenuTutorial", kMainMenuTutorial, {"MenuTutorial1", "MenuTutorial2", "MenuTutorial3"});
}

TutorialContent LobbyTutorial() { return Guides("LobbyTutorial", kLobbyTutorial, {"LobbyTutorial1", "LobbyTutorial2"}); }

TutorialContent FirstMatchTutorial() {
    // The last argument makes it wait for an outside call, which OpenWithMatchDisplay gives. The
    // box is then moved to the bottom centre, where it covers heights 240 to 470 of 1080.
    TutorialContent c =
        Guides("MatchTutorial", kFirstMatchTutorial, {"MatchTutorial1", "MatchTutorial2", "MatchTutorial3"}, true);
    c.Anchor = kOverTheFight;
    c.Offset = kOverTheFightOffset;
    c.Order = kOverTheFightOrder;
    return c;
}

TutorialContent GemNotice() { return Guides("GemNotice", kGemNotice, {"GemNotice1", "GemNotice2"}, true); }

// The scene argument is not used.
void AddToMainMenu(engine::Scene&) {
    Letters(StoryLetters());
    Tutorial(MainMenuTutorial());
    // One notice serves both repairs below, so either can open it and no second box is built. It
    // is marked external and does not open by itself.
    ShowTutorialByIndex& notice = Tutorial(GemNotice());
    engine::GameObject& repairs = engine::Runtime::Get().CreateObject("GemRepairs");
    repairs.AddComponent<RemoveAllGemsOnOldAccounts>().ShowTutorialByIndex = TutorialPanelRef(notice);
    repairs.AddComponent<RemoveBadGems>().ShowTutorialByIndex = TutorialPanelRef(notice);
}

void AddToLobby(engine::Scene&) { Tutorial(LobbyTutorial()); }

void AddBesideLobby() {
    MissionGuideScreen();
    ShowTutorialByIndex& first = Tutorial(FirstMatchTutorial());
    // The watcher sits on the tutorial's root, which stays active while its panel is hidden, so
    // its repeated look keeps running.
    first.gameObject().AddComponent<OpenWithMatchDisplay>().Tutorial = Ref(first);
}

}  // namespace DialoguePanels
