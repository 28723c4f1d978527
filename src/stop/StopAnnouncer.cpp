#include "StopAnnouncer.h"

#include "app/Form1.h"
#include "common/MessageBox.h"
#include "common/ProgramKeys.h"
#include "common/Wait.h"
#include "display/DisplayController.h"
#include "display/DisplayModel.h"
#include "settings/ModelSettings.h"
#include "sound/AudioMixer.h"
#include "sound/SampleBuffer.h"
#include "sound/SpeechEngine.h"
#include "sound/mdlM_Tape.h"
#include "stop/AnnouncerDialog.h"
#include "stop/MessageWindow.h"
#include "stop/StopLamp.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QShortcut>

// The resources sit in a static library: nothing would pull their object file into a program
// unless someone calls the initialiser, which has to be named outside any namespace.
static void initStopAssets()
{
    Q_INIT_RESOURCE(stop);
}

namespace faruna {

namespace {

const QString StopKeyName = QStringLiteral("stop");

QString messageKeyName(int index)
{
    return QStringLiteral("message%1").arg(index);
}

} // namespace

StopAnnouncer::StopAnnouncer(Form1 &panel, ProgramKeys &keys, const QWidget &console,
                             DisplayModel &model, DisplayController &controller,
                             ModelSettings &settings, EngineSource engine, QObject *parent)
    : QObject(parent), m_panel(panel), m_keys(keys), m_console(console), m_model(model),
      m_controller(controller), m_settings(settings), m_engine(std::move(engine))
{
    m_stop = StopSettings::fromSection(m_settings.section(StopSettings::sectionName()));
    m_announcer =
        AnnouncerSettings::fromSection(m_settings.section(AnnouncerSettings::sectionName()));
    m_messages = MessageSettings::fromSection(m_settings.section(MessageSettings::sectionName()));

    m_lamp = new StopLamp(&m_model);
    m_panel.addPart(m_lamp, StopLamp::DesignRect);
    connect(&m_model, &DisplayModel::changed, this, [this](DisplayFields fields) {
        if ((fields & DisplayField::StopRequest) && m_model.state().stopRequested)
            announceStop();
    });
    bindKeys();
}

StopAnnouncer::~StopAnnouncer()
{
    m_keys.bind(StopKeyName, {}, nullptr, {});
    for (int i = 0; i < MessageSettings::Count; ++i)
        m_keys.bind(messageKeyName(i), {}, nullptr, {});
    delete m_window.data();
}

void StopAnnouncer::bindKeys()
{
    m_keys.bind(StopKeyName, m_stop.key, this, [this] { pressStopButton(); });
    for (int i = 0; i < MessageSettings::Count; ++i) {
        const auto digit = Qt::Key(Qt::Key_0 + (i + 1) % 10);
        m_keys.bind(messageKeyName(i), QKeySequence(Qt::CTRL | digit), this,
                    [this, i] { speakMessage(i); });
    }
}

void StopAnnouncer::engineReady()
{
    keepTextsPrepared();
    if (m_stop.chime)
        chime();
}

void StopAnnouncer::keepTextsPrepared()
{
    SpeechEngine *engine = m_engine ? m_engine() : nullptr;
    if (!engine)
        return;
    QStringList texts;
    if (!m_stop.text.isEmpty())
        texts << m_stop.text;
    for (const QString &text : m_messages.texts) {
        if (!text.isEmpty())
            texts << text;
    }
    engine->keepPrepared(texts);
}

void StopAnnouncer::pressStopButton()
{
    // The request waits for its turn of the event loop (a repaint may come first); the chime
    // does not wait with it when nothing can keep the lamp dark. announceStop() then only adds
    // the announcement, and the chime goes again if the lamp did not light after all.
    if (requestWillLight())
        startChimeEarly();
    m_controller.requestStop([self = QPointer(this)](const CommandResult &) {
        if (self)
            self->cutEarlyChime();
    });
}

bool StopAnnouncer::requestWillLight() const
{
    // The console's own refusals (erased, its settings open) and the latch; a call queued or a
    // blocking routine may change the display before this request runs.
    const DisplayState &state = m_model.state();
    return !state.stopRequested && !state.erased && m_console.isEnabled() &&
           m_controller.pending() == 0 && !blockingRoutineRunning();
}

void StopAnnouncer::startChimeEarly()
{
    m_early.reset();
    if (!m_stop.chime || !AudioMixer::instance().open())
        return;
    std::shared_ptr<const SampleBuffer> lead = chime();
    if (!lead)
        return;
    SpeechEngine *engine = m_engine ? m_engine() : nullptr;
    if (engine && !m_stop.text.isEmpty()) {
        if (engine->playLead(lead))
            m_early = EarlyChime{lead, 0};
        return;
    }
    if (const AudioMixer::VoiceId voice = AudioMixer::instance().playBuffer(lead))
        m_early = EarlyChime{lead, voice};
}

void StopAnnouncer::cutEarlyChime()
{
    // Still here: the request did not light the lamp.
    if (!m_early)
        return;
    const EarlyChime early = *m_early;
    m_early.reset();
    if (early.voice) {
        AudioMixer::instance().removeVoice(early.voice);
    } else if (SpeechEngine *engine = m_engine ? m_engine() : nullptr) {
        engine->Stop();
    }
}

void StopAnnouncer::announceStop()
{
    // Open first, so that the chime is made at the rate the device really plays.
    AudioMixer::instance().open();
    std::shared_ptr<const SampleBuffer> lead;
    bool playing = false;
    if (m_early) {
        lead = m_early->lead;
        playing = m_early->voice != 0;
        m_early.reset();
    } else if (m_stop.chime) {
        lead = chime();
    }
    SpeechEngine *engine = m_engine ? m_engine() : nullptr;
    if (engine && !m_stop.text.isEmpty()) {
        engine->speakAfter(std::move(lead), m_stop.text);
        return;
    }
    // No announcer: the chime alone, on a voice of its own.
    if (lead && !playing)
        AudioMixer::instance().playBuffer(std::move(lead));
}

void StopAnnouncer::speakMessage(int index)
{
    if (index < 0 || index >= MessageSettings::Count)
        return;
    const QString &text = m_messages.texts[size_t(index)];
    SpeechEngine *engine = m_engine ? m_engine() : nullptr;
    if (engine && !text.isEmpty()) {
        engine->Stop();
        engine->Speak(text);
    }
}

void StopAnnouncer::showMessageWindow()
{
    if (!m_window) {
        m_window = new MessageWindow(&m_panel);
        m_window->setMessages(m_messages);
        m_window->onSpeak = [this](int index) { speakMessage(index); };
        m_window->onEdited = [this](const MessageSettings &messages) {
            setMessageSettings(messages);
        };
        for (int i = 0; i < MessageSettings::Count; ++i) {
            const auto digit = Qt::Key(Qt::Key_0 + (i + 1) % 10);
            auto *key = new QShortcut(QKeySequence(Qt::CTRL | digit), m_window);
            key->setContext(Qt::WindowShortcut);
            connect(key, &QShortcut::activated, this, [this, i] { speakMessage(i); });
        }
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void StopAnnouncer::addMenuItems(QMenu &menu)
{
    menu.addSeparator();
    QAction *stop = menu.addAction(QStringLiteral("降車ボタン"));
    stop->setShortcut(m_stop.key);
    stop->setCheckable(true);
    stop->setChecked(m_model.state().stopRequested);
    connect(stop, &QAction::triggered, this, &StopAnnouncer::pressStopButton);
    connect(menu.addAction(QStringLiteral("案内放送...")), &QAction::triggered, this,
            &StopAnnouncer::showMessageWindow);
    connect(menu.addAction(QStringLiteral("放送の設定...")), &QAction::triggered, this,
            [this] { editAnnouncer(*this, &m_panel); });
}

bool StopAnnouncer::setStopSettings(const StopSettings &settings, const ChimeFile *chosen)
{
    if (!StopSettings::keyRefusal(settings.key).isEmpty())
        return false;
    const bool keyChanged = settings.key != m_stop.key;
    m_stop = StopSettings::fromSection(settings.toSection());
    if (keyChanged)
        bindKeys();
    if (chosen && chosen->path() == m_stop.chimeFile)
        m_userChime = *chosen;
    if (m_userChime && m_userChime->path() != m_stop.chimeFile) {
        // Another file (or none): what was told of the old one is no longer news.
        m_userChime.reset();
        m_chimeTold.clear();
    }
    if (m_stop.chime)
        chime();
    keepTextsPrepared();
    save();
    return true;
}

void StopAnnouncer::setAnnouncerSettings(const AnnouncerSettings &settings)
{
    m_announcer = AnnouncerSettings::fromSection(settings.toSection());
    save();
}

void StopAnnouncer::setMessageSettings(const MessageSettings &settings)
{
    const MessageSettings cut = MessageSettings::fromSection(settings.toSection());
    if (cut == m_messages)
        return;
    m_messages = cut;
    if (m_window)
        m_window->setMessages(m_messages);
    keepTextsPrepared();
    save();
}

void StopAnnouncer::save()
{
    m_settings.setSection(StopSettings::sectionName(), m_stop.toSection());
    m_settings.setSection(AnnouncerSettings::sectionName(), m_announcer.toSection());
    m_settings.setSection(MessageSettings::sectionName(), m_messages.toSection());
    m_saveProblem.clear();
    m_settings.save(&m_saveProblem);
}

std::vector<TapeEntry> StopAnnouncer::generatedTape(const QStringList &stops) const
{
    if (!m_announcer.generate)
        return {};
    return generateTape(stops, m_announcer);
}

void StopAnnouncer::serveTape(mdlM_Tape &tape, std::function<QStringList()> stops)
{
    tape.setTapeGenerator([this, stops = std::move(stops)] {
        return generatedTape(stops ? stops() : QStringList());
    });
}

QByteArray StopAnnouncer::builtinChime()
{
    static const bool ready = [] {
        initStopAssets();
        return true;
    }();
    (void)ready;
    QFile file(QStringLiteral(":/faruna/stop/pinpon.wav"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::shared_ptr<const SampleBuffer> StopAnnouncer::builtinChimeAt(int rate)
{
    if (!m_builtinChime || m_builtinChime->rate() != rate)
        m_builtinChime = SampleBuffer::fromWave(builtinChime(), rate);
    return m_builtinChime;
}

std::shared_ptr<const SampleBuffer> StopAnnouncer::chime()
{
    const int rate = ChimeFile::playbackRate();
    if (m_stop.chimeFile.isEmpty())
        return builtinChimeAt(rate);
    // Kept decoded: a press only looks at the file's entry, and reads the file again only when
    // it has changed since (or has come back).
    if (!m_userChime || m_userChime->path() != m_stop.chimeFile || !m_userChime->isCurrent())
        m_userChime = ChimeFile::read(m_stop.chimeFile, rate);
    if (std::shared_ptr<const SampleBuffer> own = m_userChime->samples(rate)) {
        m_chimeTold.clear();
        return own;
    }
    tellChimeProblem(m_userChime->problem());
    return builtinChimeAt(rate);
}

void StopAnnouncer::tellChimeProblem(const QString &problem)
{
    const QString text = QStringLiteral("チャイムの音「%1」を鳴らせません。%2\n"
                                        "代わりに内蔵の「ピンポーン」を鳴らします。")
                             .arg(QDir::toNativeSeparators(m_stop.chimeFile), problem);
    if (text == m_chimeTold)
        return;
    m_chimeTold = text;
    // Once the press has run its course: the chime and the announcement do not wait for the
    // driver to close the box.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            showMessage(&m_panel, text, QStringLiteral("ファルナ"), MsgButtons::Ok,
                        MsgIcon::Exclamation);
        },
        Qt::QueuedConnection);
}

} // namespace faruna
