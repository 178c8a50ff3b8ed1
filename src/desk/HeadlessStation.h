#pragma once

#include "desk/FinishStation.h"

#include <QObject>

#include <functional>

namespace vantrell {

// A finish station without a screen (`vantrell --headless`): the desk with
// the reader, slips, live results and the other stations, as the settings
// say. It tells what happens in one line per card and per warning.
class HeadlessStation : public QObject
{
    Q_OBJECT

public:
    using Say = std::function<void(const QString& line)>;

    HeadlessStation(ProgramState& state, StationServices services, Say say,
                    QObject* parent = nullptr);

    FinishStation& station() { return m_station; }

    // Takes the data folder into use (made when it is not there) and
    // connects the reading unit; false, with the reason said, when the
    // folder cannot be used.
    bool start(const QString& folder, const QString& programFolder);
    // Before the program ends: cards not in the card log yet are written to
    // a file beside the data folder, whose path is said. False when some
    // could only be said, not written.
    bool finish();

    // The line said for a card.
    static QString cardLine(const CardArrival& arrival);

private:
    void sayArrivals(const QList<CardArrival>& arrivals);
    void sayReader();
    void saySaving();
    void warn(const QString& text);
    // Where the unsaved cards go: beside the data folder, else in the home folder.
    QStringList unsavedFileCandidates() const;

    ProgramState& m_state;
    FinishStation m_station;
    Say m_say;
    qsizetype m_pendingSaid = 0;
    QString m_sharingSaid;
    QStringList m_liveSaid;
    QString m_printSaid;
};

} // namespace vantrell
