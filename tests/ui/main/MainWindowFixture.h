#pragma once

#include "model/ProgramState.h"
#include "reader/SerialPortNames.h"
#include "storage/Registry.h"
#include "storage/TextFile.h"
#include "support/CountingBeeper.h"
#include "support/ScriptedFileDialog.h"
#include "support/TempFolder.h"
#include "ui/main/frmMain.h"
#include "ui/reader/ctlEcard250Reader.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTableView>

#include <gtest/gtest.h>

namespace vantrell::test {

// The card of runner 山田 太郎 (123456) over the course of class "Long" of
// writeSampleEvent().
inline const QString SampleCardLine =
    QStringLiteral("06/12/06 10:20:30, Card No. (123456), (2005,Week 12), 31, 00:05:10, 45, "
                   "00:12:40, 100, 00:40:02");

// The real main window with a scripted folder dialog, a counting beeper and
// a temporary program folder.
class MainWindowFixture : public ::testing::Test
{
protected:
    MainWindowFixture()
    {
        // Keep real serial hardware of the test machine out of reach.
        for (int port = 1; port <= SerialPortCount; ++port)
            RegWriteString(PortsKeyPath, QStringLiteral("COM%1").arg(port),
                           QStringLiteral("/nonexistent/reader%1").arg(port));
        makeWindow();
    }

    // A new main window, as at the program's start (after its language is set).
    void makeWindow()
    {
        m_window.reset();
        MainWindowServices services;
        auto dialog = std::make_unique<ScriptedFileDialog>();
        m_dialog = dialog.get();
        services.folderDialog = std::move(dialog);
        auto saveDialog = std::make_unique<ScriptedFileDialog>();
        m_saveDialog = saveDialog.get();
        services.saveDialog = std::move(saveDialog);
        services.beeper = std::make_unique<CountingBeeper>(&m_beeps, &m_sounds);
        services.programFolder = m_program.path();
        m_window = std::make_unique<frmMain>(m_state, std::move(services));
    }

    template <typename T> T* child(const char* name) const
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }

    QString label(const char* name) const { return child<QLabel>(name)->text(); }
    QComboBox* classes() const { return child<QComboBox>("cboClass"); }
    QTableView* grid() const { return child<QTableView>("grdResult"); }

    // The grid's rows as tab-separated text.
    QStringList gridRows() const
    {
        QStringList rows;
        const QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells.append(model->index(row, column).data().toString());
            rows.append(cells.join(u'\t'));
        }
        return rows;
    }

    void selectClass(const QString& name) const
    {
        classes()->setCurrentIndex(classes()->findText(name));
    }

    // One class, "Long", and one runner in the name list.
    void writeSampleEvent()
    {
        m_data.write(QStringLiteral("Class.txt"), "Long,0,31,45,100\r\n");
        m_data.write(QStringLiteral("Database.csv"),
                     encodeAnsi(u"EMIT,氏名,所属\r\n123456,山田 太郎,OLC\r\n"));
    }

    // A card as the reader delivers it.
    void deliver(const QString& cardLine) const
    {
        auto card = std::make_shared<clsEcardTagData>();
        card->SetRuvuziFormat(cardLine);
        ASSERT_TRUE(card->IsValid()) << cardLine.toStdString();
        Q_EMIT m_window->station().reader().ReadTag(card);
    }

    TempFolder m_data;
    TempFolder m_program;
    ProgramState m_state;
    ScriptedFileDialog* m_dialog = nullptr;
    ScriptedFileDialog* m_saveDialog = nullptr;
    int m_beeps = 0;
    std::vector<Beeper::Sound> m_sounds;
    std::unique_ptr<frmMain> m_window;
};

} // namespace vantrell::test
