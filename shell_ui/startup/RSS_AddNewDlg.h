// "Add New RSS Provider" (nothing opens it): one address field.
#pragma once

#include <QDialog>

class QLineEdit;

class RSS_AddNewDlg : public QDialog {
public:
    explicit RSS_AddNewDlg(QWidget* parent = nullptr);

    QString m_url;
    void accept() override;
    QLineEdit* UrlEdit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};
