#pragma once

#include <QString>

// The addresses a scan asks, first to last. A user who knows where the modules sit
// keeps the scan to them: every empty address costs two waits for an answer that does
// not come. Without a range a scan asks every address a module can have.
class AddressRange
{
public:
    // 0 is left out, as the protocol's broadcast address on some lines.
    static constexpr int Lowest = 1;
    static constexpr int Highest = 255;

    AddressRange() = default;
    AddressRange(int first, int last);

    // "N" or "N-M" (spaces around either number allowed), within Lowest..Highest and not
    // reversed; false with a one-line reason in *error and *out left as it was.
    static bool parse(const QString& text, AddressRange* out, QString* error);

    int first() const { return m_first; }
    int last() const { return m_last; }
    int count() const { return m_last - m_first + 1; }
    bool contains(int address) const { return address >= m_first && address <= m_last; }
    bool isFull() const { return m_first == Lowest && m_last == Highest; }
    // As parse() reads it back: "5" for a single address, "1-16" otherwise.
    QString toString() const;

    bool operator==(const AddressRange& other) const { return m_first == other.m_first && m_last == other.m_last; }
    bool operator!=(const AddressRange& other) const { return !(*this == other); }

private:
    int m_first = Lowest;
    int m_last = Highest;
};
