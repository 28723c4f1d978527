#include "App.h"

#include "common/Fonts.h"

#include <QApplication>

namespace faruna {

App::App(QString modelName, QString programFolder)
    : m_modelName(std::move(modelName)), m_programFolder(std::move(programFolder))
{
}

App::~App() = default;

void App::start()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    installFontSubstitutes();
}

} // namespace faruna
