#pragma once
// The stop-name strip without the "次は" prefix: a long name scrolls out, one blank window
// width passes, then the pause.

#include "controls/ChimeiCtlBase.h"

namespace faruna {

class ChimeiCtl_D : public ChimeiCtlBase
{
    Q_OBJECT

public:
    explicit ChimeiCtl_D(QWidget *parent = nullptr);

    void SetChimei(const QString &strText) override;
};

} // namespace faruna
