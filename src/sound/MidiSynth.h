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
    // FluidSynth's default of 0.2 is far quieter than a Wave file at full scale.
    static constexpr double Gain = 1.0;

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
    int openSequenceCount() const;

    void mix(float *out, int frames) override;

private:
    struct Slot
    {
        MidiSynth *owner = nullptr;
        int base = 0; // first synthesiser channel
        bool used = false;
        bool playing = false;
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
