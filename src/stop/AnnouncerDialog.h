#pragma once
// The stop button's and the announcer's settings (放送の設定): the stop button's key, its chime
// and announcement, and the phrases of the announcements built from the stop names. Modal to
// the panel; OK hands the choice to the stop announcer, which keeps it in the model's settings.

#include "stop/StopSettings.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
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
    // Accepts only a key the stop button can have; otherwise says why and stays open.
    void accept() override;
    QString statusText() const;

    QKeySequenceEdit *keyStop = nullptr;
    QCheckBox *chkChime = nullptr;
    QLineEdit *txtChimeFile = nullptr;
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
    QLabel *m_status = nullptr;
};

// Opens the dialog with the announcer's settings; on OK they take effect and are saved. True
// when OK was pressed.
bool editAnnouncer(StopAnnouncer &announcer, QWidget *owner);

using AnnouncerDialogResponder = std::function<bool(AnnouncerDialog &)>;
void setAnnouncerDialogResponder(AnnouncerDialogResponder responder);

} // namespace faruna
