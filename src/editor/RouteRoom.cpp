/*
 * Opens the route list and the route editor on demand and ties both to the console. Each window is
 * made at first use, then kept, and reaches the room through lambdas that capture this. A choice
 * in the list comes back to editRoute, newRoute or copyRoute, which get the window from editor();
 * a save in the editor refreshes the list. The folders are read from the options at each use, not
 * stored.
 */
#include "RouteRoom.h"

#include "app/Form1.h"
#include "common/ProgramKeys.h"
#include "editor/ConsoleRoute.h"
#include "editor/RouteEditor.h"
#include "editor/RouteListDialog.h"
#include "operation/TapeGroup.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"

#include <QKeySequence>
#include <QLineEdit>

namespace faruna {

RouteRoom::RouteRoom(Form1 &panel, frmCtl &console, DisplayController &controller, QObject *parent)
    : QObject(parent), m_panel(panel), m_console(console), m_controller(controller)
{
}

void RouteRoom::bindKeys(ProgramKeys &keys)
{
    // A double-click on the entry panels already switches them.
    keys.bind(QStringLiteral("routes"), QKeySequence(Qt::CTRL | Qt::Key_L), this,
              [this] { showRouteList(); });
}

// Defined here, where the list and editor classes are complete: the header only declares them, and
// unique_ptr needs the full type to delete.
RouteRoom::~RouteRoom() = default;

QString RouteRoom::fareFolder() const
{
    return m_console.options().Text2[0]->text();
}

QString RouteRoom::tapeFolder() const
{
    return m_console.options().Text2[1]->text();
}

void RouteRoom::showRouteList()
{
    if (!m_list) {
        RouteListSetup setup;
        setup.fareFolder = [this] { return fareFolder(); };
        setup.tapeFolder = [this] { return tapeFolder(); };
        setup.run = [this](const QString &route, int section, RouteAnswer answer) {
            setRouteOnConsole(m_controller, route, section, std::move(answer));
        };
        setup.edit = [this](const QString &route) { editRoute(route); };
        setup.makeNew = [this] { newRoute(); };
        setup.copy = [this](const QString &route) { copyRoute(route); };
        m_list = std::make_unique<RouteListDialog>(std::move(setup), &m_console);
    } else {
        m_list->refresh();
    }
    m_list->show();
    m_list->raise();
    m_list->activateWindow();
}

RouteEditor &RouteRoom::editor()
{
    if (!m_editor) {
        EditorSetup setup;
        // Looked up at each call, so the editor gets the engine the tape has then, not the one it
        // had when the editor was made.
        setup.speech = [this] { return m_console.tape().tape().engine(); };
        setup.gtfs = m_gtfs;
        setup.run = [this](const QString &route, int section, RouteAnswer answer) {
            setRouteOnConsole(m_controller, route, section, std::move(answer));
        };
        m_editor = std::make_unique<RouteEditor>(std::move(setup));
        connect(m_editor.get(), &RouteEditor::saved, this, [this] {
            // The editor can be opened through editor() before the list was ever shown, so m_list
            // may be null.
            if (m_list)
                m_list->refresh();
        });
    }
    // The options choose the folders and the stepping-sound column; they may have changed.
    m_editor->setFolders(fareFolder(), tapeFolder());
    // The column the options step by, when they step by a column at all.
    const frmOption &options = m_console.options();
    // The combo box counts from 0, columns from 1. Index 2 gives column 3; with nothing chosen the
    // index is -1, chosen becomes 0 and the default column is used.
    const int chosen = options.Combo1->currentIndex() + 1;
    m_editor->setSoundColumn(options.Option2[1]->isChecked() && chosen >= 1
                                 ? chosen
                                 : RouteDocument::DefaultSoundColumn);
    return *m_editor;
}

void RouteRoom::showEditor()
{
    m_editor->show();
    m_editor->raise();
    m_editor->activateWindow();
}

void RouteRoom::editRoute(const QString &route)
{
    if (editor().openRoute(route))
        showEditor();
}

void RouteRoom::newRoute()
{
    editor().newRoute();
    showEditor();
}

void RouteRoom::copyRoute(const QString &route)
{
    if (editor().copyRoute(route))
        showEditor();
}

} // namespace faruna
