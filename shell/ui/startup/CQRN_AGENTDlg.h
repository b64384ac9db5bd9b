// "QRN - Downloading New Update": downloads the program update, its
// checksum file and its detached signature on a worker thread, shows the
// progress, checks the program against its checksum and tries up to three
// times. Only the end of the download ends the window: 1 when the file is in
// and matches its checksum, 2 otherwise. The signature stays beside the file
// (SignatureFile(), empty when the server has none) for the update step to
// judge. Addresses are fetched over https only, unless told otherwise for
// the tests' loopback stand-in.
#pragma once

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class QLabel;
class QProgressBar;

class CQRN_AGENTDlg : public QDialog {
public:
    static constexpr int kMaxAttempts = 3;

    explicit CQRN_AGENTDlg(QWidget* parent = nullptr);
    ~CQRN_AGENTDlg() override;

    // Must be called before the window runs.
    void SetDownload(const std::string& url, const std::string& destination);
    // False lets plain http through (the update step allows it only for the
    // tests' loopback stand-in).
    void SetHttpsOnly(bool httpsOnly) { m_httpsOnly = httpsOnly; }

    int exec() override;
    // Starts the first attempt; false (and the dialog ends with 2) when
    // SetDownload was not called.
    bool OnInitDialog();
    // The end of an attempt (END_DOWNLOAD): checks, then ends or tries again.
    void OnEndDownload(bool downloaded);
    // A progress report of the transfer (DISPLAY_STATUS).
    void OnDisplayStatus(std::uint64_t done, std::uint64_t total, int stage, const std::string& name);

    // Enter, Escape and the close box do not end the window.
    void accept() override {}
    void reject() override {}

    int RetryCount() const { return m_retries; }
    const std::string& DownloadedFile() const { return m_downloadedFile; }
    const std::string& SignatureFile() const { return m_signatureFile; }
    QLabel* StatusLine() const { return m_status; }
    QLabel* ProgressLine() const { return m_progressLine; }
    QProgressBar* ProgressBar() const { return m_progress; }

private:
    void StartAttempt();
    void JoinAttempt();
    void Attempt(); // worker thread

    std::string m_url;
    std::string m_destination;
    std::string m_downloadedFile;
    std::string m_checksumFile;
    std::string m_signatureFile;
    bool m_httpsOnly = true;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    int m_retries = 0;
    QProgressBar* m_progress;
    QLabel* m_status;
    QLabel* m_progressLine;
};
