#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The first key given twice in one object of a JSON text. QJsonDocument keeps the last of
// such keys without a word, so a file that says two things of one value would be read as
// saying the last; this finds them so the file can be refused instead.
class DuplicateKey
{
public:
    // The key, decoded as QJsonDocument decodes it.
    QString key;
    // Where its object is, from the document's root: the keys of objects and the places
    // (from 0) in arrays that lead to it, e.g. {"axes", "1", "parameters", "0"}.
    QStringList path;

    // Finds the first duplicate in a text that QJsonDocument has read without error;
    // false when each object's keys are distinct.
    static bool find(const QByteArray& json, DuplicateKey* found);

private:
    // A walk over the text from *pos; each is true once a duplicate is found. Only keys
    // are decoded, other values are stepped over.
    static bool value(const QByteArray& json, int* pos, QStringList* path, DuplicateKey* found);
    static bool object(const QByteArray& json, int* pos, QStringList* path, DuplicateKey* found);
    static bool array(const QByteArray& json, int* pos, QStringList* path, DuplicateKey* found);
    static QString string(const QByteArray& json, int* pos);
};
