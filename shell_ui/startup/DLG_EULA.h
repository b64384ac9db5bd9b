// The licence agreement: shown at first start to be accepted, and from the
// Help menu to be read. The text is built into the program (converted from
// the agreement's plain text when the program is built).
#pragma once

#include <QDialog>

#include <string>

class QPushButton;
class QRadioButton;
class QTextBrowser;

// The agreement as HTML.
const std::string& LicenceAgreementHtml();

class DLG_EULA : public QDialog {
public:
    // View-only: the choices are hidden and the text fills their room.
    explicit DLG_EULA(bool viewOnly, QWidget* parent = nullptr);

    // Another agreement text (an empty text: the agreement is missing).
    void SetAgreementText(const std::string& html);

    // The answer after the dialog ends; 1 after construction.
    bool m_accepted = true;

    // Missing text: ends at once as by OK, the answer as it was.
    int exec() override;
    void OnInitDialog();
    void accept() override; // OK or Enter
    void reject() override; // Escape or the close box

    QRadioButton* AcceptChoice() const { return m_acceptChoice; }
    QRadioButton* DeclineChoice() const { return m_declineChoice; }
    QTextBrowser* TextBox() const { return m_text; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* m_acceptChoice;
    QRadioButton* m_declineChoice;
    QTextBrowser* m_text;
    QPushButton* m_ok;
    std::string m_agreement;
    bool m_viewOnly;
};
