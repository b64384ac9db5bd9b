/*
 * Runs a symbol search in a dialog: OnSearch hides the result list, empties two maps keyed by
 * symbol and hands the keyword to the caller's callback; the answer comes back later as a message
 * to the dialog's own target. Both roads fill the same maps, and ShowResults rebuilds the table
 * from them. m_viaDataServer decides which of the two messages counts; the other is taken and
 * dropped. Enter in the keyword field, OK and a double click all lead to accept(), where m_accept
 * tells a choice of rows from a request to search.
 */
#include "marketdata_ui/DLG_Lookup_Keyword.h"

#include "controls/CPictureEx.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/KDSResponse.h"
#include "marketdata/YQClient.h"
#include "marketdata/YQLookup.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kNoMatches = "No Matches";
constexpr UINT kSearchAnimation = 1438;
constexpr int kCellChars = 254;
// Searched for a dash and a letter together: an exchange whose pair occurs here leaves the symbol
// bare. "-N" is found, so a New York symbol stays as it is; "-T" is not, so a Toronto one gets the
// suffix.
constexpr const char* kNoSuffix = "-H-A-X-N-B-M-S-D---8-C";

std::string Trim(const std::string& s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

QString Cell(const std::string& s)
{
    return QString::fromStdString(s.substr(0, kCellChars));
}

} // namespace

// The match is exact, case included; a letter the table lacks, such as 'C' or '6', gives an empty
// name.
std::string ExchangeLetterName(char letter)
{
    static const std::map<char, const char*> names = {
        {'!', "LONDON AUTOQUOTE OPTIONS"}, {'0', "MATIF"}, {'1', "MEFF RV (SPANISH)"}, {'2', "MILAN"},
        {'3', "IBIS (GERMANY)"}, {'4', "AMSTERDAM"}, {'5', "MEXICO"}, {'7', "JASDAQ (JAPAN)"},
        {'8', "OTC BULLETIN BOARD"}, {'9', "HONG KONG"}, {'@', "TRACK DATA"}, {'A', "AMEX"}, {'B', "BOSTON"},
        {'D', "OTC NON-NASDAQ"}, {'E', "ALBERTA"}, {'F', "PARIS"}, {'G', "BROKER TO BROKER (JAPAN)"},
        {'H', "CBOE"}, {'I', "INSTINET"}, {'J', "TOKYO"}, {'K', "OSAKA"}, {'L', "LONDON"}, {'M', "MIDWEST"},
        {'N', "NEW YORK"}, {'O', "MONTREAL"}, {'P', "PACIFIC"}, {'Q', "SEAQ LEVEL 1"}, {'R', "FRANKFURT"},
        {'S', "NASD"}, {'T', "TORONTO"}, {'U', "EOE"}, {'V', "VANCOUVER"}, {'W', "SWEDISH"},
        {'X', "PHILADELPHIA"}, {'Z', "SWISS STK EX"},
    };
    auto it = names.find(letter);
    return it == names.end() ? std::string() : it->second;
}

// "ABC ALPHA BETA CORP (T)" has its first blank at 3 and its parenthesis at 20: the letter T gives
// TORONTO, the text is cut at 20, and the results are "ABC-T" and "ALPHA BETA CORP". Without a
// blank the outputs are left untouched.
bool ParseLookupEntry(const std::string& entry, std::string& symbol, std::string& name, std::string& exchange)
{
    std::string t = entry;
    const std::size_t blank = t.find(' ');
    if (blank == std::string::npos)
        return false;
    std::string suffix;
    exchange.clear();
    const std::size_t paren = t.find('(');
    if (paren != std::string::npos) {
        const char letter = paren + 1 < t.size() ? t[paren + 1] : '\0';
        suffix = std::string("-") + letter;
        exchange = ExchangeLetterName(letter);
        t.erase(paren);
    }
    symbol = t.substr(0, blank);
    if (!suffix.empty() && std::string(kNoSuffix).find(suffix) == std::string::npos)
        symbol += suffix;
    // When the parenthesis comes before the first blank, the cut leaves the text shorter than that
    // position: "ABC(T) X" becomes "ABC" with the blank at 6, where substr would throw. The name
    // is then empty.
    name = Trim(blank < t.size() ? t.substr(blank) : std::string());
    return true;
}

DLG_Lookup_Keyword::DLG_Lookup_Keyword(bool viaDataServer, Search search, QWidget* parent)
    : QDialog(parent), m_viaDataServer(viaDataServer), m_search(std::move(search))
{
    setWindowTitle("Symbol Lookup");
    auto* layout = new QVBoxLayout(this);
    auto* step1 = new QGroupBox("Step 1: What do you want to search for?", this);
    auto* row = new QHBoxLayout(step1);
    auto* prompt = new QLabel("Enter the first word or first few letters of the security name:", step1);
    prompt->setWordWrap(true);  // on a narrow screen the prompt takes two lines
    row->addWidget(prompt, 1);
    m_keyword = new QLineEdit(step1);
    m_keyword->setMaxLength(viaDataServer ? 14 : 20);
    row->addWidget(m_keyword);
    m_searchButton = new QPushButton("Search", step1);
    // Qt makes push buttons in a dialog auto-default, so Enter in the keyword field would also
    // click one. With this off for all three buttons, Enter there only runs accept().
    m_searchButton->setAutoDefault(false);
    row->addWidget(m_searchButton);
    layout->addWidget(step1);
    auto* step2 = new QGroupBox("Step 2: Select a symbol from the results below", this);
    auto* list = new QVBoxLayout(step2);
    m_list = new QTableWidget(0, 3, step2);
    m_list->setHorizontalHeaderLabels({"Symbol", "Name", "Exchange"});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->setColumnWidth(0, viaDataServer ? 70 : 120);
    QFont bold = m_list->horizontalHeader()->font();
    bold.setBold(true);
    m_list->horizontalHeader()->setFont(bold);
    list->addWidget(m_list);
    m_animation = new CPictureEx(step2);
    m_animation->setObjectName("Search Animation");
    m_animationLoaded = m_animation->LoadFromResource(kSearchAnimation, kAnimatedGif);
    m_animation->setFixedSize(m_animation->GetSize());
    m_animation->hide();
    list->addWidget(m_animation, 0, Qt::AlignCenter);
    layout->addWidget(step2);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_searchButton, &QPushButton::clicked, this, [this] { OnSearch(); });
    connect(m_keyword, &QLineEdit::returnPressed, this, [this] { accept(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOKButton(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Setting the flag first keeps accept() from searching again for the keyword still in the
    // field.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        m_accept = true;
        accept();
    });
    m_target.SetHandler(RWM_KDS_RESPOND_SYMBOLLOOKUP, [this](Message& m) -> LRESULT {
        if (auto record = m.payload.Take<KDSResponse>(); record && m_viaDataServer)
            OnKdsAnswer(*record);
        return 0;
    });
    // One message is taken as the whole web answer, so the list is shown at once, even for no
    // hits. A symbol that comes twice keeps its later name and exchange.
    m_target.SetHandler(UWM_YAHOO_SYMBOL_LOOKUP_MSG, [this](Message& m) -> LRESULT {
        auto hits = m.payload.Take<std::vector<api::YQ::SymbolLookupResult>>();
        if (!hits || m_viaDataServer)
            return 0;
        for (const auto& hit : *hits) {
            if (hit.symbol.empty())
                continue;
            m_names[hit.symbol] = hit.name;
            // A code the exchange table lacks is shown as it stands.
            m_exchanges[hit.symbol] = hit.exchName.empty() ? hit.exch : hit.exchName;
        }
        ShowResults();
        return 0;
    });
}

void DLG_Lookup_Keyword::SetKeyword(const std::string& keyword)
{
    m_keyword->setText(QString::fromStdString(keyword));
    if (!keyword.empty())
        OnSearch();
}

// isHidden reports only an explicit hide, so this is false before the first search even while the
// dialog itself is not yet on screen.
bool DLG_Lookup_Keyword::IsSearching() const
{
    return m_list->isHidden();
}

void DLG_Lookup_Keyword::OnSearch()
{
    m_list->hide();
    m_animation->ShowPlaying(true);
    m_names.clear();
    m_exchanges.clear();
    std::string keyword = m_keyword->text().toStdString();
    if (m_viaDataServer)
        keyword = keyword.substr(0, 13);
    if (m_search)
        m_search(keyword);
    // With the maps cleared, this takes the earlier search's rows out of the hidden table;
    // accept() reads rows whether or not they are visible.
    FillResultList();
}

// An answer may span several records: each adds to the maps, and the list stays hidden until the
// last one. Entries that do not parse are skipped.
void DLG_Lookup_Keyword::OnKdsAnswer(const KDSResponse& record)
{
    // The count is the server's: never more entries than the record holds.
    const int count = std::clamp(record.GetLookupCount(), 0, KDSResponse::kLookupCapacity);
    for (int i = 0; i < count; ++i) {
        std::string symbol, name, exchange;
        if (!ParseLookupEntry(record.GetLookupEntry(i), symbol, name, exchange))
            continue;
        m_names[symbol] = name;
        m_exchanges[symbol] = exchange;
    }
    // A record without entries ends the search even when its flag byte announces more.
    const bool last = record.Get<std::uint8_t>(KDSResponse::kLookupMoreAt) == 0 || count == 0;
    if (!last)
        return;
    // The empty symbol marks the message row: FillResultList makes it unselectable, and accept()
    // passes over empty symbols.
    if (m_names.empty())
        m_names[""] = kNoMatches;
    ShowResults();
}

void DLG_Lookup_Keyword::ShowResults()
{
    FillResultList();
    m_animation->ShowPlaying(false);
    m_list->show();
}

// The map's order sorts the rows by symbol, and Results() follows it. The table owns the cells
// once they are set and deletes them when it is cleared.
void DLG_Lookup_Keyword::FillResultList()
{
    m_list->clearContents();
    m_list->setRowCount(0);
    for (const auto& [symbol, name] : m_names) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        auto* symbolCell = new QTableWidgetItem(Cell(symbol));
        auto* nameCell = new QTableWidgetItem(Cell(name));
        auto exchange = m_exchanges.find(symbol);
        auto* exchangeCell = new QTableWidgetItem(Cell(exchange == m_exchanges.end() ? "" : exchange->second));
        if (symbol.empty()) {
            // "No Matches" is a message, not a symbol: it cannot be chosen.
            for (auto* cell : {symbolCell, nameCell, exchangeCell})
                cell->setFlags(Qt::ItemIsEnabled);
        }
        m_list->setItem(row, 0, symbolCell);
        m_list->setItem(row, 1, nameCell);
        m_list->setItem(row, 2, exchangeCell);
    }
}

void DLG_Lookup_Keyword::OnOKButton()
{
    m_accept = true;
    accept();
}

void DLG_Lookup_Keyword::accept()
{
    // Enter with a keyword searches and leaves the dialog open. With an empty field it closes as
    // accepted, with whatever rows are selected, possibly none.
    if (!m_accept && !m_keyword->text().isEmpty()) {
        OnSearch();
        return;
    }
    m_results.clear();
    for (int row = 0; row < m_list->rowCount(); ++row) {
        QTableWidgetItem* cell = m_list->item(row, 0);
        if (!cell || !cell->isSelected() || cell->text().isEmpty())
            continue;
        const std::string symbol = cell->text().toStdString();
        m_results.emplace_back(symbol, m_names[symbol]);
    }
    // Cleared so that, if the dialog is run again, Enter searches first as before.
    m_accept = false;
    QDialog::accept();
}

std::vector<std::pair<std::string, std::string>> DLG_Lookup_Keyword::Results() const
{
    return m_results;
}
