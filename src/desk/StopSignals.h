#pragma once

#include <QObject>

class QSocketNotifier;

namespace vantrell {

// SIGTERM and SIGINT, delivered on the event loop: the system's handler only
// writes the signal's number to a socket, which is read here.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    void stopRequested(int signal);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vantrell
