#pragma once

#include "print/PrintSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

namespace vantrell {

// Where split slips go and how: a printer, a PDF folder or a receipt printer
// on a device or the network; the paper; printing on readout. OK stores the
// settings under [Print].
class frmPrintSettings : public QDialog
{
    Q_OBJECT

public:
    frmPrintSettings(const PrintSettings& settings, QWidget* parent = nullptr);

    // What the window shows; after OK, what was stored.
    PrintSettings settings() const;

    void accept() override;

private:
    PrintSettings m_settings;
    QComboBox* m_cboOutput = nullptr;
    QStackedWidget* m_where = nullptr;
    QComboBox* m_cboPrinter = nullptr;
    QLineEdit* m_txtPdfFolder = nullptr;
    QLineEdit* m_txtDevice = nullptr;
    QLineEdit* m_txtAddress = nullptr;
    QComboBox* m_cboPaper = nullptr;
    QSpinBox* m_spnDots = nullptr;
    QCheckBox* m_chkAutoPrint = nullptr;
    QLineEdit* m_txtEventName = nullptr;
};

} // namespace vantrell
