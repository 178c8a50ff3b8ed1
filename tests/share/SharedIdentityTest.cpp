#include "share/SharedIdentity.h"
#include "model/clsEcardTagData.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

const QString Head = QStringLiteral("06/12/06 10:20:30, Card No. (123456), (2005,Week 12)");

clsEcardTagData parsed(const QString& line)
{
    clsEcardTagData card;
    card.SetRuvuziFormat(line);
    return card;
}

TEST(SharedIdentity, IsTheVersionTwoFormatByteForByte)
{
    // Stations of other versions compare these bytes on the server.
    const QString line = Head + QStringLiteral(", 31, 00:05:10, 250, 00:50:00");
    // FF FF; 123456, 2005, 12; two slots; code 31 at 310 s; the unit's 250
    // without its time.
    const QByteArray expected = QByteArray::fromHex("ffff c0c407 d50f 0c 02 1f b602 fa01");
    EXPECT_EQ(sharedIdentity(parsed(line)).toHex(), expected.toHex());
    EXPECT_EQ(sharedIdentityOfLine(line + u';').toHex(), expected.toHex());
    // The unit's punch counting on, and a stale 250 after it: the same card.
    EXPECT_EQ(sharedIdentityOfLine(
                  QString(line).replace(QStringLiteral("00:50:00"), QStringLiteral("00:50:07"))),
              expected);
    EXPECT_EQ(sharedIdentityOfLine(line + QStringLiteral(", 250, 00:01:00")), expected);
    // An odd number of bytes is padded with a zero.
    EXPECT_EQ(sharedIdentityOfLine(Head + QStringLiteral(", 31, 00:00:00")).toHex(),
              QByteArray::fromHex("ffff c0c407 d50f 0c 01 1f 00 00").toHex());
    EXPECT_TRUE(sharedIdentityOfLine(u"not a card").isEmpty());
}

TEST(SharedIdentity, ReadingsThatDifferLateStayApart)
{
    // Every punch up to the unit's counts, the tenth as much as the first.
    QString punches;
    for (int slot = 1; slot <= 10; ++slot)
        punches += QStringLiteral(", %1, 00:%2:00").arg(30 + slot).arg(slot, 2, 10, QChar(u'0'));
    const QString line = Head + punches + QStringLiteral(", 250, 00:50:00");
    const QByteArray identity = sharedIdentityOfLine(line);
    EXPECT_NE(sharedIdentityOfLine(
                  QString(line).replace(QStringLiteral("00:10:00"), QStringLiteral("00:10:01"))),
              identity);
    EXPECT_NE(sharedIdentityOfLine(
                  QString(line).replace(QStringLiteral(", 40,"), QStringLiteral(", 41,"))),
              identity);
}

} // namespace
