// The user's regional number format (digit groups and decimal separator of
// the figures the program writes as the user's locale does) replaced by the
// plain one, a point and no groups, for the length of a scope: for tests that
// compare such figures with fixed texts or pictures.
#pragma once

#include "foundation/NumberText.h"

namespace qrn::test {

class PlainUserNumbers {
public:
    PlainUserNumbers() { NumberFormat::ReplaceUser(&m_plain); }
    ~PlainUserNumbers() { NumberFormat::ReplaceUser(nullptr); }
    PlainUserNumbers(const PlainUserNumbers&) = delete;
    PlainUserNumbers& operator=(const PlainUserNumbers&) = delete;

private:
    NumberFormat m_plain;
};

} // namespace qrn::test
