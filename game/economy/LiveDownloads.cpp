/*
 * Declares the settings for live downloads, builds the HTTP limits from them and turns what a host
 * answers into checked values. An answer goes through ReadTexts into a map, TextOf picks a member,
 * and ReadWhole or Displayable makes it a number or a label text. The helpers that read settings
 * check first that the setting is declared and otherwise use a fixed default, so the options can
 * also be built before Declare has run.
 */
#include "game/economy/LiveDownloads.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "engine/io/Json.h"
#include "engine/io/Settings.h"

void LiveSettings::Declare() {
    using engine::Settings;
    // Makes a validator that returns an empty string for an accepted address and the complaint
    // otherwise. The store page is opened, not downloaded, so it must be https whatever the
    // developer switch says; the download addresses follow Allowed, which honours that switch.
    auto address = [](bool httpsOnly) {
        return [httpsOnly](const std::string& v) -> std::string {
            if (v.empty()) return {};
            const bool fine = httpsOnly ? v.rfind("https://", 0) == 0 : LiveDownloads::Allowed(v);
            return fine ? std::string() : std::string("must be an https:// address or empty");
        };
    };
    Settings::Declare(NewsUrlLanguage0, "", "client: address of the news file for language 0; empty: no news is downloaded",
                      address(false));
    Settings::Declare(NewsUrlOtherLanguages, "", "client: address of the news file for the other languages", address(false));
    Settings::Declare(GiftCodeUrl, "", "client: address of the gift-code file; empty: gift codes cannot be checked",
                      address(false));
    Settings::Declare(StorePageUrl, "", "client: the game's store page, opened by the rating prompt", address(true));
    Settings::Declare(DeveloperLoopbackHttp, "false",
                      "client, developers only: also download over plain http from 127.0.0.1",
                      Settings::OneOf({"true", "false"}));
    Settings::Declare(DownloadTimeout, "10", "client: seconds a news or gift-code download may take (a picture twice as long)",
                      Settings::Seconds());
}

namespace LiveDownloads {

namespace {
bool LoopbackAllowed() {
    return engine::Settings::IsDeclared(LiveSettings::DeveloperLoopbackHttp) &&
           engine::Settings::GetBool(LiveSettings::DeveloperLoopbackHttp);
}
engine::HttpOptions Options(double timeout, std::size_t cap) {
    engine::HttpOptions o;
    o.TimeoutSeconds = timeout;
    // Connecting gets at most 5 seconds of the whole: a time-out of 10 gives 5, a time-out of 3
    // gives 3.
    o.ConnectTimeoutSeconds = std::min(timeout, 5.0);
    o.MaxBodyBytes = cap;
    o.HttpsOnly = true;
    o.AllowLoopbackHttp = LoopbackAllowed();
    return o;
}

double TimeoutSeconds() {
    if (!engine::Settings::IsDeclared(LiveSettings::DownloadTimeout)) return 10.0;
    const double seconds = std::atof(engine::Settings::GetString(LiveSettings::DownloadTimeout).c_str());
    // atof gives 0 for text that holds no number, so such a value ends at 10 like a zero or
    // negative one. The 10 matches the default in Declare.
    return seconds > 0.0 ? seconds : 10.0;
}
}  // namespace

engine::HttpOptions TextOptions() { return Options(TimeoutSeconds(), kMaxTextBytes); }
engine::HttpOptions PictureOptions() { return Options(2.0 * TimeoutSeconds(), kMaxPictureBytes); }

// Asks with the options of a text download, so the check and the download go by the same rules.
bool Allowed(std::string_view url) { return engine::Http::Permits(url, TextOptions()); }

bool ReadTexts(std::string_view body, Texts& out, std::string& error) {
    out.clear();
    nlohmann::json parsed;
    engine::json::JsonError err;
    if (!engine::json::Parse(body, parsed, err)) {
        error = "not JSON: " + err.ToString();
        return false;
    }
    if (!parsed.is_object()) {
        error = "not one JSON object";
        return false;
    }
    // Filled aside and moved out only at the end, so a bad member halfway leaves `out` empty
    // instead of half filled.
    Texts texts;
    for (const auto& [name, value] : parsed.items()) {
        if (!value.is_string()) {
            // The member name comes from the host as well, hence ForLog before it enters the
            // message.
            error = "the member " + ForLog(name) + " is not a text";
            return false;
        }
        texts.emplace(name, value.get<std::string>());
    }
    out = std::move(texts);
    return true;
}

std::string TextOf(const Texts& texts, std::string_view name) {
    auto it = texts.find(name);
    return it == texts.end() ? std::string() : it->second;
}

bool ReadWhole(std::string_view text, long long min, long long max, long long& out) {
    // 20 characters hold the longest long long, "-9223372036854775808", so longer input is refused
    // before parsing.
    if (text.empty() || text.size() > 20) return false;
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);  // std::from_chars takes only '-'
    if (digits.empty() || digits.front() == '+') return false;
    long long value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Overflow arrives in ec, and trailing characters show in end: "12a" stops at the 'a' and is
    // refused. `out` is written only on success.
    if (ec != std::errc() || end != digits.data() + digits.size() || value < min || value > max) return false;
    out = value;
    return true;
}

std::string Displayable(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < maxChars;) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The sequence length comes from the high bits of the lead byte: 0x41 gives 1, 0xC3 gives
        // 2, 0xE2 gives 3, 0xF0 gives 4. A stray continuation byte such as 0x80 gives 0 and counts
        // as invalid.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text fails here, which keeps the loop below from
        // reading past it.
        bool valid = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            // The UTF-8 bytes of U+FFFD. Just one input byte is consumed, so reading resumes right
            // after it: 0xC3 followed by 'a' gives the replacement and then 'a'.
            out += "\xEF\xBF\xBD";
            ++i, ++chars;
            continue;
        }
        // Dropped characters do not count towards maxChars. A carriage return is among them, so a
        // CR LF pair becomes a plain line break.
        if (len == 1 && (c < 0x20 || c == 0x7F) && c != '\n' && c != '\t') {
            ++i;
            continue;
        }
        out.append(text.substr(i, len));
        i += len, ++chars;
    }
    return out;
}

std::string ForLog(std::string_view text) {
    std::string out = Displayable(text, 120);
    // Displayable lets line breaks and tabs through; as blanks they cannot split a log entry.
    for (char& c : out)
        if (c == '\n' || c == '\t') c = ' ';
    return out;
}

}  // namespace LiveDownloads
