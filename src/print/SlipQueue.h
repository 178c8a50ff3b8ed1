#pragma once

#include "print/SlipPrinter.h"

#include <QObject>
#include <QThread>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace vantrell {

class SlipQueueWorker;

// Slips waiting for the printer, printed in order on a thread of their own,
// so a slow, missing or stalled printer never holds up a card. A slip that
// fails stays first in line and is tried again after `retryMs`; the failure
// is told until a slip gets through. Clearing drops the waiting slips.
class SlipQueue : public QObject
{
    Q_OBJECT

public:
    // Makes the printer for a job, on the queue's thread.
    using PrinterFactory = std::function<std::unique_ptr<SlipPrinter>()>;

    explicit SlipQueue(PrinterFactory factory, int retryMs = 5000, QObject* parent = nullptr);
    // Waits for the slip being printed, bounded by the printer's timeouts.
    ~SlipQueue() override;

    void setPrinterFactory(PrinterFactory factory);
    void enqueue(Slip slip);
    void clear();

    // Slips not yet printed, the one being printed included.
    int waiting() const;
    // Why the first slip did not print; empty while printing works.
    QString problem() const;

Q_SIGNALS:
    // The waiting count or the problem changed.
    void changed();
    // A slip came out of the printer.
    void printed(const QString& cardNumber);

private:
    friend class SlipQueueWorker;

    // The worker's side: the first slip and a printer for it.
    bool takeFirst(Slip* slip, PrinterFactory* factory, quint64* generation);
    void finishFirst(quint64 generation, bool printed, const QString& problem);

    mutable std::mutex m_mutex;
    std::deque<Slip> m_slips;
    PrinterFactory m_factory;
    QString m_problem;
    quint64 m_generation = 0; // counts clears: a slip printed meanwhile was dropped already
    QThread m_thread;
    SlipQueueWorker* m_worker;
};

// A printer for the settings; none when slips go nowhere.
std::unique_ptr<SlipPrinter> makeSlipPrinter(const struct PrintSettings& settings);

} // namespace vantrell
