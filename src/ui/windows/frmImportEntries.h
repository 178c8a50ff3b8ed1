#pragma once

#include "storage/EntryImport.h"

#include <QDialog>

class QComboBox;
class QListWidget;

namespace vantrell {

// An entry system's list before it becomes a name database: which of the
// data folder's databases it becomes, and what is changed or left out.
class frmImportEntries : public QDialog
{
    Q_OBJECT

public:
    frmImportEntries(EntryImport import, int entries, const QString& dataFolder,
                     QWidget* parent = nullptr);

    const EntryImport& entryImport() const { return m_import; }
    // The database's path; after OK, the one to write.
    QString databasePath() const;

    // Asks before a database that is there is replaced.
    void accept() override;

private:
    EntryImport m_import;
    QString m_dataFolder;
    QComboBox* m_cboDatabase = nullptr;
};

} // namespace vantrell
