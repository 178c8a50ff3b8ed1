#pragma once

#include "desk/Readout.h"

#include <QColor>
#include <QFrame>

class QLabel;

namespace vantrell {

// The last card, large enough to read from a step away (the runner looks at
// it too): name, club and card, class, result, place and time behind, and
// what to tell the runner, in the colour of its verdict. The frame's
// "verdict" property names it (verdictName).
class ReadoutPanel : public QFrame
{
    Q_OBJECT

public:
    explicit ReadoutPanel(QWidget* parent = nullptr);

    void showReadout(const Readout& readout);
    // The background of each verdict, and the text on it: white on all but
    // the light ones.
    static QColor verdictColor(Readout::Verdict verdict);
    static QColor textColor(Readout::Verdict verdict);

private:
    QLabel* m_name = nullptr;
    QLabel* m_details = nullptr;
    QLabel* m_result = nullptr;
    QLabel* m_verdict = nullptr;
    QLabel* m_lowBattery = nullptr;
    QLabel* m_pending = nullptr;
};

} // namespace vantrell
