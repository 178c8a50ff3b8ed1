/*
 * Writes the HTML results page and the IOF result list into a folder from a worker object living
 * on its own thread. publish() posts one job, carrying its own copy of the document pointer, to
 * that thread. The reply is posted back to the publisher's thread, where the busy flag is cleared
 * and finished is emitted.
 */
#include "live/ResultPublisher.h"

#include "lap/ResultWriters.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

namespace vantrell {

const QString ResultPublisher::PageFileName = QStringLiteral("index.html");
const QString ResultPublisher::ResultListFileName = QStringLiteral("results.xml");

namespace {

// QSaveFile writes beside the target and renames on commit; this returns the native path with the
// error, or empty text on success.
QString writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString();
    return {};
}

} // namespace

QString writeResultFiles(const LapDocument& document, const QString& folder, const QString& creator,
                         const QDateTime& createTime)
{
    const QDir dir(folder);
    // A missing or empty folder fails before any file is touched.
    if (folder.isEmpty() || !dir.exists())
        return QDir::toNativeSeparators(folder) + QStringLiteral(": ") +
               QCoreApplication::translate("ResultPublisher", "フォルダがありません");
    QString error =
        writeWhole(dir.filePath(ResultPublisher::PageFileName), writeHtmlResults(document));
    // The result list is written only if the page was written, so the error is the first failure.
    if (error.isEmpty())
        error = writeWhole(dir.filePath(ResultPublisher::ResultListFileName),
                           writeIofResultList(document, creator, createTime));
    return error;
}

ResultPublisher::ResultPublisher(QObject* parent) : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("result publishing"));
    // Moving the worker makes invokeMethod on it run each job on m_thread.
    m_worker.moveToThread(&m_thread);
    m_thread.start();
}

ResultPublisher::~ResultPublisher()
{
    // Waiting here lets a running write end before the worker and thread are destroyed.
    m_thread.quit();
    m_thread.wait();
}

bool ResultPublisher::publish(std::shared_ptr<const LapDocument> document, const QString& folder,
                              const QString& creator, const QDateTime& createTime)
{
    // m_busy is read and written only on this object's thread, because the reply that clears it is
    // queued back to this.
    if (m_busy)
        return false;
    m_busy = true;
    QMetaObject::invokeMethod(
        &m_worker, [this, document = std::move(document), folder, creator, createTime] {
            const QString error = writeResultFiles(*document, folder, creator, createTime);
            // Clearing the flag before emitting lets a slot connected to finished publish again at
            // once.
            QMetaObject::invokeMethod(this, [this, folder, error] {
                m_busy = false;
                Q_EMIT finished(folder, error);
            });
        });
    return true;
}

} // namespace vantrell
