#pragma once

class QAbstractButton;

namespace nimbra {

// Return and Enter press a focused button as Space does. Qt's buttons take only Space outside a dialog's
// default button, so a keyboard user's Return would otherwise do nothing on the views' own buttons.
void clickOnReturn(QAbstractButton& button);

} // namespace nimbra
