#pragma once
// The one home of what the fare display shows. The console writes it where it changes the
// panel, every step between a begin and a commit; readers (other views, outside clients, the
// tests) see only committed states and hear of each one once, with the fields it changed.

#include "display/DisplayState.h"

#include <QObject>

namespace faruna {

class DisplayModel : public QObject
{
    Q_OBJECT

public:
    explicit DisplayModel(QObject *parent = nullptr);

    // The last committed state.
    const DisplayState &state() const { return m_state; }

    // One update. Writes go to a working copy of the state; the commit (explicit, or when the
    // object goes) publishes them at once. A transaction begun while another is open joins it:
    // only the outermost commit publishes, so a handler that calls another publishes once.
    class Transaction
    {
    public:
        ~Transaction() { commit(); }
        Transaction(Transaction &&other) noexcept : m_model(other.m_model)
        {
            other.m_model = nullptr;
        }
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        Transaction &operator=(Transaction &&) = delete;

        // The working copy; what is written here is published at the commit.
        DisplayState &state() { return m_model->m_working; }
        DisplayState *operator->() { return &state(); }

        // Fare slot 1..18 given a value, shown as its window formats it; other slots are left.
        void setFare(int slot, const QVariant &value, const DigitFormatting &formatting);
        // Fare slot 1..18 with every segment lit (the lamp test) or every cell dark (display
        // erase), as the window's reset shows it whatever its zero handling, fill and shift.
        void resetFare(int slot, bool lit, const DigitFormatting &formatting);

        void commit();

    private:
        friend class DisplayModel;
        explicit Transaction(DisplayModel &model) : m_model(&model) {}
        DisplayModel *m_model;
    };

    Transaction begin();
    // True while a transaction is open.
    bool updating() const { return m_depth > 0; }

signals:
    // One committed update that changed something: the fields it changed and the new
    // sequence number, which state() already holds.
    void changed(faruna::DisplayFields fields, quint64 sequence);

private:
    void end();

    DisplayState m_state;
    DisplayState m_working;
    int m_depth = 0;
};

} // namespace faruna
