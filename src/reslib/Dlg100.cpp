/*
 * Lets the user choose zero mode, shift and zero fill for a digit window and try them on a preview
 * before confirming. Call_dlg100 is the way in: it hands the call to an installed responder, or
 * else runs the dialog and copies the choice back on OK. The constructor builds the controls,
 * loads the settings that came in and only then connects the signals. From there each change runs
 * updatePreview(), which reads the controls through the same getters that Call_dlg100 uses for the
 * result.
 */
#include "Dlg100.h"

#include "controls/DegitFormat.h"
#include "controls/M_Degit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace faruna {

namespace {

// The responder lives in a function-local static, so it is constructed on first use, whatever the
// order in which other statics are initialised. It starts empty, which means the real dialog.
Dlg100Responder &responder()
{
    static Dlg100Responder instance;
    return instance;
}

// What each zero mode does, in the words of the settings dialog.
const std::array<QString, 4> ZeroModeTexts{
    QStringLiteral("0：ゼロを消灯（-1 はそのまま表示）"),
    QStringLiteral("1：ゼロと空欄を「0」と表示"),
    QStringLiteral("2：ゼロを消灯、-1 を「0」と表示"),
    QStringLiteral("3：ゼロ・空欄・-1 をすべて「0」と表示"),
};

// The sample values beside each mode: 0, an empty value and -1.
const std::array<QVariant, 3> SampleValues{QVariant(0), QVariant(QString()), QVariant(-1)};

// Without a model the target keeps its own default look.
void copyLook(M_Degit &target, const M_Degit *model)
{
    if (!model)
        return;
    target.setDegitStyle(model->DegitStyle());
    target.setBackColor(model->BackColor());
    target.setBaseForeColor(model->BaseForeColor());
    target.setDegitForeColor(model->DegitForeColor());
}

// The preview starts from the window's own value when it shows a number, else from a sample.
QString firstPreviewText(const M_Degit *model)
{
    if (model) {
        const std::optional<double> number = degit::numberOf(model->Value());
        // Zero is passed over as well as text that is no number, since modes 0 and 2 would blank
        // it and the preview would open with nothing lit.
        if (number && *number != 0.0)
            return degit::textOf(model->Value());
    }
    return QStringLiteral("5");
}

} // namespace

Dlg100::Dlg100(std::int16_t keta, std::int16_t zeroMode, std::int16_t shift, std::int16_t fillZero,
               QWidget *parent)
    : QDialog(parent), m_keta(keta), m_initialZeroMode(zeroMode)
{
    setWindowTitle(QStringLiteral("デジタル数字の設定"));
    // The cast gives null for a missing parent or one that is not a digit window; the previews
    // then use default looks and a default size.
    createControls(qobject_cast<const M_Degit *>(parent));

    // A mode outside 0..3 leaves all four buttons unchecked, which is how zeroMode() later knows
    // to return the value that came in.
    if (zeroMode >= 0 && zeroMode <= 3)
        optZeroMode[std::size_t(zeroMode)]->setChecked(true);
    // The spin boxes clamp to the ranges set in createControls(): with 4 digits a shift of 7
    // becomes 3, and OK then returns 3.
    spnShift->setValue(shift);
    spnFillZero->setValue(fillZero);

    // Connecting after the values are loaded keeps them from triggering updates one by one; the
    // single call below draws the first preview.
    connectControls();
    updatePreview();
}

void Dlg100::createControls(const M_Degit *model)
{
    // Zero modes, each with how it shows 0, an empty value and -1.
    auto *modeBox = new QGroupBox(QStringLiteral("ゼロの表示"), this);
    auto *modeGrid = new QGridLayout(modeBox);
    const std::array<QString, 3> sampleHeads{QStringLiteral("値 0"), QStringLiteral("空欄"),
                                             QStringLiteral("値 -1")};
    for (int column = 0; column < 3; ++column) {
        auto *head = new QLabel(sampleHeads[std::size_t(column)], modeBox);
        head->setAlignment(Qt::AlignCenter);
        modeGrid->addWidget(head, 0, column + 1);
    }
    m_zeroModeGroup = new QButtonGroup(this);
    for (int mode = 0; mode < 4; ++mode) {
        auto *option = new QRadioButton(ZeroModeTexts[std::size_t(mode)], modeBox);
        optZeroMode[std::size_t(mode)] = option;
        // The button's id is the mode number itself, so checkedId() can be returned as the mode
        // without a lookup.
        m_zeroModeGroup->addButton(option, mode);
        modeGrid->addWidget(option, mode + 1, 0);
        for (int column = 0; column < 3; ++column) {
            auto *sample = new M_Degit(modeBox);
            copyLook(*sample, model);
            sample->setUserSet(false);
            sample->setKeta(2);
            sample->setZeroMode(std::int16_t(mode));
            sample->setValue(SampleValues[std::size_t(column)]);
            // Pins the size the sample has after its digits are set, so the grid cannot stretch or
            // shrink it.
            sample->setFixedSize(sample->size());
            sample->setAccessibleName(QStringLiteral("%1 %2").arg(
                ZeroModeTexts[std::size_t(mode)], sampleHeads[std::size_t(column)]));
            modeSamples[std::size_t(mode)][std::size_t(column)] = sample;
            modeGrid->addWidget(sample, mode + 1, column + 1, Qt::AlignCenter);
        }
    }

    // Shift and fill, bounded by the digit count.
    const int keta = std::max<int>(m_keta, 1);
    auto *placeBox = new QGroupBox(QStringLiteral("桁ずらし・ゼロ埋め"), this);
    auto *placeGrid = new QGridLayout(placeBox);
    spnShift = new QSpinBox(placeBox);
    // At least one digit has to remain, so 4 digits allow shifts 0..3 and a single digit allows
    // only 0. Fill may cover all digits, hence its upper bound of keta.
    spnShift->setRange(0, keta - 1);
    spnShift->setSuffix(QStringLiteral(" 桁"));
    spnFillZero = new QSpinBox(placeBox);
    spnFillZero->setRange(0, keta);
    spnFillZero->setSuffix(QStringLiteral(" 桁"));
    // A spin box shows its special text at its minimum, so a fill of 0 reads as "none" instead of
    // a digit count.
    spnFillZero->setSpecialValueText(QStringLiteral("なし"));
    placeGrid->addWidget(new QLabel(QStringLiteral("桁ずらし（右に空ける桁数）："), placeBox), 0,
                         0);
    placeGrid->addWidget(spnShift, 0, 1);
    placeGrid->addWidget(new QLabel(QStringLiteral("ゼロ埋め（最小の桁数）："), placeBox), 1, 0);
    placeGrid->addWidget(spnFillZero, 1, 1);

    // The live preview: a window like the one being set, showing a value of the user's choice.
    auto *previewBox = new QGroupBox(QStringLiteral("プレビュー"), this);
    auto *previewRow = new QHBoxLayout(previewBox);
    txtPreviewValue = new QLineEdit(firstPreviewText(model), previewBox);
    // The limit also cuts a longer text taken from the model to its first 20 characters.
    txtPreviewValue->setMaxLength(20);
    previewDegit = new M_Degit(previewBox);
    copyLook(*previewDegit, model);
    previewDegit->setUserSet(false);
    previewDegit->setKeta(m_keta);
    previewDegit->setDegitSize(model ? model->DegitSize() : std::int16_t(2));
    previewDegit->setFixedSize(previewDegit->size());
    previewDegit->setAccessibleName(QStringLiteral("プレビュー"));
    previewRow->addWidget(new QLabel(QStringLiteral("表示する値："), previewBox));
    previewRow->addWidget(txtPreviewValue);
    previewRow->addSpacing(12);
    previewRow->addWidget(previewDegit);
    previewRow->addStretch();

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cmdOK);
    buttonRow->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(modeBox);
    layout->addWidget(placeBox);
    layout->addWidget(previewBox);
    layout->addLayout(buttonRow);
    // Ties the dialog to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Dlg100::connectControls()
{
    // Switching modes toggles two buttons, the old one off and the new one on. Reacting only to
    // the checked one gives one redraw per switch, at a time when checkedId() already names the
    // new mode.
    connect(m_zeroModeGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            updatePreview();
    });
    connect(spnShift, &QSpinBox::valueChanged, this, &Dlg100::updatePreview);
    connect(spnFillZero, &QSpinBox::valueChanged, this, &Dlg100::updatePreview);
    connect(txtPreviewValue, &QLineEdit::textChanged, this, &Dlg100::updatePreview);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::int16_t Dlg100::zeroMode() const
{
    // checkedId() is -1 while no button is checked.
    const int checked = m_zeroModeGroup->checkedId();
    return checked >= 0 ? std::int16_t(checked) : m_initialZeroMode;
}

std::int16_t Dlg100::shift() const
{
    return std::int16_t(spnShift->value());
}

std::int16_t Dlg100::fillZero() const
{
    return std::int16_t(spnFillZero->value());
}

// Needs the controls from createControls(), since it reads the spin boxes, the mode group and the
// text field directly or through the getters.
void Dlg100::updatePreview()
{
    // In the order the panel applies a choice: shift, fill, zero mode, then the value redraws.
    previewDegit->setShift(shift());
    previewDegit->setFillZero(fillZero());
    previewDegit->setZeroMode(zeroMode());
    // The text goes in as a text; numeric texts count as numbers for zero handling and fill.
    previewDegit->setValue(txtPreviewValue->text());
}

int Call_dlg100(QWidget *owner, std::int16_t Keta, std::int16_t &ZeroMode, std::int16_t &Shift,
                std::int16_t &FillZero)
{
    // An empty std::function tests false, so the real dialog runs unless a responder is installed.
    // A responder gets the caller's own references and may change them whatever it returns.
    if (responder())
        return responder()(owner, Keta, ZeroMode, Shift, FillZero);

    Dlg100 dialog(Keta, ZeroMode, Shift, FillZero, owner);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return 0; // cancelled: the three settings stay as they came
    // The references are written only on this path, after OK. Escape or closing the window ends in
    // reject, the same as the cancel button.
    ZeroMode = dialog.zeroMode();
    Shift = dialog.shift();
    FillZero = dialog.fillZero();
    return 1;
}

// The parameter is not called responder as in the header, because that name would hide the
// function assigned to below.
void setDlg100Responder(Dlg100Responder newResponder)
{
    responder() = std::move(newResponder);
}

} // namespace faruna
