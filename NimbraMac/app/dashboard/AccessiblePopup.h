#pragma once

#include <QObject>

class QWidget;

namespace nimbra {

// Makes a popup window a window to assistive technology. Qt lists an application's windows to a screen
// reader without its popups (menus announce themselves) and announces a window's activation only for the
// window role, which a plain widget has not: while the dashboard's popup was open a screen reader found no
// window of the application and heard nothing. A popup listed here is among the application's windows while
// it is shown, in the window role; once activated it announces its focused control again (it took the focus
// before the activation), and it announces its closing. Kept as a child of the popup.
class AccessiblePopup : public QObject {
    Q_OBJECT
public:
    static void list(QWidget& popup);
    static bool isListed(const QObject* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AccessiblePopup(QWidget& popup);
    void announceInactive();
    void announceFocus();

    QWidget& m_popup;
};

} // namespace nimbra
