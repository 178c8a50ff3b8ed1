/*
 * Prints split slips through a SlipQueue whose printer factory is either the one given or one
 * built from the print settings. cardsHandled() keeps the last filed card read here and prints it
 * when autoPrint is on.
 */
#include "desk/SlipService.h"

#include "model/clsRunnerData.h"
#include "print/SlipContent.h"
#include "print/SlipQueue.h"

namespace vantrell {

SlipService::SlipService(const ProgramState& state, SlipQueue::PrinterFactory factory,
                         QObject* parent)
    : QObject(parent), m_state(state), m_settings(PrintSettings::load()),
      m_factoryGiven(bool(factory))
{
    if (!factory)
        factory = [settings = m_settings] { return makeSlipPrinter(settings); };
    m_queue = std::make_unique<SlipQueue>(std::move(factory));
}

SlipService::~SlipService() = default;

void SlipService::setSettings(const PrintSettings& settings)
{
    m_settings = settings;
    // A given factory is kept whatever the new settings say.
    if (!m_factoryGiven)
        m_queue->setPrinterFactory([settings = m_settings] { return makeSlipPrinter(settings); });
}

void SlipService::cardsHandled(const QList<CardArrival>& arrivals)
{
    for (const CardArrival& arrival : arrivals) {
        // Cards from other stations and unfiled cards neither print nor become the last card.
        if (arrival.origin != CardArrival::Origin::Reader || !arrival.filed())
            continue;
        m_last = arrival.runner;
        if (m_settings.autoPrint)
            print(arrival.runner);
    }
}

void SlipService::print(const std::shared_ptr<clsRunnerData>& runner)
{
    // A runner without tag data prints nothing and leaves the last card unchanged.
    if (!runner || !runner->TagData())
        return;
    m_last = runner;
    const QString event =
        m_settings.eventName.isEmpty() ? folderEventName(m_state.DataFolder) : m_settings.eventName;
    m_queue->enqueue(buildSlip(*runner, event));
}

void SlipService::printAgain()
{
    // With no card yet, nothing prints.
    print(m_last);
}

} // namespace vantrell
