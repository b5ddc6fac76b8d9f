#pragma once

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>

class QTimer;
class QToolButton;

namespace nimbra {

// The small controls of the settings window. Each reports only what the user does: setting a value from
// code emits nothing, so a control synced from the store never writes back.

// An on/off switch. User flips arrive through QAbstractButton::clicked(bool).
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {34, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Segments of which exactly one is chosen. Each segment is a button of its own, so a screen reader finds a
// group of radio buttons named by their titles, says which one is checked, and hears the arrow keys move the
// choice; only the chosen segment is a stop of the Tab chain.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);
    int currentIndex() const;
    void setCurrentIndex(int index);
    const QStringList& titles() const { return m_titles; }
    QAbstractButton* segment(int index) const { return m_segments.value(index); }
    QRect segmentRect(int index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // A segment was chosen by the user, even the one already chosen.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int segmentWidth() const;
    void followChoice();
    QStringList m_titles;
    QList<QAbstractButton*> m_segments;
};

// The two buttons of a stepper, named by what they change ("Decrease refresh interval"); the caller says
// which one may be pressed.
class StepperButtons : public QWidget {
    Q_OBJECT
public:
    StepperButtons(const QString& decreaseName, const QString& increaseName, QWidget* parent = nullptr);
    void setCanStep(bool up, bool down);
    // The value the buttons change, as it stands: a screen reader says it after a button's name.
    void setValueText(const QString& text);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

Q_SIGNALS:
    void incremented();
    void decremented();

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

// The small indeterminate progress indicator: a turning arc, animated only while shown.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(int edge = 14, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_edge, m_edge}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_edge;
    int m_step = 0;
    QTimer* m_timer;
};

} // namespace nimbra
