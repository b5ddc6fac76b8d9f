#include "SettingsControls.h"

#include "FocusRing.h"
#include "ReturnKeyActivation.h"
#include "SettingsForm.h"
#include "ViewTheme.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace nimbra {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    QColor fill =
        isChecked() ? theme::color(Tint::blue, palette()) : theme::color(Tint::primary, palette(), 0.18);
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.45f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(isEnabled() ? QColor(255, 255, 255) : QColor(200, 200, 200));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (showsFocusRing(*this))
        drawFocusRing(painter, track, radius, fill, palette());
}

namespace {

// A segmented control is a group, said with its name ("Temperature Unit panel") as the focus comes to one of
// its segments; as Qt's plain container (a filler) a screen reader would pass over it in silence.
QAccessibleInterface* segmentedControlAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("nimbra::SegmentedControl") || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
}

// One segment: a radio button drawn as a part of the control, the chosen one filled.
class Segment : public QAbstractButton {
public:
    Segment(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setCheckable(true);
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = theme::color(Tint::primary, palette(), isChecked() ? 0.24 : 0.10);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(rect()), 5, 5);
        }
        painter.setFont(theme::font(settingsstyle::row.font));
        painter.setPen(theme::color(isChecked() ? Tint::primary : Tint::secondary, palette()));
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (showsFocusRing(*this))
            drawFocusRing(painter, QRectF(rect()), 5, fill, palette());
    }
};

} // namespace

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent), m_titles(titles) {
    [[maybe_unused]] static const bool accessible = [] {
        QAccessible::installFactory(segmentedControlAccessible);
        return true;
    }();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (int i = 0; i < m_titles.size(); ++i) {
        auto* segment = new Segment(m_titles[i], this);
        connect(segment, &QAbstractButton::clicked, this, [this, i] { Q_EMIT activated(i); });
        connect(segment, &QAbstractButton::toggled, this, &SegmentedControl::followChoice);
        m_segments.append(segment);
    }
    followChoice();
}

int SegmentedControl::currentIndex() const {
    for (int i = 0; i < m_segments.size(); ++i) {
        if (m_segments[i]->isChecked())
            return i;
    }
    return -1;
}

void SegmentedControl::setCurrentIndex(int index) {
    if (QAbstractButton* chosen = segment(index))
        chosen->setChecked(true);
}

// Tab stops at the chosen segment alone (the first while none is chosen); a click still focuses any.
void SegmentedControl::followChoice() {
    const int current = qMax(0, currentIndex());
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setFocusPolicy(i == current ? Qt::StrongFocus : Qt::ClickFocus);
}

int SegmentedControl::segmentWidth() const {
    const QFontMetrics metrics(theme::font(settingsstyle::row.font));
    int widest = 0;
    for (const QString& title : m_titles)
        widest = qMax(widest, metrics.horizontalAdvance(title));
    return widest + 24;
}

QSize SegmentedControl::sizeHint() const {
    return {segmentWidth() * int(m_titles.size()) + 4, 24};
}

QRect SegmentedControl::segmentRect(int index) const {
    const int w = (width() - 4) / qMax(1, int(m_titles.size()));
    return {2 + index * w, 2, w, height() - 4};
}

void SegmentedControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setGeometry(segmentRect(i));
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::color(Tint::primary, palette(), 0.10));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

// A press on the control's rim, outside the segments, chooses the segment beside it.
void SegmentedControl::mousePressEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    for (int i = 0; i < m_segments.size(); ++i) {
        if (x < segmentRect(i).right() || i + 1 == m_segments.size()) {
            m_segments[i]->click();
            return;
        }
    }
}

StepperButtons::StepperButtons(const QString& decreaseName, const QString& increaseName, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_down = new QToolButton;
    m_down->setText(QStringLiteral("\u2212"));
    m_down->setAccessibleName(decreaseName);
    m_up = new QToolButton;
    m_up->setText(QStringLiteral("+"));
    m_up->setAccessibleName(increaseName);
    for (QToolButton* b : {m_down, m_up}) {
        b->setFixedSize(24, 22);
        clickOnReturn(*b);
        addFocusRing(*b);
        row->addWidget(b);
    }
    connect(m_up, &QToolButton::clicked, this, &StepperButtons::incremented);
    connect(m_down, &QToolButton::clicked, this, &StepperButtons::decremented);
}

void StepperButtons::setCanStep(bool up, bool down) {
    m_up->setEnabled(up);
    m_down->setEnabled(down);
}

void StepperButtons::setValueText(const QString& text) {
    m_down->setAccessibleDescription(text);
    m_up->setAccessibleDescription(text);
}

ActivityIndicator::ActivityIndicator(int edge, QWidget* parent)
    : QWidget(parent), m_edge(edge), m_timer(new QTimer(this)) {
    setFixedSize(edge, edge);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double outer = m_edge / 2.0 - 0.5;
    const double inner = outer * 0.45;
    for (int i = 0; i < 12; ++i) {
        // The spoke at the turning head is strongest; the ones behind it fade.
        const int age = (m_step - i + 12) % 12;
        QColor c = theme::color(Tint::primary, palette(), 0.15 + 0.75 * (1.0 - age / 12.0));
        painter.setPen(QPen(c, qMax(1.2, m_edge / 10.0), Qt::SolidLine, Qt::RoundCap));
        const double a = i * M_PI / 6;
        painter.drawLine(centre + QPointF(std::sin(a), -std::cos(a)) * inner,
                         centre + QPointF(std::sin(a), -std::cos(a)) * outer);
    }
}

void ActivityIndicator::showEvent(QShowEvent* event) {
    m_timer->start();
    QWidget::showEvent(event);
}

void ActivityIndicator::hideEvent(QHideEvent* event) {
    m_timer->stop();
    QWidget::hideEvent(event);
}

} // namespace nimbra
