#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace vantrell::test {

// Runs a handler on the next modal dialog of type T once it is up (the code
// under test blocks in its exec()); the handler must close it. The watch ends
// with the watcher, so a dialog that never came cannot catch a later one.
template <typename T> class ModalWatcher
{
public:
    explicit ModalWatcher(std::function<void(T&)> handle) : m_timer(std::make_unique<QTimer>())
    {
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, handle] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                m_timer->stop();
                m_seen = true;
                handle(*dialog);
            }
        });
        m_timer->start(10);
    }

    bool seen() const { return m_seen; }

private:
    std::unique_ptr<QTimer> m_timer;
    bool m_seen = false;
};

// Enter, as an operator in a hurry presses it: to the widget that has the
// focus, which answers with the dialog's default button.
inline void pressEnter(QDialog& dialog)
{
    QWidget* focused = dialog.focusWidget();
    QTest::keyClick(focused ? focused : &dialog, Qt::Key_Return);
}

} // namespace vantrell::test
