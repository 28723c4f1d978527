/*
 * Sets start-up values on the panel and its options, and writes the ticket-number captions. The
 * widgets are changed first and then published to the display model within a transaction, so the
 * model receives what the widgets already hold; a panel without a model skips that step. A missing
 * caption label is reported by an exception that stays inside SeirikenNumSet and ends in a message
 * box.
 */
#include "mdlModel.h"

#include "app/Form1.h"
#include "app/SeirikenCaptions.h"
#include "common/Fonts.h"
#include "common/MessageBox.h"
#include "controls/M_Degit.h"
#include "settings/frmOption.h"

#include <QVariant>

namespace faruna::mdlModel {

namespace {

const QString LabelFace = QStringLiteral("ＭＳ Ｐゴシック");

// A failure inside a panel routine, with the code and text the error box shows.
struct PanelFailure
{
    int code;
    QString description;
};

PanelFailure missingObject()
{
    return {91, QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。")};
}

QLabel &label(Form1 &panel, int slot)
{
    // The pointer is checked at each use, so a missing label stops the run at its own slot and not
    // before.
    QLabel *l = panel.lblSeiriNum[slot];
    if (!l)
        throw missingObject();
    return *l;
}

void setCaption(QLabel &l, const QString &text)
{
    l.setText(text);
    l.setAccessibleName(text);
}

// The captions as the labels hold them now, and whether they show.
void publishCaptions(Form1 &panel)
{
    if (DisplayModel *model = panel.displayModel()) {
        DisplayModel::Transaction update = model->begin();
        panel.publishTicketLabels(update);
    }
}

} // namespace

void ClearFareDigits(Form1 &panel)
{
    for (int i = 1; i <= FareSlots; ++i) {
        // A missing digit is passed over without an error, unlike a missing caption label.
        if (panel.Degit[i])
            panel.Degit[i]->setValue(QVariant::fromValue<std::int16_t>(0));
    }
    if (DisplayModel *model = panel.displayModel()) {
        DisplayModel::Transaction update = model->begin();
        panel.publishFares(update);
    }
}

void InitPanelDefaults(Form1 &panel, frmOption &options)
{
    options.Check1->setCheckState(Qt::Checked);
    // Ticket-number colours for backlight OFF, ON1, ON2; the dialog's own design colours are
    // never seen.
    frmOption::setButtonColor(options.Command5[0], 0x00FFFFFF);
    frmOption::setButtonColor(options.Command5[1], 0x00C0FFC0);
    frmOption::setButtonColor(options.Command5[2], 0x00C0FFC0);

    // One built-in picture serves all three backlight states.
    panel.setPicture(panel.imgRes[0]);
    panel.imgRes[1] = panel.imgRes[0];
    panel.imgRes[2] = panel.imgRes[0];

    // Comes last, so that it runs with the check box, colours and pictures set above.
    options.SetProp();
}

void SeirikenNumSet(Form1 &panel, std::int16_t style, std::int16_t leadingZero)
{
    const SeirikenCaptions captions = seirikenCaptions(style, leadingZero);
    try {
        QLabel &first = label(panel, 1);
        QFont face = first.font();
        face.setFamily(familyForFace(LabelFace));
        first.setFont(face);
        // The caption may be present but empty: styles 10 and above blank slot 1, whereas an
        // absent caption would leave its old text.
        if (style >= 2 && captions.caption[1])
            setCaption(first, *captions.caption[1]);
        for (int slot = 1; slot <= FareSlots; ++slot) {
            if (slot == 1 && style >= 2)
                continue; // the word went in above
            // Outside styles 0 to 11 slots 2 to 18 have no caption and keep their text. For style
            // 3 slot 2 gets 2, for style 2 it gets 1.
            if (captions.caption[slot])
                setCaption(label(panel, slot), *captions.caption[slot]);
        }
        face = first.font();
        // Slot 1 takes 12 points for the words of styles 2 to 9, otherwise 14. A failure in the
        // loop skips this, leaving the old size.
        face.setPointSizeF(captions.slot1PointSize);
        first.setFont(face);
        publishCaptions(panel);
    } catch (const PanelFailure &failure) {
        // Captions written before the failure stay on the labels, so the model must get them too:
        // if slot 7 is missing, slots 1 to 6 are new and the rest old. The model is updated before
        // the box opens.
        publishCaptions(panel);
        showMessage(&panel,
                    QStringLiteral("エラーです！\r\n\r\nコード：%1\r\n\r\n内容：%2\r\n\r\n"
                                   "モジュール：IniIO-SeirikenNumSet( )")
                        .arg(failure.code)
                        .arg(failure.description),
                    QStringLiteral("エラー！"), MsgButtons::Ok, MsgIcon::Critical);
    }
}

} // namespace faruna::mdlModel
