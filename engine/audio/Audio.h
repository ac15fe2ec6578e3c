#pragma once
// The audio service. Until a client with a window opens the sound device, and always in a server
// or a test, the null back end records what would play. Voices remember their mixer group and
// source volume, so a change of either reaches sounds that are already playing.

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine::audio {

class Audio {
public:
    static AudioBackend& Backend();
    // The recording back end while it is the one in use; null once the device is open.
    static NullAudioBackend* Recorder();
    static void UseNullBackend();
    // Opens the sound device (not in a process without graphics). On failure it logs a line and
    // keeps the null back end.
    static bool OpenDevice();
    static bool DeviceOpen();
    static void Close();

    // A voice of `clip` (0 when it could not play).
    static int Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop, const std::string& mixer);
    // Plays a registered clip once; the interface's sounds use this.
    static int PlayOnce(const std::string& clip, float volume = 1.f, const std::string& mixer = "Interface");
    static void SetVolume(int voice, float volume);
    static void Stop(int voice);
    static void Pause(int voice, bool paused);
    static bool IsPlaying(int voice);
    // Unloads a clip's sample data and whatever the back end made from it.
    static void UnloadClip(AudioClip& clip);
    // Re-applies the mixer's gains to every playing voice; the mixer calls it.
    static void RefreshGains();
};

}  // namespace engine::audio
