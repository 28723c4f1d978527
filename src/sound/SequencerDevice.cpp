/*
 * Plays one MIDI file through the shared MidiSynth, holding only a slot number and the length.
 * open() checks the file and takes a slot, the other methods pass that slot to the synthesiser if
 * there is one, and close() gives it back.
 */
#include "SequencerDevice.h"

#include "MidiSynth.h"

#include "common/FileSystem.h"

#include <QFile>

namespace faruna {

namespace {
// 16 MiB, tested before readAll() so that a larger file is not read into memory.
constexpr qint64 MaxFileBytes = qint64(16) << 20;
} // namespace

std::unique_ptr<SequencerDevice> SequencerDevice::open(const QString &path, Failure &failure)
{
    // Set first, so the early returns for a file that cannot be opened, is too large or does not
    // scan all report it.
    failure = Failure::BadFile;
    QFile file(path);
    if (!openRegularFile(file) || file.size() > MaxFileBytes)
        return nullptr;
    const QByteArray bytes = file.readAll();
    const auto info = scanMidiFile(bytes);
    if (!info || info->trackCount > MidiSynth::MaxTracks)
        return nullptr;
    // The sound font is loaded here, by the first MIDI file that opens.
    MidiSynth *synth = MidiSynth::instance();
    if (!synth) {
        failure = Failure::NoSynthesiser;
        return nullptr;
    }
    const int slot = synth->openSequence(bytes, *info);
    if (slot < 0) {
        failure = Failure::NoFreeSlot;
        return nullptr;
    }
    failure = Failure::None;
    return std::unique_ptr<SequencerDevice>(new SequencerDevice(slot, info->durationMs));
}

SequencerDevice::SequencerDevice(int slot, double lengthMs) : m_slot(slot), m_lengthMs(lengthMs) {}

void SequencerDevice::play()
{
    if (MidiSynth *synth = MidiSynth::current())
        synth->play(m_slot);
}

void SequencerDevice::stop()
{
    if (MidiSynth *synth = MidiSynth::current())
        synth->stop(m_slot);
}

bool SequencerDevice::isPlaying() const
{
    MidiSynth *synth = MidiSynth::current();
    return synth && synth->isPlaying(m_slot);
}

bool SequencerDevice::holdsWait() const
{
    MidiSynth *synth = MidiSynth::current();
    return synth && synth->holdsWait(m_slot);
}

void SequencerDevice::close()
{
    if (MidiSynth *synth = MidiSynth::current())
        synth->closeSequence(m_slot);
    // Negative like openSequence()'s failure value, so it matches no slot that open() accepts.
    m_slot = -1;
}

} // namespace faruna
