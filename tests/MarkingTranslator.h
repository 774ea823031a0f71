#pragma once

#include <QByteArray>
#include <QString>
#include <QTranslator>

// Marks every text of one context it is asked for as "<text>", so a test can tell the
// texts a form translates from those it sets as they are.
class MarkingTranslator : public QTranslator
{
public:
    explicit MarkingTranslator(const QByteArray& context)
        : m_context(context)
    {
    }

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        if (m_context != context)
            return QString();
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }

private:
    QByteArray m_context;
};
