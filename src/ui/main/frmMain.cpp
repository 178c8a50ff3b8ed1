/*
 * Builds the finish station's main window and carries what happens at the desk onto it. The
 * constructor fills in any missing services, creates the FinishStation and the slip, live result
 * and sharing helpers, and connects the desk and link signals to display slots. The event panel
 * stays hidden and most menus disabled until SelectFolder loads a data folder. After that,
 * RefreshClass fills the class combo and RefreshView shows the chosen class's ranking through
 * ResultTableModel. Cards arrive through showArrivals, which may switch the class, refresh the
 * grid, beep and list the readout. closeEvent and settleStrandedCards ask the operator before
 * cards not yet in a card log are dropped.
 */
#include "ui/main/frmMain.h"

#include "lap/BuiltInLapComponent.h"
#include "lap/LapExport.h"
#include "model/clsResultSet.h"
#include "model/RunnerFiling.h"
#include "model/TextNumber.h"
#include "storage/CardLog.h"
#include "storage/ClassFile.h"
#include "storage/CourseImport.h"
#include "storage/EntryImport.h"
#include "storage/FileDialog.h"
#include "storage/FolderLoader.h"
#include "storage/PathRoutines.h"
#include "storage/ProgramVersion.h"
#include "storage/Settings.h"
#include "storage/TextFile.h"
#include "ui/common/GridSupport.h"
#include "storage/InterfaceLanguage.h"
#include "ui/common/QtFileDialog.h"
#include "ui/main/Beeper.h"
#include "ui/main/LiveResults.h"
#include "ui/main/ReadoutPanel.h"
#include "ui/main/ResultTableModel.h"
#include "ui/main/SlipPrinting.h"
#include "ui/main/StationSharing.h"
#include "ui/reader/ctlEcard250Reader.h"
#include "ui/windows/frmClass.h"
#include "ui/windows/frmDatabase.h"
#include "ui/windows/frmEcardInfo.h"
#include "ui/windows/frmImportCourses.h"
#include "ui/windows/frmImportEntries.h"
#include "ui/windows/frmStillOut.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

namespace vantrell {

namespace {

// Result grid column widths in twips, one entry per column; twipsToPixels converts them when the
// grid is built.
constexpr int ColumnTwips[] = {600, 1500, 900, 1800};
// The recent readouts list keeps at most this many items, newest first.
constexpr int LatestReadouts = 20;

QLabel* caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

// Missing services are replaced with defaults before anything uses them. This way tests can inject
// dialogs, a beeper or a program folder, and the normal program still gets working ones.
frmMain::frmMain(ProgramState& state, MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_services(std::move(services))
{
    if (!m_services.folderDialog)
        m_services.folderDialog = std::make_unique<QtFileDialog>(this);
    if (!m_services.saveDialog)
        m_services.saveDialog = std::make_unique<QtFileDialog>(this);
    if (!m_services.lapComponents)
        m_services.lapComponents = defaultLapComponents();
    if (!m_services.beeper)
        m_services.beeper = std::make_unique<ToneBeeper>();
    if (m_services.programFolder.isEmpty())
        m_services.programFolder = QApplication::applicationDirPath();

    // The station service is moved out of m_services here, so m_services.station must not be used
    // afterwards. The helpers below take their services from the station, so it has to be created
    // first.
    m_station = new FinishStation(m_state, std::move(m_services.station), this);
    m_slipPrinting = new SlipPrinting(m_station->slips(), this);
    m_liveResults = new LiveResults(m_station->live(), m_state, this);
    m_sharing = new StationSharing(m_station->sharing(), this);
    // buildMenus must come before buildPanel: the panel's lap button connects to m_mnuLapFile, and
    // the panel places the helpers' bars.
    buildMenus();
    buildPanel();
    FinishDesk& desk = m_station->desk();
    connect(&desk, &FinishDesk::cardsHandled, this, &frmMain::showArrivals);
    connect(&desk, &FinishDesk::savingChanged, this, &frmMain::showUnsavedCards);
    connect(&desk, &FinishDesk::notice, this, &frmMain::showNotice);
    connect(&desk, &FinishDesk::stillOutChanged, this, &frmMain::showStillOutCount);
    StationLink& sharing = m_station->sharing();
    connect(&sharing, &StationLink::namesChanged, this, &frmMain::namesChanged);
    connect(&sharing, &StationLink::classesChanged, this, &frmMain::sharedClassesTaken);
    connect(&sharing, &StationLink::notice, this, &frmMain::showNotice);
    resize(900, 600);
}

frmMain::~frmMain() = default;

void frmMain::buildMenus()
{
    QMenu* file = menuBar()->addMenu(tr("ファイル(&F)"));
    m_mnuSelectFolder = file->addAction(tr("データフォルダの選択(&F)"));
    m_mnuSelectFolder->setObjectName(QStringLiteral("mnuSelectFolder"));
    // An empty path makes SelectFolder ask for a folder with the dialog.
    connect(m_mnuSelectFolder, &QAction::triggered, this, [this] { SelectFolder(QString()); });
    m_mnuLapFile = file->addAction(tr("ラップファイル出力(&L)"));
    m_mnuLapFile->setObjectName(QStringLiteral("mnuLapFile"));
    m_mnuLapFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Disabled until a folder is loaded; SelectFolder enables this and the other folder commands.
    m_mnuLapFile->setEnabled(false);
    connect(m_mnuLapFile, &QAction::triggered, this, &frmMain::exportLaps);
    file->addSeparator();
    m_mnuImportCourses = file->addAction(tr("コースの取り込み(&R)..."));
    m_mnuImportCourses->setObjectName(QStringLiteral("mnuImportCourses"));
    m_mnuImportCourses->setEnabled(false);
    connect(m_mnuImportCourses, &QAction::triggered, this, &frmMain::importCourses);
    m_mnuImportEntries = file->addAction(tr("名簿の取り込み(&E)..."));
    m_mnuImportEntries->setObjectName(QStringLiteral("mnuImportEntries"));
    m_mnuImportEntries->setEnabled(false);
    connect(m_mnuImportEntries, &QAction::triggered, this, &frmMain::importEntries);
    file->addSeparator();
    m_mnuStillOut = file->addAction(tr("未帰還者一覧(&O)..."));
    m_mnuStillOut->setObjectName(QStringLiteral("mnuStillOut"));
    m_mnuStillOut->setEnabled(false);
    connect(m_mnuStillOut, &QAction::triggered, this, &frmMain::openStillOut);
    file->addSeparator();
    QAction* quit = file->addAction(tr("終了(&X)"));
    quit->setObjectName(QStringLiteral("mnuQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // Through close(): cards not in a card log yet are asked for first.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    m_mnuConfig = menuBar()->addMenu(tr("設定(&C)"));
    m_mnuConfig->setObjectName(QStringLiteral("mnuConfig"));
    // The whole settings menu, including the helpers' commands added below, stays disabled until a
    // folder is loaded.
    m_mnuConfig->setEnabled(false);
    m_mnuClass = m_mnuConfig->addAction(tr("正解Ｅカード選択(&C)"));
    m_mnuClass->setObjectName(QStringLiteral("mnuClass"));
    connect(m_mnuClass, &QAction::triggered, this, &frmMain::editClasses);
    QMenu* print = menuBar()->addMenu(tr("印刷(&P)"));
    print->setObjectName(QStringLiteral("mnuPrint"));
    m_slipPrinting->addCommands(print, m_mnuConfig, [this] { return selectedRunner(); });
    m_liveResults->addCommands(m_mnuConfig);
    m_sharing->addCommands(m_mnuConfig);
    buildLanguageMenu();
}

void frmMain::buildLanguageMenu()
{
    QMenu* menu = m_mnuConfig->addMenu(tr("言語(&L)"));
    menu->setObjectName(QStringLiteral("mnuLanguage"));
    auto* choices = new QActionGroup(menu);
    // Falls back to the running language when nothing is stored, so the running language starts
    // out checked.
    const QString chosen = ReadSetting(LanguageSetting, m_services.language);
    for (const auto& [language, name] :
         {std::pair{Japanese, tr("日本語")}, std::pair{English, tr("英語")}}) {
        QAction* action = menu->addAction(name);
        action->setObjectName(QStringLiteral("mnuLanguage_") + language);
        action->setCheckable(true);
        action->setChecked(language == chosen);
        choices->addAction(action);
        // The chosen language is only stored here. The status message appears only when it differs
        // from the running language, because the change takes effect at the next start.
        connect(action, &QAction::triggered, this, [this, language = language] {
            if (!WriteSetting(LanguageSetting, QString(), language))
                QMessageBox::warning(this, windowTitle(), tr("言語を記憶できません"));
            else if (language != m_services.language)
                statusBar()->showMessage(tr("言語は次回の起動から切り替わります"), 10'000);
        });
    }
}

void frmMain::buildPanel()
{
    // The reader and the notices of cards waiting stand above the event
    // panel: they matter before any folder is chosen.
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    auto* readerBar = new QHBoxLayout;
    readerBar->addWidget(caption(tr("２５０ユニット"), central));
    // The reader bar sits outside m_picture1, so the reader works even while the event panel is
    // hidden.
    m_ctlEcard250Reader1 = new ctlEcard250Reader(m_station->reader(), central);
    m_ctlEcard250Reader1->setObjectName(QStringLiteral("ctlEcard250Reader1"));
    connect(m_ctlEcard250Reader1, &ctlEcard250Reader::ComPortChanged, this,
            &frmMain::onComPortChanged);
    readerBar->addWidget(m_ctlEcard250Reader1);
    readerBar->addStretch();
    outer->addLayout(readerBar);

    m_picture1 = new QWidget(central);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    auto* layout = new QGridLayout(m_picture1);
    layout->setContentsMargins(0, 0, 0, 0);

    // Left column.
    auto* left = new QVBoxLayout;
    auto* cmdLegvista = new QPushButton(tr("ラップ出力"), m_picture1);
    cmdLegvista->setObjectName(QStringLiteral("cmdLegvista"));
    // The button fires the same action as the menu entry, so both run exportLaps.
    connect(cmdLegvista, &QPushButton::clicked, m_mnuLapFile, &QAction::trigger);
    left->addWidget(cmdLegvista, 0, Qt::AlignLeft);
    auto* count = new QHBoxLayout;
    count->addWidget(caption(tr("読み込みタグ数"), m_picture1));
    m_lblTags = new QLabel(QStringLiteral("0"), m_picture1);
    m_lblTags->setObjectName(QStringLiteral("lblTags"));
    count->addWidget(m_lblTags, 1);
    left->addLayout(count);
    left->addWidget(caption(tr("登録タグ数"), m_picture1));
    m_lstDatabase = new QListWidget(m_picture1);
    m_lstDatabase->setObjectName(QStringLiteral("lstDatabase"));
    connect(m_lstDatabase, &QListWidget::itemDoubleClicked, this, &frmMain::openDatabase);
    left->addWidget(m_lstDatabase, 1);
    left->addWidget(m_liveResults->addressPanel());
    layout->addLayout(left, 0, 0, 4, 1);

    // Right side.
    m_lblTagInfo = new QLabel(m_picture1);
    m_lblTagInfo->setObjectName(QStringLiteral("lblTagInfo"));
    m_lblTagInfo->setFrameShape(QFrame::Panel);
    m_lblTagInfo->setFrameShadow(QFrame::Sunken);
    m_lblTagInfo->setMinimumHeight(m_lblTagInfo->fontMetrics().height() * 2);
    // The filter lets a double-click on the last card line open its Ecard information (see
    // eventFilter).
    m_lblTagInfo->installEventFilter(this);
    layout->addWidget(m_lblTagInfo, 0, 1);

    auto* readout = new QHBoxLayout;
    m_pnlReadout = new ReadoutPanel(m_picture1);
    readout->addWidget(m_pnlReadout, 3);
    m_lstReadouts = new QListWidget(m_picture1);
    m_lstReadouts->setObjectName(QStringLiteral("lstReadouts"));
    m_lstReadouts->setToolTip(tr("最近の読み取り（クリックでＥカード情報）"));
    connect(m_lstReadouts, &QListWidget::itemClicked, this, &frmMain::openLatestReadout);
    readout->addWidget(m_lstReadouts, 2);
    layout->addLayout(readout, 1, 1);

    m_lblUnsaved = new QLabel(central);
    m_lblUnsaved->setObjectName(QStringLiteral("lblUnsaved"));
    m_lblUnsaved->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: rgb(200, 0, 0); font-weight: bold; padding: 4px; }"));
    m_lblUnsaved->setWordWrap(true);
    m_lblUnsaved->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_lblUnsaved->hide();
    m_lblLowBattery = new QLabel(central);
    m_lblLowBattery->setObjectName(QStringLiteral("lblLowBattery"));
    m_lblLowBattery->setStyleSheet(QStringLiteral(
        "QLabel { color: black; background: rgb(255, 200, 0); font-weight: bold; padding: 4px; }"));
    m_lblLowBattery->setWordWrap(true);
    m_lblLowBattery->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_lblLowBattery->setToolTip(tr("クリックで閉じます"));
    m_lblLowBattery->installEventFilter(this);
    m_lblLowBattery->hide();
    outer->addWidget(m_lblUnsaved);
    outer->addWidget(m_lblLowBattery);
    outer->addWidget(m_slipPrinting->warningBar());
    outer->addWidget(m_liveResults->warningBar());

    auto* selector = new QHBoxLayout;
    selector->addWidget(caption(tr("成績"), m_picture1));
    m_cboClass = new QComboBox(m_picture1);
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    m_cboClass->setMinimumContentsLength(16);
    // Every index change rebuilds the grid. Code that changes the index without wanting a rebuild
    // blocks the combo's signals first.
    connect(m_cboClass, &QComboBox::currentIndexChanged, this, &frmMain::RefreshView);
    selector->addWidget(m_cboClass);
    m_chkStayOnClass = new QCheckBox(tr("このクラスに固定"), m_picture1);
    m_chkStayOnClass->setObjectName(QStringLiteral("chkStayOnClass"));
    m_chkStayOnClass->setToolTip(tr("読み取ったカードのクラスに切り替えません"));
    selector->addWidget(m_chkStayOnClass);
    selector->addStretch();
    layout->addLayout(selector, 2, 1);

    m_results = new ResultTableModel(this);
    m_grdResult = new QTableView(m_picture1);
    m_grdResult->setObjectName(QStringLiteral("grdResult"));
    m_grdResult->setModel(m_results);
    connect(m_grdResult, &QTableView::doubleClicked, this, &frmMain::openResultRow);
    setUpGrid(*m_grdResult);
    // Single cells are selected, so RefreshView can restore the operator's column as well as the
    // row.
    m_grdResult->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grdResult->setStyleSheet(QStringLiteral(
        "QTableView { gridline-color: rgb(192, 192, 192);"
        " selection-background-color: rgb(224, 224, 224); selection-color: palette(text); }"
        "QHeaderView::section { background-color: rgb(192, 224, 192);"
        " border: 1px solid rgb(192, 192, 192); padding: 2px; }"));
    for (int column = 0; column < int(std::size(ColumnTwips)); ++column)
        m_grdResult->setColumnWidth(column, twipsToPixels(ColumnTwips[column]));
    // Shown by RefreshView only once a real class is chosen.
    m_grdResult->hide();
    layout->addWidget(m_grdResult, 3, 1);

    m_lstLoadWarnings = new QListWidget(m_picture1);
    m_lstLoadWarnings->setObjectName(QStringLiteral("lstLoadWarnings"));
    // Capped at five text lines so notices do not crowd out the grid.
    m_lstLoadWarnings->setMaximumHeight(m_lstLoadWarnings->fontMetrics().height() * 5);
    m_lstLoadWarnings->hide();
    layout->addWidget(m_lstLoadWarnings, 4, 0, 1, 2);

    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
    outer->addWidget(m_picture1, 1);
    // Before a folder is in use the bars stay as high as their text.
    outer->addStretch(0);
    setCentralWidget(central);
    // Hidden until SelectFolder has loaded a folder.
    m_picture1->hide();

    m_lblDataFolder = new QLabel(this);
    m_lblDataFolder->setObjectName(QStringLiteral("lblDataFolder"));
    m_lblStillOut = new QLabel(this);
    m_lblStillOut->setObjectName(QStringLiteral("lblStillOut"));
    m_lblStillOut->setToolTip(tr("クリックで未帰還者一覧"));
    m_lblStillOut->installEventFilter(this);
    m_lblStillOut->hide();
    statusBar()->addPermanentWidget(m_lblStillOut);
    statusBar()->addPermanentWidget(m_sharing->statusLabel());
    statusBar()->addPermanentWidget(m_lblDataFolder);
    showDataFolder();
}

// Form_Load runs once, at the first show, not at construction. The reader therefore connects only
// after the window is up.
void frmMain::showEvent(QShowEvent* event)
{
    if (!m_formLoaded) {
        m_formLoaded = true;
        Form_Load();
    }
    QMainWindow::showEvent(event);
}

void frmMain::Form_Load()
{
    setWindowTitle(programCaption());
    // The stored port is read as text. If it cannot be read as a number, port 0 is used.
    const auto port = textToInt32(ReadSetting(ComPortSetting, QStringLiteral("1")));
    m_ctlEcard250Reader1->setComPort(port.value_or(0));
    m_ctlEcard250Reader1->Connect();
}

// With an empty path the folder comes from a save dialog on the card log file name; otherwise the
// given path is used as is. After loading, the stranded cards are settled, the views are rebuilt
// and the folder commands are enabled.
void frmMain::SelectFolder(const QString& path)
{
    QString folder = path;
    if (folder.isEmpty()) {
        m_services.folderDialog->setFileName(CardLogFileName);
        // The dialog starts in the current folder if one is loaded, otherwise in the last
        // remembered one.
        QString start = m_state.DataFolder.isEmpty()
                            ? ReadSetting(LatestDataFolderSetting, QString())
                            : m_state.DataFolder;
        // A remembered folder that is gone: the home folder, not wherever
        // the program happened to be started.
        if (!QFileInfo(start).isDir())
            start = QDir::homePath();
        m_services.folderDialog->setDirectory(start);
        const QString chosen = ShowFileDialog(*m_services.folderDialog, FileDialogMode::Save,
                                              tr("データフォルダを選択してください"),
                                              tr("データフォルダ選択  (Ecard.txt)|Ecard.txt"));
        if (chosen.isEmpty())
            return;
        folder = GetFolderName(chosen);
    }
    // A remembered folder may lack its final separator.
    folder = AddPathSep(folder);
    if (!folderIsThere(folder))
        return;

    LoadReport report;
    // Failing to remember the folder is only a warning; the folder is still loaded.
    if (!WriteSetting(LatestDataFolderSetting, QString(), folder))
        report.warn(tr("設定"), 0, tr("データフォルダを記憶できません"));
    const LoadReport loaded = m_station->loadFolder(folder, m_services.programFolder);
    report.warnings.append(loaded.warnings);
    report.errors.append(loaded.errors);
    // Must follow loadFolder: only then does the desk know which cards the new folder has not
    // taken.
    settleStrandedCards();
    showLastCard();

    RefreshClass();
    RefreshView();
    refreshDatabaseList();
    m_lblTags->setText(QString::number(m_state.Runners.size()));
    m_mnuConfig->setEnabled(true);
    m_mnuLapFile->setEnabled(true);
    m_mnuImportCourses->setEnabled(true);
    m_mnuImportEntries->setEnabled(true);
    m_mnuStillOut->setEnabled(true);
    m_picture1->show();
    showDataFolder();
    showLoadReport(report);
    // The station is told last, after the window already shows the new folder.
    m_station->folderReady();
}

// Returns true if the folder exists or was just created. The question defaults to No, so pressing
// Enter does not create a folder. mkpath also creates any missing parent folders.
bool frmMain::folderIsThere(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const auto answer =
        QMessageBox::question(this, tr("データフォルダの選択"),
                              tr("データフォルダ %1 がありません。\n作成しますか？").arg(folder),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;
    if (QDir().mkpath(folder))
        return true;
    QMessageBox::warning(this, tr("データフォルダの選択"),
                         tr("データフォルダ %1 を作成できません").arg(folder));
    return false;
}

void frmMain::showDataFolder()
{
    // The folder is shown only while a card log is open, otherwise "not selected".
    const QString folder = m_state.CardLog ? m_state.DataFolder : QString();
    m_lblDataFolder->setText(
        tr("データフォルダ: %1")
            .arg(folder.isEmpty() ? tr("（未選択）") : GetFileName(folder.chopped(1))));
    m_lblDataFolder->setToolTip(folder);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    FinishDesk& desk = m_station->desk();
    // Retried first so that cards that can be written now are not counted.
    desk.retry();
    const qsizetype waiting = desk.pendingCount() + desk.heldCount();
    // Both pending cards (not yet written) and held cards (waiting for a folder) are counted; with
    // none the window closes normally.
    if (waiting == 0) {
        QMainWindow::closeEvent(event);
        return;
    }
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    tr("カード %1 枚がまだカードログ (Ecard.txt) に保存されていません。\n"
                       "このまま終了すると、これらのカードは失われます。")
                        .arg(waiting),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("unsavedCardsOnClose"));
    // Held cards need a folder to be saved, so that hint is given; otherwise the last write error
    // explains why saving failed.
    box.setInformativeText(desk.heldCount() == 0 ? desk.lastError()
                                                 : tr("データフォルダを選ぶと保存されます。"));
    QPushButton* keep = box.addButton(tr("終了しない"), QMessageBox::RejectRole);
    QPushButton* saveElsewhere =
        box.addButton(tr("別のファイルに保存して終了..."), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(tr("保存せずに終了"), QMessageBox::DestructiveRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    // The window closes only when the operator discards the cards, or saves them elsewhere and the
    // save succeeds. A cancelled or failed save keeps the window open, as does "keep".
    if (box.clickedButton() == discard ||
        (box.clickedButton() == saveElsewhere && saveCardsElsewhere(desk.unsavedLines())))
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

void frmMain::settleStrandedCards()
{
    // Cards the folder left behind could not take stay that folder's until
    // the operator says otherwise; this folder's cards are written at once.
    FinishDesk& desk = m_station->desk();
    const QStringList stranded = desk.strandedLines();
    if (stranded.isEmpty())
        return;
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    tr("前のデータフォルダの Ecard.txt に保存できていないカードが %1 枚あります。")
                        .arg(stranded.size()),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("strandedCards"));
    box.setInformativeText(
        tr("このフォルダの Ecard.txt に書き込むか、別のファイルに保存できます。"
           "どちらも選ばなければ、前のフォルダへの保存を 10 秒ごとに試し続けます。\n%1")
            .arg(desk.lastError()));
    QPushButton* here = box.addButton(tr("このフォルダに書き込む"), QMessageBox::AcceptRole);
    QPushButton* elsewhere = box.addButton(tr("別のファイルに保存..."), QMessageBox::ActionRole);
    QPushButton* keep = box.addButton(tr("前のフォルダに保存を続ける"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    // Writing elsewhere drops the cards from the desk only when the save succeeded. "Keep" and
    // closing the box change nothing, so the desk keeps retrying the old folder.
    if (box.clickedButton() == here)
        desk.fileStrandedHere();
    else if (box.clickedButton() == elsewhere && saveCardsElsewhere(stranded))
        desk.dropStranded();
}

// Returns false when the dialog is cancelled or the write fails, so callers keep the cards. The
// lines are passed to appendTextLines for the chosen file.
bool frmMain::saveCardsElsewhere(const QStringList& lines)
{
    FileDialog& dialog = *m_services.saveDialog;
    dialog.setFileName(QStringLiteral("Ecard-unsaved.txt"));
    dialog.setDirectory(QDir::homePath());
    const QString path =
        ShowFileDialog(dialog, FileDialogMode::Save, tr("保存できていないカードの保存"),
                       tr("カードログ (*.txt)|*.txt"));
    if (path.isEmpty())
        return false;
    QString error;
    if (!appendTextLines(path, lines, QString(), &error)) {
        QMessageBox::warning(this, windowTitle(), tr("カードを保存できません: %1").arg(error));
        return false;
    }
    return true;
}

void frmMain::refreshDatabaseList()
{
    // Latest loaded first; entry k is NameFiles record (count - k).
    m_lstDatabase->clear();
    // Walks NameFiles backwards. With three files, row 0 shows NameFiles[2] and row 2 shows
    // NameFiles[0].
    for (qsizetype i = m_state.NameFiles.size() - 1; i >= 0; --i) {
        const auto& file = m_state.NameFiles[i];
        m_lstDatabase->addItem(QString::number(file->DataCount) + QStringLiteral(" - ") +
                               GetFileName(file->FileName));
    }
}

void frmMain::showLoadReport(const LoadReport& report)
{
    m_lstLoadWarnings->clear();
    // Errors are listed before warnings and marked as unreadable; with neither, the list is
    // hidden.
    for (const auto& error : report.errors)
        m_lstLoadWarnings->addItem(tr("読み込めません: %1").arg(error.text()));
    for (const auto& warning : report.warnings)
        m_lstLoadWarnings->addItem(warning.text());
    m_lstLoadWarnings->setVisible(m_lstLoadWarnings->count() > 0);
}

void frmMain::RefreshClass()
{
    {
        // Blocked so that clearing and refilling the combo does not rebuild the grid once per
        // item. The single RefreshView after the block ends does that.
        const QSignalBlocker quiet(m_cboClass);
        m_cboClass->clear();
        // Index 0 is a placeholder, not a class. RefreshView, selectedRunner and showClassOf all
        // treat index 0 or less as "no class".
        m_cboClass->addItem(tr("選択してください"));
        m_state.Classes.forEach([this](const std::shared_ptr<clsClassData>& classData) {
            m_cboClass->addItem(classData->ClassName);
        });
        m_cboClass->setCurrentIndex(0);
    }
    RefreshView();
}

void frmMain::RefreshView()
{
    // The same class shown again (after a card) keeps where the operator was.
    const QString shownClass = m_grdResult->isVisible() ? m_shownClass : QString();
    // Selection, column and scroll position are read before the model is cleared, because clearing
    // it loses them.
    const auto selected = m_results->runnerAt(m_grdResult->currentIndex().row());
    // With no current cell the column is -1, and this turns it into column 0.
    const int column = std::max(0, m_grdResult->currentIndex().column());
    const int scrolled = m_grdResult->verticalScrollBar()->value();

    m_grdResult->hide();
    m_results->showResultSet(nullptr);
    m_shownClass.clear();
    if (m_cboClass->currentIndex() <= 0)
        return;
    const auto* classData = m_state.Classes.Find(m_cboClass->currentText());
    if (!classData)
        return;
    // Ranked as it was filed.
    m_results->showResultSet((*classData)->ResultSet().get());
    m_shownClass = (*classData)->ClassName;
    m_grdResult->show();
    // The selected runner is found again by identity, so it stays selected even if the new ranking
    // moved it to another row.
    if (shownClass == m_shownClass) {
        const int row = m_results->rowOf(selected);
        if (row >= 0)
            m_grdResult->setCurrentIndex(m_results->index(row, column));
        m_grdResult->verticalScrollBar()->setValue(scrolled);
    }
}

// Returns a reference into the desk's last arrival, so it stays valid only while that arrival is
// unchanged.
const std::shared_ptr<clsRunnerData>& frmMain::LastRunner() const
{
    return m_station->desk().lastArrival().runner;
}

void frmMain::showArrivals(const QList<CardArrival>& arrivals)
{
    // Only the first arrival decides whether the grid follows the card's class and whether the
    // readout is shown.
    const CardArrival& arrival = arrivals.front();
    const bool readHere = arrival.origin == CardArrival::Origin::Reader;
    // The grid is made once per card, in the class it is to show.
    const bool following = readHere && arrival.filed() && showClassOf(*arrival.runner);
    if (std::any_of(arrivals.cbegin(), arrivals.cend(),
                    [](const CardArrival& arrival) { return arrival.changesResults(); }))
        RefreshView();
    // Done after the refresh, so the model already holds the runner's row.
    if (following)
        selectRunner(arrival.runner);
    m_lblTags->setText(QString::number(m_state.Runners.size()));
    showStillOutCount();
    // Cards from other stations update the counts but get no beep, readout or last card line.
    if (!readHere)
        return;
    // Read here: the runner at the desk is told.
    showReadout(arrival);
    showLastCard();
    if (arrival.lowBattery)
        noteLowBattery(*arrival.runner);
}

// A card that needs a word with the runner gets its own beep. The readout is also put at the top
// of the recent list, and older items past LatestReadouts are deleted.
void frmMain::showReadout(const CardArrival& arrival)
{
    const Readout readout = describeReadout(arrival);
    m_services.beeper->beep(readout.needsWord() ? Beeper::Sound::NeedsWord : Beeper::Sound::Clean);
    m_pnlReadout->showReadout(readout);

    const QString time = toQDateTime(arrival.runner->TagData()->ReadTime).toString(u"HH:mm:ss");
    QStringList text = {time, readout.name, readout.className, readout.result};
    // Empty parts are dropped so the join leaves no double gaps; with no class, the line is "time
    // name  result".
    text.removeAll(QString());
    auto* item = new QListWidgetItem(text.join(QStringLiteral("  ")));
    item->setBackground(ReadoutPanel::verdictColor(readout.verdict));
    item->setForeground(ReadoutPanel::textColor(readout.verdict));
    item->setToolTip(readoutWords(readout));
    // The runner pointer is stored with the item so a click can open its Ecard information later.
    item->setData(Qt::UserRole, QVariant::fromValue(arrival.runner));
    m_lstReadouts->insertItem(0, item);
    while (m_lstReadouts->count() > LatestReadouts)
        delete m_lstReadouts->takeItem(m_lstReadouts->count() - 1);
}

bool frmMain::showClassOf(const clsRunnerData& runner)
{
    if (m_chkStayOnClass->isChecked())
        return false;
    const int index = m_cboClass->findText(runner.ClassName());
    // findText gives -1 when the class is not listed and 0 for the placeholder; both leave the
    // combo unchanged.
    if (index <= 0)
        return false;
    // Shown by the refresh that follows.
    const QSignalBlocker quiet(m_cboClass);
    m_cboClass->setCurrentIndex(index);
    return true;
}

void frmMain::selectRunner(const std::shared_ptr<clsRunnerData>& runner)
{
    const int row = m_results->rowOf(runner);
    if (row < 0)
        return;
    m_grdResult->setCurrentIndex(m_results->index(row, 0));
    // Centred so the new card's row is visible right away.
    m_grdResult->scrollTo(m_results->index(row, 0), QAbstractItemView::PositionAtCenter);
}

void frmMain::openLatestReadout(QListWidgetItem* item)
{
    if (const auto runner = item->data(Qt::UserRole).value<std::shared_ptr<clsRunnerData>>())
        showEcardInfo(runner);
}

void frmMain::showStillOutCount()
{
    const qsizetype count = m_station->desk().stillOutCount();
    m_lblStillOut->setText(tr("未帰還 %1").arg(count));
    // The count is kept current, but the label shows only while a card log is open.
    m_lblStillOut->setVisible(m_state.CardLog.has_value());
}

void frmMain::openStillOut()
{
    // Created once and reused. It is modeless, so it is raised and activated on each request.
    if (!m_stillOut)
        m_stillOut = new frmStillOut(m_station->desk(), *m_services.saveDialog, this);
    m_stillOut->show();
    m_stillOut->raise();
    m_stillOut->activateWindow();
}

namespace {

QString cardSummary(const clsRunnerData& runner)
{
    return u'(' + runner.EcardNo() + QStringLiteral(")   ") + runner.RunnerName() +
           QStringLiteral("   ") + runner.ClassName() + QStringLiteral("    ") + runner.Result();
}

} // namespace

void frmMain::showLastCard()
{
    const CardArrival& last = m_station->desk().lastArrival();
    QString text = last.runner ? cardSummary(*last.runner) : QString();
    // A repeat read adds the time the card was first read, in hours and minutes.
    if (last.runner && last.kind == CardArrival::Kind::Repeat) {
        const QTime firstRead = toQDateTime(last.runner->TagData()->ReadTime).time();
        text += QStringLiteral("   ") + tr("読取済 %1").arg(firstRead.toString(u"HH:mm"));
    }
    m_lblTagInfo->setText(text);
}

void frmMain::noteLowBattery(const clsRunnerData& runner)
{
    // Stays until the operator has seen it: the runner is to be told.
    m_lowBatteryCards.append(cardSummary(runner));
    m_lblLowBattery->setText(tr("電池残量が少ないカードです（交換をお勧めください）") + u'\n' +
                             m_lowBatteryCards.join(u'\n'));
    m_lblLowBattery->show();
}

void frmMain::sharedClassesTaken()
{
    // The operator stays with the class shown when it is still there.
    const QString shown = m_cboClass->currentText();
    // RefreshClass resets the combo to the placeholder. Setting the index afterwards is not
    // blocked, so it rebuilds the grid for the class found again.
    RefreshClass();
    if (const int index = m_cboClass->findText(shown); index > 0)
        m_cboClass->setCurrentIndex(index);
}

void frmMain::showNotice(const QString& text)
{
    // Notices go to the load warnings list, which is shown even if it was hidden.
    m_lstLoadWarnings->addItem(text);
    m_lstLoadWarnings->scrollToBottom();
    m_lstLoadWarnings->show();
}

void frmMain::editClasses()
{
    frmClass editor(
        m_state,
        [this](ClassCollection classes) { m_station->desk().takeClasses(std::move(classes)); },
        this);
    // The station is told only when the editor is accepted. The combo and grid are rebuilt either
    // way, because takeClasses may already have run.
    if (editor.exec() == QDialog::Accepted)
        m_station->classesSaved();
    RefreshClass();
    RefreshView();
}

void frmMain::nameStored(const clsRunnerData& runner)
{
    m_station->nameStored(runner);
    namesChanged();
}

void frmMain::namesChanged()
{
    RefreshView();
    // The last card's runner may be the one renamed: told by its new name.
    const CardArrival& last = m_station->desk().lastArrival();
    if (!last.runner)
        return;
    showLastCard();
    // The readout panel is redrawn only when the last card was read here, since only then is it
    // showing that card.
    if (last.origin == CardArrival::Origin::Reader)
        m_pnlReadout->showReadout(describeReadout(last));
}

// Uses the save dialog object in open mode, starting in the data folder. Returns nothing when
// cancelled or when the file cannot be opened; the open error is shown first.
std::optional<QByteArray> frmMain::chooseIofFile(const QString& title)
{
    FileDialog& dialog = *m_services.saveDialog;
    dialog.setFileName(QString());
    dialog.setDirectory(m_state.DataFolder);
    const QString path =
        ShowFileDialog(dialog, FileDialogMode::Open, title, tr("IOF XML 3.0 (*.xml)|*.xml"));
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, title, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

void frmMain::importCourses()
{
    const QString title = tr("コースの取り込み");
    const auto bytes = chooseIofFile(title);
    if (!bytes)
        return;
    QString error;
    auto data = readIofCourseData(*bytes, &error);
    // With no data the parser's error is shown; parsed data with no races gets its own message.
    if (!data || data->races.empty()) {
        QMessageBox::warning(this, title, data ? tr("レースがありません") : error);
        return;
    }
    frmImportCourses preview(std::move(*data), m_state.Classes, this);
    if (preview.exec() != QDialog::Accepted)
        return;
    const QString text = preview.classText();
    // Names the code page cannot hold were left out of the import.
    if (!writeClassFile(m_state.DataFolder, encodeAnsi(text), {}, &error)) {
        QMessageBox::warning(this, title, tr("Class.txt を保存できません: %1").arg(error));
        return;
    }
    // Every runner is filed again by the new courses, as after the class editor.
    LoadReport report;
    // The desk takes the text that was written, so the loaded classes match Class.txt.
    m_station->desk().takeClassText(text, report);
    RefreshClass();
    RefreshView();
    m_station->classesSaved();
    statusBar()->showMessage(tr("%1 クラスを取り込みました").arg(preview.classCount()), 10'000);
}

void frmMain::importEntries()
{
    const QString title = tr("名簿の取り込み");
    const auto bytes = chooseIofFile(title);
    if (!bytes)
        return;
    QString error;
    const auto entries = readIofEntries(*bytes, &error);
    if (!entries) {
        QMessageBox::warning(this, title, error);
        return;
    }
    // The count of parsed entries goes to the preview alongside what importEntries made of them.
    frmImportEntries preview(vantrell::importEntries(*entries), int(entries->size()),
                             m_state.DataFolder, this);
    if (preview.exec() != QDialog::Accepted)
        return;
    if (!writeEntryDatabase(preview.databasePath(), preview.entryImport().text, &error)) {
        QMessageBox::warning(this, title, error);
        return;
    }
    // Loaded as every name database is: listed, and its names joined to the cards.
    SelectFolder(m_state.DataFolder);
    statusBar()->showMessage(tr("%1 に %2 人を書き込みました")
                                 .arg(GetFileName(preview.databasePath()))
                                 .arg(preview.entryImport().written),
                             10'000);
}

void frmMain::exportLaps()
{
    try {
        const QString saved =
            exportLapFile(*m_services.lapComponents, m_state, *m_services.saveDialog, windowTitle(),
                          currentDateTime());
        // An empty path means nothing was saved, so no message is shown.
        if (!saved.isEmpty())
            statusBar()->showMessage(tr("保存しました: %1").arg(saved), 10'000);
    } catch (const LapComponentError& error) {
        QMessageBox::warning(this, tr("ラップファイル出力"), error.message());
    }
}

// Grid rows are 0-based and result set positions 1-based: row 0 is Item(1). The bounds check
// returns null for no current cell or a row past Count.
std::shared_ptr<clsRunnerData> frmMain::selectedRunner() const
{
    if (m_cboClass->currentIndex() <= 0)
        return nullptr;
    const auto* classData = m_state.Classes.Find(m_cboClass->currentText());
    const int row = m_grdResult->currentIndex().row();
    if (!classData || row < 0 || row >= (*classData)->ResultSet()->Count())
        return nullptr;
    return (*classData)->ResultSet()->Item(row + 1);
}

void frmMain::openResultRow()
{
    if (const auto runner = selectedRunner())
        showEcardInfo(runner);
}

void frmMain::openDatabase()
{
    const int entry = m_lstDatabase->currentRow();
    if (entry < 0)
        return;
    // The list shows the last loaded file first.
    frmDatabase database(
        m_state, [this](const clsRunnerData& runner) { nameStored(runner); }, this);
    // Maps the reversed list row back to NameFiles: with three files, row 0 opens NameFiles[2].
    database.setFileData(m_state.NameFiles[m_lstDatabase->count() - 1 - entry]);
    database.setSlipPrinting([this](const auto& shown) { m_slipPrinting->print(shown); });
    database.exec();
}

void frmMain::showEcardInfo(const std::shared_ptr<clsRunnerData>& runner)
{
    frmEcardInfo info(
        m_state, [this](const clsRunnerData& runner) { nameStored(runner); }, this);
    info.setRunnerData(runner);
    info.setSlipPrinting([this](const auto& shown) { m_slipPrinting->print(shown); });
    // Withdrawal goes through the desk, which reports success and fills the error text otherwise.
    info.setWithdrawal([this](qint32 card, bool withdrawn, QString* error) {
        return m_station->desk().markWithdrawn(card, withdrawn, error);
    });
    info.exec();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lblTagInfo && event->type() == QEvent::MouseButtonDblClick && LastRunner())
        showEcardInfo(LastRunner());
    if (watched == m_lblStillOut && event->type() == QEvent::MouseButtonPress)
        openStillOut();
    if (watched == m_lblLowBattery && event->type() == QEvent::MouseButtonPress) {
        m_lowBatteryCards.clear();
        m_lblLowBattery->hide();
    }
    // Every event is still passed to the base class, so watched labels keep their normal handling.
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::onComPortChanged(int port)
{
    // The port chosen in the reader control becomes the one Form_Load reads at the next start.
    WriteSetting(ComPortSetting, QStringLiteral("1"), QString::number(port));
}

void frmMain::showUnsavedCards()
{
    const FinishDesk& desk = m_station->desk();
    const qsizetype pending = desk.pendingCount();
    QStringList text;
    // Held and pending cards each get their own line; with neither, the label is hidden.
    if (desk.heldCount() > 0)
        text.append(tr("データフォルダが選ばれていないため、保存待ちのカードが %1 枚あります"
                       "（フォルダを選ぶと保存します）")
                        .arg(desk.heldCount()));
    if (pending > 0)
        text.append(tr("Ecard.txt に保存できていないカードが %1 枚あります"
                       "（10 秒ごとに再試行します）: %2")
                        .arg(pending)
                        .arg(desk.lastError()));
    m_lblUnsaved->setText(text.join(u'\n'));
    m_lblUnsaved->setVisible(!text.isEmpty());
}

} // namespace vantrell
