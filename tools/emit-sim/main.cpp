// vantrell-emit-sim: sends E-cards down a serial line as an EMIT 250 reading
// unit does, for tests, demonstrations and rehearsals.
#include "CardSources.h"
#include "UnitLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <thread>

using namespace vantrell::sim;

namespace {

// Exit codes: BadArguments (2) for command-line errors, Failure (1) when cards cannot be read or
// the line fails. run returns 0 otherwise.
constexpr int BadArguments = 2;
constexpr int Failure = 1;
// Time one 217-byte frame takes at the line rate: 217 × 11 / 9600 ≈ 0.249 s. --duration is divided
// by it to get frames per card.
constexpr double FrameSeconds = 217 * ByteSeconds;

// Set only by the SIGINT/SIGTERM handler and polled by the waiting and sending loops in run. A
// volatile sig_atomic_t is the type a signal handler may write.
volatile std::sig_atomic_t g_stop = 0;

void requestStop(int)
{
    g_stop = 1;
}

void say(const QString& text)
{
    // Progress and errors go to standard error, leaving standard output for the device path alone.
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

int badArguments(const QString& message)
{
    say(QStringLiteral("vantrell-emit-sim: %1").arg(message));
    say(QStringLiteral("Try 'vantrell-emit-sim --help'."));
    return BadArguments;
}

// Sleeps in 10 ms steps, so a stop request cuts the wait short within about 10 ms. A zero or
// negative time returns at once because now is not before until.
void sleepSeconds(double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!g_stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The parsed command line. Defaults stand when an option is absent. linger below zero means until
// the reader closes the line, and duration 0 means use repeat.
struct Options
{
    QString device;
    QString link;
    bool wait = true;
    QString log;
    QString capture;
    int randomCount = 0;
    quint32 seed = 1;
    int repeat = 2;
    double duration = 0;
    bool pace = false;
    double gap = 0;
    double linger = -1;
    bool step = false;
};

// One line of standard input; false at its end.
bool nextStep()
{
    char line[256];
    // Any line counts, even an empty one. Only end of input or a read error gives false.
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

// Leaves *value untouched when the option is absent, so the caller's default stands. Otherwise the
// value must be a finite number of at least low. For example, --gap -1 with low 0 fails with a
// message naming --gap.
bool readNumber(const QCommandLineParser& parser, const QString& name, double low, double* value,
                QString* error)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const double number = parser.value(name).toDouble(&ok);
    // isfinite keeps out infinities and NaN, which a plain lower bound would not reject.
    if (!ok || !std::isfinite(number) || number < low) {
        *error = QStringLiteral("--%1 wants a number of at least %2, not '%3'")
                     .arg(name)
                     .arg(low)
                     .arg(parser.value(name));
        return false;
    }
    *value = number;
    return true;
}

// Loads the cards, opens the line, optionally links and waits for a reader, sends every
// transmission, then keeps the line up. Returns the process exit code.
int run(const Options& options)
{
    QString error;
    std::optional<Cards> cards;
    // main has already ensured exactly one source is set, so this order only picks which one it
    // is.
    if (!options.log.isEmpty())
        cards = cardsFromLog(options.log, &error);
    else if (!options.capture.isEmpty())
        cards = cardsFromCapture(options.capture, &error);
    else
        cards = randomCards(options.randomCount, options.seed);
    if (!cards) {
        say(QStringLiteral("vantrell-emit-sim: %1").arg(error));
        return Failure;
    }
    // Warnings are reported but do not stop the run.
    for (const QString& warning : cards->warnings)
        say(QStringLiteral("vantrell-emit-sim: %1").arg(warning));

    auto line = options.device.isEmpty() ? UnitLine::openPseudoTerminal(&error)
                                         : UnitLine::openDevice(options.device, &error);
    if (!line) {
        say(QStringLiteral("vantrell-emit-sim: %1").arg(error));
        return Failure;
    }
    if (!options.link.isEmpty()) {
        const QFileInfo existing(options.link);
        // Refuses to replace a real file or folder at the link's name, while an existing symlink,
        // even a dangling one, is replaced. The isSymLink test is needed because exists follows
        // the link and is false for a dangling one.
        if ((existing.exists() || existing.isSymLink()) && !existing.isSymLink()) {
            say(QStringLiteral("vantrell-emit-sim: %1 exists and is not a link").arg(options.link));
            return Failure;
        }
        // QFile::link does not overwrite an existing entry, so the old link goes first.
        QFile::remove(options.link);
        if (!QFile::link(line->path(), options.link)) {
            say(QStringLiteral("vantrell-emit-sim: cannot make the link %1").arg(options.link));
            return Failure;
        }
    }
    // Only the device path goes to standard output, so a script can capture it. The flush makes it
    // visible at once when standard output is a pipe.
    std::printf("%s\n", qPrintable(line->path()));
    std::fflush(stdout);

    // A real device always reports a reader, so only a pseudo-terminal waits here. The wait polls
    // every 50 ms until a reader opens it or a stop is requested.
    if (options.wait && !line->readerAttached()) {
        say(QStringLiteral("Waiting for a reader to open %1 (for port COM1: COM1=%1 in [Ports] of "
                           "~/.config/Brenwick/Vantrell.conf) ...")
                .arg(options.link.isEmpty() ? line->path() : options.link));
        while (!g_stop && !line->readerAttached())
            sleepSeconds(0.05);
        sleepSeconds(0.2); // let the reader finish setting up the line
    }

    // --duration 1 gives ceil(1 / 0.249) = 5 frames per card, and a tiny positive duration still
    // gives 1. With duration 0 the --repeat count is used.
    const int frames = options.duration > 0
                           ? std::max(1, int(std::ceil(options.duration / FrameSeconds)))
                           : options.repeat;
    // Counts only repeated transmissions, the ones treated as cards.
    int sent = 0;
    for (const Transmission& transmission : cards->transmissions) {
        // In step mode the operator's line is awaited only before repeated transmissions. End of
        // standard input ends sending just as a stop request does.
        if (g_stop || (options.step && transmission.repeated && !nextStep()))
            break;
        // A non-repeated transmission goes out once; a repeated one goes out frames times, as a
        // card lying on the unit.
        const int times = transmission.repeated ? frames : 1;
        for (int i = 0; i < times && !g_stop; ++i) {
            // Pacing, if asked for, happens inside send, per burst.
            if (!line->send(transmission.wireBytes, options.pace, &error)) {
                say(QStringLiteral("vantrell-emit-sim: %1").arg(error));
                return Failure;
            }
        }
        if (transmission.repeated)
            ++sent;
        say(QStringLiteral("sent %1").arg(transmission.label));
        // The pause follows every transmission and is cut short by a stop request.
        sleepSeconds(options.gap);
    }
    say(QStringLiteral("%1 card(s) sent").arg(sent));

    // Keep the line up so the reader gets every byte: until it lets go, the
    // linger time has passed, or we are interrupted.
    const auto since = std::chrono::steady_clock::now();
    // With --linger absent, linger stays −1 and the time limit never applies.
    while (!g_stop && line->readerAttached() &&
           (options.linger < 0 || std::chrono::steady_clock::now() - since <
                                      std::chrono::duration<double>(options.linger)))
        sleepSeconds(0.05);
    // On this normal path the link made above is taken away before exit.
    if (!options.link.isEmpty())
        QFile::remove(options.link);
    return 0;
}

} // namespace

// Parses and checks the options into Options, installs the signal handlers, then hands over to
// run.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrell-emit-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sends E-cards as an EMIT 250 reading unit does: each card's 217-byte frame with both "
        "check bytes, line-encoded (XOR 0xDF), repeated while the card lies on the unit.\n"
        "Without --device it opens a new pseudo-terminal and prints its device path; point "
        "Vantrell's port at it (COM1=PATH in [Ports] of ~/.config/Brenwick/Vantrell.conf).\n"
        "Cards come from exactly one of --log, --capture and --random."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("device"),
         QStringLiteral("Send on this serial device instead of a new "
                        "pseudo-terminal."),
         QStringLiteral("path")},
        {QStringLiteral("link"),
         QStringLiteral("Also make PATH a symbolic link to the "
                        "pseudo-terminal, a name that stays the same."),
         QStringLiteral("path")},
        {QStringLiteral("no-wait"), QStringLiteral("Send at once, without waiting for a reader to "
                                                   "open the pseudo-terminal.")},
        {QStringLiteral("log"),
         QStringLiteral("Send the cards of this card log (Ecard.txt lines)."),
         QStringLiteral("file")},
        {QStringLiteral("capture"),
         QStringLiteral("Send the frames of this raw capture of a "
                        "unit's output."),
         QStringLiteral("file")},
        {QStringLiteral("random"), QStringLiteral("Send a generated event of this many cards."),
         QStringLiteral("count")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the generated event (default 1)."),
         QStringLiteral("n")},
        {QStringLiteral("repeat"),
         QStringLiteral("Frames per card while it lies on the unit "
                        "(default 2)."),
         QStringLiteral("n")},
        {QStringLiteral("duration"),
         QStringLiteral("Keep each card on the unit this many "
                        "seconds instead of --repeat."),
         QStringLiteral("seconds")},
        {QStringLiteral("pace"), QStringLiteral("Send at the real line rate (9600 baud, 11 bits "
                                                "per byte).")},
        {QStringLiteral("gap"), QStringLiteral("Pause between cards (default 0)."),
         QStringLiteral("seconds")},
        {QStringLiteral("step"),
         QStringLiteral("Wait for a line on standard input before each card, as an operator "
                        "placing cards one by one.")},
        {QStringLiteral("linger"),
         QStringLiteral("After the last card, keep the line up this "
                        "long (default: until the reader closes it)."),
         QStringLiteral("seconds")},
    });

    // parse is used rather than process, so a bad option exits through badArguments with code 2.
    if (!parser.parse(QCoreApplication::arguments()))
        return badArguments(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return badArguments(QStringLiteral("unexpected argument '%1'")
                                .arg(parser.positionalArguments().constFirst()));

    Options options;
    options.device = parser.value(QStringLiteral("device"));
    options.link = parser.value(QStringLiteral("link"));
    options.wait = !parser.isSet(QStringLiteral("no-wait"));
    options.log = parser.value(QStringLiteral("log"));
    options.capture = parser.value(QStringLiteral("capture"));
    options.pace = parser.isSet(QStringLiteral("pace"));
    options.step = parser.isSet(QStringLiteral("step"));

    // Counts how many source options were given. Both none and several are rejected.
    const int sources = int(parser.isSet(QStringLiteral("log"))) +
                        int(parser.isSet(QStringLiteral("capture"))) +
                        int(parser.isSet(QStringLiteral("random")));
    if (sources != 1)
        return badArguments(QStringLiteral("give exactly one of --log, --capture and --random"));
    // A real device has its own fixed path, so --link is refused with it.
    if (!options.device.isEmpty() && !options.link.isEmpty())
        return badArguments(QStringLiteral("--link is for the pseudo-terminal, not --device"));

    QString error;
    // Counts are read as doubles so that range and wholeness can be checked before converting. The
    // defaults match those of Options. For example, --repeat 2.5 passes readNumber but fails the
    // floor check below.
    double count = 0, seed = 1, repeat = 2;
    if (!readNumber(parser, QStringLiteral("random"), 1, &count, &error) ||
        !readNumber(parser, QStringLiteral("seed"), 0, &seed, &error) ||
        !readNumber(parser, QStringLiteral("repeat"), 1, &repeat, &error) ||
        !readNumber(parser, QStringLiteral("duration"), 0, &options.duration, &error) ||
        !readNumber(parser, QStringLiteral("gap"), 0, &options.gap, &error) ||
        !readNumber(parser, QStringLiteral("linger"), 0, &options.linger, &error))
        return badArguments(error);
    // The upper bounds keep the int and quint32 conversions below in range. The seed may reach
    // 4294967295, the largest quint32.
    if (count > 1'000'000 || seed > 4294967295.0 || repeat > 1000 || count != std::floor(count) ||
        seed != std::floor(seed) || repeat != std::floor(repeat))
        return badArguments(QStringLiteral("--random, --seed and --repeat want whole numbers "
                                           "(at most 1000000 cards and 1000 repeats)"));
    options.randomCount = int(count);
    options.seed = quint32(seed);
    options.repeat = int(repeat);

    // Handlers are installed only after parsing, just before run. Ignoring SIGPIPE makes a write
    // to a closed pipe or terminal return an error instead of killing the process.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGPIPE, SIG_IGN);
    return run(options);
}
