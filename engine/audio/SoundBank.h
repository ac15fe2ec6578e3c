#pragma once
// The game's sounds, made when the client starts: there are no sound files. Interface sounds are
// numbered as the screens ask for them (4 the win, 5 the loss); battle sounds and music loops go
// by name.

#include <string>
#include <vector>

namespace engine::audio {

inline constexpr int kWinSound = 4;
inline constexpr int kLossSound = 5;

class SoundBank {
public:
    // Registers every clip (idempotent); their samples are made on first use.
    static void Generate();
    // Interface sounds in their numbered order.
    static const std::vector<std::string>& InterfaceSounds();
    // The name of interface sound `index`; empty outside the list.
    static std::string InterfaceSound(int index);
    static const std::vector<std::string>& BattleSounds();
    static const std::vector<std::string>& MusicLoops();
};

}  // namespace engine::audio
