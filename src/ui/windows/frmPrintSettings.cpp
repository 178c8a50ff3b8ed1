/*
 * Edits a PrintSettings value: where slips go, the paper and its print width in dots, the event
 * name and printing on each read. The output combo and a QStackedWidget share one index, so
 * choosing an output shows only the field that output needs. settings() rebuilds the struct from
 * the widgets over a copy of m_settings. accept() checks a network address, offers to create a
 * missing PDF folder, then stores and saves the result.
 */
#include "ui/windows/frmPrintSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QStackedWidget>

namespace vantrell {

namespace {

using Output = PrintSettings::Output;

// A form page for one setting, or an empty page.
QWidget* page(QWidget* parent, const QString& label = {}, QWidget* field = nullptr)
{
    // Every page gets a parent and a margin-free form, so pages line up under the output combo
    // whether or not they hold a field.
    auto* widget = new QWidget(parent);
    auto* form = new QFormLayout(widget);
    form->setContentsMargins(0, 0, 0, 0);
    // With no field the page stays empty; this is the page for the "no printing" output.
    if (field)
        form->addRow(label, field);
    return widget;
}

} // namespace

frmPrintSettings::frmPrintSettings(const PrintSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(tr("印刷の設定"));
    m_cboOutput = new QComboBox(this);
    m_cboOutput->setObjectName(QStringLiteral("cboOutput"));
    // Each item carries its Output value as an int, and the items must stay in the same order as
    // the pages added to m_where below.
    m_cboOutput->addItem(tr("印刷しない"), int(Output::None));
    m_cboOutput->addItem(tr("プリンタ"), int(Output::Printer));
    m_cboOutput->addItem(tr("PDF ファイル（フォルダへ）"), int(Output::PdfFolder));
    m_cboOutput->addItem(tr("レシートプリンタ（デバイス）"), int(Output::Device));
    m_cboOutput->addItem(tr("レシートプリンタ（ネットワーク）"), int(Output::Network));

    m_cboPrinter = new QComboBox(this);
    m_cboPrinter->setObjectName(QStringLiteral("cboPrinter"));
    // An empty name as data stands for the system default printer.
    m_cboPrinter->addItem(tr("（既定のプリンタ）"), QString());
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        m_cboPrinter->addItem(name, name);
    // A stored printer that is no longer installed is added as an extra item, so opening and
    // confirming the window does not drop it.
    if (!settings.printerName.isEmpty() && m_cboPrinter->findData(settings.printerName) < 0)
        m_cboPrinter->addItem(settings.printerName, settings.printerName);
    // An empty stored name finds the default item at index 0.
    m_cboPrinter->setCurrentIndex(m_cboPrinter->findData(settings.printerName));
    m_txtPdfFolder = new QLineEdit(settings.pdfFolder, this);
    m_txtPdfFolder->setObjectName(QStringLiteral("txtPdfFolder"));
    m_txtDevice = new QLineEdit(settings.device, this);
    m_txtDevice->setObjectName(QStringLiteral("txtDevice"));
    m_txtAddress = new QLineEdit(settings.address, this);
    m_txtAddress->setObjectName(QStringLiteral("txtAddress"));
    m_txtAddress->setPlaceholderText(QStringLiteral("192.168.1.50:9100"));

    // One page per output, in the order of the choices.
    m_where = new QStackedWidget(this);
    // Page 0 is the empty page that goes with "no printing".
    m_where->addWidget(page(this));
    m_where->addWidget(page(this, tr("プリンタ"), m_cboPrinter));
    m_where->addWidget(page(this, tr("フォルダ"), m_txtPdfFolder));
    m_where->addWidget(page(this, tr("デバイス"), m_txtDevice));
    m_where->addWidget(page(this, tr("アドレス"), m_txtAddress));
    // The combo's index selects the page directly, which works only because the pages were added
    // in the same order as the output items.
    connect(m_cboOutput, &QComboBox::currentIndexChanged, m_where,
            &QStackedWidget::setCurrentIndex);
    // Setting the output after the connect makes the first page shown match the stored output.
    m_cboOutput->setCurrentIndex(m_cboOutput->findData(int(settings.output)));

    m_cboPaper = new QComboBox(this);
    m_cboPaper->setObjectName(QStringLiteral("cboPaper"));
    m_cboPaper->addItem(tr("58 mm ロール"), int(SlipPaper::Roll58));
    m_cboPaper->addItem(tr("80 mm ロール"), int(SlipPaper::Roll80));
    m_cboPaper->addItem(tr("A4（複数枚）"), int(SlipPaper::A4));
    // The paper is selected before the lambda below is connected, so opening the window keeps the
    // stored dot width instead of resetting it.
    m_cboPaper->setCurrentIndex(m_cboPaper->findData(int(settings.paper)));
    m_spnDots = new QSpinBox(this);
    m_spnDots->setObjectName(QStringLiteral("spnDots"));
    // The range runs from 128 to 2048 dots, and the arrows move in steps of 8.
    m_spnDots->setRange(128, 2048);
    m_spnDots->setSingleStep(8);
    m_spnDots->setValue(settings.dots);
    m_spnDots->setToolTip(tr("58 mm は 384、80 mm は 576 ドット"));
    // A roll's usual width in dots follows the paper.
    connect(m_cboPaper, &QComboBox::currentIndexChanged, this, [this] {
        // Choosing the 58 mm roll sets 384 dots and the 80 mm roll sets 576, while A4 leaves the
        // typed width alone.
        const auto paper = SlipPaper(m_cboPaper->currentData().toInt());
        if (paper != SlipPaper::A4)
            m_spnDots->setValue(paper == SlipPaper::Roll58 ? 384 : 576);
    });
    m_chkAutoPrint = new QCheckBox(tr("読み取りごとに印刷する"), this);
    m_chkAutoPrint->setObjectName(QStringLiteral("chkAutoPrint"));
    m_chkAutoPrint->setChecked(settings.autoPrint);
    m_txtEventName = new QLineEdit(settings.eventName, this);
    m_txtEventName->setObjectName(QStringLiteral("txtEventName"));
    m_txtEventName->setPlaceholderText(tr("（データフォルダ名）"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmPrintSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmPrintSettings::reject);

    auto* form = new QFormLayout(this);
    form->addRow(tr("出力先"), m_cboOutput);
    form->addRow(m_where);
    form->addRow(tr("用紙"), m_cboPaper);
    form->addRow(tr("印字幅（ドット）"), m_spnDots);
    form->addRow(tr("大会名"), m_txtEventName);
    form->addRow(m_chkAutoPrint);
    form->addRow(buttons);
}

PrintSettings frmPrintSettings::settings() const
{
    PrintSettings settings = m_settings;
    // The cast turns the current item's int data back into the Output value it was stored from.
    settings.output = Output(m_cboOutput->currentData().toInt());
    settings.printerName = m_cboPrinter->currentData().toString();
    settings.pdfFolder = m_txtPdfFolder->text().trimmed();
    settings.device = m_txtDevice->text().trimmed();
    settings.address = m_txtAddress->text().trimmed();
    settings.paper = SlipPaper(m_cboPaper->currentData().toInt());
    // Typed values are rounded down to a multiple of 8: 390 becomes 384, and 2047 becomes 2040.
    settings.dots = m_spnDots->value() / 8 * 8;
    settings.autoPrint = m_chkAutoPrint->isChecked();
    settings.eventName = m_txtEventName->text().trimmed();
    return settings;
}

void frmPrintSettings::accept()
{
    const PrintSettings chosen = settings();
    // Only the network output is checked, so an address kept for another output is stored as
    // typed.
    if (chosen.output == Output::Network && !parsePrinterAddress(chosen.address)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("プリンターのアドレス %1 が正しくありません。"
                                "ホスト名か「ホスト名:ポート」（ポートは 1 から 65535）で"
                                "入力してください")
                                 .arg(chosen.address));
        // Focus goes to the address field so it can be corrected at once.
        m_txtAddress->setFocus();
        return;
    }
    // A folder is created only when the operator wants it, as the data folder.
    if (chosen.output == Output::PdfFolder && !chosen.pdfFolder.isEmpty() &&
        !QFileInfo(chosen.pdfFolder).isDir()) {
        const auto answer = QMessageBox::question(
            this, windowTitle(),
            tr("フォルダ %1 がありません。\n作成しますか？").arg(chosen.pdfFolder),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            m_txtPdfFolder->setFocus();
            return;
        }
        // mkpath also creates any missing parent folders; on failure the window stays open with
        // the settings unchanged.
        if (!QDir().mkpath(chosen.pdfFolder)) {
            QMessageBox::warning(this, windowTitle(),
                                 tr("フォルダ %1 を作成できません").arg(chosen.pdfFolder));
            return;
        }
    }
    m_settings = chosen;
    // Kept for this run even when the store cannot take them.
    if (!m_settings.save())
        QMessageBox::warning(this, windowTitle(), tr("設定を保存できません"));
    // The dialog closes even when the save failed.
    QDialog::accept();
}

} // namespace vantrell
