#pragma once
// The news of the main menu: one item in the player's language, downloaded when the screen
// starts at most every 20 minutes of device time and cached in the preferences in between, with
// a badge on the news button while the item is newer than the last one the player opened.
//
// The file host's answer is checked whole before anything is applied: a failed download, an
// answer over its cap, anything but one flat object of texts, or an `Id` that is no whole number
// shows the cached item and changes nothing. Texts are shown as plain text and cut to a length;
// `LinkUrl` is never opened. The picture is fetched only from an allowed address, its stated
// size is read before it is decoded, and a picture that fails leaves the view hidden.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/io/Http.h"

namespace engine {
class GameObject;
namespace gfx {
class PictureTexture;
}
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class ManageNews : public engine::Component {
public:
    ManageNews();
    ~ManageNews() override;

    int LastNewsLoaded = -1;
    engine::Ptr<engine::ui::Text> UiTitleText, UiNewsInfo, UiNewsInfoEnd;
    engine::Ptr<engine::ui::Image> RawImage;
    engine::Ptr<engine::GameObject> NewButton, NewsPanel, NewCallToAction;
    // The news file for language 0 and for the others; the settings' values unless set before Start.
    std::string JsonUrlEs, JsonUrlEn;
    static constexpr const char* NewsKey = "NewsKey";
    static constexpr const char* NewsTitleKey = "NewsTitleKey";
    static constexpr const char* NewsInfoKey = "NewsInfoKey";
    static constexpr const char* NewsInfoEndKey = "NewsInfoEndKey";
    static constexpr const char* PictureSprite = "news.picture";
    static constexpr double kMinutesBetweenDownloads = 20.0;
    static constexpr std::size_t kMaxTitleChars = 80, kMaxInfoChars = 1200, kMaxInfoEndChars = 200;

    void GetData(const std::string& url);
    void GetImage(const std::string& url);
    void LoadLastNews();
    void ActivateNewPanel();
    void GoToUrl() {}

    int NewId() const { return _newId; }
    // True while a download of this screen runs.
    bool Downloading() const;

    void Start() override;
    void OnDestroy() override;

private:
    void OnNews(const engine::HttpResponse& r);
    void OnPicture(const engine::HttpResponse& r);
    void HidePicture();

    int _newId = -1;
    std::shared_ptr<engine::HttpRequest> text_, picture_;
    std::unique_ptr<engine::gfx::PictureTexture> texture_;
};
