/*
 * Holds fixed data on exchanges and on some Canadian stock names, and answers look-ups by code or
 * symbol. The constant arrays are copied into the tables when Instance is first called, and the
 * shared tables are only read afterwards. Find gives a whole row with names, hours and week, while
 * CalendarOf gives just what is needed to date days. IsSessionOpenAt uses neither table: it judges
 * a minute of the day against an open and a close such as a row's.
 */
#include "marketdata/ExchangeTable.h"

namespace {

// One exchange as the table below spells it. Rows are filled by position, so a field inserted in
// the middle would shift the values after it; a new field belongs at the end with a default, as
// week has.
struct Row {
    // The code that look-ups go by. It must be unique, since emplace in the constructor does not
    // replace a row already there.
    const char* key;
    struct {
        // Not fit as a look-up key: four rows share "LSE", and a short name can equal another
        // exchange's key, as Athens's "ASE" is also the key of the AMEX row.
        const char* shortName;
        // Empty in rows without one, among them those outside the United States.
        const char* altCode;
        const char* name;
        const char* country;
        // An IANA zone name, which CalendarOf hands to ExchangeCalendar. It need not name the
        // exchange's own city: Kuala Lumpur's row uses "Asia/Singapore" and the TSX Venture's
        // "America/Toronto".
        const char* timeZone;
        // Wall clock times in that zone, so daylight saving needs no change here. A row has one
        // span a day, with no room for a midday break. A close earlier than the open means a
        // session over midnight: the CME's runs from 19:00 to 17:00.
        int openHour, openMinute, closeHour, closeMinute;
        // Taken by the rows that stop at closeMinute; Cairo's row gives its own week.
        TradingWeek week = TradingWeek::MondayToFriday();
    } info;
};

// The three Swiss rows use "Europe/Zurich": "Europe/Bern" is no IANA zone.
// Every exchange trades Monday to Friday (the CME's sessions, which open the
// evening before, close on those days) but Cairo's, which trades Sunday to
// Thursday. (Tel Aviv's, once Sunday to Thursday, trades Monday to Friday
// since January 2026.)
const Row kRows[] = {
        {"CBT", {"CBOT", "", "Chicago Board of Trade", "United States", "America/Chicago", 9, 30, 13, 15}},
        {"WCB", {"CBOE", "", "Chicago Board Options Exchange", "United States", "America/Chicago", 8, 30, 15, 15}},
        {"CME", {"CME", "", "Chicago Mercantile Exchange", "United States", "America/Chicago", 19, 0, 17, 0}},
        {"NMS", {"NASDAQ", "NASDAQ", "NASDAQ National Market", "United States", "America/New_York", 9, 30, 16, 0}},
        {"NAS", {"NASDAQ", "NASDAQ", "NASDAQ Small Cap", "United States", "America/New_York", 9, 30, 16, 0}},
        {"NCM", {"NASDAQ", "NASDAQ", "NASDAQ Capital Market", "United States", "America/New_York", 9, 30, 16, 0}},
        {"NGM", {"NASDAQ", "NASDAQ", "NASDAQ Exchange Traded Funds", "United States", "America/New_York", 9, 30, 16, 0}},
        {"NIM", {"NASDAQ", "NASDAQ", "NASDAQ Index Markets", "United States", "America/New_York", 9, 30, 16, 0}},
        {"OTH", {"NASDAQ", "NASDAQ", "NASDAQ National Market", "United States", "America/New_York", 9, 30, 16, 0}},
        {"XPH", {"PHLX", "", "NASDAQ Philadelphia Stock Exchange", "United States", "America/New_York", 9, 30, 16, 0}},
        {"NYQ", {"NYSE", "NYSE", "New York Stock Exchange", "United States", "America/New_York", 9, 30, 16, 0}},
        {"NYS", {"NYSE", "NYSE", "New York Stock Exchange", "United States", "America/New_York", 9, 30, 16, 0}},
        {"ASE", {"AMEX", "NYSEMKT", "NYSE Alternext / American", "United States", "America/New_York", 9, 30, 16, 0}},
        {"PCX", {"PCX", "NYSEARCA", "NYSE Arca / Pacific Exchange", "United States", "America/New_York", 9, 30, 16, 0}},
        {"DJI", {"DJ", "", "Dow Jones", "United States", "America/New_York", 9, 30, 16, 0}},
        {"SNP", {"S&P", "", "Standard & Poor", "United States", "America/New_York", 9, 30, 16, 0}},
        {"NYB", {"NYBOT", "", "New York Board of Trade", "United States", "America/New_York", 9, 30, 18, 30}},
        {"PNK", {"OTC", "OTCMKTS", "Over The Counter Market Group Inc", "United States", "America/New_York", 6, 0, 17, 0}},
        {"OBB", {"OTC BB", "OTCBB", "Over The Counter Market Group Inc", "United States", "America/New_York", 6, 0, 17, 0}},
        {"TOR", {"TSX", "", "Toronto Stock Exchange", "Canada", "America/Toronto", 9, 30, 16, 0}},
        {"VAN", {"TSX VE", "", "TSX Venture Exchange", "Canada", "America/Toronto", 9, 30, 16, 0}},
        {"MEX", {"BMV", "", "Mexican Stock Exchange", "Mexico", "America/Mexico_City", 8, 30, 15, 0}},
        {"BUE", {"MERVAL", "", "Buenos Aires Stock Exchange", "Argentina", "America/Buenos_Aires", 10, 0, 17, 0}},
        {"SAO", {"BM&F Bovespa", "", "Sao Paulo Stock Exchange", "Brazil", "America/Sao_Paulo", 10, 0, 17, 0}},
        {"SGO", {"SSE", "", "Santiago Stock Exchange", "Chile", "America/Santiago", 9, 30, 16, 30}},
        {"LSE", {"LSE", "", "London Stock Exchange", "United Kingdom", "Europe/London", 8, 0, 16, 30}},
        {"LON", {"LSE", "", "London Stock Exchange", "United Kingdom", "Europe/London", 8, 0, 16, 30}},
        {"IOB", {"LSE", "", "International Orderbook", "United Kingdom", "Europe/London", 8, 0, 16, 30}},
        {"FSI", {"LSE", "", "London Stock Exchange", "United Kingdom", "Europe/London", 8, 0, 16, 30}},
        {"ISE", {"ISE", "", "Irish Stock Exchange", "Ireland", "Europe/Dublin", 8, 0, 16, 30}},
        {"PRA", {"PSE", "", "Prague Stock Exchange", "Czech Republic", "Europe/Prague", 9, 15, 16, 20}},
        {"PAR", {"EPA", "", "Euronext Paris", "France", "Europe/Paris", 9, 0, 17, 30}},
        {"ENX", {"EPA", "", "Euronext", "France", "Europe/Paris", 9, 0, 17, 30}},
        {"PSX", {"EPA", "", "Euronext", "France", "Europe/Paris", 9, 0, 17, 30}},
        {"VIE", {"VSE", "", "Vienna Stock Exchange", "Austria", "Europe/Vienna", 9, 15, 17, 30}},
        {"BRU", {"BSE", "", "Bourse Exchange (Brussels)", "Belgium", "Europe/Brussels", 9, 0, 17, 30}},
        {"CPH", {"CSE", "", "Copenhagen Stock Exchange", "Denmark", "Europe/Copenhagen", 9, 0, 17, 0}},
        {"STU", {"SWB", "", "Stuttgart Stock Exchange", "Germany", "Europe/Berlin", 9, 0, 20, 0}},
        {"BER", {"BER", "", "Berlin Stock Exchange", "Germany", "Europe/Berlin", 9, 0, 20, 0}},
        {"DUS", {"DUS", "", "Dusseldorf Stock Exchange", "Germany", "Europe/Berlin", 9, 0, 20, 0}},
        {"MUN", {"MUN", "", "Munich Stock Exchange", "Germany", "Europe/Berlin", 9, 0, 17, 30}},
        {"HAM", {"HAM", "", "Hamburg Stock Exchange", "Germany", "Europe/Berlin", 9, 0, 20, 0}},
        {"FRA", {"FRA", "", "Frankfurt Stock Exchange", "Germany", "Europe/Berlin", 8, 0, 20, 0}},
        {"GER", {"GER", "", "XETRA Trading System", "Germany", "Europe/Berlin", 9, 0, 17, 30}},
        {"LIS", {"LIS", "", "Lisbon Stock Exchange", "Portugal", "Europe/Lisbon", 9, 0, 17, 30}},
        {"MIL", {"MTA", "", "Milan Stock Exchange", "Italy", "Europe/Rome", 9, 0, 17, 25}},
        {"TLO", {"TLX", "", "EuroTLX Exchange", "Italy", "Europe/Rome", 9, 0, 18, 0}},
        {"AMS", {"AMS", "", "Amsterdam Stock Exchange", "Netherlands", "Europe/Amsterdam", 9, 0, 17, 40}},
        {"OSL", {"OSE", "", "Oslo Stock Exchange", "Norway", "Europe/Oslo", 9, 0, 17, 30}},
        {"MAD", {"MSE", "", "Madrid Stock Exchange", "Spain", "Europe/Madrid", 9, 0, 17, 30}},
        {"MCE", {"MSE", "", "Madrid SE C.A.T.S.", "Spain", "Europe/Madrid", 9, 0, 17, 30}},
        {"BAR", {"BAR", "", "Barcelona Stock Exchange", "Spain", "Europe/Madrid", 9, 0, 17, 30}},
        {"BIL", {"BIL", "", "Bilbao Stock Exchange", "Spain", "Europe/Madrid", 8, 30, 16, 30}},
        {"STO", {"STO", "", "Stockholm Stock Exchange", "Sweden", "Europe/Stockholm", 9, 0, 17, 30}},
        {"EBS", {"SIX", "", "Swiss Exchange / Berne Exchange", "Switzerland", "Europe/Zurich", 9, 0, 17, 30}},
        {"VTX", {"SIX", "", "Swiss Exchange", "Switzerland", "Europe/Zurich", 9, 0, 17, 30}},
        {"ZRH", {"SIX", "", "Zurich Stock Exchange", "Switzerland", "Europe/Zurich", 9, 0, 17, 30}},
        {"ATH", {"ASE", "", "Athens Stock Exchange", "Greece", "Europe/Athens", 10, 0, 17, 20}},
        {"CAI", {"EGX", "", "Cairo Stock Exchange", "Egypt", "Africa/Cairo", 10, 30, 14, 35,
                 TradingWeek::SundayToThursday()}},
        {"TLV", {"TASE", "", "Tel Aviv Stock Exchange", "Israel", "Asia/Jerusalem", 9, 45, 16, 45}},
        {"BSE", {"BSE", "", "Bombay Stock Exchange", "India", "Asia/Kolkata", 9, 15, 15, 30}},
        {"NSI", {"NSE", "", "National Stock Exchange of India", "India", "Asia/Kolkata", 9, 15, 15, 30}},
        {"MCX", {"NSE", "", "Stock Exchange Limited", "India", "Asia/Kolkata", 9, 0, 17, 0}},
        {"JKT", {"IDX", "", "Jakarta Stock Exchange", "Indonesia", "Asia/Jakarta", 9, 30, 16, 0}},
        {"SHH", {"SSE", "", "Shanghai Stock Exchange", "China", "Asia/Shanghai", 9, 30, 15, 0}},
        {"SHZ", {"SZSE", "", "Shenzhen Stock Exchange", "China", "Asia/Shanghai", 9, 30, 15, 0}},
        {"HKG", {"HKEX", "", "Hong Kong Stock Exchange", "Hong Kong", "Asia/Hong_Kong", 9, 15, 16, 0}},
        {"KLS", {"MYX", "", "Kuala Lumpur Stock Exchange", "Malaysia", "Asia/Singapore", 9, 0, 17, 0}},
        {"SES", {"SGX", "", "Singapore Stock Exchange", "Singapore", "Asia/Singapore", 9, 0, 17, 0}},
        {"TAI", {"TSE", "", "Taiwan Stock Exchange", "Taiwan", "Asia/Taipei", 9, 0, 13, 30}},
        {"TWO", {"TSE", "", "Taiwan OTC Exchange", "Taiwan", "Asia/Taipei", 9, 0, 13, 30}},
        {"OSA", {"OSE", "", "Osaka Securities Exchange", "Japan", "Asia/Tokyo", 9, 0, 15, 10}},
        {"KSC", {"KRX", "", "Korean Stock Exchange", "Korea", "Asia/Seoul", 9, 0, 15, 0}},
        {"KOE", {"KOSDAQ", "", "Korean Stock Exchange", "Korea", "Asia/Seoul", 9, 0, 15, 0}},
        {"ASX", {"AEST", "", "Australian Securities Exchange", "Australia", "Australia/Sydney", 10, 0, 16, 0}},
        {"NZE", {"NZST", "", "New Zealand Stock Exchange", "New Zealand", "Pacific/Auckland", 10, 0, 17, 0}},
        {"AllDay", {"", "", "Unknown", "None", "UTC", 0, 0, 23, 59}},
};

// The keys are whole symbols with their suffix, ".TO" or ".V", and must be unique like the
// exchange codes.
const std::pair<const char*, const char*> kTsxNames[] = {
        {"P.TO", "Primero Mining Corp."},
        {"U.TO", "Uranium Participation Corp."},
        {"G.TO", "Goldcorp Inc."},
        {"SU.TO", "Suncor Energy"},
        {"ST.TO", "Stonegate Agricom LTD"},
        {"IM.TO", "IMRIS Inc."},
        {"S.TO", "Sherritt International"},
        {"RRX.V", "Raging River Exploration Inc."},
        {"RE.TO", "Rock Energy Inc."},
        {"BMO.TO", "Bank Of Montreal"},
        {"EQI.TO", "Equity Financial Holdings Inc."},
        {"TD.TO", "Toronto-Dominion Bank"},
        {"RUS.TO", "Russel Metals Inc."},
        {"T.TO", "Telus Corporation"},
        {"NA.TO", "National Bank of Canada"},
        {"X.TO", "TMX Group Inc."},
        {"IGM.TO", "IGM FInancial Inc."},
        {"CX.TO", "Cyberplex"},
        {"CAS.TO", "Cascades"},
        {"AMB.TO", "Americas Bullion Royalty Corp."},
        {"L.TO", "Loblaw Companies Limited"},
        {"ETG.TO", "Entree Gold Inc."},
        {"DOM-UN.TO", "Dominion Citrus Income Fund"},
        {"DS.TO", "Dividend Select 15 Corp."},
};

// Gives a time of day whose date part means nothing; IsSessionOpenAt reads back only the hour and
// the minute. The hour has to stay below 24, so a session that fills the day ends at 23:59, as in
// the "AllDay" row.
COleDateTime TimeOfDay(int hour, int minute)
{
    COleDateTime t;
    t.SetTime(hour, minute, 0);
    return t;
}

} // namespace

// Turns each row into an ExchangeInfo, joining hour and minute into one time: the "NMS" row's 9,
// 30 and 16, 0 become an open of 9:30 and a close of 16:00.
ExchangeTable::ExchangeTable()
{
    for (const Row& r : kRows) {
        ExchangeInfo info;
        info.shortName = r.info.shortName;
        info.altCode = r.info.altCode;
        info.name = r.info.name;
        info.country = r.info.country;
        info.timeZone = r.info.timeZone;
        info.open = TimeOfDay(r.info.openHour, r.info.openMinute);
        info.close = TimeOfDay(r.info.closeHour, r.info.closeMinute);
        info.week = r.info.week;
        m_rows.emplace(r.key, info);
    }
}

// Returns a copy, and for an unknown code a default ExchangeInfo instead of an error. Where the
// difference matters, ask Contains first, as DescriptionOf does.
ExchangeInfo ExchangeTable::Find(const std::string& key) const
{
    auto it = m_rows.find(key);
    return it == m_rows.end() ? ExchangeInfo{} : it->second;
}

// Gives the calendar of the exchange's zone: "OSA" leads to "Asia/Tokyo".
ExchangeCalendar ExchangeTable::CalendarOf(const std::string& key) const
{
    const auto row = m_rows.find(key);
    // The kAllDay row's zone is only a placeholder, so days must not be dated by it; that key gets
    // the default calendar, just as an unknown code does.
    if (row == m_rows.end() || key == kAllDay)
        return ExchangeCalendar();
    return ExchangeCalendar(row->second.timeZone);
}

// True for "AllDay" as well: it tells that a row exists, not that the code belongs to a real
// exchange.
bool ExchangeTable::Contains(const std::string& key) const
{
    return m_rows.count(key) != 0;
}

const ExchangeTable& ExchangeTable::Instance()
{
    // Built on the first call, while other threads calling at that moment wait for the constructor
    // to end. The table is const from then on, so threads can read it without a lock, and the
    // reference stays good until the program exits.
    static const ExchangeTable table;
    return table;
}

TsxNameTable::TsxNameTable()
{
    for (const auto& [symbol, name] : kTsxNames)
        m_names.emplace(symbol, name);
}

// Needs the whole symbol: "TD.TO" finds "Toronto-Dominion Bank", while "TD" finds nothing. Unlike
// ExchangeTable::Find, the result itself shows an unknown key, by being nullopt.
std::optional<std::string> TsxNameTable::Find(const std::string& symbol) const
{
    auto it = m_names.find(symbol);
    if (it == m_names.end())
        return std::nullopt;
    return it->second;
}

const TsxNameTable& TsxNameTable::Instance()
{
    // The same one-time build as in ExchangeTable::Instance. Neither table uses the other, so it
    // does not matter which is asked for first.
    static const TsxNameTable table;
    return table;
}

// Works on minutes since midnight, 0 to 1439, on the same clock as the open and the close; for a
// table row the caller converts the moment to the exchange's zone first. No weekday is looked at,
// so the trading week has to be checked separately.
bool IsSessionOpenAt(const COleDateTime& open, const COleDateTime& close, int minuteOfDay)
{
    // Seconds are dropped: 9:30 becomes 570 and 16:00 becomes 960.
    const int o = open.GetHour() * 60 + open.GetMinute();
    const int c = close.GetHour() * 60 + close.GetMinute();
    // Both ends count as open: with 570 and 960, minute 960 is in and 961 is out. An open equal to
    // the close leaves just that one minute.
    if (o <= c)
        return minuteOfDay >= o && minuteOfDay <= c;
    // Over midnight, lying in either part is enough. The CME's 1140 and 1020 make 1200 (20:00) and
    // 600 (10:00) open, while 1080 (18:00) passes neither test and is closed.
    return minuteOfDay >= o || minuteOfDay <= c;
}
