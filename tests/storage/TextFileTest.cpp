/*
 * Checks ReadTextLines and encodeAnsi against files written into a temporary folder: how bytes are
 * split into lines, which encodings are recognised, when quotes are stripped, and which failures
 * give an empty result rather than a FileReadError. Each case writes its bytes to a fresh file
 * through the fixture and reads the list back.
 */
#include "storage/TextFile.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace vantrell;

namespace {

class TextFileTest : public ::testing::Test
{
protected:
    QString write(const QByteArray& bytes)
    {
        // The counter is raised before use, so the first file is file1.txt and no two calls in one
        // test share a file.
        const QString path = m_dir.filePath(QStringLiteral("file%1.txt").arg(++m_count));
        QFile file(path);
        // A failed open or short write only records a failure; the path is still returned so the
        // read that follows shows what went wrong.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    QStringList lines(const QByteArray& bytes, bool removeQuotes = false)
    {
        const auto result = ReadTextLines(write(bytes), removeQuotes);
        EXPECT_TRUE(result.has_value());
        // A placeholder list compares unequal to any expected list, so a missing result fails the
        // comparison too instead of being read.
        return result.value_or(QStringList{QStringLiteral("<no list>")});
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(TextFileTest, SplitsAtLineEnds)
{
    // Only CRLF or LF ends a line; a CR just before CRLF is dropped ("A\r\r\n" gives "A"); a
    // trailing line end leaves an empty last entry; an empty file gives no entries.
    const std::pair<QByteArray, QStringList> cases[] = {
        {"A\r\r\nB\r\n", {"A", "B", ""}},
        {"A\r\nB", {"A", "B"}},
        {"A\nB\n", {"A", "B", ""}}, // written on Linux or macOS
        {"A\rB", {"A\rB"}},         // a bare CR does not end a line
        {"\r\n", {"", ""}},
        {"", {}},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(lines(bytes), expected) << bytes.toStdString();
}

TEST_F(TextFileTest, DecodesCodePage932AndMarkedUnicode)
{
    const QStringList expected{QStringLiteral("テスト,山田　太郎"), QStringLiteral("ｶﾀｶﾅ")};
    const QString text = expected.join(QStringLiteral("\r\n"));

    // Bytes with no mark must be decoded through the ANSI code page.
    EXPECT_EQ(lines(encodeAnsi(text)), expected);

    // A byte order mark, then the string's UTF-16 code units, two bytes each as held in memory.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(lines(utf16), expected);

    EXPECT_EQ(lines("\xEF\xBB\xBF" + text.toUtf8()), expected);
}

TEST_F(TextFileTest, RemovesQuotesOnlyWhenAsked)
{
    // Every double quote is dropped, and the trailing CRLF still yields an empty last entry.
    EXPECT_EQ(lines("\"1\",\"Yamada\"\r\n", true), (QStringList{"1,Yamada", ""}));
    EXPECT_EQ(lines("\"1\",\"Yamada\"", false), QStringList{"\"1\",\"Yamada\""});
}

TEST_F(TextFileTest, MissingFileGivesNoList)
{
    // A missing path and a folder both give an empty optional rather than throwing.
    EXPECT_FALSE(ReadTextLines(m_dir.filePath(QStringLiteral("Class.txt")), false).has_value());
    EXPECT_FALSE(ReadTextLines(m_dir.path(), false).has_value());
}

#ifdef Q_OS_LINUX
TEST_F(TextFileTest, DeviceInPlaceOfAFileIsNotRead)
{
    // /dev/zero would never end.
    EXPECT_THROW(ReadTextLines(QStringLiteral("/dev/zero"), false), FileReadError);
}

TEST_F(TextFileTest, UnreadableContentThrows)
{
    // Opens fine, but reading from offset 0 fails.
    EXPECT_THROW(ReadTextLines(QStringLiteral("/proc/self/mem"), false), FileReadError);
}
#endif

TEST(AnsiEncoding, ReportsCharactersTheCodePageCannotHold)
{
    bool lossless = false;
    EXPECT_EQ(encodeAnsi(u"A山ｱ", &lossless), QByteArray("A\x8E\x52\xB1"));
    EXPECT_TRUE(lossless);
    // At least one character here has no code in the page, so lossless is cleared.
    encodeAnsi(u"Émile 😀", &lossless);
    EXPECT_FALSE(lossless);
}

} // namespace
