/*
 * Prints slips on a thread of their own, behind a locked queue. SlipQueue keeps the slips, the
 * printer factory, the last problem and a generation count under one mutex. Callers enqueue, clear
 * or swap the factory and then poke the worker with queued calls. The worker copies the first
 * slip, prints it outside the lock, and reports back with the generation it saw, so a clear in the
 * meantime voids the result.
 */
#include "print/SlipQueue.h"

#include "print/PrinterLinks.h"
#include "print/PrintSettings.h"

#include <QCoreApplication>
#include <QTimer>

namespace vantrell {

namespace {

// A printer the settings name wrongly: every slip waits, and the bar says why.
class RefusingPrinter : public SlipPrinter
{
public:
    explicit RefusingPrinter(QString reason) : m_reason(std::move(reason)) {}
    // Every call fails with the same reason, so slips stay queued and the reason becomes the
    // queue's problem.
    bool print(const Slip&, QString* error) override
    {
        *error = m_reason;
        return false;
    }

private:
    QString m_reason;
};

} // namespace

// Lives on the queue's thread: prints the first slip until none is left,
// and after a failure waits before trying again.
class SlipQueueWorker : public QObject
{
    Q_OBJECT

public:
    SlipQueueWorker(SlipQueue& queue, int retryMs) : m_queue(queue)
    {
        m_retry.setSingleShot(true);
        m_retry.setInterval(retryMs);
        connect(&m_retry, &QTimer::timeout, this, &SlipQueueWorker::printAll);
    }

    // A new slip: printed now, unless the printer failed and its wait runs.
    Q_INVOKABLE void kick()
    {
        if (!m_retry.isActive())
            printAll();
    }

    // Prints what waits now, ending any wait after a failure.
    Q_INVOKABLE void printAll()
    {
        m_retry.stop();
        Slip slip;
        SlipQueue::PrinterFactory factory;
        quint64 generation = 0;
        // The slip is copied, not removed; it leaves the queue only through finishFirst once it
        // has printed.
        while (m_queue.takeFirst(&slip, &factory, &generation)) {
            QString problem;
            // A printer is made anew from the factory for each slip. A missing factory, or one
            // that makes no printer, counts as a failure with its own message.
            const auto printer = factory ? factory() : nullptr;
            const bool printed = printer ? printer->print(slip, &problem)
                                         : (problem = QCoreApplication::translate(
                                                "PrintText", "プリンターが選ばれていません"),
                                            false);
            m_queue.finishFirst(generation, printed, problem);
            // On failure the loop stops with the slip still first, and the single-shot timer
            // brings printAll back after retryMs.
            if (!printed) {
                m_retry.start();
                return;
            }
            Q_EMIT m_queue.printed(slip.cardNumber);
        }
    }

private:
    SlipQueue& m_queue;
    // The timer is parented to the worker so that moveToThread takes it along and it fires on the
    // queue's thread.
    QTimer m_retry{this};
};

SlipQueue::SlipQueue(PrinterFactory factory, int retryMs, QObject* parent)
    : QObject(parent), m_factory(std::move(factory)), m_worker(new SlipQueueWorker(*this, retryMs))
{
    m_thread.setObjectName(QStringLiteral("slip printer"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

SlipQueue::~SlipQueue()
{
    {
        // Dropped without a signal: whoever listens may be going too.
        const std::lock_guard lock(m_mutex);
        m_slips.clear();
        // The new generation makes a slip that is still printing report into nothing.
        ++m_generation;
    }
    m_thread.quit();
    m_thread.wait();
}

void SlipQueue::setPrinterFactory(PrinterFactory factory)
{
    {
        const std::lock_guard lock(m_mutex);
        m_factory = std::move(factory);
    }
    // This call is queued onto the worker's thread, so waiting slips are tried at once with the
    // new factory and any wait ends.
    QMetaObject::invokeMethod(m_worker, "printAll", Qt::QueuedConnection);
}

void SlipQueue::enqueue(Slip slip)
{
    {
        const std::lock_guard lock(m_mutex);
        m_slips.push_back(std::move(slip));
    }
    // changed is emitted after the lock is released, so a slot may call waiting or problem.
    Q_EMIT changed();
    // Calls kick, not printAll: while a failure's wait runs, a new slip waits behind the others.
    QMetaObject::invokeMethod(m_worker, "kick", Qt::QueuedConnection);
}

void SlipQueue::clear()
{
    {
        const std::lock_guard lock(m_mutex);
        m_slips.clear();
        m_problem.clear();
        // Starts a new generation: a slip taken at generation 4 that finishes after a clear to 5
        // makes finishFirst return early, so it is neither removed nor able to set a problem.
        ++m_generation;
    }
    Q_EMIT changed();
    // The next slip is tried at once, not after the failed one's wait.
    QMetaObject::invokeMethod(m_worker, "printAll", Qt::QueuedConnection);
}

int SlipQueue::waiting() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_slips.size());
}

QString SlipQueue::problem() const
{
    const std::lock_guard lock(m_mutex);
    return m_problem;
}

bool SlipQueue::takeFirst(Slip* slip, PrinterFactory* factory, quint64* generation)
{
    const std::lock_guard lock(m_mutex);
    if (m_slips.empty())
        return false;
    *slip = m_slips.front();
    *factory = m_factory;
    *generation = m_generation;
    return true;
}

void SlipQueue::finishFirst(quint64 generation, bool printed, const QString& problem)
{
    {
        const std::lock_guard lock(m_mutex);
        if (generation != m_generation)
            return; // cleared while it printed
        // A failure keeps the slip first and records why; a success removes the slip and clears
        // the problem.
        if (printed)
            m_slips.pop_front();
        m_problem = printed ? QString() : problem;
    }
    Q_EMIT changed();
}

std::unique_ptr<SlipPrinter> makeSlipPrinter(const PrintSettings& settings)
{
    switch (settings.output) {
    case PrintSettings::Output::None:
        // With no printer, the worker reports that none is chosen and keeps the slips.
        return nullptr;
    case PrintSettings::Output::Printer:
        return QtSlipPrinter::toPrinter(settings.printerName, settings.paper);
    case PrintSettings::Output::PdfFolder:
        return QtSlipPrinter::toPdfFolder(settings.pdfFolder, settings.paper);
    case PrintSettings::Output::Device:
        return std::make_unique<EscPosSlipPrinter>(
            std::make_unique<DevicePrinterLink>(settings.device, settings.baudRate,
                                                settings.timeoutMs),
            settings.dots);
    case PrintSettings::Output::Network: {
        const auto address = parsePrinterAddress(settings.address);
        // An address that does not parse still gets a printer, one that refuses with the reason,
        // so slips wait instead of being dropped.
        if (!address)
            return std::make_unique<RefusingPrinter>(
                QCoreApplication::translate(
                    "PrintText",
                    "%1: プリンターのアドレスではありません（ホスト名かホスト名:ポート）")
                    .arg(settings.address));
        return std::make_unique<EscPosSlipPrinter>(
            std::make_unique<TcpPrinterLink>(address->host, address->port, settings.timeoutMs),
            settings.dots);
    }
    }
    return nullptr;
}

} // namespace vantrell

#include "SlipQueue.moc"
