#pragma once
// The resource library's digit settings dialog: zero mode, shift and fill zeros of a segment
// digit window, with a live preview digit.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace faruna {

class M_Degit;

class Dlg100 : public QDialog
{
    Q_OBJECT

public:
    // keta is the digit count of the window being set, the other three its current settings.
    // When parent is a digit window, the previews take its face and colours.
    Dlg100(std::int16_t keta, std::int16_t zeroMode, std::int16_t shift, std::int16_t fillZero,
           QWidget *parent = nullptr);

    // The choice. A zero mode outside 0..3 that came in stays as it was until a mode is picked.
    std::int16_t zeroMode() const;
    std::int16_t shift() const;
    std::int16_t fillZero() const;

    // The controls, reachable so that tests can drive the dialog.
    std::array<QRadioButton *, 4> optZeroMode{};
    // How each mode shows 0, an empty value and -1: [mode][0 / empty / -1].
    std::array<std::array<M_Degit *, 3>, 4> modeSamples{};
    QSpinBox *spnShift = nullptr;
    QSpinBox *spnFillZero = nullptr;
    QLineEdit *txtPreviewValue = nullptr;
    M_Degit *previewDegit = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void createControls(const M_Degit *model);
    void connectControls();
    void updatePreview();

    std::int16_t m_keta;
    std::int16_t m_initialZeroMode;
    QButtonGroup *m_zeroModeGroup = nullptr;
};

// Opens the dialog modal to owner. Returns 1 when the user confirmed, with the choice in the three
// integers; 0 when cancelled, the three integers left as they came.
int Call_dlg100(QWidget *owner, std::int16_t Keta, std::int16_t &ZeroMode, std::int16_t &Shift,
                std::int16_t &FillZero);

// Tests install a responder that answers in place of the dialog; an empty one restores it.
using Dlg100Responder = std::function<int(QWidget *owner, std::int16_t Keta, std::int16_t &ZeroMode,
                                          std::int16_t &Shift, std::int16_t &FillZero)>;
void setDlg100Responder(Dlg100Responder responder);

} // namespace faruna
