/*
 * Reads and writes the print settings as text values under one registry key, and parses a network
 * printer's address. load starts from the struct's defaults and replaces a field only when its
 * stored text is present and usable: enums by name through OutputNames and PaperNames, numbers
 * within a range. save writes every field back through the same tables, so each table serves both
 * directions.
 */
#include "print/PrintSettings.h"

#include "storage/Registry.h"

namespace vantrell {

namespace {

const QString PrintKey = QStringLiteral("SOFTWARE\\Brenwick\\Vantrell\\Print");

// A value missing from this table would save as empty text and load back as the default.
const std::pair<PrintSettings::Output, const char16_t*> OutputNames[] = {
    {PrintSettings::Output::None, u"none"},       {PrintSettings::Output::Printer, u"printer"},
    {PrintSettings::Output::PdfFolder, u"pdf"},   {PrintSettings::Output::Device, u"device"},
    {PrintSettings::Output::Network, u"network"},
};

const std::pair<SlipPaper, const char16_t*> PaperNames[] = {
    {SlipPaper::Roll58, u"58"}, {SlipPaper::Roll80, u"80"}, {SlipPaper::A4, u"a4"}};

QString read(const QString& name, const QString& fallback)
{
    const QString stored = RegReadString(PrintKey, name);
    // Empty stored text counts as absent, so a field with a non-empty default, such as device,
    // cannot be saved empty.
    return stored.isEmpty() ? fallback : stored;
}

int readNumber(const QString& name, int fallback, int low, int high)
{
    bool ok = false;
    const int value = RegReadString(PrintKey, name).toInt(&ok);
    // Text that is not a number, or lies outside low to high, gives the fallback: a stored
    // BaudRate of 300 loads as 9600.
    return ok && value >= low && value <= high ? value : fallback;
}

template <typename Value, size_t N>
Value fromName(const std::pair<Value, const char16_t*> (&names)[N], const QString& name,
               Value fallback)
{
    for (const auto& [value, text] : names) {
        if (name == text)
            return value;
    }
    return fallback;
}

template <typename Value, size_t N>
QString nameOf(const std::pair<Value, const char16_t*> (&names)[N], Value value)
{
    for (const auto& [known, text] : names) {
        if (known == value)
            return QString::fromUtf16(text);
    }
    return {};
}

} // namespace

PrintSettings PrintSettings::load()
{
    PrintSettings settings;
    settings.output = fromName(OutputNames, read(QStringLiteral("Output"), {}), settings.output);
    settings.printerName = read(QStringLiteral("Printer"), {});
    settings.pdfFolder = read(QStringLiteral("PdfFolder"), {});
    settings.device = read(QStringLiteral("Device"), settings.device);
    settings.baudRate = readNumber(QStringLiteral("BaudRate"), settings.baudRate, 1200, 921600);
    settings.address = read(QStringLiteral("Address"), {});
    // Paper is read before dots because the default for dots depends on it.
    settings.paper = fromName(PaperNames, read(QStringLiteral("Paper"), {}), settings.paper);
    // 58 mm paper defaults to 384 dots and other paper to 576. The value is then cut down to a
    // multiple of 8, whole bytes per row, so 390 becomes 384.
    settings.dots = readNumber(QStringLiteral("Dots"),
                               settings.paper == SlipPaper::Roll58 ? 384 : 576, 8, 4096) /
                    8 * 8;
    // Only the exact text 1 turns it on.
    settings.autoPrint = read(QStringLiteral("AutoPrint"), {}) == u"1";
    settings.eventName = read(QStringLiteral("EventName"), {});
    settings.timeoutMs = readNumber(QStringLiteral("TimeoutMs"), settings.timeoutMs, 100, 600000);
    return settings;
}

bool PrintSettings::save() const
{
    return RegWriteValues(PrintKey, {
                                        {"Output", nameOf(OutputNames, output)},
                                        {"Printer", printerName},
                                        {"PdfFolder", pdfFolder},
                                        {"Device", device},
                                        {"BaudRate", QString::number(baudRate)},
                                        {"Address", address},
                                        {"Paper", nameOf(PaperNames, paper)},
                                        {"Dots", QString::number(dots)},
                                        {"AutoPrint", regFlag(autoPrint)},
                                        {"EventName", eventName},
                                        {"TimeoutMs", QString::number(timeoutMs)},
                                    });
}

std::optional<PrinterAddress> parsePrinterAddress(const QString& text)
{
    PrinterAddress address;
    QString host = text.trimmed();
    // The port follows the last colon, but an IPv6 address is all colons.
    const qsizetype bracket = host.lastIndexOf(u']');
    const qsizetype colon = host.lastIndexOf(u':');
    // More than one colon and no bracket is taken as an IPv6 address without a port, so ::1 keeps
    // its colons.
    const bool bareIpv6 = bracket < 0 && host.count(u':') > 1;
    // A port is cut off only when the last colon comes after any closing bracket: [::1]:9101 and
    // printer:9101 both give port 9101, and [::1] gives none.
    if (colon > bracket && !bareIpv6) {
        bool ok = false;
        const uint port = host.sliced(colon + 1).toUInt(&ok);
        // An empty or non-numeric port, 0, or a port above 65535 rejects the whole text, so
        // printer: fails here.
        if (!ok || port < 1 || port > 65535)
            return std::nullopt;
        address.port = quint16(port);
        host.truncate(colon);
    }
    // Brackets are stripped whether or not a port followed them.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.sliced(1, host.size() - 2);
    // Blank text or :9100 leaves no host.
    if (host.isEmpty())
        return std::nullopt;
    address.host = host;
    return address;
}

} // namespace vantrell
