// A chart as the simulated account reads it: the bars its orders fill
// against, the displayed series and studies its trailing stops follow, and
// the screen places of its order markers.
#pragma once

#include "account/AccountHost.h"

#include <memory>

class CChart;

// Holds nothing but the chart pointer, so an answer reflects the chart at the time of the call,
// and two calls may see different bars when a rebuild falls between them.
class ChartAccountView : public AccountChart {
public:
    // The chart must not be null, since the methods use m_chart without testing it.
    explicit ChartAccountView(std::shared_ptr<CChart> chart) : m_chart(std::move(chart)) {}

    std::string GetSymbol() const override;
    PriceCurrency GetPriceCurrency() const override;
    bool PricedInDollars() const override;
    int GetTimeFrame() const override;
    bool IsForexSymbol() const override;
    int GetPriceDigits() const override;
    COleDateTime GetMarketOpenTime() const override;
    COleDateTime GetMarketCloseTime() const override;
    ExchangeCalendar ExchangeClock() const override;
    bool KeepsNewYorkTime() const override;
    ExchangeTime OnChartClock(const BookTime& time) const override;
    SessionHours Session() const override;
    bool IsDataLoaded() const override;
    // The walker holds a plain reference to the chart and no share in its ownership, so it must
    // not outlive the chart.
    std::unique_ptr<AccountBarWalk> WalkFrom(const COleDateTime& time) const override;
    std::unique_ptr<AccountBarWalk> WalkAt(long place) const override;
    std::uint64_t GetRebuildStamp() const override;
    bool GetRebuiltFrom(std::uint64_t since, COleDateTime& from) const override;
    std::size_t GetDisplayedCount() const override;
    PriceBar GetDisplayedBar(std::size_t index) const override;
    using AccountChart::FindDisplayedBar;
    using AccountChart::GetBarValue;
    using AccountChart::GetDailyBarValue;
    using AccountChart::TimeToPoint;
    // Overriding one overload hides the base class's others of the same name; the using
    // declarations above keep them callable on this type.
    std::size_t FindDisplayedBar(const ExchangeTime& time) const override;
    double GetBarValue(int field, const ExchangeTime& time, bool exact) const override;
    double GetDailyBarValue(int field, const ExchangeTime& time) const override;
    std::optional<double> ClosingQuoteOf(const COleDateTime& day) const override;
    // Not const, like the pivot readers below, because the value is fetched through the chart's
    // mutable preferences.
    double GetOverlayValue(int series, int bar) override;
    int GetZigZagPivotCount() override;
    void GetZigZagPivot(int k, int& bar, bool& high) override;
    double GetZigZagPercent() const override;
    int GetForexPriceBasis() const override;
    int TimeToPoint(const ExchangeTime& time) override;
    int PriceToPoint(double price) override;
    int GetLabelTextAscent(const LOGFONT& font) override;

private:
    // Shared ownership keeps the chart alive for as long as this view exists.
    std::shared_ptr<CChart> m_chart;
};
