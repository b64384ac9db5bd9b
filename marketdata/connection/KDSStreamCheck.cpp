/*
 * Turns the verdict on each record into one of three actions and keeps the count of faulty records
 * in a row between calls. A type the judge does not know leaves before the count is touched, a
 * usable record or a drop sets the count back to zero. After Use the caller reads the record
 * through a pointer, aimed at its own record or at the trimmed copy kept here.
 */
#include "marketdata/connection/KDSStreamCheck.h"

#include "foundation/Log.h"
#include "marketdata/connection/KDSRecordCheck.h"

KDSStreamCheck::Action KDSStreamCheck::Next(const KDSResponse& record)
{
    KDSRecordCheck::Verdict verdict = KDSRecordCheck::Judge(record);
    if (verdict.unknownType) {
        // Framed as every record is: a type this client does not know, not a
        // sign of a stream out of step. The run is left as it is.
        QRN_LOG_DEBUG("Unhandled respondType type %d\n", record.GetType());
        return Action::Discard;
    }
    // && stops before ++m_run unless the grade is Faulty. With kFaultyRun at 3, the first two
    // faulty records give 1 and 2 and are discarded; the third gives 3, fails this test and falls
    // through to the drop.
    if (verdict.grade == KDSRecordCheck::Grade::Faulty && ++m_run < kFaultyRun) {
        QRN_LOG_ERROR("A record from the server %s: it is discarded.\n", verdict.problem.c_str());
        return Action::Discard;
    }
    if (verdict.grade != KDSRecordCheck::Grade::Sound) {
        if (verdict.grade == KDSRecordCheck::Grade::Faulty)
            verdict.problem = std::to_string(kFaultyRun) + " records in a row are faulty, the last " + verdict.problem;
        QRN_LOG_ERROR("A record from the server %s: the stream is out of step; the connection is dropped.\n",
                      verdict.problem.c_str());
        m_run = 0;
        return Action::Drop;
    }
    m_run = 0;
    // Only the address is kept: the caller's record must live as long as Usable() is read.
    m_usable = &record;
    if (!verdict.badBars.empty()) {
        QRN_LOG_ERROR("A history record from the server for %s holds %d bar(s) that cannot be (%s): skipped.\n",
                      record.GetSymbol().c_str(), static_cast<int>(verdict.badBars.size()),
                      verdict.badBarProblem.c_str());
        m_trimmed = KDSRecordCheck::WithoutBars(record, verdict.badBars);
        m_usable = &m_trimmed;
    }
    return Action::Use;
}
