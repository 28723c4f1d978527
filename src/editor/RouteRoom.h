#pragma once
// The route list and the route editor beside the running display: 「系統一覧」 from the panel's
// menu and by Ctrl+L on the console or the display shown, the editor opened from it, and routes
// set on the console from both.

#include "editor/GtfsImport.h"

#include <QObject>
#include <QString>
#include <memory>

namespace faruna {

class DisplayController;

class Form1;
class ProgramKeys;
class RouteEditor;
class RouteListDialog;
class frmCtl;
struct EditorSetup;

class RouteRoom : public QObject
{
    Q_OBJECT

public:
    RouteRoom(Form1 &panel, frmCtl &console, DisplayController &controller,
              QObject *parent = nullptr);
    ~RouteRoom() override;

    // Ctrl+L opens the list, among the program's keys.
    void bindKeys(ProgramKeys &keys);
    // Shows the list, read afresh, in front.
    void showRouteList();
    // The editor window, made when first needed; its folders follow the options.
    RouteEditor &editor();
    void editRoute(const QString &route);
    void newRoute();
    void copyRoute(const QString &route);

    // Feeds for the editor's 「GTFS から読み込む」, for a program that links the feed tool's
    // library; takes effect for an editor not yet made.
    void setGtfsImporter(GtfsImporter importer) { m_gtfs = std::move(importer); }

    // Exist once shown.
    RouteListDialog *routeList() const { return m_list.get(); }
    RouteEditor *openEditor() const { return m_editor.get(); }

private:
    QString fareFolder() const;
    QString tapeFolder() const;
    void showEditor();

    Form1 &m_panel;
    frmCtl &m_console;
    DisplayController &m_controller;
    std::unique_ptr<RouteListDialog> m_list;
    std::unique_ptr<RouteEditor> m_editor;
    GtfsImporter m_gtfs;
};

} // namespace faruna
