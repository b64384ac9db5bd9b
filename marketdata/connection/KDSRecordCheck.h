// Whether a response record from the data server can be what its header
// says, and whether the stream it came from is still in step.
//
// The stream has no framing beyond the fixed record size and a 2-byte marker
// of 1, so a record cut short puts every later record out of step, and a cut
// that lands where the stream holds a 1 (a January bar's month, a day 1)
// passes the marker. Each record is therefore judged in three grades:
//
// - out of step: a marker that is not 1, or counts and flags that no record
//   can hold (a history count outside 0 to 21, a total below its count, a
//   more-follows byte above 1, a look-up count above 10). The stream cannot
//   be read further; the connection is made again.
// - faulty: a record that is wrong on its own: a type no response has, a
//   symbol that is not text, a payload its type cannot hold. It is
//   discarded; a run of them in a row is a stream out of step all the same
//   (KDSStreamCheck).
// - sound, perhaps with bars that cannot be (a date outside the calendar, an
//   impossible time, a price of 0 or below or out of bounds): those bars are
//   skipped one by one and the rest of the record is used.
//
// Error codes are not judged: one without a text of its own reads
// "(Error: Unknown) ". An error answer carries no payload, so none is read.
// The checks stop at what a record can be, not at what is plausible: an
// intraday bar dated 31 February passes (its fields are each in range; the
// response dispatch skips that bar), as does a symbol detail with start month
// 0 (the dispatch treats it as not found).
#pragma once

#include <string>
#include <vector>

class KDSResponse;

class KDSRecordCheck {
public:
    enum class Grade { Sound, Faulty, OutOfStep };

    struct Verdict {
        Grade grade = Grade::Sound;
        // What is wrong, for the log ("history count 9999 outside 0 to 21");
        // empty for a sound record.
        std::string problem;
        // Faulty for its type alone: no response has it.
        bool unknownType = false;
        // Of a sound history record: the bars that cannot be, in order, and
        // what is wrong with the first of them.
        std::vector<int> badBars;
        std::string badBarProblem;
    };

    static Verdict Judge(const KDSResponse& record);

    // Empty when the record can be used (bars that cannot be aside);
    // otherwise what is wrong with it.
    static std::string Problem(const KDSResponse& record);

    // A copy of a history record without the given bars (ascending), its
    // count lowered to match.
    static KDSResponse WithoutBars(const KDSResponse& record, const std::vector<int>& bars);

    // Prices a market can have: between these bounds. A history bar must
    // have them; quote and watch fields may also be 0 (no price yet).
    static constexpr double kSmallestPrice = 1e-8;
    static constexpr double kLargestPrice = 1e9;
};
