#pragma once
// A speech engine that says nothing and is never busy: for windows that need one to exist.

#include "sound/SpeechEngine.h"

namespace faruna::test {

class QuietEngine : public SpeechEngine
{
public:
    void Speak(const QString &) override {}
    void speakWith(const QString &, const VoiceSettings &) override {}
    void Stop() override {}
    bool State() const override { return false; }
    void prepare(const QStringList &) override {}
    VoiceSettings voiceSettings() const override { return {}; }
    void setVoiceSettings(const VoiceSettings &) override {}
};

} // namespace faruna::test
