#pragma once

#include "desk/CardArrival.h"
#include "model/ProgramState.h"
#include "print/PrintSettings.h"
#include "print/SlipQueue.h"

#include <QObject>

#include <memory>

namespace vantrell {

// Split slips: printed on readout when the [Print] settings ask for it, and
// on request; the queue prints them off the caller's thread.
class SlipService : public QObject
{
    Q_OBJECT

public:
    // An empty factory prints as the [Print] settings say.
    SlipService(const ProgramState& state, SlipQueue::PrinterFactory factory,
                QObject* parent = nullptr);
    ~SlipService() override;

    const PrintSettings& settings() const { return m_settings; }
    void setSettings(const PrintSettings& settings);

    // A card read here and filed prints when the settings say so.
    void cardsHandled(const QList<CardArrival>& arrivals);
    void print(const std::shared_ptr<clsRunnerData>& runner);
    // The last slip printed or card read, again.
    void printAgain();

    SlipQueue& queue() const { return *m_queue; }

private:
    const ProgramState& m_state;
    PrintSettings m_settings;
    bool m_factoryGiven;
    std::unique_ptr<SlipQueue> m_queue;
    std::shared_ptr<clsRunnerData> m_last;
};

} // namespace vantrell
