#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Writes one JSON document in the order it is told, with doubles at full precision
// (17 significant digits), which QJsonDocument neither keeps nor promises.
class JsonText
{
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next value inside an object.
    void key(const QString& name);

    void value(const QString& text);
    void value(const char* text) { value(QString::fromUtf8(text)); }
    void value(qint64 number);
    void value(int number) { value(static_cast<qint64>(number)); }
    void value(double number);
    void value(bool flag);
    void null();

    // A key and its value in one step.
    template <typename T>
    void field(const QString& name, const T& v)
    {
        key(name);
        value(v);
    }

    QByteArray text() const { return m_text + '\n'; }

    static QByteArray quoted(const QString& text);
    static QByteArray number(double value);

private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    void newline();

    QByteArray m_text;
    QVector<int> m_counts; // values written so far, per open object or array
    bool m_afterKey = false;
};
