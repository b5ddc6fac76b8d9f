#pragma once

#include <QAccessible>
#include <QObject>

#include <functional>

class QWidget;

namespace nimbra {

// Makes a widget built of small painted widgets (texts, symbols) one object to assistive technology: its
// children are left out, what they show being in the widget's own name and description. Without it a screen
// reader meets every piece on its own, in the order the pieces were made, and reads symbols by their names.
// Kept as a child of the widget; a button keeps its press action and its checked state.
class AccessibleLeaf : public QObject {
    Q_OBJECT
public:
    static AccessibleLeaf* present(QWidget& widget, QAccessible::Role role);
    // The leaf of that widget, or null when it is not presented as one.
    static AccessibleLeaf* of(const QObject* widget);

    QAccessible::Role role() const { return m_role; }
    // States the widget itself cannot tell, such as a row's expanded state; added to the widget's own.
    void setExtraStates(std::function<QAccessible::State()> states) { m_extraStates = std::move(states); }
    QAccessible::State extraStates() const { return m_extraStates ? m_extraStates() : QAccessible::State(); }

private:
    AccessibleLeaf(QWidget& widget, QAccessible::Role role);

    QAccessible::Role m_role;
    std::function<QAccessible::State()> m_extraStates;
};

} // namespace nimbra
