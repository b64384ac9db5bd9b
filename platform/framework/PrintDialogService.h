// The print and page set-up dialogs over a printer the caller owns, and a
// scripted stand-in for tests.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

class QPrinter;
class QWidget;

struct PrintRequest {
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 0; // 0: all pages
    int toPage = 0;
};

class IPrintDialog {
public:
    virtual ~IPrintDialog() = default;
    // Lets the user choose printer and pages; false when cancelled. The page
    // range chosen is written back into `request`.
    virtual bool Print(QPrinter& printer, PrintRequest& request, QWidget* owner) = 0;
    // Page set-up (paper, orientation, margins); false when cancelled.
    virtual bool PageSetup(QPrinter& printer, QWidget* owner) = 0;
};

class ScriptedPrintDialog : public IPrintDialog {
public:
    enum class Kind { Print, PageSetup };

    ScriptedPrintDialog& Answer(bool accept);
    bool Print(QPrinter& printer, PrintRequest& request, QWidget* owner) override;
    bool PageSetup(QPrinter& printer, QWidget* owner) override;
    std::vector<Kind> Requests() const;

private:
    bool Next(Kind kind);

    mutable std::mutex m_lock;
    std::deque<bool> m_script;
    std::vector<Kind> m_requests;
};
