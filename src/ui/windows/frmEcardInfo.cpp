/*
 * Shows one runner's card: a line of card number, class and result, editable name and club, and a
 * grid with one row per punch slot. The first three columns hold the control code, the elapsed
 * time and the passing time; after them comes one column per class marking which of the course's
 * controls each punch matches. setRunnerData fills it all. Slip printing and withdrawal come as
 * optional callbacks, and each control appears only once its callback is set. changeName checks
 * the new name and club, stores them through AppendNameEntry, informs nameStored and closes with
 * accept; every failure is shown in m_lblProblem instead.
 */
#include "ui/windows/frmEcardInfo.h"

#include "model/clsEcardTagData.h"
#include "model/clsItem.h"
#include "storage/NameList.h"
#include "ui/common/GridSupport.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace vantrell {

namespace {

// Column widths in twips, turned into pixels when the grid is filled.
constexpr int NumberColumnTwips = 600;
constexpr int TimeColumnTwips = 1050;
constexpr int ClassColumnTwips = 750;

// Slot 1 always, then slots up to the first empty one.
int shownSlots(const clsEcardTagData& card)
{
    // Slots are counted from 1. If slots 2 and 3 hold codes and slot 4 holds 0, the result is 3,
    // and later slots are not shown even if they hold codes. A card with nothing in slot 2 still
    // shows one row.
    int last = 1;
    while (last < clsEcardTagData::SlotCount && card.ControlNum(last + 1) != 0)
        ++last;
    return last;
}

} // namespace

frmEcardInfo::frmEcardInfo(const ProgramState& state,
                           std::function<void(const clsRunnerData&)> nameStored, QWidget* parent)
    : QDialog(parent), m_state(state), m_nameStored(std::move(nameStored))
{
    setModal(true);
    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_txtRunnerName = new QLineEdit(this);
    m_txtRunnerName->setObjectName(QStringLiteral("txtRunnerName"));
    m_txtClubName = new QLineEdit(this);
    m_txtClubName->setObjectName(QStringLiteral("txtClubName"));
    m_cmdChange = new QPushButton(tr("名前変更"), this);
    m_cmdChange->setObjectName(QStringLiteral("cmdChange"));
    m_command1 = new QPushButton(tr("閉じる"), this);
    m_cmdPrintSlip = new QPushButton(tr("スリップ印刷"), this);
    m_cmdPrintSlip->setObjectName(QStringLiteral("cmdPrintSlip"));
    // Stays hidden until setSlipPrinting gives it a callback.
    m_cmdPrintSlip->hide();
    connect(m_cmdPrintSlip, &QPushButton::clicked, this, [this] {
        if (m_printSlip && m_runner)
            m_printSlip(m_runner);
    });
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_grdEcard = new QTableWidget(this);
    m_grdEcard->setObjectName(QStringLiteral("grdEcard"));
    setUpGrid(*m_grdEcard);
    // The code and the two time columns stay in place while the class columns scroll.
    m_codeAndTimes = new FrozenColumns(*m_grdEcard, 3);
    m_grdEcard->viewport()->installEventFilter(this);
    m_lblProblem = makeProblemLabel(this);

    // Any edit enables the name change and makes it the default button, so Enter stores the name;
    // the event filter also selects a box's text when it gets focus.
    for (QLineEdit* box : {m_txtRunnerName, m_txtClubName}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] {
            m_cmdChange->setEnabled(true);
            m_cmdChange->setDefault(true);
        });
    }
    connect(m_cmdChange, &QPushButton::clicked, this, &frmEcardInfo::changeName);
    m_chkWithdrawn = new QCheckBox(tr("棄権"), this);
    m_chkWithdrawn->setObjectName(QStringLiteral("chkWithdrawn"));
    m_chkWithdrawn->setToolTip(tr("出走しない走者: 未帰還者に数えません"));
    m_chkWithdrawn->hide();
    // Only clicked is handled, which a user's click emits and setChecked does not, so filling the
    // window never writes a withdrawal. When storing fails, the box goes back to its previous
    // state.
    connect(m_chkWithdrawn, &QCheckBox::clicked, this, [this](bool withdrawn) {
        QString error;
        if (m_withdraw && m_runner &&
            !m_withdraw(m_runner->TagData()->EcardNo, withdrawn, &error)) {
            m_chkWithdrawn->setChecked(!withdrawn);
            m_lblProblem->setText(tr("棄権を Name.txt に保存できません: %1").arg(error));
            m_lblProblem->show();
        }
    });
    // Close rejects, so a caller can tell it from a stored name, which closes with accept.
    connect(m_command1, &QPushButton::clicked, this, &frmEcardInfo::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_lblInfo, 0, 0, 1, 4);
    layout->addWidget(new QLabel(tr("名前"), this), 1, 0);
    layout->addWidget(m_txtRunnerName, 1, 1);
    layout->addWidget(new QLabel(tr("所属"), this), 1, 2);
    layout->addWidget(m_txtClubName, 1, 3);
    layout->addWidget(m_lblProblem, 2, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdPrintSlip);
    buttons->addWidget(m_chkWithdrawn);
    buttons->addStretch();
    buttons->addWidget(m_cmdChange);
    buttons->addWidget(m_command1);
    layout->addLayout(buttons, 3, 0, 1, 4);
    layout->addWidget(m_grdEcard, 4, 0, 1, 4);
    layout->setRowStretch(4, 1);
    resize(640, 560);
}

void frmEcardInfo::setSlipPrinting(
    std::function<void(const std::shared_ptr<clsRunnerData>&)> printSlip)
{
    m_printSlip = std::move(printSlip);
    // An empty callback hides the button again.
    m_cmdPrintSlip->setVisible(bool(m_printSlip));
}

void frmEcardInfo::setWithdrawal(Withdrawal withdraw)
{
    m_withdraw = std::move(withdraw);
    m_chkWithdrawn->setVisible(bool(m_withdraw));
}

void frmEcardInfo::setRunnerData(std::shared_ptr<clsRunnerData> runner)
{
    m_runner = std::move(runner);
    // A runner without an entry shows as not withdrawn.
    m_chkWithdrawn->setChecked(m_runner->Item() && m_runner->Item()->Withdrawn);
    setWindowTitle(tr("%1 - Ｅカード情報").arg(m_runner->RunnerName()));
    m_txtRunnerName->setText(m_runner->RunnerName());
    m_txtClubName->setText(m_runner->ClubName());
    m_lblInfo->setText(tr("Ｅカード番号 : %1    クラス : %2    記録 : %3")
                           .arg(m_runner->EcardNo(), m_runner->ClassName(), m_runner->Result()));
    fillGrid(*m_runner->TagData());
    // Disabled after the setText calls, because they emit textChanged, which enables the button;
    // in the other order it would start enabled.
    m_cmdChange->setEnabled(false);
}

void frmEcardInfo::fillGrid(const clsEcardTagData& card)
{
    // Hidden while filling, so the grid is not redrawn for every cell; clear also drops the old
    // header labels.
    m_grdEcard->hide();
    m_grdEcard->clear();
    const int slots = shownSlots(card);
    const auto classes = m_state.Classes.items();
    m_grdEcard->setRowCount(slots);
    m_grdEcard->setColumnCount(3 + int(classes.size()));

    QStringList headers{tr("番号"), tr("経過時間"), tr("通過時刻")};
    for (const auto& classData : classes)
        headers.append(classData->ClassName);
    m_grdEcard->setHorizontalHeaderLabels(headers);
    setColumnWidthForHeader(*m_grdEcard, 0, twipsToPixels(NumberColumnTwips));
    setColumnWidthForHeader(*m_grdEcard, 1, twipsToPixels(TimeColumnTwips));
    setColumnWidthForHeader(*m_grdEcard, 2, twipsToPixels(TimeColumnTwips));

    for (int slot = 1; slot <= slots; ++slot) {
        const auto text = [](const QString& value) { return new QTableWidgetItem(value); };
        m_grdEcard->setItem(slot - 1, 0, text(QString::number(card.ControlNum(slot))));
        m_grdEcard->setItem(slot - 1, 1, text(formatHhNnSs(card.ControlTime(slot))));
        // The passing time is the card's activation time plus the slot's elapsed time.
        m_grdEcard->setItem(slot - 1, 2,
                            text(formatHhNnSs(card.ActivateTime + card.ControlTime(slot))));
    }

    for (int c = 0; c < int(classes.size()); ++c) {
        const clsClassData& classData = *classes[size_t(c)];
        const int column = 3 + c;
        m_grdEcard->setColumnWidth(column, twipsToPixels(ClassColumnTwips));
        // Slot 1 always starts with △; a course control matching its code is added after a comma,
        // as in "△,1".
        QStringList marks(slots);
        marks[0] = tr("△");
        // For each class the course controls 1 to MaxIndex are compared with every shown slot; the
        // last control is marked ◎ and the others by their number. With UnitNo(1) = 31, UnitNo(2)
        // = 32 and MaxIndex 2, the slot punched at 31 gets "1" and the slot punched at 32 gets
        // "◎". A code on the course twice gives both marks, as in "2,5", and slots matching no
        // control stay blank.
        const int legs = classData.MaxIndex();
        for (int j = 1; j <= legs; ++j) {
            const QString mark = j == legs ? tr("◎") : QString::number(j);
            for (int slot = 1; slot <= slots; ++slot) {
                if (classData.UnitNo(j) != card.ControlNum(slot))
                    continue;
                QString& text = marks[slot - 1];
                text += text.isEmpty() ? mark : u',' + mark;
            }
        }
        for (int slot = 1; slot <= slots; ++slot) {
            auto* item = new QTableWidgetItem(marks[slot - 1]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grdEcard->setItem(slot - 1, column, item);
        }
    }
    // The cursor starts on the elapsed time of the first slot.
    m_grdEcard->setCurrentCell(0, 1);
    m_grdEcard->show();
    // The frozen columns are brought in line with the refilled grid.
    m_codeAndTimes->refresh();
}

void frmEcardInfo::changeName()
{
    const QString name = m_txtRunnerName->text();
    const QString club = m_txtClubName->text();
    // An empty name would be stored and shown as the runner's name.
    if (name.trimmed().isEmpty()) {
        m_lblProblem->setText(tr("名前を入力してください"));
        m_lblProblem->show();
        return;
    }
    // A comma or tab would split the line in "Name.txt" and shift the club;
    // double quotes are dropped when name lists are read.
    for (const QString& text : {name, club}) {
        if (text.contains(u',') || text.contains(u'\t') || text.contains(u'"')) {
            m_lblProblem->setText(tr("名前と所属にカンマ、タブ、ダブルクォートは使えません"));
            m_lblProblem->show();
            return;
        }
    }
    // The entry changes only once its line is stored, so what the window shows
    // is what the next load will read.
    const QString oldName = m_runner->RunnerName();
    const QString oldClub = m_runner->ClubName();
    m_runner->setRunnerName(name);
    m_runner->setClubName(club);
    QString error;
    // AppendNameEntry writes from the runner, so the new values are set on it first; on failure
    // both are put back, so the runner and the file still agree.
    if (!AppendNameEntry(m_state.DataFolder, *m_runner, &error)) {
        m_runner->setRunnerName(oldName);
        m_runner->setClubName(oldClub);
        m_lblProblem->setText(tr("名前を保存できません: %1").arg(error));
        m_lblProblem->show();
        return;
    }
    if (m_nameStored)
        m_nameStored(*m_runner);
    // accept tells the caller that a name was stored.
    accept();
}

bool frmEcardInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Focus into either name box selects its whole text, so typing replaces it.
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // Queued: a mouse press would otherwise undo the selection at once.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
    } else if (watched == m_grdEcard->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A click in the grid makes Close the default button, so Enter then closes instead of
        // storing the name.
        m_command1->setDefault(true);
    }
    // Events are passed on in every case, so the filter never swallows one.
    return QDialog::eventFilter(watched, event);
}

} // namespace vantrell
