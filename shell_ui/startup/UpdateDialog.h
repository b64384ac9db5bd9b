// "Software Update": the version, size and revision notes of the update the
// data server offers, and the question whether to fetch it. A mandatory
// update has only OK, and every way out of the dialog accepts it.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class UpdateDialog : public QDialog {
public:
    UpdateDialog(bool mandatory, std::uint32_t version, float sizeKb, const std::string& notes,
                 QWidget* parent = nullptr);

    void OnInitDialog();
    void accept() override;
    void reject() override; // No, Escape, the close box

    const std::string& VersionText() const { return m_versionText; }
    QLabel* VersionLabel() const { return m_versionLabel; }
    QLabel* SizeLabel() const { return m_sizeLabel; }
    QLabel* PromptLabel() const { return m_prompt; }
    QPlainTextEdit* NotesBox() const { return m_notesBox; }
    QPushButton* YesButton() const { return m_yes; }
    QPushButton* NoButton() const { return m_no; }

private:
    std::string m_versionText;
    float m_sizeKb;
    bool m_mandatory;
    std::string m_notes;
    QLabel* m_versionLabel;
    QLabel* m_sizeLabel;
    QPlainTextEdit* m_notesBox;
    QLabel* m_prompt;
    QPushButton* m_yes;
    QPushButton* m_no;
};
