/*
 * Builds the game's sounds from notes and noise instead of loading recordings. Each builder lays
 * layers into a Buffer at times in seconds and returns the finished samples; Generate registers
 * the builders as clip generators, so one runs only when its clip's samples are first needed.
 * Pitches are mostly MIDI note numbers, where 12 steps make an octave and 60 is middle C. The name
 * lists at the top are what other code picks from, and each name in them needs an entry in
 * Generate's table.
 */
#include "engine/audio/SoundBank.h"

#include <cmath>
#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

namespace engine::audio {
namespace {

using namespace synth;

// The order matters: InterfaceSound returns names by position, so 0 is "ui.click" and 8 is
// "ui.popup". Add new names at the end to keep existing indices.
const std::vector<std::string> kInterface = {"ui.click", "ui.toggle", "ui.back", "ui.deny", "ui.win",
                                             "ui.loss", "ui.reward", "ui.levelup", "ui.popup"};
const std::vector<std::string> kBattle = {"hit.sword", "hit.blunt", "hit.magic", "hit.arrow", "cast.fire",
                                          "cast.ice", "cast.heal", "cast.lightning", "hero.death", "potion.drink"};
const std::vector<std::string> kMusic = {"music.menu", "music.battle"};

// Fills the fields that every note here needs. EndHz, Brightness and Vibrato keep the defaults of
// Note unless the builder sets them before AddNote.
Note Tone(float start, float hold, float hz, float amp, Wave w, Envelope env) {
    Note n;
    n.Start = start;
    n.Hold = hold;
    n.Hz = hz;
    n.Amp = amp;
    n.Shape = w;
    n.Env = env;
    return n;
}

// A bell: a sine with two inharmonic partials, fast attack and a long decay.
void Bell(Buffer& b, float start, float hz, float amp, float length) {
    // The three partials share one envelope and differ in hold and loudness. For 1000 Hz at 0.5
    // they are 1000, 2760 and 5400 Hz at 0.5, 0.175 and 0.075, with the higher ones held for less
    // time.
    Envelope e{0.003f, length, 0.f, 0.05f};
    b.AddNote(Tone(start, length, hz, amp, Wave::Sine, e));
    b.AddNote(Tone(start, length * 0.6f, hz * 2.76f, amp * 0.35f, Wave::Sine, e));
    b.AddNote(Tone(start, length * 0.35f, hz * 5.4f, amp * 0.15f, Wave::Sine, e));
}

std::vector<float> Click() {
    Buffer b(0.08f, false);
    Note n = Tone(0.f, 0.01f, 1500.f, 0.6f, Wave::Sine, {0.001f, 0.03f, 0.f, 0.04f});
    // Dropping from 1500 to 900 Hz within a few hundredths of a second reads as a tap rather than
    // a tone.
    n.EndHz = 900.f;
    b.AddNote(n);
    b.AddNoise(0.f, 0.012f, 0.25f, 0.9f, 0.5f, 6.f, 11);
    return b.Finish(0.7f);
}

std::vector<float> ToggleSound() {
    Buffer b(0.16f, false);
    b.AddNote(Tone(0.f, 0.02f, MidiHz(79), 0.5f, Wave::Triangle, {0.002f, 0.04f, 0.2f, 0.04f}));
    // 86 is seven semitones above 79, a fifth, so the pair rises.
    b.AddNote(Tone(0.06f, 0.03f, MidiHz(86), 0.5f, Wave::Triangle, {0.002f, 0.04f, 0.2f, 0.05f}));
    return b.Finish(0.65f);
}

std::vector<float> Back() {
    Buffer b(0.14f, false);
    Note n = Tone(0.f, 0.05f, 760.f, 0.6f, Wave::Triangle, {0.002f, 0.05f, 0.3f, 0.07f});
    // Falls from 760 to 430 Hz, the opposite direction to the toggle.
    n.EndHz = 430.f;
    b.AddNote(n);
    return b.Finish(0.65f);
}

std::vector<float> Deny() {
    Buffer b(0.32f, false);
    for (int i = 0; i < 2; ++i) {
        // The second buzz starts at 0.13 s; with a hold of 0.08 s, that leaves 0.05 s for the
        // first to die away.
        Note n = Tone(i * 0.13f, 0.08f, 196.f, 0.5f, Wave::Square, {0.004f, 0.05f, 0.6f, 0.05f});
        n.Brightness = 0.25f;
        b.AddNote(n);
    }
    return b.Finish(0.6f);
}

std::vector<float> Win() {
    Buffer b(2.4f, false);
    // C, E, G and the C above, struck 0.12 s apart, so the last bell starts at 0.36 s.
    const float notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) Bell(b, i * 0.12f, MidiHz(notes[i]), 0.5f, 1.2f);
    // The same C major chord an octave lower, entering at 0.5 s under the ringing bells.
    for (float n : {60.f, 64.f, 67.f, 72.f}) {
        Note pad = Tone(0.5f, 1.1f, MidiHz(n), 0.18f, Wave::Saw, {0.08f, 0.3f, 0.7f, 0.7f});
        pad.Brightness = 0.18f;
        b.AddNote(pad);
    }
    b.AddNoise(0.48f, 1.2f, 0.08f, 0.6f, 0.2f, 5.f, 7);
    return b.Finish(0.8f);
}

std::vector<float> Loss() {
    Buffer b(2.6f, false);
    // G, E flat, C: a minor chord going down, one note every 0.32 s.
    const float notes[] = {67, 63, 60};
    for (int i = 0; i < 3; ++i) {
        Note n = Tone(i * 0.32f, 0.25f, MidiHz(notes[i]), 0.35f, Wave::Saw, {0.02f, 0.2f, 0.6f, 0.3f});
        n.Brightness = 0.12f;
        n.Vibrato = 0.15f;
        b.AddNote(n);
    }
    // Starts at 0.96 s, the next step of the same 0.32 s spacing, and sags a semitone from 48 to
    // 47. The sine an octave below the start holds its pitch.
    Note low = Tone(0.96f, 1.0f, MidiHz(48), 0.4f, Wave::Saw, {0.05f, 0.4f, 0.6f, 0.6f});
    low.Brightness = 0.06f;
    low.EndHz = MidiHz(47);
    b.AddNote(low);
    b.AddNote(Tone(0.96f, 1.0f, MidiHz(36), 0.35f, Wave::Sine, {0.05f, 0.4f, 0.6f, 0.6f}));
    return b.Finish(0.75f);
}

std::vector<float> Reward() {
    Buffer b(0.7f, false);
    Bell(b, 0.f, MidiHz(83), 0.5f, 0.35f);
    // Five semitones above the first bell and held longer, so the ear is left on the higher note.
    Bell(b, 0.08f, MidiHz(88), 0.5f, 0.5f);
    b.AddNoise(0.f, 0.3f, 0.06f, 0.95f, 0.7f, 6.f, 5);
    return b.Finish(0.7f);
}

std::vector<float> LevelUp() {
    Buffer b(1.0f, false);
    // A G major chord climbing over two octaves, one note every 0.07 s; the bell that follows is G
    // again, an octave above the second G.
    const float notes[] = {67, 71, 74, 79, 83};
    for (int i = 0; i < 5; ++i) {
        Note n = Tone(i * 0.07f, 0.06f, MidiHz(notes[i]), 0.4f, Wave::Square, {0.003f, 0.05f, 0.4f, 0.15f});
        n.Brightness = 0.35f;
        b.AddNote(n);
    }
    Bell(b, 0.36f, MidiHz(91), 0.35f, 0.6f);
    return b.Finish(0.7f);
}

std::vector<float> Popup() {
    Buffer b(0.3f, false);
    // The noise carries this sound: its level is 0.6 against 0.2 for the tone.
    b.AddNoise(0.f, 0.28f, 0.6f, 0.05f, 0.4f, 3.f, 3);
    b.AddNote(Tone(0.02f, 0.08f, 520.f, 0.2f, Wave::Sine, {0.02f, 0.06f, 0.3f, 0.12f}));
    return b.Finish(0.55f);
}

std::vector<float> HitSword() {
    Buffer b(0.4f, false);
    b.AddNoise(0.f, 0.12f, 0.8f, 0.9f, 0.4f, 8.f, 21);
    // The frequencies are not whole multiples of each other (3370 / 2150 is about 1.57), which
    // gives a metallic ring instead of a musical note.
    for (float hz : {2150.f, 3370.f, 4820.f}) b.AddNote(Tone(0.f, 0.25f, hz, 0.15f, Wave::Sine, {0.001f, 0.25f, 0.f, 0.05f}));
    return b.Finish(0.8f);
}

std::vector<float> HitBlunt() {
    Buffer b(0.3f, false);
    Note thump = Tone(0.f, 0.12f, 110.f, 0.9f, Wave::Sine, {0.001f, 0.12f, 0.f, 0.08f});
    // The quick fall from 110 to 45 Hz makes the thump; the noise on top adds the contact.
    thump.EndHz = 45.f;
    b.AddNote(thump);
    b.AddNoise(0.f, 0.1f, 0.5f, 0.3f, 0.08f, 6.f, 31);
    return b.Finish(0.85f);
}

std::vector<float> HitMagic() {
    Buffer b(0.5f, false);
    // Steps of three semitones, 84, 87, 90 and 93, form a diminished chord, which does not settle
    // on a key.
    for (int i = 0; i < 4; ++i) Bell(b, i * 0.04f, MidiHz(84.f + i * 3.f), 0.3f, 0.3f);
    b.AddNoise(0.f, 0.2f, 0.25f, 0.7f, 0.95f, 5.f, 41);
    return b.Finish(0.7f);
}

std::vector<float> HitArrow() {
    Buffer b(0.2f, false);
    b.AddNoise(0.f, 0.05f, 0.7f, 0.95f, 0.6f, 10.f, 51);
    // The knock comes 0.01 s after the noise, so the snap is heard first.
    Note knock = Tone(0.01f, 0.04f, 320.f, 0.6f, Wave::Triangle, {0.001f, 0.05f, 0.f, 0.05f});
    knock.EndHz = 180.f;
    b.AddNote(knock);
    return b.Finish(0.75f);
}

std::vector<float> CastFire() {
    Buffer b(0.9f, false);
    // The noise lasts 0.85 s of the 0.9 s buffer, and the low saw beneath it sinks from 70 to 50
    // Hz.
    b.AddNoise(0.f, 0.85f, 0.8f, 0.05f, 0.35f, 2.5f, 61);
    Note rumble = Tone(0.f, 0.5f, 70.f, 0.5f, Wave::Saw, {0.05f, 0.2f, 0.6f, 0.3f});
    rumble.Brightness = 0.05f;
    rumble.EndHz = 50.f;
    b.AddNote(rumble);
    return b.Finish(0.8f);
}

std::vector<float> CastIce() {
    Buffer b(0.9f, false);
    // Climbs E, G, B, E and then drops back to C, with each bell overlapping the ones before it.
    const float notes[] = {88, 91, 95, 100, 96};
    for (int i = 0; i < 5; ++i) Bell(b, i * 0.05f, MidiHz(notes[i]), 0.25f, 0.5f);
    b.AddNoise(0.f, 0.6f, 0.15f, 0.98f, 0.9f, 4.f, 71);
    return b.Finish(0.65f);
}

std::vector<float> CastHeal() {
    Buffer b(1.3f, false);
    for (float n : {72.f, 76.f, 79.f}) {
        Note pad = Tone(0.f, 0.7f, MidiHz(n), 0.25f, Wave::Triangle, {0.15f, 0.3f, 0.7f, 0.4f});
        // All three notes aim two semitones higher, so the chord keeps its shape as it rises.
        pad.EndHz = MidiHz(n + 2.f);
        b.AddNote(pad);
    }
    Bell(b, 0.3f, MidiHz(91), 0.2f, 0.8f);
    return b.Finish(0.65f);
}

std::vector<float> CastLightning() {
    Buffer b(0.7f, false);
    // Bursts start at 0, 0.08, 0.12, 0.20, 0.24 and 0.32 s: the odd ones are pushed back 0.02 s so
    // that the crackle is uneven. The last argument runs from 81 to 86, a different value for each
    // burst.
    for (int i = 0; i < 6; ++i) b.AddNoise(i * 0.06f + (i % 2) * 0.02f, 0.08f, 0.9f, 0.95f, 0.5f, 9.f, 81u + i);
    Note boom = Tone(0.05f, 0.3f, 80.f, 0.6f, Wave::Sine, {0.002f, 0.3f, 0.f, 0.3f});
    boom.EndHz = 40.f;
    b.AddNote(boom);
    return b.Finish(0.85f);
}

std::vector<float> Death() {
    Buffer b(1.0f, false);
    Note fall = Tone(0.f, 0.6f, 330.f, 0.5f, Wave::Saw, {0.01f, 0.3f, 0.5f, 0.3f});
    // Falls more than two octaves, from 330 to 70 Hz.
    fall.EndHz = 70.f;
    fall.Brightness = 0.15f;
    b.AddNote(fall);
    b.AddNoise(0.f, 0.4f, 0.3f, 0.2f, 0.03f, 4.f, 91);
    return b.Finish(0.75f);
}

std::vector<float> Potion() {
    Buffer b(0.6f, false);
    for (int i = 0; i < 5; ++i) {
        // The start pitch cycles through 300, 390 and 480 Hz, so five bubbles give 300, 390, 480,
        // 300, 390. Each aims 1.8 times higher, 300 going to 540.
        Note bubble = Tone(i * 0.09f, 0.03f, 300.f + 90.f * (i % 3), 0.4f, Wave::Sine, {0.002f, 0.05f, 0.f, 0.03f});
        bubble.EndHz = bubble.Hz * 1.8f;
        b.AddNote(bubble);
    }
    return b.Finish(0.65f);
}

// The drum shared by both music loops; the drop from 95 to 42 Hz gives it its punch.
void Kick(Buffer& b, float at, float amp) {
    Note k = Tone(at, 0.12f, 95.f, amp, Wave::Sine, {0.001f, 0.15f, 0.f, 0.12f});
    k.EndHz = 42.f;
    b.AddNote(k);
}

std::vector<float> MenuMusic() {
    // 90 beats a minute, so a beat is 0.667 s and the 32 beats (8 bars of 4) last about 21.3 s.
    // The buffer length and the bar loop have to agree.
    constexpr float beat = 60.f / 90.f;
    Buffer b(32 * beat, true);
    // Am, F, C, G, two bars each.
    const float chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    for (int bar = 0; bar < 8; ++bar) {
        const float* ch = chords[bar / 2];
        float t0 = bar * 4 * beat;
        // A chord lasts two bars, so its pad is added on the first of them and held for almost 8
        // beats.
        if (bar % 2 == 0) {
            for (int i = 0; i < 3; ++i) {
                // Two copies 0.4 percent apart drift against each other: 220 and 220.88 Hz swell a
                // little under once a second.
                for (float detune : {1.f, 1.004f}) {
                    Note pad = Tone(t0, 8 * beat - 0.3f, MidiHz(ch[i]) * detune, 0.07f, Wave::Saw, {0.6f, 1.f, 0.8f, 0.8f});
                    pad.Brightness = 0.08f;
                    b.AddNote(pad);
                }
            }
        }
        for (int s = 0; s < 8; ++s) {
            // Eighth notes cycling through the chord an octave up, with the last two another
            // octave higher. Over A minor they are 69, 72, 76, 69, 72, 76, 81, 84.
            float n = ch[s % 3] + 12.f + (s >= 6 ? 12.f : 0.f);
            Note arp = Tone(t0 + s * beat * 0.5f, 0.05f, MidiHz(n), 0.09f, Wave::Triangle, {0.005f, 0.25f, 0.f, 0.25f});
            b.AddNote(arp);
        }
        for (int half = 0; half < 2; ++half) {
            // The chord's root two octaves down, on the first and third beats together with the
            // kick. The hold stops 0.15 s short, so the repeated notes stay apart.
            Note bass = Tone(t0 + half * 2 * beat, 2 * beat - 0.15f, MidiHz(ch[0] - 24.f), 0.25f, Wave::Saw, {0.01f, 0.3f, 0.6f, 0.15f});
            bass.Brightness = 0.06f;
            b.AddNote(bass);
            Kick(b, t0 + half * 2 * beat, 0.3f);
        }
        // Ticks fall halfway between beats. The last argument runs from 100 to 131, so no two
        // ticks in the loop share it.
        for (int k = 0; k < 4; ++k) b.AddNoise(t0 + (k + 0.5f) * beat, 0.05f, 0.05f, 0.98f, 0.98f, 12.f, 100u + bar * 4 + k);
    }
    return b.Finish(0.6f);
}

std::vector<float> BattleMusic() {
    // 128 beats a minute, so a beat is 0.46875 s and the 32 beats last exactly 15 s.
    constexpr float beat = 60.f / 128.f;
    Buffer b(32 * beat, true);
    // Dm, Bb, C, A, two bars each.
    const float roots[4] = {50, 46, 48, 45};
    // Two notes per bar for 8 bars, read as lead[bar * 2 + q]; the last index is 15, so adding
    // bars means adding notes. Over the closing A chord the 73 is C sharp, which makes that chord
    // major.
    const float lead[16] = {74, 77, 76, 74, 72, 74, 70, 69, 74, 77, 79, 77, 76, 73, 76, 69};
    for (int bar = 0; bar < 8; ++bar) {
        float root = roots[bar / 2];
        float t0 = bar * 4 * beat;
        for (int e = 0; e < 8; ++e) {
            // Eighth notes an octave below the root; the fourth and eighth jump up to the root
            // itself. Over D that is 38, 38, 38, 50, twice a bar.
            Note bass = Tone(t0 + e * beat * 0.5f, beat * 0.35f, MidiHz(root - 12.f + (e % 4 == 3 ? 12.f : 0.f)), 0.28f,
                             Wave::Saw, {0.003f, 0.1f, 0.5f, 0.05f});
            bass.Brightness = 0.12f;
            b.AddNote(bass);
            // The ticks between the beats are louder, 0.05 against 0.03, which pushes the rhythm
            // forward.
            b.AddNoise(t0 + e * beat * 0.5f, 0.04f, e % 2 ? 0.05f : 0.03f, 0.98f, 0.98f, 14.f, 300u + bar * 8 + e);
        }
        for (int k = 0; k < 4; ++k) {
            Kick(b, t0 + k * beat, 0.45f);
            // k counts from 0, so this is the second and fourth beat: noise plus a short 190 Hz
            // tone make the snare.
            if (k % 2 == 1) {
                b.AddNoise(t0 + k * beat, 0.18f, 0.35f, 0.6f, 0.4f, 7.f, 500u + bar * 4 + k);
                b.AddNote(Tone(t0 + k * beat, 0.05f, 190.f, 0.2f, Wave::Triangle, {0.001f, 0.08f, 0.f, 0.05f}));
            }
        }
        // Root, fifth and octave with no third, so the same shape fits the minor and the major
        // chords.
        for (float fifth : {0.f, 7.f, 12.f}) {
            Note stab = Tone(t0, beat * 0.3f, MidiHz(root + fifth), 0.09f, Wave::Saw, {0.005f, 0.15f, 0.3f, 0.1f});
            stab.Brightness = 0.2f;
            b.AddNote(stab);
            // The same note again at 2.5 beats, between the third and fourth beat, for an off-beat
            // accent.
            stab.Start = t0 + 2.5f * beat;
            b.AddNote(stab);
        }
        for (int q = 0; q < 2; ++q) {
            Note l = Tone(t0 + q * 2 * beat, 1.7f * beat, MidiHz(lead[bar * 2 + q]), 0.12f, Wave::Square, {0.01f, 0.2f, 0.6f, 0.2f});
            l.Brightness = 0.3f;
            l.Vibrato = 0.12f;
            b.AddNote(l);
        }
    }
    return b.Finish(0.6f);
}

}  // namespace

void SoundBank::Generate() {
    using G = std::vector<float> (*)();
    const std::pair<const char*, G> all[] = {
        {"ui.click", Click},         {"ui.toggle", ToggleSound},   {"ui.back", Back},         {"ui.deny", Deny},
        {"ui.win", Win},             {"ui.loss", Loss},            {"ui.reward", Reward},     {"ui.levelup", LevelUp},
        {"ui.popup", Popup},         {"hit.sword", HitSword},      {"hit.blunt", HitBlunt},   {"hit.magic", HitMagic},
        {"hit.arrow", HitArrow},     {"cast.fire", CastFire},      {"cast.ice", CastIce},     {"cast.heal", CastHeal},
        {"cast.lightning", CastLightning}, {"hero.death", Death},  {"potion.drink", Potion},  {"music.menu", MenuMusic},
        {"music.battle", BattleMusic},
    };
    // Names already registered are left alone, so a second call changes nothing and a clip
    // registered earlier under one of these names wins.
    for (const auto& [name, gen] : all)
        if (!AudioClips::Find(name)) AudioClips::Register(name, kRate, gen);
}

const std::vector<std::string>& SoundBank::InterfaceSounds() { return kInterface; }

// An index out of range gives an empty name, which AudioSource::Play takes as no sound, without a
// warning.
std::string SoundBank::InterfaceSound(int index) {
    if (index < 0 || index >= static_cast<int>(kInterface.size())) return {};
    return kInterface[index];
}

const std::vector<std::string>& SoundBank::BattleSounds() { return kBattle; }
const std::vector<std::string>& SoundBank::MusicLoops() { return kMusic; }

}  // namespace engine::audio
