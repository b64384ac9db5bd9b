// The logon dialog that opens the program: user name and password, a stocks
// and a forex logon button, "Remember my password", and the offline logon
// (Shift held, Ctrl not) for a user who logged on online before.
//
//   DLG_LoginStocks dialog(client, vault, [&](int mode) { app.SetAppMode(mode); });
//   if (dialog.exec() != QDialog::Accepted) return 0;   // Cancel ends the program
//
// An online attempt runs on the client's threads; a wait thread turns the
// client's next status change into VALIDATE_END for this dialog, which then
// closes (logged on) or says why not. Nothing here blocks on the network.
#pragma once

#include "platform/framework/MessageTarget.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CHyperLink;
class CPictureEx;
class CredentialVault;
class LogonCredentials;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRNWorkerThreads;

// The dialog's result message (wParam 0, lParam 0).
extern const UINT VALIDATE_END;

class DLG_LoginStocks : public QDialog {
public:
    DLG_LoginStocks(QRNWorkerThreads& client, CredentialVault& vault, std::function<void(int mode)> setAppMode,
                    QWidget* parent = nullptr);
    ~DLG_LoginStocks() override;

    // Start-up demands a mode: the other mode's button is hidden, and Enter
    // logs on in that mode.
    void SetInitialMode(int mode);

    // What the logon does with an update the data server offers (the
    // program's update step); without one the update is only announced.
    struct UpdateOfferText {
        bool mandatory = false;
        std::uint32_t version = 0;
        float sizeKb = 0;
        std::string url;
        std::string notes;
    };
    using UpdateStep = std::function<void(const UpdateOfferText& offer, QWidget* parent)>;
    static void SetUpdateStep(UpdateStep step);

    void OnStocksLogin();
    void OnForexLogin();
    void OnValidateEnd();
    // 0 stocks, 1 forex, -1 logged on.
    int ProgramState() const { return m_programState; }
    bool IsAttemptRunning() const { return m_waitThread.joinable(); }

    QLineEdit* UserEdit() const { return m_user; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QCheckBox* RememberBox() const { return m_remember; }
    QPushButton* StocksButton() const { return m_stocks; }
    QPushButton* ForexButton() const { return m_forex; }
    // The banner at the top (bitmap 1448), the "Forgot Password" link and the
    // progress strip that plays while an online attempt runs (control 1535).
    QLabel* Banner() const { return m_banner; }
    CHyperLink* Link() const { return m_link; }
    CPictureEx* Animation() const { return m_animation; }

    // Enter: the logon of the remembered mode (or the one start-up
    // demands), whichever field has the keyboard; nothing while an attempt
    // runs. A logon button with the keyboard takes Enter for itself.
    void accept() override;
    void reject() override;  // Cancel

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadCredentials();
    void LogonButton(int mode);
    void Logon(bool online);
    void EnableControls(bool on);
    void ReleaseWaitThread();
    void SaveCredentials();
    void ClearCredentials();
    void ComputeDigestIfNeeded();
    int Box(const std::string& text, const std::string& caption, unsigned type);

    QRNWorkerThreads& m_client;
    std::unique_ptr<LogonCredentials> m_credentials;
    std::function<void(int)> m_setAppMode;
    MessageTarget m_target;

    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_remember = nullptr;
    QPushButton* m_stocks = nullptr;
    QPushButton* m_forex = nullptr;
    QLabel* m_banner = nullptr;
    CHyperLink* m_link = nullptr;
    CPictureEx* m_animation = nullptr;

    std::string m_userName;
    std::string m_digest;
    int m_passwordLength = 0;
    bool m_passwordEdited = false;
    int m_programState = -1;
    std::atomic<bool> m_cancelled{false};
    std::thread m_waitThread;
};
