#pragma once

#include "lap/LapComponent.h"
#include "model/ProgramState.h"
#include "print/SlipQueue.h"
#include "share/SharedCard.h"
#include "storage/CardLogWriter.h"
#include "storage/FileDialog.h"
#include "storage/LoadReport.h"
#include "ui/main/Beeper.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QTableView;
class QTimer;

namespace vantrell {

class LiveResults;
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
    // Where split slips print; empty: as the [Print] settings say.
    SlipQueue::PrinterFactory slipPrinter;
    // Serve live results on this port whatever the [Live] settings say.
    std::optional<quint16> servePort;
};

// The main window: the reader strip, the counters, the name databases, the
// last card read and the ranking of the chosen class. Cards arriving from the
// reader are logged to the data folder, filed and shown at once.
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
    // The runner of the last card read; none before the first card.
    const std::shared_ptr<clsRunnerData>& LastRunner() const { return m_lastRunner; }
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

    void onReadTag(std::shared_ptr<clsEcardTagData> card);
    // Logs and files a new card; false for a repeat.
    bool fileCard(const std::shared_ptr<clsRunnerData>& runner);
    // The same for several cards, their lines in one write; the ones filed.
    std::vector<std::shared_ptr<clsRunnerData>>
    fileCards(const std::vector<std::shared_ptr<clsRunnerData>>& runners);
    void fileHeldCards();
    // Cards other stations read, as the shared server hands them over.
    void fileSharedCards(const QList<SharedCard>& cards);
    // After a load: the last card's runner as filed in this folder, if it is there.
    void resolveLastRunner();
    // The runner filed for this card's first reading; none when it was not filed.
    std::shared_ptr<clsRunnerData> filedRunnerOf(const clsEcardTagData& card) const;
    void showLastCard();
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
    // Names or classes were edited: everything shown follows.
    void resultsEdited();
    void nameStored(const clsRunnerData& runner);
    // Another station's class list replaced this one's.
    void sharedClassesTaken();
    // Listed under the results, where load warnings are: never a box.
    void showNotice(const QString& text);
    // The runner of the result grid's current row; none without one.
    std::shared_ptr<clsRunnerData> selectedRunner() const;
    void openDatabase();
    void showEcardInfo(const std::shared_ptr<clsRunnerData>& runner);
    void retryCardLog();
    void showUnsavedCards();
    void showDataFolder();
    // A folder that is not there is created if the operator wants it.
    bool folderIsThere(const QString& folder);
    // Writes card lines to a file the operator chooses; false when not written.
    bool saveCardsElsewhere(const QStringList& lines);
    // After a folder switch: the cards the folder left could not take are
    // written here, to a file, or kept for that folder, as the operator says.
    void settleStrandedCards();
    QStringList unsavedCardLines() const;
    void showLoadReport(const LoadReport& report);
    void refreshDatabaseList();

    ProgramState& m_state;
    MainWindowServices m_services;
    CardLogWriter m_cardLog;
    std::shared_ptr<clsRunnerData> m_lastRunner;
    // The last card was read before: m_lastRunner is its first reading.
    bool m_lastIsRepeat = false;
    // Cards read while no data folder was in use, in reading order.
    std::vector<std::shared_ptr<clsEcardTagData>> m_heldCards;
    bool m_formLoaded = false;

    QAction* m_mnuSelectFolder = nullptr;
    QAction* m_mnuLapFile = nullptr;
    QAction* m_mnuImportCourses = nullptr;
    QAction* m_mnuImportEntries = nullptr;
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
    // Summaries of the low-battery cards the operator has not dismissed yet.
    QStringList m_lowBatteryCards;
    QComboBox* m_cboClass = nullptr;
    QTableView* m_grdResult = nullptr;
    ResultTableModel* m_results = nullptr;
    QString m_shownClass;
    QListWidget* m_lstLoadWarnings = nullptr;
    QTimer* m_retryTimer = nullptr;
    SlipPrinting* m_slipPrinting = nullptr;
    LiveResults* m_liveResults = nullptr;
    StationSharing* m_sharing = nullptr;
};

} // namespace vantrell
