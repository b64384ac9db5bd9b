/*
 * Keeps split records in a map whose integer key sorts in calendar order. FindDay, FindDate and
 * FindFirstAtOrAfter report their hit by copying it into the current record, so each call can
 * replace the result of the one before. Find returns a pointer into the map instead.
 */
#include "chart/DayRecordMap.h"

// The time of day is dropped: 5 March 2021 gives 20210305.
int DayRecordMap::MakeKey(const COleDateTime& date)
{
    return MakeKey(date.GetYear(), date.GetMonth(), date.GetDay());
}

const SplitRecord& DayRecordMap::Insert(const SplitRecord& record)
{
    SplitRecord& stored = m_records[MakeKey(record.date)];
    stored = record;
    return stored;
}

void DayRecordMap::EraseDay(int year, int month, int day)
{
    m_records.erase(MakeKey(year, month, day));
}

void DayRecordMap::EraseDate(const COleDateTime& date)
{
    m_records.erase(MakeKey(date));
}

bool DayRecordMap::FindDay(int year, int month, int day)
{
    auto it = m_records.find(MakeKey(year, month, day));
    if (it == m_records.end())
        return false;
    m_current = it->second;
    return true;
}

bool DayRecordMap::FindDate(const COleDateTime& date)
{
    return FindDay(date.GetYear(), date.GetMonth(), date.GetDay());
}

const SplitRecord* DayRecordMap::Find(const COleDateTime& date) const
{
    auto it = m_records.find(MakeKey(date));
    return it == m_records.end() ? nullptr : &it->second;
}

bool DayRecordMap::FindFirstAtOrAfter(DATE time)
{
    // When no record is late enough, the current record is left at the last one; an empty map
    // leaves it unchanged.
    for (const auto& [key, record] : m_records) {
        m_current = record;
        if (record.date.m_dt >= time)
            return true;
    }
    return false;
}
