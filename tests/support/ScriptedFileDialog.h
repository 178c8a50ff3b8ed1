#pragma once

#include "storage/FileDialog.h"

#include <QList>

namespace vantrell::test {

// A file chooser that answers from a script and records what it was asked.
// An answer is what the user typed and the filter picked; saving, the name is
// completed for that filter as the real chooser does.
class ScriptedFileDialog : public FileDialog
{
public:
    struct Request
    {
        FileDialogMode mode;
        QString title;
        QStringList nameFilters;
        QString presetFileName;
        QString directory;
    };

    // The next answer: a path and filter index, or a cancel (empty path).
    void answer(const QString& path, int filterIndex = 1) { m_answers.append({path, filterIndex}); }

    const QList<Request>& requests() const { return m_requests; }

    bool choose(FileDialogMode mode, const QString& title, const QStringList& nameFilters) override
    {
        m_requests.append({mode, title, nameFilters, fileName(), directory()});
        if (m_answers.isEmpty())
            return false;
        const auto [path, filterIndex] = m_answers.takeFirst();
        if (path.isEmpty())
            return false;
        const bool saving = mode != FileDialogMode::Open;
        setChoice(saving ? nameForFilter(path, nameFilters, filterIndex) : path, filterIndex);
        return true;
    }

private:
    QList<std::pair<QString, int>> m_answers;
    QList<Request> m_requests;
};

} // namespace vantrell::test
