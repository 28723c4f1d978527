#pragma once
// What the three tables of the editor share: they show one route document, a row per stop or
// per announcement, and change it only through its undoable edits. A value a cell refuses is
// reported with its message, for the editor to show at the cell.

#include "editor/RouteEdits.h"

#include <QAbstractTableModel>
#include <QStringView>
#include <span>

namespace faruna {

class RouteTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // What a row of the table is.
    enum class Rows
    {
        Stops,
        Tape
    };

    // The heading of a column and its tool tip.
    struct Heading
    {
        QStringView title;
        QStringView toolTip;
    };

    // What the document tells of one of its lists of rows, before and after each change.
    struct RowSignals
    {
        void (RouteDocument::*aboutToBeReset)();
        void (RouteDocument::*reset)();
        void (RouteDocument::*aboutToBeInserted)(int first, int last);
        void (RouteDocument::*inserted)();
        void (RouteDocument::*aboutToBeRemoved)(int first, int last);
        void (RouteDocument::*removed)();
        void (RouteDocument::*aboutToBeMoved)(int from, int to);
        void (RouteDocument::*moved)();
    };

    RouteTableModel(RouteEdits &edits, Rows rows, int columns, QObject *parent = nullptr);

    RouteEdits &edits() { return m_edits; }
    const RouteDocument &document() const { return m_edits.document(); }

    int rowCount(const QModelIndex &parent = {}) const final;
    int columnCount(const QModelIndex &parent = {}) const final;
    // Every cell can be edited; a table with other cells says so.
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The value typed into index was not taken; message says why.
    void refused(const QModelIndex &index, const QString &message);

protected:
    // The heading of section for role (display or tool tip) from a table of them, one per
    // column; nothing for other roles and sections.
    static QVariant heading(std::span<const Heading> headings, int section, int role);

    bool refuse(const QModelIndex &index, const QString &message)
    {
        emit refused(index, message);
        return false;
    }

    RouteEdits &m_edits;

private:
    // The document's signals about its list of rows as row changes of this model.
    void follow(const RowSignals &rows);

    Rows m_rows;
    int m_columns;
};

} // namespace faruna
