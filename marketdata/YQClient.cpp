#include "marketdata/YQClient.h"

#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "foundation/TimeZoneConverter.h"
#include "marketdata/ExchangeTable.h"
#include "marketdata/YQ.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/Clock.h"
#include "platform/framework/RegisteredMessage.h"
#include "platform/framework/Services.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <sstream>
#include <variant>

const UINT UWM_YAHOO_DAILY_HIST_MSG =
    RegisterWindowMessage("UWM_YAHOO_DAILY_HIST_MSG-{20D8878C-724C-4aab-8B95-8C0D8C256129}");
const UINT UWM_YAHOO_QUOTES_MSG = RegisterWindowMessage("UWM_YAHOO_QUOTES_MSG-{C09FA389-E795-4020-8911-F967A8AB6549}");
const UINT UWM_YAHOO_SYMBOL_SPECS_MSG =
    RegisterWindowMessage("UWM_YAHOO_SYMBOL_SPECS_MSG-{e9b3e1cf-acc5-43f1-ac1a-39aeed396602}");
const UINT UWM_YAHOO_SYMBOL_LOOKUP_MSG =
    RegisterWindowMessage("UWM_YAHOO_SYMBOL_LOOKUP_MSG-{554a2147-b854-4c15-8d2c-775ad20b5dd6}");

namespace api::YQ {

namespace {

constexpr int kHistoryDaysAtOpen = 10;

struct SpecsJob {
    std::string symbol;
};
struct LookupJob {
    std::string keyword;
};

// Seconds since 1970 UTC of the moment the exchange's clock shows `t` (its
// midnight for a day); 0 before 1970 or when it cannot be formed.
long long SecondsOnTheExchange(const ExchangeCalendar& exchange, const COleDateTime& t)
{
    if (t.GetStatus() != COleDateTime::valid)
        return 0;
    return std::max(exchange.SecondsAt(t), 0LL);
}

// The first line of the text that holds `what`, without its line break;
// empty when none does.
std::string LineHolding(const std::string& text, std::string_view what)
{
    const std::size_t at = text.find(what);
    if (at == std::string::npos)
        return {};
    const std::size_t begin = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    return text.substr(begin, std::min(text.find('\n', at), text.size()) - begin);
}

double LeadingNumber(const std::string& token)
{
    return qrn::ClassicStrtod(token.c_str(), nullptr);
}

} // namespace

struct Client::Job {
    std::variant<YQHistoryRequest, SpecsJob, LookupJob> what;
    bool retry = false;  // asked again after no server answered

    // The symbol a history or details request is for; empty for a look-up.
    std::string Symbol() const
    {
        if (const auto* history = std::get_if<YQHistoryRequest>(&what))
            return history->symbol;
        if (const auto* specs = std::get_if<SpecsJob>(&what))
            return specs->symbol;
        return {};
    }
    // The requests that run one at a time, in the order asked: those of one
    // symbol, and the look-ups (a later keyword's hits come last).
    std::string Lane() const { return std::holds_alternative<LookupJob>(what) ? std::string("\n") : Symbol(); }
    bool SameAs(const Job& other) const { return what.index() == other.what.index() && Symbol() == other.Symbol(); }
    // Whether the job asks what `other` asks: the same symbol's details, or
    // the same history of a symbol (its first day, exchange and split
    // factor; its last day is the market's today either way). Look-ups are
    // the user's own: each is asked.
    bool AsksTheSameAs(const Job& other) const
    {
        if (!SameAs(other) || std::holds_alternative<LookupJob>(what))
            return false;
        const auto* history = std::get_if<YQHistoryRequest>(&what);
        const auto* otherHistory = std::get_if<YQHistoryRequest>(&other.what);
        if (!history || !otherHistory)
            return true;
        return history->start == otherHistory->start && history->exchange == otherHistory->exchange &&
               history->genSplitFactor == otherHistory->genSplitFactor;
    }
};

std::chrono::milliseconds PeriodFromText(const std::string& text, std::chrono::milliseconds fallback)
{
    constexpr long long kShortest = 100;
    constexpr long long kLongest = 3600000;
    char* end = nullptr;
    const long long ms = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str() || *end != '\0')
        return fallback;
    return std::chrono::milliseconds(std::clamp(ms, kShortest, kLongest));
}

std::chrono::milliseconds PollPeriodFromText(const std::string& text)
{
    constexpr std::chrono::milliseconds kShortest{1000};
    return std::max(kShortest, PeriodFromText(text, ClientConfig{}.pollPeriod));
}

namespace {

// The text of a setting, else of the environment variable; false when neither is set.
bool SettingOrVariable(const char* key, const char* variable, std::string& text)
{
    text.clear();  // the setting is read with the text as its default: no other setting's text
    if (GetPrefString(key, text) && !text.empty())
        return true;
    const char* env = std::getenv(variable);
    if (!env || !*env)
        return false;
    text = env;
    return true;
}

} // namespace

ClientConfig ClientConfig::FromSettings()
{
    ClientConfig config;
    std::string host;
    if (GetPrefString("YQ_SERVER_HOST", host) && !host.empty())
        config.host = host;
    else if (const char* env = std::getenv("QRN_YQ_HOST"); env && *env)
        config.host = env;
    std::string period;
    if (GetPrefString(kPollPeriodKey, period))
        config.pollPeriod = PollPeriodFromText(period);
    else if (const char* env = std::getenv(kPollPeriodVariable); env && *env)
        config.pollPeriod = PollPeriodFromText(env);
    std::string text;
    if (SettingOrVariable(kTimeoutKey, kTimeoutVariable, text)) {
        const std::chrono::milliseconds limit = PeriodFromText(text, config.limits.totalTimeout);
        config.limits.connectTimeout = std::min(config.limits.connectTimeout, limit);
        config.limits.stallTimeout = std::min(config.limits.stallTimeout, limit);
        config.limits.totalTimeout = limit;
    }
    if (SettingOrVariable(kRetryPeriodKey, kRetryPeriodVariable, text))
        config.retryPeriod = PeriodFromText(text, config.retryPeriod);
    return config;
}

Client::Client(ClientConfig config) : m_config(std::move(config)) {}

Client::~Client()
{
    if (m_installed) {
        SetHistoryHandler({});
        SetRouteHandler({});
    }
    Stop();
}

void Client::SetMainWindow(TargetHandle window)
{
    m_mainWindow = window.value;
}

COleDateTime Client::NowUtc() const
{
    if (m_config.nowUtc)
        return m_config.nowUtc();
    return OleTimeOf(Services::Clock().ServerNow(), true);
}

void Client::Start()
{
    if (!m_requestThreads.empty())
        return;
    m_stop = false;
    for (int i = 0; i < kRequestWorkers; ++i)
        m_requestThreads.emplace_back([this] { RequestLoop(); });
    m_quoteThread = std::thread([this] { QuoteLoop(); });
}

void Client::Stop()
{
    {
        std::lock_guard a(m_requestLock);
        std::lock_guard b(m_quoteLock);
        m_stop = true;
    }
    m_requestWake.notify_all();
    m_quoteWake.notify_all();
    for (std::thread& thread : m_requestThreads)
        thread.join();
    m_requestThreads.clear();
    if (m_quoteThread.joinable())
        m_quoteThread.join();
    std::lock_guard lock(m_requestLock);
    m_requests.clear();
    m_retries.clear();
    m_busyLanes.clear();
    m_running.clear();
}

void Client::InstallHandlers()
{
    m_installed = true;
    SetHistoryHandler([this](const HistoryRequest& r) {
        YQHistoryRequest request{r.symbol, r.start, r.end, r.splitFactor, r.exchangeCode};
        return RequestHistory(request);
    });
    SetRouteHandler([this](int kind, const std::string& symbol) {
        switch (kind) {
        case 2: return SubscribeSymbol(symbol, false);
        case 5: return RequestSymbolSpecs(symbol);
        case 6: return LookupSymbol(symbol);
        default: return false;
        }
    });
}

bool Client::Post(UINT id, MessagePayload payload, WPARAM wParam)
{
    const TargetHandle main{m_mainWindow.load()};
    return main && PostMessage(main, id, wParam, 0, std::move(payload));
}

bool Client::Fetch(const std::string& url, std::size_t maxBytes, std::string& answer, long* status, int tries)
{
    if (status)
        *status = 0;
    if (m_stop)
        return false;
    FetchLimits limits = m_config.limits;
    limits.cancel = &m_stop;
    limits.maxAnswerBytes = maxBytes;
    limits.tries = tries;
    return HttpGetText(url, answer, m_config.http, limits, status);
}

bool Client::IsOnItsWay(const Job& job) const
{
    const auto same = [&](const Job* other) { return other->AsksTheSameAs(job); };
    return std::any_of(m_requests.begin(), m_requests.end(), [&](const auto& queued) { return same(queued.get()); }) ||
           std::any_of(m_running.begin(), m_running.end(), same);
}

bool Client::Queue(std::unique_ptr<Job> job)
{
    {
        std::lock_guard lock(m_requestLock);
        // The same request waiting or on its way (a chart's own and the
        // logon's renewal of every chart, a moment apart) is asked once: its
        // answer serves both.
        if (IsOnItsWay(*job)) {
            QRN_LOG_DEBUG("The same request for %s is already on its way: asked once\n", job->Symbol().c_str());
            return true;
        }
        m_requests.push_back(std::move(job));
    }
    m_requestWake.notify_one();
    return true;
}

bool Client::RequestHistory(YQHistoryRequest& request)
{
    if (m_requestThreads.empty() || m_stop)
        return false;
    if (request.symbol.empty()) {
        QRN_LOG_ERROR("History symbol is empty\n");
        return false;
    }
    if (!(request.start < request.end)) {
        QRN_LOG_ERROR("History dates error: %s is not before %s\n", request.start.Format().c_str(),
                      request.end.Format().c_str());
        if (request.start == request.end)
            return false;
        std::swap(request.start, request.end);
    }
    if (request.genSplitFactor < 0) {
        QRN_LOG_ERROR("History with invalid genSplitFactor %d\n", request.genSplitFactor);
        request.genSplitFactor = 10000;
        request.start = COleDateTime(1970, 1, 1, 0, 0, 0);
    }
    return Queue(std::make_unique<Job>(Job{request}));
}

bool Client::SubscribeQuotes(const QuoteSubscription& subscription, bool add)
{
    if (subscription.symbol.empty() || !m_quoteThread.joinable() || m_stop)
        return false;
    {
        std::lock_guard lock(m_quoteLock);
        auto it = std::find_if(m_subscriptions.begin(), m_subscriptions.end(),
                               [&](const QuoteSubscription& s) { return s.symbol == subscription.symbol; });
        if (add && it == m_subscriptions.end())
            m_subscriptions.push_back(subscription);
        else if (!add && it != m_subscriptions.end())
            m_subscriptions.erase(it);
    }
    m_quoteWake.notify_all();
    return true;
}

bool Client::SubscribeSymbol(const std::string& symbol, bool add)
{
    return SubscribeQuotes(QuoteSubscription{symbol, ExchangeTable::kAllDay}, add);
}

bool Client::RequestSymbolSpecs(const std::string& symbol)
{
    if (symbol.empty() || m_requestThreads.empty() || m_stop)
        return false;
    return Queue(std::make_unique<Job>(Job{SpecsJob{symbol}}));
}

bool Client::LookupSymbol(const std::string& keyword)
{
    if (keyword.empty() || m_requestThreads.empty() || m_stop)
        return false;
    {
        std::lock_guard lock(m_requestLock);
        m_requests.push_back(std::make_unique<Job>(Job{LookupJob{keyword}}));
    }
    m_requestWake.notify_one();
    return true;
}

std::size_t Client::SubscriptionCount() const
{
    std::lock_guard lock(m_quoteLock);
    return m_subscriptions.size();
}

void Client::RequestLoop()
{
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(m_requestLock);
            for (;;) {
                if (m_stop)
                    return;
                const auto nextRetry = QueueDueRetries();
                job = TakeNextJob();
                if (job)
                    break;
                if (nextRetry == std::chrono::steady_clock::time_point::max())
                    m_requestWake.wait(lock);
                else
                    m_requestWake.wait_until(lock, nextRetry);
            }
        }
        if (!job->retry || StillWanted(*job))
            RunJob(*job);
        {
            std::lock_guard lock(m_requestLock);
            m_busyLanes.erase(job->Lane());
            std::erase(m_running, job.get());
        }
        // A request of the same lane may wait for this one.
        m_requestWake.notify_all();
    }
}

std::unique_ptr<Client::Job> Client::TakeNextJob()
{
    const auto free = std::find_if(m_requests.begin(), m_requests.end(),
                                   [this](const std::unique_ptr<Job>& job) { return !m_busyLanes.contains(job->Lane()); });
    if (free == m_requests.end())
        return nullptr;
    std::unique_ptr<Job> job = std::move(*free);
    m_requests.erase(free);
    m_busyLanes.insert(job->Lane());
    m_running.push_back(job.get());
    return job;
}

void Client::RunJob(const Job& job)
{
    try {
        if (const auto* history = std::get_if<YQHistoryRequest>(&job.what)) {
            DownloadHistory(*history);
        } else if (const auto* specs = std::get_if<SpecsJob>(&job.what)) {
            FetchSymbolSpecs(specs->symbol);
        } else if (const auto* lookup = std::get_if<LookupJob>(&job.what)) {
            QRN_LOG_DEBUG("Symbol lookup request for \"%s\"\n", lookup->keyword.c_str());
            std::string answer;
            std::vector<SymbolLookupResult> hits;
            if (Fetch(BuildAutocompleteUrl(m_config.host, lookup->keyword), kMaxLookupAnswerBytes, answer)) {
                hits = ParseLookup(answer);
                QRN_LOG_DEBUG("Symbol lookup request received %zu results\n", hits.size());
            } else {
                QRN_LOG_ERROR("Symbol lookup request failed for %s\n", lookup->keyword.c_str());
            }
            RemoveFutures(hits);
            Post(UWM_YAHOO_SYMBOL_LOOKUP_MSG, MessagePayload::Make<std::vector<SymbolLookupResult>>(std::move(hits)));
        }
    } catch (const std::exception& e) {
        QRN_LOG_ERROR("Web request failed: %s\n", e.what());
    }
}

// The details of one symbol to the main window. When no server answered,
// or the service's answer cannot be read, the record says nothing about the
// symbol: it goes with kSpecsUnanswered or kSpecsUnreadable and the details
// are asked again after the retry period.
void Client::FetchSymbolSpecs(const std::string& symbol)
{
    std::string answer;
    long status = 0;
    Fetch(BuildAutocompleteUrl(m_config.host, symbol), kMaxLookupAnswerBytes, answer, &status);
    // The service's autocomplete answer always holds its result list, empty or not.
    const bool readable = status != 200 || IsLookupAnswer(answer);
    if (!ServiceAnswered(status) || !readable) {
        const bool servicesOwn = !readable && OpensAsLookupAnswer(answer);
        QRN_LOG_ERROR(readable ? "Symbol specs for %s: the web service did not answer (status %ld)\n"
                               : "Symbol specs for %s: the web service's answer cannot be read (status %ld)\n",
                      symbol.c_str(), status);
        SecurityInfo none;
        none.m_symbol = symbol;
        if (Post(UWM_YAHOO_SYMBOL_SPECS_MSG, MessagePayload::Make<SecurityInfo>(std::move(none)),
                 servicesOwn ? kSpecsUnreadable : kSpecsUnanswered))
            RetryLater(std::make_unique<Job>(Job{SpecsJob{symbol}}));
        return;
    }
    QRN_LOG_DEBUG("Symbol specs received for %s\n", symbol.c_str());
    SecurityInfo info = ParseSymbolSpecs(answer, symbol, NowUtc());
    DescribeByTheAnswers(info);
    Post(UWM_YAHOO_SYMBOL_SPECS_MSG, MessagePayload::Make<SecurityInfo>(std::move(info)));
}

// A symbol whose exchange code the table lacks is named by its code; once
// its answers told anything of its exchange, it is described by the one it
// goes by (another code than the look-up's, or the session they told).
void Client::DescribeByTheAnswers(SecurityInfo& info) const
{
    if (!info.m_specValid)
        return;
    if (!info.m_exchangeCode.empty() && !ExchangeTable::Instance().Contains(info.m_exchangeCode)) {
        if (info.m_exchange.empty())
            info.m_exchange = info.m_exchangeCode;
        if (info.m_exchangeName.empty())
            info.m_exchangeName = info.m_exchangeCode;
    }
    if (const std::optional<ExchangeDescription> described =
            m_sessions.Describe(info.m_symbol, info.m_exchangeCode, NowUtc()))
        described->WriteInto(info);
}

void Client::RetryLater(std::unique_ptr<Job> job)
{
    job->retry = true;
    std::lock_guard lock(m_requestLock);
    if (m_stop)
        return;
    const bool waiting =
        std::any_of(m_retries.begin(), m_retries.end(), [&](const auto& retry) { return retry.second->SameAs(*job); });
    if (!waiting)
        m_retries.emplace_back(std::chrono::steady_clock::now() + m_config.retryPeriod, std::move(job));
}

std::chrono::steady_clock::time_point Client::QueueDueRetries()
{
    const auto now = std::chrono::steady_clock::now();
    auto next = std::chrono::steady_clock::time_point::max();
    for (auto it = m_retries.begin(); it != m_retries.end();) {
        if (it->first <= now) {
            // A retry the same request on its way has overtaken is not made.
            if (!IsOnItsWay(*it->second))
                m_requests.push_back(std::move(it->second));
            it = m_retries.erase(it);
        } else {
            next = std::min(next, it->first);
            ++it;
        }
    }
    return next;
}

bool Client::StillWanted(const Job& job) const
{
    const std::string symbol = job.Symbol();
    if (!m_config.wanted || symbol.empty() || m_config.wanted(symbol))
        return true;
    QRN_LOG_DEBUG("%s is no longer open: it is not asked again\n", symbol.c_str());
    return false;
}

void Client::DownloadHistory(const YQHistoryRequest& request)
{
    // The days are asked from the exchange's midnight up to the end of its
    // today by the market's clock, and dated by the exchange's calendar
    // (of the exchange the symbol goes by): never by the computer's.
    COleDateTime start = request.start;
    int zeroCloseCount = 1;
    HistoryParse parsed;
    long status = 0;
    std::string answer;
    for (;;) {
        const long long now = UnixSecondsOf(NowUtc());
        const AnswerDating dating = m_sessions.DatingOf(request.symbol, request.exchange, now);
        const long long period1 = SecondsOnTheExchange(dating.exchange, start);
        const long long period2 = EndOfTheExchangesToday(dating.exchange, now) * 1000LL;
        const std::string url = ChartAnswerUrl(m_config.host, request.symbol, period1, period2);
        // One try: a history that does not come is asked again after the
        // retry period, however it failed (a reset, a cut, a 502, a 500),
        // never at once: a whole history is megabytes.
        Fetch(url, kMaxHistoryAnswerBytes, answer, &status, 1);
        parsed = ParseHistoryAnswer(answer, dating);
        zeroCloseCount += parsed.zeroCloseDays;
        start += COleDateTimeSpan(static_cast<double>(parsed.zeroCloseDays));
        if (parsed.zeroCloseDays == 0 || zeroCloseCount >= 3 || m_stop)
            break;
    }
    // Whether an answer without bars is the service's own (an answer with
    // bars is read as one).
    const bool chartAnswer = !parsed.bars.empty() || (ServiceAnswered(status) && IsChartAnswer(answer));
    ReleaseAnswer(answer);  // read: its buffer is not held while the bars travel and the quote is asked
    TellHowTheDaysWereRead(request.symbol, parsed);
    ApplyCumulativeSplits(parsed.bars, request.genSplitFactor);
    const bool filled = !parsed.bars.empty();
    // Only the service's own answer says the symbol has no bars; one that
    // cannot be read says nothing, as no answer.
    const bool malformed = !parsed.malformed.empty();
    const bool unanswered = malformed || (!filled && !chartAnswer);
    if (malformed)
        QRN_LOG_ERROR("Daily history of %s: the web service's answer cannot be read: %s (status %ld)\n",
                      request.symbol.c_str(), parsed.malformed.c_str(), status);
    else if (unanswered && ServiceAnswered(status))
        QRN_LOG_ERROR("Daily history of %s: the web service's answer cannot be read (status %ld)\n",
                      request.symbol.c_str(), status);
    YQHistoryResult result{request.symbol, std::move(parsed.bars), unanswered, malformed};
    // What the answer told of the symbol's exchange: the poll and the
    // symbol's details go by it (see AnswerSessions).
    if (filled)
        m_sessions.Tell(request.symbol, request.exchange, parsed.told);
    result.described = m_sessions.Describe(request.symbol, request.exchange, NowUtc());
    if (!Post(UWM_YAHOO_DAILY_HIST_MSG, MessagePayload::Make<YQHistoryResult>(std::move(result))))
        return;
    if (unanswered)
        RetryLater(std::make_unique<Job>(Job{request}));
    if (!filled)
        return;
    QuoteSubscription sub{request.symbol, request.exchange, request.genSplitFactor, true};
    sub.historyJustCame = true;  // in the opening minute, this history is the day's: not asked again
    Poll({sub});
    sub.force = false;
    sub.historyJustCame = false;
    SubscribeQuotes(sub, true);
}

// The days left out of a history go to the error log each time; an answer
// without adjusted closes is told once a symbol (the history comes again at
// every session's opening and after every logon).
void Client::TellHowTheDaysWereRead(const std::string& symbol, const HistoryParse& parsed)
{
    for (const std::string& day : parsed.afterToday)
        QRN_LOG_ERROR("Daily history of %s: the day %s is after the exchange's today %s: left out\n", symbol.c_str(),
                      day.c_str(), parsed.today.c_str());
    if (!parsed.unadjusted)
        return;
    {
        std::lock_guard lock(m_toldLock);
        if (!m_toldUnadjusted.insert(symbol).second)
            return;
    }
    QRN_LOG_ERROR("Daily history of %s: the web service's answer holds no adjusted closes: its closes are taken as "
                  "they stand\n",
                  symbol.c_str());
}

PollServices Client::MakePollServices()
{
    PollServices s;
    s.chartHost = m_config.host;
    s.nowUtc = [this] { return NowUtc(); };
    s.fetch = [this](const std::string& url, std::string& answer) { return Fetch(url, kMaxQuoteAnswerBytes, answer); };
    s.post = [this](std::unique_ptr<QuoteBatch> batch) {
        return !m_stop && Post(UWM_YAHOO_QUOTES_MSG, MessagePayload(std::move(batch)));
    };
    s.requestHistory = [this](const QuoteSubscription& sub) {
        // Up to the exchange's own clock of the market's now.
        const COleDateTime utcNow = NowUtc();
        const COleDateTime exchangeNow =
            m_sessions.DatingOf(sub.symbol, sub.exchange, UnixSecondsOf(utcNow)).exchange.FromUtc(utcNow);
        YQHistoryRequest request{sub.symbol, {}, exchangeNow, sub.genSplitFactor, sub.exchange};
        request.start = request.end - COleDateTimeSpan(static_cast<double>(kHistoryDaysAtOpen));
        RequestHistory(request);
    };
    s.firstAtOpening = [this](const std::string& symbol, long day) { return m_openings.FirstOfDay(symbol, day); };
    s.scrapeDow = [this] { return ScrapeDowQuote(); };
    s.sessions = &m_sessions;
    s.unlisted = &m_unlisted;
    return s;
}

void Client::Poll(const std::vector<QuoteSubscription>& list)
{
    PollQuotes(list, MakePollServices());
}

void Client::QuoteLoop()
{
    std::unique_lock lock(m_quoteLock);
    while (!m_stop) {
        if (m_subscriptions.empty()) {
            m_quoteWake.wait(lock, [&] { return m_stop || !m_subscriptions.empty(); });
            continue;
        }
        const std::vector<QuoteSubscription> list = m_subscriptions;
        lock.unlock();
        try {
            Poll(list);
        } catch (const std::exception& e) {
            QRN_LOG_ERROR("Quote poll failed: %s\n", e.what());
        }
        lock.lock();
        // The pause between polls ends at once when the client stops.
        m_quoteWake.wait_for(lock, m_config.pollPeriod, [&] { return m_stop.load(); });
    }
}

QuoteRecord Client::ScrapeDowQuote()
{
    QuoteRecord q;
    std::string answer;
    if (Fetch("http://" + m_config.host + "/q?s=^DJI", kMaxQuotePageBytes, answer)) {
        std::string found = LineHolding(answer, "yfi_broker_buttons");
        ReleaseAnswer(answer);
        found = std::regex_replace(found, std::regex("<[^>]*>"), "|");
        found.erase(std::remove(found.begin(), found.end(), ','), found.end());
        std::vector<std::string> tokens;
        std::stringstream pieces(found);
        std::string piece;
        while (std::getline(pieces, piece, '|')) {
            const auto a = piece.find_first_not_of(" \t\r\n");
            if (a == std::string::npos)
                continue;
            tokens.push_back(piece.substr(a, piece.find_last_not_of(" \t\r\n") - a + 1));
        }
        auto at = [&](std::size_t k) { return k < tokens.size() ? LeadingNumber(tokens[k]) : 0.0; };
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            if (tokens[k] == "DJI") {
                q.last = at(k + 1);
            } else if (tokens[k].find("EST") != std::string::npos) {
                int hour = 9, minute = 30;
                char sep = 0, half = 0;
                std::sscanf(tokens[k].c_str(), "%d%c%d%c", &hour, &sep, &minute, &half);
                if (half == 'P' && hour != 12)
                    hour += 12;
                TimeZoneConverter converter("UTC", ExchangeTable::Instance().Find("DJI").timeZone);
                const COleDateTime today = converter.Convert(NowUtc());
                q.time = COleDateTime(today.GetYear(), today.GetMonth(), today.GetDay(), hour, minute, 0);
            } else if (tokens[k] == "Open:") {
                q.open = at(k + 1);
            } else if (tokens[k] == "Day's Range:") {
                q.low = at(k + 1);
                q.high = at(k + 3);
            }
        }
    }
    const bool any0 = q.open == 0 || q.high == 0 || q.low == 0 || q.last == 0;
    q.valid = !any0 && SanitizeBar(q.open, q.high, q.low, q.last) ? 1 : 0;
    std::lock_guard lock(m_dowLock);
    if (q.open == m_lastDow.open && q.high == m_lastDow.high && q.low == m_lastDow.low && q.last == m_lastDow.last)
        q.time = COleDateTime(0.0);
    else
        m_lastDow = q;
    return q;
}

} // namespace api::YQ
