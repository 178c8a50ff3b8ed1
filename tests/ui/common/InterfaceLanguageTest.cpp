// The interface in English and in Japanese, and how the language is chosen.
#include "storage/InterfaceLanguage.h"
#include "lap/BuiltInLapComponent.h"
#include "lap/LapExport.h"
#include "storage/Settings.h"
#include "storage/TextFile.h"
#include "support/QtPrinters.h"
#include "ui/main/MainWindowFixture.h"
#include "ui/windows/frmClass.h"
#include "ui/windows/frmDatabase.h"
#include "ui/windows/frmEcardInfo.h"
#include "ui/windows/frmSelectRunner.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QTranslator>

using namespace vantrell;

namespace {

// Takes the installed translations away again, for tests that run after.
struct InstalledLanguage
{
    // The outcome of installInterfaceLanguage is kept so that tests can ASSERT on it before using
    // the window.
    explicit InstalledLanguage(const QString& language)
    {
        installed = installInterfaceLanguage(*QApplication::instance(), language);
    }
    // Restores the default locale captured at construction, then removes and deletes every
    // QTranslator that is a child of the application, whoever installed it.
    ~InstalledLanguage()
    {
        QLocale::setDefault(locale);
        for (QTranslator* translator : QApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    // Default-constructed before the constructor body runs, so it holds QLocale's default from
    // before installInterfaceLanguage can change it.
    const QLocale locale; // the default before
    bool installed = false;
};

// Covers U+3000 to U+9FFF (CJK punctuation, kana and unified ideographs) and U+FF00 to U+FFEF
// (halfwidth and fullwidth forms).
bool isJapanese(QChar c)
{
    return (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) ||
           (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
}

// Every text a person sees in the window that holds a Japanese character.
QStringList japaneseTexts(QWidget& window)
{
    // Each hit is recorded as "objectName: text", so a failing comparison names the widget that
    // still shows Japanese.
    QStringList found;
    const auto check = [&found](const QString& text, const QObject* where) {
        if (std::any_of(text.begin(), text.end(), isJapanese))
            found.append(where->objectName() + QStringLiteral(": ") + text);
    };
    check(window.windowTitle(), &window);
    // findChildren returns only descendants, so the window is appended to have its own tooltip and
    // texts checked too.
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.append(&window);
    for (QWidget* widget : widgets) {
        check(widget->toolTip(), widget);
        if (auto* label = qobject_cast<QLabel*>(widget))
            check(label->text(), label);
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            check(button->text(), button);
        // Item views are checked through their model's horizontal header texts for every column. A
        // view without a model is skipped.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            for (int column = 0; column < view->model()->columnCount(); ++column)
                check(view->model()->headerData(column, Qt::Horizontal).toString(), view);
        }
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            for (int item = 0; item < box->count(); ++item)
                check(box->itemText(item), box);
        }
    }
    // Menu and toolbar entries are QActions rather than widgets, so they are walked separately.
    for (const QAction* action : window.findChildren<QAction*>())
        check(action->text(), action);
    return found;
}

class InterfaceLanguageTest : public test::MainWindowFixture
{
protected:
    // An event whose own data is plain ASCII, and one card read.
    void openEvent()
    {
        // The window is built here rather than earlier, so its texts come from whatever
        // translators are installed when openEvent runs.
        makeWindow(); // built in the language now installed
        // A nameless class: its load warning speaks the interface's language.
        m_data.write(QStringLiteral("Class.txt"), "Long,0,31,45,100\r\n,0,31,100\r\n");
        m_data.write(QStringLiteral("Database.csv"), "EMIT,Name,Club\r\n123456,Anna,OLC\r\n");
        // A runner who runs for reference only.
        m_data.write(QStringLiteral("Name.txt"),
                     encodeAnsi(u"Ｅカード番号,名前,所属,参考記録\r\n654321,Ben,OLC,参考\r\n"));
        m_window->show();
        m_window->SelectFolder(m_data.path());
        deliver(Card);
        // The second card is the first one with only its card number changed, so both runners tie
        // in time and read time.
        deliver(QString(Card).replace(u"123456"_qs, u"654321"_qs));
        selectClass(QStringLiteral("Long"));
    }

    // The one load warning, without the folder.
    QString loadWarning() const
    {
        const auto* warnings = child<QListWidget>("lstLoadWarnings");
        // section(u'/', -1) keeps only the text after the last slash. Any count other than one is
        // returned as "N warnings", so a mismatch shows how many there were.
        return warnings->count() == 1 ? warnings->item(0)->text().section(u'/', -1)
                                      : QString::number(warnings->count()) + u" warnings"_qs;
    }

    const QString Card = QStringLiteral("06/12/06 10:20:30, Card No. (123456), (2005,Week 12), "
                                        "31, 00:05:10, 45, 00:12:40, 100, 00:40:02");
};

TEST_F(InterfaceLanguageTest, EveryWindowSpeaksEnglishAndTheCardLogStaysAsItIs)
{
    const InstalledLanguage english(English);
    ASSERT_TRUE(english.installed);
    openEvent();
    EXPECT_EQ(japaneseTexts(*m_window), QStringList());
    // Only the caption is compared; the folder path follows it.
    EXPECT_EQ(label("lblDataFolder").left(12), u"Data folder:");
    EXPECT_EQ(loadWarning(), u"Class.txt:2: class without a name; line skipped");
    QStringList places;
    // The first tab-separated field of each grid row is its place.
    for (const QString& row : gridRows())
        places.append(row.section(u'\t', 0, 0));
    // Tied, and read at the same second: the lower card number first.
    EXPECT_EQ(places, (QStringList{QStringLiteral("1"), QStringLiteral("Ref.")}));

    // Each further window is shown with the English translators still installed and must hold no
    // Japanese text either.
    frmClass editor(m_state, {}, m_window.get());
    editor.show();
    EXPECT_EQ(japaneseTexts(editor), QStringList());
    frmDatabase database(m_state, {}, m_window.get());
    database.setFileData(m_state.NameFiles.front());
    database.show();
    EXPECT_EQ(japaneseTexts(database), QStringList());
    frmEcardInfo info(m_state, {}, m_window.get());
    info.setRunnerData(m_state.Runners.front());
    info.show();
    EXPECT_EQ(japaneseTexts(info), QStringList());
    // Headers whole, however long their translation.
    auto* splits = info.findChild<QTableWidget*>(QStringLiteral("grdEcard"));
    // Each of grdEcard's three columns must be strictly wider than its translated header text as
    // the header's font measures it.
    for (int column = 0; column < 3; ++column) {
        const QString header = splits->horizontalHeaderItem(column)->text();
        EXPECT_GT(splits->columnWidth(column),
                  splits->horizontalHeader()->fontMetrics().horizontalAdvance(header))
            << header.toStdString();
    }
    frmSelectRunner select(m_window.get());
    select.show();
    EXPECT_EQ(japaneseTexts(select), QStringList());

    // What goes into files does not follow the interface; the results page does.
    EXPECT_TRUE(m_data.read(QStringLiteral("Ecard.txt")).startsWith(Card.toLatin1() + ";\r\n"));
    EXPECT_EQ(m_state.Runners[1]->Rank(), u"参考"); // as the files keep it
    BuiltInLapComponent component;
    ASSERT_TRUE(fillLapComponent(component, m_state, QStringLiteral("Vantrell"), 46000));
    const QString page = QString::fromUtf8(component.render(BuiltInLapComponent::HtmlPage));
    // Both the page's lang attribute and its column heads follow the English interface.
    EXPECT_TRUE(page.contains(u"<html lang=\"en\">"));
    EXPECT_TRUE(page.contains(u"<th>Place</th><th>Name</th><th>Result</th><th>Club</th>"));
    EXPECT_FALSE(std::any_of(page.begin(), page.end(), isJapanese));
}

TEST_F(InterfaceLanguageTest, TheLanguageChosenInTheMenuIsKeptForTheNextStart)
{
    openEvent();
    auto* english = m_window->findChild<QAction*>(QStringLiteral("mnuLanguage_en"));
    auto* japanese = m_window->findChild<QAction*>(QStringLiteral("mnuLanguage_ja"));
    ASSERT_TRUE(english && japanese);
    // This test installs no translator, so Japanese, the source language, is the checked entry.
    EXPECT_TRUE(japanese->isChecked());
    english->trigger();
    EXPECT_TRUE(english->isChecked());
    // Triggering the English entry writes its code to LanguageSetting.
    EXPECT_EQ(ReadSetting(LanguageSetting, QString()), English);
    EXPECT_EQ(child<QMenu>("mnuConfig")->title(), u"設定(&C)"); // not before the next start
    // A start with no --lang argument reads the stored setting and so comes up in English.
    EXPECT_EQ(chooseInterfaceLanguage({QStringLiteral("vantrell")},
                                      ReadSetting(LanguageSetting, QString())),
              English);
}

TEST_F(InterfaceLanguageTest, JapaneseIsTheSourceAndQtsDialogsFollowIt)
{
    // Read before any translator is installed, so this is Qt's untranslated English text.
    const QString qtEnglish = QFileDialog::tr("File &name:");
    // Saved so the C locale set below can be undone at the end.
    const QLocale before;
    QLocale::setDefault(QLocale::c()); // a machine whose locale is C
    {
        // The inner scope makes InstalledLanguage's destructor run first. It removes the
        // translators and restores the C locale it saw, before the outer default is restored.
        const InstalledLanguage japanese(Japanese);
        ASSERT_TRUE(japanese.installed);
        // Months and file types in Qt's dialogs come from the default locale.
        EXPECT_EQ(QLocale().language(), QLocale::Japanese);
        // The Japanese month name for December confirms the default locale switched from C to
        // Japanese.
        EXPECT_EQ(QLocale().monthName(12), u"12月");
        EXPECT_TRUE(QFileDialog::tr("File &name:").contains(u"ファイル名"))
            << QFileDialog::tr("File &name:").toStdString();
        EXPECT_NE(QFileDialog::tr("File &name:"), qtEnglish);
        openEvent();
        EXPECT_EQ(child<QMenu>("mnuConfig")->title(), u"設定(&C)");
        EXPECT_EQ(label("lblDataFolder").left(8), u"データフォルダ:");
        EXPECT_EQ(loadWarning(), u"Class.txt:2: クラス名がありません。この行は読み飛ばしました");
    }
    QLocale::setDefault(before);
}

TEST(InterfaceLanguage, ArgumentThenSettingThenSystemDecide)
{
    const QLocale ja(QLocale::Japanese, QLocale::Japan), de(QLocale::German, QLocale::Germany);
    struct Case
    {
        QStringList arguments;
        QString setting;
        QLocale system;
        QString language;
    };
    const QString program = QStringLiteral("vantrell");
    // The cases encode the priority. --lang, either as its own argument or with "=", beats the
    // setting. The setting beats the system locale. An unknown setting such as "fr" falls through
    // to the system. A non-Japanese system (German) gives English.
    const Case cases[] = {
        {{program}, {}, ja, Japanese},
        {{program}, {}, de, English},
        {{program}, English, ja, English},
        {{program}, QStringLiteral("fr"), ja, Japanese}, // unknown: the system decides
        {{program, QStringLiteral("--lang"), English}, Japanese, ja, English},
        {{program, QStringLiteral("--lang=ja")}, English, de, Japanese},
    };
    // The arguments are streamed on failure so the failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(chooseInterfaceLanguage(c.arguments, c.setting, c.system), c.language)
            << c.arguments.join(u' ').toStdString();
}

} // namespace
