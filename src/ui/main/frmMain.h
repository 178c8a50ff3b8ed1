#pragma once

#include "desk/FinishStation.h"
#include "lap/LapComponent.h"
#include "model/ProgramState.h"
#include "storage/FileDialog.h"
#include "storage/LoadReport.h"
#include "ui/main/Beeper.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QListWidgetItem;
class QLabel;
class QListWidget;
class QTableView;
class QTimer;

namespace vantrell {

class LiveResults;
class ReadoutPanel;
class frmStillOut;
class StationSharing;
class ResultTableModel;
class SlipPrinting;
class ctlEcard250Reader;

// What the main window uses of the platform; each part left empty gets the
// real one (file chooser, tone, the program's own folder).
struct MainWindowServices
{
    std::unique_ptr<FileDialog> folderDialog;
    std::unique_ptr<FileDialog> saveDialog;
    std::unique_ptr<Beeper> beeper;
    QString programFolder;
    std::optional<LapComponentRegistry> lapComponents;
    // The interface language the program runs in ("ja" or "en").
    QString language = QStringLiteral("ja");
    // The reading unit, printers and ports of the station.
    StationServices station;
};

// The main window: the reader strip, the counters, the name databases, the
// last card read and the ranking of the chosen class. It shows what the
// finish desk below it decided for each card, and asks the operator what
// only the operator can say.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(ProgramState& state, MainWindowServices services = {},
                     QWidget* parent = nullptr);
    ~frmMain() override;

    // Takes a data folder into use and loads it; an empty path asks the user.
    void SelectFolder(const QString& path);
    // Refills the class selector, back at "選択してください".
    void RefreshClass();
    // Shows the ranking of the selected class; hides the grid without one.
    void RefreshView();

    ctlEcard250Reader* reader() const { return m_ctlEcard250Reader1; }
    FinishStation& station() const { return *m_station; }
    // The runner of the last card read; none before the first card.
    const std::shared_ptr<clsRunnerData>& LastRunner() const;
    SlipPrinting& slipPrinting() const { return *m_slipPrinting; }
    LiveResults& liveResults() const { return *m_liveResults; }
    StationSharing& stationSharing() const { return *m_sharing; }

protected:
    void showEvent(QShowEvent* event) override;
    // Cards that are not in a card log yet are never dropped without a word.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildLanguageMenu();
    void buildPanel();
    // The load step, run once before the window is first shown.
    void Form_Load();

    // What the desk decided for cards read here or elsewhere.
    void showArrivals(const QList<CardArrival>& arrivals);
    void showLastCard();
    // The readout panel, the latest readouts and the class grid, for a card
    // read here.
    void showReadout(const CardArrival& arrival);
    // Chooses the runner's class for the grid, unless the operator stays on
    // the class shown; false when the grid stays.
    bool showClassOf(const clsRunnerData& runner);
    void selectRunner(const std::shared_ptr<clsRunnerData>& runner);
    void openLatestReadout(QListWidgetItem* item);
    void showStillOutCount();
    void openStillOut();
    void noteLowBattery(const clsRunnerData& runner);
    void onComPortChanged(int port);
    void editClasses();
    void exportLaps();
    // Classes from a course-setting program's courses, names from an entry
    // system's list, each after a preview.
    void importCourses();
    void importEntries();
    // The bytes of an IOF XML file the operator chooses; none when cancelled.
    std::optional<QByteArray> chooseIofFile(const QString& title);
    void openResultRow();
    void nameStored(const clsRunnerData& runner);
    // Names changed here or at another station: shown everywhere.
    void namesChanged();
    // Another station's class list replaced this one's.
    void sharedClassesTaken();
    // Listed under the results, where load warnings are: never a box.
    void showNotice(const QString& text);
    // The runner of the result grid's current row; none without one.
    std::shared_ptr<clsRunnerData> selectedRunner() const;
    void openDatabase();
    void showEcardInfo(const std::shared_ptr<clsRunnerData>& runner);
    void showUnsavedCards();
    void showDataFolder();
    // A folder that is not there is created if the operator wants it.
    bool folderIsThere(const QString& folder);
    // Writes card lines to a file the operator chooses; false when not written.
    bool saveCardsElsewhere(const QStringList& lines);
    // After a folder switch: the cards the folder left could not take are
    // written here, to a file, or kept for that folder, as the operator says.
    void settleStrandedCards();
    void showLoadReport(const LoadReport& report);
    void refreshDatabaseList();

    ProgramState& m_state;
    MainWindowServices m_services;
    // First among the window's children: it goes before what shows it.
    FinishStation* m_station = nullptr;
    bool m_formLoaded = false;

    QAction* m_mnuSelectFolder = nullptr;
    QAction* m_mnuLapFile = nullptr;
    QAction* m_mnuImportCourses = nullptr;
    QAction* m_mnuImportEntries = nullptr;
    QAction* m_mnuStillOut = nullptr;
    QAction* m_mnuClass = nullptr;
    QMenu* m_mnuConfig = nullptr;
    QWidget* m_picture1 = nullptr;
    ctlEcard250Reader* m_ctlEcard250Reader1 = nullptr;
    QLabel* m_lblTags = nullptr;
    QListWidget* m_lstDatabase = nullptr;
    QLabel* m_lblTagInfo = nullptr;
    QLabel* m_lblUnsaved = nullptr;
    QLabel* m_lblLowBattery = nullptr;
    QLabel* m_lblDataFolder = nullptr;
    ReadoutPanel* m_pnlReadout = nullptr;
    // The last readouts, newest first, each holding its runner.
    QListWidget* m_lstReadouts = nullptr;
    QCheckBox* m_chkStayOnClass = nullptr;
    QLabel* m_lblStillOut = nullptr;
    frmStillOut* m_stillOut = nullptr;
    // Summaries of the low-battery cards the operator has not dismissed yet.
    QStringList m_lowBatteryCards;
    QComboBox* m_cboClass = nullptr;
    QTableView* m_grdResult = nullptr;
    ResultTableModel* m_results = nullptr;
    QString m_shownClass;
    QListWidget* m_lstLoadWarnings = nullptr;
    SlipPrinting* m_slipPrinting = nullptr;
    LiveResults* m_liveResults = nullptr;
    StationSharing* m_sharing = nullptr;
};

} // namespace vantrell
