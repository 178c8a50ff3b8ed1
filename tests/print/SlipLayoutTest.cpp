// A slip's texts on every paper, in both languages: nothing overlaps, leaves
// the paper or is cut short, however long the name or the place.
#include "print/SlipDocument.h"
#include "print/SlipPainter.h"

#include <QCoreApplication>
#include <QImage>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

// 203 dots per inch as dots per metre, about 7992.
constexpr qreal ThermalDotsPerMeter = 203 / 25.4 * 1000;

// Every field is long and there are twelve course rows, the last labelled F, so the layout is
// tried at its fullest; row 3 is the fastest leg and row 4 the best elapsed. A reference run has
// no behind.
Slip slipOf(const QString& name, const QString& place, bool reference)
{
    Slip slip;
    slip.eventName = QStringLiteral("春の大会");
    slip.runnerName = name;
    slip.clubName = QStringLiteral("Orienteringsklubben Gamle Fredrikstad og Omegn");
    slip.cardNumber = QStringLiteral("123456");
    slip.className = QStringLiteral("H21 Elite");
    slip.result = QStringLiteral("1:40:02");
    slip.place = place;
    slip.reference = reference;
    slip.behind = reference ? QString() : QStringLiteral("+1:04:12");
    for (int i = 1; i <= 12; ++i)
        slip.course.append({i == 12 ? QStringLiteral("F") : QString::number(i), 100 + i,
                            QStringLiteral("12:34"), QStringLiteral("1:2%1:00").arg(i % 10),
                            QString::number(100 + i), QStringLiteral("+1:02:03"), i == 3, i == 4});
    slip.readTime = QStringLiteral("2026/12/13 10:20:30");
    return slip;
}

// The thermal raster a receipt printer gets: its texts as laid out there.
QList<PlacedText> laidOut(const Slip& slip, int widthDots, qreal* width)
{
    // Only the dot density of this one-pixel image matters; the layout is read back through texts.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(ThermalDotsPerMeter));
    device.setDotsPerMeterY(qRound(ThermalDotsPerMeter));
    *width = widthDots;
    return SlipPainter(device, widthDots).texts(slip);
}

TEST(SlipLayout, NothingOverlapsOrIsCutOnAnyPaperInEitherLanguage)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/vantrell_en.qm")));
    const QString longName =
        QStringLiteral("Maximiliana Alexandra von Featherstonehaugh-Cholmondeley");
    const struct
    {
        const char* what;
        QString name;
        QString place;
        bool reference;
    } slips[] = {
        {"placed", QStringLiteral("山田 太郎"), QStringLiteral("123 / 456"), false},
        {"reference", QStringLiteral("山田 太郎"), QStringLiteral("参考"), true},
        {"long name", longName, QStringLiteral("4 / 4"), false},
        {"unbroken name", QString(30, u'W'), QStringLiteral("4 / 4"), false},
    };
    // The English translator is installed only for the second pass and removed after it, so the
    // first pass uses the Japanese source texts.
    for (const bool inEnglish : {false, true}) {
        if (inEnglish)
            QCoreApplication::installTranslator(&english);
        for (const int dots : {384, 576}) {
            for (const auto& c : slips) {
                const std::string where = std::string(c.what) + ", " + std::to_string(dots) +
                                          " dots" + (inEnglish ? ", en" : ", ja");
                qreal width = 0;
                const QList<PlacedText> texts =
                    laidOut(slipOf(c.name, c.place, c.reference), dots, &width);
                QString all;
                for (qsizetype i = 0; i < texts.size(); ++i) {
                    const PlacedText& text = texts[i];
                    all += text.text + u'\n';
                    // Each text's ink must stay within half a dot of the paper and carry no
                    // ellipsis; comparing only with later texts checks each pair once.
                    EXPECT_GE(text.ink.left(), -0.5) << where << ": " << text.text.toStdString();
                    EXPECT_LE(text.ink.right(), width + 0.5)
                        << where << ": " << text.text.toStdString();
                    EXPECT_FALSE(text.text.contains(u'…'))
                        << where << ": " << text.text.toStdString();
                    for (qsizetype j = i + 1; j < texts.size(); ++j)
                        EXPECT_FALSE(text.ink.intersects(texts[j].ink))
                            << where << ": \"" << text.text.toStdString() << "\" and \""
                            << texts[j].text.toStdString() << '"';
                }
                // The name is all there, over its lines.
                EXPECT_TRUE(
                    QString(all).remove(u'\n').remove(u' ').contains(QString(c.name).remove(u' ')))
                    << where << ":\n"
                    << all.toStdString();
                EXPECT_TRUE(all.contains(QStringLiteral("+1:04:12")) || c.reference) << where;
                // The reference word must never appear combined with the place wording.
                EXPECT_FALSE(all.contains(QStringLiteral("参考位")) ||
                             all.contains(QStringLiteral("Place 参考")))
                    << where;
                // The reference word appears in the language of the pass.
                if (c.reference) {
                    EXPECT_TRUE(
                        all.contains(inEnglish ? QStringLiteral("Ref.") : QStringLiteral("参考")))
                        << where;
                }
            }
        }
        if (inEnglish)
            QCoreApplication::removeTranslator(&english);
    }
}

TEST(SlipLayout, AnAbsurdNameTakesThreeLinesAtMost)
{
    qreal width = 0;
    const QList<PlacedText> texts =
        laidOut(slipOf(QString(500, u'W'), QStringLiteral("1 / 1"), false), 384, &width);
    QStringList nameLines;
    for (const PlacedText& text : texts) {
        // Name lines are picked out by their leading W; no other text on this slip starts with W.
        if (text.text.startsWith(u'W'))
            nameLines.append(text.text);
    }
    // A 500-letter name that cannot break is cut to three lines, the last ending in an ellipsis.
    ASSERT_EQ(nameLines.size(), 3);
    EXPECT_TRUE(nameLines.last().endsWith(u'…'));
}

TEST(SlipLayout, AWideRasterKeepsTwoMillimetresClearOfBothEdges)
{
    // Two millimetres at 203 dots per inch, rounded up: 15.98 gives 16 dots.
    const int margin = qCeil(2 / 25.4 * 203);
    for (const int dots : {384, 576}) {
        const QImage mono =
            renderSlipImage(slipOf(QString(60, u'W'), QStringLiteral("4 / 4"), false), dots);
        int leftmost = dots, rightmost = -1;
        for (int y = 0; y < mono.height(); ++y) {
            for (int x = 0; x < dots; ++x) {
                // Index 1 is counted as an inked dot of the monochrome raster.
                if (mono.pixelIndex(x, y) == 1) {
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
            }
        }
        // Only the 576-dot raster keeps the margin clear; the 384-dot one reaches into it.
        if (dots >= 576) {
            EXPECT_GE(leftmost, margin) << dots;
            EXPECT_LT(rightmost, dots - margin) << dots;
        } else {
            EXPECT_LT(leftmost, margin) << "a 58 mm raster uses its whole width";
        }
    }
}

} // namespace
