// Placing a control the table does not make (a spin beside its edit) in the
// row of the control it belongs to.
#pragma once

class QWidget;

namespace prefs {

// Puts extra right after anchor in the layout row that holds anchor; at the
// end of the page's layout when no row holds it.
void PlaceBeside(QWidget* page, QWidget* anchor, QWidget* extra);

} // namespace prefs
