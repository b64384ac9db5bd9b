// "Pip Spreads": the forex pairs with their spreads in whole pips. Only the
// spread column can be edited; OK writes the table to the application and
// stores it under "FX_PIP_SPREADS", Cancel changes nothing.
#pragma once

#include <QDialog>

#include <map>
#include <string>

class CListCtrlEX;
struct ListBeginEdit;

class DLG_ManagePipSpreads : public QDialog {
    Q_OBJECT
public:
    explicit DLG_ManagePipSpreads(QWidget* parent = nullptr);

    CListCtrlEX* List() const { return m_list; }
    // The list's answer before it opens an editor: the spread column is
    // edited as text, the symbol column not at all.
    static long OnBeginLabelEdit(ListBeginEdit& request);
    // A spread cell's text as whole pips: its leading number (0 without
    // one), kept from 0 to 9999.
    static int ReadSpreadCell(const std::string& text);

public slots:
    void accept() override;

private:
    void FillPipSpreadList(const std::map<std::string, int>& table);

    CListCtrlEX* m_list = nullptr;
};
