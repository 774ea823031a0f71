#include "ReadingRecorder.h"

#include "BaseXMLParameter.h"
#include "ParameterText.h"
#include "ToolsInterface.h"

#include <QDateTime>
#include <QSet>

ReadingRecorder::ReadingRecorder(ReadingLog* log, QObject* parent)
    : QObject(parent)
    , m_log(log)
{
    m_clock.start();
    m_startedAt = QDateTime::currentMSecsSinceEpoch();
}

ReadingRecorder::~ReadingRecorder()
{
    disconnect(m_pageTraces);
    disconnect(m_pageGone);
    for (const Watch& w : qAsConst(m_watches)) {
        disconnect(w.changed);
        disconnect(w.forgotten);
        disconnect(w.destroyed);
    }
}

void ReadingRecorder::follow(ToolsInterface* page)
{
    if (page == m_page && (page || m_watches.isEmpty()))
        return;
    disconnect(m_pageTraces);
    disconnect(m_pageGone);
    m_page = page;
    if (page) {
        m_pageTraces = connect(page, &ToolsInterface::tracesChanged, this, &ReadingRecorder::syncTraces);
        // A page that goes away takes its traces with it; its parameters stay.
        m_pageGone = connect(page, &QObject::destroyed, this, [this]() {
            disconnect(m_pageTraces);
            m_page = nullptr;
            syncTraces();
        });
    }
    syncTraces();
}

void ReadingRecorder::stop()
{
    follow(nullptr);
}

bool ReadingRecorder::isTracing() const
{
    return m_tracing;
}

void ReadingRecorder::syncTraces()
{
    QSet<Model::BaseXMLParameter*> traced;
    QList<Model::BaseXMLParameter*> order;
    if (m_page) {
        for (XmlParameterInterface* trace : m_page->traces()) {
            // Only parameters of the module model have a description to scale by.
            auto* p = dynamic_cast<Model::BaseXMLParameter*>(trace);
            if (p && !traced.contains(p)) {
                traced.insert(p);
                order.append(p);
            }
        }
    }
    const QList<Model::BaseXMLParameter*> watched = m_watches.keys();
    for (Model::BaseXMLParameter* p : watched) {
        if (!traced.contains(p) && m_watches.value(p).traced)
            untrace(p);
    }
    for (Model::BaseXMLParameter* p : qAsConst(order)) {
        auto it = m_watches.find(p);
        if (it == m_watches.end()) {
            watch(p);
        } else if (!it->traced) {
            // Shown again before the last read of the hidden page came back: the time
            // between was not read all the same.
            it->traced = true;
            breakLine(it->index);
        }
    }
    const bool tracing = !order.isEmpty();
    if (tracing != m_tracing) {
        m_tracing = tracing;
        emit tracingChanged(tracing);
    }
}

void ReadingRecorder::watch(Model::BaseXMLParameter* parameter)
{
    ReadingLog::Reading reading;
    reading.axis = m_page->motorNumber();
    reading.role = parameter->parameterRole();
    // The name is only shown; the role and unit stay as the description gives them, as
    // they go into recordings.
    reading.name = parameter->description().name.isEmpty() ? reading.role : ParameterText::name(parameter->description());
    reading.unit = parameter->description().unit;
    reading.factor = parameter->formatFactor();
    const int before = m_log->count();
    Watch w;
    w.index = m_log->add(reading);
    w.traced = true;
    w.changed = connect(parameter, &Model::AbstractParameter::valueChanged, this,
                        [this, parameter](qint64 raw) { take(parameter, raw); });
    w.forgotten = connect(parameter, &Model::BaseXMLParameter::valueForgotten, this,
                          [this, parameter]() { miss(parameter); });
    w.destroyed = connect(parameter, &QObject::destroyed, this, [this, parameter]() { m_watches.remove(parameter); });
    m_watches.insert(parameter, w);
    if (m_log->count() > before)
        emit readingAdded(w.index);
    else
        breakLine(w.index);
}

void ReadingRecorder::letGo(Model::BaseXMLParameter* parameter)
{
    const Watch w = m_watches.take(parameter);
    disconnect(w.changed);
    disconnect(w.forgotten);
    disconnect(w.destroyed);
}

void ReadingRecorder::untrace(Model::BaseXMLParameter* parameter)
{
    auto it = m_watches.find(parameter);
    if (it == m_watches.end())
        return;
    it->traced = false;
    // A read already on its way was asked while the page traced: it is taken when it
    // comes, then the stretch ends.
    if (parameter->isRefreshing())
        return;
    breakLine(it->index);
    letGo(parameter);
}

void ReadingRecorder::take(Model::BaseXMLParameter* parameter, qint64 raw)
{
    const auto it = m_watches.constFind(parameter);
    if (it == m_watches.constEnd())
        return;
    const Watch w = *it;
    const qint64 now = elapsedMs();
    m_log->append(w.index, now, raw);
    ++m_takenReads;
    emit sampleAdded(w.index, now, raw);
    // The answer is announced before its read stops counting as pending: the one read
    // a hidden page waited for is this one.
    if (!w.traced) {
        breakLine(w.index);
        letGo(parameter);
    }
}

void ReadingRecorder::miss(Model::BaseXMLParameter* parameter)
{
    const auto it = m_watches.constFind(parameter);
    if (it == m_watches.constEnd())
        return;
    const Watch w = *it;
    // A new connection forgets every value without asking: no read failed then.
    if (parameter->unknownStatus() != Model::BaseXMLParameter::NeverAsked)
        ++m_failedReads;
    breakLine(w.index);
    if (!w.traced)
        letGo(parameter);
}

void ReadingRecorder::breakLine(int index)
{
    if (!m_log->continuesLine(index))
        return;
    m_log->breakLine(index);
    emit lineBroken(index);
}
