/*
 * Checks an address against a short list of schemes and, if it passes, hands it to the desktop's
 * opener in a new process. Refusals and failed launches are logged in shortened, printable form
 * and return false.
 */
#include "engine/os/OpenAddress.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/os/Process.h"

namespace engine::os {
namespace {

// The address as it may stand in a log line: short, without control characters.
std::string Printable(std::string_view a) {
    std::string out(a.substr(0, 200));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

bool IsOpenableAddress(std::string_view a) {
    if (a.empty() || a.size() > 2048) return false;
    // Rejects spaces and control characters; bytes above 0x7f pass.
    for (unsigned char c : a)
        if (c <= 0x20 || c == 0x7f) return false;
    std::size_t colon = a.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme(a.substr(0, colon));
    // Lowercased so that "HTTPS:" matches too; the unsigned parameter keeps tolower within its
    // valid range.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string_view rest = a.substr(colon + 1);
    if (scheme == "mailto") return rest.size() > 0;
    if (scheme != "http" && scheme != "https") return false;
    if (!rest.starts_with("//")) return false;
    std::string_view host = rest.substr(2);
    host = host.substr(0, host.find_first_of("/?#"));
    return !host.empty();
}

bool OpenAddress(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        Log::Warning("Refused to open the address: " + Printable(address));
        return false;
    }
    if (!Launch({"xdg-open", address})) {
        Log::Warning("No program to open the address: " + Printable(address));
        return false;
    }
    return true;
}

}  // namespace engine::os
