// A database of its own on the tests' PostgreSQL server, made fresh and
// dropped at the end: the tables are created as a new event's server would
// have them, whatever earlier runs left on the server.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>

namespace vantrell::test {

class ScratchDatabase
{
public:
    ScratchDatabase()
        : m_name(QStringLiteral("vantrell_") + QUuid::createUuid().toString(QUuid::Id128).left(12))
    {
        EXPECT_TRUE(run(QStringLiteral("vantrell"), {QStringLiteral("CREATE DATABASE ") + m_name}));
    }
    ~ScratchDatabase()
    {
        run(QStringLiteral("vantrell"),
            {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name)});
    }

    const QString& name() const { return m_name; }

    // Runs each statement, binding `values` to the last; false on failure.
    static bool run(const QString& database, const QStringList& statements,
                    const QVariantList& values = {}, QList<QVariantList>* rows = nullptr)
    {
        const QString connection = QUuid::createUuid().toString();
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(VANTRELL_PG_PORT);
            db.setDatabaseName(database);
            db.setUserName(QStringLiteral("vantrell"));
            done = db.open();
            QSqlQuery query(db);
            for (qsizetype i = 0; done && i < statements.size(); ++i) {
                const bool bound = i + 1 == statements.size() && !values.isEmpty();
                if (bound) {
                    done = query.prepare(statements[i]);
                    for (const QVariant& value : values)
                        query.addBindValue(value);
                    done = done && query.exec();
                } else {
                    // Not every statement can be prepared (CREATE DATABASE).
                    done = query.exec(statements[i]);
                }
                while (done && rows && query.next()) {
                    QVariantList row;
                    for (int column = 0; column < query.record().count(); ++column)
                        row.append(query.value(column));
                    rows->append(row);
                }
            }
            EXPECT_TRUE(done) << query.lastError().text().toStdString()
                              << db.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(connection);
        return done;
    }

private:
    QString m_name;
};

} // namespace vantrell::test
