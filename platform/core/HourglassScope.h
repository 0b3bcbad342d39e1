#pragma once
// The hourglass for the length of a scope: the previous cursor comes back on
// every way out, exceptions included. Without a GUI application (headless
// runs and tests) nothing is shown, so model code may use it freely.

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

class HourglassScope {
public:
    HourglassScope() : FShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (FShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~HourglassScope()
    {
        if (FShown)
            QGuiApplication::restoreOverrideCursor();
    }
    HourglassScope(const HourglassScope&) = delete;
    HourglassScope& operator=(const HourglassScope&) = delete;

private:
    bool FShown;
};
