#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along the track (a volume
// or step bar), or from code with or without the change event.

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Slider : public Selectable, public Drawable, public IDragHandler, public IBeginDragHandler {
public:
    UiEvent<float> onValueChanged;
    float MinValue = 0.f;
    float MaxValue = 1.f;
    bool WholeNumbers = false;
    bool ShowHandle = true;
    Color TrackColor{0.08f, 0.09f, 0.12f, 0.85f};
    Color FillColor{0.95f, 0.7f, 0.2f, 1.f};
    Color HandleColor = Color::White();

    float Value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void DrawUi(Painter& painter, const Rect& screenRect, float alpha) override;

private:
    void Set(float v, bool notify);
    void SetFromPointer(Vector2 screen);
    float value_ = 0.f;
};

}  // namespace engine::ui
