#include "share/CardExchange.h"

#include "share/CardExchangeWorker.h"

#include <QMetaObject>
#include <QPointer>
#include <QSqlError>
#include <QUuid>

namespace vantrell {

CardExchange::CardExchange(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QList<SharedCard>>();
    qRegisterMetaType<QList<SharedName>>();
    qRegisterMetaType<SharedClasses>();
    m_thread.setObjectName(QStringLiteral("card exchange"));
    m_worker = new CardExchangeWorker;
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &CardExchangeWorker::received, this, &CardExchange::received);
    connect(m_worker, &CardExchangeWorker::namesReceived, this, &CardExchange::namesReceived);
    connect(m_worker, &CardExchangeWorker::classesReceived, this, &CardExchange::classesReceived);
    connect(m_worker, &CardExchangeWorker::stateChanged, this,
            [this](Link link, const QString& problem, qsizetype waiting) {
                m_link = link;
                m_problem = problem;
                m_waiting = waiting;
                Q_EMIT stateChanged();
            });
    m_thread.start();
}

CardExchange::~CardExchange()
{
    // The connection closes on the thread that opened it.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void CardExchange::start(const SharedSettings& settings, const StationHoldings& holdings)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, settings, holdings] { worker->start(settings, holdings); });
}

void CardExchange::stop()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->stop(); });
}

void CardExchange::offer(const QList<SharedCard>& cards)
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, cards] { worker->offer(cards); });
}

void CardExchange::offerName(const SharedName& name)
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, name] { worker->offerName(name); });
}

void CardExchange::offerClasses(const SharedClasses& classes)
{
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, classes] { worker->offerClasses(classes); });
}

void testSharedConnection(const SharedSettings& settings, QObject* context,
                          std::function<void(const QString& problem)> done)
{
    QThread* thread = QThread::create([settings, context = QPointer<QObject>(context), done] {
        const QString name =
            QStringLiteral("vantrell-test-") + QUuid::createUuid().toString(QUuid::Id128);
        QString problem;
        {
            QSqlDatabase db = sharedDatabase(settings, name);
            if (!db.open())
                problem = db.lastError().text().trimmed();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (context)
            QMetaObject::invokeMethod(context, [done, problem] { done(problem); });
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace vantrell
