// The 512-byte record that goes on the wire for a posted request, and the
// texts the log gives socket errors.
#pragma once

#include "marketdata/KDSRequest.h"

#include <string>

// The record sent for a posted request of `kind`: only the fields of that
// kind are copied; the client id is set for logon and logoff, and the quote
// type follows the mode (0 stocks, 1 forex).
KDSRequest BuildWireRequest(int kind, const KDSRequest* posted, int appMode);

// The socket error code of a host name that cannot be looked up.
inline constexpr int kWinsockHostNotFound = 11001;

// The text of a socket error code as the log shows it.
std::string GetWinsockErrorText(int winsockCode);
// The socket error code of an errno value (-1 for none of the table).
int WinsockCodeOfErrno(int error);
