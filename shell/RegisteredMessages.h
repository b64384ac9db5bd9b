// The program's registered messages: every registration text, its id, and the
// payloads that address a chart.
//
// A chart-addressed error travels with the whole chart id: the packed wParam
// (id's low 16 bits << 16 | code's low 16 bits) stays for the receivers that
// read it, and a ChartErrorRecord payload carries the full id and code, which
// receivers prefer, so chart 70000 is never taken for chart 4464.
#pragma once

#include "platform/core/WinTypes.h"
#include "platform/framework/WinMessages.h"

#include <cstddef>
#include <string_view>

enum class RegisteredMessage {
    KdsRequest,
    KdsRespondLogon,
    KdsRespondSymbolSpec,
    KdsRespondSymbolLookup,
    KdsRespond,
    KdsReset,
    PxoNoop,
    UserInfo,
    DailyHistError,
    IntraHistError,
    SymbolError,
    MinuteTimer,
    Udav,
    SetChartType,
    RebuildChart,
    DeleteChart,
    HedgeWarn,
    SplitterMoved,
    CheckRememberLastBook,
    YahooDailyHist,
    YahooQuotes,
    YahooSymbolSpecs,
    YahooSymbolLookup,
    VideoHelpClosed,
    DisplayStatus,
    EndDownload,
    ValidateEnd,
    ValidateFxcmOk,
    ValidateFxcmErr,
    ReallyOk,
};

constexpr std::size_t kRegisteredMessageCount = static_cast<std::size_t>(RegisteredMessage::ReallyOk) + 1;

// The registration text ("RWM_UDAV-{9a4c5515-...}").
std::string_view RegisteredMessageText(RegisteredMessage message);
// The message's id (registered on first use; the same for the same text).
UINT RegisteredMessageId(RegisteredMessage message);

// The packed form of a chart-addressed error code.
constexpr WPARAM PackChartError(int chartId, int code)
{
    return (static_cast<WPARAM>(static_cast<unsigned>(chartId) & 0xFFFFu) << 16) |
           (static_cast<WPARAM>(static_cast<unsigned>(code) & 0xFFFFu));
}
constexpr int PackedChartId(WPARAM packed) { return static_cast<int>((packed >> 16) & 0xFFFFu); }
constexpr int PackedErrorCode(WPARAM packed) { return static_cast<int>(packed & 0xFFFFu); }

// The payload of a chart-addressed error: the whole chart id and code.
struct ChartErrorRecord {
    int chartId = -1;
    int code = 0;
};
