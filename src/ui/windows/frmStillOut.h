#pragma once

#include "desk/FinishDesk.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QSortFilterProxyModel;
class QTableView;

namespace vantrell {

class FileDialog;
class StillOutModel;

// The runners still in the forest, following every card: filtered by class
// and club, printed, saved as CSV, and marked as not starting ("棄権") or
// back. Stays open beside the main window.
class frmStillOut : public QDialog
{
    Q_OBJECT

public:
    frmStillOut(FinishDesk& desk, FileDialog& saveDialog, QWidget* parent = nullptr);

    // The rows shown (filters applied), tab-separated: card, name, club, class.
    QStringList shownRows() const;

private:
    void reload();
    void cardsHandled(const QList<CardArrival>& arrivals);
    void fillFilters();
    void applyFilters();
    void toggleWithdrawn();
    void printList();
    void saveCsv();
    void showCount();

    FinishDesk& m_desk;
    FileDialog& m_saveDialog;
    StillOutModel* m_model = nullptr;
    QSortFilterProxyModel* m_filter = nullptr;
    QTableView* m_table = nullptr;
    QComboBox* m_cboClass = nullptr;
    QComboBox* m_cboClub = nullptr;
    QLabel* m_lblCount = nullptr;
};

} // namespace vantrell
