// The options dialog's half of the settings file: GetOptionInfo and SetOptionInfo of frmOption,
// which copy the dialog's controls to and from blocks 1 to 6 of the settings record.

#include "settings/frmOption.h"

#include "controls/M_Degit.h"
#include "operation/frmCtl.h"
#include "settings/SettingsRecord.h"

#include <QAbstractButton>

namespace faruna {

namespace {

// Check boxes travel as the file's states 0, 1 and 2 (greyed), not as Qt's enum values.
std::int16_t checkValue(const QCheckBox *box)
{
    // A plain cast would be wrong: Qt numbers PartiallyChecked 1 and Checked 2, the reverse of the
    // file's 1 for ticked and 2 for greyed.
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

std::optional<Failure> setCheckValue(QCheckBox *box, std::int16_t value)
{
    // The range is tested before the box is touched, so a refused value leaves it as it was. The
    // -1 that marks a selected option button is refused here.
    if (value < 0 || value > 2)
        return Failure::invalidPropertyValue();
    // A different state raises stateChanged, which runs the box's Click handler.
    box->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
    return std::nullopt;
}

std::int16_t optionValue(const QAbstractButton *button)
{
    // A selected button is written as -1, not 1; setOptionValue accepts either when reading.
    return button->isChecked() ? -1 : 0;
}

// Any value other than 0 selects the button (its Click runs when it was not selected); 0 takes
// the selection away, which leaves its group with none, as the stored file may say.
void setOptionValue(QAbstractButton *button, std::int16_t value)
{
    if (value != 0) {
        button->setChecked(true);
        return;
    }
    // A button that is already unselected needs no change, and its group is left alone.
    if (!button->isChecked())
        return;
    QButtonGroup *group = button->group();
    const bool exclusive = group && group->exclusive();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for this one call and put back afterwards.
    if (exclusive)
        group->setExclusive(false);
    button->setChecked(false);
    if (exclusive)
        group->setExclusive(true);
}

std::optional<Failure> setListIndex(QComboBox *list, std::int16_t index)
{
    // -1 means no selection and is valid. A list of 12 entries takes -1 to 11; 12 is refused, and
    // so is anything but -1 while the list is empty.
    if (index < -1 || index >= list->count())
        return Failure::invalidPropertyValue();
    list->setCurrentIndex(index);
    return std::nullopt;
}

// A colour is 0x00BBGGRR; anything in the top byte is no colour a button can take.
std::optional<Failure> setColor(QPushButton *button, OleColor color)
{
    // 0x00FFFFFF, white, is the highest value taken; 0x01000000 is the first one refused.
    if (color > 0x00FFFFFF)
        return Failure::invalidPropertyValue();
    frmOption::setButtonColor(button, color);
    return std::nullopt;
}

} // namespace

// Copies what the controls show without checking it, and changes no control. Disabled and hidden
// controls are copied as well, so settings that are switched off survive a save and reload.
void frmOption::GetOptionInfo(SettingsRecord &record) const
{
    FolderInfo &folder = record.folderInfo;
    for (int i = 0; i < 2; ++i)
        folder.Text2[i] = Text2[i]->text();

    PanelInfo &panel = record.panelInfo;
    panel.Check1 = checkValue(Check1);
    for (int i = 0; i < 3; ++i)
        panel.Command5[i] = buttonColor(Command5[i]);
    // currentIndex is -1 when nothing is selected; it is stored as such and setListIndex accepts
    // it on the way back.
    panel.Combo2 = std::int16_t(Combo2->currentIndex());
    panel.Check2 = checkValue(Check2);
    for (int i = 0; i < 8; ++i)
        panel.Option3[i] = optionValue(Option3[i]);
    for (int i = 0; i < 3; ++i)
        panel.txtSelectPanel[i] = txtSelectPanel[i]->text();

    DegitInfo &degit = record.degitInfo;
    for (int i = 0; i < 3; ++i)
        degit.Command8[i] = buttonColor(Command8[i]);
    // Boxes and lists share the loop but not their meaning at the end: Combo4[3] and Combo4[4]
    // both belong to Check3[3], while Check3[4] has no list.
    for (int i = 0; i < 5; ++i) {
        degit.Check3[i] = checkValue(Check3[i]);
        degit.Combo4[i] = std::int16_t(Combo4[i]->currentIndex());
    }

    ChimeiInfo &chimei = record.chimeiInfo;
    for (int i = 0; i < 3; ++i)
        chimei.Command9[i] = buttonColor(Command9[i]);
    chimei.Combo3 = std::int16_t(Combo3->currentIndex());
    chimei.Check4 = checkValue(Check4);
    chimei.Combo6 = std::int16_t(Combo6->currentIndex());
    chimei.Combo5 = std::int16_t(Combo5->currentIndex());
    chimei.Check5 = checkValue(Check5);

    SoundInfo &sound = record.soundInfo;
    // The sound page makes no text box for slot 2, so its pointer is null and an empty string is
    // stored, which keeps the other slots at their own indexes.
    for (int i = 0; i < int(txtSelectSound.size()); ++i)
        sound.txtSelectSound[i] = txtSelectSound[i] ? txtSelectSound[i]->text() : QString();
    for (int i = 0; i < 4; ++i)
        sound.Option2[i] = optionValue(Option2[i]);
    for (int i = 0; i < 2; ++i) {
        sound.Option6[i] = optionValue(Option6[i]);
        sound.Option7[i] = optionValue(Option7[i]);
    }
    sound.Combo1 = std::int16_t(Combo1->currentIndex());

    SeirikenInfo &seiriken = record.seirikenInfo;
    seiriken.chkUseSeiriPrev = checkValue(chkUseSeiriPrev);
    seiriken.txtSeiriPlgDir = txtSeiriPlgDir->text();
    for (int i = 0; i < 3; ++i)
        seiriken.Option4[i] = optionValue(Option4[i]);
    seiriken.Label10 = Label10->text();
}

// Returns nullopt when the whole record was taken, otherwise the failure of the refused value.
// Nothing is rolled back: controls set before the refusal keep their new values, later ones keep
// their old ones, and the ticket plug-in is not loaded. Changed boxes and newly selected buttons
// run their Click handlers along the way, so dependent controls follow during the copy.
std::optional<Failure> frmOption::SetOptionInfo(const SettingsRecord &record)
{
    // The first value a control refuses ends the copy.
    // 1. Folders.
    const FolderInfo &folder = record.folderInfo;
    Text2[0]->setText(folder.Text2[0]);
    Text2[1]->setText(folder.Text2[1]);

    // 2. Panel and ticket numbers.
    const PanelInfo &panel = record.panelInfo;
    if (auto failure = setCheckValue(Check1, panel.Check1))
        return failure;
    for (int i = 0; i < 3; ++i)
        if (auto failure = setColor(Command5[i], panel.Command5[i]))
            return failure;
    if (auto failure = setListIndex(Combo2, panel.Combo2))
        return failure;
    if (auto failure = setCheckValue(Check2, panel.Check2))
        return failure;
    // The order goes pair by pair: 0 and 1, 7 and 6, 3 and 2, 4 and 5. Should both of a pair be
    // stored as selected, the later one wins: with -1 in both 0 and 1, button 1 ends up selected.
    for (int i : {0, 1, 7, 6, 3, 2, 4, 5})
        setOptionValue(Option3[i], panel.Option3[i]);
    for (int i = 0; i < 3; ++i)
        txtSelectPanel[i]->setText(panel.txtSelectPanel[i]);

    // 3. The restored pictures and ticket-number colours show at once.
    if (m_ctl) {
        // Finds the backlight state now selected in the control window, taking 2 when neither of
        // the first two is checked. The handler is called directly because the selection itself
        // does not change and so would raise no signal.
        const int backlight = m_ctl->Option4[0]->isChecked()   ? 0
                              : m_ctl->Option4[1]->isChecked() ? 1
                                                               : 2;
        m_ctl->Option4_Click(backlight);
    }

    // 4. Digit colours and information digits.
    const DegitInfo &degit = record.degitInfo;
    // Command8_Click is tied to the clicked signal, which recolouring does not raise; the preview
    // is therefore updated separately in step 5.
    for (int i = 0; i < 3; ++i)
        if (auto failure = setColor(Command8[i], degit.Command8[i]))
            return failure;
    // A changed state runs Check3_Click, which enables or disables the list. The index below is
    // set either way, since a disabled list still accepts one.
    if (auto failure = setCheckValue(Check3[0], degit.Check3[0]))
        return failure;
    if (auto failure = setListIndex(Combo4[0], degit.Combo4[0]))
        return failure;
    if (auto failure = setCheckValue(Check3[4], degit.Check3[4]))
        return failure;
    if (auto failure = setCheckValue(Check3[1], degit.Check3[1]))
        return failure;
    if (auto failure = setListIndex(Combo4[1], degit.Combo4[1]))
        return failure;
    if (auto failure = setCheckValue(Check3[2], degit.Check3[2]))
        return failure;
    if (auto failure = setListIndex(Combo4[2], degit.Combo4[2]))
        return failure;
    if (auto failure = setCheckValue(Check3[3], degit.Check3[3]))
        return failure;
    // The column list comes first, then the position list; both hang on Check3[3].
    if (auto failure = setListIndex(Combo4[4], degit.Combo4[4]))
        return failure;
    if (auto failure = setListIndex(Combo4[3], degit.Combo4[3]))
        return failure;

    // 5. The preview digit follows the colours now on the buttons.
    M_Degit1->setBackColor(buttonColor(Command8[0]));
    M_Degit1->setBaseForeColor(buttonColor(Command8[1]));
    M_Degit1->setDegitForeColor(buttonColor(Command8[2]));

    // 6. Stop-name display.
    const ChimeiInfo &chimei = record.chimeiInfo;
    if (auto failure = setColor(Command9[0], chimei.Command9[0]))
        return failure;
    if (auto failure = setColor(Command9[1], chimei.Command9[1]))
        return failure;
    // The stored number is a position in the list the page filled, so it is checked against the
    // entries present now.
    if (auto failure = setListIndex(Combo3, chimei.Combo3))
        return failure;
    if (auto failure = setCheckValue(Check4, chimei.Check4))
        return failure;
    if (auto failure = setListIndex(Combo6, chimei.Combo6))
        return failure;
    if (auto failure = setColor(Command9[2], chimei.Command9[2]))
        return failure;
    if (auto failure = setListIndex(Combo5, chimei.Combo5))
        return failure;
    if (auto failure = setCheckValue(Check5, chimei.Check5))
        return failure;

    // 7. Sounds.
    const SoundInfo &sound = record.soundInfo;
    // The sound slots are set in groups by their use on the page. Slot 2 is left out because it
    // has no text box to write to.
    txtSelectSound[0]->setText(sound.txtSelectSound[0]);
    txtSelectSound[1]->setText(sound.txtSelectSound[1]);
    // In each pair of sound options the second is set last, so it wins if both are stored as
    // selected.
    setOptionValue(Option6[0], sound.Option6[0]);
    setOptionValue(Option6[1], sound.Option6[1]);
    setOptionValue(Option2[0], sound.Option2[0]);
    setOptionValue(Option2[1], sound.Option2[1]);
    txtSelectSound[7]->setText(sound.txtSelectSound[7]);
    if (auto failure = setListIndex(Combo1, sound.Combo1))
        return failure;
    // Slots 8 to 10 are the files for the column values 1 to 3 of the forward and back sound.
    for (int i : {8, 9, 10})
        txtSelectSound[i]->setText(sound.txtSelectSound[i]);
    setOptionValue(Option7[0], sound.Option7[0]);
    setOptionValue(Option7[1], sound.Option7[1]);
    setOptionValue(Option2[2], sound.Option2[2]);
    setOptionValue(Option2[3], sound.Option2[3]);
    // Slot 3 is the fixed sound before an announcement; 4 to 6 are the files for flag values 1 to
    // 3.
    for (int i : {3, 4, 5, 6})
        txtSelectSound[i]->setText(sound.txtSelectSound[i]);

    // 8. Ticket preview.
    const SeirikenInfo &seiriken = record.seirikenInfo;
    if (auto failure = setCheckValue(chkUseSeiriPrev, seiriken.chkUseSeiriPrev))
        return failure;
    // Must be set before SetPlgin, which is given the text of this box.
    txtSeiriPlgDir->setText(seiriken.txtSeiriPlgDir);
    for (int i = 0; i < 3; ++i)
        setOptionValue(Option4[i], seiriken.Option4[i]);
    Label10->setText(seiriken.Label10);

    // 9. The ticket plug-in named there; a plug-in that does not load leaves the page empty.
    SetPlgin(txtSeiriPlgDir->text());
    // Reports only that the controls took the record; the outcome of loading the plug-in is not
    // part of the result.
    return std::nullopt;
}

} // namespace faruna
