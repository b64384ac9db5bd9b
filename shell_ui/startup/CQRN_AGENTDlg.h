// "QRN - Downloading New Update": downloads the program update on a worker
// thread, shows the progress, checks the program against its MD5 companion
// and tries up to three times. Only the end of the download ends the window:
// 1 when the file is in and matches its checksum, 2 otherwise.
//
// With a release check set, each attempt first fetches the release's signed
// manifest and its signature (into memory) and asks the check; a release it
// refuses ends the window with 3 at once (RefusalReason() says why) and the
// program file is never fetched. The manifest and signature that passed stay
// with the window (ManifestText(), ManifestSignature()) for the update step.
//
// The download has no total time limit: it lives as long as it moves, and is
// cut only when it moves slower than its low-speed limit for the time given.
// Addresses are fetched over https only, unless told otherwise for the
// tests' loopback stand-in.
#pragma once

#include <QDialog>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

class QLabel;
class QProgressBar;
struct HttpRequest;

// The low-speed limit of the download: it is cut when fewer than
// `bytesPerSecond` bytes a second arrive for `time`.
struct DownloadSpeedLimit {
    long bytesPerSecond = 1024;
    std::chrono::milliseconds time{60'000};
};

// Judges a release by its manifest and the manifest's signature (nullopt:
// none published): the reason to refuse it, or an empty text to go on.
using ReleaseCheck =
    std::function<std::string(const std::string& manifest, const std::optional<std::string>& signature)>;

class CQRN_AGENTDlg : public QDialog {
public:
    static constexpr int kMaxAttempts = 3;
    static constexpr int kRefused = 3; // the window's result for a refused release

    explicit CQRN_AGENTDlg(QWidget* parent = nullptr);
    ~CQRN_AGENTDlg() override;

    // Must be called before the window runs.
    void SetDownload(const std::string& url, const std::string& destination);
    // False lets plain http through (the update step allows it only for the
    // tests' loopback stand-in).
    void SetHttpsOnly(bool httpsOnly) { m_httpsOnly = httpsOnly; }
    // Runs on the worker thread, before the program file is fetched.
    void SetReleaseCheck(ReleaseCheck check) { m_releaseCheck = std::move(check); }
    void SetSpeedLimit(DownloadSpeedLimit limit) { m_speedLimit = limit; }

    int exec() override;
    // Starts the first attempt; false (and the dialog ends with 2) when
    // SetDownload was not called.
    bool OnInitDialog();
    // The end of an attempt (END_DOWNLOAD): checks, then ends or tries again.
    void OnEndDownload(bool downloaded);
    // A release the check refused: the window ends with kRefused.
    void OnRefused(const std::string& reason);
    // A progress report of the transfer (DISPLAY_STATUS).
    void OnDisplayStatus(std::uint64_t done, std::uint64_t total, int stage, const std::string& name);

    // Enter, Escape and the close box do not end the window.
    void accept() override {}
    void reject() override {}

    int RetryCount() const { return m_retries; }
    const std::string& DownloadedFile() const { return m_downloadedFile; }
    const std::string& ManifestText() const { return m_manifest; }
    const std::optional<std::string>& ManifestSignature() const { return m_manifestSignature; }
    const std::string& RefusalReason() const { return m_refusal; }
    QLabel* StatusLine() const { return m_status; }
    QLabel* ProgressLine() const { return m_progressLine; }
    QProgressBar* ProgressBar() const { return m_progress; }

private:
    void StartAttempt();
    void JoinAttempt();
    void Attempt(); // worker thread
    // The release's manifest and signature, judged (worker thread). False
    // when they could not be fetched (the attempt failed); `refusal` is set
    // when the check refused the release.
    bool FetchRelease(const HttpRequest& base, std::string& manifest, std::optional<std::string>& signature,
                      std::string& refusal);

    std::string m_url;
    std::string m_destination;
    std::string m_downloadedFile;
    std::string m_checksumFile;
    std::string m_manifest;
    std::optional<std::string> m_manifestSignature;
    std::string m_refusal;
    ReleaseCheck m_releaseCheck;
    DownloadSpeedLimit m_speedLimit;
    bool m_httpsOnly = true;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    int m_retries = 0;
    QProgressBar* m_progress;
    QLabel* m_status;
    QLabel* m_progressLine;
};
