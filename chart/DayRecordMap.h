// The chart's split map: one record per calendar day on which the split factor
// of the daily bars changes, keyed by year * 10000 + month * 100 + day.
#pragma once

#include "platform/core/OleDateTime.h"

#include <map>

// One split event.
struct SplitRecord {
    COleDateTime date;   // time of the first bar with the new split factor
    double ratio = 1.0;  // factor before the change / factor of the first bar after it
};

class DayRecordMap {
public:
    static int MakeKey(int year, int month, int day) { return year * 10000 + month * 100 + day; }
    static int MakeKey(const COleDateTime& date);

    // Stores the record under its day, replacing a record of the same day.
    const SplitRecord& Insert(const SplitRecord& record);

    void EraseDay(int year, int month, int day);
    void EraseDate(const COleDateTime& date);

    // On success the record is copied into the current record.
    bool FindDay(int year, int month, int day);
    bool FindDate(const COleDateTime& date);
    // Walks the records in day order, copying each into the current record, and
    // stops at the first dated at or after the time.
    bool FindFirstAtOrAfter(DATE time);
    // The record of the date's day, null when there is none (the current record stays).
    const SplitRecord* Find(const COleDateTime& date) const;

    const SplitRecord& Current() const { return m_current; }
    const std::map<int, SplitRecord>& Records() const { return m_records; }
    size_t Size() const { return m_records.size(); }
    bool IsEmpty() const { return m_records.empty(); }
    void Clear() { m_records.clear(); }

private:
    SplitRecord m_current{COleDateTime(0.0), 0.0};
    std::map<int, SplitRecord> m_records;
};
