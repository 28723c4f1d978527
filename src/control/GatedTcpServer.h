#pragma once
// One listening socket of the control interface (127.0.0.1 or ::1). Each connection it accepts
// counts against a bound it shares with the other listening socket; past the bound the client
// is told so and the connection closed at once. Every accepted connection is watched
// (ConnectionWatch) and reads at most ReadBufferBytes ahead, so no client makes the program hold
// more than that for it.

#include <QTcpServer>
#include <memory>

namespace faruna {

class GatedTcpServer : public QTcpServer
{
    Q_OBJECT

public:
    static constexpr int DefaultMaxConnections = 32;
    // A whole request of the largest size taken, with room to spare.
    static constexpr qint64 ReadBufferBytes = 128 * 1024;

    // The number of open connections, shared by the servers of one interface.
    struct Budget
    {
        int open = 0;
        int max = DefaultMaxConnections;
        int refused = 0; // connections turned away since the start
    };

    GatedTcpServer(std::shared_ptr<Budget> budget, int idleMs, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    std::shared_ptr<Budget> m_budget;
    int m_idleMs;
};

} // namespace faruna
