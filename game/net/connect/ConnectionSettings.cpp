/*
 * Registers the connection settings with their defaults and reads them back as checked values.
 * Nothing is cached here: each read asks the settings store again. Declare has to run before Port
 * can find a setting's own default, since that lookup goes through the declared list. A malformed
 * port or timeout is replaced by a default, while Text hands its value on unchecked.
 */
#include "game/net/connect/ConnectionSettings.h"

#include <charconv>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"

namespace {

// The whole text must be one decimal number from 1 to 65535. The conversion stops at the first
// character that is not a digit, so comparing its end with the text's end refuses "7777x"; a sign
// or a leading space fails at once. "65536" converts but is refused by the range test, which also
// keeps the narrowing cast from losing bits.
std::optional<std::uint16_t> ParsePort(const std::string& text) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

void ConnectionSettings::Declare() {
    using engine::Settings;
    // One port rule is shared by the four port settings below.
    const auto port = Settings::Port();
    Settings::Declare(MasterServerAddressEu, "localhost",
                      "client: address of the Europe region server (the guild-war server runs there too)");
    Settings::Declare(MasterServerAddressAmerica, "localhost", "client: address of the America region server");
    Settings::Declare(MasterServerPort, "7777", "client: port of both region servers", port);
    Settings::Declare(OnlineSceneLobby, "RegionLobby", "client: lobby scene of the region servers");
    Settings::Declare(TournamentServerAddress, "localhost", "client: address of the tournament server");
    Settings::Declare(TournamentPort, "7778", "client: port of the tournament server", port);
    Settings::Declare(TournamentSceneOnline, "TournamentOnline", "client: lobby scene of the tournament server");
    Settings::Declare(LanSceneLobby, "LanLobby", "client: lobby scene of a game hosted on the local network");
    Settings::Declare(LanPort, "7777",
                      "client: port a local-network host listens on, and of a typed-address join until another "
                      "connection sets one",
                      port);
    Settings::Declare(DeveloperDiscoveryPanel, "false",
                      "client: also draw the developer's local-network discovery panel in the connection menu");
    Settings::Declare(MatchServerPort, "7777", "match server: the port it listens on", port);
    Settings::Declare(MatchServerOnlineScene, "RegionLobby",
                      "match server: its online scene (the lobby its clients load); \"DojoLobby\" for the guild-war "
                      "server");
    Settings::Declare(ConnectTimeout, "8", "client: seconds a connection attempt may take before it counts as failed",
                      Settings::Seconds());
}

// Text that is not entirely a number, or a number that is not above zero, gives 8 seconds: "8s",
// "0" and "-3" all do. No warning is logged, unlike for a port. The 8 repeats the default given in
// Declare, so the two have to change together.
float ConnectionSettings::ConnectTimeoutSeconds() {
    const std::string text = engine::Settings::GetString(ConnectTimeout);
    float seconds = 0.f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    return ec == std::errc() && end == text.data() + text.size() && seconds > 0.f ? seconds : 8.f;
}

std::uint16_t ConnectionSettings::Port(std::string_view name) {
    const std::string text = engine::Settings::GetString(name);
    if (auto port = ParsePort(text)) return *port;
    // Stays empty when no declared setting has this name. With TournamentPort set to "70000", the
    // loop finds "7778", which is logged and returned.
    std::string fallback;
    for (const auto& s : engine::Settings::Declared())
        if (s.Name == name) fallback = s.Default;
    engine::Log::Warning("The setting " + std::string(name) + " is not a port (1-65535): \"" + text + "\"; using " +
                         fallback);
    // The default is text too and goes through the same parser; 7777 is the last resort for an
    // undeclared name or a default that is not a port.
    return ParsePort(fallback).value_or(7777);
}

std::string ConnectionSettings::Text(std::string_view name) { return engine::Settings::GetString(name); }
