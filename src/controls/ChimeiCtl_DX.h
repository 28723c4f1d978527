#pragma once
// The stop-name strip on the front of the fare display, with the optional "次は" (next stop)
// before the name in a colour and faces of its own.

#include "controls/ChimeiCtlBase.h"

namespace faruna {

class ChimeiCtl_DX : public ChimeiCtlBase
{
    Q_OBJECT

public:
    explicit ChimeiCtl_DX(QWidget *parent = nullptr);

    // 0 no prefix, 1 prefix with a small "は", 2 prefix at full size; other values become 0.
    std::int16_t TsugiwaMode() const { return m_tsugiwaMode; }
    void setTsugiwaMode(std::int16_t mode);
    OleColor TsugiwaColor() const { return m_tsugiwaColor; }
    void setTsugiwaColor(OleColor color);
    // Faces of "次" and "は" (0..3); any other value keeps the scratch cell's last face.
    std::int16_t TsugiwaFontMode() const { return m_tsugiwaFontMode; }
    void setTsugiwaFontMode(std::int16_t mode);
    bool TsugiwaBold() const { return m_tsugiwaBold; }
    void setTsugiwaBold(bool bold);

    void SetChimei(const QString &strText) override;

    void readProperties(const QVariantMap &bag) override;
    void writeProperties(QVariantMap &bag) const override;

private:
    void DrawTsugiwa();

    std::int16_t m_tsugiwaMode = 0;
    OleColor m_tsugiwaColor = 0x0079B9FF;
    std::int16_t m_tsugiwaFontMode = 0;
    bool m_tsugiwaBold = false;
};

} // namespace faruna
