// The program's market data for one book and its main window: the
// data-server client the application owns (its configuration, the request
// route from the charts, the response feed into the book's charts, the
// response worker), the web quote client, and the main window's handlers of
// both clients' messages. Created by the main window once it exists; the
// destructor stops both clients (within about a second each) and takes the
// handlers back.
//
//   MarketDataSession market(app, book, *frame.GetMessageTarget(), MarketDataSession::Defaults());
//   if (!market.LogOn(&frame)) return 0;    // the logon dialog; Cancel ends the program
#pragma once

#include "marketdata/QRNWorkerThreads.h"
#include "marketdata/YQClient.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

class CChart;
class CredentialVault;
class KDSChartFeed;
class MessageTarget;
class QRNApp;
class QRNDoc;
class QWidget;
struct Message;

class MarketDataSession {
public:
    struct Config {
        KDSClientConfig server;
        api::YQ::ClientConfig web;
    };
    // The servers the settings (or the environment) name, else the local stand-ins.
    static Config Defaults();

    MarketDataSession(QRNApp& app, QRNDoc& book, MessageTarget& mainWindow, Config config);
    ~MarketDataSession();
    MarketDataSession(const MarketDataSession&) = delete;
    MarketDataSession& operator=(const MarketDataSession&) = delete;

    // Runs the logon dialog with the remembered credentials, offering only
    // the preset mode when there is one; false when the user cancelled.
    bool LogOn(QWidget* parent, std::optional<int> presetMode = std::nullopt);

    QRNWorkerThreads& DataServer() const;
    api::YQ::Client& WebClient() const { return *m_web; }
    // The open symbol look-up dialog, which gets the look-up answers.
    void SetLookupWindow(TargetHandle window);

    // The main window's handlers (user-interface thread); public for tests.
    void OnKDSLogonResponse(const Message& message);
    void OnKDSSymbolSpec(const Message& message);
    void OnPXONoop(const Message& message);
    int OnYahooDailyHistory(Message& message);
    int OnYahooQuotes(Message& message);
    int OnYahooSymbolSpecs(Message& message);
    int OnYahooSymbolLookup(Message& message);

private:
    class BookHost;
    void InstallHandlers();
    void RemoveHandlers();
    void RequestEveryChart();
    // No web server answered a request of the chart's: it shows what it
    // holds and counts as loaded while the client asks again; the user is
    // told once an outage.
    void AwaitWebService(CChart& chart);
    // The user is told of the chart's symbol (RWM_SYMBOL_ERROR with `code`)
    // unless `told` holds it already; true when told now.
    bool TellOnce(std::set<std::string>& told, const CChart& chart, int code);
    // The service said it has no data for a symbol it quoted: the user is
    // told once, until the symbol is quoted again; the chart keeps its data.
    void TellNoLongerListed(const std::string& symbol);
    // A history or a quote told the exchange the symbol goes by (another
    // code than its look-up's, or the zone and session of a code the
    // exchange table lacks): the chart's details, asked before the history,
    // are brought up to date (its clock and market open among them).
    void DescribeByTheAnswers(CChart& chart, const ExchangeDescription& described);
    int TakeRateHistory(CChart& chart, const api::YQ::YQHistoryResult& result);
    // The chart's history came (or its symbol is unknown): when no chart
    // waits any more, the outage is over.
    void WebServiceAnswered(const std::string& symbol);

    QRNApp& m_app;
    QRNDoc& m_book;
    MessageTarget& m_main;
    std::unique_ptr<BookHost> m_host;
    std::unique_ptr<KDSChartFeed> m_feed;
    std::unique_ptr<api::YQ::Client> m_web;
    std::unique_ptr<CredentialVault> m_vault;
    bool m_ownsLogonHandler = false;
    // The charts a web request of which no server answered, until their
    // history comes: while any waits, the outage lasts.
    std::set<std::string> m_waitingForWeb;
    // The user has been told that the web service cannot be reached; cleared
    // when the outage is over.
    bool m_toldWebUnreachable = false;
    // The symbols the user has been told their history could not be read;
    // each leaves once its history is read.
    std::set<std::string> m_toldUnreadable;
    // The symbols the user has been told their details could not be read;
    // each leaves once its details are read.
    std::set<std::string> m_toldDetailsUnreadable;
    // The symbols the user has been told the service may no longer list;
    // each leaves once it is quoted again, or its history comes.
    std::set<std::string> m_toldUnlisted;
    // The symbols of charts the book keeps whose look-up found nothing, the
    // user told; each leaves once its details are found.
    std::set<std::string> m_toldNotFound;
};
