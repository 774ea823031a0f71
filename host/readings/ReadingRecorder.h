#pragma once

#include "ReadingLog.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class ToolsInterface;

namespace Model {
class BaseXMLParameter;
}

// Writes what one page traces into a ReadingLog: every value a read brought, at the
// time it arrived. A failed read, and the time the page traces nothing, end the
// reading's stretch, so no line is ever drawn over time nobody read. A read asked for
// while the page still traced is taken when it comes, so what the log holds is exactly
// what was read.
class ReadingRecorder : public QObject
{
    Q_OBJECT
public:
    explicit ReadingRecorder(ReadingLog* log, QObject* parent = nullptr);
    ~ReadingRecorder() override;

    // Follows this page's traces from now on; null follows none.
    void follow(ToolsInterface* page);
    ToolsInterface* page() const { return m_page; }
    // Takes no read asked for from now on; those already on their way still count.
    void stop();

    // Milliseconds since the recorder was made: the log's time base.
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    qint64 startedAtMsSinceEpoch() const { return m_startedAt; }
    // Reads of a traced value that failed, and those that brought a value.
    int failedReads() const { return m_failedReads; }
    int takenReads() const { return m_takenReads; }
    // Whether the followed page traces anything now.
    bool isTracing() const;

signals:
    void readingAdded(int index);
    void sampleAdded(int index, qint64 timeMs, qint64 raw);
    void lineBroken(int index);
    // The followed page started or stopped tracing.
    void tracingChanged(bool tracing);

private:
    struct Watch
    {
        int index = -1;
        bool traced = false;
        QMetaObject::Connection changed;
        QMetaObject::Connection forgotten;
        QMetaObject::Connection destroyed;
    };

    void syncTraces();
    void watch(Model::BaseXMLParameter* parameter);
    void letGo(Model::BaseXMLParameter* parameter);
    void untrace(Model::BaseXMLParameter* parameter);
    void take(Model::BaseXMLParameter* parameter, qint64 raw);
    void miss(Model::BaseXMLParameter* parameter);
    void breakLine(int index);

    ReadingLog* m_log;
    // Plain: a page going away is heard of through destroyed(), when it is no longer a
    // ToolsInterface that a QPointer<ToolsInterface> could be cast to.
    ToolsInterface* m_page = nullptr;
    QMetaObject::Connection m_pageTraces;
    QMetaObject::Connection m_pageGone;
    QHash<Model::BaseXMLParameter*, Watch> m_watches;
    QElapsedTimer m_clock;
    qint64 m_startedAt = 0;
    int m_failedReads = 0;
    int m_takenReads = 0;
    bool m_tracing = false;
};
