/*
 * Plays tweens and sequences from one process-wide list. The factories and the Sequence
 * constructor create a shared TweenData and track it; Tween and Sequence are handles that edit
 * that same data. Once a frame the hook calls Tick, which adds the delta to the elapsed time and
 * lets PlayTo derive the value from that total. Adding a tween to a sequence takes it off the
 * list, and from then on the sequence's PlayTo drives it with time relative to its step.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

// Progress is clamped first, and the curves run from 0 to 1. The Back curves leave that range on
// the way: OutBack gives about 1.09 at 0.5 and InBack about -0.09, so an apply function must
// accept values beyond its ends.
float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
        case Ease::OutBack: return 1.f + c3 * std::pow(t - 1.f, 3.f) + c1 * std::pow(t - 1.f, 2.f);
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::InOutSine: return -(std::cos(3.14159265f * t) - 1.f) / 2.f;
        case Ease::SmoothStep: return t * t * (3.f - 2.f * t);
    }
    return t;
}

namespace detail {

// One record serves both kinds: a plain tween uses begin, apply and the timing fields, a sequence
// uses steps and length.
struct TweenData {
    // a plain tween
    std::function<void()> begin;          // reads start values
    std::function<void(float)> apply;     // eased progress 0..1
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    // a sequence
    bool isSequence = false;
    // Holds either a tween or a callback; `at` is its start in the sequence's own time.
    struct Step {
        float at = 0;
        std::shared_ptr<TweenData> tween;
        std::function<void()> callback;
        bool begun = false;
        bool done = false;
    };
    std::vector<Step> steps;
    // Start of the latest appended tween or interval, where Join places its tween.
    float lastAppendAt = 0;
    float length = 0;

    std::function<void()> onComplete;
    LifeWatch link;
    bool linked = false;
    bool unscaled = false;
    bool inSequence = false;
    bool killed = false;
    bool complete = false;
    bool begun = false;
    float elapsed = 0;
    int loopsDone = 0;

    // Without a link the tween depends on no object and never counts as dead.
    bool LinkDead() const {
        if (!linked) return false;
        return !link.Alive();
    }
    float TotalLength() const { return isSequence ? length : delay + duration; }

    // Plays up to local time `time`; true when finished.
    bool PlayTo(float time) {
        if (isSequence) {
            // Runs in the order of adding, so one long frame that passes several steps still fires
            // them in that order.
            for (auto& s : steps) {
                if (s.done || time < s.at) continue;
                if (s.tween && s.tween->LinkDead()) {  // its object is gone: nothing left to move
                    s.done = true;
                    continue;
                }
                if (s.callback) {
                    // Marked before the call, so a callback that kills its sequence with
                    // complete=true does not run itself again when the steps are replayed.
                    s.done = true;
                    s.callback();
                    continue;
                }
                // Time far past the step's end is fine: progress is capped at 1, so a skipped
                // tween still reaches its final value.
                if (s.tween && s.tween->PlayTo(time - s.at)) {
                    s.done = true;
                    s.tween->FinishCallbacks();
                }
            }
            return time >= length;
        }
        if (time < delay) return false;
        // Start values are read only once the delay is over, so a tween later in a sequence starts
        // from where the earlier ones left the object.
        if (!begun) {
            begun = true;
            if (begin) begin();
        }
        float local = time - delay;
        // A zero duration goes straight to the end without dividing. With delay 0.5 and duration
        // 2, time 1.5 gives t = 0.5, which OutQuad turns into 0.75.
        float t = duration <= 0 ? 1.f : std::min(local / duration, 1.f);
        if (apply) apply(Evaluate(ease, t));
        return local >= duration;
    }
    void FinishCallbacks() {
        complete = true;
        if (onComplete) {
            // Called through a copy, so the callback may replace onComplete while it runs.
            auto cb = onComplete;
            cb();
        }
    }
};

}  // namespace detail

namespace {

struct TweenSystem {
    std::vector<std::shared_ptr<detail::TweenData>> active;
    bool hooked = false;
};

TweenSystem& Sys() {
    static TweenSystem s;
    return s;
}

void Track(const std::shared_ptr<detail::TweenData>& d) {
    auto& s = Sys();
    // Hooked once, with the first tween; a second hook would advance everything twice a frame.
    if (!s.hooked) {
        s.hooked = true;
        Runtime::Get().AddHook(FramePhase::AfterUpdate,
                               [] { Tweens::Tick(Time::DeltaTime(), Time::UnscaledDeltaTime()); }, -100);
    }
    s.active.push_back(d);
}

void Untrack(const std::shared_ptr<detail::TweenData>& d) {
    auto& a = Sys().active;
    // An entry that is not in the list changes nothing, so untracking twice is allowed.
    a.erase(std::remove(a.begin(), a.end(), d), a.end());
}

std::shared_ptr<detail::TweenData> NewTween(float duration, const Object* link) {
    auto d = std::make_shared<detail::TweenData>();
    d->duration = std::max(duration, 0.f);
    if (link) {
        d->link = link->Watch();
        d->linked = true;
    }
    Track(d);
    return d;
}

}  // namespace

Tween& Tween::SetEase(Ease e) {
    // On an empty handle the setters do nothing and still return the handle for chaining.
    if (d_) d_->ease = e;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (d_) d_->delay = std::max(seconds, 0.f);
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    if (d_) d_->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetLoops(int loops) {
    // Zero counts as a single play; a negative count repeats without end.
    if (d_) d_->loops = loops == 0 ? 1 : loops;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (d_) d_->onComplete = std::move(callback);
    return *this;
}
void Tween::Kill(bool complete) {
    // A tween that has already ended is left alone, which keeps its completion callback from
    // running again.
    if (!d_ || d_->killed || d_->complete) return;
    // Set before the jump to the end, so a callback that calls Kill again returns at once and a
    // running Tick skips this tween.
    d_->killed = true;
    // With the linked object gone there is no jump, because apply would write to a destroyed
    // target.
    if (complete && !d_->LinkDead()) {
        d_->PlayTo(d_->TotalLength());
        d_->FinishCallbacks();
    }
    Untrack(d_);
}
bool Tween::IsActive() const { return d_ && !d_->killed && !d_->complete; }
bool Tween::IsComplete() const { return d_ && d_->complete; }
float Tween::Duration() const { return d_ ? d_->TotalLength() : 0.f; }

// Tracked from the start with length 0, so an empty sequence finishes on its first Tick; add its
// steps before then.
Sequence::Sequence() {
    d_ = std::make_shared<detail::TweenData>();
    d_->isSequence = true;
    Track(d_);
}

Sequence& Sequence::Append(Tween t) {
    if (!t.Data()) return *this;
    auto td = t.Data();
    // Tick walks a copy of the list, so untracking alone would not stop it from also advancing
    // this tween in the current frame.
    td->inSequence = true;
    Untrack(td);
    d_->lastAppendAt = d_->length;
    d_->steps.push_back({d_->length, td, nullptr});
    // The length is taken now, so set the tween's delay before appending. Append 1 s, join 2 s,
    // append 0.5 s: the starts are 0, 0 and 2, and the total is 2.5.
    d_->length += td->TotalLength();
    return *this;
}

Sequence& Sequence::Join(Tween t) {
    if (!t.Data()) return *this;
    auto td = t.Data();
    td->inSequence = true;
    Untrack(td);
    d_->steps.push_back({d_->lastAppendAt, td, nullptr});
    d_->length = std::max(d_->length, d_->lastAppendAt + td->TotalLength());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // A Join after an interval starts together with the interval, not after it.
    d_->lastAppendAt = d_->length;
    d_->length += std::max(seconds, 0.f);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // Takes no time and leaves lastAppendAt alone, so a following Join still lines up with the
    // previous tween or interval.
    d_->steps.push_back({d_->length, nullptr, std::move(callback)});
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
    d_->onComplete = std::move(callback);
    return *this;
}

Sequence& Sequence::SetUnscaled(bool unscaled) {
    d_->unscaled = unscaled;
    return *this;
}

Sequence& Sequence::SetLink(const Object& target) {
    // When the target dies, Tick drops the whole sequence without its completion callback.
    d_->link = target.Watch();
    d_->linked = true;
    return *this;
}

void Sequence::Kill(bool complete) { Tween(d_).Kill(complete); }
bool Sequence::IsActive() const { return !d_->killed && !d_->complete; }
float Sequence::Duration() const { return d_->length; }

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> apply, const Object* link) {
    auto d = NewTween(duration, link);
    d->apply = [from, to, apply = std::move(apply)](float t) { apply(from + (to - from) * t); };
    return Tween(d);
}

Tween Tweens::Vector(std::function<Vector3()> get, std::function<void(const Vector3&)> set, Vector3 to, float duration,
                     const Object* link) {
    auto d = NewTween(duration, link);
    // Shared by the two closures: begin writes the start value that apply reads, and copies of the
    // functions keep using the same one.
    auto from = std::make_shared<Vector3>(0.f);
    d->begin = [from, get = std::move(get)] { *from = get(); };
    d->apply = [from, to, set = std::move(set)](float t) { set(*from + (to - *from) * t); };
    return Tween(d);
}

Tween Tweens::Scale(Transform& t, Vector3 to, float duration) {
    // The closures keep a raw pointer; the link to the owning object is what stops the tween
    // before that pointer could be used after its death.
    Transform* tr = &t;
    return Vector([tr] { return tr->LocalScale(); }, [tr](const Vector3& v) { tr->SetLocalScale(v); }, to, duration,
                  &t.gameObject());
}

Tween Tweens::Move(Transform& t, Vector3 to, float duration) {
    Transform* tr = &t;
    // Reads and writes world positions, so the target stays put in the world even if the parent
    // moves meanwhile.
    return Vector([tr] { return tr->Position(); }, [tr](const Vector3& v) { tr->SetPosition(v); }, to, duration,
                  &t.gameObject());
}

Tween Tweens::MoveLocal(Transform& t, Vector3 to, float duration) {
    Transform* tr = &t;
    return Vector([tr] { return tr->LocalPosition(); }, [tr](const Vector3& v) { tr->SetLocalPosition(v); }, to,
                  duration, &t.gameObject());
}

Tween Tweens::Fade(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                   const Object* link) {
    auto d = NewTween(duration, link);
    auto from = std::make_shared<float>(0.f);
    d->begin = [from, get = std::move(get)] { *from = get(); };
    d->apply = [from, to, set = std::move(set)](float t) { set(*from + (to - *from) * t); };
    return Tween(d);
}

void Tweens::Tick(float scaledDelta, float unscaledDelta) {
    // The copy also keeps each record alive through its turn, and a tween added here first
    // advances on the next Tick.
    auto list = Sys().active;  // callbacks may add or kill tweens
    for (auto& d : list) {
        if (d->killed || d->complete || d->inSequence) continue;
        if (d->LinkDead()) {
            d->killed = true;
            Untrack(d);
            continue;
        }
        d->elapsed += d->unscaled ? unscaledDelta : scaledDelta;
        bool finished = false;
        try {
            finished = d->PlayTo(d->elapsed);
        } catch (const std::exception& e) {
            // An exception ends only this tween; the rest of the list still advances.
            Log::Error(std::string("Tween failed: ") + e.what());
            d->killed = true;
            Untrack(d);
            continue;
        }
        if (!finished) continue;
        d->loopsDone += 1;
        if (d->loops < 0 || d->loopsDone < d->loops) {
            // The next round starts at zero, dropping the time by which this frame overshot the
            // end.
            d->elapsed = 0;
            d->begun = false;
            for (auto& s : d->steps) s.done = false;
            continue;
        }
        // Removed before the callback, so ActiveCount read inside it no longer includes this
        // tween.
        Untrack(d);
        d->FinishCallbacks();
    }
}

void Tweens::KillAll() {
    // Flagged as well as cleared, because a Tick in progress still holds its own copy of the list.
    // No completion callbacks run.
    for (auto& d : Sys().active) d->killed = true;
    Sys().active.clear();
}

std::size_t Tweens::ActiveCount() { return Sys().active.size(); }

}  // namespace engine
