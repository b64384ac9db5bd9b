/*
 * Keeps an order's life as a list of events in ascending date and answers from it what was working
 * or filled at a given time. AddEvent keeps that order by cutting off the events a new one
 * overtakes, and the look-ups rely on it when they walk the list from either end. Split
 * adjustments stay events of their own and are folded into the returned copy, so a look-up leaves
 * the history unchanged. Copies are deep through the linked order, and reading a stored order goes
 * through the same AddEvent and SetLinkedOrder.
 */
#include "account/AccountOrder.h"

#include "account/AccountHost.h"
#include "account/LegacySymbols.h"
#include "account/StoredForms.h"
#include "platform/core/Archive.h"

#include <algorithm>

namespace {

// Orders nest through their linked orders; a deeper nesting read from a book
// is corrupt.
constexpr int kMaxLinkDepth = 16;
// Bytes of one stored event: quantity, kind, date, price.
constexpr std::size_t kStoredEventBytes = 28;
// Eight bytes less (28 - 8 = 20): before version 5 an event carries no quantity and no kind, two
// 32-bit integers.
constexpr std::size_t kOldStoredEventBytes = 20;

} // namespace

const char* GetOrderTypeShortName(int type)
{
    // Indexed by the OrderType codes, so the names must keep the order of that enum.
    static const char kNames[6][4] = {"MKT", "MOO", "MOC", "MIT", "LMT", "STP"};
    if (type < 0 || type > 5)
        return "";
    return kNames[type];
}

const char* GetOrderSourceText(int source)
{
    switch (source) {
    case ORDER_SOURCE_UNCONFIRMED:
        return "Unconfirmed";
    case ORDER_SOURCE_LOCAL:
        return "Local Order";
    case ORDER_SOURCE_BROKER:
        return "FXCM Order";
    case ORDER_SOURCE_BROKER_OCO_LMT:
        return "FXCM OCO LMT";
    case ORDER_SOURCE_BROKER_OCO_STP:
        return "FXCM OCO STP";
    default:
        return "-UNKNOWN-";
    }
}

AccountOrder::AccountOrder(const AccountOrder& other) : style(other.style), sequenceNumber(other.sequenceNumber)
{
    CopyFrom(other);
}

AccountOrder& AccountOrder::operator=(const AccountOrder& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// Also serves assignment over an order in use, so the old link is dropped first: the other order
// may have none to replace it.
void AccountOrder::CopyFrom(const AccountOrder& other)
{
    m_linked.reset();
    m_id = other.m_id;
    m_symbol = other.m_symbol;
    m_type = other.m_type;
    m_isBuy = other.m_isBuy;
    m_commission = other.m_commission;
    // The id must be set by now, since SetLinkedOrder stamps it on the copy as its parent id.
    if (other.m_linked)
        SetLinkedOrder(*other.m_linked);
    m_note = other.m_note;
    m_isUnconfirmed = other.m_isUnconfirmed;
    m_isSelected = other.m_isSelected;
    m_isCancelled = other.m_isCancelled;
    m_isGTC = other.m_isGTC;
    m_cancelDate = other.m_cancelDate;
    m_events = other.m_events;
    style = other.style;
    sequenceNumber = other.sequenceNumber;
    m_hasForexTerms = other.m_hasForexTerms;
    m_leverage = other.m_leverage;
    m_accountSize = other.m_accountSize;
    m_parentId = other.m_parentId;
    m_part = other.m_part;
    m_isTrailingStop = other.m_isTrailingStop;
    m_trailAmount = other.m_trailAmount;
    m_trailKind = other.m_trailKind;
    m_isLocal = other.m_isLocal;
    m_progress = other.m_progress;
}

void AccountOrder::SetForexTerms(int accountSize, int leverage)
{
    m_hasForexTerms = true;
    m_accountSize = accountSize;
    m_leverage = leverage;
}

// The unconfirmed flag wins over the local one; the two OCO codes are not derived here.
int AccountOrder::GetSource() const
{
    if (m_isUnconfirmed)
        return ORDER_SOURCE_UNCONFIRMED;
    return m_isLocal ? ORDER_SOURCE_LOCAL : ORDER_SOURCE_BROKER;
}

// The copy is made before the old link is released, so the argument may be the present linked
// order itself. The parent id is taken once: a later SetId does not reach the copy.
void AccountOrder::SetLinkedOrder(const AccountOrder& other)
{
    auto copy = std::make_unique<AccountOrder>(other);
    copy->SetParentId(m_id);
    m_linked = std::move(copy);
}

// Drops the events dated at or after the new one before appending it, which keeps the dates
// strictly ascending. With events at 10:00, 11:00 and 12:00, a new one at 11:00 leaves 10:00 and
// the new 11:00.
bool AccountOrder::AddEvent(const OrderEvent& e)
{
    const auto at = std::find_if(m_events.begin(), m_events.end(),
                                 [&](const OrderEvent& old) { return !(old.GetDate() < e.GetDate()); });
    m_events.erase(at, m_events.end());
    m_events.push_back(e);
    return true;
}

OrderEvent AccountOrder::GetEvent(int index) const
{
    if (index < 0 || index >= GetEventCount())
        return OrderEvent();
    return m_events[static_cast<size_t>(index)];
}

OrderEvent AccountOrder::GetLastPlacement() const
{
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
        if (it->IsPlacement())
            return *it;
    }
    return OrderEvent();
}

// Walks from the newest event back, passing over fills and events after the time. A placement of
// 10 at 100 followed by a split adjustment to 20 at 50 comes back as the placement with quantity
// 20, price 50 and the adjustment's date; with noFold it stays 10 at 100.
OrderEvent AccountOrder::GetEventAt(const COleDateTime& at, bool noFold) const
{
    OrderEvent result;
    bool found = false;
    bool haveSplit = false;
    OrderEvent split;
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
        if (it->GetDate() > at || it->IsFill())
            continue;
        // Events dated after the cancellation do not count, even when the time asked for is later
        // still.
        if (m_isCancelled && it->GetDate() > m_cancelDate)
            continue;
        // The newest adjustment is only set aside; the walk goes on to the event beneath it, which
        // supplies the kind.
        if (it->IsSplitAdjustment() && !haveSplit) {
            haveSplit = true;
            split = *it;
            continue;
        }
        result = *it;
        found = true;
        break;
    }
    if (found && haveSplit && !noFold) {
        result.SetPrice(split.GetPrice());
        result.SetQuantity(split.GetQuantity());
        result.SetDate(split.GetDate());
    }
    // With no usable event the first one stands in, even if it is a fill or lies after the time,
    // so callers get an empty event only from an empty history or an empty first event.
    if (!found || result.IsEmpty())
        return m_events.empty() ? OrderEvent() : m_events.front();
    return result;
}

// The search starts at 1 because the first event does not count as a fill; -1 means none, so an
// index above 0 is a real fill.
int AccountOrder::FindFillIndex() const
{
    for (size_t i = 1; i < m_events.size(); ++i) {
        if (m_events[i].IsFill())
            return static_cast<int>(i);
    }
    return -1;
}

bool AccountOrder::HasFillEvent() const
{
    return FindFillIndex() > 0;
}

// Later events up to the time overwrite price, quantity and date in turn, so the last one wins
// while the kind stays a fill. The fill's own date is not compared with the time; IsFilledAt
// answers that.
OrderEvent AccountOrder::GetFillEventAsOf(const COleDateTime& now, bool noFold) const
{
    const int fillIndex = FindFillIndex();
    if (fillIndex < 0)
        return OrderEvent();
    OrderEvent fill = m_events[static_cast<size_t>(fillIndex)];
    if (!noFold) {
        for (size_t i = static_cast<size_t>(fillIndex) + 1; i < m_events.size(); ++i) {
            if (m_events[i].GetDate() > now)
                continue;
            fill.SetPrice(m_events[i].GetPrice());
            fill.SetQuantity(m_events[i].GetQuantity());
            fill.SetDate(m_events[i].GetDate());
        }
    }
    return fill;
}

OrderEvent AccountOrder::GetFillEvent(bool noFold) const
{
    COleDateTime now;
    if (!GetActiveSimulationTime(now) || FindFillIndex() < 0)
        return OrderEvent();
    return GetFillEventAsOf(now, noFold);
}

bool AccountOrder::IsFilledAt(const COleDateTime& at) const
{
    // Without an open book nothing counts as filled; the clock's time itself plays no part in the
    // comparison.
    COleDateTime now;
    if (!GetActiveSimulationTime(now))
        return false;
    const int fillIndex = FindFillIndex();
    return fillIndex > 0 && !(m_events[static_cast<size_t>(fillIndex)].GetDate() > at);
}

bool AccountOrder::IsEarlierThan(const AccountOrder& other, const COleDateTime& accountTime) const
{
    // A filled order sorts by its fill date with adjustments folded in, so a split moves it to the
    // adjustment's date; an unfilled one sorts by its last placement.
    auto keyDate = [&](const AccountOrder& order) {
        if (order.IsFilledAt(accountTime))
            return order.GetFillEventAsOf(accountTime, false).GetDate();
        return order.GetLastPlacement().GetDate();
    };
    const COleDateTime mine = keyDate(*this);
    const COleDateTime theirs = keyDate(other);
    // An order without a valid date is neither earlier nor later than another.
    if (mine.GetStatus() != COleDateTime::valid || theirs.GetStatus() != COleDateTime::valid)
        return false;
    return mine < theirs;
}

// ---- Stored form ----------------------------------------------------------------------

void AccountOrder::Serialize(CArchive& ar, int version, int depth)
{
    // Checked for writing as well as reading; depths 0 to 16 pass, so a chain holds at most 17
    // orders.
    if (depth > kMaxLinkDepth)
        throw CArchiveException(CArchiveException::badLength, "order links nest too deeply");

    // Apart from the order state, the layout written does not depend on the version, so the
    // version must be at least 21 to read back. Parent id, part, selection, local flag, sequence
    // number and fill progress are not stored.
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_id);
        ar.WriteString(m_symbol);
        ar << static_cast<std::int32_t>(m_type) << m_isBuy << m_commission;
        ar.WriteString(m_note);
        ar << m_isUnconfirmed << static_cast<std::int32_t>(m_events.size());
        for (const OrderEvent& e : m_events) {
            ar << static_cast<std::int32_t>(e.GetQuantity()) << static_cast<std::int32_t>(e.GetKind());
            stored::WriteDate(ar, e.GetDate());
            ar << e.GetPrice();
        }
        ar << m_hasForexTerms;
        if (m_hasForexTerms)
            ar << static_cast<std::int32_t>(m_accountSize) << static_cast<std::int32_t>(m_leverage);
        ar << m_isTrailingStop << static_cast<std::int32_t>(m_trailKind) << m_trailAmount;
        if (version >= kBookVersionOrderState) {
            ar << m_isGTC << m_isCancelled;
            stored::WriteDate(ar, m_cancelDate);
        }
        ar << static_cast<std::uint32_t>(style.flags);
        stored::WriteLogFont(ar, style.font);
        stored::WriteLogPen(ar, style.outlinePen);
        ar << static_cast<std::uint32_t>(style.fontColor) << static_cast<std::uint32_t>(style.filledColor)
           << static_cast<std::uint32_t>(style.notFilledColor);
        ar << (m_linked != nullptr);
        if (m_linked)
            m_linked->Serialize(ar, version, depth + 1);
        return;
    }

    // Reading adds to the events already present and leaves fields an older version lacks as they
    // are, so it expects a freshly constructed order.
    std::int32_t id = 0;
    ar >> id;
    std::string symbol;
    ar.ReadString(symbol);
    const AccountHost* host = GetAccountHost();
    // Without a host the book is read as a stocks book.
    const bool stocksMode = !host || host->GetAppMode() == 0;
    if (stocksMode && version < 37)
        symbol = ConvertLegacySymbol(symbol, GetAccountHost());
    m_id = id;
    m_symbol = symbol;

    std::int32_t type = 0;
    ar >> type >> m_isBuy;
    m_type = type;
    // Before version 5 the order has one quantity, which is given to its events and to the fill
    // read further down.
    std::int32_t oldQuantity = 1;
    if (version < 5)
        ar >> oldQuantity;
    ar >> m_commission;
    ar.ReadString(m_note);
    bool unconfirmed = false;
    ar >> unconfirmed;
    // The stored flag is read only to keep the archive in step; a loaded order counts as
    // confirmed.
    m_isUnconfirmed = false;

    std::int32_t count = 0;
    ar >> count;
    const std::size_t eventBytes = version >= 5 ? kStoredEventBytes : kOldStoredEventBytes;
    // The count is checked before the reserve sizes memory by it.
    stored::CheckCount(ar, count, eventBytes, "order events");
    m_events.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        OrderEvent e;
        if (version >= 5) {
            std::int32_t quantity = 0;
            std::int32_t kind = 0;
            ar >> quantity >> kind;
            e.SetQuantity(quantity);
            e.SetKind(kind);
        } else {
            e.SetQuantity(oldQuantity);
            e.SetKind(ORDER_EVENT_NONE);
        }
        e.SetDate(stored::ReadDate(ar));
        double price = 0.0;
        ar >> price;
        e.SetPrice(price);
        // AddEvent truncates here too, so a stored event dated at or before its predecessor would
        // replace it.
        AddEvent(e);
    }

    if (version < 7) {
        bool filled = false;
        ar >> filled;
        // Versions 5 and 6 hold the flag alone; before 5 a true flag is followed by the fill's
        // date and price.
        if (version < 5 && filled) {
            const COleDateTime date = stored::ReadDate(ar);
            double price = 0.0;
            ar >> price;
            AddEvent(OrderEvent(date, price, oldQuantity, ORDER_EVENT_FILL));
        }
    }

    if (version >= 13) {
        bool forex = false;
        ar >> forex;
        if (forex) {
            std::int32_t size = 0;
            std::int32_t leverage = 0;
            ar >> size >> leverage;
            // The terms are read in either mode to keep the place in the archive, but a stocks
            // book drops them.
            if (!stocksMode)
                SetForexTerms(size, leverage);
        }
    }
    if (version >= 18) {
        std::int32_t kind = 0;
        ar >> m_isTrailingStop >> kind >> m_trailAmount;
        m_trailKind = kind;
    }
    if (version >= kBookVersionOrderState) {
        ar >> m_isGTC >> m_isCancelled;
        m_cancelDate = stored::ReadDate(ar);
    }
    if (version >= 21) {
        std::uint32_t flags = 0;
        ar >> flags;
        style.flags = flags;
    } else {
        std::uint8_t shown = 0;
        ar >> shown;
        // The old byte gives only bit 0, and bits 1 to 4 are switched on: shown yields 0x1F,
        // hidden 0x1E.
        style.flags = (shown != 0 ? 1u : 0u) | 0x1Eu;
    }
    style.font = stored::ReadLogFont(ar);
    style.outlinePen = stored::ReadLogPen(ar);
    std::uint32_t colors[3] = {};
    ar >> colors[0] >> colors[1] >> colors[2];
    style.fontColor = colors[0];
    style.filledColor = colors[1];
    style.notFilledColor = colors[2];

    bool hasLinked = false;
    ar >> hasLinked;
    if (hasLinked) {
        AccountOrder linked;
        linked.Serialize(ar, version, depth + 1);
        // The parent id, which is not stored, is restored here from the id read at the start.
        SetLinkedOrder(linked);
    }
}
