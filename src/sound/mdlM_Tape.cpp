/*
 * Keeps the announcements of the route in service and steps through them. A route's file is first
 * staged, then committed, which replaces the entries, rewinds the position and updates the console
 * through the host. Stepping forward or back moves a 1-based position, plays the entry's chime
 * through the host and hands its text to the speech engine. The engine exists from TapeInit to
 * TapeRelease; without it the tape still loads and steps, but nothing is spoken.
 */
#include "mdlM_Tape.h"

#include "common/FileSystem.h"

#include <QFileInfo>

namespace faruna {

namespace {

// Under a system of this name no engine is made and no tape is staged.
const QString Vista = QStringLiteral("Windows Vista");

// What the operator is told about an announcement file that was refused: its name, and the line
// and reason the reader gives. A missing file is a route without announcements: nothing to tell.
QString refusalText(const QString &path, const TapeFileFailure &failure)
{
    if (failure.error == TapeFileError::Missing)
        return QString();
    return QStringLiteral("放送用データ「%1」は使えません。\n%2")
        .arg(QFileInfo(path).fileName(), failure.text());
}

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
        // A dictionary loaded before the engine existed reaches it here.
        m_engine->setReadings(m_readings);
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
    stageTapeData(folder, route);
    commitStagedTape();
}

void mdlM_Tape::stageTapeData(const QString &folder, const QString &route)
{
    // Drops whatever an earlier call staged, so a commit after an early return below does nothing.
    m_staged.reset();
    if (m_host.osInfo() == Vista)
        return;
    // The readings take effect at once; only the tape waits for the commit.
    loadReadings(folder);
    const QString path = tapeFilePath(folder, route);
    StagedTape staged{readTapeFile(path), QString()};
    if (staged.read.failure)
        staged.problem = refusalText(path, *staged.read.failure);
    m_staged = std::move(staged);
}

void mdlM_Tape::discardStagedTape()
{
    m_staged.reset();
}

void mdlM_Tape::commitStagedTape()
{
    if (!m_staged)
        return;
    StagedTape staged = std::move(*m_staged);
    m_staged.reset();
    m_problem = staged.problem;
    showProblems();
    m_generated = false;
    // Only a missing file is replaced by a generated tape. A refused one leaves the route without
    // a tape, and its reason stays in the tool tip.
    if (!staged.read.ok() && staged.read.failure->error == TapeFileError::Missing && m_generate) {
        staged.read.entries = m_generate();
        if (!staged.read.entries.empty()) {
            staged.read.failure.reset();
            m_generated = true;
        }
    }
    if (!staged.read.ok()) {
        // No tape until a route loads with a readable file: the route before's announcements
        // would not fit this route's data. The caption and the buttons stay as they were.
        m_entries.clear();
        m_position = 0;
        m_hasTape = false;
        m_host.setGroupEnabled(false);
        return;
    }
    m_entries = std::move(staged.read.entries);
    m_hasTape = true;
    // Without an engine the entries are kept all the same, but the group is not enabled.
    if (m_available) {
        m_host.setGroupEnabled(true);
        m_host.setButtonsEnabled(true);
    }
    // 0 stands before the first entry, so the first TapeNext() announces entry 1.
    m_position = 0;
    if (m_engine) {
        QStringList texts;
        texts.reserve(count());
        for (const TapeEntry &entry : m_entries)
            texts.append(entry.text);
        m_engine->prepare(texts);
    }
}

void mdlM_Tape::loadReadings(const QString &folder)
{
    const QString path = findDataFile(folder, Readings::fileName());
    const QFileInfo info(path);
    // Size -1 marks a missing file and 0 an empty one, so a dictionary that appears or vanishes
    // changes the stamp. On the first call there is no stamp to match, and the read takes place in
    // any case.
    ReadingsStamp stamp{path, info.lastModified(), info.exists() ? info.size() : -1};
    if (m_readingsStamp == stamp)
        return;
    m_readingsStamp = stamp;
    // A new object replaces the old one, so whoever still shares the earlier readings keeps them
    // unchanged.
    auto readings = std::make_shared<Readings>(Readings::read(path, &m_readingsProblems));
    m_readings = std::move(readings);
    if (m_engine)
        m_engine->setReadings(m_readings);
    showProblems();
}

void mdlM_Tape::showProblems()
{
    QStringList lines;
    if (!m_problem.isEmpty())
        lines << m_problem;
    if (!m_readingsProblems.isEmpty())
        lines << QStringLiteral("読み方辞書の読めなかった行：") << m_readingsProblems;
    m_host.setGroupToolTip(lines.join(u'\n'));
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

// Flag 2 gives entry 5; 0 or 7 gives 0, no sound.
int mdlM_Tape::flagSound(std::int16_t soundFlag)
{
    return soundFlag >= 1 && soundFlag <= 3 ? 3 + soundFlag : 0;
}

void mdlM_Tape::TapeNext()
{
    ++m_position;
    // Past the end the position goes back to the last entry, which is not announced again.
    if (m_position > count()) {
        m_position = count();
        return;
    }
    // The fixed sound overrides the entry's flag when stepping forward; TapeBack() goes by the
    // flag alone.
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
    // Cuts off an announcement still being spoken, so quick steps do not queue up.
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
