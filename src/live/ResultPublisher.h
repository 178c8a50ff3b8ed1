#pragma once

#include "lap/LapDocument.h"

#include <QDateTime>
#include <QObject>
#include <QThread>

#include <memory>

namespace vantrell {

// Writes the results page and the IOF XML 3.0 result list into a folder on
// a thread of its own. Each file is written whole beside the old one and
// then renamed over it, so a synced folder never holds half a file.
class ResultPublisher : public QObject
{
    Q_OBJECT

public:
    static const QString PageFileName;
    static const QString ResultListFileName;

    explicit ResultPublisher(QObject* parent = nullptr);
    ~ResultPublisher() override;

    // One job at a time: false (and nothing done) while one is running.
    bool publish(std::shared_ptr<const LapDocument> document, const QString& folder,
                 const QString& creator, const QDateTime& createTime);
    bool busy() const { return m_busy; }

Q_SIGNALS:
    // `error` is empty when both files were written.
    void finished(const QString& folder, const QString& error);

private:
    QThread m_thread;
    QObject m_worker;
    bool m_busy = false;
};

// Both files written in the folder, each atomically; the first failure, or
// empty text.
QString writeResultFiles(const LapDocument& document, const QString& folder, const QString& creator,
                         const QDateTime& createTime);

} // namespace vantrell
