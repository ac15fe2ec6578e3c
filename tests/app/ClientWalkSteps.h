#pragma once
// The steps of the walk through the client (see ClientWalk.cpp): what a player does in each and
// the state that ends it.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace walk {

enum class Tick {
    NextFrame,  // done; the next input waits for the next frame
    Now,        // done; the next input may follow in this frame
    Wait,       // not yet: asked again next frame
    Fail,
};

// One input of a step: a click, a key, a drag, or a wait for what the screen must show first.
// `why` says what failed.
using Input = std::function<Tick(std::string& why)>;

struct Step {
    std::string Name;
    double TimeoutSeconds = 20;
    std::vector<Input> Inputs;
    // The state that ends the step; `why` set means the step failed.
    std::function<bool(std::string& why)> Reached;
    // The object whose screen rectangle the picture's check looks at; empty: the whole window.
    std::string Panel;
    int SettleFrames = 2;
    // What the step is waiting for, for the time-out's message.
    std::function<std::string()> Waiting;
    // What the step measured, for its line of the report.
    std::function<std::string()> Note;
    // False: what pops up over the screen (a letter, a tutorial) is part of the step's state and
    // stays; true: the walk first reads it and closes it, as a player would.
    bool Dismiss = true;
};

// The object at `path` (a root's name, then children), or the same path under the lobby's
// interface object, which holds the lobby's canvases.
engine::GameObject* Find(const std::string& path);

// The fixture player's account on the region server, planted there before the walk: its name,
// its old account number and its honor.
inline constexpr const char* kPlayerName = "Walker";
inline constexpr short kPlayerOldId = 4242;
inline constexpr int kPlayerHonor = 600;
// The account the walk makes on the save server.
inline constexpr const char* kPlayerEmail = "walker@example.com";
inline constexpr const char* kPlayerPassword = "cinder-walk-31";

// Makes the installed records those of a player past every level gate: three heroes in the team
// with their skills and a potion, energy, coins and chests, honor inside the bots' leagues and the
// old account number of the account planted on the region server.
bool InstallFixturePlayer(std::string& error);

std::vector<Step> Steps();

// When a letter or a tutorial of the guide covers the screen: one tap on it (its next or close
// button, or the box to write the line at once), `seen` naming it the first time; false when
// nothing covers the screen.
bool DismissInterruption(std::vector<std::string>& seen);

}  // namespace walk
