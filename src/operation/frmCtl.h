#pragma once
// The operator's console beside the fare display (集中操作盤): route and section entry by digit
// lists or keypad, the reset buttons that set the route, data back and forward, display erase,
// the announcement tape group, the backlight switch, the stop-name scroll settings, the
// late-night fare switch, the ticket preview and the settings and version buttons. Closing it
// ends the program after a confirmation.

#include "display/DisplayConsole.h"
#include "display/DisplayModel.h"
#include "operation/CtrlDataInfo.h"
#include "operation/DigitList.h"
#include "operation/EntryPanel.h"
#include "operation/Failure.h"
#include "operation/FareData.h"
#include "operation/PictureBox.h"
#include "operation/RangeScrollBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace faruna {

class Form1;
class frmOption;
class BacklightGroup;
class KeypadGroup;
class ListEntryGroup;
class ScrollGroup;
class SteppingKeys;
class TapeGroup;
class TicketPreviewGroup;

class frmCtl : public QWidget, public DisplayConsole
{
    Q_OBJECT

public:
    // The console writes what the panel shows into `model` as it changes the panel.
    frmCtl(Form1 &panel, frmOption &options, DisplayModel &model, QWidget *parent = nullptr);
    // With the panel's model, or one of its own when the panel has none.
    frmCtl(Form1 &panel, frmOption &options, QWidget *parent = nullptr);
    ~frmCtl() override;

    // Client area as designed, pixels; the preview widens the window to 600 pixels.
    static constexpr int DesignWidth = 353;
    static constexpr int DesignHeight = 173;
    static constexpr int PreviewOpenWidth = 600;

    // The fare table and route state of the route in service.
    FareData &fareData() { return m_fare; }
    const FareData &fareData() const { return m_fare; }
    // The route-setting date handed to the ticket preview.
    const QString &RouteDate() const { return m_routeDate; }
    std::int16_t entryPanelIndex() const { return m_entryPanelIndex; }
    // -1 while the keypad keys the route, 0 while it keys the section.
    std::int16_t keypadMode() const;

    // Runs once, when the window is first shown (also callable directly; it runs only once).
    void Load();

    // Puts the stop of 1-based record n on the panel.
    void DispData(std::int16_t n);

    // What the panel shows, as this console has put it there.
    DisplayModel &displayModel() { return m_model; }

    // The route setting for a route and section given as text (up to five and three digits):
    // the digit lists and the keypad show them as if they had been keyed, then the route is set
    // as the reset button sets it.
    // True when the route was put in service.
    bool SetRouteAsKeyed(const QString &route, const QString &section);

    // The operator's actions for the display's controller, each refused with the reason when its
    // control is out of use.
    CommandResult runSetRoute(const QString &route, const QString &section) override;
    CommandResult runStep(StepDirection direction) override;
    CommandResult runErase(bool on) override;
    CommandResult runBacklight(int state) override;
    CommandResult runLateNight(bool on) override;
    CommandResult runTape(TapeAction action) override;
    CommandResult runScroll(std::optional<int> speed, std::optional<int> pauseMs) override;
    CommandResult runStopRequest() override;

    CtrlDataInfo GetCtrlDataInfo() const;
    // A stored value that does not fit its control fails; what was set before it stays.
    std::optional<Failure> SetCtrlDataInfo(const CtrlDataInfo &info);

    // Event handlers; an array shares one handler, with the index.
    void Command1_Click(int Index);
    void Command2_Click(int Index);
    void Check1_Click();
    void List2_Click(int Index);
    void List3_Click(int Index);
    void CommandButton1_Click(int Index);
    void Frame1_DblClick(int Index);
    void HScroll1_Change(int Index);
    void Command4_Click();
    void Command8_Click();
    void Option4_Click(int Index);
    void Check4_Click();
    // The close box: asks, and on Yes runs the quit sequence; true when the program ends.
    bool QueryUnload();

    // The system clock, for the route-setting date and the ticket; tests set a fixed one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }
    // The options dialog whose controls hold the options this window reads.
    frmOption &options() { return m_options; }
    const frmOption &options() const { return m_options; }
    // Where the console's sounds go (mdlSndAPI::PlaySoundFile); tests record them instead.
    using SoundPlayer = std::function<void(const QString &path, const QString &channel,
                                           std::int16_t wait, std::int16_t pause)>;
    void setSoundPlayer(SoundPlayer player) { m_play = std::move(player); }
    const SoundPlayer &soundPlayer() const { return m_play; }
    // How the program ends once the quit sequence has run; tests record it instead.
    void setQuitAction(std::function<void()> quit) { m_quit = std::move(quit); }

    // Check state of a push-button style check box: 0 or 1.
    static std::int16_t checkState(const QPushButton *box);
    static std::int16_t checkState(const QCheckBox *box);

    // The groups of the console, each holding its controls; the members below name the same
    // controls.
    ListEntryGroup &listEntry() { return *m_listEntry; }
    KeypadGroup &keypad() { return *m_keypad; }
    SteppingKeys &steppingKeys() { return *m_stepping; }
    TapeGroup &tape() { return *m_tape; }
    BacklightGroup &backlight() { return *m_backlight; }
    ScrollGroup &scroll() { return *m_scroll; }
    TicketPreviewGroup &ticketPreview() { return *m_preview; }

    // Controls, named and indexed as the console's design numbers them.
    std::array<EntryPanel *, 2> Frame1{}; // 0 digit lists, 1 keypad; same place
    QPushButton *Check1 = nullptr;        // "表示消去", push-button check box
    std::array<QPushButton *, 2> Command2{};
    QGroupBox *grpM_Tape = nullptr;
    QPushButton *cmdTapeBack = nullptr;
    QPushButton *cmdTapeNext = nullptr;
    QPushButton *cmdTapeStop = nullptr;
    QPushButton *cmdTapeSet = nullptr;
    QGroupBox *Frame2 = nullptr;
    std::array<QPushButton *, 3> Option4{}; // backlight OFF, ON1, ON2
    QButtonGroup *Option4Group = nullptr;
    QFrame *Frame6 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Check4 = nullptr; // ">>" preview
    QLabel *Label4 = nullptr;
    PictureBox *picSeirikenPrev = nullptr;
    QComboBox *Combo1 = nullptr;
    QMenu *MnuHide = nullptr;
    QAction *MnuHideCopy = nullptr;

    // List entry panel Frame1(0).
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    std::array<DigitList *, 5> List2{};
    PictureBox *Picture1 = nullptr;
    std::array<DigitList *, 3> List3{};
    std::array<QPushButton *, 2> Command1{}; // 0 on the list panel, 1 on the keypad panel

    // Keypad entry panel Frame1(1).
    QLabel *Label9 = nullptr;
    std::array<QLabel *, 3> Label2{}; // route readout, "-", section readout
    std::array<QPushButton *, 12> CommandButton1{};

    // Scroll settings Frame6.
    std::array<QLabel *, 2> Label3{};
    std::array<QLabel *, 2> Label1{};
    std::array<RangeScrollBar *, 2> HScroll1{};
    QCheckBox *Check2 = nullptr; // "深夜料金"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The model given, or else the one the console owns.
    frmCtl(Form1 &panel, frmOption &options, std::unique_ptr<DisplayModel> own, DisplayModel *model,
           QWidget *parent);
    void createControls();
    void connectControls();
    // Copies the groups' control pointers into the members named after them.
    void adoptGroupControls();
    // Keys for data forward and back, on the panel window and on the console.
    void createStepKeys();

    void playStepSound();
    // Route setting from the entry texts: the body of the reset buttons' handler.
    bool routeSetting(const QString &route, const QString &section);
    // Why a control cannot be used now; empty when it can.
    QString refusal(const QWidget *control) const;
    void setEnabledBoth(bool enabled);
    QString versionText() const;

    ListEntryGroup *m_listEntry = nullptr;
    KeypadGroup *m_keypad = nullptr;
    SteppingKeys *m_stepping = nullptr;
    TapeGroup *m_tape = nullptr;
    BacklightGroup *m_backlight = nullptr;
    ScrollGroup *m_scroll = nullptr;
    TicketPreviewGroup *m_preview = nullptr;
    Form1 &m_panel;
    frmOption &m_options;
    std::unique_ptr<DisplayModel> m_ownModel;
    DisplayModel &m_model;
    FareData m_fare;
    QString m_routeDate;
    std::int16_t m_entryPanelIndex = 0;
    bool m_loaded = false;
    std::function<QDateTime()> m_clock;
    std::function<void()> m_quit;
    SoundPlayer m_play;
};

} // namespace faruna
