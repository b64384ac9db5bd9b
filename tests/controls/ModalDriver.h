// Drives the next modal dialog a test opens: once the dialog is up, the
// given function gets it (the function answers or closes it).
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qrn::test {

inline void DriveNextModal(std::function<void(QWidget*)> driver, int attempts = 200)
{
    QTimer::singleShot(5, [driver = std::move(driver), attempts]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            driver(modal);
        } else if (attempts > 0) {
            DriveNextModal(std::move(driver), attempts - 1);
        }
    });
}

} // namespace qrn::test
