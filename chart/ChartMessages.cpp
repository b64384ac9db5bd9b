/*
 * Registers four window messages during static initialisation; Windows returns the same id for the
 * same string throughout a session, so sender and receiver agree.
 */
#include "chart/ChartMessages.h"

#include "platform/framework/RegisteredMessage.h"

const UINT RWM_UDAV = RegisterWindowMessage("RWM_UDAV-{9a4c5515-2c4f-4b0a-9360-5cf96753ce24}");
const UINT RWM_SET_CHART_TYPE = RegisterWindowMessage("RWM_SET_CHART_TYPE-{E0C2AD18-4378-4cb8-8017-86B3AC17FF62}");
const UINT RWM_REBUILD_CHART = RegisterWindowMessage("RWM_REBUILD_CHART-{8fa96261-b8c8-436d-8c40-64b667dac876}");
const UINT RWM_DAILY_HIST_ERROR_MSG =
    RegisterWindowMessage("RWM_DAILY_HIST_ERROR_MSG-{20D8878C-724C-4aab-8B95-8C0D8C256129}");
