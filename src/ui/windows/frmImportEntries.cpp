/*
 * Lets the user choose which of the ten database files the imported entries go to and shows how
 * many entries will be written, with the import's notes. Each file already present is labelled as
 * being replaced, and the first absent file is chosen at the start. OK asks again before an
 * existing file is replaced.
 */
#include "ui/windows/frmImportEntries.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QListWidget>
#include <QMessageBox>

namespace vantrell {

namespace {

constexpr int DatabaseCount = 10; // Database.csv, Database1.csv ... Database9.csv

} // namespace

frmImportEntries::frmImportEntries(EntryImport import, int entries, const QString& dataFolder,
                                   QWidget* parent)
    : QDialog(parent), m_import(std::move(import)), m_dataFolder(dataFolder)
{
    setWindowTitle(tr("名簿の取り込み"));
    m_cboDatabase = new QComboBox(this);
    m_cboDatabase->setObjectName(QStringLiteral("cboDatabase"));
    int firstFree = -1;
    for (int number = 0; number < DatabaseCount; ++number) {
        // The path is the folder string joined straight to the file name.
        const bool there = QFileInfo::exists(m_dataFolder + databaseFileName(number));
        m_cboDatabase->addItem(there ? tr("%1（あり、置き換え）").arg(databaseFileName(number))
                                     : databaseFileName(number));
        if (!there && firstFree < 0)
            firstFree = number;
    }
    // When every file already exists, firstFree stays -1 and the first file is chosen.
    m_cboDatabase->setCurrentIndex(std::max(0, firstFree));
    auto* preview = new QListWidget(this);
    preview->setObjectName(QStringLiteral("lstPreview"));
    preview->addItem(tr("%1 人のうち %2 人を書き込みます").arg(entries).arg(m_import.written));
    preview->addItems(m_import.notes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Goes to the overridden accept, which asks before replacing a file.
    connect(buttons, &QDialogButtonBox::accepted, this, &frmImportEntries::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(tr("名簿ファイル"), m_cboDatabase);
    form->addRow(preview);
    form->addRow(buttons);
    resize(560, 420);
}

QString frmImportEntries::databasePath() const
{
    // The list position is the database number, since the items were added in order from 0.
    return m_dataFolder + databaseFileName(m_cboDatabase->currentIndex());
}

void frmImportEntries::accept()
{
    // An existing file is replaced only on Yes; No is the default, and any other answer leaves the
    // window open so another file can be chosen.
    if (QFileInfo::exists(databasePath()) &&
        QMessageBox::question(
            this, windowTitle(), tr("%1 はすでにあります。置き換えますか？").arg(databasePath()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    QDialog::accept();
}

} // namespace vantrell
