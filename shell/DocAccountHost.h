// The book as its account sees it: the data mode, the charts, questions to
// the user, the playback and the fill sound. The account reads the time from
// the book's own clock (the book is the active SimulationClock).
#pragma once

#include "account/AccountHost.h"

#include <functional>

class QRNDoc;

class DocAccountHost : public AccountHost {
public:
    explicit DocAccountHost(QRNDoc& doc) : m_doc(doc) {}

    // The deposit dialog of the account's windows, which the widget floor
    // installs; without one a margin call steps the clock back.
    using DepositPrompt = std::function<bool(double& amount, const COleDateTime& date, double balance)>;
    static void SetDepositPrompt(DepositPrompt prompt);
    static bool HasDepositPrompt();

    int GetAppMode() const override;
    int GetPipSpread(const std::string& symbol) const override;
    bool IsForexPair(const std::string& symbol) const override;
    std::shared_ptr<AccountChart> FindChart(const std::string& symbol) override;
    std::shared_ptr<AccountChart> GetActiveChart() override;
    std::vector<std::string> GetChartSymbolsById() override;
    std::vector<std::string> GetChartSymbolList() override;
    int GetPlaybackCommand() const override;
    void SetPlaybackCommand(int command) override;
    void PlayOrderFilledSound() override;
    int ShowMessage(const std::string& text, const std::string& caption, UINT type,
                    const std::string& rememberKey) override;
    bool AskDeposit(double& amount, const COleDateTime& date, double balance) override;
    void RequestPlayToDate(const COleDateTime& time, int force) override;
    COleDateTime GetServerTime() const override;
    PairClose GetPairClose(const std::string& pair, const COleDateTime& day) override;
    void TellMissingRate(const std::string& pair, const COleDateTime& day, const std::string& symbol) override;

    // The notice of a rate missing for a symbol's order.
    static std::string MissingRateText(const std::string& pair, const COleDateTime& day, const std::string& symbol);
    static constexpr const char* kMissingRateCaption = "Exchange Rate Missing";

private:
    QRNDoc& m_doc;
};
