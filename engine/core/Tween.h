#pragma once
// Value tweens: scale, fade and move a value over time with an easing curve, in sequences, with
// completion callbacks. A tween bound to an object dies with it. Tweens advance once a frame on
// scaled time unless told to use real time.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack, InBack, InOutSine, SmoothStep };

float Evaluate(Ease ease, float t);

namespace detail {
struct TweenData;
}

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenData> d) : d_(std::move(d)) {}

    Tween& SetEase(Ease e);
    Tween& SetDelay(float seconds);
    Tween& SetUnscaled(bool unscaled = true);
    Tween& SetLoops(int loops);  // -1 repeats for ever
    Tween& OnComplete(std::function<void()> callback);
    // Stops the tween; with complete=true it first jumps to its end and calls its callback.
    void Kill(bool complete = false);
    bool IsActive() const;
    bool IsComplete() const;
    float Duration() const;

    const std::shared_ptr<detail::TweenData>& Data() const { return d_; }

private:
    std::shared_ptr<detail::TweenData> d_;
};

class Sequence {
public:
    Sequence();
    Sequence& Append(Tween t);
    Sequence& Join(Tween t);  // runs with the previously appended tween
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& OnComplete(std::function<void()> callback);
    Sequence& SetUnscaled(bool unscaled = true);
    Sequence& SetLink(const Object& target);
    void Kill(bool complete = false);
    bool IsActive() const;
    float Duration() const;

private:
    std::shared_ptr<detail::TweenData> d_;
};

class Tweens {
public:
    // A raw value tween: `apply` receives from..to along the curve.
    static Tween Value(float from, float to, float duration, std::function<void(float)> apply,
                       const Object* link = nullptr);
    static Tween Vector(std::function<Vector3()> get, std::function<void(const Vector3&)> set, Vector3 to,
                        float duration, const Object* link = nullptr);
    static Tween Scale(Transform& t, Vector3 to, float duration);
    static Tween Move(Transform& t, Vector3 to, float duration);
    static Tween MoveLocal(Transform& t, Vector3 to, float duration);
    // Fade of any alpha: its current value is read when the tween begins.
    static Tween Fade(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                      const Object* link = nullptr);

    // Advances every tween; the runtime calls it once a frame.
    static void Tick(float scaledDelta, float unscaledDelta);
    static void KillAll();
    static std::size_t ActiveCount();
};

}  // namespace engine
