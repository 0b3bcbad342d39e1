#pragma once
// Driving modal dialogs from tests: the action runs on the dialog once its
// modal loop is up, so exec() returns as the action leaves it.

#include <QApplication>
#include <QTimer>

// Acts on the next modal dialog of class D as soon as it is shown.
template <class D, class F> void WhenModal(F act)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start(5);
}
