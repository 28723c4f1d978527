#pragma once
// The whole simulator of one display model: owns the windows and the shared state.

#include <QString>

namespace faruna {

class App
{
public:
    App(QString modelName, QString programFolder);
    ~App();

    // Runs the start-up sequence and shows the windows.
    void start();

    const QString &modelName() const { return m_modelName; }
    const QString &programFolder() const { return m_programFolder; }

private:
    QString m_modelName;
    QString m_programFolder;
};

} // namespace faruna
