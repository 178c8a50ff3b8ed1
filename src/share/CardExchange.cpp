/*
 * Runs a CardExchangeWorker on a thread of its own. Each public call is queued to the worker as a
 * lambda, and each worker signal is relayed back to this object's thread; stateChanged also caches
 * the state so state() can read it without locking. A timer on the owner's thread enforces the
 * shared StatementDeadline, which is how a statement stuck on the worker thread gets ended.
 * testSharedConnection is separate: it runs a one-off link attempt on a throwaway thread.
 */
#include "share/CardExchange.h"

#include "share/CardExchangeWorker.h"
#include "share/SharedSchema.h"
#include "share/SharedTables.h"

#include <QMetaObject>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace vantrell {

CardExchange::CardExchange(QObject* parent) : QObject(parent)
{
    // These types travel through queued cross-thread connections, which need them registered.
    qRegisterMetaType<QList<SharedCard>>();
    qRegisterMetaType<QList<SharedName>>();
    qRegisterMetaType<SharedClasses>();
    qRegisterMetaType<SharedProgress>();
    qRegisterMetaType<State>();
    m_thread.setObjectName(QStringLiteral("card exchange"));
    // The worker is created without a parent because Qt cannot move an object that has one to
    // another thread.
    m_worker = new CardExchangeWorker(m_deadline);
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &CardExchangeWorker::received, this, &CardExchange::received);
    connect(m_worker, &CardExchangeWorker::namesReceived, this, &CardExchange::namesReceived);
    connect(m_worker, &CardExchangeWorker::classesReceived, this, &CardExchange::classesReceived);
    connect(m_worker, &CardExchangeWorker::progressed, this, &CardExchange::progressed);
    connect(m_worker, &CardExchangeWorker::notice, this, &CardExchange::notice);
    // m_state is written on this thread before the signal, so a slot that calls state() sees the
    // new value.
    connect(m_worker, &CardExchangeWorker::stateChanged, this, [this](const State& state) {
        m_state = state;
        Q_EMIT stateChanged();
    });
    // Here, not on the worker's thread: that one is the thread that waits.
    m_deadlineGuard.setInterval(500);
    // The timer fires every 500 ms and calls enforce() on the deadline that the worker's
    // statements run under.
    connect(&m_deadlineGuard, &QTimer::timeout, this, [this] { m_deadline.enforce(); });
    m_deadlineGuard.start();
    m_thread.start();
}

// The delete is queued behind any work still pending on the worker thread. Each 100 ms wait that
// times out calls endNow(), so a statement blocked on a silent server is ended and the queued
// delete can run.
CardExchange::~CardExchange()
{
    // The connection closes on the thread that opened it. A call under way
    // is ended rather than waited for: the program never hangs on a server
    // that stopped answering, and unsent cards are in the card log.
    QMetaObject::invokeMethod(m_worker, [this] {
        delete m_worker;
        m_thread.quit();
    });
    while (!m_thread.wait(100))
        m_deadline.endNow();
}

void CardExchange::start(const SharedSettings& settings, const QString& stationId,
                         const StationHoldings& holdings)
{
    // The settings, station id and holdings are captured by value, because the lambda runs later
    // on the worker thread.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, settings, stationId, holdings] {
        worker->start(settings, stationId, holdings);
    });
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

namespace {

// What a station does when it links, short of storing anything: the tables
// settled, the announcements heard, every table read.
QString tryLink(QSqlDatabase& db, const SharedSettings& settings)
{
    // Each failing step returns its error text at once; an empty result means every step passed.
    if (!db.open())
        return sqlErrorText(db.lastError());
    QString instance;
    QString problem;
    if (!settleSharedTables(db, {}, {}, &instance, &problem))
        return problem;
    if (!db.driver()->subscribeToNotification(SharedChannel))
        return sqlErrorText(db.driver()->lastError());
    // Starting from version 0 reads all names, just as a freshly linking station would.
    qint64 lastVersion = 0;
    if (!fetchNewestNames(db, settings.eventName, lastVersion, &problem) ||
        !fetchNewestClasses(db, settings.eventName, &problem))
        return problem;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT count(*) FROM vantrell_cards WHERE event = ?")))
        return sqlErrorText(query, db);
    query.addBindValue(settings.eventName);
    if (!query.exec())
        return sqlErrorText(query, db);
    // Rights to store, tried in a transaction that is rolled back.
    if (!db.transaction() || !takeInsertLock(query) ||
        !query.exec(QStringLiteral("INSERT INTO vantrell_names (event, station, card_no, line) "
                                   "VALUES ('', '', 0, '') ON CONFLICT DO NOTHING"))) {
        problem = sqlErrorText(query, db);
        db.rollback();
        return problem;
    }
    db.rollback();
    return {};
}

} // namespace

void testSharedConnection(const SharedSettings& settings, QObject* context,
                          std::function<void(const QString& problem)> done)
{
    // QPointer makes the callback skip a context that was deleted while the test ran.
    QThread* thread = QThread::create([settings, context = QPointer<QObject>(context), done] {
        // A unique connection name keeps concurrent tests apart from each other and from the
        // exchange's own connection.
        const QString name =
            QStringLiteral("vantrell-test-") + QUuid::createUuid().toString(QUuid::Id128);
        QString problem;
        {
            // The QSqlDatabase handle lives in this block because it must be gone before
            // removeDatabase is called for its name.
            QSqlDatabase db = sharedDatabase(settings, name);
            problem = tryLink(db, settings);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (context)
            QMetaObject::invokeMethod(context, [done, problem] { done(problem); });
    });
    // The thread deletes itself once it finishes, so the caller keeps no handle to it.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace vantrell
