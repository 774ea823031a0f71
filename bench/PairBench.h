#pragma once

#include "BenchProbe.h"

#include <QString>
#include <QVector>

#include <functional>

// How much work one comparison does.
struct PairPlan
{
    int warmup = 3;   // uncounted runs of each side, so caches and lazy set-up are paid
    int rounds = 15;  // floor and subject take turns this often
    int batch = 10;   // iterations of one side per turn
    int countBatch = 3; // iterations of one side under callgrind
};

struct PairResult
{
    QString id;
    bool timed = false;
    double floorNs = 0.0;   // median time of one floor iteration
    double subjectNs = 0.0; // median time of one subject iteration
    double ratio = 0.0;     // median over the rounds of subject time / floor time
};

// Measures a subject against its floor in alternating turns, so that whatever else the
// machine does at the time weighs on both alike. Under callgrind it instead dumps the
// instruction counts of one batch of each side, labelled "id|floor|n" and "id|subject|n".
class PairBench
{
public:
    using Body = std::function<void(BenchProbe&)>;

    static PairResult compare(const QString& id, const Body& floor, const Body& subject, const PairPlan& plan);
    static double median(QVector<double> values);
};
