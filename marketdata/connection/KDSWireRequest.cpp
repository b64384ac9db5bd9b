/*
 * Builds the record to send from a posted request, and translates socket errors for the log. Each
 * kind of request starts from a fresh record and takes over just the fields listed for it. The
 * error functions chain: an errno value becomes a Winsock number, and that number becomes a text,
 * with one general text for numbers the table does not hold.
 */
#include "marketdata/connection/KDSWireRequest.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kStocksClientId = "QRNKV-S";
constexpr const char* kForexClientId = "QRNKV-FX";

// Copies a field to the same offset in the other record. Nothing is checked here: offset plus size
// must stay within the record.
void CopyBytes(KDSRequest& to, const KDSRequest& from, std::size_t offset, std::size_t size)
{
    std::memcpy(to.Data() + offset, from.Data() + offset, size);
}

} // namespace

std::string GetWinsockErrorText(int code)
{
    // The -1 that WinsockCodeOfErrno gives for an errno it does not list ends in the default text.
    // 11001 has no errno behind it in that function; it is the value of kWinsockHostNotFound.
    switch (code) {
    case 0: return "No error.";
    case 10004: return "The (blocking) call was canceled through WSACancelBlockingCall. ";
    case 10014: return "The buf parameter is not completely contained in a valid part of the user address space. ";
    case 10022:
        return "The socket has not been bound with bind, or an unknown flag was specified, or MSG_OOB was specified "
               "for a socket with SO_OOBINLINE enabled or (for byte stream sockets only) len was zero or negative. ";
    case 10035: return "The socket is marked as nonblocking and the receive operation would block. ";
    case 10036:
        return "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still processing a "
               "callback function. ";
    case 10038: return "The descriptor is not a socket. ";
    case 10040: return "The message was too large to fit into the specified buffer and was truncated. ";
    case 10045:
        return "MSG_OOB was specified, but the socket is not stream-style such as type SOCK_STREAM, OOB data is not "
               "supported in the communication domain associated with this socket, or the socket is unidirectional "
               "and supports only send operations. ";
    case 10050: return "The network subsystem has failed.";
    case 10052:
        return "The connection has been broken due to the keep-alive activity detecting a failure while the "
               "operation was in progress. ";
    case 10053:
        return "The virtual circuit was terminated due to a time-out or other failure. The application should close "
               "the socket as it is no longer usable. ";
    case 10054:
        return "The virtual circuit was reset by the remote side executing a hard or abortive close. The application "
               "should close the socket as it is no longer usable. On a UPD-datagram socket this error would "
               "indicate that a previous send operation resulted in an ICMP Port Unreachable message. ";
    case 10051: return "The network cannot be reached from this host (no route to the network). ";
    case 10057: return "The socket is not connected. ";
    case 10058:
        return "The socket has been shut down; it is not possible to receive on a socket after shutdown has been "
               "invoked with how set to SD_RECEIVE or SD_BOTH. ";
    case 10060:
        return "The connection has been dropped because of a network failure or because the peer system failed to "
               "respond. ";
    case 10061: return "The server refused the connection: nothing listens at that address and port. ";
    case 10065: return "The server cannot be reached (no route to the host). ";
    case 11001: return "The server's name could not be found. ";
    case 10093: return "A successful WSAStartup call must occur before using this function.";
    default: return "Some other error on the server side.";
    }
}

int WinsockCodeOfErrno(int error)
{
    switch (error) {
    case 0: return 0;
    case EINTR: return 10004;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    // On Linux EWOULDBLOCK has the same value as EAGAIN, so a label of its own would be a
    // duplicate case there.
    case EAGAIN: return 10035;
    case EBADF:
    case ENOTSOCK: return 10038;
    case EMSGSIZE: return 10040;
    case EOPNOTSUPP: return 10045;
    case ENETDOWN: return 10050;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOTCONN: return 10057;
    // EPIPE is what a write reports when the sending side is already shut, so it shares the code
    // of ESHUTDOWN.
    case ESHUTDOWN:
    case EPIPE: return 10058;
    case ETIMEDOUT: return 10060;
    case ENETUNREACH: return 10051;
    case ECONNREFUSED: return 10061;
    case EHOSTUNREACH: return 10065;
    default: return -1;
    }
}

// A field that no case copies keeps the value a new KDSRequest has, so a new field of a posted
// request reaches the server only when its kind gets a line here.
KDSRequest BuildWireRequest(int kind, const KDSRequest* posted, int appMode)
{
    KDSRequest wire;
    const std::string clientId = appMode == 1 ? kForexClientId : kStocksClientId;
    KDSRequest empty;
    // A null `posted` is read as a new, unfilled record, so no case has to test the pointer.
    // `empty` is a named local because `from` may refer to it until the return.
    const KDSRequest& from = posted ? *posted : empty;
    switch (kind) {
    case KDS_REQUEST_LOGON:
        wire.SetRequestType(KDSRequest::LOGON);
        wire.SetSymbol(clientId);
        // One block from the start of the user name to the end of the opaque field, with whatever
        // lies between them. SetUserName has to come after it, as it writes over the first part of
        // the block.
        CopyBytes(wire, from, KDSRequest::kUserNameAt, KDSRequest::kOpaqueAt + KDSRequest::kOpaqueWidth -
                                                           KDSRequest::kUserNameAt);
        // The user name field always ends in its terminator.
        wire.SetUserName(from.GetUserName());
        break;
    // Nothing is taken from the posted request here, so a logoff can be built from null; the
    // client id fills both the symbol and the user name.
    case KDS_REQUEST_LOGOFF:
        wire.SetRequestType(KDSRequest::LOGOFF);
        wire.SetSymbol(clientId);
        wire.SetUserName(clientId);
        break;
    case KDS_REQUEST_WATCH:
        // The type comes from the mode and the posted type is ignored, unlike in the history, spec
        // and look-up cases below, which keep the posted one.
        wire.SetRequestType(appMode == 1 ? KDSRequest::QUOTE_FX : KDSRequest::QUOTE);
        wire.SetSymbol(from.GetSymbol());
        CopyBytes(wire, from, KDSRequest::kExchangeAt, 2);
        CopyBytes(wire, from, KDSRequest::kActionAt, 4);
        CopyBytes(wire, from, KDSRequest::kRecordTypeAt, 2);
        break;
    // Both history kinds share one body, since the request type taken from the posted record tells
    // them apart.
    case KDS_REQUEST_DAILY:
    case KDS_REQUEST_INTRADAY:
        wire.SetRequestType(from.GetRequestType());
        wire.SetSymbol(from.GetSymbol());
        CopyBytes(wire, from, KDSRequest::kExchangeAt, 2);
        CopyBytes(wire, from, KDSRequest::kFieldsAt, 10);
        break;
    case KDS_REQUEST_SPEC:
        wire.SetRequestType(from.GetRequestType());
        wire.SetSymbol(from.GetSymbol());
        CopyBytes(wire, from, KDSRequest::kExchangeAt, 2);
        break;
    case KDS_REQUEST_LOOKUP:
        wire.SetRequestType(from.GetRequestType());
        wire.SetSymbol(from.GetSymbol());
        break;
    // An unknown kind is no error here: the caller gets the record as it was constructed.
    default:
        break;
    }
    return wire;
}
