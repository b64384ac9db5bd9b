/*
 * Carries requests and answers between the callers' threads, the connection's event loop and a
 * response worker. A request is noted in the answer deadlines and then posted to the loop. A data
 * record coming back is checked against those deadlines on arrival, queued, and handed to the
 * registered host by the worker, which also deals with answers that are overdue. Each group of
 * shared fields has its own mutex, and callbacks into the host, the settings source or the loop
 * are made with the field locks released. Records reach a host only after both SetHost and
 * StartRespondWorker have been called.
 */
#include "marketdata/QRNWorkerThreads.h"

#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/MarketClock.h"
#include "marketdata/KDSResponse.h"
#include "marketdata/KDSResponseSink.h"
#include "marketdata/connection/KDSAsioLoop.h"
#include "marketdata/connection/KDSConnection.h"
#include "platform/framework/MessageTarget.h"

#include <pthread.h>
#include <time.h>

namespace {

// SetHost does not wake the worker, so a newly registered host is noticed only at the next of
// these looks, up to about 10 ms later.
constexpr auto kHostPoll = std::chrono::milliseconds(10);

} // namespace

QRNWorkerThreads::QRNWorkerThreads() : QRNWorkerThreads(KDSClientConfig{}) {}

// The queue's limit is read from m_config, not from the parameter, which has been moved from by
// then. This relies on m_config being declared before m_queue in the class.
QRNWorkerThreads::QRNWorkerThreads(KDSClientConfig config)
    : m_config(std::move(config)), m_clock(SystemClockInNewYork()), m_queue(m_config.queuedRecordLimit),
      m_loop(std::make_unique<KDSAsioLoop>())
{
    KDSConnection::Effects effects;
    effects.statusChanged = [this](const KDSConnectionStatus& status, KDSConnection::Announce how) {
        // Quiet changes must reach the deadlines too, so this comes before the early return below.
        OnStatusForDeadlines(status, how != KDSConnection::Announce::Quiet);
        NoteActivity();
        if (how == KDSConnection::Announce::Quiet)
            return;
        m_statusChanged.Set();
        if (how == KDSConnection::Announce::Message)
            PostToMain(RWM_KDS_RESPOND_LOGON, static_cast<std::uintptr_t>(status.online & 0xFFFF),
                       status.MessageParam());
    };
    // An answer is credited when it arrives, not when the worker gets to it, so time spent waiting
    // in the queue behind a slow host does not count against its limit.
    effects.arrived = [this](const KDSResponse& record) {
        std::lock_guard lock(m_deadlineLock);
        m_deadlines.Answered(record, KDSAnswerDeadlines::Clock::now());
    };
    // Push's result goes back to the connection. When reading has to be resumed after the queue
    // was emptied, HandleBatch posts ReadAgain.
    effects.deliver = [this](const KDSResponse& record) { return m_queue.Push(record); };
    effects.lookUpAnswer = [this](const KDSResponse& record) { ForwardLookupResponse(record); };
    effects.keepAliveMinute = [this] { PostToMain(RWM_PXO_NOOP, 0, 0); };
    effects.updateOffered = [this](std::vector<std::uint8_t> payload) {
        std::lock_guard lock(m_credentialsLock);
        m_updatePayload = std::move(payload);
    };
    effects.appMode = [this] { return AppMode(); };
    m_connection = std::make_unique<KDSConnection>(m_loop->Transport(), m_loop->Timers(), m_clock, std::move(effects));
    m_loop->Transport().SetOnHandlingData([this] { NoteActivity(); });
    ConfigureLoop(m_config);
    m_deadlines.SetLimit(KDSAnswerLimitFromSettings());
    m_deadlines.Hold();  // not logged on yet
}

void QRNWorkerThreads::SetActivityListener(std::function<void()> listener)
{
    // NoteActivity calls the listener under this same lock, so a call in progress ends before the
    // listener is replaced. A listener that called this method itself would deadlock.
    std::lock_guard lock(m_activityLock);
    m_activityListener = std::move(listener);
}

void QRNWorkerThreads::NoteActivity()
{
    std::lock_guard lock(m_activityLock);
    if (m_activityListener)
        m_activityListener();
}

// The worker sleeps until the earliest answer owed falls due: a change that
// brings that moment forward wakes it to wait again until the new one.
void QRNWorkerThreads::ChangeDeadlines(const std::function<void(KDSAnswerDeadlines&)>& change)
{
    bool sooner;
    {
        std::lock_guard lock(m_deadlineLock);
        const KDSAnswerDeadlines::TimePoint before = m_deadlines.NextDue();
        change(m_deadlines);
        // With nothing owed the due time is the end of time, so a first request with its limit
        // running wakes the worker. A change to a later time needs no wake: the worker wakes at
        // the old time, finds nothing overdue and waits for the new one.
        sooner = m_deadlines.NextDue() < before;
    }
    if (sooner)
        m_queue.Wake();
}

// The answer limits run while logged on. Requests asked meanwhile have
// theirs start at the logon; a connection that is no longer logged on owes
// nothing of its own any more (a new one asks again).
void QRNWorkerThreads::OnStatusForDeadlines(const KDSConnectionStatus& status, bool announced)
{
    ChangeDeadlines([&](KDSAnswerDeadlines& deadlines) {
        if (status.IsLoggedOn()) {
            deadlines.Run(KDSAnswerDeadlines::Clock::now());
            return;
        }
        // The quiet first steps of a logon arrive while the limits are not running, and must keep
        // the requests already asked for that connection. Only the loss of a logged-on state or an
        // announced change drops them.
        if (deadlines.Running() || announced)
            deadlines.Clear();
        deadlines.Hold();
    });
}

QRNWorkerThreads::~QRNWorkerThreads()
{
    // The threads use the members, and destroying a std::thread that is still joinable would
    // terminate the program, so both must have ended before the members go.
    Stop();
}

void QRNWorkerThreads::OnLoop(const std::function<void()>& work, bool start)
{
    // Held across the check and the call, so that Stop cannot end the loop in between. Work passed
    // here must not call OnLoop again, as it would wait for this lock for ever.
    std::lock_guard lock(m_loopLock);
    if (start)
        m_loop->Start();
    if (m_loop->Running())
        m_loop->Call(work);
    else
        work();  // nothing else touches the connection while its loop is stopped
}

void QRNWorkerThreads::ConfigureLoop(const KDSClientConfig& config)
{
    OnLoop(
        [this, config] {
            m_loop->Transport().SetNameLookUp(config.nameLookUp);
            m_loop->Transport().SetSendTimeout(config.sendTimeout);
            m_connection->SetConfig(config);
        },
        false);
}

void QRNWorkerThreads::SetConfig(const KDSClientConfig& config)
{
    {
        // Released before ConfigureLoop waits for the loop: the connection's appMode callback
        // takes this lock as well, and each could otherwise wait for the other.
        std::lock_guard lock(m_configLock);
        m_config = config;
    }
    m_queue.SetLimit(config.queuedRecordLimit);
    ConfigureLoop(config);
}

KDSClientConfig QRNWorkerThreads::Config() const
{
    std::lock_guard lock(m_configLock);
    return m_config;
}

int QRNWorkerThreads::AppMode() const
{
    // The source is copied out and called without the lock, so it may itself call Config or
    // SetConfig.
    std::function<int()> mode;
    {
        std::lock_guard lock(m_configLock);
        mode = m_config.appMode;
    }
    return mode ? mode() : GetSettingsAppMode();
}

// ---- Status -----------------------------------------------------------------------

KDSConnectionStatus QRNWorkerThreads::GetConnectionStatus() const
{
    return m_connection->Status();
}

void QRNWorkerThreads::SetStatus(int status)
{
    OnLoop([this, status] { m_connection->Impose(status, false); }, false);
}

int QRNWorkerThreads::SetOnlineStatus(int status)
{
    OnLoop([this, status] { m_connection->Impose(status, true); }, false);
    return status;
}

void QRNWorkerThreads::PostToMain(unsigned id, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Only the handle is fetched under the lock; the message is posted after it is released. With
    // no host or no main window the message is dropped, not kept for later.
    TargetHandle main;
    {
        std::lock_guard lock(m_hostLock);
        if (m_host)
            main = m_host->MainWindow();
    }
    if (main)
        PostMessage(main, id, wParam, lParam);
}

// ---- Connection ---------------------------------------------------------------------

bool QRNWorkerThreads::LogonKDS(const std::string& userName, const std::string& passwordDigest)
{
    {
        // Stored before the attempt, so Reconnect can use them even when this logon fails.
        std::lock_guard lock(m_credentialsLock);
        m_userName = userName;
        m_digest = passwordDigest;
    }
    bool started = false;
    // The one call that starts the loop's thread. The lambda writes to a local by reference, which
    // works because OnLoop returns only after the work has run.
    OnLoop([&] { started = m_connection->Logon(userName, passwordDigest); }, true);
    return started;
}

bool QRNWorkerThreads::Reconnect()
{
    return LogonKDS(GetUserName(), GetPasswordDigest());
}

void QRNWorkerThreads::LogoffKDS()
{
    OnLoop([this] { m_connection->Logoff(); }, false);
}

void QRNWorkerThreads::SetCredentials(const std::string& userName, const std::string& passwordDigest)
{
    {
        std::lock_guard lock(m_credentialsLock);
        m_userName = userName;
        m_digest = passwordDigest;
    }
    OnLoop([this, userName, passwordDigest] { m_connection->SetCredentials(userName, passwordDigest); }, false);
}

std::string QRNWorkerThreads::GetUserName() const
{
    std::lock_guard lock(m_credentialsLock);
    return m_userName;
}

std::string QRNWorkerThreads::GetPasswordDigest() const
{
    std::lock_guard lock(m_credentialsLock);
    return m_digest;
}

std::vector<std::uint8_t> QRNWorkerThreads::GetUpdatePayload() const
{
    std::lock_guard lock(m_credentialsLock);
    return m_updatePayload;
}

std::uint16_t QRNWorkerThreads::GetLastPort() const
{
    return m_connection->LastPort();
}

bool QRNWorkerThreads::IsReaderRunning() const
{
    return m_connection->Accepting();
}

int QRNWorkerThreads::AutomaticReconnects() const
{
    return m_connection->AutomaticReconnects();
}

int QRNWorkerThreads::KeepAliveCount() const
{
    return m_connection->KeepAlives();
}

double QRNWorkerThreads::ReaderCpuSeconds() const
{
    return m_loop->CpuSeconds();
}

double QRNWorkerThreads::WorkerCpuSeconds() const
{
    timespec ts{};
    // Gives 0 when no worker runs or its clock cannot be read. Otherwise seconds and nanoseconds
    // are joined: 2 s and 500000000 ns give 2.5.
    if (!m_workerClockSet || clock_gettime(m_workerClock, &ts) != 0)
        return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

bool QRNWorkerThreads::PostKDSRequest(int kind, std::unique_ptr<KDSRequest> request)
{
    // Shared ownership lets Send read the request for the deadlines and also keep it alive in the
    // work posted to the loop. If Send refuses it, the last reference goes here and the request is
    // freed.
    return Send(kind, std::shared_ptr<KDSRequest>(std::move(request)), false);
}

// The answer is noted as owed before the request leaves: it may be back
// before this thread runs on.
bool QRNWorkerThreads::Send(int kind, const std::shared_ptr<KDSRequest>& held, bool again)
{
    // Checked before anything is noted, so a refused request leaves no answer owed.
    if (!m_connection->Accepting())
        return false;
    // A null request is still posted to the connection, but there is nothing to expect an answer
    // for.
    if (held) {
        ChangeDeadlines([&](KDSAnswerDeadlines& deadlines) {
            if (again)
                deadlines.AskedAgain(kind, *held, KDSAnswerDeadlines::Clock::now());
            else
                deadlines.Asked(kind, *held, KDSAnswerDeadlines::Clock::now());
        });
    }
    m_loop->Post([this, kind, held] {
        // The connection takes sole ownership, so it gets a copy made on the loop's thread.
        m_connection->Post(kind, held ? std::make_unique<KDSRequest>(*held) : nullptr);
    });
    return true;
}

void QRNWorkerThreads::SetAnswerLimit(KDSAnswerDeadlines::Duration limit)
{
    // A shorter limit can bring the earliest due time forward, so this goes through
    // ChangeDeadlines to wake the worker.
    ChangeDeadlines([&](KDSAnswerDeadlines& deadlines) { deadlines.SetLimit(limit); });
}

KDSAnswerDeadlines::TimePoint QRNWorkerThreads::NextAnswerDue() const
{
    std::lock_guard lock(m_deadlineLock);
    return m_deadlines.NextDue();
}

std::size_t QRNWorkerThreads::OwedAnswers() const
{
    std::lock_guard lock(m_deadlineLock);
    return m_deadlines.Count();
}

bool QRNWorkerThreads::CheckAnswerDeadlines(KDSResponseSink& host)
{
    std::vector<KDSAnswerDeadlines::Overdue> overdue;
    long long limitMs = 0;
    {
        // The overdue requests are taken out under the lock and handled after it: Send below locks
        // it again, and so would a host that asks for something from HandleResponse.
        std::lock_guard lock(m_deadlineLock);
        overdue = m_deadlines.TakeOverdue(KDSAnswerDeadlines::Clock::now());
        limitMs = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadlines.Limit()).count();
    }
    bool remake = false;
    for (const KDSAnswerDeadlines::Overdue& late : overdue) {
        const std::string symbol = late.request.GetSymbol();
        const int type = late.request.GetRequestType();
        // With a limit of 60000 ms, a request unanswered after a minute is reported to the host
        // and asked again. If that one also runs out, it ends here without a third try, and the
        // connection is remade only if nothing was received since.
        if (late.askedAgain) {
            QRN_LOG_ERROR("The server has not answered request type %d for %s asked again either (%lld ms)%s\n",
                          type, symbol.c_str(), limitMs,
                          late.silent ? "; it has sent nothing at all since, so the connection is made again"
                                      : "; it is not asked again");
            remake = remake || late.silent;
            continue;
        }
        QRN_LOG_ERROR("The server has not answered request type %d for %s within %lld ms; it is asked again.\n", type,
                      symbol.c_str(), limitMs);
        KDSResponse none;
        none.SetType(type);
        none.SetSymbol(symbol);
        none.SetError(KDS_ERROR_NO_ANSWER);
        host.HandleResponse(none);
        // The result is not needed: if the connection has gone meanwhile, Send notes nothing as
        // owed and the request simply ends.
        Send(late.kind, std::make_shared<KDSRequest>(late.request), true);
    }
    return remake;
}

bool QRNWorkerThreads::SendKeepAlive()
{
    auto request = std::make_unique<KDSRequest>();
    request->SetRequestType(KDSRequest::USERINFO);
    return PostKDSRequest(KDS_REQUEST_SPEC, std::move(request));
}

// Look-up answers skip the queue and the worker. The message carries its own copy of the record,
// as the dialog handles it later; with no dialog open the answer is dropped.
void QRNWorkerThreads::ForwardLookupResponse(const KDSResponse& record)
{
    TargetHandle dialog;
    {
        std::lock_guard lock(m_hostLock);
        if (m_host)
            dialog = m_host->LookupWindow();
    }
    if (dialog)
        PostMessage(dialog, RWM_KDS_RESPOND_SYMBOLLOOKUP, 0, 0, MessagePayload::Make<KDSResponse>(record));
}

// ---- The response worker ------------------------------------------------------

void QRNWorkerThreads::SetHost(KDSResponseSink* host)
{
    // Waiting for the batch lock means the old host is no longer in use once this returns, so its
    // owner may then destroy it. The order, batch lock before host lock, matches HandleBatch. A
    // host must not call this from HandleResponse, because the worker holds the batch lock there.
    std::lock_guard batch(m_batchLock);
    std::lock_guard lock(m_hostLock);
    m_host = host;
}

void QRNWorkerThreads::StartRespondWorker()
{
    if (m_worker.joinable())
        return;
    // Cleared before the thread starts, so a worker started after a Stop does not leave its loop
    // at once.
    m_workerStop = false;
    try {
        m_worker = std::thread([this] { WorkerLoop(); });
    } catch (const std::exception&) {
        QRN_LOG_ERROR("Unable to start the KDSRespondWorker\n");
        throw std::runtime_error("Unable to start the KDSRespondWorker");
    }
}

// Until a host is registered the records wait in the queue (and the
// connection stops reading once they reach its limit). Then the worker
// sleeps until records come, the earliest answer owed falls due, or it is
// stopped: while nothing happens it is not woken at all.
void QRNWorkerThreads::WorkerLoop()
{
    QRN_LOG_DEBUG("QRNWorkerThreads::KDSRespondWorker() has started!\n");
    if (clockid_t cpu; pthread_getcpuclockid(pthread_self(), &cpu) == 0) {
        // The clock is stored before the flag, so a reader that sees the flag set also finds this
        // thread's clock.
        m_workerClock = cpu;
        m_workerClockSet = true;
    }
    std::vector<KDSResponse> batch;
    while (!m_workerStop) {
        KDSResponseSink* host;
        {
            std::lock_guard lock(m_hostLock);
            host = m_host;
        }
        if (!host) {
            std::this_thread::sleep_for(kHostPoll);
            continue;
        }
        // False means the wait ended without records, at a due time or through Wake; the batch
        // step then only checks the deadlines.
        const bool arrived = m_queue.WaitUntil(NextAnswerDue());
        m_workerWakeUps.fetch_add(1, std::memory_order_relaxed);
        if (arrived) {
            m_workerBusy.store(true, std::memory_order_relaxed);
            NoteActivity();
        }
        const bool remake = HandleBatch(batch, arrived);
        m_workerBusy.store(false, std::memory_order_relaxed);
        // Posted rather than run here, because the connection is worked on its loop's thread.
        if (remake && !m_workerStop)
            m_loop->Post([this] { m_connection->RemakeSilentLink(); });
    }
    // The clock belongs to this thread and cannot be relied on after it ends, so readers are
    // turned away first.
    m_workerClockSet = false;
    QRN_LOG_DEBUG("QRNWorkerThreads::KDSRespondWorker() Exiting\n");
}

// Hands the records that arrived to the host (the connection noted each
// against the answers owed as it came), then checks the requests still owed
// an answer. True when the connection is to be remade because nothing at all
// came back in time.
bool QRNWorkerThreads::HandleBatch(std::vector<KDSResponse>& batch, bool arrived)
{
    std::lock_guard hold(m_batchLock);
    KDSResponseSink* host;
    {
        // The host is read again under the batch lock, as it may have been unregistered during the
        // wait. In that case the records stay queued for the next host.
        std::lock_guard lock(m_hostLock);
        host = m_host;
    }
    if (!host)
        return false;
    if (arrived) {
        if (m_queue.TakeAll(batch))
            m_loop->Post([this] { m_connection->ReadAgain(); });
        for (const KDSResponse& record : batch) {
            // A stop abandons the rest of the batch, so Stop waits for at most the record in hand.
            if (m_workerStop)
                break;
            host->HandleResponse(record);
        }
    }
    return !m_workerStop && CheckAnswerDeadlines(*host);
}

bool QRNWorkerThreads::IsReaderBusy() const
{
    return m_loop->Transport().HandlingData();
}

// ---- Stopping -----------------------------------------------------------------

void QRNWorkerThreads::Stop()
{
    {
        std::lock_guard lock(m_loopLock);
        if (m_loop->Running()) {
            // The connection is shut down on its own loop, so this has to come before the loop is
            // stopped.
            m_loop->Call([this] { m_connection->Shutdown(); });
            m_loop->Stop();
        }
        m_loop->Transport().AbandonLookUps();
    }
    // Set before Wake, so the woken worker sees it and leaves. The loop lock is already released,
    // since a host still handling a record may call something that needs it. Stop must not be
    // called from the worker itself, which cannot join its own thread.
    m_workerStop = true;
    m_queue.Wake();
    if (m_worker.joinable())
        m_worker.join();
}
