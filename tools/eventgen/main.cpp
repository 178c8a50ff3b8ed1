// vantrell-eventgen: writes the data folder of a fictional event, for
// demonstrations, rehearsals and load measurements.
#include "EventFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace vantrell::eventgen;

namespace {

// Exit 2 for command-line errors. A failed write returns 1 in main.
int fail(const QString& message)
{
    std::fprintf(stderr, "vantrell-eventgen: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the data folder of a fictional event: Ecard.txt, Class.txt and name databases "
        "Database.csv, Database1.csv ... Existing files of those names are replaced."));
    parser.addHelpOption();
    // Table of the numeric options. Its order fixes the values[] indices read below: 0 cards, 1
    // classes, 2 databases, 3 names, 4 seed, 5 later.
    const struct
    {
        const char16_t* name;
        const char16_t* help;
        int value;
    } numbers[] = {
        {u"cards", u"Cards read (default 20000).", 20000},
        {u"classes", u"Classes (default 100).", 100},
        {u"databases", u"Name databases, at most 10 (default 10).", 10},
        {u"names", u"Entries per name database (default 5000).", 5000},
        {u"seed", u"Seed of the random event (default 1).", 1},
        {u"later",
         u"Of the cards, this many are left out of Ecard.txt and written to the file of "
         u"--later-file instead, to be read during a rehearsal (default 0).",
         0},
    };
    // Each option gets its table value as its default, so parser.value returns a number even when
    // the option is absent.
    for (const auto& number : numbers)
        parser.addOption({QString::fromUtf16(number.name), QString::fromUtf16(number.help),
                          QStringLiteral("n"), QString::number(number.value)});
    parser.addOption({QStringLiteral("later-file"),
                      QStringLiteral("Where the cards left out go, as card-log lines."),
                      QStringLiteral("file")});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("The folder to write."));
    // parse is used rather than process, so errors go through fail with code 2.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.positionalArguments().size() != 1)
        return fail(QStringLiteral("give exactly one folder"));

    int values[std::size(numbers)];
    for (size_t i = 0; i < std::size(numbers); ++i) {
        bool ok = false;
        values[i] = parser.value(QString::fromUtf16(numbers[i].name)).toInt(&ok);
        // toInt rejects fractions and numbers beyond int, and negatives are refused here. Zero is
        // allowed, so --cards 0 writes an empty card log.
        if (!ok || values[i] < 0)
            return fail(QStringLiteral("--%1 wants a whole number")
                            .arg(QString::fromUtf16(numbers[i].name)));
    }
    EventFolderSpec spec;
    spec.event.cards = values[0];
    spec.event.classes = values[1];
    // More than 10 is quietly cut to 10: Database.csv plus Database1.csv to Database9.csv.
    spec.databases = std::min(values[2], 10);
    spec.namesPerDatabase = values[3];
    // The value was checked non-negative, so the conversion keeps it unchanged.
    spec.event.seed = quint32(values[4]);
    spec.laterCards = values[5];
    spec.laterFile = parser.value(QStringLiteral("later-file"));
    // Cards left out need a file to go to.
    if (spec.laterCards > 0 && spec.laterFile.isEmpty())
        return fail(QStringLiteral("--later wants --later-file"));

    QString error;
    if (!writeEventFolder(parser.positionalArguments().constFirst(), spec, &error)) {
        std::fprintf(stderr, "vantrell-eventgen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
