/*
 * Chooses between a fresh download and the cached texts, then drives the views from the result.
 * Start settles the language, the last opened Id and whether a download is due, then calls GetData
 * or LoadLastNews. A good answer goes through OnNews, which fills and caches the texts and may go
 * on to the picture through GetImage and OnPicture. ActivateNewPanel stores the Id that later
 * downloads are compared with. OnDestroy has to cancel both requests, because their callbacks hold
 * this object.
 */
#include "game/economy/ManageNews.h"

#include <climits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gfx/Picture.h"
#include "engine/io/Clock.h"
#include "engine/io/Preferences.h"
#include "engine/io/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/economy/LiveDownloads.h"

using engine::Preferences;

namespace {

void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}

void SetLabel(const engine::Ptr<engine::ui::Text>& label, const std::string& text) {
    if (auto* t = label.get()) {
        // Rich text is switched off before the text is set, so markup in a downloaded item shows
        // as plain characters.
        t->RichText = false;
        t->SetText(text);
    }
}

std::string Setting(const char* name) {
    return engine::Settings::IsDeclared(name) ? engine::Settings::GetString(name) : std::string();
}

// True when the text is empty or holds nothing but spaces, tabs and line ends.
bool Trimmed(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

ManageNews::ManageNews()
    : JsonUrlEs(Setting(LiveSettings::NewsUrlLanguage0)), JsonUrlEn(Setting(LiveSettings::NewsUrlOtherLanguages)) {}

ManageNews::~ManageNews() = default;

bool ManageNews::Downloading() const {
    return (text_ && !text_->IsDone()) || (picture_ && !picture_->IsDone());
}

void ManageNews::Start() {
    int language = 0;
    if (auto* words = Internationalization::Instance()) language = words->GetLanguageIndex();
    else if (DataStore::DataUser) language = DataStore::DataUser->LanguageIndex;
    const std::string url = language == 0 ? JsonUrlEs : JsonUrlEn;

    if (Preferences::HasKey(NewsKey)) {
        LastNewsLoaded = Preferences::GetInt(NewsKey, -1);
    } else {
        // -1 stands for no item opened yet; an Id from 0 up then counts as newer.
        LastNewsLoaded = -1;
        Preferences::SetInt(NewsKey, -1);
    }
    HidePicture();

    // With a last download at 12:00, a start at 12:19 is under 20 minutes and uses the cache,
    // while one at 12:20 is due. Without a player record this stays true.
    bool due = true;
    if (DataStore::DataUser) {
        const engine::DateTime now = engine::Clock::DeviceNow();
        const engine::DateTime last = DataStore::DataUser->CheckNewsTimer;
        // A last download in the future means the device clock went back: it counts as due.
        due = last > now || (now - last).TotalMinutes() >= kMinutesBetweenDownloads;
    }
    if (!due) {
        LoadLastNews();
    } else if (url.empty()) {
        engine::Log::Info("No news address is set: the cached news is shown");
        LoadLastNews();
    } else {
        GetData(url);
    }
}

void ManageNews::OnDestroy() {
    engine::Http::Cancel(text_);
    engine::Http::Cancel(picture_);
    // The sprite name is emptied before the texture goes, so that a lookup by that name does not
    // find a freed handle.
    if (texture_) engine::ui::Sprites::Register(PictureSprite, {});
    texture_.reset();
}

void ManageNews::LoadLastNews() {
    if (LastNewsLoaded < 0) {
        Show(NewButton, false);
        return;
    }
    Show(NewButton, true);
    if (Preferences::HasKey(NewsTitleKey)) SetLabel(UiTitleText, Preferences::GetString(NewsTitleKey));
    if (Preferences::HasKey(NewsInfoKey)) SetLabel(UiNewsInfo, Preferences::GetString(NewsInfoKey));
    if (Preferences::HasKey(NewsInfoEndKey)) SetLabel(UiNewsInfoEnd, Preferences::GetString(NewsInfoEndKey));
    // The cache holds texts and no picture, so a picture still on view could belong to another
    // item.
    HidePicture();
}

void ManageNews::GetData(const std::string& url) {
    engine::Http::Cancel(text_);
    text_ = engine::Http::Get(url, [this](const engine::HttpResponse& r) { OnNews(r); }, this,
                              LiveDownloads::TextOptions());
}

void ManageNews::OnNews(const engine::HttpResponse& r) {
    // Nothing has been stored when this runs, so the cached item and the download time stay as
    // they were and the next Start can try again.
    auto fail = [this](const std::string& why) {
        Show(NewCallToAction, false);
        LoadLastNews();
        engine::Log::Warning("News not updated: " + why);
    };
    if (!r.Ok()) return fail(r.Error);
    LiveDownloads::Texts texts;
    std::string error;
    if (!LiveDownloads::ReadTexts(r.Body, texts, error)) return fail("the answer is " + error);
    long long id = 0;
    const std::string idText = LiveDownloads::TextOf(texts, "Id");
    // The int range is enforced here so that the cast to _newId below cannot change the value.
    if (!LiveDownloads::ReadWhole(idText, INT_MIN, INT_MAX, id))
        return fail("the Id \"" + LiveDownloads::ForLog(idText) + "\" is not a whole number");

    // Cut before both showing and caching, so the cached item reads the same as the downloaded
    // one.
    const std::string title = LiveDownloads::Displayable(LiveDownloads::TextOf(texts, "NewsName"), kMaxTitleChars);
    const std::string info = LiveDownloads::Displayable(LiveDownloads::TextOf(texts, "NewsInfo"), kMaxInfoChars);
    const std::string end = LiveDownloads::Displayable(LiveDownloads::TextOf(texts, "NewsInfoEnd"), kMaxInfoEndChars);
    SetLabel(UiTitleText, title);
    SetLabel(UiNewsInfo, info);
    SetLabel(UiNewsInfoEnd, end);
    Preferences::SetString(NewsTitleKey, title);
    Preferences::SetString(NewsInfoKey, info);
    Preferences::SetString(NewsInfoEndKey, end);

    _newId = static_cast<int>(id);
    // With 5 as the last opened Id, 7 raises the badge, while 5 or 4 does not.
    Show(NewCallToAction, _newId > LastNewsLoaded);
    if (DataStore::DataUser) {
        // Stamped after a good answer, this starts the wait that Start measures, whatever becomes
        // of the picture.
        DataStore::DataUser->CheckNewsTimer = engine::Clock::DeviceNow();
        DataStore::Save();
    }
    const std::string picture = LiveDownloads::TextOf(texts, "ImageUrl");
    // The blank check comes first because substr throws when find_first_not_of finds nothing and
    // gives npos.
    if (!Trimmed(picture)) GetImage(picture.substr(picture.find_first_not_of(" \t\r\n")));
}

void ManageNews::GetImage(const std::string& url) {
    std::string address = url;
    address.erase(address.find_last_not_of(" \t\r\n") + 1);
    if (!LiveDownloads::Allowed(address)) {
        engine::Log::Warning("Error");
        engine::Log::Warning("News picture refused (only https is fetched): " + LiveDownloads::ForLog(address));
        HidePicture();
        return;
    }
    engine::Http::Cancel(picture_);
    picture_ = engine::Http::Get(address, [this](const engine::HttpResponse& r) { OnPicture(r); }, this,
                                 LiveDownloads::PictureOptions());
}

void ManageNews::OnPicture(const engine::HttpResponse& r) {
    auto fail = [this](const std::string& why) {
        engine::Log::Warning("Error");
        engine::Log::Warning("News picture not shown: " + why);
        HidePicture();
    };
    if (!r.Ok()) return fail(r.Error);
    int width = 0, height = 0;
    if (!engine::gfx::StatedPictureSize(r.Body, width, height)) return fail("the answer is no picture");
    if (width > LiveDownloads::kMaxPictureSide || height > LiveDownloads::kMaxPictureSide)
        return fail("the picture states " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
    engine::gfx::Image image = engine::gfx::DecodePicture(r.Body, LiveDownloads::kMaxPictureSide);
    if (image.Rgba.empty()) return fail("the picture does not decode");

    // This object owns the texture and the sprite takes its handle, so the texture must live as
    // long as the sprite is registered.
    texture_ = std::make_unique<engine::gfx::PictureTexture>(image);
    engine::ui::Sprite sprite;
    sprite.Texture = texture_->Handle();
    // A 400 by 200 picture gives 2.0; the casts keep 200 by 400 at 0.5, where integer division
    // would give 0.
    sprite.Aspect = static_cast<float>(width) / static_cast<float>(height);
    engine::ui::Sprites::Register(PictureSprite, sprite);
    engine::Log::Info("Success");
    if (auto* view = RawImage.get()) {
        view->SpriteName = PictureSprite;
        view->PreserveAspect = true;
        view->gameObject().SetActive(true);
    }
}

void ManageNews::HidePicture() {
    if (auto* view = RawImage.get()) view->gameObject().SetActive(false);
}

void ManageNews::ActivateNewPanel() {
    Show(NewsPanel, true);
    Show(NewCallToAction, false);
    // Without a download in this screen's life there is no new item to mark as read.
    if (_newId < 0) return;
    // Storing the Id keeps the badge off when the same item is downloaded again: 7 > 7 is false.
    Preferences::SetInt(NewsKey, _newId);
    LastNewsLoaded = _newId;
}
