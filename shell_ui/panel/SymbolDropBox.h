// The symbol box of the Open Chart bar and of the Charts tab: an upper-case
// edit with a list that is refilled each time it drops down (recent symbols
// and the keyword lookup in stocks mode, the forex pairs in forex mode).
// Picking a symbol opens its chart; picking the lookup runs the keyword
// lookup and opens every symbol chosen there.
#pragma once

#include <QComboBox>

#include <functional>
#include <string>
#include <vector>

class QRNDoc;

class SymbolDropBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kControlId = 1003;

    explicit SymbolDropBox(QWidget* parent = nullptr);

    void SetDocument(QRNDoc* doc) { m_doc = doc; }
    // The keyword lookup: runs the lookup dialog and returns the symbols
    // chosen (none when cancelled). The program installs it once.
    using LookupRunner = std::function<std::vector<std::string>(QWidget* owner)>;
    static void SetLookupRunner(LookupRunner runner);

    // Refills the list (the list is about to drop down).
    void OnDropDown();
    // Acts on the item chosen.
    void OnSelChange(int index);
    // Opens the chart of a symbol, made the active one.
    void OpenSymbolChart(const std::string& symbol);

    std::string Text() const;
    void SetTextLimit(int characters);
    // The text limit of the state the user logged on in: 14 characters (the
    // data server's symbol field) with stocks over the data server or without
    // an application, else 20. Applied when the box is made and again once
    // the logon has fixed the state.
    void FollowLogonState();

    void showPopup() override;

private:
    QRNDoc* m_doc = nullptr;
    std::vector<std::string> m_recent;
};
