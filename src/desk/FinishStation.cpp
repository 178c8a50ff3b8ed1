/*
 * Wires one finish station together: cards from the reading unit and from the station link go to
 * the finish desk, and each arrival the desk reports fans out to the slip printer, the live
 * results service and the link. Folder loads go through the desk; folderReady, nameStored and
 * classesSaved then tell the live service that results changed and pass the event on to the link.
 */
#include "desk/FinishStation.h"

namespace vantrell {

FinishStation::FinishStation(ProgramState& state, StationServices services, QObject* parent)
    : QObject(parent), m_desk(state, this), m_reader(std::move(services.serialDevices), this),
      m_slips(state, std::move(services.slipPrinter), this),
      m_live(state, services.servePort, this), m_sharing(state, this)
{
    connect(&m_reader, &ReaderLink::ReadTag, &m_desk, &FinishDesk::takeCard);
    connect(&m_sharing, &StationLink::cardsReceived, &m_desk, &FinishDesk::takeSharedCards);
    // The desk has decided what each card is; its listeners only act on it.
    connect(&m_desk, &FinishDesk::cardsHandled, &m_slips, &SlipService::cardsHandled);
    connect(&m_desk, &FinishDesk::cardsHandled, &m_live, &LiveService::cardsHandled);
    connect(&m_desk, &FinishDesk::cardsHandled, &m_sharing, &StationLink::cardsHandled);
    // The desk ranks again and recounts the runners still out before the live service is told
    // results changed.
    connect(&m_sharing, &StationLink::namesChanged, this, [this] {
        m_desk.namesChanged();
        m_live.resultsChanged();
    });
    connect(&m_sharing, &StationLink::classesChanged, &m_live, &LiveService::resultsChanged);
}

LoadReport FinishStation::loadFolder(const QString& folder, const QString& programFolder)
{
    return m_desk.loadFolder(folder, programFolder);
}

void FinishStation::folderReady()
{
    m_live.resultsChanged();
    m_sharing.folderLoaded();
}

void FinishStation::nameStored(const clsRunnerData& runner)
{
    m_desk.namesChanged();
    m_live.resultsChanged();
    m_sharing.nameStored(runner);
}

void FinishStation::classesSaved()
{
    m_live.resultsChanged();
    m_sharing.classesSaved();
}

} // namespace vantrell
