#pragma once

#include <QLabel>

// A one-line label for a text that may not fit, such as a device path: it shows the
// text whole where there is room, else elided in the middle, so both the start and the
// end of a path stay in view (or where setElideMode() says), and its tool tip always
// holds the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    void setElideMode(Qt::TextElideMode mode);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_fullText;
    Qt::TextElideMode m_mode = Qt::ElideMiddle;
};
