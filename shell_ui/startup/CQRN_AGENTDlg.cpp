/*
 * Runs each download attempt on a worker thread and steers the window from its outcome.
 * StartAttempt() launches Attempt(), which makes the blocking HTTP calls and leaves the widgets
 * alone: progress, refusal and end are posted as queued calls to the window's thread. There
 * OnEndDownload() verifies the files and either ends the window or starts the next attempt. The
 * address, release check and limits must be set before exec(), because the worker reads them
 * without a lock.
 */
#include "shell_ui/startup/CQRN_AGENTDlg.h"

#include "foundation/Log.h"
#include "platform/framework/HttpClient.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "shell_ui/startup/ProgramUpdateFiles.h"
#include "shell_ui/startup/WebSites.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The most a manifest, its signature or a checksum file may hold.
constexpr std::size_t kMaxReleaseFileBytes = 4096;

std::string SupportRequest()
{
    const WebSites& sites = GetWebSites();
    return "\n\nPlease call our technical support at " + sites.helpDeskPhone + "\nor write to " +
           sites.helpDeskMail + ".";
}

} // namespace

CQRN_AGENTDlg::CQRN_AGENTDlg(QWidget* parent)
    : QDialog(parent), m_progress(new QProgressBar), m_status(new QLabel), m_progressLine(new QLabel)
{
    setWindowTitle(tr("QRN - Downloading New Update"));
    m_progress->setObjectName("1000");
    m_status->setObjectName("1001");
    m_progressLine->setObjectName("1002");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(m_progressLine);
    setMinimumWidth(360);
}

CQRN_AGENTDlg::~CQRN_AGENTDlg()
{
    // The flag goes up before the join, or the destructor would have to wait for a transfer that
    // has no total time limit. The join itself is needed because destroying a joinable std::thread
    // terminates the program.
    m_cancel = true;
    JoinAttempt();
}

void CQRN_AGENTDlg::SetDownload(const std::string& url, const std::string& destination)
{
    m_url = url;
    m_destination = destination;
}

int CQRN_AGENTDlg::exec()
{
    // Returns without entering the modal loop: the done(2) already made by OnInitDialog() would
    // not end a loop started after it.
    if (!OnInitDialog())
        return 2;
    // The worker may already be running or finished here; its queued calls wait in the event queue
    // until the loop delivers them.
    return QDialog::exec();
}

bool CQRN_AGENTDlg::OnInitDialog()
{
    if (m_url.empty() || m_destination.empty()) {
        MessageBox("Did you forget to call SetDownload() passing in the\nURL to download from and the filename to copy to?",
                   "Setup not complete. Cannot continue!", MB_OK, this);
        done(2);
        return false;
    }
    StartAttempt();
    return true;
}

void CQRN_AGENTDlg::JoinAttempt()
{
    // Not joinable before the first attempt or after an earlier join, so repeated calls do
    // nothing.
    if (m_thread.joinable())
        m_thread.join();
}

void CQRN_AGENTDlg::StartAttempt()
{
    // Assigning to a std::thread that is still joinable terminates the program, so the previous
    // worker is joined first. The cancel flag is then lowered while no worker is reading it.
    JoinAttempt();
    m_cancel = false;
    m_thread = std::thread([this] { Attempt(); });
}

namespace {

// An update whose address, or an address it was moved to, is plain http is
// refused: the reason, or empty for any other answer.
std::string InsecureAddressRefusal(const HttpRequest& request, const HttpResponse& response)
{
    // Only BadRequest on an https-only request counts as a refusal; other failures give an empty
    // text and stay with the retry path.
    if (!request.httpsOnly || response.status != HttpStatus::BadRequest)
        return {};
    return "The update was not downloaded: its address (" + request.url +
           "), or the address the server sent it on to, is not a secure https address" +
           (response.error.empty() ? std::string(".") : " (" + response.error + ").");
}

} // namespace

// Three outcomes: true with an empty refusal goes on, true with a refusal ends the window, and
// false counts as a failed attempt that may be retried. An insecure address therefore returns
// true, so that it is reported rather than tried again.
bool CQRN_AGENTDlg::FetchRelease(const HttpRequest& base, std::string& manifest,
                                 std::optional<std::string>& signature, std::string& refusal)
{
    // An answer that there is no such file (an HTTP error) is nothing
    // published; a failed transfer fails the attempt.
    std::string insecure;
    // A 404, for example, returns true and leaves body empty. Each call overwrites insecure, and
    // the condition below stops at the first failing fetch, so the reason kept belongs to that
    // one.
    const auto fetch = [&base, &insecure](const std::string& url, std::optional<std::string>& body) {
        HttpRequest request = base;
        request.url = url;
        request.maxBodyBytes = kMaxReleaseFileBytes;
        HttpResponse answer = Services::Http().Get(request);
        if (answer.Ok())
            body = std::move(answer.body);
        insecure = InsecureAddressRefusal(request, answer);
        return answer.Ok() || answer.status == HttpStatus::HttpError;
    };
    const std::string manifestUrl = ManifestCompanion(m_url);
    std::optional<std::string> manifestText;
    if (!fetch(manifestUrl, manifestText) || (manifestText && !fetch(SignatureCompanion(manifestUrl), signature))) {
        refusal = insecure;
        return !refusal.empty();
    }
    // An unpublished manifest reaches the check as an empty text without a signature, so the check
    // still decides whether to go on.
    manifest = manifestText.value_or("");
    if (!manifestText)
        signature.reset();
    refusal = m_releaseCheck(manifest, signature);
    return true;
}

// One attempt, on its own thread: the release's signed manifest (when there
// is a check), the program file, then its checksum file.
void CQRN_AGENTDlg::Attempt()
{
    // Called on the worker during the transfer. The numbers are copied into the queued call, and
    // the return value turns false once m_cancel is raised.
    const ProgressCallback progress = [this](std::uint64_t done, std::uint64_t total, TransferStage stage) {
        const std::string name = m_url;
        QMetaObject::invokeMethod(
            this, [this, done, total, stage, name] { OnDisplayStatus(done, total, static_cast<int>(stage), name); },
            Qt::QueuedConnection);
        return !m_cancel.load();
    };
    HttpRequest request;
    request.url = m_url;
    // The window counts its own attempts, so the HTTP client is asked for no retries that would
    // multiply them.
    request.retries = 0;
    request.cancel = &m_cancel;
    request.httpsOnly = m_httpsOnly;
    std::string manifest;
    std::optional<std::string> signature;
    std::string refusal;
    bool ok = !m_releaseCheck || FetchRelease(request, manifest, signature, refusal);
    // A refusal skips OnEndDownload(), so it is neither counted nor retried.
    if (ok && !refusal.empty()) {
        QMetaObject::invokeMethod(this, [this, refusal] { OnRefused(refusal); }, Qt::QueuedConnection);
        return;
    }
    // However long it takes, as long as it moves.
    request.totalTimeout = std::chrono::milliseconds(0);
    // Set only now, so the manifest fetches above ran with the request's default limits; the
    // checksum request below copies these.
    request.lowSpeedBytesPerSecond = m_speedLimit.bytesPerSecond;
    request.stallTimeout = m_speedLimit.time;
    request.maxFileBytes = kMaxUpdateBytes;
    if (ok) {
        const HttpResponse program = Services::Http().Download(request, m_destination, progress);
        refusal = InsecureAddressRefusal(request, program);
        if (!refusal.empty()) {
            QMetaObject::invokeMethod(this, [this, refusal] { OnRefused(refusal); }, Qt::QueuedConnection);
            return;
        }
        ok = program.Ok();
    }
    std::string checksumFile;
    if (ok) {
        HttpRequest checksum = request;
        checksum.url = ChecksumCompanion(m_url);
        checksum.maxFileBytes = kMaxReleaseFileBytes;
        checksumFile = ChecksumCompanion(m_destination);
        ok = Services::Http().Download(checksum, checksumFile, {}).Ok();
    }
    // The results travel by value and are stored on the window's thread, so its getters do not
    // race with the worker. checksumFile is empty when the program file failed, which tells
    // OnEndDownload() there is nothing to remove.
    QMetaObject::invokeMethod(
        this,
        [this, ok, checksumFile, manifest, signature] {
            m_downloadedFile = m_destination;
            m_checksumFile = checksumFile;
            m_manifest = manifest;
            m_manifestSignature = signature;
            OnEndDownload(ok);
        },
        Qt::QueuedConnection);
}

void CQRN_AGENTDlg::OnRefused(const std::string& reason)
{
    // The worker returns right after posting this call, so the join is short.
    JoinAttempt();
    m_refusal = reason; // the update step says it, in the log and to the user
    // done() is called directly because accept() and reject() are empty in this class.
    done(kRefused);
}

void CQRN_AGENTDlg::OnDisplayStatus(std::uint64_t done, std::uint64_t total, int stage, const std::string& name)
{
    m_status->setText(QString::fromStdString(UpdateStatusLine(stage, name)));
    m_progressLine->setText(QString::fromStdString(UpdateProgressLine(done, total, stage)));
    m_progress->setValue(UpdateProgressPercent(done, total, stage));
}

// downloaded is also false when the program arrived but its checksum file did not.
void CQRN_AGENTDlg::OnEndDownload(bool downloaded)
{
    JoinAttempt();
    m_status->setText(tr("Validating downloaded file."));
    const bool valid = downloaded && VerifyDownloadedFile(m_downloadedFile, m_checksumFile);
    // The checksum file goes whatever the verdict, as it has served its purpose.
    if (!m_checksumFile.empty())
        std::remove(m_checksumFile.c_str());
    if (valid) {
        done(1);
        return;
    }
    ++m_retries;
    // A partial or mismatched program file is not left behind for the update step or the next
    // attempt.
    std::remove(m_destination.c_str());
    QRN_LOG_ERROR("Update attempt %d failed (%s)\n", m_retries, downloaded ? "checksum" : "download");
    // m_retries counts failures: after the first and second a new attempt starts, after the third
    // the user is told.
    if (m_retries < kMaxAttempts) {
        StartAttempt();
        return;
    }
    // The last attempt alone picks the message: two checksum failures followed by a failed
    // transfer report a download failure.
    if (downloaded)
        MessageBox("QRN Kalvenor was unable to complete the\nversion update. The downloaded file failed MD5\n"
                   "checksum tests." + SupportRequest(),
                   "QRN Kalvenor - MD5 Checksum Failure", MB_OK, this);
    else
        MessageBox("QRN Kalvenor was unable to complete the\nversion update. The update file failed to\ndownload." +
                       SupportRequest(),
                   "QRN Kalvenor - Download Failure", MB_OK, this);
    done(2);
}
