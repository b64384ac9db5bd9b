// What start-up needs of the program's objects: the application object, the
// book, the main window and the market-data session, made as start-up asks
// for them and taken down at exit.
#pragma once

#include "shell_ui/startup/QRNStartup.h"

#include <functional>
#include <memory>

class MainFrame;
class MarketDataSession;
class QRNApp;
class QRNDoc;
class ScreenCapture;

class StartupHost : public IStartupHost {
public:
    explicit StartupHost(QRNApp& app);
    ~StartupHost() override;

    int InstallUpdate() override;
    bool RunLicenceAgreement() override;
    bool LogOn(std::optional<int> presetMode) override;
    void LoadPipSpreads() override;
    bool IsControlKeyDown() override;
    void SetForgetful(bool forgetful) override;
    void SetSpecialState(bool special) override;
    bool CreateMainWindow(const std::string& bookPath) override;
    void RemovePipSpreadMenu() override;
    void ShowMainWindow() override;
    QWidget* MainWindow() override;
    bool OpenBook(const std::string& path) override;
    std::string OpenBookPath() override;
    void StopDataClients() override;

    MainFrame* Frame() const { return m_frame.get(); }
    // The how-to video window, which the book shows for the program's first
    // book when the main window is up by then.
    std::function<void()> m_showHowToVideo;

private:
    void MakeWindows();

    QRNApp& m_app;
    std::unique_ptr<QRNDoc> m_book;
    std::unique_ptr<MainFrame> m_frame;
    std::unique_ptr<MarketDataSession> m_market;
    // The update step installed an update and started the program again:
    // this process ends instead of going on.
    bool m_restartedByUpdate = false;
};
