#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in a terminal, a terminal
// closed) turned into a Qt signal on the thread that made this, as Qt's
// documentation does it for Unix signals: the handler only writes a byte into
// a socket pair, and a socket notifier reads it here. A signal that the
// program was started with ignored (nohup) stays ignored. One at a time.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void Received();

private:
    void ReadBytes();

    QSocketNotifier* m_notifier = nullptr;
};
