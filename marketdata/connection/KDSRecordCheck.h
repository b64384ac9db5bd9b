// Whether a response record from the data server can be what its header says.
//
// The stream has no framing beyond the fixed record size and a 2-byte marker
// of 1, so a record cut short puts every later record out of step, and a cut
// that lands where the stream holds a 1 (a January bar's month, a day 1)
// passes the marker. Each record is therefore checked for what its type
// allows: a known type, an error code a server sends, a symbol of printable
// characters padded with zeros, and for a sound answer (error 0) the counts,
// dates, times and prices its payload can hold. A record read out of step
// fails one of these almost at once; the connection then drops it and
// connects again.
//
// The checks stop at what a record can be, not at what is plausible: an
// intraday bar dated 31 February passes (its fields are each in range; the
// response dispatch skips that bar), as does a symbol detail with start month
// 0 (the dispatch treats it as not found).
#pragma once

#include <string>

class KDSResponse;

class KDSRecordCheck {
public:
    // Empty when the record is sound; otherwise what is wrong with it, for
    // the log ("history count 9999 outside 0 to 21").
    static std::string Problem(const KDSResponse& record);

    // Error codes a sound record carries (the listed ones and a few more
    // the server may add), and prices a market can have: 0 (missing) or
    // between these bounds.
    static constexpr int kLargestErrorCode = 999;
    static constexpr double kSmallestPrice = 1e-8;
    static constexpr double kLargestPrice = 1e9;
};
