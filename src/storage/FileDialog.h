#pragma once

#include <QString>
#include <QStringList>

namespace vantrell {

enum class FileDialogMode
{
    Open = 0,
    SaveWithOverwritePrompt = 1,
    Save = 2, // does not ask before an existing file is chosen
};

// A file chooser. The program uses one real implementation over QFileDialog;
// tests script the answers.
class FileDialog
{
public:
    virtual ~FileDialog() = default;

    // Preset before showing; the chosen full path afterwards.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    // The chosen filter, counting from 1.
    int filterIndex() const { return m_filterIndex; }
    // The folder the chooser opens in; empty leaves it to the chooser.
    QString directory() const { return m_directory; }
    void setDirectory(const QString& directory) { m_directory = directory; }

    // Shows the chooser; on success sets the chosen file and filter index.
    // `nameFilters` are in QFileDialog's form ("Lap file (*.lxm)").
    // False when the user cancels or the chooser fails. The chosen file's
    // folder always exists. Saving, a name is completed for the chosen
    // filter as nameForFilter says, while the user picks filters and at the end.
    virtual bool choose(FileDialogMode mode, const QString& title,
                        const QStringList& nameFilters) = 0;

protected:
    void setChoice(const QString& fileName, int filterIndex)
    {
        m_fileName = fileName;
        m_filterIndex = filterIndex;
    }

private:
    QString m_fileName;
    QString m_directory;
    int m_filterIndex = 1;
};

// The suffix a filter's first pattern gives a file ("lxm" of "Lap file
// (*.lxm)"); empty when the pattern is a whole name or "*".
QString filterSuffix(const QString& nameFilter);

// A name completed for the chosen filter (counting from 1): without a suffix
// it gets the filter's; with the suffix of another of the filters it gets the
// chosen one's instead, so a file is never saved under another kind's name.
QString nameForFilter(const QString& name, const QStringList& nameFilters, int filterIndex);

// The filter (counting from 1) whose suffix the name has; 0 when none has.
int filterIndexOfName(const QString& name, const QStringList& nameFilters);

// A filter "description|pattern|description|pattern..." as QFileDialog name
// filters; a description that does not show its pattern gets it appended.
QStringList nameFiltersFromFilter(const QString& filter);

// Shows the dialog; the chosen full path, or empty text when cancelled.
QString ShowFileDialog(FileDialog& dialog, FileDialogMode mode, const QString& title,
                       const QString& filter);

} // namespace vantrell
