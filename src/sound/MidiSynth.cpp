#include "MidiSynth.h"

#include "FluidSynthLibrary.h"
#include "SoundFont.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cmath>

namespace faruna {

namespace {

constexpr int DrumChannel = 9; // of each slot, as General MIDI has it
constexpr int RenderChunk = 1024;
constexpr int ResetAllControllers = 121;
constexpr int Volume = 7;
constexpr int Pan = 10;
constexpr int Expression = 11;
constexpr int PitchCentre = 8192;
constexpr int SustainPedal = 64;
constexpr int Sostenuto = 66;
// -80 dB of full scale: a releasing note below it is over.
constexpr float SilenceFloor = 1e-4f;

// Nothing of the synthesiser's reaches the terminal: bad files fail quietly, as everywhere.
void silenceFluidLog(const FluidSynthLibrary &fluid)
{
    static const bool once = [&fluid] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid.fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)once;
}

struct Holder
{
    std::unique_ptr<MidiSynth> synth;
    // The places and rate for which loading failed; not tried again for them.
    QStringList failedPlaces;
    int failedRate = 0;
};

Holder &holder()
{
    // The mixer must outlive the synthesiser, which detaches from it when destroyed.
    AudioMixer::instance();
    static Holder instance;
    return instance;
}

} // namespace

MidiSynth *MidiSynth::instance()
{
    Holder &h = holder();
    const int rate = AudioMixer::instance().sampleRate();
    if (rate <= 0)
        return nullptr;
    if (h.synth && h.synth->m_rate == rate)
        return h.synth.get();
    if (h.synth) {
        // The device came back at another rate (only tests reopen it).
        if (h.synth->openSequenceCount() > 0)
            return nullptr;
        h.synth.reset();
    }
    if (h.failedRate == rate && h.failedPlaces == soundFontPlaces())
        return nullptr;
    std::unique_ptr<MidiSynth> synth(new MidiSynth);
    if (!synth->load(rate)) {
        h.failedRate = rate;
        h.failedPlaces = soundFontPlaces();
        return nullptr;
    }
    h.synth = std::move(synth);
    AudioMixer::instance().attach(h.synth.get());
    return h.synth.get();
}

MidiSynth *MidiSynth::current()
{
    return holder().synth.get();
}

void MidiSynth::discard()
{
    Holder &h = holder();
    h.synth.reset();
    h.failedRate = 0;
    h.failedPlaces.clear();
}

bool MidiSynth::load(int rate)
{
    m_fluid = FluidSynthLibrary::get();
    if (!m_fluid)
        return false;
    silenceFluidLog(*m_fluid);
    m_rate = rate;
    for (int i = 0; i < Slots; ++i) {
        m_slots[i].owner = this;
        m_slots[i].base = i * ChannelsPerSlot;
    }
    m_settings = m_fluid->new_fluid_settings();
    if (!m_settings)
        return false;
    m_fluid->fluid_settings_setnum(m_settings, "synth.sample-rate", rate);
    m_fluid->fluid_settings_setnum(m_settings, "synth.gain", Gain);
    m_fluid->fluid_settings_setint(m_settings, "synth.midi-channels", Slots * ChannelsPerSlot);
    // Samples are read when an instrument is first chosen: FluidR3 then takes ~35 MB, not ~160.
    m_fluid->fluid_settings_setint(m_settings, "synth.dynamic-sample-loading", 1);
    m_fluid->fluid_settings_setint(m_settings, "synth.lock-memory", 0);
    m_fluid->fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
    // No effects: a reverb tail would outlast the notes and come back at the next file.
    m_fluid->fluid_settings_setint(m_settings, "synth.reverb.active", 0);
    m_fluid->fluid_settings_setint(m_settings, "synth.chorus.active", 0);
    // Players are timed by the samples we render, and one file's start must not reset the
    // channels of another.
    m_fluid->fluid_settings_setstr(m_settings, "player.timing-source", "sample");
    m_fluid->fluid_settings_setint(m_settings, "player.reset-synth", 0);
    m_synth = m_fluid->new_fluid_synth(m_settings);
    if (!m_synth)
        return false;
    for (int channel = 0; channel < Slots * ChannelsPerSlot; ++channel) {
        m_fluid->fluid_synth_set_channel_type(
            m_synth, channel,
            channel % ChannelsPerSlot == DrumChannel ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
    }
    for (const QString &path : findSoundFonts()) {
        QElapsedTimer timer;
        timer.start();
        if (m_fluid->fluid_synth_sfload(m_synth, QFile::encodeName(path).constData(), 1) !=
            FLUID_FAILED) {
            m_loadMs = double(timer.nsecsElapsed()) / 1e6;
            m_soundFontPath = path;
            break;
        }
    }
    if (m_soundFontPath.isEmpty())
        return false;
    m_buffer.assign(std::size_t(RenderChunk) * AudioMixer::Channels, 0.0f);
    m_voices.assign(std::size_t(m_fluid->fluid_synth_get_polyphony(m_synth)) + 1, nullptr);
    return true;
}

MidiSynth::~MidiSynth()
{
    if (m_synth) {
        AudioMixer::instance().detach(this);
        for (Slot &slot : m_slots) {
            if (slot.player)
                m_fluid->delete_fluid_player(slot.player);
        }
        m_fluid->delete_fluid_synth(m_synth);
    }
    if (m_settings)
        m_fluid->delete_fluid_settings(m_settings);
}

int MidiSynth::openSequence(const QByteArray &bytes, const MidiFileInfo &info)
{
    Slot *free = nullptr;
    {
        auto held = AudioMixer::instance().lock();
        const auto it =
            std::find_if(m_slots.begin(), m_slots.end(), [](const Slot &s) { return !s.used; });
        if (it == m_slots.end())
            return -1;
        free = &*it;
        free->used = true;
        free->playing = false;
        free->bytes = bytes;
        free->info = info;
    }
    // Outside the mixer's lock: loading the instruments' samples may read the disk for a while,
    // and the other sounds keep playing meanwhile (the synthesiser has a lock of its own).
    selectInitialPrograms(*free);
    return int(free - m_slots.data());
}

void MidiSynth::closeSequence(int slot)
{
    if (!valid(slot))
        return;
    auto held = AudioMixer::instance().lock();
    Slot &s = m_slots[slot];
    halt(s);
    s.used = false;
    s.bytes.clear();
}

void MidiSynth::play(int slot)
{
    if (!valid(slot))
        return;
    Slot &s = m_slots[slot];
    {
        auto held = AudioMixer::instance().lock();
        halt(s);
    }
    // Every play starts from the instruments and controllers the file begins with, whatever
    // the last play left behind. The slot's channels are quiet, so this needs no mixer lock.
    selectInitialPrograms(s);
    auto held = AudioMixer::instance().lock();
    // A player hooks a timer into the synthesiser that the audio thread runs: made, like it is
    // deleted, only while the mixer is held.
    fluid_player_t *player = m_fluid->new_fluid_player(m_synth);
    if (!player)
        return;
    m_fluid->fluid_player_set_playback_callback(player, &MidiSynth::handleEvent, &s);
    if (m_fluid->fluid_player_add_mem(player, s.bytes.constData(), std::size_t(s.bytes.size())) !=
            FLUID_OK ||
        m_fluid->fluid_player_play(player) != FLUID_OK) {
        m_fluid->delete_fluid_player(player);
        return;
    }
    s.player = player;
    s.playing = true;
}

void MidiSynth::stop(int slot)
{
    if (!valid(slot))
        return;
    auto held = AudioMixer::instance().lock();
    halt(m_slots[slot]);
}

void MidiSynth::halt(Slot &slot)
{
    // Deleting the player rather than stopping it: a stopped player releases the notes of every
    // channel of the synthesiser, the other slots' too.
    if (slot.player)
        m_fluid->delete_fluid_player(slot.player);
    slot.player = nullptr;
    slot.playing = false;
    slot.passed = false;
    slot.tailFrames = 0;
    for (int c = 0; c < ChannelsPerSlot; ++c)
        m_fluid->fluid_synth_all_sounds_off(m_synth, slot.base + c);
}

bool MidiSynth::isPlaying(int slot) const
{
    if (!valid(slot))
        return false;
    auto held = AudioMixer::instance().lock();
    return m_slots[slot].playing;
}

bool MidiSynth::holdsWait(int slot) const
{
    if (!valid(slot))
        return false;
    auto held = AudioMixer::instance().lock();
    const Slot &s = m_slots[slot];
    return s.playing && !(s.passed && s.tailFrames * 1000 >= std::int64_t(ReleaseWaitMs) * m_rate);
}

int MidiSynth::openSequenceCount() const
{
    auto held = AudioMixer::instance().lock();
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](const Slot &s) { return s.used; }));
}

void MidiSynth::selectInitialPrograms(const Slot &slot)
{
    for (int c = 0; c < ChannelsPerSlot; ++c) {
        const int channel = slot.base + c;
        m_fluid->fluid_synth_cc(m_synth, channel, ResetAllControllers, 0);
        m_fluid->fluid_synth_cc(m_synth, channel, Volume, 100);
        m_fluid->fluid_synth_cc(m_synth, channel, Pan, 64);
        m_fluid->fluid_synth_cc(m_synth, channel, Expression, 127);
        m_fluid->fluid_synth_pitch_bend(m_synth, channel, PitchCentre);
        const MidiFileInfo::Program first = slot.info.firstProgram[c];
        if (c != DrumChannel)
            m_fluid->fluid_synth_bank_select(m_synth, channel, first.program < 0 ? 0 : first.bank);
        m_fluid->fluid_synth_program_change(m_synth, channel, std::max(first.program, 0));
    }
}

int MidiSynth::handleEvent(void *data, fluid_midi_event_t *event)
{
    const Slot &slot = *static_cast<const Slot *>(data);
    const FluidSynthLibrary &fluid = *slot.owner->m_fluid;
    fluid_synth_t *synth = slot.owner->m_synth;
    const int channel = slot.base + (fluid.fluid_midi_event_get_channel(event) & 0x0F);
    switch (fluid.fluid_midi_event_get_type(event)) {
    case 0x80:
        return fluid.fluid_synth_noteoff(synth, channel, fluid.fluid_midi_event_get_key(event));
    case 0x90:
        if (fluid.fluid_midi_event_get_velocity(event) == 0)
            return fluid.fluid_synth_noteoff(synth, channel, fluid.fluid_midi_event_get_key(event));
        return fluid.fluid_synth_noteon(synth, channel, fluid.fluid_midi_event_get_key(event),
                                        fluid.fluid_midi_event_get_velocity(event));
    case 0xA0:
        return fluid.fluid_synth_key_pressure(synth, channel, fluid.fluid_midi_event_get_key(event),
                                              fluid.fluid_midi_event_get_value(event));
    case 0xB0:
        return fluid.fluid_synth_cc(synth, channel, fluid.fluid_midi_event_get_control(event),
                                    fluid.fluid_midi_event_get_value(event));
    case 0xC0:
        return fluid.fluid_synth_program_change(synth, channel,
                                                fluid.fluid_midi_event_get_program(event));
    case 0xD0:
        return fluid.fluid_synth_channel_pressure(synth, channel,
                                                  fluid.fluid_midi_event_get_program(event));
    case 0xE0:
        return fluid.fluid_synth_pitch_bend(synth, channel,
                                            fluid.fluid_midi_event_get_pitch(event));
    default:
        // System exclusive messages (a GM reset, ...) would reach every slot; they are dropped.
        return FLUID_OK;
    }
}

void MidiSynth::mix(float *out, int frames)
{
    if (std::none_of(m_slots.begin(), m_slots.end(), [](const Slot &s) { return s.playing; }))
        return;
    float loudest = 0;
    for (int done = 0; done < frames;) {
        const int count = std::min(RenderChunk, frames - done);
        float *buffer = m_buffer.data();
        m_fluid->fluid_synth_write_float(m_synth, count, buffer, 0, 2, buffer, 1, 2);
        float *to = out + std::size_t(done) * AudioMixer::Channels;
        for (int i = 0; i < count * AudioMixer::Channels; ++i) {
            to[i] += buffer[i];
            loudest = std::max(loudest, std::fabs(buffer[i]));
        }
        done += count;
    }

    std::array<bool, Slots> sounding{};
    std::array<bool, Slots> held{};
    m_fluid->fluid_synth_get_voicelist(m_synth, m_voices.data(), int(m_voices.size()), -1);
    for (fluid_voice_t *voice : m_voices) {
        if (!voice)
            break;
        if (!m_fluid->fluid_voice_is_playing(voice))
            continue;
        const int slot = m_fluid->fluid_voice_get_channel(voice) / ChannelsPerSlot;
        if (slot < 0 || slot >= Slots)
            continue;
        sounding[slot] = true;
        if (m_fluid->fluid_voice_is_on(voice) || m_fluid->fluid_voice_is_sustained(voice))
            held[slot] = true;
    }
    // The player's own status turns to done only some time after the last event. A file has
    // ended once its last tick has passed and its notes have died away: no voice is left, or
    // every voice is releasing below the floor (the synthesiser keeps such tails for a while).
    const bool quiet = loudest < SilenceFloor;
    for (int i = 0; i < Slots; ++i) {
        Slot &slot = m_slots[i];
        if (!slot.playing)
            continue;
        if (slot.passed) {
            slot.tailFrames += frames;
        } else {
            slot.passed =
                !slot.player ||
                m_fluid->fluid_player_get_current_tick(slot.player) >= slot.info.totalTicks ||
                m_fluid->fluid_player_get_status(slot.player) == FLUID_PLAYER_DONE;
        }
        if (!slot.passed)
            continue;
        if (held[i])
            releaseNotes(slot); // a file that leaves notes on: let go at its end
        else if (!sounding[i] || quiet)
            slot.playing = false;
    }
}

void MidiSynth::releaseNotes(Slot &slot)
{
    for (int c = 0; c < ChannelsPerSlot; ++c) {
        const int channel = slot.base + c;
        m_fluid->fluid_synth_cc(m_synth, channel, SustainPedal, 0);
        m_fluid->fluid_synth_cc(m_synth, channel, Sostenuto, 0);
        m_fluid->fluid_synth_all_notes_off(m_synth, channel);
    }
}

} // namespace faruna
