// "Live Technical Support: Enter ID": the meeting id the help desk gives on
// the telephone; OK opens the remote-support service's join page for it.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

// The join page of a meeting: the service's address with the id
// percent-encoded (typed text never changes the address's shape).
std::string TechSupportJoinUrl(const std::string& joinBase, const std::string& meetingId);

class DLG_TechSupport : public QDialog {
public:
    explicit DLG_TechSupport(QWidget* parent = nullptr);

    std::string m_meetingId;

    void accept() override;
    QLineEdit* MeetingIdEdit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};
