#pragma once
// The MIDI sound module: one FluidSynth synthesiser with the General MIDI sound font, rendered
// inside our mixer. The sound font is loaded once, on the first MIDI file, and every MIDI file
// plays through the same synthesiser, so its samples are shared.
//
// Each open MIDI file holds a slot: sixteen synthesiser channels of its own, onto which its
// player's events are moved, so files on different sound channels never touch each other's
// instruments, and stopping one silences only its own notes.

#include "AudioMixer.h"
#include "MidiFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _fluid_midi_event_t;
struct _fluid_voice_t;

namespace faruna {

struct FluidSynthLibrary;

class MidiSynth : public AudioSource
{
public:
    static constexpr int Slots = 8;
    static constexpr int ChannelsPerSlot = 16;
    // Measured on 31 General MIDI arrangements from Debian's packages (bench/midipeak): at gain
    // 1.0 most pass full scale, the loudest peaking at 3.05; at 0.3 that one peaks at 0.92
    // and everything stays below full scale, while FluidSynth's own 0.2 would leave the usual
    // file far quieter than a Wave file.
    static constexpr double Gain = 0.3;

    // The synthesiser at the mixer's rate, made on first use. Nothing while the mixer is closed
    // or when no sound font loads (remembered until discard()).
    static MidiSynth *instance();
    // The synthesiser if one is loaded, without loading it.
    static MidiSynth *current();
    // Drops the synthesiser and its sound font; the next instance() loads them again.
    static void discard();

    ~MidiSynth() override;

    QString soundFontPath() const { return m_soundFontPath; }
    double soundFontLoadMs() const { return m_loadMs; }

    // Takes a slot for a MIDI file and selects the instruments it starts with, so their samples
    // are in memory before it plays. -1 when every slot is taken.
    int openSequence(const QByteArray &bytes, const MidiFileInfo &info);
    void closeSequence(int slot);
    // Plays from the beginning, also when already playing.
    void play(int slot);
    // Silences the slot at once.
    void stop(int slot);
    // True from play until the player has passed the last tick and no note of the slot sounds.
    bool isPlaying(int slot) const;
    // True from play until the last event has played and the notes have had at most
    // ReleaseWaitMs to die away: a synchronous play waits this long, and a longer tail goes on
    // sounding by itself.
    bool holdsWait(int slot) const;
    static constexpr int ReleaseWaitMs = 300;
    // FluidSynth's player takes at most 127 tracks; a file with more would open and play nothing.
    static constexpr int MaxTracks = 127;
    int openSequenceCount() const;

    void mix(float *out, int frames) override;

private:
    struct Slot
    {
        MidiSynth *owner = nullptr;
        int base = 0; // first synthesiser channel
        bool used = false;
        bool playing = false;
        bool passed = false;         // the player has played the last event
        std::int64_t tailFrames = 0; // rendered since then
        QByteArray bytes;
        MidiFileInfo info;
        _fluid_player_t *player = nullptr;
    };

    MidiSynth() = default;
    bool load(int rate);
    static int handleEvent(void *slot, _fluid_midi_event_t *event);
    // Ends the slot's player and cuts its notes; the mixer's lock is held.
    void halt(Slot &slot);
    void selectInitialPrograms(const Slot &slot);
    // Puts every note of the slot into its release, pedals up.
    void releaseNotes(Slot &slot);
    bool valid(int slot) const { return slot >= 0 && slot < Slots && m_slots[slot].used; }

    const FluidSynthLibrary *m_fluid = nullptr; // set once load() has the library
    _fluid_hashtable_t *m_settings = nullptr;
    _fluid_synth_t *m_synth = nullptr;
    int m_rate = 0;
    QString m_soundFontPath;
    double m_loadMs = 0;
    std::array<Slot, Slots> m_slots{};
    std::vector<float> m_buffer;
    std::vector<_fluid_voice_t *> m_voices;
};

} // namespace faruna
