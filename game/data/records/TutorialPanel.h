#pragma once
// The tutorial dialogue panels that the front end places in scenes, as the record repairs see
// them: a panel that starts its tutorial when asked, if its object is active.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class TutorialPanel {
public:
    virtual ~TutorialPanel() = default;
    // Starts showing the tutorial at once when the panel's object is active; else nothing.
    virtual void ActivateTutorialByExternalSource() = 0;
};

// A scene reference to a panel component; reads as null once the panel is destroyed.
class TutorialPanelRef {
public:
    TutorialPanelRef() = default;
    template <class T>
    TutorialPanelRef(T& panel) : component_(&static_cast<engine::Component&>(panel)), panel_(&panel) {}

    TutorialPanel* get() const { return component_ ? panel_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::Ptr<engine::Component> component_;
    TutorialPanel* panel_ = nullptr;
};
