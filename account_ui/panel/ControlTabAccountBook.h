// What one operation of the Account tab reads of the active book. Internal to
// the tab's sources.
#pragma once

#include "account_ui/panel/ControlTabAccount.h"
#include "platform/core/OleDateTime.h"

struct ControlTabAccount::Book {
    QRNDoc* doc = nullptr;
    std::shared_ptr<CChart> chart;
    Account* account = nullptr;
    std::string symbol;
    // The book's times, New York's (the chart's bars keep their exchange's clock).
    COleDateTime playTo;
    COleDateTime simulationTime;
    int digits = 2;
};
