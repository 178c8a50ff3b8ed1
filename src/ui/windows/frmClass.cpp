/*
 * Runs the class dialog. The upper grid lists the runners' cards with their punch patterns; the
 * operator types a class name and adds the selected card's pattern to the lower grid. The class
 * grid always ends in one empty row, which add fills and then follows with a new empty row. On OK,
 * save checks every named row, writes the class file and only then hands the new collection to the
 * ClassesSaved callback. Closing any way but Cancel asks first if the rows differ from those
 * loaded.
 */
#include "ui/windows/frmClass.h"

#include "model/CclsSplit.h"
#include "model/PatternText.h"
#include "model/TextNumber.h"
#include "storage/ClassFile.h"
#include "storage/TextFile.h"
#include "ui/common/GridSupport.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

namespace vantrell {

namespace {

// Column widths in twips, converted to pixels by makeGrid; columns beyond this list keep their
// default widths.
constexpr int CardColumnTwips[] = {900, 1200, 7800};
constexpr int ClassColumnTwips[] = {1200, 6000};

QTableWidget* makeGrid(const QStringList& headers, std::span<const int> twips, QWidget* parent)
{
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setHorizontalHeaderLabels(headers);
    setUpGrid(*grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setSectionsClickable(false);
    for (int column = 0; column < int(twips.size()); ++column)
        grid->setColumnWidth(column, twipsToPixels(twips[size_t(column)]));
    return grid;
}

// Each cell gets a new item, which the grid takes over; columns past the end of the list are left
// as they were.
void setRow(QTableWidget& grid, int row, const QStringList& cells)
{
    for (int column = 0; column < int(cells.size()); ++column)
        grid.setItem(row, column, new QTableWidgetItem(cells[column]));
}

QString cell(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    // A cell that never got an item reads as empty, the same as an empty item.
    return item ? item->text() : QString();
}

} // namespace

frmClass::frmClass(const ProgramState& state, ClassesSaved saved, QWidget* parent)
    : QDialog(parent), m_state(state), m_saved(std::move(saved))
{
    setWindowTitle(tr("正解Ｅカード設定"));
    setModal(true);

    m_grdTags = makeGrid({tr("番号"), tr("名前"), tr("パターン")}, CardColumnTwips, this);
    m_grdTags->setObjectName(QStringLiteral("grdTags"));
    sortOnHeaderClick(*m_grdTags, [this](int column) {
        // Selecting the current row again after the sort keeps the highlight on the card that add
        // takes its pattern from.
        sortRows(*m_grdTags, column, column == 2);
        if (m_grdTags->currentRow() >= 0)
            m_grdTags->selectRow(m_grdTags->currentRow());
    });
    m_grdClass = makeGrid({tr("クラス"), tr("パターン")}, ClassColumnTwips, this);
    m_grdClass->setObjectName(QStringLiteral("grdClass"));
    m_grdClass->horizontalHeader()->setStretchLastSection(true);

    m_txtClass = new QLineEdit(this);
    m_txtClass->setObjectName(QStringLiteral("txtClass"));
    m_txtClass->installEventFilter(this);
    m_cmdAdd = new QPushButton(tr("▽ 追加"), this);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdAdd->setAutoDefault(false);
    auto* cmdDelete = new QPushButton(tr("クラス削除"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setAutoDefault(false);
    m_cmdOK = new QPushButton(tr("ＯＫ"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setAutoDefault(false);
    auto* cmdCancel = new QPushButton(tr("キャンセル"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    m_lblProblem = makeProblemLabel(this);

    connect(m_cmdAdd, &QPushButton::clicked, this, &frmClass::add);
    connect(cmdDelete, &QPushButton::clicked, this, &frmClass::deleteClass);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmClass::accept);
    // Cancel says what it does: it discards without asking.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("読み込み済みタグデータ"), this), 0, 0, 1, 2);
    layout->addWidget(m_grdTags, 1, 0, 1, 2);
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(tr("クラス名"), this));
    entry->addWidget(m_txtClass);
    entry->addWidget(m_cmdAdd);
    entry->addStretch();
    entry->addWidget(cmdDelete);
    layout->addLayout(entry, 2, 0, 1, 2);
    layout->addWidget(m_grdClass, 3, 0, 1, 2);
    layout->addWidget(m_lblProblem, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons, 5, 0, 1, 2);
    resize(820, 560);

    fillCards();
    fillClasses();
}

void frmClass::fillCards()
{
    m_grdTags->setRowCount(int(m_state.Runners.size()));
    for (int row = 0; row < int(m_state.Runners.size()); ++row) {
        const auto& runner = m_state.Runners[row];
        setRow(*m_grdTags, row,
               {runner->EcardNo(), runner->RunnerName(), cardPatternText(*runner->TagData())});
    }
    if (m_grdTags->rowCount() > 0)
        m_grdTags->setCurrentCell(0, 0);
}

void frmClass::fillClasses()
{
    const auto classes = m_state.Classes.items();
    m_grdClass->setRowCount(int(classes.size()) + 1); // and one empty last row
    for (int row = 0; row < int(classes.size()); ++row)
        setRow(*m_grdClass, row,
               {classes[size_t(row)]->ClassName, classPatternText(*classes[size_t(row)])});
    setRow(*m_grdClass, int(classes.size()), {QString(), QString()});
    m_grdClass->setCurrentCell(0, 0);
    // The rows as loaded, including the empty last row; reject compares the grid with these, so
    // adding a class and then deleting it counts as no change.
    m_rowsAsLoaded = classRows();
}

QStringList frmClass::classRows() const
{
    QStringList rows;
    for (int row = 0; row < m_grdClass->rowCount(); ++row)
        rows.append(cell(*m_grdClass, row, 0) + u'\t' + cell(*m_grdClass, row, 1));
    return rows;
}

void frmClass::reject()
{
    // Asks only when the rows differ. Cancel is the default button, so pressing Enter keeps the
    // dialog open with its edits.
    if (classRows() != m_rowsAsLoaded &&
        QMessageBox::question(this, windowTitle(),
                              tr("クラスの変更が保存されていません。\n"
                                 "変更を破棄して閉じますか？"),
                              QMessageBox::Discard | QMessageBox::Cancel,
                              QMessageBox::Cancel) != QMessageBox::Discard)
        return;
    QDialog::reject();
}

void frmClass::add()
{
    const int card = m_grdTags->currentRow();
    // Without a selected card or any typed text there is nothing to add, and focus goes back to
    // the name box.
    if (card < 0 || m_txtClass->text().isEmpty()) {
        m_txtClass->setFocus();
        return;
    }
    // The name is trimmed and uppercased, so " m21 " becomes "M21".
    const QString name = m_txtClass->text().trimmed().toUpper();
    if (name.isEmpty()) {
        // Spaces alone are no name: the row would be dropped when saved.
        showProblem(tr("クラス名を入力してください"));
        m_txtClass->setFocus();
        return;
    }
    if (name.contains(u',')) {
        // A comma would split the class line in "Class.txt".
        showProblem(tr("クラス名にカンマ（,）は使えません"));
        m_txtClass->setFocus();
        return;
    }
    m_lblProblem->hide();

    // The last row is the empty one. Matching is exact against the uppercased name, so an existing
    // "M21" row takes the new pattern rather than getting a second row.
    const int emptyRow = m_grdClass->rowCount() - 1;
    int target = emptyRow;
    for (int row = 0; row < emptyRow; ++row) {
        if (cell(*m_grdClass, row, 0) == name) {
            target = row;
            break;
        }
    }
    // A new class fills the empty row, and a new empty row goes below it, so exactly one empty row
    // stays last.
    if (target == emptyRow) {
        m_grdClass->insertRow(emptyRow + 1);
        setRow(*m_grdClass, emptyRow + 1, {QString(), QString()});
    }
    // The pattern comes from the selected card's pattern column and passes through
    // withoutReadingUnitPunches before it is stored.
    setRow(*m_grdClass, target, {name, withoutReadingUnitPunches(cell(*m_grdTags, card, 2))});
    m_grdClass->setCurrentCell(target, 0);
    m_grdClass->selectRow(target);
    m_grdClass->scrollToItem(m_grdClass->item(target, 0), QAbstractItemView::PositionAtTop);
    m_txtClass->clear();
}

void frmClass::deleteClass()
{
    const int row = m_grdClass->currentRow();
    // The empty last row cannot be removed, and nothing is removed when there is no current row.
    if (row >= 0 && row < m_grdClass->rowCount() - 1)
        m_grdClass->removeRow(row);
}

void frmClass::accept()
{
    if (save())
        QDialog::accept();
}

bool frmClass::save()
{
    // Case-insensitive, so rows "m21" and "M21" count as the same class and stop the save.
    ClassCollection classes(Qt::CaseInsensitive);
    QString text;
    for (int row = 0; row < m_grdClass->rowCount(); ++row) {
        const QString name = cell(*m_grdClass, row, 0);
        if (name.isEmpty())
            continue;
        const QString pattern = cell(*m_grdClass, row, 1);
        auto classData = std::make_shared<clsClassData>();
        classData->ClassName = name;
        CclsSplit codes;
        codes.setExpression(pattern);
        // Pattern entries are numbered from 1 to Bound; an entry that is not a number becomes unit
        // 0.
        for (int k = 1; k <= codes.Bound(); ++k)
            classData->SetUnitNo(k, textToInt32(codes.Value(k)).value_or(0));
        // A duplicate stops the save before anything is written, and the callback is not called.
        if (!classes.Add(name, classData)) {
            showProblem(
                tr("クラス名 %1 が重複しています（大文字と小文字は区別されません）").arg(name));
            return false;
        }
        text += classFileLine(name, pattern);
    }

    bool lossless = true;
    // The whole file text is encoded once; only when something is lost are the names checked one
    // by one to report which cannot be saved.
    const QByteArray bytes = encodeAnsi(text, &lossless);
    if (!lossless) {
        QStringList unsaveable;
        classes.forEach([&unsaveable](const std::shared_ptr<clsClassData>& classData) {
            bool fits = true;
            encodeAnsi(classData->ClassName, &fits);
            if (!fits)
                unsaveable.append(classData->ClassName);
        });
        showProblem(tr("クラス名に保存できない文字があります: %1").arg(unsaveable.join(tr("、"))));
        return false;
    }
    QString error;
    if (!writeClassFile(m_state.DataFolder, bytes, {}, &error)) {
        showProblem(tr("Class.txt を保存できません: %1").arg(error));
        return false;
    }
    // The callback gets the new classes only after the file has been written; when there is no
    // callback, saving just writes the file.
    if (m_saved)
        m_saved(std::move(classes));
    return true;
}

void frmClass::showProblem(const QString& text)
{
    m_lblProblem->setText(text);
    m_lblProblem->show();
}

bool frmClass::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtClass && event->type() == QEvent::FocusIn) {
        // From now on Enter adds.
        m_cmdAdd->setDefault(true);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vantrell
