/*
 * Chooses between the LED panel and the LCD window for one model, remembers the choice and offers
 * it in the view's menu. The constructor reads kind and look from the settings, and window() and
 * frameSource() then answer by m_kind. The LCD is built on the first call of lcd(), so a
 * controller, keys or options given earlier wait in members until then, while later ones are
 * passed straight on. Menu clicks go through setKind() or setLcdOptions(), which end by writing
 * the settings.
 */
#include "DisplayKind.h"

#include "app/Form1.h"
#include "app/PanelView.h"
#include "common/MessageBox.h"
#include "common/ProgramKeys.h"
#include "lcd/LcdWindow.h"
#include "settings/ModelSettings.h"

#include <QActionGroup>
#include <QMenu>

namespace faruna {

namespace {

const QString SectionName = QString::fromLatin1(DisplayKind::Section);
// Both tables need exactly six entries, because the timing lambda in addMenuItems takes an int[6]
// and loops to 6.
constexpr int PageSeconds[] = {3, 5, 6, 8, 10, 15};
constexpr int LanguageSeconds[] = {2, 3, 4, 5, 6, 8};

// Turns a text in seconds into milliseconds, so "6" gives 6000. A missing or non-numeric text, or
// a result outside the LCD's limits, gives fallbackMs; nothing is clamped.
int seconds(const ModelSettings &settings, const char *key, int fallbackMs)
{
    bool ok = false;
    const int value = settings.value(SectionName, QLatin1String(key)).toInt(&ok);
    const int ms = value * 1000;
    if (!ok || ms < lcd::Options::MinPeriodMs || ms > lcd::Options::MaxPeriodMs)
        return fallbackMs;
    return ms;
}

template <typename Choose>
void addChoices(QMenu &menu, const QString &title, const std::initializer_list<QString> &labels,
                int checked, Choose choose)
{
    QMenu *sub = menu.addMenu(title);
    // The group lets one action at a time be checked. Group and actions belong to the submenu and
    // go with it.
    auto *group = new QActionGroup(sub);
    int i = 0;
    for (const QString &label : labels) {
        QAction *action = sub->addAction(label);
        action->setCheckable(true);
        action->setChecked(i == checked);
        group->addAction(action);
        // triggered comes from a user's choice, not from setChecked above, so building the menu
        // does not call choose. i is copied because the loop moves on.
        QObject::connect(action, &QAction::triggered, sub, [choose, i] { choose(i); });
        ++i;
    }
}

} // namespace

DisplayKind::DisplayKind(Form1 &panel, PanelView &view, DisplayModel &model,
                         ModelSettings &settings)
    : m_panel(panel), m_view(view), m_model(model), m_settings(settings),
      m_kind(readKind(settings)), m_options(readOptions(settings))
{
    m_view.setDisplayItems([this](QMenu &menu) { addMenuItems(menu); });
}

DisplayKind::~DisplayKind()
{
    // The callback holds this, so the view must drop it before the object goes. The view therefore
    // has to outlive this object.
    m_view.setDisplayItems({});
}

// The comparison is exact and case-sensitive: "LCD" or a missing key gives the LED panel.
DisplayKindChoice DisplayKind::readKind(const ModelSettings &settings)
{
    return settings.value(SectionName, QStringLiteral("kind")) == QLatin1String("lcd")
               ? DisplayKindChoice::Lcd
               : DisplayKindChoice::Led;
}

lcd::Options DisplayKind::readOptions(const ModelSettings &settings)
{
    lcd::Options options;
    if (settings.value(SectionName, QStringLiteral("theme")) == QLatin1String("black"))
        options.theme = lcd::Theme::Black;
    // The field still holds its default when passed as the fallback, so a bad text leaves that
    // default in place.
    options.pageMs = seconds(settings, "page", options.pageMs);
    options.languageMs = seconds(settings, "language", options.languageMs);
    return options;
}

LcdWindow &DisplayKind::lcd()
{
    if (!m_lcd) {
        m_lcd = std::make_unique<LcdWindow>(m_model);
        m_lcd->setOptions(m_options);
        m_lcd->setController(m_controller);
        // Named after the model as the panel is, in the task bar and the window list.
        m_lcd->setWindowTitle(m_panel.windowTitle());
        // Follows later title changes too, such as the one Form1::setModelCaption makes.
        connect(&m_panel, &QWidget::windowTitleChanged, m_lcd.get(), &QWidget::setWindowTitle);
        if (m_keys)
            m_keys->addWindow(*m_lcd);
        // The panel keeps the place the settings file saves, wherever the LCD is dragged.
        connect(m_lcd.get(), &LcdWindow::moved, this, [this](const QPoint &pos) {
            // GetFormInfo prefers windowedPos to pos(), so while one is set the panel need not
            // follow. The kind is checked so that an LCD not in use cannot move the panel.
            if (m_kind == DisplayKindChoice::Lcd && !m_panel.windowedPos())
                m_panel.move(pos);
        });
    }
    return *m_lcd;
}

// With the LCD chosen, the first call may create it.
DisplayWindow &DisplayKind::window()
{
    if (m_kind == DisplayKindChoice::Lcd)
        return lcd();
    return m_panel;
}

FrameSource &DisplayKind::frameSource()
{
    if (m_kind == DisplayKindChoice::Lcd)
        return lcd();
    return m_panel;
}

void DisplayKind::setController(DisplayController *controller)
{
    m_controller = controller;
    if (m_lcd)
        m_lcd->setController(controller);
}

void DisplayKind::setKeys(ProgramKeys *keys)
{
    m_keys = keys;
    if (m_keys && m_lcd)
        m_keys->addWindow(*m_lcd);
}

void DisplayKind::applyAtStart()
{
    if (m_kind == DisplayKindChoice::Lcd)
        m_view.setWindow(lcd());
}

void DisplayKind::setKind(DisplayKindChoice kind)
{
    if (kind == m_kind)
        return;
    // Taken before m_kind changes, since window() answers by m_kind; the second call then yields
    // the other window.
    DisplayWindow &before = window();
    const bool shown = before.isVisible();
    m_kind = kind;
    DisplayWindow &after = window();
    m_view.setWindow(after);
    if (shown) {
        // Shown before the old one is hidden, so there is no moment with neither on the screen.
        after.show();
        before.hide();
        after.raise();
        after.activateWindow();
    }
    // Last, because a failed write opens a box on window(), which by now is the new one.
    save();
}

void DisplayKind::setLcdOptions(const lcd::Options &options)
{
    m_options = options;
    if (m_lcd)
        m_lcd->setOptions(options);
    save();
}

void DisplayKind::save()
{
    // The section is read, changed and put back, so keys other than these four are kept. The LCD's
    // look is written even when the kind is LED.
    ModelSettings::Section section = m_settings.section(SectionName);
    section[QStringLiteral("kind")] =
        m_kind == DisplayKindChoice::Lcd ? QStringLiteral("lcd") : QStringLiteral("led");
    section[QStringLiteral("theme")] =
        m_options.theme == lcd::Theme::Black ? QStringLiteral("black") : QStringLiteral("white");
    // Integer division drops parts of a second: 6000 is written as 6, and so would 6500 be.
    section[QStringLiteral("page")] = QString::number(m_options.pageMs / 1000);
    section[QStringLiteral("language")] = QString::number(m_options.languageMs / 1000);
    m_settings.setSection(SectionName, section);
    QString error;
    if (!m_settings.save(&error)) {
        // The choice holds for this run; the box says why it will not be there at the next.
        showMessage(&window(), error, QStringLiteral("ファルナ"), MsgButtons::Ok,
                    MsgIcon::Exclamation);
    }
}

void DisplayKind::addMenuItems(QMenu &menu)
{
    addChoices(
        menu, QStringLiteral("表示器の種類"), {QStringLiteral("LED"), QStringLiteral("液晶")},
        m_kind == DisplayKindChoice::Lcd ? 1 : 0,
        [this](int i) { setKind(i == 1 ? DisplayKindChoice::Lcd : DisplayKindChoice::Led); });
    if (m_kind != DisplayKindChoice::Lcd)
        return;
    addChoices(menu, QStringLiteral("液晶の配色"), {QStringLiteral("白"), QStringLiteral("黒")},
               m_options.theme == lcd::Theme::Black ? 1 : 0, [this](int i) {
                   // Copied at the click, so the fields not changed here keep their current
                   // values.
                   lcd::Options options = m_options;
                   options.theme = i == 1 ? lcd::Theme::Black : lcd::Theme::White;
                   setLcdOptions(options);
               });
    const auto timing = [&](const QString &title, const int(&choices)[6], int currentMs,
                            int lcd::Options::*member) {
        QStringList labels;
        // Stays -1, with nothing checked, when the current time is not on offer: 7000 ms matches
        // none of the page choices.
        int checked = -1;
        for (int i = 0; i < 6; ++i) {
            labels << QStringLiteral("%1 秒").arg(choices[i]);
            if (choices[i] * 1000 == currentMs)
                checked = i;
        }
        QMenu *sub = menu.addMenu(title);
        auto *group = new QActionGroup(sub);
        for (int i = 0; i < 6; ++i) {
            QAction *action = sub->addAction(labels[i]);
            action->setCheckable(true);
            action->setChecked(i == checked);
            group->addAction(action);
            // The time and the member pointer are captured by value, because timing's arguments
            // are gone by the time of a click.
            connect(action, &QAction::triggered, this, [this, ms = choices[i] * 1000, member] {
                lcd::Options options = m_options;
                options.*member = ms;
                setLcdOptions(options);
            });
        }
    };
    timing(QStringLiteral("ページの切替"), PageSeconds, m_options.pageMs, &lcd::Options::pageMs);
    timing(QStringLiteral("言語の切替"), LanguageSeconds, m_options.languageMs,
           &lcd::Options::languageMs);
}

} // namespace faruna
