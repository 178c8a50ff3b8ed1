/*
 * A frame for the last card read, hidden until the first showReadout. It stacks four enlarged
 * labels and a row of two coloured badges. Each showReadout sets the frame's palette from the
 * verdict, fills the labels while leaving out empty parts, and shows the badges only when their
 * conditions hold.
 */
#include "ui/main/ReadoutPanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vantrell {

namespace {

// Scales the label's inherited point size. A 10 pt base gives a 20 pt name and an 11 pt details
// line.
QLabel* line(QWidget* parent, const char* name, qreal scale, bool bold)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// Created hidden. showReadout decides when each badge shows.
QLabel* badge(QWidget* parent, const char* name, const QString& style)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(
        QStringLiteral("QLabel { font-weight: bold; padding: 2px 6px; %1 }").arg(style));
    label->hide();
    return label;
}

} // namespace

ReadoutPanel::ReadoutPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlReadout"));
    setFrameShape(QFrame::StyledPanel);
    // Without an auto-filled background, the palette's Window colour set per verdict would not be
    // painted.
    setAutoFillBackground(true);
    m_name = line(this, "lblReadoutName", 2.0, true);
    m_details = line(this, "lblReadoutDetails", 1.1, false);
    m_result = line(this, "lblReadoutResult", 1.8, true);
    m_verdict = line(this, "lblReadoutVerdict", 1.4, true);
    m_lowBattery = badge(this, "lblReadoutLowBattery",
                         QStringLiteral("color: black; background: rgb(255, 200, 0);"));
    m_pending = badge(this, "lblReadoutPending",
                      QStringLiteral("color: white; background: rgb(120, 0, 0);"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(m_details);
    layout->addWidget(m_result);
    layout->addWidget(m_verdict);
    auto* badges = new QHBoxLayout;
    badges->addWidget(m_lowBattery);
    badges->addWidget(m_pending);
    badges->addStretch();
    layout->addLayout(badges);
    layout->addStretch();
    hide();
}

QColor ReadoutPanel::verdictColor(Readout::Verdict verdict)
{
    switch (verdict) {
    case Readout::Verdict::Clean:
        return {27, 127, 42};
    case Readout::Verdict::Missing:
        return {198, 40, 40};
    case Readout::Verdict::Dnf:
        return {173, 20, 87};
    case Readout::Verdict::Dnq:
        return {106, 27, 154};
    case Readout::Verdict::NoClass:
        return {97, 97, 97};
    case Readout::Verdict::Unknown:
        return {249, 168, 37};
    case Readout::Verdict::Repeat:
        return {21, 101, 192};
    case Readout::Verdict::Held:
        return {69, 90, 100};
    }
    // An out-of-range verdict gets an invalid QColor.
    return {};
}

QColor ReadoutPanel::textColor(Readout::Verdict verdict)
{
    // Lightness is (max + min) / 2. Unknown (249,168,37) gives 143 and black text, and Clean
    // (27,127,42) gives 77 and white text.
    return verdictColor(verdict).lightness() > 140 ? QColor(Qt::black) : QColor(Qt::white);
}

void ReadoutPanel::showReadout(const Readout& readout)
{
    // The dynamic "verdict" property is set from verdictName on every readout.
    setProperty("verdict", verdictName(readout.verdict));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, verdictColor(readout.verdict));
    palette.setColor(QPalette::WindowText, textColor(readout.verdict));
    setPalette(palette);

    m_name->setText(readout.name);
    QStringList details = {readout.club, tr("カード %1").arg(readout.card)};
    // Drops an empty club, so the line is just the card and has no leading gap.
    details.removeAll(QString());
    m_details->setText(details.join(QStringLiteral("   ")));
    QStringList result = {readout.className, readout.result, readout.place, readout.behind};
    // Empty class, result, place or behind parts are left out, so the three-space separators never
    // double.
    result.removeAll(QString());
    m_result->setText(result.join(QStringLiteral("   ")));
    m_verdict->setText(readoutWords(readout));
    m_lowBattery->setText(tr("電池残量が少ないカードです（交換をお勧めください）"));
    m_lowBattery->setVisible(readout.lowBattery);
    m_pending->setText(tr("Ecard.txt に保存できていません（再試行します）"));
    // Pending is not shown for a Held readout, even when the readout is pending.
    m_pending->setVisible(readout.pending && readout.verdict != Readout::Verdict::Held);
    show();
}

} // namespace vantrell
