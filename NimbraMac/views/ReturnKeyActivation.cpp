#include "ReturnKeyActivation.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace nimbra {
namespace {

class ReturnKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!isReturn || modifiers != Qt::NoModifier || !button || !button->isEnabled())
            return false;
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void clickOnReturn(QAbstractButton& button) {
    button.installEventFilter(new ReturnKeyFilter(&button));
}

} // namespace nimbra
