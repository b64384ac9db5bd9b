// "Symbol Lookup": the user types the first letters of a security's name,
// searches (through the data server or the web client, by the road the
// caller chooses), and picks one or more symbols from the results.
//
//   DLG_Lookup_Keyword dialog(viaDataServer, [&](const std::string& keyword) { ... send ... });
//   document.m_hLookupWnd = dialog.Handle();    // answers are posted there
//   if (dialog.exec() == QDialog::Accepted)
//       for (const auto& [symbol, name] : dialog.Results()) ...open a chart...
#pragma once

#include "platform/framework/MessageTarget.h"

#include <QDialog>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CPictureEx;
class KDSResponse;
class QLineEdit;
class QPushButton;
class QTableWidget;

// One entry of the data server's look-up answer, "ABC ALPHA BETA CORP (T)":
// false when it has no blank. The exchange letter gives the exchange's name
// and, for most exchanges, a "-letter" suffix on the symbol.
bool ParseLookupEntry(const std::string& text, std::string& symbol, std::string& name, std::string& exchange);
// The exchange named by a data-server exchange letter; empty when none.
std::string ExchangeLetterName(char letter);

class DLG_Lookup_Keyword : public QDialog {
public:
    using Search = std::function<bool(const std::string& keyword)>;

    DLG_Lookup_Keyword(bool viaDataServer, Search search, QWidget* parent = nullptr);

    TargetHandle Handle() const { return m_target.Handle(); }
    // A keyword searched for as soon as the dialog opens.
    void SetKeyword(const std::string& keyword);

    void OnSearch();
    void OnOKButton();
    void accept() override;  // Enter: searches when there is a keyword, else accepts
    void OnKdsAnswer(const KDSResponse& record);

    // The chosen symbols and names (after Accepted), in the list's order.
    std::vector<std::pair<std::string, std::string>> Results() const;
    QTableWidget* List() const { return m_list; }
    QLineEdit* KeywordEdit() const { return m_keyword; }
    bool IsSearching() const;
    // The animation shown in place of the list while a search runs (1535).
    CPictureEx* Animation() const { return m_animation; }
    bool IsAnimationLoaded() const { return m_animationLoaded; }

private:
    void FillResultList();
    void ShowResults();

    bool m_viaDataServer;
    Search m_search;
    MessageTarget m_target;
    QLineEdit* m_keyword = nullptr;
    QPushButton* m_searchButton = nullptr;
    QTableWidget* m_list = nullptr;
    CPictureEx* m_animation = nullptr;
    bool m_animationLoaded = false;
    std::map<std::string, std::string> m_names;      // symbol -> name
    std::map<std::string, std::string> m_exchanges;  // symbol -> exchange name
    std::vector<std::pair<std::string, std::string>> m_results;
    bool m_accept = false;
};
