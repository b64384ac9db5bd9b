// The records of one link, judged one after another (KDSRecordCheck): what
// the connection does with each.
//
// A record that is faulty on its own is discarded with one log line, and
// history bars that cannot be are skipped with one line for their record:
// one odd record from the server costs that record, not the connection. The
// stream is taken for out of step, and the link for lost, when a record holds
// counts or flags no record can, or when several records in a row are faulty:
// a cut that lands on a field holding 1 passes the marker, but the records
// read after it fail one after another. A record of a type no response has is
// discarded without counting in that run (nor ending it): behind a right
// marker it is framed as every record is.
#pragma once

#include "marketdata/KDSResponse.h"

class KDSStreamCheck {
public:
    enum class Action {
        Use,      // handle Usable()
        Discard,  // go on with the next record
        Drop,     // the stream is out of step: end the link
    };

    // Faulty records in a row that show the stream out of step.
    static constexpr int kFaultyRun = 3;

    Action Next(const KDSResponse& record);
    // The record to handle after Use: the one given, or a copy of it
    // without its bars that cannot be. Valid until the next call.
    const KDSResponse& Usable() const { return *m_usable; }
    // A new link: the run starts again.
    void Reset() { m_run = 0; }

private:
    int m_run = 0;
    const KDSResponse* m_usable = nullptr;
    KDSResponse m_trimmed;
};
