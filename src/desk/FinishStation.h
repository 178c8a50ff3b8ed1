#pragma once

#include "desk/FinishDesk.h"
#include "desk/LiveService.h"
#include "desk/SlipService.h"
#include "desk/StationLink.h"
#include "reader/ReaderLink.h"

#include <QObject>

#include <optional>

namespace vantrell {

// What a station uses of the outside world; each part left empty gets the
// real one.
struct StationServices
{
    std::unique_ptr<SerialDeviceCatalog> serialDevices;
    // Where split slips print; empty: as the [Print] settings say.
    SlipQueue::PrinterFactory slipPrinter;
    // Serve live results on this port whatever the [Live] settings say.
    std::optional<quint16> servePort;
};

// A finish station without a screen: the reading unit, the finish desk and
// the desk's listeners (slips, live results, the other stations), wired
// once for the window and for the headless station alike.
//
// Everything here runs on the thread that made it. What reaches other
// threads goes as copies:
//
// | to                 | what                        | how                       |
// | ------------------ | --------------------------- | ------------------------- |
// | slip printer       | a drawn slip                | SlipQueue's worker        |
// | results server     | an immutable snapshot       | LiveServer::publish       |
// | shared server      | card, name and class rows   | CardExchange's worker     |
class FinishStation : public QObject
{
    Q_OBJECT

public:
    explicit FinishStation(ProgramState& state, StationServices services = {},
                           QObject* parent = nullptr);

    FinishDesk& desk() { return m_desk; }
    ReaderLink& reader() { return m_reader; }
    SlipService& slips() { return m_slips; }
    LiveService& live() { return m_live; }
    StationLink& sharing() { return m_sharing; }

    // Loads a data folder and logs the held cards there; the cards the
    // folder before could not take are still to be settled (see
    // FinishDesk::strandedLines()) before folderReady() starts the rest.
    LoadReport loadFolder(const QString& folder, const QString& programFolder);
    void folderReady();

    // The operator edited names or classes here.
    void nameStored(const clsRunnerData& runner);
    void classesSaved();

private:
    // Children as well as members, so that the window finds them by name;
    // each leaves its parent as it goes.
    FinishDesk m_desk;
    ReaderLink m_reader;
    SlipService m_slips;
    LiveService m_live;
    StationLink m_sharing;
};

} // namespace vantrell
