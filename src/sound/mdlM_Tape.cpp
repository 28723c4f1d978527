#include "mdlM_Tape.h"

namespace faruna {

namespace {
const QString Vista = QStringLiteral("Windows Vista");
} // namespace

mdlM_Tape::mdlM_Tape(TapeHost &host, EngineFactory engine)
    : m_host(host), m_makeEngine(std::move(engine))
{
}

mdlM_Tape::~mdlM_Tape() = default;

void mdlM_Tape::TapeInit()
{
    if (m_host.osInfo() != Vista && m_makeEngine)
        m_engine = m_makeEngine();
    if (m_engine) {
        m_host.setGroupEnabled(true);
        m_host.setGroupCaption(QStringLiteral("音合使用可"));
        m_available = true;
        return;
    }
    m_available = false;
    m_host.setGroupCaption(QStringLiteral("音合使用不可"));
    m_host.setGroupEnabled(false);
}

void mdlM_Tape::LoadTapeData(const QString &folder, const QString &route)
{
    if (m_host.osInfo() == Vista)
        return;
    TapeFileResult read = readTapeFile(tapeFilePath(folder, route));
    if (!read.ok()) {
        // The tape of the route before stays as it was, unusable until a route loads cleanly.
        m_host.setGroupEnabled(false);
        return;
    }
    m_entries = std::move(read.entries);
    if (m_available) {
        m_host.setGroupEnabled(true);
        m_host.setButtonsEnabled(true);
    }
    m_position = 0;
    if (m_engine) {
        QStringList texts;
        texts.reserve(count());
        for (const TapeEntry &entry : m_entries)
            texts.append(entry.text);
        m_engine->prepare(texts);
    }
}

void mdlM_Tape::TapeRelease()
{
    m_engine.reset();
}

std::int16_t mdlM_Tape::stepFlagAt(std::int32_t position) const
{
    if (position < 1 || position > count())
        return 0;
    return m_entries[size_t(position) - 1].stepFlag;
}

std::int16_t mdlM_Tape::soundFlagAt(std::int32_t position) const
{
    if (position < 1 || position > count())
        return 0;
    return m_entries[size_t(position) - 1].soundFlag;
}

int mdlM_Tape::flagSound(std::int16_t soundFlag)
{
    return soundFlag >= 1 && soundFlag <= 3 ? 3 + soundFlag : 0;
}

void mdlM_Tape::TapeNext()
{
    ++m_position;
    if (m_position > count()) {
        m_position = count();
        return;
    }
    const int sound = m_host.fixedSoundChosen() ? 3 : flagSound(soundFlagAt(m_position));
    announce(sound ? m_host.soundPath(sound) : QString(), QStringLiteral("S3"));
}

void mdlM_Tape::TapeBack()
{
    --m_position;
    if (m_position < 1) {
        m_position = 1;
        return;
    }
    const int sound = flagSound(soundFlagAt(m_position));
    announce(sound ? m_host.soundPath(sound) : QString(), QStringLiteral("S2"));
}

void mdlM_Tape::announce(const QString &sound, const QString &channel)
{
    if (!sound.isEmpty())
        m_host.playSound(sound, channel, m_host.soundWaitFlag(), 0);
    SpeakEntry(m_position);
}

void mdlM_Tape::SpeakEntry(std::int32_t position)
{
    if (!m_engine || position < 1 || position > count())
        return;
    m_engine->Stop();
    m_engine->Speak(m_entries[size_t(position) - 1].text);
    if (m_engine->State())
        m_engine->Stop();
}

void mdlM_Tape::StopSpeech()
{
    if (m_engine)
        m_engine->Stop();
}

} // namespace faruna
