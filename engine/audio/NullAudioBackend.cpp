/*
 * Stands in for a sound card by keeping one record per requested voice and working out from the
 * clock whether it would still be heard. Stopping or finishing leaves the record in place, so Last
 * and CountOf cover past plays too, until Clear empties the list. Ids come from a counter that
 * Clear does not reset, so old ids do not match new records.
 */
#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace engine::audio {

int NullAudioBackend::Play(const VoiceRequest& r) {
    PlayRecord rec;
    rec.Voice = next_++;
    rec.Clip = r.Clip ? r.Clip->Name() : std::string();
    rec.Gain = r.Gain;
    rec.Pitch = r.Pitch;
    rec.Loop = r.Loop;
    rec.StartedAt = Time::RealtimeSinceStartupPrecise();
    // A 2 second clip at pitch 2 lasts 1 second. Asking for the length makes the clip's samples if
    // they are not loaded. A missing clip or a pitch of 0 gives length 0.
    rec.Length = r.Clip && r.Pitch > 0.f ? r.Clip->Length() / r.Pitch : 0.0;
    plays_.push_back(rec);
    return rec.Voice;
}

// The pointer holds only until the next Play or Clear, which may move or drop the records.
PlayRecord* NullAudioBackend::Mutable(int voice) {
    for (auto& p : plays_)
        if (p.Voice == voice) return &p;
    return nullptr;
}

const PlayRecord* NullAudioBackend::Find(int voice) const {
    for (const auto& p : plays_)
        if (p.Voice == voice) return &p;
    return nullptr;
}

const PlayRecord* NullAudioBackend::Last(const std::string& clip) const {
    for (auto it = plays_.rbegin(); it != plays_.rend(); ++it)
        if (it->Clip == clip) return &*it;
    return nullptr;
}

int NullAudioBackend::CountOf(const std::string& clip) const {
    return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [&](const PlayRecord& p) { return p.Clip == clip; }));
}

void NullAudioBackend::SetGain(int voice, float gain) {
    if (PlayRecord* p = Mutable(voice)) p->Gain = gain;
}

void NullAudioBackend::Stop(int voice) {
    if (PlayRecord* p = Mutable(voice)) p->Stopped = true;
}

void NullAudioBackend::Pause(int voice, bool paused) {
    if (PlayRecord* p = Mutable(voice)) p->Paused = paused;
}

bool NullAudioBackend::IsPlaying(int voice) {
    const PlayRecord* p = Find(voice);
    if (!p || p->Stopped) return false;
    // Loops have no end and a paused voice still counts as playing, so neither looks at the clock.
    if (p->Loop || p->Paused) return true;
    return Time::RealtimeSinceStartupPrecise() - p->StartedAt < p->Length;
}

}  // namespace engine::audio
