#pragma once
// How a mission referee reaches the mission's dialogue box, which the front end brings: the box
// implements this small service and installs itself when it starts. Until then (and always on a
// dedicated server) the referee finds none, spawns at once and tells of the win at once.

#include <functional>

#include "game/net/screens/ScreenSlot.h"

struct Mission;

class MissionGuide : public Installed<MissionGuide> {
public:
    virtual ~MissionGuide() = default;
    // The mission whose dialogues the box shows.
    virtual void SetMission(const Mission& mission) = 0;
    // Opens the opening, or the closing, dialogue of that mission.
    virtual void StartDialog() = 0;
    virtual void StartEndDialog() = 0;
    // Whether that dialogue of the mission has lines to show.
    virtual bool HasLines(bool closing) const = 0;
    // What the box calls when a dialogue ends (it may call it more than once).
    virtual void SetEndEvent(std::function<void()> onEnd) = 0;
};
