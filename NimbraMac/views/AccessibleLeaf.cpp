#include "AccessibleLeaf.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace nimbra {
namespace {

class LeafInterface : public QAccessibleWidget {
public:
    LeafInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (const QAbstractButton* b = button()) {
            s.checkable = b->isCheckable();
            s.checked = b->isChecked();
            s.pressed = b->isDown();
        }
        const AccessibleLeaf* leaf = AccessibleLeaf::of(widget());
        const QAccessible::State extra = leaf ? leaf->extraStates() : QAccessible::State();
        s.expandable |= extra.expandable;
        s.expanded |= extra.expanded;
        s.collapsed |= extra.collapsed;
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (button())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (QAbstractButton* b = button(); b && name == pressAction())
            b->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* leafFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    const AccessibleLeaf* leaf = widget ? AccessibleLeaf::of(widget) : nullptr;
    return leaf ? new LeafInterface(widget, leaf->role()) : nullptr;
}

} // namespace

AccessibleLeaf::AccessibleLeaf(QWidget& widget, QAccessible::Role role) : QObject(&widget), m_role(role) {}

AccessibleLeaf* AccessibleLeaf::present(QWidget& widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(leafFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (AccessibleLeaf* leaf = of(&widget))
        return leaf;
    return new AccessibleLeaf(widget, role);
}

AccessibleLeaf* AccessibleLeaf::of(const QObject* widget) {
    return widget->findChild<AccessibleLeaf*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace nimbra
