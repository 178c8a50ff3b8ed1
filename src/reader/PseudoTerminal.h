#pragma once

#include <QByteArrayView>
#include <QString>

namespace vantrell {

// The controlling side of a new pseudo-terminal: what is written here arrives
// at the terminal device (slavePath) as if a reading unit had sent it.
class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return m_master >= 0; }
    QString errorString() const { return m_error; }
    // The device a reader opens, for example /dev/pts/3.
    QString slavePath() const { return m_slavePath; }

    // Whether a reader holds the device open now.
    bool readerAttached() const;

    // Writes all bytes; false (with errorString) when the line is gone.
    bool write(QByteArrayView bytes);
    // Hangs up: the device disappears for its reader.
    void close();

private:
    int m_master = -1;
    QString m_slavePath;
    QString m_error;
};

} // namespace vantrell
