#include "ElidedLabel.h"

#include <QResizeEvent>

namespace {
// Enough of a path to tell two apart before the label gives up width to its neighbours.
constexpr int MinimumCharacters = 12;
} // namespace

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    elide();
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    setToolTip(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    return QSize(fontMetrics().averageCharWidth() * MinimumCharacters, hint.height());
}

QSize ElidedLabel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    // As much as elide() leaves room for: the frame and the contents margins besides the
    // margin, and a pixel for the text's fractional width, which elidedText() rounds up.
    const QMargins m = contentsMargins();
    const int around = m.left() + m.right() + 2 * frameWidth() + 2 * margin() + 1;
    return QSize(fontMetrics().horizontalAdvance(m_fullText) + around, hint.height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    const int room = contentsRect().width() - 2 * margin();
    setText(room > 0 ? fontMetrics().elidedText(m_fullText, m_mode, room) : m_fullText);
}
