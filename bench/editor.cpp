// The route editor and the route list against their budgets: a 301-stop route with every fare
// filled opens in 100 ms, one edit, undo or redo of it (the view repainted) takes at most
// 16 ms, and the list of a folder of 1,000 routes is there in 300 ms. Wall-clock times.

#include "editor/FareFill.h"
#include "editor/FarePage.h"
#include "editor/RouteCatalog.h"
#include "editor/RouteEditor.h"
#include "editor/RouteFiles.h"
#include "editor/RouteListDialog.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <benchmark/benchmark.h>

using namespace faruna;

namespace {

// A route of stops names as long as real ones, every fare of 150 filled, an announcement per
// stop.
RouteDocument *makeRoute(int stops)
{
    auto *route = new RouteDocument;
    std::vector<EditorStop> list(static_cast<std::size_t>(stops));
    for (int r = 0; r < stops; ++r) {
        FareRecord &record = list[std::size_t(r)].record;
        record.StopName = QStringLiteral("市立総合医療センター前%1").arg(r + 1);
        record.TicketNo = static_cast<std::int16_t>(std::min(r + 1, 150));
        for (int k = 1; k <= FareCount; ++k)
            record.setFares(k, static_cast<std::int16_t>(180 + 30 * ((r + k) % 20)));
    }
    route->replace(list, standardAnnouncements(list));
    return route;
}

// A folder with the files of route 12 at the largest size and `count` routes of `stops` stops.
struct Folder
{
    Folder(int count, int stops)
    {
        std::unique_ptr<RouteDocument> route(makeRoute(stops));
        for (int i = 1; i <= count; ++i)
            saveRoute(*route, {dir.path(), dir.path(), QString::number(i)});
    }
    QTemporaryDir dir;
};

const Folder &fullRouteFolder()
{
    static const Folder folder(1, FareTableSize);
    return folder;
}

EditorSetup setupFor(const QString &folder)
{
    EditorSetup setup;
    setup.fareFolder = folder;
    setup.tapeFolder = folder;
    return setup;
}

// The window made, the route read, shown with the fare grid in front and painted.
void BM_OpenFullRoute(benchmark::State &state)
{
    const Folder &folder = fullRouteFolder();
    for (auto _ : state) {
        RouteEditor editor(setupFor(folder.dir.path()));
        if (!editor.openRoute(QStringLiteral("1")))
            state.SkipWithError("the route did not open");
        editor.tabs->setCurrentIndex(1);
        editor.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(editor.grab());
    }
}
BENCHMARK(BM_OpenFullRoute)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pending events handled and the visible grid painted whole, as the screen shows the change.
void paintGrid(RouteEditor &editor)
{
    QCoreApplication::processEvents();
    editor.farePage->table()->viewport()->repaint();
}

struct OpenEditor
{
    OpenEditor() : editor(setupFor(fullRouteFolder().dir.path()))
    {
        editor.openRoute(QStringLiteral("1"));
        editor.tabs->setCurrentIndex(1);
        editor.show();
        QCoreApplication::processEvents();
    }
    RouteEditor editor;
};

// One fare typed: the model takes it, the step goes on the stack, the grid repaints.
void BM_EditOneFare(benchmark::State &state)
{
    OpenEditor open;
    QAbstractItemModel &grid = *open.editor.farePage->model();
    int value = 100;
    for (auto _ : state) {
        grid.setData(grid.index(150, 3), QString::number(value++ % 9000));
        paintGrid(open.editor);
    }
}
BENCHMARK(BM_EditOneFare)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest single edit: every one of the 45,150 cells to one fare.
void BM_FillWholeGrid(benchmark::State &state)
{
    OpenEditor open;
    const int stops = open.editor.document().stopCount();
    int value = 100;
    for (auto _ : state) {
        open.editor.edits().setFares(
            fillRange({{0, stops - 1, 1, FareCount}}, static_cast<std::int16_t>(value++ % 9000)),
            QStringLiteral("fill"));
        paintGrid(open.editor);
    }
}
BENCHMARK(BM_FillWholeGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

// Undo and redo in turn, of a whole-grid fill (the worst) or of a stop inserted (rows move in
// all three tables).
void BM_UndoRedo(benchmark::State &state)
{
    OpenEditor open;
    RouteEdits &edits = open.editor.edits();
    if (state.range(0) == 0)
        edits.setFares(fillRange({{0, edits.document().stopCount() - 1, 1, FareCount}}, 999),
                       QStringLiteral("fill"));
    else
        edits.removeStops(100, 1);
    QCoreApplication::processEvents();
    QUndoStack &stack = open.editor.undoStack();
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            stack.undo();
        else
            stack.redo();
        undo = !undo;
        paintGrid(open.editor);
    }
}
BENCHMARK(BM_UndoRedo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list window of a folder of 1,000 routes read and shown (40 stops each, or 301).
void BM_RouteList(benchmark::State &state)
{
    static const Folder empty(0, 0);
    static const Folder typical(1000, 40);
    static const Folder largest(1000, FareTableSize);
    const Folder &folder = state.range(0) == 0 ? empty : state.range(0) == 40 ? typical : largest;
    const QString path = folder.dir.path();
    for (auto _ : state) {
        RouteListDialog list({[path] { return path; }, [path] { return path; }, {}, {}, {}, {}});
        list.show();
        QCoreApplication::processEvents();
        if (list.catalog().routes.size() != (state.range(0) == 0 ? 0u : 1000u))
            state.SkipWithError("the folder was not read whole");
    }
}
// 0: the window alone, of an empty folder.
BENCHMARK(BM_RouteList)->Arg(0)->Arg(40)->Arg(301)->Unit(benchmark::kMillisecond)->UseRealTime();

// The folder read alone, without the window.
void BM_ListRoutes(benchmark::State &state)
{
    static const Folder typical(1000, 40);
    const QString path = typical.dir.path();
    for (auto _ : state)
        benchmark::DoNotOptimize(listRoutes(path, path));
}
BENCHMARK(BM_ListRoutes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
