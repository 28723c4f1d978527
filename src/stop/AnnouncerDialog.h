#pragma once
// The stop button's and the announcer's settings (放送の設定): the stop button's key, its chime
// and announcement, and the phrases of the announcements built from the stop names. Modal to
// the panel; OK hands the choice to the stop announcer, which keeps it in the model's settings.

#include "stop/ChimeFile.h"
#include "stop/StopSettings.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace faruna {

class StopAnnouncer;

class AnnouncerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AnnouncerDialog(QWidget *owner = nullptr);

    void setSettings(const StopSettings &stop, const AnnouncerSettings &announcer);
    StopSettings stopSettings() const;
    AnnouncerSettings announcerSettings() const;
    // The chime file read already (the announcer's), so OK does not read it again unless it
    // has changed.
    void setChime(const ChimeFile *chime);
    // The chime file as OK read it; nothing when the field is empty or the chime is off.
    const std::optional<ChimeFile> &chosenChime() const { return m_chime; }
    // Accepts only a key the stop button can have and a chime file the mixer can play (when
    // the chime sounds); otherwise says why, at the field, and stays open.
    void accept() override;
    QString statusText() const;
    // Why the chime file was refused; empty when it was not.
    QString chimeProblem() const;

    QKeySequenceEdit *keyStop = nullptr;
    QCheckBox *chkChime = nullptr;
    QLineEdit *txtChimeFile = nullptr;
    QPushButton *cmdChimeFile = nullptr; // 参照...: a file chooser for wave files
    QLineEdit *txtStopText = nullptr;
    QCheckBox *chkGenerate = nullptr;
    QLineEdit *txtFirst = nullptr;
    QLineEdit *txtEach = nullptr;
    QCheckBox *chkNotice = nullptr;
    QLineEdit *txtNotice = nullptr;
    QLineEdit *txtLast = nullptr;
    std::array<QSpinBox *, 3> spnSound{}; // first, each, last

private:
    void createControls();
    void browseChime();
    // True when the chime file can be played or is not needed; otherwise says why.
    bool checkChime();

    QLabel *m_status = nullptr;
    QLabel *m_chimeProblem = nullptr;
    std::optional<ChimeFile> m_chime;
};

// Opens the dialog with the announcer's settings; on OK they take effect and are saved. True
// when OK was pressed.
bool editAnnouncer(StopAnnouncer &announcer, QWidget *owner);

using AnnouncerDialogResponder = std::function<bool(AnnouncerDialog &)>;
void setAnnouncerDialogResponder(AnnouncerDialogResponder responder);

} // namespace faruna
