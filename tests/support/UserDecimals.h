// What an edit or a spin shows of a number written with a point: the same
// text with the user's decimal separator ("2,5" in German, "2.5" in English),
// so that a test expects what a user of the locale it runs in sees.
#pragma once

#include "platform/framework/UserNumbers.h"

#include <QString>

namespace qrn::test {

inline QString UserText(const char* classic) { return QString::fromStdString(qrn::ToUserDecimal(classic)); }

} // namespace qrn::test
