#pragma once
// The announcer the tape talks to: speak a text, stop, and a Boolean state. Speaking never
// blocks the caller; the sound plays through the mixer while the windows go on.

#include "VoiceSettings.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace faruna {

class Readings;
class SampleBuffer;

class SpeechEngine
{
public:
    virtual ~SpeechEngine() = default;

    // Starts speaking text, cutting off whatever was being said.
    virtual void Speak(const QString &text) = 0;
    // Speaks with other settings than the engine's own, for trying a voice out.
    virtual void speakWith(const QString &text, const VoiceSettings &settings) = 0;
    // Silences at once; a text still being synthesised will not be heard, and its synthesis
    // ends with it.
    virtual void Stop() = 0;
    // True while the engine is paused. The tape stops the engine again when it reads True
    // right after a speak request, so this must never mean "speaking": that would cut every
    // announcement off as it began. Nothing in the simulator pauses the engine.
    virtual bool State() const = 0;

    // Texts about to be spoken, in the order they will be: synthesised ahead so that speaking
    // one starts at once. Replaces whatever was being prepared.
    virtual void prepare(const QStringList &texts) = 0;

    // Texts that may be asked for at any moment (the stop request's announcement, the driver's
    // messages): kept synthesised whatever tape is prepared. Replaces the texts kept before.
    virtual void keepPrepared(const QStringList &texts) { (void)texts; }
    // Plays `lead` (a chime at the mixer's rate), then speaks text right after it, back to back
    // on the announcer's channel, cutting off whatever was being said. Without a lead, Speak.
    // When playLead() has started this very lead and nothing has been said or stopped since,
    // the text follows the lead playing already.
    virtual void speakAfter(std::shared_ptr<const SampleBuffer> lead, const QString &text)
    {
        (void)lead;
        Speak(text);
    }
    // Starts `lead` on the announcer's channel now, cutting off whatever was being said, for a
    // speakAfter() of the same lead a moment later: the chime is heard before the text it leads
    // has even been looked up. False when this engine cannot (nothing then plays).
    virtual bool playLead(std::shared_ptr<const SampleBuffer> lead)
    {
        (void)lead;
        return false;
    }
    // The readings dictionary every later text is read with; what was prepared is prepared
    // again with it. Nothing: no dictionary.
    virtual void setReadings(std::shared_ptr<const Readings> readings) { (void)readings; }

    virtual VoiceSettings voiceSettings() const = 0;
    // Later speech uses these; what was prepared with the old ones is prepared again.
    virtual void setVoiceSettings(const VoiceSettings &settings) = 0;
};

} // namespace faruna
