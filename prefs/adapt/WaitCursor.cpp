/*
 * Pushes the wait cursor onto Qt's stack of override cursors and pops it again, so scopes may
 * nest.
 */
#include "prefs/adapt/WaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace prefs {

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

} // namespace prefs
