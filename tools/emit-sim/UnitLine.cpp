/*
 * Opens the line a simulated reading unit sends on and writes bytes to it. The line is either a
 * new pseudo-terminal, which a reader opens by its slave path, or a real serial device. The device
 * is opened write-only at 9600 baud with 8 data bits, no parity and two stop bits. Each factory
 * fills exactly one of the two back ends, and send writes to whichever one is set.
 */
#include "UnitLine.h"

#include "reader/PseudoTerminal.h"

#include <QSerialPort>
#include <thread>

#include <chrono>

namespace vantrell::sim {

namespace {

// Paced sending goes out in small bursts, as a unit's bytes arrive.
constexpr qsizetype BurstBytes = 8;

} // namespace

// Defined here, where PseudoTerminal and QSerialPort are complete types, because the header only
// forward-declares them and unique_ptr needs the full type to delete.
UnitLine::~UnitLine() = default;

std::unique_ptr<UnitLine> UnitLine::openPseudoTerminal(QString* error)
{
    std::unique_ptr<UnitLine> line(new UnitLine);
    line->m_terminal = std::make_unique<PseudoTerminal>();
    if (!line->m_terminal->isOpen()) {
        *error = QStringLiteral("cannot open a pseudo-terminal: %1")
                     .arg(line->m_terminal->errorString());
        return nullptr;
    }
    // The reader opens the slave side, so that side's path is the one reported.
    line->m_path = line->m_terminal->slavePath();
    return line;
}

std::unique_ptr<UnitLine> UnitLine::openDevice(const QString& path, QString* error)
{
    std::unique_ptr<UnitLine> line(new UnitLine);
    line->m_port = std::make_unique<QSerialPort>(path);
    line->m_port->setBaudRate(QSerialPort::Baud9600);
    line->m_port->setDataBits(QSerialPort::Data8);
    line->m_port->setParity(QSerialPort::NoParity);
    line->m_port->setStopBits(QSerialPort::TwoStop);
    line->m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!line->m_port->open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, line->m_port->errorString());
        return nullptr;
    }
    line->m_path = path;
    return line;
}

QString UnitLine::path() const
{
    return m_path;
}

bool UnitLine::readerAttached() const
{
    // A real port cannot tell whether anyone listens, so it always counts as attached. Otherwise
    // the pseudo-terminal answers, since the factories leave exactly one back end set.
    return m_port || m_terminal->readerAttached();
}

bool UnitLine::send(QByteArrayView bytes, bool paced, QString* error)
{
    const auto started = std::chrono::steady_clock::now();
    for (qsizetype done = 0; done < bytes.size();) {
        // Each pass takes at most BurstBytes, so 20 bytes go out as 8, 8 and 4.
        const QByteArrayView burst = bytes.sliced(done, std::min(BurstBytes, bytes.size() - done));
        if (m_terminal && !m_terminal->write(burst)) {
            *error = QStringLiteral("%1: %2").arg(m_path, m_terminal->errorString());
            return false;
        }
        // A short write, or no flush within 5000 ms, fails the whole send with the port's reason.
        if (m_port && (m_port->write(burst.data(), burst.size()) != burst.size() ||
                       !m_port->waitForBytesWritten(5000))) {
            *error = QStringLiteral("%1: %2").arg(m_path, m_port->errorString());
            return false;
        }
        done += burst.size();
        // The deadline is measured from the start, not from the last burst, so sleep overshoot
        // does not add up. After 16 bytes it is started + 16 × 11 / 9600 ≈ 18.3 ms.
        if (paced)
            std::this_thread::sleep_until(started +
                                          std::chrono::duration<double>(done * ByteSeconds));
    }
    return true;
}

} // namespace vantrell::sim
