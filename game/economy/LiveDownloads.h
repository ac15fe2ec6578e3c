#pragma once
// What the menus download from the operators' file host: the news text, its picture and the gift
// record. The addresses are settings, empty by default (nothing is downloaded). Everything the
// host answers is outside input: only https is fetched, each kind of download has its time-out
// and size cap, and a text answer is one flat JSON object of texts or it counts as failed.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "engine/io/Http.h"

struct LiveSettings {
    static constexpr const char* NewsUrlLanguage0 = "NewsUrlLanguage0";
    static constexpr const char* NewsUrlOtherLanguages = "NewsUrlOtherLanguages";
    static constexpr const char* GiftCodeUrl = "GiftCodeUrl";
    static constexpr const char* StorePageUrl = "StorePageUrl";
    // A developer's switch: plain http to 127.0.0.1 is fetched too (a file host on this machine).
    static constexpr const char* DeveloperLoopbackHttp = "DeveloperLoopbackHttp";
    // Seconds a text download may take; a picture may take twice as long.
    static constexpr const char* DownloadTimeout = "LiveDownloadTimeout";

    static void Declare();
};

namespace LiveDownloads {

inline constexpr std::size_t kMaxTextBytes = 16 * 1024;
inline constexpr std::size_t kMaxPictureBytes = 4 * 1024 * 1024;
inline constexpr int kMaxPictureSide = 2048;

engine::HttpOptions TextOptions();
engine::HttpOptions PictureOptions();
// Whether the address would be fetched (https, or loopback http with the developer switch).
bool Allowed(std::string_view url);

using Texts = std::map<std::string, std::string, std::less<>>;
// The members of one flat JSON object whose values are all texts; false with the reason otherwise.
bool ReadTexts(std::string_view body, Texts& out, std::string& error);
// The text of a member; empty when absent.
std::string TextOf(const Texts& texts, std::string_view name);
// A whole number written as text (optional sign, digits, no blanks); false for anything else or
// a value outside [min, max].
bool ReadWhole(std::string_view text, long long min, long long max, long long& out);
// A downloaded text as a label shows it: at most `maxChars` characters, control characters other
// than line breaks and tabs left out, invalid UTF-8 bytes replaced.
std::string Displayable(std::string_view text, std::size_t maxChars);
// A text short and clean enough for a log line.
std::string ForLog(std::string_view text);

}  // namespace LiveDownloads
